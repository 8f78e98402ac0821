/*
 * Builds the two-level city picker tree from division list lines and keeps its check states
 * consistent. buildCityTree() starts with a fixed municipality group, opens a new root at each
 * province-level line and adds prefecture lines to the latest root. propagateCheck() and
 * setSubtreeChecked() call each other, pushing a check down to children and re-evaluating
 * ancestors upward. selectedCities() reads only the city-level checks.
 */
#include "settings/CityTree.h"

#include "settings/DivisionList.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QStringList& municipalities() {
    static const QStringList names = {u"北京市"_s, u"天津市"_s, u"上海市"_s, u"重庆市"_s};
    return names;
}

QString shortProvinceName(QString name) {
    // The words are removed as substrings: 广西壮族自治区 becomes 广西 and 新疆维吾尔自治区 becomes 新疆.
    for (const QString& part : {u"自治区"_s, u"壮族"_s, u"维吾尔"_s, u"回族"_s})
        name.remove(part);
    return name;
}

// Codes such as 130100 have their first "00" at the fifth character; codes such as 411000
// or 623000 are admitted by their "000" at the fourth.
bool isPrefectureLine(const QString& line) {
    // Positions count from the start of the line, so the code must come first. A county line such
    // as 130102 has no "00" and is skipped.
    return line.indexOf(u"00"_s) == 4 || line.indexOf(u"000"_s) == 3;
}

bool isPickableCity(const QString& name) {
    // These two names group lower units rather than name a city, so they are never offered.
    return name != u"市辖区"_s && name != u"省直辖县级行政区划"_s;
}

void setSubtreeChecked(CityNode& node, bool checked) {
    for (const auto& child : node.children) {
        child->checked = checked;
        // Passing true makes each child push the state on to its own children. Since node already
        // holds that state, the upward step changes nothing.
        propagateCheck(*child, true);
    }
}

void uncheckAll(const std::vector<std::unique_ptr<CityNode>>& nodes) {
    for (const auto& node : nodes) {
        node->checked = false;
        uncheckAll(node->children);
    }
}

} // namespace

CityNode* CityNode::addChild(const QString& childText) {
    auto child = std::make_unique<CityNode>();
    child->text = childText;
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

CityNode* CityTree::addRoot(const QString& text) {
    auto root = std::make_unique<CityNode>();
    root->text = text;
    m_roots.push_back(std::move(root));
    return m_roots.back().get();
}

CityTree buildCityTree(const QStringList& lines) {
    CityTree tree;
    // Until the first province line appears, parent is the municipality group, so any earlier
    // prefecture lines land there.
    CityNode* parent = tree.addRoot(u"直辖市"_s);
    for (const QString& city : municipalities())
        parent->addChild(city);

    for (const QString& line : lines) {
        // Lines without a six-digit code, such as headings or blanks, add nothing.
        if (divisionCode(line).isEmpty())
            continue;
        const QString name = divisionName(line);
        // "0000" anywhere in the line marks it as province-level.
        if (line.contains(u"0000"_s)) {
            // Municipality lines add nothing: their cities form the group above.
            if (!municipalities().contains(name))
                parent = tree.addRoot(shortProvinceName(name));
        } else if (isPrefectureLine(line) && isPickableCity(name)) {
            parent->addChild(name);
        }
    }
    return tree;
}

void propagateCheck(CityNode& node, bool byClick) {
    CityNode* parent = node.parent;
    if (node.checked) {
        setSubtreeChecked(node, true);
        if (parent && !parent->checked) {
            // The parent becomes checked only once every sibling is checked. The recursion then
            // re-evaluates the grandparent in turn.
            parent->checked = std::all_of(parent->children.begin(), parent->children.end(),
                                          [](const auto& sibling) { return sibling->checked; });
            propagateCheck(*parent, false);
        }
        return;
    }
    // Each checked ancestor is cleared in turn up the tree, passing false so its other children
    // keep their checks.
    if (parent && parent->checked) {
        parent->checked = false;
        propagateCheck(*parent, false);
    }
    // Unchecking a parent because one child went off must not clear its other children.
    if (byClick)
        setSubtreeChecked(node, false);
}

void clearChecks(CityTree& tree) {
    uncheckAll(tree.roots());
}

QStringList selectedCities(const CityTree& tree, bool withProvince) {
    QStringList cities;
    for (const auto& province : tree.roots()) {
        // A root whose text contains 直辖市 never gets a province prefix, even with withProvince set.
        const bool prefixProvince = withProvince && !province->text.contains(u"直辖市"_s);
        for (const auto& city : province->children) {
            if (city->checked)
                cities << (prefixProvince ? province->text + u' ' + city->text : city->text);
        }
    }
    return cities;
}

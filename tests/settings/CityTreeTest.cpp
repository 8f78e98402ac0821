/*
 * Tests CityTree: building it from the delivered division list, spreading checks between provinces
 * and cities, clearing checks and listing the selected cities. The helpers find a node by text
 * depth-first, collect the checked texts of roots and their direct children, and build a small
 * two-province tree. Each toggle case flips the node's box first and only then calls
 * propagateCheck.
 */
#include "settings/CityTree.h"

#include "DeliveredCityArea.h"
#include "settings/DivisionList.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace Qt::StringLiterals;

namespace {

const CityTree& deliveredTree() {
    // The tree is built once and shared by the read-only tests; GetSelectedCity builds its own
    // because it sets checks.
    static const CityTree tree = buildCityTree(readDivisionLines(deliveredCityAreaPath()));
    return tree;
}

QStringList texts(const std::vector<std::unique_ptr<CityNode>>& nodes) {
    QStringList result;
    for (const auto& node : nodes)
        result << node->text;
    return result;
}

CityNode* findNode(const CityTree& tree, const QString& text) {
    // std::function lets the lambda call itself for each level of children. The search is
    // preorder, so the first node with the text wins.
    std::function<CityNode*(const std::vector<std::unique_ptr<CityNode>>&)> search =
        [&](const auto& nodes) -> CityNode* {
        for (const auto& node : nodes) {
            if (node->text == text)
                return node.get();
            if (CityNode* found = search(node->children))
                return found;
        }
        return nullptr;
    };
    return search(tree.roots());
}

// Only roots and their direct children are looked at, which is every node of smallTree.
std::set<QString> checkedTexts(const CityTree& tree) {
    std::set<QString> result;
    for (const auto& root : tree.roots()) {
        if (root->checked)
            result.insert(root->text);
        for (const auto& child : root->children) {
            if (child->checked)
                result.insert(child->text);
        }
    }
    return result;
}

// Province P with cities a, b, c; province Q with city d.
CityTree smallTree() {
    CityTree tree;
    CityNode* p = tree.addRoot(u"P"_s);
    for (const QString& city : {u"a"_s, u"b"_s, u"c"_s})
        p->addChild(city);
    tree.addRoot(u"Q"_s)->addChild(u"d"_s);
    return tree;
}

struct ToggleCase {
    const char* name;
    std::set<QString> checkedBefore;
    QString toggled; // its box flips first, as the tree control does before the click event
    bool byClick;
    std::set<QString> checkedAfter;
};

} // namespace

TEST(BuildCityTree, DeliveredListGivesGroupThenProvinces) {
    const CityTree& tree = deliveredTree();
    // There are 28 roots: a group node for the municipalities comes first, then the provinces,
    // some under shortened names.
    ASSERT_EQ(tree.roots().size(), 28u);
    EXPECT_EQ(tree.roots().front()->text, u"直辖市"_s);
    EXPECT_EQ(texts(tree.roots().front()->children),
              QStringList({u"北京市"_s, u"天津市"_s, u"上海市"_s, u"重庆市"_s}));
    const QStringList provinces = texts(tree.roots());
    for (const QString& shortName :
         {u"河北省"_s, u"内蒙古"_s, u"广西"_s, u"西藏"_s, u"宁夏"_s, u"新疆"_s})
        EXPECT_TRUE(provinces.contains(shortName)) << qPrintable(shortName);
    EXPECT_FALSE(provinces.contains(u"北京市"_s));

    size_t cities = 0;
    for (const auto& root : tree.roots()) {
        cities += root->children.size();
        for (const auto& city : root->children) {
            // Placeholder entries of the list are not turned into cities.
            EXPECT_NE(city->text, u"市辖区"_s);
            EXPECT_NE(city->text, u"省直辖县级行政区划"_s);
        }
    }
    // 4 municipalities + 334 prefecture-level entries of the 2023 list (莱芜市 went into 济南市).
    EXPECT_EQ(cities, 338u);
}

TEST(BuildCityTree, PrefectureLinesGoUnderTheirProvince) {
    const CityNode* xuchang = findNode(deliveredTree(), u"许昌市"_s);
    ASSERT_NE(xuchang, nullptr);
    EXPECT_EQ(xuchang->parent->text, u"河南省"_s);
    const CityNode* xinjiangCounties = findNode(deliveredTree(), u"自治区直辖县级行政区划"_s);
    ASSERT_NE(xinjiangCounties, nullptr);
    EXPECT_EQ(xinjiangCounties->parent->text, u"新疆"_s);
    EXPECT_EQ(findNode(deliveredTree(), u"石家庄市"_s)->parent->text, u"河北省"_s);
}

TEST(BuildCityTree, SkipsCountyAndMalformedLines) {
    // Codes ending in 0000 make provinces, and codes ending in 00 make cities under the last
    // province. Other codes, empty lines and lines without a leading code are skipped. The group
    // root is present even without municipality lines, so the two provinces are roots 1 and 2.
    const CityTree tree =
        buildCityTree({u"130000 河北省"_s, u"130100 石家庄市"_s, u"130102 长安区"_s, QString(),
                       u"no code 0000"_s, u"150000 内蒙古自治区"_s, u"152900 阿拉善盟"_s});
    ASSERT_EQ(tree.roots().size(), 3u);
    EXPECT_EQ(texts(tree.roots()[1]->children), QStringList({u"石家庄市"_s}));
    EXPECT_EQ(tree.roots()[2]->text, u"内蒙古"_s);
    EXPECT_EQ(texts(tree.roots()[2]->children), QStringList({u"阿拉善盟"_s}));
}

TEST(PropagateCheck, SpreadsChecksThroughTheTree) {
    // By click, unchecking a province clears its cities; without click the cities keep their
    // checks. Checking the last unchecked city checks the province. Unchecking one city unchecks
    // its province but leaves its sibling cities and other provinces alone.
    const ToggleCase cases[] = {
        {"checking a province checks its cities",
         {},
         u"P"_s,
         true,
         {u"P"_s, u"a"_s, u"b"_s, u"c"_s}},
        {"unchecking a province by click clears its cities",
         {u"P"_s, u"a"_s, u"b"_s, u"c"_s},
         u"P"_s,
         true,
         {}},
        {"unchecking a province without click keeps its cities",
         {u"P"_s, u"a"_s, u"b"_s},
         u"P"_s,
         false,
         {u"a"_s, u"b"_s}},
        {"checking one city leaves the province open", {}, u"a"_s, true, {u"a"_s}},
        {"checking the last open city checks the province",
         {u"a"_s, u"b"_s},
         u"c"_s,
         true,
         {u"P"_s, u"a"_s, u"b"_s, u"c"_s}},
        {"unchecking a city unchecks only its province",
         {u"P"_s, u"a"_s, u"b"_s, u"c"_s, u"Q"_s, u"d"_s},
         u"b"_s,
         true,
         {u"a"_s, u"c"_s, u"Q"_s, u"d"_s}},
        {"a single city fills its province", {}, u"d"_s, true, {u"Q"_s, u"d"_s}},
    };
    for (const ToggleCase& row : cases) {
        SCOPED_TRACE(row.name);
        CityTree tree = smallTree();
        for (const QString& text : row.checkedBefore)
            findNode(tree, text)->checked = true;
        CityNode* node = findNode(tree, row.toggled);
        // The flip comes before propagateCheck, which spreads the node's new state.
        node->checked = !node->checked;
        propagateCheck(*node, row.byClick);
        EXPECT_EQ(checkedTexts(tree), row.checkedAfter);
    }
}

TEST(ClearChecks, UnchecksEveryNode) {
    CityTree tree = smallTree();
    for (const QString& text : {u"P"_s, u"a"_s, u"Q"_s, u"d"_s})
        findNode(tree, text)->checked = true;
    clearChecks(tree);
    EXPECT_TRUE(checkedTexts(tree).empty());
}

TEST(GetSelectedCity, ListsCheckedCitiesInTreeOrder) {
    CityTree tree = buildCityTree(readDivisionLines(deliveredCityAreaPath()));
    EXPECT_TRUE(selectedCities(tree, true).isEmpty());

    for (const QString& city : {u"广州市"_s, u"南宁市"_s, u"北京市"_s})
        findNode(tree, city)->checked = true;
    findNode(tree, u"河北省"_s)->checked = true; // a province's own box is not a city
    // With true, each city is prefixed by its province and a blank, except municipalities under
    // the group node. With false, only city names are given. The order follows the tree, not the
    // order the checks were set.
    EXPECT_EQ(selectedCities(tree, true),
              QStringList({u"北京市"_s, u"广东省 广州市"_s, u"广西 南宁市"_s}));
    EXPECT_EQ(selectedCities(tree, false), QStringList({u"北京市"_s, u"广州市"_s, u"南宁市"_s}));
}

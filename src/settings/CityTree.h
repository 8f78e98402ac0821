#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One node of the city picker: the municipality group, a province or a city. Nodes are owned
// by their parent (or the tree) and never move, so parent pointers stay valid.
struct CityNode {
    QString text;
    bool checked = false;
    CityNode* parent = nullptr;
    std::vector<std::unique_ptr<CityNode>> children;

    CityNode* addChild(const QString& childText);
};

// The picker's two-level tree as plain data: level 0 the municipality group and the
// provinces, level 1 their cities. Every node carries its own check state.
class CityTree {
public:
    CityNode* addRoot(const QString& text);
    const std::vector<std::unique_ptr<CityNode>>& roots() const { return m_roots; }
    bool isEmpty() const { return m_roots.empty(); }

private:
    std::vector<std::unique_ptr<CityNode>> m_roots;
};

// The group "直辖市" with the four municipalities, then every other province-level line of the
// division list (short names: 广西, 新疆, ...) with its prefecture-level lines as children.
CityTree buildCityTree(const QStringList& lines);

// Spreads a change of node's check box: a checked node checks its subtree and re-evaluates
// its parent; an unchecked node unchecks its checked ancestors and, when the change came from
// a click (byClick), its subtree.
void propagateCheck(CityNode& node, bool byClick);

void clearChecks(CityTree& tree);

// The checked cities in tree order; with withProvince "province city" for provinces (never for
// the municipality group), otherwise the city alone. Level-0 check states do not matter.
QStringList selectedCities(const CityTree& tree, bool withProvince);

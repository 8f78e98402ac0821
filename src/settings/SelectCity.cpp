/*
 * Shows the division list as a checkable tree and keeps a CityNode tree, built from the list's
 * lines, as the record of what is ticked. The tree is built on the first show, and each widget
 * item is mapped to its node in m_nodeOfItem. A box clicked with the mouse is handled by
 * tvToggleCheckbox on the nodes, and showCheckStates then copies every node's state back to the
 * items. m_showingCheckStates is raised while the code sets boxes itself, so the itemChanged
 * signals this causes are not written back to the nodes. getSelectedCity reads the node tree, not
 * the widget.
 */
#include "settings/SelectCity.h"

#include "settings/CheckClickTreeWidget.h"
#include "settings/DivisionList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

TForm3::TForm3(const QString& cityFilePath, QWidget* parent)
    : QWidget(parent, Qt::Window), m_cityFilePath(cityFilePath) {
    setWindowTitle(u"选择城市"_s);
    resize(360, 520);

    m_TreeView1 = new CheckClickTreeWidget(this);
    m_TreeView1->setObjectName(u"TreeView1"_s);
    m_TreeView1->setHeaderHidden(true);
    m_ClearBtn = new QPushButton(u"清空"_s, this);
    m_ClearBtn->setObjectName(u"ClearBtn"_s);
    m_ConfirmBtn = new QPushButton(u"确定"_s, this);
    m_ConfirmBtn->setObjectName(u"ConfirmBtn"_s);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ClearBtn);
    buttons->addWidget(m_ConfirmBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_TreeView1);
    layout->addLayout(buttons);

    // Clicks reported by checkBoxClicked go through tvToggleCheckbox. itemChanged fires on every
    // change to an item, including the ones this class makes itself.
    connect(m_TreeView1, &CheckClickTreeWidget::checkBoxClicked, this, &TForm3::TreeView1Click);
    connect(m_TreeView1, &QTreeWidget::itemChanged, this, &TForm3::TreeView1NodeCheckedChanged);
    connect(m_ClearBtn, &QPushButton::clicked, this, &TForm3::ClearBtnClick);
    connect(m_ConfirmBtn, &QPushButton::clicked, this, &TForm3::ConfirmBtnClick);
}

QStringList TForm3::getSelectedCity(bool withSheng) const {
    return ::getSelectedCity(m_tree, withSheng);
}

// A tree that is already built is kept, so showing the picker again keeps its ticks. A read
// failure throws before m_tree is assigned, so the next show tries again.
void TForm3::initCityTreeview() {
    if (!m_tree.isEmpty())
        return;
    m_tree = buildCityTree(readDivisionLines(m_cityFilePath));
    // Raised while items are created, so that setCheckState's itemChanged signals do not write
    // back to the nodes.
    m_showingCheckStates = true;
    for (const auto& root : m_tree.roots())
        addItems(nullptr, *root);
    m_showingCheckStates = false;
}

void TForm3::addItems(QTreeWidgetItem* parentItem, CityNode& node) {
    // The recursion follows node order. m_nodeOfItem holds raw pointers into m_tree, so the nodes
    // must live as long as the items.
    auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(m_TreeView1);
    item->setText(0, node.text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, node.checked ? Qt::Checked : Qt::Unchecked);
    m_nodeOfItem.insert(item, &node);
    for (const auto& child : node.children)
        addItems(item, *child);
}

// Rewrites every item from its node. This is how a change spread by tvToggleCheckbox, or a clear,
// reaches the widget.
void TForm3::showCheckStates() {
    m_showingCheckStates = true;
    for (auto it = m_nodeOfItem.cbegin(); it != m_nodeOfItem.cend(); ++it)
        it.key()->setCheckState(0, it.value()->checked ? Qt::Checked : Qt::Unchecked);
    m_showingCheckStates = false;
}

void TForm3::FormShow() {
    try {
        initCityTreeview();
    } catch (const std::exception& error) {
        // A list that cannot be read leaves the tree empty. The reader's message is shown in a
        // non-blocking box that deletes itself when closed.
        auto* box = new QMessageBox(QMessageBox::Warning, u"提示"_s,
                                    QString::fromUtf8(error.what()), QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

void TForm3::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TForm3::TreeView1Click(QTreeWidgetItem* item) {
    // An item with no mapped node is ignored.
    CityNode* node = m_nodeOfItem.value(item);
    if (!node)
        return;
    tvToggleCheckbox(*node, true);
    showCheckStates();
}

// Keeps the node in step with its box; a change by keyboard spreads nowhere.
void TForm3::TreeView1NodeCheckedChanged(QTreeWidgetItem* item) {
    if (m_showingCheckStates)
        return;
    if (CityNode* node = m_nodeOfItem.value(item))
        node->checked = item->checkState(0) == Qt::Checked;
}

void TForm3::ClearBtnClick() {
    clearChecks(m_tree);
    showCheckStates();
}

// Confirming only hides the window. The ticks stay in m_tree for getSelectedCity to read.
void TForm3::ConfirmBtnClick() {
    hide();
}

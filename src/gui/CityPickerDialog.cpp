/*
 * Shows the division list as a checkable tree of provinces and cities. CityTree nodes hold the
 * check states and the tree items only mirror them, through m_nodeOfItem, which maps each item to
 * its node. A checkBoxClicked signal runs propagateCheck and then redraws every box from the
 * nodes, while other check changes update only their own node; m_showingCheckStates stops the
 * redraws from feeding back. Each change, 清空 and 确定 emit selectionChanged.
 */
#include "gui/CityPickerDialog.h"
#include "gui/widgets/PlainMessageBox.h"

#include "gui/widgets/CheckClickTreeWidget.h"
#include "settings/DivisionList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

CityPickerDialog::CityPickerDialog(const QString& cityFilePath, QWidget* parent)
    : QWidget(parent, Qt::Window), m_cityFilePath(cityFilePath) {
    setWindowTitle(u"选择城市"_s);
    resize(360, 520);

    m_cityTree = new CheckClickTreeWidget(this);
    m_cityTree->setObjectName(u"TreeView1"_s);
    m_cityTree->setHeaderHidden(true);
    m_clearButton = new QPushButton(u"清空"_s, this);
    m_clearButton->setObjectName(u"ClearBtn"_s);
    m_confirmButton = new QPushButton(u"确定"_s, this);
    m_confirmButton->setObjectName(u"ConfirmBtn"_s);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_clearButton);
    buttons->addWidget(m_confirmButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_cityTree);
    layout->addLayout(buttons);

    connect(m_cityTree, &CheckClickTreeWidget::checkBoxClicked, this,
            &CityPickerDialog::treeItemClicked);
    connect(m_cityTree, &QTreeWidget::itemChanged, this,
            &CityPickerDialog::TreeView1NodeCheckedChanged);
    connect(m_clearButton, &QPushButton::clicked, this, &CityPickerDialog::clearSelection);
    connect(m_confirmButton, &QPushButton::clicked, this, &CityPickerDialog::confirm);
}

QStringList CityPickerDialog::selectedCities(bool withProvince) const {
    // The leading :: calls the free function of that name, not this member, which would call
    // itself.
    return ::selectedCities(m_tree, withProvince);
}

void CityPickerDialog::initCityTreeview() {
    // A built tree is kept, so check states survive hiding and showing again.
    if (!m_tree.isEmpty())
        return;
    // If reading or building throws, m_tree is never assigned and stays empty, so the next show
    // tries again.
    m_tree = buildCityTree(readDivisionLines(m_cityFilePath));
    // Setting the check states of new items can emit itemChanged; the flag makes
    // TreeView1NodeCheckedChanged ignore those signals.
    m_showingCheckStates = true;
    for (const auto& root : m_tree.roots())
        addItems(nullptr, *root);
    m_showingCheckStates = false;
}

void CityPickerDialog::addItems(QTreeWidgetItem* parentItem, CityNode& node) {
    auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(m_cityTree);
    item->setText(0, node.text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, node.checked ? Qt::Checked : Qt::Unchecked);
    // The map holds raw pointers into m_tree, so m_tree must not be rebuilt while these items
    // exist.
    m_nodeOfItem.insert(item, &node);
    for (const auto& child : node.children)
        addItems(item, *child);
}

void CityPickerDialog::showCheckStates() {
    m_showingCheckStates = true;
    // All items are reset from their nodes, because propagateCheck and clearChecks change nodes
    // without touching the items.
    for (auto it = m_nodeOfItem.cbegin(); it != m_nodeOfItem.cend(); ++it)
        it.key()->setCheckState(0, it.value()->checked ? Qt::Checked : Qt::Unchecked);
    m_showingCheckStates = false;
}

void CityPickerDialog::FormShow() {
    try {
        initCityTreeview();
    } catch (const std::exception& error) {
        auto* box = new PlainMessageBox(QMessageBox::Warning, u"提示"_s,
                                        QString::fromUtf8(error.what()), QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

void CityPickerDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void CityPickerDialog::treeItemClicked(QTreeWidgetItem* item) {
    CityNode* node = m_nodeOfItem.value(item);
    if (!node)
        return;
    propagateCheck(*node, true);
    showCheckStates();
    emit selectionChanged();
}

// Keeps the node in step with its box; a change by keyboard spreads nowhere.
void CityPickerDialog::TreeView1NodeCheckedChanged(QTreeWidgetItem* item) {
    if (m_showingCheckStates)
        return;
    CityNode* node = m_nodeOfItem.value(item);
    if (!node)
        return;
    node->checked = item->checkState(0) == Qt::Checked;
    emit selectionChanged();
}

void CityPickerDialog::clearSelection() {
    clearChecks(m_tree);
    showCheckStates();
    emit selectionChanged();
}

void CityPickerDialog::confirm() {
    // Hiding keeps the tree and its checks for the next show.
    hide();
    emit selectionChanged();
}

#pragma once

#include "settings/CityTree.h"

#include <QHash>
#include <QWidget>

class CheckClickTreeWidget;
class QPushButton;
class QTreeWidgetItem;

// The city picker: provinces and their cities with check boxes, built from the division list
// on the first show and kept with its check states until exit.
class CityPickerDialog : public QWidget {
    Q_OBJECT

public:
    // cityFilePath: the division list (cityarea.txt) in the data folder.
    explicit CityPickerDialog(const QString& cityFilePath, QWidget* parent = nullptr);

    // The checked cities, for the run control at run start.
    QStringList selectedCities(bool withProvince) const;

    // Builds the tree unless it already has nodes; throws when the list cannot be read, and
    // then leaves the tree empty so that the next show tries again.
    void initCityTreeview();

    void FormShow();
    void treeItemClicked(QTreeWidgetItem* item);
    void TreeView1NodeCheckedChanged(QTreeWidgetItem* item);
    void clearSelection();
    void confirm();

signals:
    // A check changed (click, keyboard, 清空) or the picker was confirmed: selectedCities()
    // may give another list now.
    void selectionChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addItems(QTreeWidgetItem* parentItem, CityNode& node);
    void showCheckStates();

    QString m_cityFilePath;
    CityTree m_tree;
    QHash<QTreeWidgetItem*, CityNode*> m_nodeOfItem;
    bool m_showingCheckStates = false;

    CheckClickTreeWidget* m_cityTree = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_confirmButton = nullptr;
};

#pragma once

#include <QTreeWidget>

// A tree with check boxes that tells a check box toggled by a mouse click apart from one
// toggled by the keyboard or by code: only the click raises checkBoxClicked, after the item's
// new state is set.
class CheckClickTreeWidget : public QTreeWidget {
    Q_OBJECT

public:
    explicit CheckClickTreeWidget(QWidget* parent = nullptr);

signals:
    void checkBoxClicked(QTreeWidgetItem* item);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_inMouseRelease = false;
    QTreeWidgetItem* m_toggledByClick = nullptr;
};

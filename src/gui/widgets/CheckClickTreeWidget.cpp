#include "gui/widgets/CheckClickTreeWidget.h"

#include <utility>

CheckClickTreeWidget::CheckClickTreeWidget(QWidget* parent) : QTreeWidget(parent) {
    // The item delegate toggles a check box while the view handles the mouse release that
    // hit it; an item change inside that release is the click's toggle.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_inMouseRelease)
            m_toggledByClick = item;
    });
}

void CheckClickTreeWidget::mouseReleaseEvent(QMouseEvent* event) {
    m_inMouseRelease = true;
    m_toggledByClick = nullptr;
    QTreeWidget::mouseReleaseEvent(event);
    m_inMouseRelease = false;
    if (QTreeWidgetItem* item = std::exchange(m_toggledByClick, nullptr))
        emit checkBoxClicked(item);
}

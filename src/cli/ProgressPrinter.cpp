#include "cli/ProgressPrinter.h"

#include "cli/Console.h"
#include "core/ControlPanelState.h"

using namespace Qt::StringLiterals;

namespace {
// Prints text when it differs from what was printed last; blank texts are remembered silently.
void printIfChanged(const QString& text, QString& lastPrinted, const QString& prefix = {}) {
    if (text == lastPrinted)
        return;
    lastPrinted = text;
    if (!text.trimmed().isEmpty())
        printErr(prefix + text);
}
} // namespace

ProgressPrinter::ProgressPrinter(ControlPanelState& panel, QObject* parent)
    : QObject(parent), m_panel(panel), m_count(QString::number(panel.recordCount)) {
    connect(&m_panel, &ControlPanelState::changed, this, &ProgressPrinter::printChanges);
}

void ProgressPrinter::printChanges() {
    printIfChanged(m_panel.status, m_status);
    printIfChanged(m_panel.detailStatus, m_detailStatus);
    printIfChanged(QString::number(m_panel.recordCount), m_count, u"成功采集条数："_s);
}

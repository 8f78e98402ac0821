#include "cli/ProgressPrinter.h"

#include "cli/Console.h"
#include "shell/MainFormState.h"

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

ProgressPrinter::ProgressPrinter(MainFormState& form, QObject* parent)
    : QObject(parent), m_form(form), m_count(form.dataCountLabel) {
    connect(&m_form, &MainFormState::changed, this, &ProgressPrinter::printChanges);
}

void ProgressPrinter::printChanges() {
    printIfChanged(m_form.statusLabel, m_statusLabel);
    printIfChanged(m_form.statusLabel2, m_statusLabel2);
    printIfChanged(m_form.dataCountLabel, m_count, u"成功采集条数："_s);
}

/*
 * Turns changes of the panel state and the run progress into stderr lines. printChanges compares
 * each field with the text it last printed. printProgress shows the job figures: on a terminal as
 * one line redrawn with a carriage return and a clear-line escape, elsewhere as a new line only
 * when the finished count moves. printLine erases a drawn progress line before writing and redraws
 * it after, so status lines stay above it.
 */
#include "cli/ProgressPrinter.h"

#include "cli/Console.h"
#include "core/ControlPanelState.h"
#include "core/RunProgress.h"

using namespace Qt::StringLiterals;

namespace {
// Back to the start of the line and clear it.
const QString kClearLine = u"\r\x1b[K"_s;
} // namespace

ProgressPrinter::ProgressPrinter(ControlPanelState& panel, RunProgress& progress, QObject* parent)
    : QObject(parent), m_panel(panel), m_progress(progress), m_terminal(errIsTerminal()),
      m_printedFinished(progress.finishedCount()), m_count(QString::number(panel.recordCount)) {
    connect(&m_panel, &ControlPanelState::changed, this, &ProgressPrinter::printChanges);
    connect(&m_progress, &RunProgress::changed, this, &ProgressPrinter::printProgress);
}

void ProgressPrinter::printChanges() {
    const auto printIfChanged = [this](const QString& text, QString& lastPrinted,
                                       const QString& prefix = {}) {
        if (text == lastPrinted)
            return;
        lastPrinted = text;
        // The last printed text is updated even when the text is blank, so a blank status is never
        // printed but still resets the comparison.
        if (!text.trimmed().isEmpty())
            printLine(prefix + text);
    };
    printIfChanged(m_panel.status, m_status);
    printIfChanged(m_panel.detailStatus, m_detailStatus);
    printIfChanged(QString::number(m_panel.recordCount), m_count, u"成功采集条数："_s);
}

QString ProgressPrinter::progressText() const {
    return m_progress.jobsText() + u"，"_s + m_progress.remainingText();
}

void ProgressPrinter::printLine(const QString& line) {
    if (!m_terminal)
        return printErr(line);
    writeErr((m_progressShown ? kClearLine : QString()) + line + u'\n');
    m_progressShown = false;
    if (m_progress.active())
        printProgress();
}

void ProgressPrinter::printProgress() {
    if (m_terminal) {
        if (!m_progress.active())
            return finish();
        writeErr(kClearLine + progressText());
        m_progressShown = true;
        return;
    }
    if (m_progress.finishedCount() == m_printedFinished)
        return;
    m_printedFinished = m_progress.finishedCount();
    printErr(progressText());
}

void ProgressPrinter::finish() {
    if (m_progressShown)
        writeErr(u"\n"_s);
    m_progressShown = false;
}

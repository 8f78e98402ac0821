/*
 * Mirrors a RunProgress in a bar and a label. Each changed signal refreshes every figure. follow
 * moves the single connection to another progress object and refreshes at once.
 */
#include "gui/RunProgressView.h"

#include "core/RunProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

RunProgressView::RunProgressView(RunProgress& progress, QWidget* parent)
    : QWidget(parent), m_progress(&progress) {
    bar = new QProgressBar(this);
    bar->setTextVisible(true);
    bar->setFixedWidth(140);
    remainingLabel = new QLabel(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(remainingLabel);
    follow(progress);
}

void RunProgressView::follow(RunProgress& progress) {
    // In the constructor this disconnects nothing, since no connection exists yet. Later it stops
    // the old object from still driving the view.
    disconnect(m_progress, &RunProgress::changed, this, &RunProgressView::refresh);
    m_progress = &progress;
    connect(m_progress, &RunProgress::changed, this, &RunProgressView::refresh);
    refresh();
}

void RunProgressView::refresh() {
    setVisible(m_progress->active());
    // A maximum of at least 1 keeps a run with zero jobs from giving the bar a 0..0 range, which
    // QProgressBar draws as a busy indicator.
    bar->setRange(0, std::max(1, m_progress->jobCount()));
    bar->setValue(m_progress->finishedCount());
    // The bar shows the core's own text, not one of its format placeholders.
    bar->setFormat(m_progress->jobsText());
    remainingLabel->setText(m_progress->remainingText());
}

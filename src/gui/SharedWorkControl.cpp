/*
 * Starts and ends this machine's shared worker for the window. join refuses while a worker or a
 * local run is going or no address is set. It then starts the worker, and a failure to open the
 * store leaves nothing behind. After that it points the progress view and status line at the
 * worker and begins its work. workerFinished turns the worker's ending into the status, points the
 * progress view back at the core's own run and lets the worker go.
 */
#include "gui/SharedWorkControl.h"

#include "core/CollectorCore.h"
#include "core/ControlPanelState.h"
#include "gui/RunProgressView.h"
#include "settings/AppSettings.h"
#include "sources/SourceCatalog.h"
#include "store/SharedStoreError.h"

#include <QTimer>

using namespace Qt::StringLiterals;

SharedWorkControl::SharedWorkControl(CollectorCore& core, RunProgressView& progressView)
    : m_core(core), m_progressView(progressView) {}

SharedWorkControl::~SharedWorkControl() = default;

bool SharedWorkControl::join() {
    // One worker at a time, and never beside a local run.
    if (m_worker || m_core.panel().running())
        return false;
    const QString address = m_core.settings().sharedAddress();
    if (address.isEmpty()) {
        m_core.showMessage(u"请先在参数设置里填写共享采集的数据库地址"_s);
        return false;
    }
    auto worker = std::make_unique<SharedWorker>(
        m_core, SharedWorker::Options{address, SharedWorker::defaultName(), 60});
    try {
        // The worker stays in a local until start succeeds, so a failed start leaves m_worker null
        // and working() false.
        worker->start();
    } catch (const SharedStoreError& error) {
        m_core.showMessage(QString::fromUtf8(error.what()));
        return false;
    }
    m_worker = std::move(worker);
    SharedWorker& w = *m_worker;
    connect(&w, &SharedWorker::told, this, &SharedWorkControl::showDetail);
    connect(&w, &SharedWorker::finished, this, &SharedWorkControl::workerFinished);
    m_progressView.follow(w.collectionProgress());
    m_core.panel().status = u"已加入共享采集（数据源：%1）"_s.arg(SourceCatalog::label(w.source()));
    m_core.panel().notify();
    // work is called only after the signals are connected and the view follows the collection, so
    // its first told and finished signals reach this object.
    w.work();
    emit workingChanged();
    return true;
}

void SharedWorkControl::stop() {
    if (m_worker)
        m_worker->stop();
}

void SharedWorkControl::showDetail(const QString& text) {
    m_core.panel().detailStatus = text;
    m_core.panel().notify();
}

void SharedWorkControl::workerFinished(SharedWorker::Ending ending, const QString& reason) {
    // The summary is read first, while m_worker still owns the worker.
    const QString figures = m_worker->summary();
    QString status;
    switch (ending) {
    case SharedWorker::Ending::AllDone:
        status = u"共享采集没有等待的任务了，"_s + figures;
        break;
    case SharedWorker::Ending::Stopped:
        status = u"已退出共享采集，"_s + figures;
        break;
    // OutOfKeys and Failed are the only endings that include the reason, and the only ones that
    // also raise a message below.
    case SharedWorker::Ending::OutOfKeys:
    case SharedWorker::Ending::Failed:
        status = u"共享采集已停止："_s + reason + u"，"_s + figures;
        break;
    }
    m_progressView.follow(m_core.progress());
    // The worker goes from the event loop, not from inside its own signal.
    m_worker.release()->deleteLater();
    m_core.panel().status = status;
    m_core.panel().detailStatus.clear();
    m_core.panel().notify();
    if (ending == SharedWorker::Ending::OutOfKeys || ending == SharedWorker::Ending::Failed)
        m_core.showMessage(status);
    emit workingChanged();
}

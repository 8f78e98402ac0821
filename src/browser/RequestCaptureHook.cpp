#include "browser/RequestCaptureHook.h"

#include "sources/RunState.h"

#include <QMutexLocker>

RequestCaptureHook::RequestCaptureHook(RunState& run, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), m_run(run) {}

void RequestCaptureHook::setCaptureRule(CaptureRule rule) {
    const QMutexLocker lock(&m_ruleMutex);
    m_rule = std::move(rule);
}

void RequestCaptureHook::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    {
        const QMutexLocker lock(&m_ruleMutex);
        if (!m_rule || !m_rule(url))
            return;
    }
    const QMutexLocker lock(&m_run.capturedUrlMutex);
    m_run.capturedUrlList.append(url.toString());
}

/*
 * Collects the addresses of requests that the current rule accepts. Setting the rule,
 * intercepting, reading and clearing all take one mutex, so a rule change and a capture never
 * interleave.
 */
#include "browser/RequestCaptureHook.h"

#include <QMutexLocker>

RequestCaptureHook::RequestCaptureHook(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

void RequestCaptureHook::setCaptureRule(CaptureRule rule) {
    const QMutexLocker lock(&m_mutex);
    m_rule = std::move(rule);
}

void RequestCaptureHook::interceptRequest(QWebEngineUrlRequestInfo& info) {
    // Read before locking, so the lock covers only the rule test and the append.
    const QUrl url = info.requestUrl();
    const QMutexLocker lock(&m_mutex);
    // An empty rule captures nothing; a repeated address is appended once per request.
    if (m_rule && m_rule(url))
        m_captured.append(url.toString());
}

QStringList RequestCaptureHook::capturedUrls() const {
    const QMutexLocker lock(&m_mutex);
    // Returned by value, so the caller's list does not grow as later requests arrive.
    return m_captured;
}

void RequestCaptureHook::clearCaptured() {
    const QMutexLocker lock(&m_mutex);
    m_captured.clear();
}

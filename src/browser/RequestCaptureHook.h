#pragma once

#include <QMutex>
#include <QWebEngineUrlRequestInterceptor>

#include <functional>

struct RunState;

// Sees every request that the primary window's pages make and keeps the addresses that the
// capture rule accepts in the run's captured-URL list (the Baidu source fetches further result
// pages of the captured searches itself). Without a rule nothing is captured. The browser may
// call the hook off the main thread, so the list is only touched under its lock.
class RequestCaptureHook : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using CaptureRule = std::function<bool(const QUrl&)>;

    RequestCaptureHook(RunState& run, QObject* parent = nullptr);

    void setCaptureRule(CaptureRule rule);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    RunState& m_run;
    QMutex m_ruleMutex;
    CaptureRule m_rule;
};

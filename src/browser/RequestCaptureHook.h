#pragma once

#include <QMutex>
#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

#include <functional>

// Sees every request that the primary window's pages make and keeps the addresses that the
// capture rule accepts (the Baidu source fetches further result pages of the captured searches
// itself). Without a rule nothing is captured. The browser may call the hook off the main
// thread, so the rule and the list are only touched under their lock.
class RequestCaptureHook : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using CaptureRule = std::function<bool(const QUrl&)>;

    explicit RequestCaptureHook(QObject* parent = nullptr);

    void setCaptureRule(CaptureRule rule);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    QStringList capturedUrls() const;
    void clearCaptured();

private:
    mutable QMutex m_mutex;
    CaptureRule m_rule;
    QStringList m_captured;
};

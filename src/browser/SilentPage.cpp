/*
 * Overrides the page's dialog and console hooks with no-ops and answers every certificate error by
 * refusing it, after keeping the error's description for the failed load that follows.
 */
#include "browser/SilentPage.h"

#include "net/NetworkErrorText.h"

#include <QWebEngineCertificateError>

SilentPage::SilentPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    connect(this, &QWebEnginePage::certificateError, this,
            [this](const QWebEngineCertificateError& error) {
                // Stored before the refusal, so the text is already in place when the load fails.
                m_lastCertificateError = NetworkErrorText::pageLoadFailure(int(error.type()));
                // The answer goes through a copy: the signal hands out a const reference.
                QWebEngineCertificateError answer = error;
                answer.rejectCertificate();
            });
}

void SilentPage::javaScriptAlert(const QUrl&, const QString&) {}

bool SilentPage::javaScriptConfirm(const QUrl&, const QString&) {
    // False counts as cancel, so the page's confirm() returns false.
    return false;
}

bool SilentPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
    // False counts as cancelled; the result pointer is never written.
    return false;
}

void SilentPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                          const QString&) {}

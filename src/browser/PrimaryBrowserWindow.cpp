/*
 * Builds the primary window at its fixed client size in the primary slot role and clears cookies
 * through the page's profile.
 */
#include "browser/PrimaryBrowserWindow.h"

#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

PrimaryBrowserWindow::PrimaryBrowserWindow(QWebEngineProfile* profile, QObject* parent)
    : HiddenBrowser(SlotRole::Primary, profile, browserClientSize(), parent) {}

void PrimaryBrowserWindow::clearCookies() {
    // The store belongs to the profile, so any other page on the same profile loses its cookies
    // too.
    page()->profile()->cookieStore()->deleteAllCookies();
}

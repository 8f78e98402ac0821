#pragma once

#include <QWidget>

class QLabel;
class QWebEngineView;
class ServiceHosts;

// The help tab: the fixed questions and answers and the user-manual link (returned in manualLink)
// on the program's web site.
QWidget* buildHelpTab(const ServiceHosts& hosts, QWidget* parent, QLabel** manualLink);
// The contact tab: the maker's contact details.
QWidget* buildContactTab(QWidget* parent);

// The web-site tab: loads the program's web site the first time the tab is selected. When the
// site cannot be reached (or answers with an error) the tab shows a page of the program's own
// that says why in Chinese and offers to try again, instead of the browser's English one.
class WebSiteTab : public QWidget {
    Q_OBJECT
public:
    WebSiteTab(const ServiceHosts& hosts, QWidget* parent = nullptr);
    void loadOnce();
    // Null until the tab was first shown.
    QWebEngineView* view() const { return m_view; }
    // The page shown when the site at address did not load, for the reason given.
    static QString unreachablePage(const QString& address, const QString& reason);

private:
    void siteFailed(const QString& reason);

    QString m_address;
    QWebEngineView* m_view = nullptr;
};

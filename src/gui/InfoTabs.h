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

// The web-site tab: loads the program's web site the first time the tab is selected.
class WebSiteTab : public QWidget {
    Q_OBJECT
public:
    WebSiteTab(const ServiceHosts& hosts, QWidget* parent = nullptr);
    void loadOnce();

private:
    QString m_address;
    QWebEngineView* m_view = nullptr;
};

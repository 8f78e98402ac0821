/*
 * Builds the program's information tabs. The help and contact tabs are plain columns of labels,
 * made once. The web-site tab makes its web view on the first loadOnce call, and when a load fails
 * it swaps in a Chinese page built by unreachablePage. The help tab's manual link and the site tab
 * both build their address on the hosts' "site" base.
 */
#include "gui/InfoTabs.h"

#include "common/EditionCaptions.h"
#include "common/ProductInfo.h"
#include "net/NetworkErrorText.h"
#include "net/ServiceHosts.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {
// Makes a word-wrapped label, bold when asked; the parent widget owns it.
QLabel* wrapped(const QString& text, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}
} // namespace

QWidget* buildHelpTab(const ServiceHosts& hosts, QWidget* parent, QLabel** manualLink) {
    auto* tab = new QWidget(parent);
    auto* layout = new QVBoxLayout(tab);
    const EditionCaptions& captions = currentEditionCaptions();
    // Each pair is a bold question followed by its answer; the first answer and the third question
    // come from the edition's captions.
    const QString pairs[][2] = {
        {QStringLiteral("1.采集城市的指定"), captions.helpText1},
        {QStringLiteral("2.这个数据精不精准？"),
         QStringLiteral("软件实时采集最新的数据，精准度在8成以上，大量用户证明数据好用。")},
        {captions.helpTitle3,
         QStringLiteral("软件内的数据不会重复，去重算法有两种，用户可以在参数设置里边设置。")},
    };
    for (const auto& pair : pairs) {
        layout->addWidget(wrapped(pair[0], tab, true));
        layout->addWidget(wrapped(pair[1], tab));
    }
    // The href is only a tag: a click opens the manual address built below, not "manual".
    auto* link = new QLabel(QStringLiteral("<a href=\"manual\">5. 软件使用手册</a>"), tab);
    const QUrl manual(hosts.base(QStringLiteral("site")) + userManualPath());
    QObject::connect(link, &QLabel::linkActivated, tab,
                     [manual] { QDesktopServices::openUrl(manual); });
    layout->addWidget(link);
    layout->addStretch();
    *manualLink = link;
    return tab;
}

QWidget* buildContactTab(QWidget* parent) {
    auto* tab = new QWidget(parent);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(wrapped(productDisplayName(), tab, true));
    layout->addWidget(wrapped(QStringLiteral("客服电话：") + contactPhone(), tab));
    layout->addWidget(wrapped(QStringLiteral("电子邮件：") + contactEmail(), tab));
    layout->addWidget(wrapped(QStringLiteral("工作时间：周一至周五 9:00-18:00"), tab));
    layout->addStretch();
    return tab;
}

WebSiteTab::WebSiteTab(const ServiceHosts& hosts, QWidget* parent)
    : QWidget(parent), m_address(hosts.base(QStringLiteral("site")) + QStringLiteral("/")) {
    // The layout stays empty until loadOnce adds the view, which reaches it through layout().
    new QVBoxLayout(this);
}

void WebSiteTab::loadOnce() {
    // Once the view exists, later calls do nothing, so the site is loaded only once for each tab.
    if (m_view)
        return;
    m_view = new QWebEngineView(this);
    layout()->addWidget(m_view);
    // The browser's own error pages are in English: the tab shows its own page instead.
    m_view->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(m_view->page(), &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) {
                // Only failed loads lead to the tab's own page, and not those that end with this
                // abort code.
                constexpr int AbortedByTheBrowser = -3;
                if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus ||
                    info.errorCode() == AbortedByTheBrowser)
                    return;
                // An HTTP error answer shows its status number, e.g. 404 gives "服务器返回 HTTP 404";
                // any other failure gets the text for its network error code.
                if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
                    siteFailed(QStringLiteral("服务器返回 HTTP %1").arg(info.errorCode()));
                else
                    siteFailed(NetworkErrorText::pageLoadFailure(info.errorCode()));
            });
    m_view->load(QUrl(m_address));
}

void WebSiteTab::siteFailed(const QString& reason) {
    // The error page replaces the failed one in the same view; its retry link points back at
    // m_address.
    m_view->setHtml(unreachablePage(m_address, reason));
}

QString WebSiteTab::unreachablePage(const QString& address, const QString& reason) {
    // Both texts come from outside (hosts.ini, the network): escaped, never markup.
    const QString shownAddress = address.toHtmlEscaped();
    // %2 appears twice, as the shown address and as the retry link's href, so both get the same
    // escaped text.
    return QStringLiteral("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                          "<title>无法打开官方网站</title><style>"
                          "body{font-family:sans-serif;margin:48px;color:#333;line-height:1.8}"
                          "h1{font-size:20px;font-weight:normal}a{color:#1a5fb4}.muted{color:#777}"
                          "</style></head><body><h1>暂时无法打开官方网站</h1>"
                          "<p>原因：%1</p><p class=\"muted\">网址：%2</p>"
                          "<p>请检查网络连接，然后<a href=\"%2\">重新打开</a>。</p></body></html>")
        .arg(reason.toHtmlEscaped(), shownAddress);
}

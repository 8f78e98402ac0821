#include "browser/PageBridge.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

static void initBrowserResources() {
    Q_INIT_RESOURCE(browser);
}

namespace {

QString resourceText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing resource %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// Known to the bridge script and to nothing else on the page; a batch without it is dropped.
const QString& bridgeToken() {
    static const QString token = QUuid::createUuid().toString(QUuid::Id128);
    return token;
}

// qwebchannel.js and the bridge script in one function, so that neither leaves names in the
// page's global scope except `app`. The function's own `JSON` is the one of document creation:
// what the channel sends (the token with it) never passes a function a page script put there.
QString pageScriptSource() {
    static const QString source = []() -> QString {
        initBrowserResources();
        return QStringLiteral("(function () {\nvar module;\nvar bridgeToken = '") +
               bridgeToken() +
               QStringLiteral("';\nvar JSON = {stringify: window.JSON.stringify.bind(window.JSON), "
                              "parse: window.JSON.parse.bind(window.JSON)};\n") +
               resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js")) +
               QStringLiteral("\n") + resourceText(QStringLiteral(":/browser/pagebridge.js")) +
               QStringLiteral("\n})();");
    }();
    return source;
}

} // namespace

PageBridge::PageBridge(QWebEnginePage* page) : QObject(page), m_channel(new QWebChannel(this)) {
    QWebEngineScript script;
    script.setName(QStringLiteral("dvz-page-bridge"));
    script.setSourceCode(pageScriptSource());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    page->scripts().insert(script);

    m_channel->registerObject(QStringLiteral("pageBridge"), this);
    page->setWebChannel(m_channel, QWebEngineScript::MainWorld);
}

void PageBridge::executeInSubFrame(const QString& frameKey, const QString& script) {
    emit runInFrame(frameKey, script);
}

void PageBridge::receiveBatch(const QString& token, const QString& batchJson) {
    if (token != bridgeToken())
        return; // a page script calling the channel itself
    const QJsonArray entries = QJsonDocument::fromJson(batchJson.toUtf8()).array();
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        if (entry.contains(u"loadedFrame")) {
            emit subFrameLoaded(entry.value(u"loadedFrame").toString());
            continue;
        }
        if (entry.contains(u"resourceLoaded")) {
            emit resourceLoaded(entry.value(u"resourceLoaded").toString());
            continue;
        }
        if (entry.contains(u"requestFailed")) {
            PageFailure failure;
            failure.kind = entry.value(u"script").toBool() ? PageFailure::Kind::Script
                                                           : PageFailure::Kind::Request;
            failure.httpStatus = entry.value(u"status").toInt();
            failure.unreadable = entry.value(u"unreadable").toBool();
            failure.address = entry.value(u"requestFailed").toString();
            emit requestFailed(failure);
            continue;
        }
        const QJsonValue method = entry.value(u"method");
        if (!method.isString())
            continue;
        QStringList args;
        for (const QJsonValue& arg : entry.value(u"args").toArray())
            args.append(arg.toString());
        emit messageReceived(method.toString(), args);
    }
}

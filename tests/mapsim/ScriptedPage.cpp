/*
 * Wraps a QWebEnginePage so tests can drive it step by step. load, setHtml and evaluate spin the
 * event loop with QTest::qWaitFor until the asynchronous answer arrives or 15 s pass. A script
 * added at document creation installs a recording `app`. calls() reads its log back as JSON and
 * clearCalls empties it, so a test clears, runs a driver script, then reads.
 */
#include "ScriptedPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

using namespace Qt::StringLiterals;

namespace {

// This limit applies to loads and evaluate; waitFor and waitForCalls take their own.
constexpr int kTimeoutMs = 15000;

// Each of the five methods appends [name, each argument passed through String] to app.calls and
// returns true.
const char kRecordingApp[] = R"(
window.app = { calls: [] };
["setDataRow", "updateStep", "setSearchArea", "setListId", "checkPageEnd"].forEach(function (name) {
  window.app[name] = function () {
    window.app.calls.push([name].concat(Array.prototype.map.call(arguments, String)));
    return true;
  };
});
)";

} // namespace

// The script lives in the page's collection and runs in the main world at each document's
// creation, before the page's own scripts. So every load starts with a fresh log that the driver
// scripts, also run in the main world, can reach.
ScriptedPage::ScriptedPage() {
    QWebEngineScript app;
    app.setName(QStringLiteral("recording-app"));
    app.setSourceCode(QString::fromUtf8(kRecordingApp));
    app.setInjectionPoint(QWebEngineScript::DocumentCreation);
    app.setWorldId(QWebEngineScript::MainWorld);
    m_page.scripts().insert(app);
    // The slot fills m_loadResult; load and setHtml reset it first, so an earlier load's result is
    // never read as this one's.
    QObject::connect(&m_page, &QWebEnginePage::loadFinished, &m_page,
                     [this](bool ok) { m_loadResult = ok; });
}

// Gives false both on time-out and on a load that finished unsuccessfully.
bool ScriptedPage::waitForLoad() {
    return QTest::qWaitFor([this] { return m_loadResult.has_value(); }, kTimeoutMs) &&
           *m_loadResult;
}

bool ScriptedPage::load(const QUrl& address) {
    m_loadResult.reset();
    m_page.load(address);
    return waitForLoad();
}

bool ScriptedPage::setHtml(const QString& html, const QUrl& baseAddress) {
    m_loadResult.reset();
    m_page.setHtml(html, baseAddress);
    return waitForLoad();
}

QVariant ScriptedPage::evaluate(const QString& script) {
    std::optional<QVariant> result;
    m_page.runJavaScript(script, QWebEngineScript::MainWorld,
                         [&result](const QVariant& value) { result = value; });
    if (!QTest::qWaitFor([&result] { return result.has_value(); }, kTimeoutMs))
        return QVariant();
    return *result;
}

void ScriptedPage::run(const QString& script) {
    m_page.runJavaScript(script, QWebEngineScript::MainWorld);
}

// Wrapping the condition in !!( ) makes any value a boolean. The expression is evaluated again on
// each poll.
bool ScriptedPage::waitFor(const QString& condition, int timeoutMs) {
    const QString script = u"!!("_s + condition + u")"_s;
    return QTest::qWaitFor([&] { return evaluate(script).toBool(); }, timeoutMs);
}

// The flag is reset before the element is added, and onload sets it. A script that fails to load
// never sets it, so waitFor gives false after 15 s.
bool ScriptedPage::addScript(const QString& address) {
    run(uR"(window.__scriptLoaded = false;
(function () {
  var s = document.createElement("script");
  s.src = "%1";
  s.onload = function () { window.__scriptLoaded = true; };
  document.head.appendChild(s);
})();)"_s.arg(address));
    return waitFor(u"window.__scriptLoaded"_s);
}

// A page without `app` evaluates to '[]' and gives an empty list. Each entry is [method,
// arguments...] as text.
QList<QStringList> ScriptedPage::calls() {
    const QString text =
        evaluate(QStringLiteral("window.app ? JSON.stringify(window.app.calls) : '[]'")).toString();
    QList<QStringList> list;
    for (const QJsonValue& call : QJsonDocument::fromJson(text.toUtf8()).array()) {
        QStringList parts;
        for (const QJsonValue& part : call.toArray())
            parts.append(part.toString());
        list.append(parts);
    }
    return list;
}

// Keeps the calls of one method and drops the name, so ["updateStep","20"] becomes ["20"].
QList<QStringList> ScriptedPage::calls(const QString& method) {
    QList<QStringList> matching;
    for (const QStringList& call : calls()) {
        if (call.value(0) == method)
            matching.append(call.mid(1));
    }
    return matching;
}

// Goes through evaluate, so the log is empty before the next script runs.
void ScriptedPage::clearCalls() {
    evaluate(QStringLiteral("window.app.calls = []; true"));
}

bool ScriptedPage::waitForCalls(const std::function<bool(const QList<QStringList>&)>& done,
                                int timeoutMs) {
    return QTest::qWaitFor([&] { return done(calls()); }, timeoutMs);
}

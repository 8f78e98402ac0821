#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>

#include <functional>
#include <optional>

// A hidden browser page for driving the simulator's pages with the program's scripts. Every
// document gets a recording `app` object: each call of its methods is kept as
// [method, arguments as text...] in `app.calls`.
class ScriptedPage {
public:
    ScriptedPage();

    bool load(const QUrl& address);
    bool setHtml(const QString& html, const QUrl& baseAddress);
    // Runs a script and waits for its value.
    QVariant evaluate(const QString& script);
    // Runs a script without waiting, as the program's drivers do.
    void run(const QString& script);
    // Waits until the script expression evaluates to true.
    bool waitFor(const QString& condition, int timeoutMs = 15000);
    // Adds a script element for the address, as the program does to inject a library, and
    // waits until it has run.
    bool addScript(const QString& address);

    QList<QStringList> calls();
    QList<QStringList> calls(const QString& method);
    void clearCalls();
    // Waits until the recorded calls satisfy the condition.
    bool waitForCalls(const std::function<bool(const QList<QStringList>&)>& done,
                      int timeoutMs = 15000);

private:
    bool waitForLoad();

    QWebEnginePage m_page;
    std::optional<bool> m_loadResult;
};

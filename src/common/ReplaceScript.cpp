/*
 * Builds and launches the script that swaps in a staged program once the running one has ended.
 * replaceScriptPath and replaceFailureMarkerPath derive file names beside the old executable.
 * writeAndStartReplaceScript writes the platform's script there and starts it detached, so the
 * script keeps running after the caller ends. On Linux the script then waits for the calling
 * process's id.
 */
#include "common/ReplaceScript.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace {

// Single quotes protect everything in sh except a single quote, which closes, escapes and
// reopens.
QString shellQuoted(const QString& text) {
    QString quoted = text;
    // Example: it's becomes 'it'\''s', which sh reads back as it's.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

} // namespace

QString replaceBatchText(const QString& oldExe, const QString& newExe) {
    // Paths are wrapped in double quotes so blanks in them survive.
    const QString q = QStringLiteral("\"");
    // The batch waits by repeating del until the old file is gone, which keeps failing while the
    // program still runs; no time limit applies. A missing staged copy jumps straight to Exit, and
    // del %0 removes the batch itself.
    const QStringList lines = {
        QStringLiteral("if not exist ") + q + newExe + q + QStringLiteral(" goto Exit"),
        QStringLiteral(":DelOld "),
        QStringLiteral("del ") + q + oldExe + q + u' ',
        QStringLiteral("if exist ") + q + oldExe + q + QStringLiteral(" goto DelOld"),
        QStringLiteral("copy ") + q + newExe + q + u' ' + q + oldExe + q,
        QStringLiteral("start \"\" ") + q + oldExe + q,
        QStringLiteral(":DelNew"),
        QStringLiteral("del ") + q + newExe + q + u' ',
        QStringLiteral("if exist ") + q + newExe + q + QStringLiteral(" goto DelNew"),
        QStringLiteral(":Exit"),
        QStringLiteral("del %0"),
        QStringLiteral("cls"),
        QStringLiteral("exit"),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString replaceShellScriptText(const QString& oldExe, const QString& newExe, qint64 oldPid,
                               int waitTenths) {
    // kill -0 only tests whether the process exists; errors go to /dev/null, so the test prints
    // nothing once the process has ended.
    const QString running = QStringLiteral("kill -0 %1 2>/dev/null").arg(oldPid);
    // The lines run in order: a missing staged file ends the script at once, and with the default
    // 3000 tenths the wait lasts at most 300 seconds.
    const QStringList lines = {
        QStringLiteral("#!/bin/sh"),
        QStringLiteral("old=") + shellQuoted(oldExe),
        QStringLiteral("new=") + shellQuoted(newExe),
        QStringLiteral("marker=") + shellQuoted(replaceFailureMarkerPath(oldExe)),
        QStringLiteral("[ -f \"$new\" ] || { rm -f \"$0\"; exit 0; }"),
        // The old executable cannot be replaced while it runs; wait for it a bounded time.
        QStringLiteral("n=0"),
        QStringLiteral("while %1 && [ $n -lt %2 ]; do sleep 0.1; n=$((n+1)); done")
            .arg(running)
            .arg(waitTenths),
        // Still running: the new program stays staged and the marker tells the next start.
        QStringLiteral(
            "if %1; then printf '%s\\n' \"$new\" > \"$marker\"; rm -f \"$0\"; exit 0; fi")
            .arg(running),
        QStringLiteral("if cp -f \"$new\" \"$old\" && chmod +x \"$old\"; then rm -f \"$new\" "
                       "\"$marker\"; else printf '%s\\n' \"$new\" > \"$marker\"; fi"),
        // The program refuses to run from any folder but its own.
        QStringLiteral("cd \"$(dirname \"$old\")\" && nohup \"$old\" >/dev/null 2>&1 &"),
        QStringLiteral("rm -f \"$0\""),
    };
    return lines.join(u'\n') + u'\n';
}

QString replaceFailureMarkerPath(const QString& oldExe) {
    const QFileInfo info(oldExe);
    // completeBaseName keeps all but the last suffix: /opt/d/app.bin gives
    // /opt/d/app.update-failed.
    return info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".update-failed");
}

QString replaceScriptPath(const QString& oldExe) {
    const QFileInfo info(oldExe);
#ifdef Q_OS_WIN
    const QString suffix = QStringLiteral(".bat");
#else
    const QString suffix = QStringLiteral(".sh");
#endif
    // Example: /opt/d/app.bin gives /opt/d/app.sh on Linux and /opt/d/app.bat on Windows.
    return info.absolutePath() + u'/' + info.completeBaseName() + suffix;
}

bool writeAndStartReplaceScript(const QString& oldExe, const QString& newExe) {
    const QString path = replaceScriptPath(oldExe);
    QFile file(path);
    // Truncate replaces a script left by an earlier run.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
#ifdef Q_OS_WIN
    // The batch is written in the local 8-bit code page.
    file.write(replaceBatchText(oldExe, newExe).toLocal8Bit());
    file.close();
    return QProcess::startDetached(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), path});
#else
    // The script waits, for the default time, on this process's id.
    file.write(replaceShellScriptText(oldExe, newExe, QCoreApplication::applicationPid()).toUtf8());
    file.close();
    return QProcess::startDetached(QStringLiteral("/bin/sh"), {path});
#endif
}

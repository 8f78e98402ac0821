/*
 * Runs the two update commands without a window. The version check prints whether the manifest
 * names a newer version. The full update run goes through ConsoleUpdateUi, which turns every
 * dialog into a stderr line and declines every question. runUpdateCommand picks the folder, hands
 * the UI to UpdateRun and maps its result to an exit code.
 */
#include "cli/CliUpdate.h"

#include "cli/Console.h"
#include "common/InstalledProgram.h"
#include "core/StartupChecks.h"
#include "update/UpdateCheck.h"
#include "update/UpdateRun.h"
#include "update/UpdateUi.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace {

// The window's dialogs as lines on stderr; no one is there to answer, so the answer is No.
class ConsoleUpdateUi : public UpdateUi {
public:
    void showHint(const QString& text) override { printErr(text); }
    void setProgressMaximum(qint64) override {}
    void setProgressPosition(qint64) override {}
    void processEvents() override { QCoreApplication::processEvents(); }
    void showMessage(const QString& text, Icon) override { printErr(text); }
    // Prints the question and then the answer No, so the log shows what was asked and what was
    // chosen; returning false declines.
    bool askToContinue(const QString& text) override {
        printErr(text);
        printErr(QStringLiteral("否"));
        return false;
    }
    // Returns an empty password, since there is no prompt to read one from.
    QString askFtpPassword() override { return {}; }
    void openProgram(const QString& path) override {
        printErr(QStringLiteral("启动 ") + path);
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

} // namespace

int runUpdateCheckCommand(const QString& manifestUrl) {
    const UpdateCheckResult result =
        checkForUpdate(manifestUrl, QString::fromUtf16(StartupChecks::VersionText));
    // A manifest that could not be fetched ends with 1 before any version is compared;
    // result.error carries the reason.
    if (!result.fetched) {
        printErr(QStringLiteral("无法读取升级信息：") + result.error);
        return 1;
    }
    if (result.newer) {
        printOut(QStringLiteral("有新版本 ") + result.appVersion);
        printOut(result.updateMsg);
    } else {
        printOut(QStringLiteral("已是最新版本"));
    }
    return 0;
}

int runUpdateCommand(const QString& manifestUrl, const QString& programFolder) {
    const QString folder =
        programFolder.isEmpty() ? InstalledProgram::programFolder() : programFolder;
    ConsoleUpdateUi ui;
    UpdateRun run(folder, QDir(folder).filePath(QStringLiteral("dozevevaza")), ui);
    run.setManifestUrl(manifestUrl);
    const UpdateRun::Result result = run.run();
    // When the run staged a new executable for this program, its path is printed so it can be
    // swapped in after exit; this does not change the exit code.
    if (run.ownExecutableStaged())
        printErr(
            QStringLiteral("新的程序已放在 %1，请在程序结束后替换").arg(run.stagedExecutable()));
    // Both Updated and NothingToDo count as success; every other result gives 1.
    return result == UpdateRun::Result::Updated || result == UpdateRun::Result::NothingToDo ? 0 : 1;
}

/*
 * Starts the program and keeps it going across a damaged database file. `runProgram` registers
 * browser-wide settings before the application object exists, then calls `runWindows` in a loop.
 * When a damaged database aborts the start, the user may set the file aside, and the loop starts
 * the windows afresh with a new one. `runWindows` holds the single-instance lock for its whole
 * life. It builds the core, the main window and the dialogs, and connects the run controller's
 * requests to them. It then shows the window, offers to resume a cut-off run, starts the update
 * check and runs the message loop. At the end it stops any run and destroys the browser windows.
 */
#include "app/ProgramStart.h"

#include "browser/BrowserRuntime.h"
#include "common/InstalledProgram.h"
#include "common/Platform.h"
#include "common/UiLanguage.h"
#include "core/CollectorCore.h"
#include "core/RunController.h"
#include "core/StartupChecks.h"
#include "export/ArchiveRecordSource.h"
#include "gui/CityPickerDialog.h"
#include "gui/ExportDialog.h"
#include "gui/MainWindow.h"
#include "gui/HiddenBrowsers.h"
#include "gui/ResumeQuestion.h"
#include "gui/SettingsDialog.h"
#include "gui/UpdaterWindow.h"
#include "gui/widgets/PickedCitiesLabel.h"
#include "settings/AppSettings.h"
#include "store/DbError.h"
#include "store/RecordArchive.h"
#include "update/StartupUpdateCheck.h"
#include "update/UnappliedUpdate.h"
#include "update/UpdateCheck.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// Builds the same three paths on every call: the current folder, dwz.db in the installed program
// folder, and the data folder. `runProgram` calls it again after `runWindows` has failed, to name
// the database file in its messages.
CollectorCore::Paths programPaths() {
    CollectorCore::Paths paths;
    paths.workingFolder = QDir::currentPath();
    paths.databaseFile =
        QDir(InstalledProgram::programFolder()).filePath(QStringLiteral("dwz.db"));
    paths.dataFolder = determineDataFolder();
    return paths;
}

// Returns the message loop's exit code, or 0 without a loop when another instance holds the lock
// or the main window cannot be prepared. Its locals are destroyed in reverse order on return.
int runWindows(QApplication& app) {
    QString lockFailure;
    // Released only when this function returns, so a restart through `runProgram`'s loop takes the
    // lock again.
    const std::unique_ptr<QLockFile> instanceLock =
        StartupChecks::lockProgramFolder(InstalledProgram::programFolder(), &lockFailure);
    if (!instanceLock) {
        // An empty failure text is read as "another instance is running". Any other text is shown
        // as it is.
        QMessageBox::information(nullptr, QStringLiteral("提示"),
                                 lockFailure.isEmpty()
                                     ? QString::fromUtf16(StartupChecks::AlreadyRunningMessage)
                                     : lockFailure);
        return 0;
    }
    AppSettings settings;
    CollectorCore core(programPaths(), settings);

    MainWindow mainWindow(core);
    // A window that cannot prepare ends the program quietly with exit code 0.
    if (!mainWindow.prepare())
        return 0;
    // Each call of the factory opens a new `ArchiveRecordSource` on the database file.
    ExportDialog exportForm(
        [&core] { return std::make_unique<ArchiveRecordSource>(core.paths().databaseFile); });
    // The hidden browser windows share one profile whose cache lives in the working folder's
    // "cache"; they are made when the first run of a source that works through pages starts.
    std::optional<HiddenBrowsers> browsers;
    // `emplace` on an optional that already holds windows destroys them before making new ones, so
    // a second request replaces the first set.
    QObject::connect(&core.control(), &RunController::browsersNeeded, &core, [&] {
        browsers.emplace(core, QStringLiteral("dozevevaza"),
                         QDir(core.paths().workingFolder).filePath(QStringLiteral("cache")));
    });
    settings.load(core.paths().workingFolder);
    SettingsDialog settingsForm(settings, core.hosts().base(QStringLiteral("site")));
    CityPickerDialog cityPicker(core.cityAreaFile());
    UpdaterWindow updater(InstalledProgram::programFolder(),
                          QCoreApplication::applicationFilePath());

    RunController& control = core.control();
    // The controller asks the picker for its current choice each time it needs one, instead of
    // receiving a copy.
    control.setPickerSelection(
        [&cityPicker](bool withProvince) { return cityPicker.selectedCities(withProvince); });
    QObject::connect(&control, &RunController::exportDialogRequested, &exportForm, &QWidget::show);
    QObject::connect(&control, &RunController::settingsDialogRequested, &settingsForm,
                     &QWidget::show);
    QObject::connect(&control, &RunController::cityPickerRequested, &cityPicker, &QWidget::show);
    // What the picker hands to the next run is shown beside its link.
    mainWindow.pickedCitiesLabel->follow(cityPicker);

    mainWindow.show();
    // The last update's new program could not replace this one: say so once.
    const QString unapplied = takeUnappliedUpdateNotice(QCoreApplication::applicationFilePath());
    // An empty notice means there is nothing to report.
    if (!unapplied.isEmpty())
        QMessageBox::warning(&mainWindow, QStringLiteral("系统提示"), unapplied);
    // A run that was cut off (closed, killed, switched off) may go on where it was.
    offerToResume(control, [&mainWindow](const QString& question) {
        return UpdaterWindow::askYesNo(&mainWindow, QStringLiteral("提示"), question, false, false);
    });
    // Shortly after the main window shows, the main edition asks whether a newer version is out.
    StartupUpdateCheck updateCheck(updateManifestUrl(core.hosts()),
                                   QString::fromUtf16(StartupChecks::VersionText));
    // A package-managed installation only gets a notice. Otherwise the updater window opens with
    // the published manifest's address, and only after the user answers yes.
    QObject::connect(&updateCheck, &StartupUpdateCheck::newerVersionPublished, &mainWindow,
                     [&](const QString& manifestUrl, const QString& message) {
                         // The package manager installs the new version of an installed program.
                         if (InstalledProgram::isManagedByPackage(
                                 InstalledProgram::programFolder())) {
                             QMessageBox::information(
                                 &mainWindow, QStringLiteral("提示"),
                                 InstalledProgram::newerVersionNotice(message));
                             return;
                         }
                         if (!UpdaterWindow::askYesNo(&mainWindow,
                                                      QStringLiteral("服务器有新版软件,是否更新？"),
                                                      message, false, true))
                             return;
                         updater.setUpdateInfoUrl(manifestUrl);
                         updater.show();
                     });
    updateCheck.start();
    // Returns once the last window has closed or the application quits.
    const int result = app.exec();
    // A run still going is stopped first. The browser windows are then destroyed while the core
    // they were made with still exists.
    if (core.panel().running())
        core.control().stop();
    browsers.reset();
    return result;
}

} // namespace

// Returns the exit code: that of `runWindows`, or 1 after an error the user is told about.
int runProgram(int argc, char** argv) {
    // Must come before `QApplication` is constructed: URL schemes cannot be registered afterwards.
    BrowserRuntime::prepareBeforeApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("提示"));
    UiLanguage::useChineseLocale();
    UiLanguage::installQtTranslations(app);
    // The loop repeats only after a damaged database was set aside. For example: the first
    // `runWindows` throws a damaged-file `DbError`, the user answers Yes and the file is renamed,
    // so the next pass opens a new database.
    for (;;) {
        try {
            return runWindows(app);
        } catch (const DbError& e) {
            // The core is gone here, so the database path is rebuilt the same way it was at start.
            const QString database = programPaths().databaseFile;
            const QString reason = QString::fromUtf8(e.what());
            // Any database error other than a damaged file ends the program with 1.
            if (!e.isDamagedFile()) {
                QMessageBox::critical(nullptr, QStringLiteral("提示"),
                                      QStringLiteral("无法打开数据库文件：%1（%2）")
                                          .arg(QDir::toNativeSeparators(database), reason));
                return 1;
            }
            // A damaged dwz.db is kept for the user, never deleted; a new one lets the program run.
            if (QMessageBox::question(nullptr, QStringLiteral("提示"),
                                      StartupChecks::damagedDatabaseQuestion(database, reason)) !=
                QMessageBox::Yes)
                return 1;
            // An empty result is taken as a failed rename, and the program ends instead of
            // retrying.
            if (StartupChecks::setDamagedDatabaseAside(database).isEmpty()) {
                QMessageBox::critical(nullptr, QStringLiteral("提示"),
                                      QStringLiteral("无法改名损坏的数据库文件：") +
                                          QDir::toNativeSeparators(database));
                return 1;
            }
        } catch (const std::exception& e) {
            // Any other exception ends the program with its text and exit code 1.
            QMessageBox::critical(nullptr, QStringLiteral("提示"), QString::fromUtf8(e.what()));
            return 1;
        }
    }
}

/*
 * Starts the windowed program. It makes the settings and the core, then the main window, the two
 * browser windows with their shared profile, the export dialog, the settings dialog and the city
 * picker, wires run control's requests to these windows and runs the event loop. All of these live
 * on runWindows' stack and are destroyed in reverse order when it returns, so the core outlives
 * every window. A std::exception during start ends the program with a message box and exit code 1.
 */
#include "shell/ProgramStart.h"

#include "browser/BrowserRuntime.h"
#include "browser/Unit1.h"
#include "browser/Unit9.h"
#include "common/Platform.h"
#include "export/exportUnit.h"
#include "settings/AppSettings.h"
#include "settings/SelectCity.h"
#include "settings/settings.h"
#include "shell/MainCore.h"
#include "shell/OffscreenBrowserView.h"
#include "shell/RunControl.h"
#include "shell/Unit2.h"
#include "store/RecordArchive.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>
#include <stdexcept>

namespace {

MainCore::Paths programPaths() {
    MainCore::Paths paths;
    // The working folder is the current directory, while the database sits beside the executable.
    // The two differ when the program is started from another folder.
    paths.workingFolder = QDir::currentPath();
    paths.databaseFile = QDir(executableFolder()).filePath(QStringLiteral("dwz.db"));
    paths.dataFolder = determineDataFolder();
    return paths;
}

int runWindows(QApplication& app) {
    AppSettings settings;
    MainCore core(programPaths(), settings);

    TForm2 mainWindow(core);
    // A false FormCreate ends the program with code 0 before any browser exists.
    if (!mainWindow.FormCreate())
        return 0;
    // The browser windows share one profile whose cache lives in the working folder's "cache".
    QWebEngineProfile profile(QStringLiteral("dozevevaza"));
    BrowserRuntime::setUp(&profile, QDir(core.paths().workingFolder).filePath(QStringLiteral("cache")));
    TForm1 primaryBrowser(core, &profile);
    // The export dialog reads the archive when it calls this lambda, not when the lambda is made.
    TexportForm exportForm([&core] { return core.archive().readAll(); });
    TForm9 secondaryBrowser(core, &profile);
    // Late load ends of the blank start pages would otherwise raise the first run's step.
    primaryBrowser.waitForStartPage();
    secondaryBrowser.waitForStartPage();
    const auto primaryView = offscreenBrowserView(primaryBrowser);
    const auto secondaryView = offscreenBrowserView(secondaryBrowser);
    core.setBrowsers(&primaryBrowser, &secondaryBrowser);
    // Loaded after the browsers exist and before the settings dialog, whose constructor shows the
    // loaded values.
    settings.load(core.paths().workingFolder);
    TForm5 settingsForm(settings, core.hosts().base(QStringLiteral("site")));
    TForm3 cityPicker(core.cityAreaFile());

    RunControl& control = core.control();
    // Called at each start of a run. It refers to cityPicker, which lives until runWindows
    // returns.
    control.setPickerSelection(
        [&cityPicker](bool withSheng) { return cityPicker.getSelectedCity(withSheng); });
    QObject::connect(&control, &RunControl::exportDialogRequested, &exportForm, &QWidget::show);
    QObject::connect(&control, &RunControl::settingsDialogRequested, &settingsForm,
                     &QWidget::show);
    QObject::connect(&control, &RunControl::cityPickerRequested, &cityPicker, &QWidget::show);

    mainWindow.show();
    const int result = app.exec();
    // A run still going at exit is stopped the way the stop button stops it. The core's browser
    // pointers are then cleared before the browser windows are destroyed.
    if (core.form().stopEnabled())
        core.control().stopBtnClick();
    core.setBrowsers(nullptr, nullptr);
    return result;
}

} // namespace

int runProgram(int argc, char** argv) {
    BrowserRuntime::prepareBeforeApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("提示"));
    try {
        return runWindows(app);
    } catch (const std::exception& e) {
        // A database that cannot be opened or created stops the start with SQLite's own words.
        QMessageBox::critical(nullptr, QStringLiteral("提示"), QString::fromUtf8(e.what()));
        return 1;
    }
}

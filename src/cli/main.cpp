// dozevevaza-cli: one collection run from the command line, over the window program's core.
#include "browser/BrowserRuntime.h"
#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "cli/CliUpdate.h"
#include "cli/Console.h"
#include "common/UiLanguage.h"

#include <QApplication>
#include <QDir>

namespace {
// The browser needs a platform even without a screen.
void prepareEnvironment() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
} // namespace

int main(int argc, char** argv) {
    prepareEnvironment();
    BrowserRuntime::prepareBeforeApplication();
    QApplication app(argc, argv);
    // The browser pages of a run ask the sites in Chinese, as the window program's do.
    UiLanguage::useChineseLocale();
    UiLanguage::installQtTranslations(app);
    const CliParseResult parsed = parseCliArguments(app.arguments(), QDir::currentPath());
    switch (parsed.outcome) {
    case CliParseResult::Outcome::Help:
        printOut(parsed.message);
        return CliExit::Done;
    case CliParseResult::Outcome::Refused:
        printErr(parsed.message);
        return CliExit::Refused;
    case CliParseResult::Outcome::CheckUpdate:
        return runUpdateCheckCommand(parsed.options.updateUrl);
    case CliParseResult::Outcome::Update:
        return runUpdateCommand(parsed.options.updateUrl, parsed.options.programFolder);
    case CliParseResult::Outcome::Run:
        break;
    }
    return CliRun(parsed.options).exec();
}

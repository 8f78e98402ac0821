#pragma once

#include "sources/SourceDriver.h"

#include <QString>

// Base of the sources that work through pages in the hidden browser windows: they run page
// scripts and collect what the scripts hand over through `app`.
class BrowserScriptedDriver : public SourceDriver {
public:
    using SourceDriver::SourceDriver;

    // Sources that reload their page for a new job show a blank page first, give it a moment,
    // then go on as afterBlankPage() says.
    bool preparePageForJob() override;
    // Sources with a site start page load it at the start of a run.
    void loadStartPage(BrowserSlot& primary) override;

    // Asks for the script library (step 20) when the page has none under the name $j.
    static QString libraryTestScript();

protected:
    // The primary window; throws std::runtime_error when the run has none.
    BrowserSlot& primaryBrowser();
    // Runs the event loop for a moment at the run's pace (page events of the blank page arrive
    // meanwhile).
    void pause(int ms) const;
    static QString blankAddress() { return QStringLiteral("about:blank"); }
    // Runs the script library, read afresh, in the main frame of the window.
    void runScriptLibrary(BrowserSlot& browser);

    // Whether a new job reloads the page (all but Amap, which searches in its start page).
    virtual bool reloadsPageForJob() const { return true; }
    // After the blank page: wait for the start page again (step -2) and load it.
    virtual void afterBlankPage();
    // The site's start page address; empty for sources without one.
    virtual QString startPageAddress() const { return {}; }
};

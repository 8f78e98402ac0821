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
    // The page is reloaded for the next job: until then it reports nothing.
    void retireJobPage(SlotRole role) override;
    // Whether the window's page keeps its slot waiting: while it is still loading or still
    // running a script sent to it (a page waiting for a slow answer), the slot's job waits for
    // it instead of taking the silence for a page without results, and sends nothing more to a
    // page that cannot run it yet. Past the read time-out of a service request since that
    // began, a page still running a script has failed; one still loading is worked as it is.
    enum class PageWait { Ready, Waiting, TimedOut };
    PageWait pageWait(SlotRole role);
    // After the blank page: wait for the start page again (step -2) and load it.
    virtual void afterBlankPage();
    // The site's start page address; empty for sources without one.
    virtual QString startPageAddress() const { return {}; }

private:
    // When each window's page began to keep its slot waiting (tick count), -1 while it does not.
    qint64 m_pageWaitSince[2] = {-1, -1};
};

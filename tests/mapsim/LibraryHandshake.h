#pragma once

#include "ScriptedPage.h"

// How the program gets a jQuery of its own (`$j`) in a site's page while keeping the page's
// `$`: it keeps `$` at load end, tries `$.noConflict()` with the driver's take-over script, asks
// for its library (step 20) when that fails, injects it and tries again. The scripts are the
// program's own: the browser's load-end script and the driver's.
struct LibraryHandshake {
    bool askedForLibrary = false; // the page's `$` was no jQuery
    bool ready = false;           // `$j` is a jQuery and `$` is the page's own again
};

LibraryHandshake takeOverDollar(ScriptedPage& page, const QString& libraryAddress,
                                const QString& takeOverScript);

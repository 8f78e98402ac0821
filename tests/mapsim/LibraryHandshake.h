#pragma once

#include "ScriptedPage.h"

// How the program gets a jQuery of its own (`$j`) in a site's page while keeping the page's
// `$`: it keeps `$` at load end, tries `$.noConflict()`, asks for its library (step 20) when
// that fails, injects it and tries again.
struct LibraryHandshake {
    bool askedForLibrary = false; // the page's `$` was no jQuery
    bool ready = false;           // `$j` is a jQuery and `$` is the page's own again
};

LibraryHandshake takeOverDollar(ScriptedPage& page, const QString& libraryAddress);

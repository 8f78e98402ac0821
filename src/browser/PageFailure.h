#pragma once

#include <QString>

// A page of a hidden window that did not load, or a request of its page that failed: no answer
// came, the answer had an HTTP error status, a JSON answer did not parse, or a script the page
// asked for did not load.
struct PageFailure {
    enum class Kind {
        PageLoad, // the window's page itself
        Request,  // a request the page sent (XMLHttpRequest or fetch)
        Script,   // a script element's source (the browser tells no status)
    };
    Kind kind = Kind::Request;
    // The answer's HTTP status; 0 when no answer came.
    int httpStatus = 0;
    // An answer declared as JSON whose text does not parse.
    bool unreadable = false;
    QString address;
    // The browser's own error text when no answer came (page loads only).
    QString error;
    // The load was refused because the server's certificate did not verify; `error` says why.
    bool certificate = false;
};

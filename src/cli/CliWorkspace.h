#pragma once

#include "core/CollectorCore.h"

#include <QTemporaryDir>

// The private working folder of one command-line run: its own queue database, its own data
// folder with the division list, the browser cache and a copy of the script library. It is
// removed when the run ends, so runs never share or leave state, unless its records could not
// be exported.
class CliWorkspace {
public:
    CliWorkspace();

    // False when the folder or the division list could not be written; errorString() says why.
    bool isReady() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }

    CollectorCore::Paths paths() const;
    // Leaves the folder in place when the tool ends (its records could not be exported).
    void keep() { m_dir.setAutoRemove(false); }
    QString cacheFolder() const;

private:
    void copyScriptLibrary();

    QTemporaryDir m_dir;
    QString m_error;
};

#pragma once

#include "core/CollectorCore.h"

#include <QLockFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// The working folder of a command-line run: its own queue database, its own data folder with
// the division list, the browser cache and a copy of the script library. Without a folder of
// the user's choosing it is a private temporary folder, removed when the run ends (unless its
// records could not be exported), so runs never share or leave state. A folder given with
// --workspace stays, with the run's database and its resume record, for later calls; one call
// at a time may use it.
class CliWorkspace {
public:
    // folder: the --workspace folder (created when missing); empty for a temporary one.
    explicit CliWorkspace(const QString& folder = {});

    // False when the folder or the division list could not be written, or another call uses
    // the folder; errorString() says why.
    bool isReady() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }

    CollectorCore::Paths paths() const;
    // Leaves the folder in place when the tool ends (its records could not be exported).
    void keep();
    QString cacheFolder() const;

private:
    QString filePath(const QString& name) const;
    void copyScriptLibrary();

    std::optional<QTemporaryDir> m_temporary;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QString m_error;
};

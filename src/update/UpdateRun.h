#pragma once

#include "update/DownloadClient.h"
#include "update/UpdateEntry.h"
#include "update/UpdateUi.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// One update run against a manifest: read it, end the listed processes, download the files that
// are missing or out of date into Temp/, verify their checksums, unpack or copy them into place
// and start the listed programs. The program's own executable is only staged in Temp/; the front
// end replaces it after the program has ended.
class UpdateRun {
public:
    enum class Result {
        NothingToDo, // everything is current
        Updated,     // every file installed
        Aborted,     // the user stopped the run
        Failed,      // the manifest or a file failed; the window stays open
        RetryLater,  // the user chose to go on after an error: a new run is due in 1000 ms
    };

    static constexpr qint64 kChunkBytes = 10240;

    // programFolder: the folder the files are installed in; ownExecutable: the running program.
    UpdateRun(const QString& programFolder, const QString& ownExecutable, UpdateUi& ui);

    void setManifestUrl(const QString& url) { m_manifestUrl = url; }
    QString manifestUrl() const { return m_manifestUrl; }
    // The User-Agent of every request; empty sends none.
    void setUserAgent(const QString& userAgent);

    Result run();

    // The abort flag stays set: every later run stops before its first download.
    void requestAbort() { m_abort = true; }
    bool abortRequested() const { return m_abort; }
    bool running() const { return m_running; }

    // The own executable waits in Temp/ under its own name.
    bool ownExecutableStaged() const { return m_ownExecutableStaged; }
    QString ownExecutable() const { return m_ownExecutable; }
    QString stagedExecutable() const;
    QString programFolder() const { return m_programFolder; }
    QString tempFolder() const { return m_programFolder + QStringLiteral("Temp/"); }
    QString errorLogPath() const { return m_programFolder + QStringLiteral("Error.Log"); }
    const QList<UpdateEntry>& entries() const { return m_entries; }

    void writeErrorLog(const QString& text) const;

private:
    struct Download {
        bool ok = false;
        bool retryLater = false;
    };

    int readManifest(bool* retryLater);
    Result downloadAndInstall();
    void endListedTasks();
    Download downloadFile(const QString& url, const QString& destination);
    Download httpDownload(const QString& url, const QString& destination);
    bool fetchInRanges(const QString& url, QFile& file, QString* error);
    bool ftpDownload(const QString& url, const QString& destination);
    bool installEntry(const UpdateEntry& entry, QString* errors);
    bool stageOwnExecutable(const UpdateEntry& entry, QString* errors);
    // The update error prompt; true when the user chose to go on later.
    bool reportError(const QString& message);
    void startListedPrograms();

    QString m_programFolder;
    QString m_ownExecutable;
    UpdateUi& m_ui;
    QString m_manifestUrl;
    DownloadClient m_http;
    DownloadClient m_ftp;
    std::atomic<bool> m_abort{false};
    // The abort flag stops file transfers only; the manifest is still read.
    bool m_downloading = false;
    bool m_running = false;
    bool m_ownExecutableStaged = false;
    QList<UpdateEntry> m_entries;
    QStringList m_startUpList;
    QStringList m_killTaskList;
};

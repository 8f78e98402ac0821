#pragma once

#include "update/DownloadClient.h"
#include "update/UpdateEntry.h"
#include "update/UpdateUi.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// One update run against a manifest: read it, download the files that are missing or out of date
// into Temp/, verify their checksums, unpack archives into Temp/ as well, and only when every
// entry is good end the listed processes of the program folder, put the files in place and start
// the listed programs. An update is all or nothing: files replaced during the install are kept
// in Temp/ until it has finished and put back when a step fails. The program's own executable
// is only staged in Temp/; the front end replaces it after the program has ended.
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
    // A manifest is a few kilobytes; a larger answer is not one.
    static constexpr qint64 kManifestMaxBytes = 1024 * 1024;

    // programFolder: the folder the files are installed in; ownExecutable: the running program.
    UpdateRun(const QString& programFolder, const QString& ownExecutable, UpdateUi& ui);

    void setManifestUrl(const QString& url) { m_manifestUrl = url; }
    QString manifestUrl() const { return m_manifestUrl; }
    // The User-Agent of every request; empty sends none.
    void setUserAgent(const QString& userAgent);
    // The slowest transfer that still counts as going on (DownloadClient's default otherwise).
    void setMinimumTransferRate(long bytesPerSecond, long seconds);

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
    QString settingsPath() const { return m_programFolder + QStringLiteral("Update.ini"); }
    const QList<UpdateEntry>& entries() const { return m_entries; }

    void writeErrorLog(const QString& text) const;

private:
    struct Download {
        bool ok = false;
        bool retryLater = false;
    };
    // One file to put in place: source in Temp/, target in the program folder (or Temp/ for the
    // own executable) and the MD5 the target must have afterwards.
    struct Placement {
        QString source;
        QString target;
        QString md5;
    };
    // One entry made ready for the install.
    struct Prepared {
        const UpdateEntry* entry = nullptr;
        QList<Placement> placements;
        QStringList folders; // empty folders of an archive
    };
    // A target that was written: its earlier file waits in backup ("" when there was none).
    struct Placed {
        QString target;
        QString backup;
    };

    static constexpr int kManifestAborted = -2;
    // The number of entries to download, -1 on a failure, kManifestAborted on an abort.
    int readManifest(bool* retryLater);
    Result aborted();
    bool isOutOfDate(const UpdateEntry& entry) const;
    QString staging(const ManifestFile& file, const QStringList& taken) const;
    Result downloadAndInstall();
    void endListedTasks();
    Download downloadFile(const QString& url, const QString& destination);
    Download httpDownload(const QString& url, const QString& destination);
    bool fetchInRanges(const QString& url, QFile& file, QString* error);
    bool ftpDownload(const QString& url, const QString& destination);
    bool prepare(const UpdateEntry& entry, Prepared* prepared);
    bool install(const Prepared& prepared, QList<Placed>* placed);
    bool place(const Placement& placement, QList<Placed>* placed, QString* reason);
    void rollBack(const QList<Placed>& placed);
    void rememberInstalledArchives();
    void removeStaged(const QString& path) const;
    QString backupFolder() const { return tempFolder() + QStringLiteral("~replaced/"); }
    // A failure's reason, kept for the end of the run and written to Error.Log when logged.
    void noteFailure(const QString& reason, bool logged);
    Result failed(const QString& errors);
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
    // A flag set before the run stops file transfers only: the manifest is still read. Set
    // while the manifest is fetched, it ends that fetch as well.
    bool m_downloading = false;
    bool m_manifestAbortable = false;
    bool m_running = false;
    bool m_ownExecutableStaged = false;
    QStringList m_failures;
    QList<UpdateEntry> m_entries;
    QStringList m_startUpList;
    QStringList m_killTaskList;
};

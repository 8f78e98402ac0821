/*
 * Carries out one update run. It reads the manifest and keeps the entries whose installed files
 * are out of date. It downloads each one into Temp/, over HTTP in resumable ranges or over FTP
 * from an offset, and verifies the checksums. Only when every download succeeded does it unpack
 * archives and move files into place, keeping backups so that a failed placement is rolled back.
 * The own executable is left in Temp/ under its own name instead of being replaced. m_abort,
 * m_downloading and m_manifestAbortable are shared between the progress callbacks and the steps,
 * so an abort from the UI ends the current transfer.
 */
#include "update/UpdateRun.h"

#include "common/InstalledProgram.h"
#include "common/ProcessControl.h"
#include "update/ArchiveExtractor.h"
#include "update/FileFreshness.h"
#include "update/FtpAddress.h"
#include "update/UpdatePaths.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QTime>

#include <filesystem>
#include <system_error>

namespace {

bool isArchive(const QString& path) {
    // Only the last suffix counts, compared without case: "a.tar.ZIP" is an archive, while
    // "a.tar.gz" is not.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"rar" || suffix == u"zip" || suffix == u"7z";
}

// Replaces target with a copy of source; false when it could not be written (for example a
// program that is running).
bool copyOver(const QString& source, const QString& target) {
    // The error_code overload reports failure through code instead of throwing, so a refused write
    // just yields false.
    std::error_code code;
    std::filesystem::copy_file(std::filesystem::path(QFile::encodeName(source).toStdString()),
                               std::filesystem::path(QFile::encodeName(target).toStdString()),
                               std::filesystem::copy_options::overwrite_existing, code);
    return !code;
}

// "bytes first-last/total" → first, or -1 when the header is missing or malformed.
qint64 rangeStart(const QByteArray& contentRange) {
    QByteArray text = contentRange.trimmed();
    if (!text.toLower().startsWith("bytes"))
        return -1;
    text = text.mid(5).trimmed();
    bool ok = false;
    const qint64 first = text.left(text.indexOf('-')).toLongLong(&ok);
    return ok ? first : -1;
}

QString failedCopy(const QString& tempFullName) {
    return QStringLiteral("复制 %1 文件失败").arg(tempFullName);
}

} // namespace

UpdateRun::UpdateRun(const QString& programFolder, const QString& ownExecutable, UpdateUi& ui)
    : m_programFolder(programFolder.endsWith(u'/') ? programFolder : programFolder + u'/'),
      m_ownExecutable(ownExecutable), m_ui(ui) {
    // Only the UI is served here; fetchInRanges moves the bar per chunk. An abort ends a transfer
    // only during a file download or an abortable manifest fetch.
    m_http.setProgress([this](qint64, qint64) {
        m_ui.processEvents();
        return !(m_abort && (m_downloading || m_manifestAbortable));
    });
    // One retrieve carries the whole remaining file, so the bar moves here. done counts this
    // transfer's bytes, which matches the maximum set to the remaining size.
    m_ftp.setProgress([this](qint64 done, qint64) {
        m_ui.setProgressPosition(done);
        m_ui.processEvents();
        return !m_abort;
    });
}

void UpdateRun::setUserAgent(const QString& userAgent) {
    m_http.setUserAgent(userAgent);
}

void UpdateRun::setMinimumTransferRate(long bytesPerSecond, long seconds) {
    m_http.setMinimumRate(bytesPerSecond, seconds);
    m_ftp.setMinimumRate(bytesPerSecond, seconds);
}

QString UpdateRun::stagedExecutable() const {
    // The own executable's file name directly in Temp/, which is where prepare() leaves the new
    // own executable.
    return tempFolder() + QFileInfo(m_ownExecutable).fileName();
}

void UpdateRun::writeErrorLog(const QString& text) const {
    // Appends one stamped line per call; when the log cannot be opened, the text is dropped.
    QFile log(errorLogPath());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QLocale locale = QLocale::system();
    const QString stamp = locale.toString(QDate::currentDate(), QLocale::ShortFormat) + u' ' +
                          locale.toString(QTime::currentTime(), QLocale::LongFormat);
    log.write((stamp + QStringLiteral(": ") + text + u'\n').toUtf8());
}

UpdateRun::Result UpdateRun::run() {
    // The package manager owns the files of an installed program: nothing is fetched or written.
    if (InstalledProgram::isManagedByPackage(m_programFolder)) {
        const QString refusal = QString::fromUtf16(InstalledProgram::UpdateRefusal);
        m_ui.showHint(refusal);
        m_ui.showMessage(refusal, UpdateUi::Icon::Error);
        return Result::Failed;
    }
    m_running = true;
    m_failures.clear();
    Result result = Result::Failed;
    bool retryLater = false;
    // readManifest returns the entry count, -1 on a failure, or kManifestAborted on an abort.
    // retryLater is set only on the -1 path, from the user's answer.
    const int count = readManifest(&retryLater);
    if (count == kManifestAborted) {
        result = aborted();
    } else if (count < 0) {
        result = retryLater ? Result::RetryLater : Result::Failed;
    } else if (count == 0) {
        m_ui.showHint(QStringLiteral("当前系统及文件都是最新的，无需更新"));
        m_ui.showMessage(QStringLiteral("当前系统及文件都是最新的，无需更新！"),
                         UpdateUi::Icon::Information);
        result = Result::NothingToDo;
    } else {
        result = downloadAndInstall();
        if (result == Result::Updated)
            startListedPrograms();
    }
    // Reset on every outcome, so the next run starts from an empty bar.
    m_ui.setProgressPosition(0);
    m_running = false;
    return result;
}

int UpdateRun::readManifest(bool* retryLater) {
    m_ui.showHint(QStringLiteral("正在升级中，请勿使用软件。。。"));
    m_entries.clear();
    m_startUpList.clear();
    m_killTaskList.clear();
    // Temp/ must exist before anything is staged into it; mkpath also succeeds when it is already
    // there.
    QDir().mkpath(tempFolder());

    // Only an abort raised while the fetch runs ends it; a flag that was already set beforehand
    // lets the fetch finish.
    m_manifestAbortable = !m_abort;
    const TransferReply reply = m_http.get(m_manifestUrl, {}, kManifestMaxBytes);
    m_manifestAbortable = false;
    if (reply.aborted)
        return kManifestAborted;
    // A body over kManifestMaxBytes is reported as an invalid manifest. Otherwise the client's
    // text is used, and parse() replaces it when the body cannot be read.
    QString error =
        reply.tooLarge ? QStringLiteral("升级信息超过 1 MB，不是有效的升级信息") : reply.error;
    std::optional<UpdateManifest> manifest;
    if (reply.ok)
        manifest = UpdateManifest::parse(reply.body, &error);
    if (!manifest) {
        *retryLater = reportError(error);
        return -1;
    }
    m_startUpList = manifest->startUpList;
    m_killTaskList = manifest->killTaskList;
    // Names already staged in this run; the own executable's place is kept for it.
    QStringList taken{stagedExecutable()};
    for (const ManifestFile& file : std::as_const(manifest->files)) {
        UpdateEntry entry;
        entry.file = file;
        entry.fullName = installedFullName(m_programFolder, file.installPath, file.fileName);
        if (!isOutOfDate(entry))
            continue;
        // A copy per entry, so that freeing the reserved name for the own executable does not free
        // it for later entries.
        QStringList takenForThis = taken;
        if (entry.fullName == m_ownExecutable)
            takenForThis.removeOne(stagedExecutable());
        entry.tempFullName = staging(file, takenForThis);
        taken << entry.tempFullName;
        m_entries << entry;
    }
    return int(m_entries.size());
}

// Where an entry's download goes: Temp/ + its name, or, when an earlier entry of the run has that
// name already (the same file name for two folders), a numbered folder of Temp/ of its own.
QString UpdateRun::staging(const ManifestFile& file, const QStringList& taken) const {
    QString name = stagedFullName(tempFolder(), file.fileName, file.downLoadUrl);
    // For example, a second "cfg.ini" for another folder goes to Temp/~2/, and a third to
    // Temp/~3/.
    for (int n = 2; taken.contains(name); ++n)
        name = stagedFullName(tempFolder() + QStringLiteral("~%1/").arg(n), file.fileName,
                              file.downLoadUrl);
    return name;
}

namespace {

// The key of an installed file in Update.ini: its path below the program folder.
QString installedKey(const QString& programFolder, const QString& fullName) {
    // cleanPath folds "//" and "." so that one file always gets the same key. For example, folder
    // "/p/" and "/p/sub//a.dll" give "InstalledArchives/sub/a.dll".
    return QStringLiteral("InstalledArchives/") +
           QDir(programFolder).relativeFilePath(QDir::cleanPath(fullName));
}

} // namespace

bool UpdateRun::isOutOfDate(const UpdateEntry& entry) const {
    const ManifestFile& file = entry.file;
    // The staged name is computed without any numbered folder, because only its extension, taken
    // from the download address, matters here.
    const QString staged = stagedFullName(tempFolder(), file.fileName, file.downLoadUrl);
    // An archive's checksum is never the checksum of the file it holds: the archive installed
    // last for this entry is remembered in Update.ini instead.
    if (isArchive(staged) && !file.checkCode.isEmpty() && entry.fullName != m_ownExecutable) {
        const QSettings ini(settingsPath(), QSettings::IniFormat);
        // A missing installed file, a checksum that was never recorded and a different recorded
        // checksum all make the entry out of date.
        return !QFileInfo::exists(entry.fullName) ||
               !sameChecksum(ini.value(installedKey(m_programFolder, entry.fullName)).toString(),
                             file.checkCode);
    }
    return isFileOutOfDate(entry.fullName, file.updateMode, file.version, file.modifyDate,
                           file.checkCode);
}

void UpdateRun::endListedTasks() {
    for (const QString& name : std::as_const(m_killTaskList)) {
        // The UI is served after each name, so ending several programs does not freeze it.
        if (isTaskRunning(name, m_programFolder))
            killTask(name, m_programFolder);
        m_ui.processEvents();
    }
}

bool UpdateRun::reportError(const QString& message) {
    const QString text = QStringLiteral("升级过程中出现如下错误：") + message;
    m_ui.showHint(text);
    writeErrorLog(text);
    const bool goOn = m_ui.askToContinue(QStringLiteral("升级过程中出现如下错误：\n\n") + message +
                                         QStringLiteral("\n\n是否继续下载？"));
    // m_abort then ends the download loop before its next entry and suppresses further questions.
    if (!goOn)
        m_abort = true;
    return goOn;
}

void UpdateRun::noteFailure(const QString& reason, bool logged) {
    // logged is true when reportError has already written the text, so the text is not logged
    // twice.
    if (!logged)
        writeErrorLog(reason);
    m_failures << reason;
}

UpdateRun::Result UpdateRun::failed(const QString& errors) {
    // The hint (stderr for the command-line tool) says why nothing was installed.
    if (!m_failures.isEmpty())
        m_ui.showHint(QStringLiteral("升级过程中出现如下错误：") +
                      m_failures.join(QStringLiteral("；")) + QStringLiteral("。没有更新任何文件"));
    if (!errors.isEmpty())
        m_ui.showMessage(errors, UpdateUi::Icon::Error);
    return Result::Failed;
}

void UpdateRun::removeStaged(const QString& path) const {
    // Both are removed together, so no validator outlives its partial download and the next
    // download of this name starts afresh.
    QFile::remove(path);
    QFile::remove(resumeValidatorPath(path));
}

UpdateRun::Result UpdateRun::aborted() {
    m_ui.showHint(QStringLiteral("下载已被用户中断"));
    writeErrorLog(QStringLiteral("下载已被用户中断"));
    return Result::Aborted;
}

UpdateRun::Result UpdateRun::downloadAndInstall() {
    QString errors;
    for (UpdateEntry& entry : m_entries) {
        // Checked before each entry, so an abort from a dialog or from the progress callback stops
        // before the next download.
        if (m_abort)
            return aborted();
        // A failure without retryLater moves on to the next entry; that entry stays not done,
        // which stops the install below.
        const Download download = downloadFile(entry.file.downLoadUrl, entry.tempFullName);
        if (download.ok) {
            if (!entry.file.checkCode.isEmpty() &&
                !sameChecksum(fileMd5Text(entry.tempFullName), entry.file.checkCode)) {
                // A download that fails its checksum is deleted with its validator, so the next
                // run fetches it from the start.
                removeStaged(entry.tempFullName);
                const QString message = QStringLiteral("校验 %1 文件失败").arg(entry.tempFullName);
                errors += message;
                noteFailure(message, false);
            } else {
                entry.isDone = true;
            }
        } else if (download.retryLater) {
            // The user chose to go on after an error, so the remaining entries are left for a
            // later run.
            return Result::RetryLater;
        }
    }
    if (m_abort)
        return aborted();

    m_ui.showHint(QStringLiteral("正在更新本地文件，请稍候。。。"));
    // Nothing is installed unless every entry was downloaded and verified; the verified
    // downloads stay in Temp/ for the next run.
    for (const UpdateEntry& entry : std::as_const(m_entries)) {
        if (!entry.isDone)
            return failed(errors);
    }
    // Every entry is unpacked and checked before any file in the program folder changes, so a bad
    // archive fails the run without a partial install.
    QList<Prepared> prepared;
    bool ready = true;
    for (const UpdateEntry& entry : std::as_const(m_entries)) {
        Prepared one;
        if (prepare(entry, &one)) {
            prepared << one;
        } else {
            errors += failedCopy(entry.tempFullName);
            ready = false;
        }
    }
    // Once it is installed, the own executable's staged copy is kept in Temp/ and only its
    // validator goes. Unpacked folders and the backup folder are always removed.
    const auto cleanUp = [this] {
        for (const UpdateEntry& entry : std::as_const(m_entries)) {
            if (m_ownExecutableStaged && entry.tempFullName == stagedExecutable())
                QFile::remove(resumeValidatorPath(entry.tempFullName));
            else
                removeStaged(entry.tempFullName);
            // Only archives have a ".files" folder; removing a folder that does not exist changes
            // nothing.
            QDir(entry.tempFullName + QStringLiteral(".files")).removeRecursively();
        }
        QDir(backupFolder()).removeRecursively();
    };
    if (!ready) {
        cleanUp();
        return failed(errors);
    }

    // Only now that the update will be installed are the listed programs ended.
    endListedTasks();
    // Backups left by an earlier run are cleared, because place() names backups by number from 0
    // and would meet them.
    QDir(backupFolder()).removeRecursively();
    QList<Placed> placed;
    for (const Prepared& one : std::as_const(prepared)) {
        // On the first failed placement, everything placed so far is undone. The flag is cleared
        // so that cleanUp also removes the staged own executable, and the run fails.
        if (!install(one, &placed)) {
            errors += failedCopy(one.entry->tempFullName);
            rollBack(placed);
            m_ownExecutableStaged = false;
            cleanUp();
            return failed(errors);
        }
    }
    // Written only after every file is in place, so a failed run never records an archive as
    // installed.
    rememberInstalledArchives();
    cleanUp();
    m_ui.showHint(QStringLiteral("更新本地文件完毕"));
    m_ui.showMessage(QStringLiteral("恭喜您，程序已经升级到最新版本！"),
                     UpdateUi::Icon::Information);
    return Result::Updated;
}

bool UpdateRun::prepare(const UpdateEntry& entry, Prepared* prepared) {
    // A pointer into m_entries, which is not changed while the prepared list is in use.
    prepared->entry = &entry;
    const bool own = entry.fullName == m_ownExecutable;
    // The own executable waits in Temp/ under its own name for the replacement script.
    const QString targetFolder = own ? tempFolder() : QFileInfo(entry.fullName).absolutePath();
    if (!QFileInfo(entry.tempFullName).isFile()) {
        noteFailure(QStringLiteral("找不到下载的文件 %1").arg(entry.tempFullName), false);
        return false;
    }
    if (!isArchive(entry.tempFullName)) {
        // A plain download moves to its target. The own executable's target is its Temp/ name,
        // which may already be the staged file, and then nothing moves.
        const QString target = own ? stagedExecutable() : entry.fullName;
        if (target != entry.tempFullName)
            prepared->placements << Placement{entry.tempFullName, target,
                                              fileMd5Text(entry.tempFullName)};
        return true;
    }
    // Unpacked into Temp/ first: a refused or damaged archive leaves the program folder alone.
    const QString unpacked = entry.tempFullName + QStringLiteral(".files");
    // Leftovers of an earlier extraction are removed, so only this archive's members are placed.
    QDir(unpacked).removeRecursively();
    QString reason;
    if (!extractZipArchive(entry.tempFullName, unpacked, &reason)) {
        noteFailure(reason, false);
        return false;
    }
    const QDir from(unpacked);
    const QDir to(targetFolder);
    // Hidden entries and folders are listed too, so the archive's empty folders are created on
    // install.
    QDirIterator it(unpacked, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo member(it.next());
        const QString relative = from.relativeFilePath(member.filePath());
        if (member.isDir())
            prepared->folders << to.filePath(relative);
        else
            prepared->placements << Placement{member.filePath(), to.filePath(relative),
                                              fileMd5Text(member.filePath())};
    }
    // An archive for the own executable must hold a file of that name at its top level. Otherwise
    // nothing would be left in Temp/ under that name.
    if (own && !QFileInfo::exists(from.filePath(QFileInfo(m_ownExecutable).fileName()))) {
        noteFailure(QStringLiteral("压缩包 %1 中没有 %2")
                        .arg(entry.tempFullName, QFileInfo(m_ownExecutable).fileName()),
                    false);
        return false;
    }
    return true;
}

bool UpdateRun::install(const Prepared& prepared, QList<Placed>* placed) {
    const UpdateEntry& entry = *prepared.entry;
    const bool own = entry.fullName == m_ownExecutable;
    if (!own)
        m_ui.showHint(QStringLiteral("正在更新%1文件，请稍候。。。").arg(entry.file.fileName));
    // Folders come first, so the archive's empty folders exist even when no file lands in them.
    for (const QString& folder : prepared.folders)
        QDir().mkpath(folder);
    for (const Placement& placement : prepared.placements) {
        QString reason;
        if (!place(placement, placed, &reason)) {
            noteFailure(reason, false);
            return false;
        }
        m_ui.processEvents();
    }
    if (own)
        m_ownExecutableStaged = QFileInfo::exists(stagedExecutable());
    return true;
}

bool UpdateRun::place(const Placement& placement, QList<Placed>* placed, QString* reason) {
    const QFileInfo target(placement.target);
    // A folder with the target's name is refused instead of being moved aside.
    if (target.isDir()) {
        *reason = QStringLiteral("%1 是一个文件夹，无法替换").arg(placement.target);
        return false;
    }
    QDir().mkpath(target.absolutePath());
    Placed done{placement.target, {}};
    // isSymLink covers a dangling link, for which exists() is false.
    if (target.exists() || target.isSymLink()) {
        // The earlier file is kept until the whole update is in place.
        done.backup = backupFolder() + QStringLiteral("%1").arg(placed->size());
        QDir().mkpath(backupFolder());
        if (!QFile::rename(placement.target, done.backup)) {
            *reason = QStringLiteral("无法替换 %1").arg(placement.target);
            return false;
        }
    }
    // Recorded before the move, so rollBack also removes a partly written target and restores its
    // backup.
    placed->append(done);
    // copyOver is the second attempt when the rename is refused; the source then stays in Temp/
    // until cleanUp.
    const bool moved = QFile::rename(placement.source, placement.target) ||
                       copyOver(placement.source, placement.target);
    if (!moved) {
        *reason = QStringLiteral("无法写入 %1").arg(placement.target);
        return false;
    }
    // A replaced program keeps its rights (the execute bit above all).
    if (!done.backup.isEmpty())
        QFile::setPermissions(placement.target, QFileInfo(done.backup).permissions());
    // The MD5 from prepare() detects a copy that was cut short or altered on the way.
    if (fileMd5Text(placement.target) != placement.md5) {
        *reason = QStringLiteral("写入后的 %1 与下载的文件不符").arg(placement.target);
        return false;
    }
    return true;
}

void UpdateRun::rollBack(const QList<Placed>& placed) {
    // Reverse order undoes later placements first. A file that was placed twice therefore ends
    // with the content it had before the run.
    for (qsizetype i = placed.size() - 1; i >= 0; --i) {
        const Placed& done = placed.at(i);
        // The new file is removed even without a backup, so a target that did not exist before is
        // gone again.
        QFile::remove(done.target);
        if (!done.backup.isEmpty() && !QFile::rename(done.backup, done.target))
            writeErrorLog(
                QStringLiteral("无法恢复 %1，原来的文件在 %2").arg(done.target, done.backup));
    }
}

void UpdateRun::rememberInstalledArchives() {
    QSettings ini(settingsPath(), QSettings::IniFormat);
    for (const UpdateEntry& entry : std::as_const(m_entries)) {
        // The same condition as in isOutOfDate, so every checksum recorded here is one that
        // isOutOfDate later reads back.
        if (isArchive(entry.tempFullName) && !entry.file.checkCode.isEmpty() &&
            entry.fullName != m_ownExecutable)
            ini.setValue(installedKey(m_programFolder, entry.fullName), entry.file.checkCode);
    }
}

void UpdateRun::startListedPrograms() {
    for (const QString& name : std::as_const(m_startUpList)) {
        // Names are relative to the program folder and may use backslashes; empty names and
        // missing files are skipped.
        const QString path = m_programFolder + QString(name).replace(u'\\', u'/');
        if (!name.isEmpty() && QFileInfo::exists(path))
            m_ui.openProgram(path);
    }
}

UpdateRun::Download UpdateRun::downloadFile(const QString& url, const QString& destination) {
    const QString lower = url.toLower();
    Download download;
    QDir().mkpath(QFileInfo(destination).absolutePath()); // a numbered folder of Temp/
    m_downloading = true;
    // The scheme is matched by prefix without case, so "https" and "HTTP" also take the HTTP path.
    if (lower.startsWith(u"http"))
        download = httpDownload(url, destination);
    else if (lower.startsWith(u"ftp"))
        download = {ftpDownload(url, destination), false};
    else {
        m_ui.showMessage(QStringLiteral("不可识别的地址"), UpdateUi::Icon::Error);
        noteFailure(QStringLiteral("不可识别的地址：") + url, false);
    }
    m_downloading = false;
    return download;
}

UpdateRun::Download UpdateRun::httpDownload(const QString& url, const QString& destination) {
    QFile file(destination);
    QString error;
    // Append mode keeps the bytes of an earlier partial download, and fetchInRanges decides
    // whether they may stay.
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Append);
    if (!ok)
        error = QStringLiteral("无法写入 %1").arg(destination);
    else
        ok = fetchInRanges(url, file, &error);
    // The bytes written so far stay, so a later run resumes after them.
    file.close();
    if (ok)
        return {true, false};
    // The user asked to stop; asking whether to go on would contradict that.
    if (m_abort)
        return {};
    // The user's answer to this error becomes retryLater. The failure is listed for the hint
    // without a second log line.
    const bool retryLater = reportError(error);
    noteFailure(error, true);
    return {false, retryLater};
}

bool UpdateRun::fetchInRanges(const QString& url, QFile& file, QString* error) {
    // The HEAD request supplies the length, the address after redirects and the validator. Every
    // range request then goes to the final address.
    const TransferReply head = m_http.head(url);
    if (!head.ok) {
        *error = head.error;
        return false;
    }
    if (head.contentLength < 0) {
        *error = QStringLiteral("服务器没有告知文件长度：") + url;
        return false;
    }
    const qint64 total = head.contentLength;
    const QString address = head.finalUrl.isEmpty() ? url : head.finalUrl;
    qint64 position = file.size();
    // A partial file is resumed only when the server still names the same version of the file
    // as when it began; without a validator to compare, the download starts afresh.
    const QString validatorPath = resumeValidatorPath(file.fileName());
    QFile stored(validatorPath);
    const QByteArray storedValidator =
        stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray();
    stored.close();
    // For example, a 40000-byte partial file whose stored ETag equals the server's resumes at
    // 40000. A different or absent validator truncates it to 0.
    if (position > 0 && (head.validator.isEmpty() || storedValidator != head.validator)) {
        file.resize(0);
        position = 0;
    }
    if (position > total) {
        // Longer than the published file: it cannot be a part of it.
        file.resize(0);
        position = 0;
    }
    // The validator file is written only when it changes, and before any byte of this version is
    // fetched, so a cut download can be resumed later.
    if (head.validator.isEmpty()) {
        QFile::remove(validatorPath);
    } else if (storedValidator != head.validator &&
               (!stored.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                stored.write(head.validator) != head.validator.size() || !stored.flush())) {
        *error = QStringLiteral("无法写入 %1").arg(validatorPath);
        return false;
    }
    m_ui.setProgressMaximum(total);
    m_ui.setProgressPosition(position);
    while (position < total && !m_abort) {
        // Ranges are inclusive: were kChunkBytes 10240, position 0 would ask for "0-10239". The
        // last range asks up to total, one past the final byte, which HTTP servers treat as the
        // end of the file.
        const qint64 last = total > position + kChunkBytes ? position + kChunkBytes - 1 : total;
        const TransferReply chunk =
            m_http.get(address, QByteArray::number(position) + '-' + QByteArray::number(last));
        if (!chunk.ok) {
            *error = chunk.error;
            return false;
        }
        // An empty body would leave position unchanged and repeat the same request forever, so the
        // download fails instead.
        if (chunk.body.isEmpty()) {
            *error = QStringLiteral("服务器返回了空的数据块：") + url;
            return false;
        }
        if (chunk.status == 206) {
            // A 206 reply must start exactly where the file ends, or its bytes would land at the
            // wrong offset.
            if (rangeStart(chunk.contentRange) != position) {
                *error = QStringLiteral("服务器返回的数据范围不符：") + url;
                return false;
            }
        } else if (chunk.status == 200) {
            // The server ignored the range and sent the whole file: start the file again.
            file.resize(0);
            position = 0;
            // The whole file arrived at once, so position reaches total after the write and the
            // loop ends.
            if (chunk.body.size() != total) {
                *error = QStringLiteral("下载的文件长度不符：") + url;
                return false;
            }
        } else {
            *error = QStringLiteral("服务器返回 HTTP %1").arg(chunk.status);
            return false;
        }
        if (file.write(chunk.body) != chunk.body.size() || !file.flush()) {
            *error = QStringLiteral("无法写入 %1").arg(file.fileName());
            return false;
        }
        position += chunk.body.size();
        m_ui.setProgressPosition(position);
        m_ui.processEvents();
    }
    // Only an abort leaves the loop short of total.
    if (position < total) {
        *error = QStringLiteral("下载已被用户中断");
        return false;
    }
    return true;
}

bool UpdateRun::ftpDownload(const QString& url, const QString& destination) {
    FtpAddress address = FtpAddress::parse(url);
    // Asked once per download, when the address names a user without a password.
    if (address.passwordMissing)
        address.password = m_ui.askFtpPassword();
    const auto failed = [&](const QString& why) {
        // The address without its user information: passwords never reach the log.
        noteFailure(QStringLiteral("FTP 下载 %1 失败：%2").arg(address.withoutCredentials(), why),
                    false);
        return false;
    };
    const TransferReply size = m_ftp.ftpSize(address);
    if (!size.ok)
        return failed(size.error);
    QFile file(destination);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return failed(QStringLiteral("无法写入 %1").arg(destination));
    qint64 offset = file.size();
    // A partial file longer than the server's size cannot be its start and is dropped. Without a
    // known size, the bytes already on disk are always resumed.
    if (size.contentLength >= 0 && offset > size.contentLength) {
        file.resize(0);
        offset = 0;
    }
    // For example, a size of 5000 with 2000 bytes on disk leaves 3000 to fetch. Equal sizes mean
    // the file is already complete, so nothing is requested.
    const qint64 remaining = size.contentLength >= 0 ? size.contentLength - offset : 0;
    if (size.contentLength >= 0 && remaining == 0)
        return true;
    m_ui.setProgressMaximum(remaining > 0 ? remaining : size.contentLength);
    const TransferReply reply = m_ftp.ftpRetrieve(address, file, offset);
    file.flush();
    // The size after flushing is what actually arrived, counting the earlier partial bytes.
    const qint64 received = file.size();
    file.close();
    if (!reply.ok)
        return failed(reply.error);
    // A data connection that closed early can still end with a success reply.
    if (size.contentLength >= 0 && received != size.contentLength)
        return failed(QStringLiteral("文件没有传输完整（%1 / %2 字节）")
                          .arg(received)
                          .arg(size.contentLength));
    m_ui.setProgressPosition(0);
    return true;
}

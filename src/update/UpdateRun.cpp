#include "update/UpdateRun.h"

#include "common/ProcessControl.h"
#include "update/ArchiveExtractor.h"
#include "update/FileFreshness.h"
#include "update/FtpAddress.h"
#include "update/UpdatePaths.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTime>

#include <filesystem>
#include <system_error>

namespace {

bool isArchive(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"rar" || suffix == u"zip" || suffix == u"7z";
}

// Replaces target with a copy of source; false when it could not be written (for example a
// program that is running).
bool copyOver(const QString& source, const QString& target) {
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
    m_http.setProgress([this](qint64, qint64) {
        m_ui.processEvents();
        return !(m_abort && m_downloading);
    });
    m_ftp.setProgress([this](qint64 done, qint64) {
        m_ui.setProgressPosition(done);
        m_ui.processEvents();
        return !m_abort;
    });
}

void UpdateRun::setUserAgent(const QString& userAgent) {
    m_http.setUserAgent(userAgent);
}

QString UpdateRun::stagedExecutable() const {
    return tempFolder() + QFileInfo(m_ownExecutable).fileName();
}

void UpdateRun::writeErrorLog(const QString& text) const {
    QFile log(errorLogPath());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QLocale locale = QLocale::system();
    const QString stamp = locale.toString(QDate::currentDate(), QLocale::ShortFormat) + u' ' +
                          locale.toString(QTime::currentTime(), QLocale::LongFormat);
    log.write((stamp + QStringLiteral(": ") + text + u'\n').toUtf8());
}

UpdateRun::Result UpdateRun::run() {
    m_running = true;
    Result result = Result::Failed;
    bool retryLater = false;
    const int count = readManifest(&retryLater);
    if (count < 0) {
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
    m_ui.setProgressPosition(0);
    m_running = false;
    return result;
}

int UpdateRun::readManifest(bool* retryLater) {
    m_ui.showHint(QStringLiteral("正在升级中，请勿使用软件。。。"));
    m_entries.clear();
    m_startUpList.clear();
    m_killTaskList.clear();
    QDir().mkpath(tempFolder());

    const TransferReply reply = m_http.get(m_manifestUrl);
    QString error = reply.error;
    std::optional<UpdateManifest> manifest;
    if (reply.ok)
        manifest = UpdateManifest::parse(reply.body, &error);
    if (!manifest) {
        *retryLater = reportError(error);
        return -1;
    }
    m_startUpList = manifest->startUpList;
    m_killTaskList = manifest->killTaskList;
    for (const ManifestFile& file : std::as_const(manifest->files)) {
        UpdateEntry entry;
        entry.file = file;
        entry.fullName = installedFullName(m_programFolder, file.installPath, file.fileName);
        entry.tempFullName = stagedFullName(tempFolder(), file.fileName, file.downLoadUrl);
        if (isFileOutOfDate(entry.fullName, file.updateMode, file.version, file.modifyDate,
                            file.checkCode))
            m_entries << entry;
    }
    endListedTasks();
    return int(m_entries.size());
}

void UpdateRun::endListedTasks() {
    for (const QString& name : std::as_const(m_killTaskList)) {
        if (isTaskRunning(name))
            killTask(name);
        m_ui.processEvents();
    }
}

bool UpdateRun::reportError(const QString& message) {
    const QString text = QStringLiteral("升级过程中出现如下错误：") + message;
    m_ui.showHint(text);
    writeErrorLog(text);
    const bool goOn = m_ui.askToContinue(QStringLiteral("升级过程中出现如下错误：\n\n") + message +
                                         QStringLiteral("\n\n是否继续下载？"));
    if (!goOn)
        m_abort = true;
    return goOn;
}

UpdateRun::Result UpdateRun::downloadAndInstall() {
    const auto aborted = [this] {
        m_ui.showHint(QStringLiteral("下载已被用户中断"));
        return Result::Aborted;
    };
    endListedTasks();
    QString errors;
    for (UpdateEntry& entry : m_entries) {
        if (m_abort)
            return aborted();
        const Download download = downloadFile(entry.file.downLoadUrl, entry.tempFullName);
        if (download.ok) {
            if (!entry.file.checkCode.isEmpty() &&
                !sameChecksum(fileMd5Text(entry.tempFullName), entry.file.checkCode)) {
                QFile::remove(entry.tempFullName);
                errors += QStringLiteral("校验 %1 文件失败").arg(entry.tempFullName);
            } else {
                entry.isDone = true;
            }
        } else if (download.retryLater) {
            return Result::RetryLater;
        }
    }
    if (m_abort)
        return aborted();

    m_ui.showHint(QStringLiteral("正在更新本地文件，请稍候。。。"));
    qsizetype counted = 0;
    bool everyInstallWorked = true;
    for (const UpdateEntry& entry : std::as_const(m_entries)) {
        if (!entry.isDone)
            continue;
        ++counted;
        const bool installed = entry.fullName == m_ownExecutable
                                   ? stageOwnExecutable(entry, &errors)
                                   : installEntry(entry, &errors);
        everyInstallWorked = everyInstallWorked && installed;
    }
    // A file that could not be put in place is a failure even when its download was verified.
    if (counted > 0 && counted == m_entries.size() && everyInstallWorked) {
        m_ui.showHint(QStringLiteral("更新本地文件完毕"));
        m_ui.showMessage(QStringLiteral("恭喜您，程序已经升级到最新版本！"),
                         UpdateUi::Icon::Information);
        return Result::Updated;
    }
    if (!errors.isEmpty())
        m_ui.showMessage(errors, UpdateUi::Icon::Error);
    return Result::Failed;
}

bool UpdateRun::stageOwnExecutable(const UpdateEntry& entry, QString* errors) {
    if (isArchive(entry.tempFullName)) {
        QString reason;
        const bool unpacked = extractZipArchive(entry.tempFullName, tempFolder(), &reason);
        QFile::remove(entry.tempFullName);
        if (!unpacked) {
            writeErrorLog(reason);
            *errors += failedCopy(entry.tempFullName);
            return false;
        }
    } else if (entry.tempFullName != stagedExecutable()) {
        // The replacement script looks for the new program under the program's own name.
        QFile::remove(stagedExecutable());
        if (!QFile::rename(entry.tempFullName, stagedExecutable())) {
            *errors += failedCopy(entry.tempFullName);
            return false;
        }
    }
    m_ownExecutableStaged = QFileInfo::exists(stagedExecutable());
    if (!m_ownExecutableStaged)
        *errors += failedCopy(entry.tempFullName);
    return m_ownExecutableStaged;
}

bool UpdateRun::installEntry(const UpdateEntry& entry, QString* errors) {
    m_ui.showHint(QStringLiteral("正在更新%1文件，请稍候。。。").arg(entry.file.fileName));
    if (!QFileInfo::exists(entry.tempFullName))
        return true;
    const QString folder = QFileInfo(entry.fullName).absolutePath();
    QDir().mkpath(folder);
    bool installed = false;
    if (isArchive(entry.tempFullName)) {
        QString reason;
        installed = extractZipArchive(entry.tempFullName, folder, &reason);
        if (!installed)
            writeErrorLog(reason);
    } else {
        installed = copyOver(entry.tempFullName, entry.fullName);
    }
    if (!installed)
        *errors += failedCopy(entry.tempFullName);
    QFile::remove(entry.tempFullName);
    return installed;
}

void UpdateRun::startListedPrograms() {
    for (const QString& name : std::as_const(m_startUpList)) {
        const QString path = m_programFolder + QString(name).replace(u'\\', u'/');
        if (!name.isEmpty() && QFileInfo::exists(path))
            m_ui.openProgram(path);
    }
}

UpdateRun::Download UpdateRun::downloadFile(const QString& url, const QString& destination) {
    const QString lower = url.toLower();
    Download download;
    m_downloading = true;
    if (lower.startsWith(u"http"))
        download = httpDownload(url, destination);
    else if (lower.startsWith(u"ftp"))
        download = {ftpDownload(url, destination), false};
    else
        m_ui.showMessage(QStringLiteral("不可识别的地址"), UpdateUi::Icon::Error);
    m_downloading = false;
    return download;
}

UpdateRun::Download UpdateRun::httpDownload(const QString& url, const QString& destination) {
    QFile file(destination);
    QString error;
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
    return {false, reportError(error)};
}

bool UpdateRun::fetchInRanges(const QString& url, QFile& file, QString* error) {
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
    if (position > total) {
        // Longer than the published file: it cannot be a part of it.
        file.resize(0);
        position = 0;
    }
    m_ui.setProgressMaximum(total);
    m_ui.setProgressPosition(position);
    while (position < total && !m_abort) {
        const qint64 last = total > position + kChunkBytes ? position + kChunkBytes - 1 : total;
        const TransferReply chunk =
            m_http.get(address, QByteArray::number(position) + '-' + QByteArray::number(last));
        if (!chunk.ok) {
            *error = chunk.error;
            return false;
        }
        if (chunk.body.isEmpty()) {
            *error = QStringLiteral("服务器返回了空的数据块：") + url;
            return false;
        }
        if (chunk.status == 206) {
            if (rangeStart(chunk.contentRange) != position) {
                *error = QStringLiteral("服务器返回的数据范围不符：") + url;
                return false;
            }
        } else if (chunk.status == 200) {
            // The server ignored the range and sent the whole file: start the file again.
            file.resize(0);
            position = 0;
            if (chunk.body.size() != total) {
                *error = QStringLiteral("下载的文件长度不符：") + url;
                return false;
            }
        } else {
            *error = QStringLiteral("HTTP 状态 %1").arg(chunk.status);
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
    if (position < total) {
        *error = QStringLiteral("下载已被用户中断");
        return false;
    }
    return true;
}

bool UpdateRun::ftpDownload(const QString& url, const QString& destination) {
    FtpAddress address = FtpAddress::parse(url);
    if (address.passwordMissing)
        address.password = m_ui.askFtpPassword();
    const auto failed = [&](const QString& why) {
        // The address without its user information: passwords never reach the log.
        writeErrorLog(
            QStringLiteral("FTP 下载 %1 失败：%2").arg(address.withoutCredentials(), why));
        return false;
    };
    const TransferReply size = m_ftp.ftpSize(address);
    if (!size.ok)
        return failed(size.error);
    QFile file(destination);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return failed(QStringLiteral("无法写入 %1").arg(destination));
    qint64 offset = file.size();
    if (size.contentLength >= 0 && offset > size.contentLength) {
        file.resize(0);
        offset = 0;
    }
    const qint64 remaining = size.contentLength >= 0 ? size.contentLength - offset : 0;
    if (size.contentLength >= 0 && remaining == 0)
        return true;
    m_ui.setProgressMaximum(remaining > 0 ? remaining : size.contentLength);
    const TransferReply reply = m_ftp.ftpRetrieve(address, file, offset);
    file.close();
    if (!reply.ok)
        return failed(reply.error);
    m_ui.setProgressPosition(0);
    return true;
}

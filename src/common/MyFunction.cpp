/*
 * General helpers for files, program resources, text and HTTP. Resource lookups first register the
 * compiled-in resources once, then walk the resource tree, matching folder and file names without
 * regard to case. The text helpers trim, split and decode escapes. httpGetText retries a GET
 * through a client the caller owns and records the fetched address as its Referer.
 */
#include "common/MyFunction.h"

#include "common/HttpClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <mutex>
#include <stdexcept>

// The resources live in the static core library; nothing else references them, so the linker
// would drop them unless they are registered explicitly. Global scope: Q_INIT_RESOURCE declares
// an external function.
static void registerProgramResources() {
    // call_once makes the registration happen once, even when several threads save resources at
    // the same time.
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(resources); });
}

namespace {

// The entry of folder whose name equals wanted without regard to case, or an empty text.
QString findEntryIgnoringCase(const QString& folder, const QString& wanted) {
    // When several entries differ only in case, the first one in the directory's listed order
    // wins.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

bool createDirIfMissing(const QString& path) {
    // Testing first keeps an existing directory from counting as created.
    if (QFileInfo(path).isDir())
        return false;
    return QDir().mkdir(path);
}

QStringList splitText(const QString& text, const QString& separator) {
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts);
}

QString trimSpaceAndControl(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString trimTrailingSeparator(const QString& text, QChar separator) {
    const QString trimmed = trimSpaceAndControl(text);
    // The size test means nothing was trimmed: «138;» loses its separator, while «138; » only
    // loses the blank and keeps «138;».
    if (!trimmed.isEmpty() && trimmed.back() == separator && trimmed.size() == text.size())
        return text.chopped(1);
    return trimmed;
}

bool saveResourceToFile(const QString& name, const QString& type, const QString& path) {
    registerProgramResources();
    // The type is matched as a top-level folder of the resource tree, then the name as an entry
    // inside that folder.
    const QString typeFolder = findEntryIgnoringCase(QStringLiteral(":/"), type);
    if (typeFolder.isEmpty())
        return false;
    const QString entry = findEntryIgnoringCase(u":/" + typeFolder, name);
    if (entry.isEmpty())
        return false;
    QFile resource(u":/" + typeFolder + u'/' + entry);
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes to a temporary file and replaces path only on commit, so every early return
    // below leaves an existing file untouched.
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    // A short write returns without commit, and the partial copy is discarded.
    if (target.write(resource.readAll()) != resource.size())
        return false;
    return target.commit();
}

bool containsCjkIdeograph(const QString& text) {
    for (const QChar c : text) {
        // The scan ends at the first U+0000, so ideographs after it are not seen.
        if (c.unicode() == 0)
            return false;
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5)
            return true;
    }
    return false;
}

QString httpGetText(HttpClient& client, const QString& url, int attempts) {
    // Zero or negative attempts still make one request.
    for (int left = qMax(attempts, 1); left > 0; --left) {
        HttpResponse response = client.get(url);
        if (response.ok) {
            client.setReferer(url);
            return QString::fromUtf8(response.body);
        }
        // An aborted request is not retried; the remaining attempts are dropped.
        if (response.aborted)
            break;
    }
    return {};
}

QString decodeUnicodeEscapes(const QString& text) {
    static const QString escape = QStringLiteral("\\u");
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(escape, from); at >= 0; at = text.indexOf(escape, from)) {
        result += QStringView(text).mid(from, at - from);
        const QStringView digits = QStringView(text).mid(at + 2, 4);
        if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isHexDigit))
            throw std::invalid_argument("malformed \\u escape: '" +
                                        digits.toString().toStdString() + "'");
        result += QChar(char16_t(digits.toUInt(nullptr, 16)));
        // Resumes after the consumed digits, so decoded characters are never scanned again for
        // escapes.
        from = at + 2 + digits.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

// The fixed edition and brand texts of this build.
QString editionId() {
    return QStringLiteral("tavelle");
}

QString productDisplayName() {
    return QStringLiteral("多泽维瓦扎数据采集");
}

QString contactPhone() {
    return QStringLiteral("400-000-0000");
}

QString contactEmail() {
    return QStringLiteral("support@dozevevaza.example");
}

QString userManualPath() {
    return QStringLiteral("/manual.html");
}

QString keyTutorialPath() {
    return QStringLiteral("/tengxunKeyReg.html");
}

/*
 * Builds the files the update tests feed to the updater: zip archives through libzip, a byte block
 * holding a version resource's fixed record between filler bytes, a manifest XML text, and plain
 * files read or written through QFile. Each helper stands alone and keeps no state between calls.
 */
#include "update/UpdateTestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <zip.h>

bool writeZipArchive(const QString& path, const QList<QPair<QString, QByteArray>>& members) {
    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto& [name, content] : members) {
        zip_source_t* source =
            zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        if (!source ||
            zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A failed add leaves the source with the caller to free; zip_discard then drops the
            // archive without writing anything.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

QByteArray versionResourceBytes(quint16 major, quint16 minor, quint16 release, quint16 build) {
    // The record starts at offset 16, not 0, so a reader has to search for it; 16 + 52 + 16 gives
    // 84 bytes in all.
    QByteArray bytes(16, 'x'); // something before, as in a real file
    uchar info[52] = {};
    qToLittleEndian<quint32>(0xFEEF04BD, info);
    qToLittleEndian<quint32>(0x00010000, info + 4);
    qToLittleEndian<quint32>(quint32(major) << 16 | minor, info + 8);
    qToLittleEndian<quint32>(quint32(release) << 16 | build, info + 12);
    bytes.append(reinterpret_cast<const char*>(info), sizeof info);
    return bytes + QByteArray(16, 'y');
}

QByteArray versionManifest(const char* version, const QString& message, const QString& inner) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><UpdateInfo><AppVersion>") +
           version + "</AppVersion><UpdateMsg>" + message.toUtf8() + "</UpdateMsg>" +
           inner.toUtf8() + "</UpdateInfo>";
}

QByteArray readFileBytes(const QString& path) {
    QFile file(path);
    // An unreadable file and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFileBytes(const QString& path, const QByteArray& content, bool executable) {
    // The result of mkpath is not checked; a folder that cannot be made shows up as the open below
    // failing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    // A short write already returned false, so the permission change is only tried on a complete
    // file.
    return !executable || file.setPermissions(file.permissions() | QFile::ExeOwner);
}

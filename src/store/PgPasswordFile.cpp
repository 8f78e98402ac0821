#include "store/PgPasswordFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace {

// A value of the file, a colon or a backslash escaped.
QString escaped(QString value) {
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u':', QStringLiteral("\\:"));
    return value;
}

// One of the four fields a line is matched by; an empty one matches anything.
QString field(const QString& value) {
    return value.isEmpty() ? QStringLiteral("*") : escaped(value);
}

// The first four fields of a line, as written: the line's server, port, database and user.
QString lineKey(const QString& line) {
    int fields = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\') {
            ++i;
        } else if (line[i] == u':' && ++fields == 4) {
            return line.left(i);
        }
    }
    return QString();
}

[[noreturn]] void fail(const QString& file) {
    throw std::runtime_error(
        QStringLiteral("无法写入 PostgreSQL 密码文件：%1").arg(QDir::toNativeSeparators(file)).toStdString());
}

} // namespace

namespace PgPasswordFile {

QString path() {
    const QString chosen = qEnvironmentVariable("PGPASSFILE");
    return chosen.isEmpty() ? QDir::home().filePath(QStringLiteral(".pgpass")) : chosen;
}

void store(const SharedAddress& address, const QString& password) {
    const QString file = path();
    const QString key = field(address.host) + u':' + field(address.port) + u':' +
                        field(address.database) + u':' + field(address.user);
    QStringList lines;
    QFile old(file);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly | QIODevice::Text))
            fail(file);
        for (const QString& line : QString::fromUtf8(old.readAll()).split(u'\n'))
            if (!line.isEmpty() && lineKey(line) != key)
                lines << line;
    }
    lines << key + u':' + escaped(password);
    // libpq ignores a password file that others may read: it is written for the user alone.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) ||
        !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        out.write((lines.join(u'\n') + u'\n').toUtf8()) < 0 || !out.commit())
        fail(file);
}

} // namespace PgPasswordFile

#include "browser/ScriptLibrary.h"

#include <QFile>

namespace ScriptLibrary {

QString filePath(const QString& scriptFolder) {
    return scriptFolder + QStringLiteral("/jqlite");
}

std::optional<QString> read(const QString& scriptFolder) {
    QFile file(filePath(scriptFolder));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Line ends of any kind (CRLF, LF, CR) are dropped, not replaced.
    QString text = QString::fromLocal8Bit(file.readAll());
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace ScriptLibrary

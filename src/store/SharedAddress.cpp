/*
 * Splits a shared collection's address into parts with libpq's own connection-string parser, and
 * tells such an address apart from a file name by its URI scheme.
 */
#include "store/SharedAddress.h"

#include <libpq-fe.h>

std::optional<SharedAddress> SharedAddress::parse(const QString& address) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(address.toUtf8().constData(), &error);
    // Only whether options came back decides the result; the message is freed unread.
    if (error)
        PQfreemem(error);
    if (!options)
        return std::nullopt;
    SharedAddress parts;
    const struct {
        const char* keyword;
        QString* value;
    } wanted[] = {{"host", &parts.host},   {"port", &parts.port}, {"dbname", &parts.database},
                  {"user", &parts.user},   {"password", &parts.password}};
    // libpq ends the option array with a null keyword; a wanted option whose val is null keeps its
    // empty part.
    for (PQconninfoOption* option = options; option->keyword; ++option)
        for (const auto& part : wanted)
            if (qstrcmp(option->keyword, part.keyword) == 0 && option->val)
                *part.value = QString::fromUtf8(option->val);
    PQconninfoFree(options);
    return parts;
}

bool SharedAddress::looksShared(const QString& text) {
    const QString address = text.trimmed();
    return address.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
           address.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

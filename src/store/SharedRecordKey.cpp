/*
 * Computes the keys a shared collection compares records by. Each key is a SHA-256 over
 * length-prefixed UTF-8 cells, and a phone key is set only when its cells are non-empty.
 */
#include "store/SharedRecordKey.h"

#include <QCryptographicHash>

#include <initializer_list>

namespace {

QByteArray digest(std::initializer_list<const QString*> cells) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString* cell : cells) {
        const QByteArray utf8 = cell->toUtf8();
        // Each cell is prefixed with its byte count and a colon. So ("ab", "c") hashes "2:ab1:c"
        // and ("a", "bc") hashes "1:a2:bc".
        hash.addData(QByteArray(QByteArray::number(utf8.size()) + ':'));
        hash.addData(utf8);
    }
    return hash.result();
}

} // namespace

SharedRecordKey SharedRecordKey::of(const CollectedRecord& record) {
    SharedRecordKey key;
    key.whole = digest({&record.title, &record.address, &record.mobile, &record.phone});
    if (!record.mobile.isEmpty())
        key.mobile = digest({&record.mobile});
    if (!record.phone.isEmpty())
        key.landline = digest({&record.phone});
    if (!record.mobile.isEmpty() && !record.phone.isEmpty())
        key.pair = digest({&record.mobile, &record.phone});
    return key;
}

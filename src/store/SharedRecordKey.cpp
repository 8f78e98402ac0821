#include "store/SharedRecordKey.h"

#include <QCryptographicHash>

namespace {

void addCell(QCryptographicHash& hash, const QString& cell) {
    const QByteArray utf8 = cell.toUtf8();
    hash.addData(QByteArray(QByteArray::number(utf8.size()) + ':'));
    hash.addData(utf8);
}

} // namespace

QByteArray SharedRecordKey::of(const CollectedRecord& record, bool phoneRule) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const bool hasMobile = !record.mobile.isEmpty();
    const bool hasLandline = !record.phone.isEmpty();
    if (phoneRule && (hasMobile || hasLandline)) {
        hash.addData(QByteArrayView(hasMobile && hasLandline ? "pair" : hasMobile ? "mobile" : "landline"));
        if (hasMobile)
            addCell(hash, record.mobile);
        if (hasLandline)
            addCell(hash, record.phone);
    } else {
        hash.addData(QByteArrayView("record"));
        addCell(hash, record.title);
        addCell(hash, record.address);
        addCell(hash, record.mobile);
        addCell(hash, record.phone);
    }
    return hash.result();
}

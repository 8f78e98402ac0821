/*
 * Fills the one-buffer record from views, from stored bytes or from a CollectedRecord; every path
 * ends in assign(Fields), which writes the texts end to end and records where each one ends.
 */
#include "records/RecordBytes.h"

#include "records/WellFormedUtf8.h"

#include <QString>

#include <cstring>

void RecordBytes::assign(const Fields& fields) {
    qsizetype size = 0;
    for (QByteArrayView field : fields)
        size += field.size();
    m_text.resize(size); // keeps the capacity it has
    char* out = m_text.data();
    qsizetype end = 0;
    // m_ends holds running totals, so the fields ab, empty and c give ends 2, 2 and 3, and field()
    // turns each pair of ends into a slice; an empty field is not copied, as its view may have no
    // data.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].isEmpty())
            std::memcpy(out + end, fields[i].data(), std::size_t(fields[i].size()));
        end += fields[i].size();
        m_ends[i] = end;
    }
}

namespace {

bool startsWithByteOrderMark(QByteArrayView text) {
    return text.size() >= 3 && uchar(text[0]) == 0xEF && uchar(text[1]) == 0xBB &&
           uchar(text[2]) == 0xBF;
}

} // namespace

void RecordBytes::assignStored(const Fields& stored) {
    Fields fields = stored;
    // The repaired bytes must stay alive while the views in fields point into them, until assign
    // has copied them.
    std::array<QByteArray, FieldCount> repaired;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!startsWithByteOrderMark(fields[i]) && isWellFormedUtf8(fields[i]))
            continue;
        repaired[i] = QString::fromUtf8(fields[i]).toUtf8();
        fields[i] = repaired[i];
    }
    assign(fields);
}

void RecordBytes::assign(const CollectedRecord& record) {
    // The order follows the Field enum, by which field() indexes.
    const QByteArray texts[] = {record.title.toUtf8(),  record.mobile.toUtf8(),
                                record.phone.toUtf8(),  record.address.toUtf8(),
                                record.city.toUtf8(),   record.keyword.toUtf8(),
                                record.source.toUtf8(), record.x.toUtf8(),
                                record.y.toUtf8(),      record.url.toUtf8()};
    Fields fields;
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i] = texts[i];
    assign(fields);
}

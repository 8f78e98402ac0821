#pragma once

#include "records/CollectedRecord.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>

// The texts of one record as UTF-8 bytes, in the order of CollectedRecord's members, kept end to
// end in one buffer. The archive stores its texts as UTF-8, so a writer that writes UTF-8 can take
// them as they are read instead of decoding every text to UTF-16 and encoding it back. A list of
// them is reused from page to page: once its buffers have grown, reading allocates nothing.
class RecordBytes {
public:
    enum Field { Title, Mobile, Phone, Address, City, Keyword, Source, X, Y, Url, FieldCount };

    using Fields = std::array<QByteArrayView, FieldCount>;

    // Copies the texts in, reusing the record's buffer.
    void assign(const Fields& fields);
    // Copies stored texts in as they read as text (QString::fromUtf8, then UTF-8 again): a text
    // that begins with a byte-order mark loses it, and each sequence that is not UTF-8 becomes
    // U+FFFD. Texts that are well-formed UTF-8 without that mark, nearly all, are copied as
    // they are.
    void assignStored(const Fields& stored);
    // The record's texts encoded as QString::toUtf8 does.
    void assign(const CollectedRecord& record);

    // All the texts end to end.
    QByteArrayView text() const { return m_text; }
    QByteArrayView field(Field which) const {
        const qsizetype begin = which == 0 ? 0 : m_ends[which - 1];
        return QByteArrayView(m_text).sliced(begin, m_ends[which] - begin);
    }

private:
    QByteArray m_text;
    std::array<qsizetype, FieldCount> m_ends{};
};

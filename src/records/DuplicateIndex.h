#pragma once

#include "records/GridRow.h"

#include <QHash>
#include <QString>

#include <utility>

// Counts, for every data row of the grid, the cell combinations that de-duplication compares,
// so that asking "does any row match" costs a hash look-up instead of a scan of the grid. It
// answers exactly what a scan of the same rows would answer, as long as every row change
// passes through add() and remove().
class DuplicateIndex {
public:
    void add(const GridRow& row);
    void remove(const GridRow& row);
    void clear();

    // Phone mode with a non-empty phone text compares only the phone columns that are
    // non-empty in the record; otherwise title, address, mobile and landline must all match.
    bool hasDuplicate(bool phoneMode, const QString& title, const QString& address,
                      const QString& mobile, const QString& landline) const;

private:
    struct WholeRowKey {
        QString title, address, mobile, landline;
        bool operator==(const WholeRowKey&) const = default;
        friend size_t qHash(const WholeRowKey& key, size_t seed = 0) {
            return qHashMulti(seed, key.title, key.address, key.mobile, key.landline);
        }
    };
    using PhonePair = std::pair<QString, QString>;

    void count(const GridRow& row, int delta);

    QHash<QString, int> m_mobiles;
    QHash<QString, int> m_landlines;
    QHash<PhonePair, int> m_phonePairs;
    QHash<WholeRowKey, int> m_wholeRows;
};

#include "records/DuplicateIndex.h"

namespace {

template <typename Key> void adjust(QHash<Key, int>& counts, const Key& key, int delta) {
    const int updated = counts.value(key) + delta;
    if (updated > 0)
        counts.insert(key, updated);
    else
        counts.remove(key);
}

} // namespace

void DuplicateIndex::add(const GridRow& row) {
    count(row, +1);
}

void DuplicateIndex::remove(const GridRow& row) {
    count(row, -1);
}

void DuplicateIndex::clear() {
    m_mobiles.clear();
    m_landlines.clear();
    m_phonePairs.clear();
    m_wholeRows.clear();
}

void DuplicateIndex::count(const GridRow& row, int delta) {
    const QString& mobile = row[GridColumn::Mobile];
    const QString& landline = row[GridColumn::Landline];
    adjust(m_mobiles, mobile, delta);
    adjust(m_landlines, landline, delta);
    adjust(m_phonePairs, PhonePair(mobile, landline), delta);
    adjust(m_wholeRows,
           WholeRowKey{row[GridColumn::Title], row[GridColumn::Address], mobile, landline}, delta);
}

bool DuplicateIndex::hasDuplicate(bool phoneMode, const QString& title, const QString& address,
                                  const QString& mobile, const QString& landline) const {
    if (phoneMode && !mobile.isEmpty() && !landline.isEmpty())
        return m_phonePairs.contains(PhonePair(mobile, landline));
    if (phoneMode && !landline.isEmpty())
        return m_landlines.contains(landline);
    if (phoneMode && !mobile.isEmpty())
        return m_mobiles.contains(mobile);
    return m_wholeRows.contains(WholeRowKey{title, address, mobile, landline});
}

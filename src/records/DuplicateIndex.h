#pragma once

#include "records/FingerprintSet.h"

#include <QString>

#include <cstdint>

// The cell combinations that de-duplication compares, for every record kept since the records
// were last cleared (in the grid or only in the archive), so that "does any kept record match"
// costs a look-up instead of a scan. Keys are kept as 64-bit fingerprints of the texts: with a
// million records the chance that a new record is taken for a duplicate by a fingerprint
// collision is below one in ten million.
class DuplicateIndex {
public:
    // The fingerprints of one record's cells, made once for the look-up and the adding.
    struct Keys {
        std::uint64_t mobile = 0;
        std::uint64_t landline = 0;
        std::uint64_t phonePair = 0;
        std::uint64_t wholeRecord = 0;
        bool hasMobile = false;
        bool hasLandline = false;
    };
    static Keys keysOf(const QString& title, const QString& address, const QString& mobile,
                       const QString& landline);

    void add(const Keys& keys);
    void add(const QString& title, const QString& address, const QString& mobile,
             const QString& landline) {
        add(keysOf(title, address, mobile, landline));
    }
    void clear();
    // Phone mode with a non-empty phone text compares only the phone columns that are
    // non-empty in the record; otherwise title, address, mobile and landline must all match.
    bool hasDuplicate(bool phoneMode, const Keys& keys) const;
    bool hasDuplicate(bool phoneMode, const QString& title, const QString& address,
                      const QString& mobile, const QString& landline) const {
        return hasDuplicate(phoneMode, keysOf(title, address, mobile, landline));
    }
    // Whole-record keys held: the number of distinct records added.
    std::size_t size() const { return m_wholeRecords.size(); }

private:
    FingerprintSet m_mobiles;
    FingerprintSet m_landlines;
    FingerprintSet m_phonePairs;
    FingerprintSet m_wholeRecords;
};

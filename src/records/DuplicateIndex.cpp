#include "records/DuplicateIndex.h"

#include <QHashFunctions>

namespace {

// Fixed seeds: the fingerprints only live in memory, but the same text must always give the
// same fingerprint within a program run. Each field is hashed on its own and the hashes are
// mixed, so ("ab", "c") and ("a", "bc") differ.
constexpr std::uint64_t kSeed = 0x5d0a'11c3'9b47'e2f1ULL;

std::uint64_t mix(std::uint64_t state, std::uint64_t value) {
    // splitmix64's finaliser over the running state, so every field moves every bit.
    std::uint64_t z = state ^ (value + 0x9e37'79b9'7f4a'7c15ULL + (state << 6) + (state >> 2));
    z = (z ^ (z >> 30)) * 0xbf58'476d'1ce4'e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d0'49bb'1331'11ebULL;
    return z ^ (z >> 31);
}

std::uint64_t fieldHash(const QString& field) {
    return qHash(QStringView(field), size_t(kSeed)) ^ std::uint64_t(field.size());
}

} // namespace

DuplicateIndex::Keys DuplicateIndex::keysOf(const QString& title, const QString& address,
                                            const QString& mobile, const QString& landline) {
    const std::uint64_t mobileHash = fieldHash(mobile);
    const std::uint64_t landlineHash = fieldHash(landline);
    Keys keys;
    keys.hasMobile = !mobile.isEmpty();
    keys.hasLandline = !landline.isEmpty();
    keys.mobile = mix(kSeed, mobileHash);
    keys.landline = mix(kSeed, landlineHash);
    keys.phonePair = mix(keys.mobile, landlineHash);
    keys.wholeRecord =
        mix(mix(mix(mix(kSeed, fieldHash(title)), fieldHash(address)), mobileHash), landlineHash);
    return keys;
}

void DuplicateIndex::add(const Keys& keys) {
    // Only keys a look-up can ask for are kept: phone look-ups never ask for an empty phone.
    if (keys.hasMobile)
        m_mobiles.insert(keys.mobile);
    if (keys.hasLandline)
        m_landlines.insert(keys.landline);
    if (keys.hasMobile && keys.hasLandline)
        m_phonePairs.insert(keys.phonePair);
    m_wholeRecords.insert(keys.wholeRecord);
}

void DuplicateIndex::clear() {
    m_mobiles.clear();
    m_landlines.clear();
    m_phonePairs.clear();
    m_wholeRecords.clear();
}

bool DuplicateIndex::hasDuplicate(bool phoneMode, const Keys& keys) const {
    if (phoneMode && keys.hasMobile && keys.hasLandline)
        return m_phonePairs.contains(keys.phonePair);
    if (phoneMode && keys.hasLandline)
        return m_landlines.contains(keys.landline);
    if (phoneMode && keys.hasMobile)
        return m_mobiles.contains(keys.mobile);
    return m_wholeRecords.contains(keys.wholeRecord);
}

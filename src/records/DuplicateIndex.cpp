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

std::uint64_t fingerprint(std::initializer_list<const QString*> fields) {
    std::uint64_t state = kSeed;
    for (const QString* field : fields)
        state = mix(state, qHash(QStringView(*field), size_t(kSeed)) ^ std::uint64_t(field->size()));
    return state;
}

} // namespace

void DuplicateIndex::add(const QString& title, const QString& address, const QString& mobile,
                         const QString& landline) {
    // Only keys a look-up can ask for are kept: phone look-ups never ask for an empty phone.
    if (!mobile.isEmpty())
        m_mobiles.insert(fingerprint({&mobile}));
    if (!landline.isEmpty())
        m_landlines.insert(fingerprint({&landline}));
    if (!mobile.isEmpty() && !landline.isEmpty())
        m_phonePairs.insert(fingerprint({&mobile, &landline}));
    m_wholeRecords.insert(fingerprint({&title, &address, &mobile, &landline}));
}

void DuplicateIndex::clear() {
    m_mobiles.clear();
    m_landlines.clear();
    m_phonePairs.clear();
    m_wholeRecords.clear();
}

bool DuplicateIndex::hasDuplicate(bool phoneMode, const QString& title, const QString& address,
                                  const QString& mobile, const QString& landline) const {
    if (phoneMode && !mobile.isEmpty() && !landline.isEmpty())
        return m_phonePairs.contains(fingerprint({&mobile, &landline}));
    if (phoneMode && !landline.isEmpty())
        return m_landlines.contains(fingerprint({&landline}));
    if (phoneMode && !mobile.isEmpty())
        return m_mobiles.contains(fingerprint({&mobile}));
    return m_wholeRecords.contains(fingerprint({&title, &address, &mobile, &landline}));
}

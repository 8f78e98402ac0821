#pragma once

#include <cstdint>
#include <vector>

// A set of 64-bit fingerprints in one flat table (open addressing, linear probing): eight bytes
// a slot and no allocation per entry, so a million records cost tens of megabytes, not hundreds.
// Entries are only added; clear() empties the set.
class FingerprintSet {
public:
    // True when the fingerprint was not in the set before.
    bool insert(std::uint64_t fingerprint);
    bool contains(std::uint64_t fingerprint) const;
    void clear();
    std::size_t size() const { return m_size; }

private:
    // Zero marks a free slot, so a fingerprint of zero is stored as one.
    static std::uint64_t stored(std::uint64_t fingerprint) { return fingerprint ? fingerprint : 1; }
    std::size_t slotOf(std::uint64_t value) const;
    void grow();

    std::vector<std::uint64_t> m_slots;
    std::size_t m_size = 0;
};

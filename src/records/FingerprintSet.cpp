#include "records/FingerprintSet.h"

namespace {
constexpr std::size_t kInitialSlots = 1024;
}

// Fingerprints are hashes already; their low bits pick the slot.
std::size_t FingerprintSet::slotOf(std::uint64_t value) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = std::size_t(value) & mask;
    while (m_slots[slot] != 0 && m_slots[slot] != value)
        slot = (slot + 1) & mask;
    return slot;
}

bool FingerprintSet::insert(std::uint64_t fingerprint) {
    // Kept at most half full, so a probe rarely passes more than a slot or two.
    if ((m_size + 1) * 2 > m_slots.size())
        grow();
    const std::uint64_t value = stored(fingerprint);
    std::uint64_t& slot = m_slots[slotOf(value)];
    if (slot == value)
        return false;
    slot = value;
    ++m_size;
    return true;
}

bool FingerprintSet::contains(std::uint64_t fingerprint) const {
    if (m_size == 0)
        return false;
    return m_slots[slotOf(stored(fingerprint))] != 0;
}

void FingerprintSet::clear() {
    m_slots = {};
    m_size = 0;
}

void FingerprintSet::grow() {
    std::vector<std::uint64_t> old;
    old.swap(m_slots);
    m_slots.assign(old.empty() ? kInitialSlots : old.size() * 2, 0);
    for (const std::uint64_t value : old)
        if (value != 0)
            m_slots[slotOf(value)] = value;
}

// A hash map from a key to the lowest table index that has it: open
// addressing with linear probing, sized once for a known number of keys.
//
// A slot is 32 bits: the index and 11 bits of the key's hash. The key itself
// stays in the table, and the caller tells whether the entry at an index has
// the key looked for. A million keys take 8 MiB, half of what slots with the
// whole index and a 32-bit tag take, so that on large lists more of the slots
// lookups reach are still in the cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "large_allocator.h"

namespace ferrolist {

class TLowestIndexMap {
  public:
    // The most keys a map can hold: indices 0 .. kMaxKeys - 1.
    static constexpr unsigned kIndexBits = 21;
    static constexpr std::size_t kMaxKeys = (std::size_t{1} << kIndexBits) - 1;
    // What Find and Candidate give where no slot answers.
    static constexpr std::int32_t kNone = -1;

    // At most half full, the least a map may have.
    static constexpr std::size_t kMinSlotsPerKey = 2;

    // Room for expectedKeys with at least slotsPerKey slots a key (which must
    // be kMinSlotsPerKey or more): the emptier the map, the fewer lookups go
    // on past their first slot, each a branch the processor cannot foresee.
    void Reset(std::size_t expectedKeys, std::size_t slotsPerKey) {
        if (expectedKeys > kMaxKeys) throw std::length_error("TLowestIndexMap: too many keys");
        if (slotsPerKey < kMinSlotsPerKey) {
            throw std::invalid_argument("TLowestIndexMap: slots per key");
        }
        std::size_t capacity = kMinCapacity;
        while (capacity < slotsPerKey * expectedKeys) capacity *= 2;
        slots_.clear();
        slots_.shrink_to_fit();
        slots_.reserve(capacity);
        slots_.resize(capacity);
        mask_ = capacity - 1;
    }

    // Indices must come in ascending order: the first one of a key stays.
    // sameKey(i) tells whether the entry at index i has the key hashed.
    template <class SameKey>
    void Insert(std::uint64_t hash, std::int32_t index, const SameKey& sameKey) {
        const auto tag = TagOf(hash);
        for (std::size_t s = hash & mask_;; s = (s + 1) & mask_) {
            Slot& slot = slots_[s];
            if (slot == kEmpty) {
                slot = tag | (static_cast<Slot>(index) + 1);
                return;
            }
            if (TagIn(slot) == tag && sameKey(IndexIn(slot))) return;
        }
    }

    // The index in the first slot along hash's run whose entry sameKey
    // accepts, or kNone: a plain index rather than an optional, so that it
    // comes back in one register and is stored and read back whole. Entries
    // inserted with one hash lie along its run in the order they came, so
    // where sameKey accepts several keys that share a hash, the lowest index
    // of any of them is found.
    template <class SameKey>
    std::int32_t Find(std::uint64_t hash, const SameKey& sameKey) const {
        if (slots_.empty()) return kNone;
        const auto tag = TagOf(hash);
        for (std::size_t s = hash & mask_;; s = (s + 1) & mask_) {
            const Slot slot = slots_[s];
            if (slot == kEmpty) return kNone;
            if (TagIn(slot) == tag && sameKey(IndexIn(slot))) return IndexIn(slot);
        }
    }

    // Asks for the slot a lookup of hash starts at, ahead of the lookup.
    // Inlined: GCC may drop the calls to a function whose only effect is a
    // prefetch.
    [[gnu::always_inline]] void PrefetchSlot(std::uint64_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[hash & mask_]);
    }
    // The index in the first slot with hash's tag, without asking whether its
    // key is the one looked for; kNone for none. With the slot at hand, this
    // tells which entry the lookup will compare, so that it can be asked for.
    std::int32_t Candidate(std::uint64_t hash) const {
        if (slots_.empty()) return kNone;
        const auto tag = TagOf(hash);
        for (std::size_t s = hash & mask_;; s = (s + 1) & mask_) {
            const Slot slot = slots_[s];
            if (slot == kEmpty || TagIn(slot) == tag) return IndexIn(slot);
        }
    }

  private:
    // The index plus one in the low bits (0: empty), the tag above it.
    using Slot = std::uint32_t;
    static constexpr Slot kEmpty = 0;
    static constexpr Slot kIndexMask = (Slot{1} << kIndexBits) - 1;
    static constexpr std::size_t kMinCapacity = 16;
    // The slot comes from the low bits of the hash, the tag from its top.
    static constexpr unsigned kTagShift = 32;

    static Slot TagOf(std::uint64_t hash) {
        return static_cast<Slot>(hash >> kTagShift) & ~kIndexMask;
    }
    static Slot TagIn(Slot slot) { return slot & ~kIndexMask; }
    static std::int32_t IndexIn(Slot slot) {
        return static_cast<std::int32_t>(slot & kIndexMask) - 1;
    }

    TLargeVector<Slot> slots_;
    std::size_t mask_ = 0;
};

// A 64-bit mix (from the finaliser of MurmurHash3).
inline std::uint64_t Mix64(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb3f97a7ed035ULL;
    x ^= x >> 33;
    return x;
}

}  // namespace ferrolist

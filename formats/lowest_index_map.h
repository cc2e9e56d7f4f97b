// A hash map from a key to the lowest table index that has it: open
// addressing with linear probing, sized once for a known number of keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace ferrolist {

// Key needs operator== and a free function std::uint64_t HashOf(const Key&).
template <class Key>
class TLowestIndexMap {
  public:
    void Reset(std::size_t expectedKeys) {
        std::size_t capacity = 16;
        while (capacity < 2 * expectedKeys) capacity *= 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
    }

    // Keys must come in ascending index order: the first one of a key stays.
    void Insert(const Key& key, std::int32_t index) {
        for (std::size_t s = HashOf(key) & mask_;; s = (s + 1) & mask_) {
            Slot& slot = slots_[s];
            if (slot.index < 0) {
                slot = {key, index};
                return;
            }
            if (slot.key == key) return;
        }
    }

    std::optional<std::int32_t> Find(const Key& key) const {
        if (slots_.empty()) return std::nullopt;
        for (std::size_t s = HashOf(key) & mask_;; s = (s + 1) & mask_) {
            const Slot& slot = slots_[s];
            if (slot.index < 0) return std::nullopt;
            if (slot.key == key) return slot.index;
        }
    }

  private:
    struct Slot {
        Key key{};
        std::int32_t index = -1;  // -1: empty
    };
    std::vector<Slot> slots_;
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

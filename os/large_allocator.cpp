#include "large_allocator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>

#include "large_pages.h"

namespace ferrolist::large_blocks {

namespace {

// What is kept stays a small part of any load's memory: a few blocks, none
// larger than the index of a TREE load of 250,000 channels.
constexpr std::size_t kKeptBlocks = 4;
constexpr std::size_t kMaxKeptBytes = std::size_t{4} << 20;

struct TKept {
    void* block = nullptr;
    std::size_t bytes = 0;
};

// The blocks kept, the one given back last at the end.
std::mutex keptMutex;
std::array<TKept, kKeptBlocks> kept;
std::size_t keptCount = 0;
std::atomic<std::size_t> bytesInUse{0};

// The block of that size given back last, if one is kept.
void* TakeKept(std::size_t bytes) {
    const std::lock_guard lock(keptMutex);
    for (std::size_t k = keptCount; k-- > 0;) {
        if (kept[k].bytes != bytes) continue;
        void* block = kept[k].block;
        std::move(kept.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                  kept.begin() + static_cast<std::ptrdiff_t>(keptCount),
                  kept.begin() + static_cast<std::ptrdiff_t>(k));
        --keptCount;
        return block;
    }
    return nullptr;
}

// Keeps the block; returns the one that had been kept longest if there was
// no room for another.
TKept Keep(void* block, std::size_t bytes) {
    const std::lock_guard lock(keptMutex);
    TKept oldest;
    if (keptCount == kKeptBlocks) {
        oldest = kept[0];
        std::move(kept.begin() + 1, kept.end(), kept.begin());
        --keptCount;
    }
    kept[keptCount++] = {block, bytes};
    return oldest;
}

}  // namespace

void* Take(std::size_t bytes) {
    void* block = bytes <= kMaxKeptBytes ? TakeKept(bytes) : nullptr;
    if (block == nullptr) block = os::AllocateLarge(bytes);
    bytesInUse += os::LargeBlockBytes(bytes);
    return block;
}

void GiveBack(void* block, std::size_t bytes) noexcept {
    bytesInUse -= os::LargeBlockBytes(bytes);
    if (bytes > kMaxKeptBytes) {
        os::ReleaseLarge(block, bytes);
        return;
    }
    const TKept oldest = Keep(block, bytes);
    if (oldest.block != nullptr) os::ReleaseLarge(oldest.block, oldest.bytes);
}

std::size_t BytesInUse() noexcept { return bytesInUse; }

}  // namespace ferrolist::large_blocks

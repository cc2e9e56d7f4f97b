// Large pages on Windows.
#include <windows.h>

#include <new>

#include "large_pages.h"

namespace ferrolist::os {

// Large pages need a privilege that ordinary users do not hold: the block
// is ordinary committed memory, which the system hands out zeroed.
void* AllocateLarge(std::size_t bytes) {
    void* block = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void ReleaseLarge(void* block, std::size_t /*bytes*/) noexcept {
    (void)VirtualFree(block, 0, MEM_RELEASE);
}

std::size_t LargeBlockBytes(std::size_t bytes) noexcept { return bytes; }

}  // namespace ferrolist::os

// Blocks of memory straight from the system, for the program's large arrays
// (see TLargeAllocator in large_allocator.h).
#pragma once

#include <cstddef>

namespace ferrolist::os {

// A zeroed block of at least bytes for one of the program's large arrays,
// straight from the system and aligned to a large page. Where the system
// can, it is backed by large pages as it is first touched, so that filling
// it costs a page fault per 2 MiB instead of one per 4 KiB. Throws
// std::bad_alloc when the system has no room.
void* AllocateLarge(std::size_t bytes);
// Gives back a block AllocateLarge gave for the same number of bytes.
void ReleaseLarge(void* block, std::size_t bytes) noexcept;
// The memory a block AllocateLarge gives for bytes takes, as the system
// reckons it: whole large pages on Linux.
std::size_t LargeBlockBytes(std::size_t bytes) noexcept;

}  // namespace ferrolist::os

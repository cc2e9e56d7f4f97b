// Large pages on POSIX systems: anonymous mappings aligned to 2 MiB, which
// Linux backs by large pages where it has them.
#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "large_pages.h"

namespace ferrolist::os {

namespace {
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

std::size_t LargePagesFor(std::size_t bytes) {
    return (bytes + kLargePage - 1) & ~(kLargePage - 1);
}
}  // namespace

void* AllocateLarge(std::size_t bytes) {
    const std::size_t length = LargePagesFor(bytes);
    if (length < bytes || length + kLargePage < length) throw std::bad_alloc();
    // One large page more than asked for leaves room to start on a boundary;
    // the parts before and after go back at once.
    void* mapped = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = begin + length + kLargePage;
    if (first > begin) (void)munmap(mapped, first - begin);
    if (end > first + length)
        (void)munmap(reinterpret_cast<void*>(first + length), end - first - length);
    void* block = reinterpret_cast<void*>(first);
#ifdef MADV_HUGEPAGE
    // A kernel without transparent large pages refuses; the block is as good.
    (void)madvise(block, length, MADV_HUGEPAGE);
#endif
    return block;
}

void ReleaseLarge(void* block, std::size_t bytes) noexcept {
    (void)munmap(block, LargePagesFor(bytes));
}

std::size_t LargeBlockBytes(std::size_t bytes) noexcept { return LargePagesFor(bytes); }

}  // namespace ferrolist::os

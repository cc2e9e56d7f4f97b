// Storage for the program's large arrays: the channel table, the tree's
// columns, the channel index and the writer's window. A block from
// kLargeBlockBytes up comes straight from the system, aligned to large pages
// and backed by them where the system can (see os::AllocateLarge), so that
// filling a table of a million entries costs a few hundred page faults
// instead of tens of thousands. Smaller blocks come from the ordinary heap.
//
// A few of the smaller large blocks given back are kept for the next request
// of the same size, as the heap keeps what it is given back: the index every
// TREE load builds and the window every save fills then find their memory
// ready, instead of having the system clear fresh pages for them each time.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define FERROLIST_HEAP_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FERROLIST_HEAP_ONLY 1
#endif
#endif

namespace ferrolist {

inline constexpr std::size_t kLargeBlockBytes = std::size_t{1} << 20;

namespace large_blocks {
// A block of at least bytes (kLargeBlockBytes or more): one kept or a new
// one. Throws std::bad_alloc when the system has no room.
void* Take(std::size_t bytes);
// Gives back a block Take gave for the same number of bytes.
void GiveBack(void* block, std::size_t bytes) noexcept;
// The memory the blocks taken and not given back take, as the system
// reckons it; kept blocks do not count.
std::size_t BytesInUse() noexcept;
}  // namespace large_blocks

template <class T>
class TLargeAllocator {
  public:
    using value_type = T;

    TLargeAllocator() = default;
    template <class U>
    TLargeAllocator(const TLargeAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        if (!IsLarge(n)) return std::allocator<T>().allocate(n);
        return static_cast<T*>(large_blocks::Take(n * sizeof(T)));
    }

    void deallocate(T* block, std::size_t n) noexcept {
        if (!IsLarge(n)) {
            std::allocator<T>().deallocate(block, n);
            return;
        }
        large_blocks::GiveBack(block, n * sizeof(T));
    }

    template <class U>
    bool operator==(const TLargeAllocator<U>&) const noexcept {
        return true;
    }

  private:
    // The sanitizers watch the ordinary heap only: under them every block
    // comes from there.
    static bool IsLarge(std::size_t n) {
#if defined(FERROLIST_HEAP_ONLY)
        (void)n;
        return false;
#else
        return n * sizeof(T) >= kLargeBlockBytes;
#endif
    }
};

template <class T>
using TLargeVector = std::vector<T, TLargeAllocator<T>>;

}  // namespace ferrolist

#include "large_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numeric>

#include "channels.h"
#include "large_pages.h"

namespace ferrolist {
namespace {

// The storage moves between the ordinary heap and whole blocks of the
// system as it grows and shrinks: no element is lost on the way.
TEST(LargeVector, KeepsEveryElementAsItGrowsPastTheLargeBlockSizeAndShrinksBack) {
    constexpr std::size_t kLarge = 3 * kLargeBlockBytes / sizeof(std::uint32_t);
    TLargeVector<std::uint32_t> v;
    for (std::uint32_t i = 0; i < kLarge; ++i) v.push_back(i * 7u);
    for (std::size_t i = 0; i < v.size(); ++i) ASSERT_EQ(v[i], i * 7u) << "at " << i;

    v.resize(100);
    v.shrink_to_fit();
    ASSERT_LT(v.capacity() * sizeof(std::uint32_t), kLargeBlockBytes);
    for (std::size_t i = 0; i < v.size(); ++i) ASSERT_EQ(v[i], i * 7u) << "at " << i;

    TLargeVector<std::uint32_t> copy = v;
    copy.resize(kLarge, 1);
    EXPECT_EQ(std::accumulate(copy.begin() + 100, copy.end(), std::uint64_t{0}), kLarge - 100);
}

TEST(LargeVector, AChannelTableOfManyEntriesComparesAndCopiesLikeAnyOther) {
    TChannelTable table;
    table.DtCh.resize(kLargeBlockBytes / sizeof(TChannels) * 2);
    for (std::size_t i = 0; i < table.DtCh.size(); ++i) {
        table.DtCh[i].ChID.m_SID = static_cast<std::uint16_t>(i);
    }
    const TChannelTable copy = table;
    EXPECT_TRUE(copy.DtCh == table.DtCh);
    table.DtCh.back().Numb = 1;
    EXPECT_FALSE(copy.DtCh == table.DtCh);
}

// A block given back is handed out again for the same size only, and only
// blocks in use count as memory held.
TEST(LargeBlocks, AKeptBlockServesItsOwnSizeOnlyAndCountsOnlyWhileInUse) {
    const std::size_t size = kLargeBlockBytes;
    const std::size_t other = 2 * kLargeBlockBytes + 1;
    const std::size_t inUse = large_blocks::BytesInUse();
    void* first = large_blocks::Take(size);
    EXPECT_EQ(large_blocks::BytesInUse() - inUse, os::LargeBlockBytes(size));
    std::memset(first, 0x3C, size);
    large_blocks::GiveBack(first, size);
    EXPECT_EQ(large_blocks::BytesInUse(), inUse);

    void* second = large_blocks::Take(other);
    EXPECT_NE(second, first);
    std::memset(second, 0xC3, other);
    void* again = large_blocks::Take(size);
    EXPECT_EQ(again, first);
    EXPECT_EQ(static_cast<unsigned char*>(again)[size - 1], 0x3C);
    EXPECT_EQ(large_blocks::BytesInUse() - inUse,
              os::LargeBlockBytes(size) + os::LargeBlockBytes(other));
    large_blocks::GiveBack(second, other);
    large_blocks::GiveBack(again, size);
    EXPECT_EQ(large_blocks::BytesInUse(), inUse);
}

#ifdef __linux__
// Large pages are 2 MiB on the machines this runs on; a block that starts
// between two of them could be backed by none.
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

TEST(AllocateLarge, EachBlockStartsOnALargePageAndHoldsEveryByteAskedFor) {
    for (const std::size_t bytes : {std::size_t{1}, std::size_t{4096}, kLargePage - 1, kLargePage,
                                    kLargePage + 1, 5 * kLargePage + 3}) {
        SCOPED_TRACE(bytes);
        auto* first = static_cast<unsigned char*>(os::AllocateLarge(bytes));
        auto* second = static_cast<unsigned char*>(os::AllocateLarge(bytes));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % kLargePage, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % kLargePage, 0u);
        EXPECT_EQ(os::LargeBlockBytes(bytes), (bytes + kLargePage - 1) / kLargePage * kLargePage);
        std::memset(first, 0xA5, bytes);
        std::memset(second, 0x5A, bytes);
        EXPECT_EQ(first[0], 0xA5);
        EXPECT_EQ(first[bytes - 1], 0xA5);
        EXPECT_EQ(second[0], 0x5A);
        EXPECT_EQ(second[bytes - 1], 0x5A);
        os::ReleaseLarge(first, bytes);
        os::ReleaseLarge(second, bytes);
    }
}
#endif

}  // namespace
}  // namespace ferrolist

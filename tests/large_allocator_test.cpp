#include "large_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numeric>

#include "channels.h"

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

#ifdef __linux__
// Large pages are 2 MiB on the machines this runs on; a block that starts
// between two of them could be backed by none.
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

TEST(AllocateLarge, EachBlockStartsOnALargePageHoldsEveryByteAskedForAndIsCounted) {
    for (const std::size_t bytes : {std::size_t{1}, std::size_t{4096}, kLargePage - 1, kLargePage,
                                    kLargePage + 1, 5 * kLargePage + 3}) {
        SCOPED_TRACE(bytes);
        const std::size_t heldBefore = os::LargeBytesHeld();
        auto* first = static_cast<unsigned char*>(os::AllocateLarge(bytes));
        auto* second = static_cast<unsigned char*>(os::AllocateLarge(bytes));
        const std::size_t pages = (bytes + kLargePage - 1) / kLargePage;
        EXPECT_EQ(os::LargeBytesHeld() - heldBefore, 2 * pages * kLargePage);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % kLargePage, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % kLargePage, 0u);
        std::memset(first, 0xA5, bytes);
        std::memset(second, 0x5A, bytes);
        EXPECT_EQ(first[0], 0xA5);
        EXPECT_EQ(first[bytes - 1], 0xA5);
        EXPECT_EQ(second[0], 0x5A);
        EXPECT_EQ(second[bytes - 1], 0x5A);
        os::ReleaseLarge(first, bytes);
        os::ReleaseLarge(second, bytes);
        EXPECT_EQ(os::LargeBytesHeld(), heldBefore);
    }
}
#endif

}  // namespace
}  // namespace ferrolist

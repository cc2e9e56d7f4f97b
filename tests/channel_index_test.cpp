#include "channel_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tables.h"

namespace ferrolist {
namespace {

using testing::ChannelOf;
using testing::TableOf;

TChannelRef IdentityTo(const TChannelIDStruct& id) { return {TChannelRef::Kind::Identity, id}; }

TChannelRef ShortTo(std::uint16_t sid, std::uint16_t freqCode, std::uint16_t satPos) {
    return {TChannelRef::Kind::Short, {}, sid, freqCode, satPos};
}

struct ShortCase {
    std::uint16_t f;
    std::int32_t freq;
    bool matches;
};

class ShortMatch : public ::testing::TestWithParam<ShortCase> {};
// gtest shows each case by its values, not by its bytes.
void PrintTo(const ShortCase& c, std::ostream* os) {
    *os << "F " << c.f << ", m_Freq " << c.freq << (c.matches ? ", matches" : ", no match");
}

TEST_P(ShortMatch, FrequencyCodeTriesBothHalves) {
    const auto [f, freq, matches] = GetParam();
    TChannels c = ChannelOf(77, freq, u"S");
    c.ChID.m_TID = 9;  // TID, LNB and NID take no part
    c.ChID.m_LNB = 9;
    c.ChID.m_NID = 9;
    const TChannelTable table = TableOf({c});
    const TChannelIndex index(table, TChannelIndex::TKinds::Short);
    EXPECT_EQ(index.Find(ShortTo(77, f, 192)).has_value(), matches) << f << " " << freq;
}

INSTANTIATE_TEST_SUITE_P(
    Frequencies, ShortMatch,
    ::testing::Values(ShortCase{23556, 11778000, true}, ShortCase{23556, -4606000, true},
                      ShortCase{23557, 11778500, true}, ShortCase{23557, 11778000, false},
                      ShortCase{56324, 28162000, true}, ShortCase{56324, 11778000, true},
                      ShortCase{0, 0, true}, ShortCase{0, -16384000, true},
                      ShortCase{32768, 16384000, true}, ShortCase{32768, 0, true},
                      ShortCase{65535, 32767500, true}, ShortCase{65535, 16383500, true},
                      ShortCase{23556, 11778001, false}),
    [](const auto& info) {
        const auto freq = info.param.freq;
        return "F" + std::to_string(info.param.f) + (freq < 0 ? "Minus" : "") +
               std::to_string(freq < 0 ? -static_cast<std::int64_t>(freq) : freq);
    });

TEST(ShortMatchTable, SidAndSatellitePositionMustAgreeAndTheLowestIndexWins) {
    // Index 1 passes test B, index 2 test A: the lower index wins whichever
    // test it passed.
    const auto table =
        TableOf({ChannelOf(77, 11778000, u"OtherSat", 130), ChannelOf(77, -4606000, u"B"),
                 ChannelOf(77, 11778000, u"A"), ChannelOf(78, 11778000, u"OtherSid")});
    const TChannelIndex index(table, TChannelIndex::TKinds::Short);
    EXPECT_EQ(index.Find(ShortTo(77, 23556, 192)), 1);
    EXPECT_EQ(index.Find(ShortTo(77, 23556, 130)), 0);
    EXPECT_EQ(index.Find(ShortTo(78, 23556, 192)), 3);
    EXPECT_EQ(index.Find(ShortTo(79, 23556, 192)), std::nullopt);
}

// The index must pick what a scan from entry 0 would pick, on tables full of
// near-duplicates: a small one and one of the largest size whose keys the
// index copies, and one an entry larger, whose entries it compares where they
// lie.
class IndexAgainstScan : public ::testing::TestWithParam<std::size_t> {};

TEST_P(IndexAgainstScan, AgreesWithAScanFromTheFirstEntry) {
    // The padding comes first and matches no query: its service ids are
    // above any queried. The scans start after it.
    const std::size_t padding = GetParam();
    std::vector<TChannels> entries(padding);
    for (std::size_t i = 0; i < padding; ++i) {
        entries[i].ChID.m_SID = static_cast<std::uint16_t>(100 + i % 1000);
        entries[i].ChID.m_TID = static_cast<std::uint16_t>(i / 1000);
    }
    std::uint32_t seed = 12345;
    const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    constexpr std::size_t kNear = 3000;
    for (std::size_t i = 0; i < kNear; ++i) {
        TChannels c;
        c.ChID = {static_cast<std::uint16_t>(next() % 3), static_cast<std::uint16_t>(next() % 5),
                  static_cast<std::uint16_t>(next() % 2), static_cast<std::uint16_t>(next() % 2),
                  static_cast<std::uint16_t>(next() % 2), static_cast<std::uint16_t>(next()),
                  // F / 2 MHz, less or plus the wrap: the three frequencies
                  // that F and F + 32768 stand for between them
                  static_cast<std::int32_t>(500 * (next() % 4)) +
                      16384000 * (static_cast<std::int32_t>(next() % 3) - 1)};
        entries.push_back(c);
    }
    const auto table = TableOf(entries);
    const auto first = static_cast<std::int32_t>(padding);
    const TChannelIndex index(table);
    // Every query is also matched in batches, as the TREE reader matches:
    // where the keys lie in the table, the batch first asks for its entries.
    std::vector<TChannelIndex::TLookup> lookups;
    std::vector<std::int32_t> scanned;
    const auto batchToo = [&](const TChannelRef& ref, std::optional<std::int32_t> expected) {
        lookups.push_back(index.Prepare(ref));
        scanned.push_back(expected.value_or(TChannelIndex::kNoMatch));
    };
    for (int q = 0; q < 500; ++q) {
        TChannelIDStruct id = table.DtCh[padding + next() % kNear].ChID;
        id.m_TID = static_cast<std::uint16_t>(next() % 4);
        std::optional<std::int32_t> expected;
        for (std::int32_t i = first; i < table.Cnt && !expected; ++i) {
            const auto& e = table.DtCh[i].ChID;
            if (e.m_TID == id.m_TID && e.m_SID == id.m_SID && e.m_SatPosition == id.m_SatPosition &&
                e.m_LNB == id.m_LNB && e.m_NID == id.m_NID && e.m_Freq == id.m_Freq)
                expected = i;
        }
        EXPECT_EQ(index.Find(IdentityTo(id)), expected);
        batchToo(IdentityTo(id), expected);

        const auto sid = static_cast<std::uint16_t>(next() % 6);
        const auto sat = static_cast<std::uint16_t>(next() % 2);
        const auto f = static_cast<std::uint16_t>(next() % 5 + (next() % 2 ? 32768 : 0));
        expected.reset();
        for (std::int32_t i = first; i < table.Cnt && !expected; ++i) {
            const auto& e = table.DtCh[i].ChID;
            if (e.m_SID == sid && e.m_SatPosition == sat &&
                (e.m_Freq == 500 * f || e.m_Freq == 500 * f - 16384000))
                expected = i;
        }
        EXPECT_EQ(index.Find(ShortTo(sid, f, sat)), expected);
        batchToo(ShortTo(sid, f, sat), expected);
    }
    std::vector<std::int32_t> batched;
    index.FindAll(lookups, batched);
    EXPECT_EQ(batched, scanned);
}

INSTANTIATE_TEST_SUITE_P(TableSizes, IndexAgainstScan,
                         ::testing::Values(std::size_t{0},
                                           std::size_t{TChannelIndex::kMaxCopiedKeys} - 3000,
                                           std::size_t{TChannelIndex::kMaxCopiedKeys} - 2999));

// An index is built for the kinds of reference its caller looks up; one of
// another kind is a mistake of the caller's, not a reference that matches
// nothing.
TEST(IndexKinds, AnIndexFindsOnlyTheKindsItWasBuiltFor) {
    const auto table = TableOf({ChannelOf(77, 11778000, u"A")});
    const TChannelRef identity = IdentityTo(table.DtCh[0].ChID);
    const TChannelRef shortRef = ShortTo(77, 23556, 192);

    const TChannelIndex both(table);
    EXPECT_EQ(both.Find(identity), 0);
    EXPECT_EQ(both.Find(shortRef), 0);

    const TChannelIndex identityOnly(table, TChannelIndex::TKinds::Identity);
    EXPECT_EQ(identityOnly.Find(identity), 0);
    EXPECT_THROW(identityOnly.Find(shortRef), std::logic_error);
    EXPECT_THROW(identityOnly.Prepare(shortRef), std::logic_error);

    const TChannelIndex shortOnly(table, TChannelIndex::TKinds::Short);
    EXPECT_EQ(shortOnly.Find(shortRef), 0);
    EXPECT_THROW(shortOnly.Find(identity), std::logic_error);

    const TChannelIndex none(table, TChannelIndex::TKinds::None);
    EXPECT_THROW(none.Find(identity), std::logic_error);
    EXPECT_THROW(none.Find(shortRef), std::logic_error);
}

// A TREE file read before any DAT file is matched against the empty table.
TEST(IndexKinds, AnEmptyTableMatchesNothing) {
    const TChannelTable table;
    const TChannelIndex index(table);
    EXPECT_EQ(index.Find(IdentityTo({})), std::nullopt);
    EXPECT_EQ(index.Find(ShortTo(0, 0, 0)), std::nullopt);
}

}  // namespace
}  // namespace ferrolist

#include "channel_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables.h"

namespace ferrolist {
namespace {

using testing::ChannelOf;
using testing::TableOf;
using TAccess = TFieldFilter::TAccess;
using TKind = TFieldFilter::TKind;
using TPolarisation = TFieldFilter::TPolarisation;

struct TChannelFacts {
    bool scrambled, radio, horizontal;
    std::uint16_t satPos;
};

TChannels Made(const TChannelFacts& facts) {
    TChannels c = ChannelOf(1, 11000000, u"X", facts.satPos);
    c.Crypt = facts.scrambled ? 1 : 0;
    c.VideoPID = facts.radio ? 0 : 101;
    c.AudioPID = 102;
    c.Pol = facts.horizontal ? 1 : 0;
    return c;
}

struct TFilterCase {
    const char* name;
    TFieldFilter filter;
    TChannelFacts channel;
    bool passes;
};

class FieldFilterTest : public ::testing::TestWithParam<TFilterCase> {};

TEST_P(FieldFilterTest, LetsThroughWhatEachFilterAsks) {
    const TFilterCase& c = GetParam();
    EXPECT_EQ(c.filter.Passes(Made(c.channel)), c.passes);
}

TFieldFilter Filter(TAccess access, TKind kind = TKind::Any,
                    std::optional<std::uint16_t> satPosition = std::nullopt,
                    TPolarisation polarisation = TPolarisation::Any) {
    TFieldFilter f;
    f.access = access;
    f.kind = kind;
    f.satPosition = satPosition;
    f.polarisation = polarisation;
    return f;
}

constexpr TChannelFacts kFreeTvV192{false, false, false, 192};
constexpr TChannelFacts kScrambledRadioH130{true, true, true, 130};

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldFilterTest,
    ::testing::Values(
        TFilterCase{"NoFilterFree", TFieldFilter{}, kFreeTvV192, true},
        TFilterCase{"NoFilterScrambled", TFieldFilter{}, kScrambledRadioH130, true},
        TFilterCase{"FreeKeepsFree", Filter(TAccess::Free), kFreeTvV192, true},
        TFilterCase{"FreeHidesScrambled", Filter(TAccess::Free), kScrambledRadioH130, false},
        TFilterCase{"ScrambledHidesFree", Filter(TAccess::Scrambled), kFreeTvV192, false},
        TFilterCase{"ScrambledKeepsScrambled", Filter(TAccess::Scrambled), kScrambledRadioH130,
                    true},
        TFilterCase{"TvKeepsVideo", Filter(TAccess::Any, TKind::Tv), kFreeTvV192, true},
        TFilterCase{"TvHidesNoVideo", Filter(TAccess::Any, TKind::Tv), kScrambledRadioH130, false},
        TFilterCase{"RadioHidesVideo", Filter(TAccess::Any, TKind::Radio), kFreeTvV192, false},
        TFilterCase{"RadioKeepsNoVideo", Filter(TAccess::Any, TKind::Radio), kScrambledRadioH130,
                    true},
        TFilterCase{"PositionKeepsItsOwn", Filter(TAccess::Any, TKind::Any, 192), kFreeTvV192,
                    true},
        TFilterCase{"PositionHidesOthers", Filter(TAccess::Any, TKind::Any, 192),
                    kScrambledRadioH130, false},
        TFilterCase{"HorizontalHidesVertical",
                    Filter(TAccess::Any, TKind::Any, std::nullopt, TPolarisation::Horizontal),
                    kFreeTvV192, false},
        TFilterCase{"HorizontalKeepsHorizontal",
                    Filter(TAccess::Any, TKind::Any, std::nullopt, TPolarisation::Horizontal),
                    kScrambledRadioH130, true},
        TFilterCase{"VerticalKeepsVertical",
                    Filter(TAccess::Any, TKind::Any, std::nullopt, TPolarisation::Vertical),
                    kFreeTvV192, true},
        TFilterCase{"AllMustHold",
                    Filter(TAccess::Scrambled, TKind::Radio, 130, TPolarisation::Vertical),
                    kScrambledRadioH130, false}),
    [](const ::testing::TestParamInfo<TFilterCase>& info) { return info.param.name; });

TEST(FieldFilter, IsActiveWhileAnyFilterIsSet) {
    EXPECT_FALSE(TFieldFilter{}.Active());
    EXPECT_TRUE(Filter(TAccess::Free).Active());
    EXPECT_TRUE(Filter(TAccess::Any, TKind::Radio).Active());
    EXPECT_TRUE(Filter(TAccess::Any, TKind::Any, 0).Active());
    EXPECT_TRUE(Filter(TAccess::Any, TKind::Any, std::nullopt, TPolarisation::Vertical).Active());
}

TEST(SatellitePositions, EachOnceInIncreasingOrder) {
    const TChannelTable table =
        TableOf({ChannelOf(1, 1, u"A", 192), ChannelOf(2, 2, u"B", 130), ChannelOf(3, 3, u"C", 192),
                 ChannelOf(4, 4, u"D", 0), ChannelOf(5, 5, u"E", 0xFFFF)});
    EXPECT_EQ(SatellitePositions(table), (std::vector<std::uint16_t>{0, 130, 192, 0xFFFF}));
    EXPECT_TRUE(SatellitePositions(TChannelTable{}).empty());
}

TEST(ProviderText, UnitsLowByteFirstUpToTheFirstNul) {
    TChannels c;
    const std::u16string written = u"Δημόσια";
    for (std::size_t i = 0; i < written.size(); ++i) {
        c.Prov[2 * i] = static_cast<std::uint8_t>(written[i] & 0xFF);
        c.Prov[2 * i + 1] = static_cast<std::uint8_t>(written[i] >> 8);
    }
    c.Prov[2 * written.size() + 2] = 'x';  // after the NUL unit
    EXPECT_EQ(ProviderText(c), written);
    TChannels full;
    full.Prov.fill('a');
    EXPECT_EQ(ProviderText(full), std::u16string(full.Prov.size() / 2, u'\x6161'));
}

}  // namespace
}  // namespace ferrolist

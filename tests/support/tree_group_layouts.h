// TREE files whose group sizes, first-group offset and counts lead the
// reader anywhere: one table for every test of the tree they give. The
// files start from two groups in the short layout, made by TwoGroups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "builders.h"
#include "tables.h"

namespace ferrolist::testing {

using Lines = std::vector<std::string>;

inline constexpr std::int64_t kMaxInt = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int64_t kMinInt = std::numeric_limits<std::int32_t>::min();
inline constexpr std::size_t kTreeHeader = 2106;
inline constexpr std::size_t kGroupHeader = 136;

// The channels the files refer to: S1 and S2.
inline const TChannelTable& TwoChannels() {
    static const TChannelTable table =
        TableOf({ChannelOf(1, 11778000, u"S1"), ChannelOf(2, 10714000, u"S2")});
    return table;
}

inline bool IsShortLayout(std::int32_t code) { return code >= 110 && code <= 999; }

// A reference to entry i of TwoChannels in the layout of code.
inline TreeRef RefTo(std::size_t i, std::int32_t code) {
    const TChannels& c = TwoChannels().DtCh[i];
    TreeRef r = FullRefOf(c);
    if (IsShortLayout(code)) r.freqCode = static_cast<std::uint16_t>(c.ChID.m_Freq / 500);
    return r;
}

// Title "T", group "A" with references to S1 and S2, group "B" with one to
// S2.
inline TreeContent TwoGroups(std::int32_t code = 110) {
    TreeContent treeContent;
    treeContent.layoutCode = code;
    treeContent.title = std::u16string(1, u'T');  // (not from a literal: GCC 12 warns falsely)
    treeContent.groups = {{u"A", {RefTo(0, code), RefTo(1, code)}}, {u"B", {RefTo(1, code)}}};
    return treeContent;
}

// The tree TwoGroups gives, as Outline lines.
inline const Lines& TwoGroupsOutline() {
    static const Lines lines = {"0:T", "1:A", "2:S1->0", "2:S2->1", "1:B", "2:S2->1"};
    return lines;
}

inline TreeContent With(TreeContent treeContent, const std::function<void(TreeContent&)>& change) {
    change(treeContent);
    return treeContent;
}

struct TreeGroupLayoutCase {
    const char* name;
    TreeContent treeContent;
    // Changes bytes after building, where the builder cannot lay out the file
    // that the header describes (a group past the end of the file).
    std::function<void(Bytes&)> patch;
    Lines outline;
    int groupsDone;
};

inline std::function<void(Bytes&)> PutAt(std::size_t offset, std::int64_t value) {
    return [=](Bytes& b) { PutI32(b, offset, static_cast<std::int32_t>(value)); };
}

inline Bytes FileOf(const TreeGroupLayoutCase& c) {
    Bytes file = TreeFile(c.treeContent);
    if (c.patch) c.patch(file);
    return file;
}

inline const std::vector<TreeGroupLayoutCase>& TreeGroupLayouts() {
    constexpr std::size_t kFirstGroupField = 8;
    constexpr std::size_t kGroupA = kTreeHeader;                // where group A starts
    constexpr std::size_t kGroupASize = kGroupHeader + 2 * 32;  // as built, layout 110
    constexpr std::size_t kFileSize = kGroupA + kGroupASize + kGroupHeader + 32;
    const Lines& two = TwoGroupsOutline();
    const Lines titleOnly = {"0:T"};
    const Lines repeatedA = {"0:T", "1:A", "2:S1->0", "2:S2->1", "1:A", "2:S1->0", "2:S2->1"};
    static const std::vector<TreeGroupLayoutCase> cases = {
        {"AsBuilt", TwoGroups(), {}, two, 2},
        // Group A's size skips bytes: B is found only by that size.
        {"GroupSizeLarger",
         With(TwoGroups(), [](TreeContent& s) { s.groups[0].size = 400; }),
         {},
         two,
         2},
        // The same group again for every count.
        {"GroupSizeZero",
         With(TwoGroups(),
              [](TreeContent& s) {
                  s.groupCount = 3;
                  s.groups[0].size = 0;
              }),
         {},
         {"0:T", "1:A", "2:S1->0", "2:S2->1", "1:A", "2:S1->0", "2:S2->1", "1:A", "2:S1->0",
          "2:S2->1"},
         3},
        // Group B sends the reader back to group A.
        {"GroupSizeBackToTheGroupBefore",
         With(TwoGroups(),
              [](TreeContent& s) {
                  s.groupCount = 4;
                  s.groups[1].size = -static_cast<std::int64_t>(kGroupASize);
              }),
         {},
         {"0:T", "1:A", "2:S1->0", "2:S2->1", "1:B", "2:S2->1", "1:A", "2:S1->0", "2:S2->1", "1:B",
          "2:S2->1"},
         4},
        // A move before the start of the file is refused: the same group again.
        {"GroupSizeBeforeTheStart",
         With(TwoGroups(),
              [](TreeContent& s) {
                  s.groupCount = 2;
                  s.groups[0].size = kMinInt;
              }),
         {},
         repeatedA,
         2},
        {"GroupSizeMinus100000",
         With(TwoGroups(),
              [](TreeContent& s) {
                  s.groupCount = 2;
                  s.groups[0].size = -100000;
              }),
         {},
         repeatedA,
         2},
        // Into group A's header: the bytes there, read as a group header, give
        // a group without a name or entries.
        {"GroupSizeIntoTheGroupBefore",
         With(TwoGroups(),
              [](TreeContent& s) {
                  s.groupCount = 3;
                  s.groups[1].size = -static_cast<std::int64_t>(kGroupHeader);
              }),
         {},
         {"0:T", "1:A", "2:S1->0", "2:S2->1", "1:B", "2:S2->1", "1:"},
         3},
        // The next group would start far past the end: reading ends.
        {"GroupSizeHighest",
         With(TwoGroups(), [](TreeContent& s) { s.groupCount = 5; }),
         PutAt(kGroupA, kMaxInt),
         {"0:T", "1:A", "2:S1->0", "2:S2->1"},
         1},
        // The first group lies further on than the header's end.
        {"FirstGroupFurther",
         With(TwoGroups(), [](TreeContent& s) { s.firstGroup = 3000; }),
         {},
         two,
         2},
        // A move from the header to before the start is refused, so the groups
        // follow the header.
        {"FirstGroupMinusOne", TwoGroups(), PutAt(kFirstGroupField, -1), two, 2},
        {"FirstGroupMinus5000", TwoGroups(), PutAt(kFirstGroupField, -5000), two, 2},
        // The 32-bit move wraps: from the lowest offset to far past the end.
        {"FirstGroupLowest", TwoGroups(), PutAt(kFirstGroupField, kMinInt), titleOnly, 0},
        {"FirstGroupAtTheEnd", TwoGroups(), PutAt(kFirstGroupField, kFileSize), titleOnly, 0},
        {"FirstGroupPastTheEnd", TwoGroups(), PutAt(kFirstGroupField, kFileSize + 1000), titleOnly,
         0},
        {"FirstGroupHighest", TwoGroups(), PutAt(kFirstGroupField, kMaxInt), titleOnly, 0},
        {"GroupCountZero",
         With(TwoGroups(), [](TreeContent& s) { s.groupCount = 0; }),
         {},
         titleOnly,
         0},
        // The title shows up to its first NUL unit.
        {"GroupCountMinusOne",
         With(TwoGroups(),
              [](TreeContent& s) {
                  s.title = std::u16string(u"Ti\0tle", 6);
                  s.groupCount = -1;
              }),
         {},
         {"0:Ti"},
         0},
        {"GroupCountLowest",
         With(TwoGroups(), [](TreeContent& s) { s.groupCount = kMinInt; }),
         {},
         titleOnly,
         0},
        // More groups than the file holds: reading ends at its end.
        {"GroupCountHighest",
         With(TwoGroups(), [](TreeContent& s) { s.groupCount = kMaxInt; }),
         {},
         two,
         2},
        {"EntryCountZero",
         With(TwoGroups(), [](TreeContent& s) { s.groups[0].entryCount = 0; }),
         {},
         {"0:T", "1:A", "1:B", "2:S2->1"},
         2},
        {"EntryCountMinusFive",
         With(TwoGroups(), [](TreeContent& s) { s.groups[0].entryCount = -5; }),
         {},
         {"0:T", "1:A", "1:B", "2:S2->1"},
         2},
        {"EntryCountLowest",
         With(TwoGroups(), [](TreeContent& s) { s.groups[0].entryCount = kMinInt; }),
         {},
         {"0:T", "1:A", "1:B", "2:S2->1"},
         2},
        // Group A's entries run on over group B, whose bytes match nothing as
        // references of A, to the end of the file; then A's size leads to B.
        {"EntryCountHighest",
         With(TwoGroups(), [](TreeContent& s) { s.groups[0].entryCount = kMaxInt; }),
         {},
         two,
         2},
        // The last group's entries stop at the end of the file, and no group
        // follows it.
        {"GroupAndEntryCountHighest",
         With(TwoGroups(),
              [](TreeContent& s) {
                  s.groupCount = kMaxInt;
                  s.groups[1].entryCount = kMaxInt;
              }),
         {},
         two,
         2},
    };
    return cases;
}

inline void PrintTo(const TreeGroupLayoutCase& c, std::ostream* os) { *os << c.name; }

template <class Info>
std::string TreeGroupLayoutName(const Info& info) {
    return info.param.name;
}

}  // namespace ferrolist::testing

#include "tree_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "builders.h"
#include "channel_index.h"
#include "layout_codes.h"
#include "tables.h"
#include "tree_group_layouts.h"
#include "tree_reader.h"
#include "tree_seen.h"

namespace ferrolist {
namespace {

using testing::Bytes;
using testing::ChannelOf;
using testing::IsShortLayout;
using testing::PutI32;
using testing::PutText;
using testing::TableOf;
using testing::TreeContent;
using testing::TreeFile;
using testing::TreeRef;

// Offsets of the file, written out here on their own.
constexpr std::size_t kHeader = 2106, kGroupHeader = 136;
constexpr std::size_t kLayoutCodeAt = 4, kFirstGroupAt = 8, kGroupCountAt = 16, kTitleAt = 40;
constexpr std::size_t kGroupNameAt = 4, kEntryCountAt = 132;

std::int32_t I32At(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     static_cast<std::uint32_t>(b[at + 3]) << 24);
}

Bytes Written(const TChannelTree& tree, const TTreeHeader& header) {
    TMemoryWriteStream out;
    WriteTreeFile(tree, header, out);
    return out.Bytes();
}

struct Loaded {
    TChannelTree tree;
    TTreeHeader header;
};

Loaded Read(const Bytes& file, const TChannelTable& table) {
    Loaded loaded;
    TMemoryReadStream stream(file);
    ReadTreeFile(
        stream, table, loaded.tree, [] {}, nullptr, nullptr, &loaded.header);
    return loaded;
}

// The header a file of this layout code gives, the rest of its bytes zero.
TTreeHeader HeaderOf(std::int32_t code) {
    TTreeHeader header;
    header.layoutCode = code;
    header.delivered = kHeader;
    Bytes bytes(kHeader, 0);
    PutI32(bytes, kLayoutCodeAt, code);
    std::copy(bytes.begin(), bytes.end(), header.bytes.begin());
    return header;
}

// The reference a tree keeps for a TreeRef of the layout code (its PCR place
// goes into the entry bytes).
TChannelRef RefOf(const TreeRef& r, std::int32_t code) {
    TChannelRef ref;
    if (IsShortLayout(code)) {
        ref.kind = TChannelRef::Kind::Short;
        ref.sid = r.sid;
        ref.freqCode = r.freqCode;
        ref.satPos = r.satPos;
    } else {
        ref.id = {r.tid, r.sid, r.satPos, r.lnb, r.nid, r.pcrPlace, r.freq};
    }
    return ref;
}

TRefTail TailOf(const TreeRef& r, std::int32_t code) {
    TRefTail tail{};
    if (!IsShortLayout(code)) {
        tail[10] = static_cast<std::uint8_t>(r.pcrPlace);
        tail[11] = static_cast<std::uint8_t>(r.pcrPlace >> 8);
    }
    return tail;
}

// The tree of content built node by node, as edits build one: every
// reference a channel node linked to entry 0, except those at the places
// kept lists (group, place), which are kept references.
struct Place {
    std::size_t group, place;
};
TChannelTree BuiltTree(const TreeContent& content, const TChannelTable& table,
                       const std::vector<Place>& kept = {}) {
    TChannelTree tree;
    tree.LinkTo(table);
    const std::int32_t title = tree.AddRoot(content.title);
    for (std::size_t g = 0; g < content.groups.size(); ++g) {
        const std::int32_t group = tree.AddChild(title, content.groups[g].name);
        for (std::size_t p = 0; p < content.groups[g].refs.size(); ++p) {
            const TreeRef& r = content.groups[g].refs[p];
            const TChannelRef ref = RefOf(r, content.layoutCode);
            const std::uint32_t tail = tree.InternTail(TailOf(r, content.layoutCode));
            const bool keep = std::any_of(kept.begin(), kept.end(), [&](const Place& k) {
                return k.group == g && k.place == p;
            });
            if (keep) {
                tree.KeepReference(group, static_cast<std::int32_t>(p), ref, tail);
            } else {
                tree.AddChannel(group, 0, ref, tail);
            }
        }
    }
    return tree;
}

TreeRef ShortRef(std::uint16_t sid, std::uint16_t freqCode, std::uint16_t satPos = 192) {
    TreeRef r;
    r.sid = sid;
    r.freqCode = freqCode;
    r.satPos = satPos;
    return r;
}

TreeRef FullRef(std::uint16_t sid, std::int32_t freq, std::uint16_t pcrPlace = 0) {
    TreeRef r;
    r.tid = 1107;
    r.sid = sid;
    r.satPos = 192;
    r.lnb = 1;
    r.nid = 1;
    r.pcrPlace = pcrPlace;
    r.freq = freq;
    return r;
}

TreeRef RefIn(std::int32_t code, std::uint16_t sid) {
    return IsShortLayout(code) ? ShortRef(sid, 23556) : FullRef(sid, 11778000);
}

// Title "Sat", a group of two references, an empty group, a group of one.
TreeContent ThreeGroups(std::int32_t code) {
    TreeContent content;
    content.layoutCode = code;
    content.title = u"Sat";
    content.groups = {
        {u"A", {RefIn(code, 1), RefIn(code, 2)}}, {u"Empty", {}}, {u"B", {RefIn(code, 3)}}};
    return content;
}

const TChannelTable& OneChannel() {
    static const TChannelTable table = TableOf({ChannelOf(1, 11778000, u"One")});
    return table;
}

// ---------------------------------------------------------------------------
// Layouts

class WriterLayouts : public ::testing::TestWithParam<testing::LayoutCodeCase> {};

// A layout code that gives no entries is written as 107, with full
// identities.
TEST_P(WriterLayouts, WriteTheFileTheLayoutGivesOrLayout107) {
    const auto [code, entrySize] = GetParam();
    const std::int32_t written = entrySize != 0 ? code : 107;
    const TChannelTree tree = BuiltTree(ThreeGroups(written), OneChannel());
    EXPECT_EQ(Written(tree, HeaderOf(code)), TreeFile(ThreeGroups(written)));
}

// Read from such a file: the group nodes alone, each written without
// entries, whatever its entry count said.
TEST_P(WriterLayouts, WriteBackWhatTheFileGave) {
    const auto [code, entrySize] = GetParam();
    TreeContent read = ThreeGroups(code);
    TreeContent expected = ThreeGroups(entrySize != 0 ? code : 107);
    if (entrySize == 0) {
        for (std::size_t g = 0; g < read.groups.size(); ++g) {
            read.groups[g].entryCount = static_cast<std::int64_t>(read.groups[g].refs.size());
            read.groups[g].refs.clear();
            expected.groups[g].refs.clear();
        }
    }
    const Loaded loaded = Read(TreeFile(read), OneChannel());
    EXPECT_EQ(Written(loaded.tree, loaded.header), TreeFile(expected));
}

INSTANTIATE_TEST_SUITE_P(Codes, WriterLayouts, ::testing::ValuesIn(testing::LayoutCodes()),
                         [](const auto& info) { return "Code" + testing::LayoutCodeName(info); });

TEST(WriteTreeFile, PutsGroupsAndEntriesOneAfterAnother) {
    // Layout 110, two groups of two: headers at 2106 and 2306, entries at
    // 2242, 2274, 2442 and 2474, each group 200 bytes.
    TreeContent content;
    content.groups = {{u"G1", {ShortRef(1, 10), ShortRef(2, 20)}},
                      {u"G2", {ShortRef(3, 30), ShortRef(4, 40)}}};
    const Bytes file = Written(BuiltTree(content, OneChannel()), HeaderOf(110));
    ASSERT_EQ(file.size(), 2506u);
    EXPECT_EQ(I32At(file, kFirstGroupAt), 2106);
    EXPECT_EQ(I32At(file, kGroupCountAt), 2);
    EXPECT_EQ(I32At(file, 2106), 200);
    EXPECT_EQ(I32At(file, 2106 + kEntryCountAt), 2);
    EXPECT_EQ(I32At(file, 2306), 200);
    for (const auto& [at, sid, code] : std::vector<std::array<std::size_t, 3>>{
             {2242, 1, 10}, {2274, 2, 20}, {2442, 3, 30}, {2474, 4, 40}}) {
        EXPECT_EQ(file[at], sid);
        EXPECT_EQ(file[at + 10], code);
        EXPECT_EQ(file[at + 14], 192);
    }
}

// ---------------------------------------------------------------------------
// A new tree

TEST(WriteTreeFile, ANewTreeTakesLayout107AndAHeaderOfItsOwn) {
    const TChannelTree tree = BuiltTree(
        [] {
            TreeContent c;
            c.layoutCode = 107;
            c.title = u"Neu";
            c.groups = {{u"G", {FullRef(1, 11778000, 0)}}};
            return c;
        }(),
        OneChannel());
    Bytes expected(kHeader + kGroupHeader + 33, 0);
    PutI32(expected, kLayoutCodeAt, 107);
    PutI32(expected, kFirstGroupAt, 2106);
    PutI32(expected, kGroupCountAt, 1);
    PutText(expected, kTitleAt, u"Neu");
    PutI32(expected, kHeader, 136 + 33);
    PutText(expected, kHeader + kGroupNameAt, u"G");
    PutI32(expected, kHeader + kEntryCountAt, 1);
    testing::PutFullIdentity(expected, kHeader + kGroupHeader, FullRef(1, 11778000));
    EXPECT_EQ(Written(tree, TTreeHeader{}), expected);

    // No nodes at all: the header alone, without a title.
    Bytes empty(kHeader, 0);
    PutI32(empty, kLayoutCodeAt, 107);
    PutI32(empty, kFirstGroupAt, 2106);
    EXPECT_EQ(Written(TChannelTree{}, TTreeHeader{}), empty);
}

// ---------------------------------------------------------------------------
// References that match no channel, and the bytes of entries

TEST(WriteTreeFile, KeptReferencesStandInTheirPlacesAmongTheChannelNodes) {
    for (const std::int32_t code : {106, 108, 110}) {
        SCOPED_TRACE(code);
        TreeContent content;
        content.layoutCode = code;
        content.title = u"T";
        content.groups = {{u"A", {RefIn(code, 1), RefIn(code, 2), RefIn(code, 3), RefIn(code, 4)}},
                          {u"B", {RefIn(code, 5)}},
                          {u"C", {RefIn(code, 6), RefIn(code, 7)}}};
        const TChannelTree tree =
            BuiltTree(content, OneChannel(), {{0, 0}, {0, 2}, {1, 0}, {2, 1}});
        ASSERT_EQ(tree.KeptCount(), 4u);
        EXPECT_EQ(Written(tree, HeaderOf(code)), TreeFile(content));
    }
}

// What the writer says it wrote is what a reader of its bytes counts: the
// group count and entry counts of the headers, the layout code and the
// length; and of the references, those the tree keeps matching nothing.
TEST(WriteTreeFile, ReturnsWhatAReaderOfItsBytesCounts) {
    for (const std::int32_t code : {106, 108, 110}) {
        SCOPED_TRACE(code);
        TreeContent content;
        content.layoutCode = code;
        content.title = u"T";
        content.groups = {{u"A", {RefIn(code, 1), RefIn(code, 2), RefIn(code, 3)}},
                          {u"B", {}},
                          {u"C", {RefIn(code, 6), RefIn(code, 7)}}};
        for (const std::vector<Place>& kept :
             std::vector<std::vector<Place>>{{}, {{0, 1}}, {{0, 0}, {2, 1}}}) {
            const TChannelTree tree = BuiltTree(content, OneChannel(), kept);
            TMemoryWriteStream out;
            const TTreeSummary summary = WriteTreeFile(tree, HeaderOf(code), out);
            const Bytes& file = out.Bytes();
            EXPECT_EQ(summary.bytes, file.size());
            EXPECT_EQ(summary.layoutCode, I32At(file, kLayoutCodeAt));
            const auto groups = static_cast<std::size_t>(I32At(file, kGroupCountAt));
            EXPECT_EQ(summary.groups, groups);
            std::uint64_t references = 0;
            std::size_t at = static_cast<std::size_t>(I32At(file, kFirstGroupAt));
            for (std::size_t g = 0; g < groups; ++g) {
                references += static_cast<std::uint64_t>(I32At(file, at + kEntryCountAt));
                at += static_cast<std::size_t>(I32At(file, at));
            }
            EXPECT_EQ(at, file.size());
            EXPECT_EQ(summary.references, references);
            EXPECT_EQ(summary.unmatched, kept.size());
        }
    }
}

// The bytes of an entry that are not the reference's come from its entry
// bytes; those of the reference lie over them. A full identity keeps the
// entry bytes' PCR place.
TEST(WriteTreeFile, EntriesAreTheirBytesWithTheReferenceLaidOver) {
    struct Case {
        std::int32_t code;
        TreeRef ref;
    };
    constexpr std::uint8_t kFill = 0xA5;
    for (const Case& c : {Case{106, FullRef(7, -11954000, 0xA5A5)},
                          Case{109, FullRef(7, 11954000, 0xA5A5)}, Case{999, ShortRef(7, 9)}}) {
        SCOPED_TRACE(c.code);
        const std::size_t size = testing::TreeEntrySize(c.code);
        TChannelTree tree;
        tree.LinkTo(OneChannel());
        const std::int32_t group = tree.AddChild(tree.AddRoot(u""), u"G");
        TRefTail fill;
        fill.fill(kFill);
        tree.AddChannel(group, 0, RefOf(c.ref, c.code), tree.InternTail(fill));
        const Bytes file = Written(tree, HeaderOf(c.code));
        Bytes expected(size, kFill);
        if (IsShortLayout(c.code)) {
            testing::PutShortIdentity(expected, 0, c.ref);
        } else {
            testing::PutFullIdentity(expected, 0, c.ref);
        }
        ASSERT_EQ(file.size(), kHeader + kGroupHeader + size);
        EXPECT_EQ(Bytes(file.begin() + kHeader + kGroupHeader, file.end()), expected);
    }
}

// ---------------------------------------------------------------------------
// Round trips

// Every byte of the entry at offset that matching does not read, set to fill.
void FillUnreadEntryBytes(Bytes& file, std::size_t offset, std::int32_t code, std::uint8_t fill) {
    const std::size_t size = testing::TreeEntrySize(code);
    for (std::size_t k = 0; k < size; ++k) {
        const bool read = IsShortLayout(code) ? k < 2 || (k >= 10 && k < 12) || (k >= 14 && k < 16)
                                              : k < 16 && !(k >= 10 && k < 12);
        if (!read) file[offset + k] = static_cast<std::uint8_t>(fill + k);
    }
}

// Every byte of the header that the reader does not interpret.
void FillUnreadHeaderBytes(Bytes& file) {
    for (std::size_t k = 0; k < kHeader; ++k) {
        const bool read = (k >= kLayoutCodeAt && k < kLayoutCodeAt + 8) ||
                          (k >= kGroupCountAt && k < kGroupCountAt + 4) ||
                          (k >= kTitleAt && k < kTitleAt + 128);
        if (!read) file[k] = static_cast<std::uint8_t>(k * 7 + 1);
    }
}

struct RoundTripCase {
    const char* name;
    TreeContent content;
    std::function<void(Bytes&)> patch;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    if (*c.name != '\0') {
        *os << c.name;
    } else {
        *os << "layout code " << c.content.layoutCode;
    }
}

// Every entry of a file of ThreeGroups(code) with all its unread bytes set.
std::function<void(Bytes&)> UnreadBytesOfThreeGroups(std::int32_t code) {
    return [code](Bytes& file) {
        FillUnreadHeaderBytes(file);
        const std::size_t size = testing::TreeEntrySize(code);
        const std::size_t a = kHeader, empty = a + kGroupHeader + 2 * size,
                          b = empty + kGroupHeader;
        for (const std::size_t entry :
             {a + kGroupHeader, a + kGroupHeader + size, b + kGroupHeader}) {
            FillUnreadEntryBytes(file, entry, code, static_cast<std::uint8_t>(entry));
        }
    };
}

std::u16string WithUnitsAfterNul(std::u16string_view shown) {
    std::u16string text(64, u'x');
    std::copy(shown.begin(), shown.end(), text.begin());
    text[shown.size()] = u'\0';
    text[63] = u'\xD800';  // a unit without its partner
    return text;
}

std::vector<RoundTripCase> RoundTripCases() {
    std::vector<RoundTripCase> cases;
    for (const std::int32_t code : {106, 107, 108, 109, 110, 500, 999}) {
        cases.push_back({"", ThreeGroups(code), UnreadBytesOfThreeGroups(code)});
    }
    TreeContent names = ThreeGroups(108);
    names.title = std::u16string(64, u'\x0141');  // every unit used, none NUL
    names.groups[0].name = WithUnitsAfterNul(u"A");
    names.groups[1].name = WithUnitsAfterNul(u"");
    cases.push_back({"NamesWithUnitsAfterTheirNul", names, {}});
    TreeContent none = ThreeGroups(110);
    none.groups.clear();
    cases.push_back({"NoGroups", none, FillUnreadHeaderBytes});
    TreeContent twice = ThreeGroups(107);
    twice.groups[0].refs = {FullRef(1, 11778000, 1), FullRef(1, 11778000, 2),
                            FullRef(1, 11778000, 1)};
    cases.push_back({"TheSameChannelWithOtherPcrPlaces", twice, {}});
    return cases;
}

std::string RoundTripName(const ::testing::TestParamInfo<RoundTripCase>& info) {
    if (*info.param.name != '\0') return info.param.name;
    return "Layout" + std::to_string(info.param.content.layoutCode) + "WithEveryUnreadByteSet";
}

class RoundTrips : public ::testing::TestWithParam<RoundTripCase> {};

// OneChannel holds only the first reference's channel: the others are kept.
TEST_P(RoundTrips, AFileWithoutGapsComesBackByteForByte) {
    Bytes file = TreeFile(GetParam().content);
    if (GetParam().patch) GetParam().patch(file);
    const Loaded loaded = Read(file, OneChannel());
    EXPECT_EQ(Written(loaded.tree, loaded.header), file);
}

INSTANTIATE_TEST_SUITE_P(Files, RoundTrips, ::testing::ValuesIn(RoundTripCases()), RoundTripName);

class GapsClosed : public ::testing::TestWithParam<testing::TreeGroupLayoutCase> {};

// Whatever the file's sizes and offsets, the file written has its groups one
// after the other from 2106 to its end, loads to the same tree, and writes
// again the same bytes.
TEST_P(GapsClosed, GroupsFollowOneAnotherAndLoadToTheSameTree) {
    const Loaded first = Read(testing::FileOf(GetParam()), testing::TwoChannels());
    const Bytes file = Written(first.tree, first.header);
    EXPECT_EQ(I32At(file, kFirstGroupAt), 2106);
    const std::int32_t groups = I32At(file, kGroupCountAt);
    EXPECT_EQ(groups, first.tree.Count(0));
    std::size_t at = kHeader;
    for (std::int32_t g = 0; g < groups && at + kGroupHeader <= file.size(); ++g) {
        EXPECT_EQ(I32At(file, at), 136 + 32 * I32At(file, at + kEntryCountAt)) << "group " << g;
        at += static_cast<std::size_t>(I32At(file, at));
    }
    EXPECT_EQ(at, file.size());

    const Loaded again = Read(file, testing::TwoChannels());
    EXPECT_TRUE(testing::SeenOf(again.tree) == testing::SeenOf(first.tree));
    EXPECT_EQ(Written(again.tree, again.header), file);
}

INSTANTIATE_TEST_SUITE_P(Cases, GapsClosed, ::testing::ValuesIn(testing::TreeGroupLayouts()),
                         [](const auto& info) { return testing::TreeGroupLayoutName(info); });

// ---------------------------------------------------------------------------
// Labels

TEST(WriteTreeFile, TitleAndGroupsTakeTheUsersLabelsOfSixtyFourUnitsAtMost) {
    const TreeContent content = ThreeGroups(107);
    Loaded loaded = Read(TreeFile(content), OneChannel());
    const std::u16string longName(70, u'\x00E9');
    loaded.tree.SetText(0, u"TV");     // shorter than the title read
    loaded.tree.SetText(1, longName);  // group A
    loaded.tree.SetText(2, u"Label");  // its channel node: a TREE entry has no name
    TreeContent expected = content;
    expected.title = u"TV";
    expected.groups[0].name = longName.substr(0, 64);
    EXPECT_EQ(Written(loaded.tree, loaded.header), TreeFile(expected));
}

// ---------------------------------------------------------------------------
// References of the other kind

TEST(ShortRefOf, GivesTheCodeTheShortMatchFindsTheChannelBy) {
    struct Case {
        std::int32_t freq;
        std::optional<std::uint16_t> code;
    };
    const std::vector<Case> cases = {
        {11778000, 23556}, {11778500, 23557}, {-4606000, 23556}, {28162000, 56324}, {0, 0},
        {16384000, 32768}, {32767500, 65535}, {-16384000, 0},    {11778001, {}},    {32768000, {}},
        {-16384500, {}},   {2147483500, {}},  {-2147483647, {}}, {-2147483648, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freq);
        const TChannels channel = ChannelOf(28006, c.freq, u"C", 130);
        const std::optional<TChannelRef> ref = ShortRefOf(channel.ChID);
        ASSERT_EQ(ref.has_value(), c.code.has_value());
        if (!ref) continue;
        EXPECT_EQ(ref->kind, TChannelRef::Kind::Short);
        EXPECT_EQ(ref->freqCode, *c.code);
        EXPECT_EQ(ref->sid, 28006);
        EXPECT_EQ(ref->satPos, 130);
        // Another channel first that differs in the frequency alone.
        const TChannelTable table = TableOf({ChannelOf(28006, c.freq ^ 1, u"D", 130), channel});
        EXPECT_EQ(TChannelIndex(table).Find(*ref), 1);
    }
}

TEST(WriteTreeFile, AFullIdentityInTheShortLayoutIsWrittenByItsFrequencyCode) {
    TChannelTree tree;
    tree.LinkTo(OneChannel());
    const std::int32_t group = tree.AddChild(tree.AddRoot(u""), u"G");
    TChannelRef full;
    full.id = {1107, 28006, 192, 1, 1, 0, 11778000};
    tree.AddChannel(group, 0, full);
    const Bytes file = Written(tree, HeaderOf(110));
    Bytes expected(32, 0);
    testing::PutShortIdentity(expected, 0, ShortRef(28006, 23556));
    EXPECT_EQ(Bytes(file.begin() + kHeader + kGroupHeader, file.end()), expected);
}

// What no file and no edit can give: the writer is asked to write a
// reference its layout cannot hold.
TEST(WriteTreeFile, AReferenceTheLayoutCannotHoldIsABug) {
    struct Case {
        std::int32_t code;
        TChannelRef ref;
    };
    TChannelRef shortRef;
    shortRef.kind = TChannelRef::Kind::Short;
    TChannelRef offGrid;
    offGrid.id.m_Freq = 11778001;
    for (const Case& c :
         {Case{106, shortRef}, Case{107, shortRef}, Case{0, shortRef}, Case{110, offGrid}}) {
        SCOPED_TRACE(c.code);
        TChannelTree tree;
        const std::int32_t group = tree.AddChild(tree.AddRoot(u""), u"G");
        tree.KeepReference(group, 0, c.ref);
        EXPECT_THROW(Written(tree, HeaderOf(c.code)), std::logic_error);
    }
}

}  // namespace
}  // namespace ferrolist

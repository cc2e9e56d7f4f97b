/*
 * Checks how channel records and group texts become 64-byte entries. Checks how WriteDvb98 walks a
 * TChannelTree and writes the selected nodes that qualify in display order. Checks how
 * WrittenText, EntryFit and EntryTextOf describe what a field will hold. Most walk tests build the
 * Sample tree over two records, write it to memory and read the result back with DecodeDvb98, so
 * the writer and the decoder check each other. The SaveFile fixture saves into a per-test
 * temporary directory and uses a fault hook to fill the disk part-way; the last tests compare
 * TFileReadStream with a memory stream and show the decoder telling a channel entry from a group
 * entry.
 */
#include "dvb98.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dvb98_reader.h"
#include "error.h"
#include "fault_injection.h"

namespace ferrolist {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Parses two-digit hex pairs and skips spaces. Literals joined without a space still parse, since
// pairs are taken two characters at a time. A lone final digit is dropped because the loop needs
// two characters left.
Bytes Hex(const std::string& text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

Bytes Of(const dvb::TEntry& e) { return Bytes(e.begin(), e.end()); }

// The record behind the worked entry below; its filler fields would show up as EE bytes if any of
// them leaked into the entry.
TChannels Nordlicht() {
    TChannels r;
    const std::u16string name = u"Nordlicht TV";
    std::copy(name.begin(), name.end(), r.Name.begin());
    r.ChID.m_SID = 28006;
    r.PMTPID = 100;
    r.ChID.m_Freq = 11954000;
    r.SR = 27500000;
    r.Pol = 1;
    r.ChID.m_LNB = 0x0203;
    r.VideoPID = 1023;
    r.AudioPID = 1025;
    r.PCRPID = 1023;
    r.Crypt = 0;
    r.TTPID = 1027;
    r.ChID.m_TID = 1107;
    r.ChID.m_NID = 1;
    // Fields that never reach the file.
    r.ChID.m_SatPosition = 0xEEEE;
    r.ChID.m_PCR = 0xEEEE;
    r.Numb = 0xEEEE;
    r.AC3PID = 0xEEEE;
    r.nnn = 0xEEEE;
    r.Prov.fill(0xEE);
    return r;
}

TEST(SwapBytes, ExchangesTheTwoBytes) {
    EXPECT_EQ(SwapBytes(0x1234), 0x3412);
    EXPECT_EQ(SwapBytes(0x00FF), 0xFF00);
    EXPECT_EQ(SwapBytes(0x0000), 0x0000);
    // The counter is 32 bits so the loop can end after 0xFFFF; a 16-bit counter would wrap to 0
    // and never stop. Swapping twice must give back each of the 65536 values.
    for (std::uint32_t v = 0; v <= 0xFFFF; ++v) {
        ASSERT_EQ(SwapBytes(SwapBytes(static_cast<std::uint16_t>(v))), v);
    }
}

TEST(ChannelEntry, TheWorkedEntryByteForByte) {
    EXPECT_EQ(Of(EncodeChannelEntry(Nordlicht())),
              Hex("44 00 56 00 6D 66 00 64 2E B2 6B 6C 00 00 01 03"
                  "03 FF 04 01 03 FF 01 00 00 00 00 01 04 03 04 53"
                  "4E 6F 72 64 6C 69 63 68 74 20 54 56 00 00 00 00"
                  "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01"));
}

// A group entry is the eight marker bytes, zeros up to byte 32, then the text's low bytes in the
// 32 bytes that close the entry.
TEST(GroupEntry, TheWorkedEntryByteForByte) {
    std::u16string text = u"Favourites";
    text.resize(64, u'\0');
    Bytes expected = Hex("44 00 56 00 53 00 4F 00");
    expected.resize(32, 0);
    const Bytes name = Hex("46 61 76 6F 75 72 69 74 65 73");
    expected.insert(expected.end(), name.begin(), name.end());
    expected.resize(64, 0);
    EXPECT_EQ(Of(EncodeGroupEntry(text)), expected);
}

TEST(GroupEntry, TakesLowBytesOfThirtyTwoUnitsAndZerosForMissingOnes) {
    EXPECT_EQ(Of(EncodeGroupEntry(u"")), [] {
        Bytes b = Hex("44 00 56 00 53 00 4F 00");
        b.resize(64, 0);
        return b;
    }());
    // Of the 40 units only the first 32 fit, in bytes 32 to 63, each as its low byte.
    const std::u16string longText(40, u'\x0141');  // only the low byte 41 stays
    const auto e = EncodeGroupEntry(longText);
    for (std::size_t i = 32; i < 64; ++i) EXPECT_EQ(e[i], 0x41);
}

// One channel-entry case: a change to the record, the entry offset it lands at, and the bytes
// expected there.
struct FieldCase {
    const char* label;
    void (*set)(TChannels&);
    std::size_t offset;
    Bytes bytes;
};

class ChannelFields : public ::testing::TestWithParam<FieldCase> {};
// gtest shows each case by its label, not by its bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.label; }

TEST_P(ChannelFields, EncodeAtTheirOffsets) {
    TChannels r = Nordlicht();
    GetParam().set(r);
    const auto e = EncodeChannelEntry(r);
    const Bytes got(e.begin() + static_cast<long>(GetParam().offset),
                    e.begin() + static_cast<long>(GetParam().offset + GetParam().bytes.size()));
    EXPECT_EQ(got, GetParam().bytes);
    // Bytes 12, 13, 23 and 26 stay 0 and byte 27 stays 1 whichever field is changed.
    EXPECT_EQ(e[12], 0);
    EXPECT_EQ(e[13], 0);
    EXPECT_EQ(e[23], 0);
    EXPECT_EQ(e[26], 0);
    EXPECT_EQ(e[27], 1);
}

// Frequency is written in thousands, truncated toward zero and cut to 16 bits: -1500 gives -1, so
// FF FF; -999 gives 0; 65536000 gives 65536, so 0. The symbol rate is treated likewise, high byte
// first: 70000000 gives 70000 = 0x11170, so 11 70; 4294967295 gives 4294967 = 0x418937, so 89 37.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelFields,
    ::testing::Values(
        FieldCase{"FreqNegativeTruncatesTowardZero",
                  [](TChannels& r) { r.ChID.m_Freq = -1500; },
                  8,
                  {0xFF, 0xFF}},
        FieldCase{
            "FreqAboveMinusOneThousand", [](TChannels& r) { r.ChID.m_Freq = -999; }, 8, {0, 0}},
        FieldCase{
            "FreqKeepsLowSixteenBits", [](TChannels& r) { r.ChID.m_Freq = 65536000; }, 8, {0, 0}},
        FieldCase{
            "SymbolRateLowSixteenBits", [](TChannels& r) { r.SR = 70000000; }, 10, {0x11, 0x70}},
        FieldCase{"SymbolRateUnsigned", [](TChannels& r) { r.SR = 4294967295u; }, 10, {0x89, 0x37}},
        FieldCase{"AnyNonzeroPolarisation", [](TChannels& r) { r.Pol = 0x100; }, 14, {1}},
        FieldCase{"ZeroPolarisation", [](TChannels& r) { r.Pol = 0; }, 14, {0}},
        FieldCase{"LnbLowByte", [](TChannels& r) { r.ChID.m_LNB = 0x0203; }, 15, {3}},
        FieldCase{"ScrambledGivesZero", [](TChannels& r) { r.Crypt = 2; }, 22, {0}},
        FieldCase{"NotScrambledGivesOne", [](TChannels& r) { r.Crypt = 0; }, 22, {1}},
        FieldCase{"NameLowByteOnly", [](TChannels& r) { r.Name[0] = u'\x0141'; }, 32, {0x41}},
        FieldCase{"NameTakesUnitsAfterTheEnd",
                  [](TChannels& r) {
                      // The 30-unit name covers bytes 32 to 61, so units after a NUL still go in
                      // and unit 29 lands at byte 61. Unit 30 falls outside, which leaves byte 62
                      // at 0 and byte 63 at 1.
                      r.Name[12] = u'\0';
                      r.Name[13] = u'Z';
                      r.Name[29] = u'Y';
                      r.Name[30] = u'X';
                  },
                  44,
                  {0x00, 'Z', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'Y', 0x00, 0x01}}),
    [](const auto& info) { return std::string(info.param.label); });

// A tree of title, groups and channels, with its flat indices:
// 0 title, 1 group A, 2 A/ch0, 3 A/ch1, 4 group B (empty), 5 group C, 6 C/ch0
struct Fixture {
    TChannelTable table;
    TChannelTree tree;
};

// Pads a text with NULs to the 64 units the tree texts here are given in.
std::u16string Text64(std::u16string text) {
    text.resize(64, u'\0');
    return text;
}

// Builds the tree from the fixture comment over two records with SIDs 100 and 101. With
// firstGroupEmpty, an extra empty group comes first under the title and shifts every later index
// by one.
Fixture Sample(bool firstGroupEmpty = false) {
    Fixture f;
    for (std::uint16_t i = 0; i < 2; ++i) {
        TChannels c = Nordlicht();
        c.ChID.m_SID = static_cast<std::uint16_t>(100 + i);
        c.nnn = i;
        f.table.DtCh.push_back(c);
    }
    f.table.Cnt = 2;
    const auto title = f.tree.AddRoot(Text64(u"Title"));
    if (firstGroupEmpty) f.tree.AddChild(title, Text64(u"Empty first"));
    const auto a = f.tree.AddChild(title, Text64(u"A"));
    f.tree.AddChannel(a, 0, {});
    f.tree.AddChannel(a, 1, {});
    f.tree.AddChild(title, Text64(u"B"));
    const auto c = f.tree.AddChild(title, Text64(u"C"));
    f.tree.AddChannel(c, 0, {});
    return f;
}

// What an entry is, in short: "G:<text>" or "C:<sid>".
std::vector<std::string> Written(const Fixture& f, const std::vector<bool>& selected) {
    TMemoryWriteStream out;
    WriteDvb98(f.tree, f.table, selected, out);
    // Starts at 1 so the check below sees DecodeDvb98 set it to 0 when no bytes are left over.
    std::size_t trailing = 1;
    std::vector<std::string> kinds;
    for (const auto& e : DecodeDvb98(out.Bytes(), &trailing)) {
        // Every decoded entry must report a valid marker, group and channel alike.
        EXPECT_TRUE(e.validMarker);
        kinds.push_back(e.isGroup ? "G:" + e.text : "C:" + std::to_string(e.sid));
    }
    EXPECT_EQ(trailing, 0u);
    return kinds;
}

struct WalkCase {
    const char* label;
    bool firstGroupEmpty;
    std::vector<bool> selected;
    std::vector<std::string> entries;
};

class Walk : public ::testing::TestWithParam<WalkCase> {};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.label; }

TEST_P(Walk, WritesSelectedQualifyingNodesInDisplayOrder) {
    const auto f = Sample(GetParam().firstGroupEmpty);
    EXPECT_EQ(Written(f, GetParam().selected), GetParam().entries);
}

// Selections index the flat tree. With all nodes selected, the title gives no entry while group A
// has channels, yet with an empty first group it does. Nodes 2 and 6 both link record 0, so
// selecting both writes it twice. A selection shorter than the tree treats the rest as unselected.
INSTANTIATE_TEST_SUITE_P(
    Cases, Walk,
    ::testing::Values(
        WalkCase{"NothingSelected", false, {0, 0, 0, 0, 0, 0, 0}, {}},
        WalkCase{"SelectAllSkipsTheTitleWhenItsFirstGroupHasChannels",
                 false,
                 {1, 1, 1, 1, 1, 1, 1},
                 {"G:A", "C:100", "C:101", "G:B", "G:C", "C:100"}},
        WalkCase{"TitleWithAnEmptyFirstGroupGivesAGroupEntry",
                 true,
                 {1, 1, 0, 0, 0, 0, 0, 0},
                 {"G:Title", "G:Empty first"}},
        WalkCase{"ChannelAloneUnderAnUnselectedGroup", false, {0, 0, 0, 1, 0, 0, 0}, {"C:101"}},
        WalkCase{"GroupAloneWithoutItsChannels", false, {0, 1, 0, 0, 0, 0, 0}, {"G:A"}},
        WalkCase{
            "SameChannelTwiceGivesTwoEntries", false, {0, 0, 1, 0, 0, 0, 1}, {"C:100", "C:100"}},
        WalkCase{"ShortSelectionCountsAsUnselected", false, {0, 1}, {"G:A"}}),
    [](const auto& info) { return std::string(info.param.label); });

// An empty tree writes nothing, and a lone title writes a single group entry.
TEST(Walk, TitleWithoutGroupsGivesOneGroupEntryAndEmptyTreeNothing) {
    Fixture f;
    EXPECT_EQ(Written(f, {}), std::vector<std::string>{});
    f.tree.AddRoot(Text64(u"Only title"));
    EXPECT_EQ(Written(f, {true}), std::vector<std::string>{"G:Only title"});
}

// A renamed channel node's entry is its record's with the label, cut to the
// name's 30 bytes and each unit reduced to its low byte, in place of the
// name; a node of the same record that kept its name writes the record's.
TEST(Walk, EditedTextsGoIntoTheirEntries) {
    auto f = Sample();
    // Node 1 is group A.
    f.tree.SetText(1, u"Mine");
    const std::u16string label = u"\u0100My own name, longer than thirty units";
    f.tree.SetText(2, label);
    TMemoryWriteStream out;
    // Nodes 1, 2 and 6: group A, the renamed channel, and another node of record 0 that kept its
    // name.
    WriteDvb98(f.tree, f.table, {0, 1, 1, 0, 0, 0, 1}, out);
    // Three selected nodes give three 64-byte entries.
    ASSERT_EQ(out.Bytes().size(), 3 * dvb::kEntrySize);
    Bytes mine{'M', 'i', 'n', 'e'};
    mine.resize(dvb::kGroupTextSize, 0);
    // A group's text fills the entry from kGroupText to its end, zero-padded after Mine.
    EXPECT_EQ(Bytes(out.Bytes().begin() + dvb::kGroupText, out.Bytes().begin() + dvb::kEntrySize),
              mine);
    Bytes renamed = Of(EncodeChannelEntry(f.table.DtCh[0]));
    renamed[dvb::kName] = 0x00;  // U+0100 keeps its low byte
    for (std::size_t i = 1; i < dvb::kNameSize; ++i)
        renamed[dvb::kName + i] = static_cast<std::uint8_t>(label[i]);
    EXPECT_EQ(
        Bytes(out.Bytes().begin() + dvb::kEntrySize, out.Bytes().begin() + 2 * dvb::kEntrySize),
        renamed);
    EXPECT_EQ(Bytes(out.Bytes().begin() + 2 * dvb::kEntrySize, out.Bytes().end()),
              Of(EncodeChannelEntry(f.table.DtCh[0])));
}

// What WrittenText says a field holds is what a decoder reads back from the
// entry the writer makes of the same text.
TEST(WrittenText, IsWhatTheDecoderReadsFromTheEntry) {
    const std::u16string texts[] = {
        u"Mine",
        u"A group name that is longer than thirty-two units",
        u"\u0395\u03A1\u03A41",  // each unit keeps its low byte
        u"F\u00FC\u00DFe",       // held whole
        u"\u0100abc",            // a low byte of zero ends the text
        std::u16string(u"ab\0cd", 5),
        u"",
    };
    for (const std::u16string& text : texts) {
        std::size_t trailing = 1;
        const dvb::TEntry entry = EncodeGroupEntry(text);
        const auto decoded = DecodeDvb98(Of(entry), &trailing);
        ASSERT_EQ(decoded.size(), 1u);
        const std::u16string written = WrittenText(text, dvb::kGroupTextSize);
        // The decoder gives narrow text, so WrittenText's units are compared one to one as chars.
        EXPECT_EQ(std::string(written.begin(), written.end()), decoded[0].text);
    }
}

// What a field does to a text is what the entry shows: the text as the
// window shows it (up to its first NUL) is shortened when it is longer than
// the field, and changed when what a reader finds differs from its kept part.
TEST(EntryFit, SaysWhatTheWrittenFieldDoesToTheShownText) {
    const std::u16string thirty(30, u'n');
    const std::vector<std::u16string> texts = {
        u"",
        u"ZDF",
        std::u16string(u"ZDF\0\u0141 after the end", 19),
        thirty,
        thirty + u"x",
        thirty + std::u16string(1, u'\0') + u"x",
        u"\u0141\u00F3d\u017A",
        u"\u00C9t\u00E9",
        thirty + u"\u0141",
        u"\U0001F600 and more",
        std::u16string(u"\0ZDF", 4),
    };
    for (const std::u16string& text : texts) {
        // Widths 0, 1 and 3 cover empty and very short fields beside the name and group-text
        // sizes.
        for (const std::size_t width : {std::size_t{0}, std::size_t{1}, std::size_t{3},
                                        dvb::kNameSize, dvb::kGroupTextSize}) {
            SCOPED_TRACE(std::to_string(text.size()) + " units, width " + std::to_string(width));
            const std::u16string_view shown = TextUpToNul(text);
            const std::u16string_view kept = shown.substr(0, std::min(width, shown.size()));
            const TFieldFit fit = EntryFit(text, width);
            // shortened depends only on the shown length; units after the first NUL are not
            // counted.
            EXPECT_EQ(fit.shortened, shown.size() > width);
            EXPECT_EQ(fit.changed, WrittenText(text, width) != kept);
        }
    }
}

TEST(EntryTextOf, AChannelNodeGivesItsRecordsNameAndAGroupItsOwnText) {
    auto f = Sample();
    f.tree.SetText(1, u"Mine");
    const TEntryText group = EntryTextOf(f.tree, f.table, 1);
    EXPECT_EQ(group.text, u"Mine");
    EXPECT_EQ(group.width, dvb::kGroupTextSize);
    const TEntryText channel = EntryTextOf(f.tree, f.table, 2);
    // A channel node gives its record's whole name field, so only the part up to the NUL equals
    // the row text.
    EXPECT_EQ(TextUpToNul(channel.text), RowText(f.table.DtCh[0]));
    EXPECT_EQ(channel.width, dvb::kNameSize);
    // A renamed channel node writes its label.
    f.tree.SetText(2, u"My label");
    EXPECT_EQ(EntryTextOf(f.tree, f.table, 2).text, u"My label");
}

// Only a bug can leave a link past the table: it is no error of a file's,
// so it is not reported as one.
TEST(EntryTextOf, ALinkPastTheTableIsAProgrammingError) {
    auto f = Sample();
    f.table.DtCh.clear();
    f.table.Cnt = 0;
    // Node 2 links record 0, which is now gone, so the lookup throws std::logic_error rather than
    // Error; node 1 is a group and needs no record.
    EXPECT_THROW(EntryTextOf(f.tree, f.table, 2), std::logic_error);
    EXPECT_NO_THROW(EntryTextOf(f.tree, f.table, 1));
}

TEST(Walk, WalksEveryNodeOfATreeLargerThanSixteenBits) {
    Fixture f;
    TChannels c = Nordlicht();
    f.table.DtCh = {c};
    f.table.Cnt = 1;
    const auto title = f.tree.AddRoot(Text64(u"T"));
    const auto g = f.tree.AddChild(title, Text64(u"G"));
    // 70000 channel nodes bring the tree to 70002 nodes, past 65535.
    for (int i = 0; i < 70000; ++i) f.tree.AddChannel(g, 0, {});
    std::vector<bool> selected(f.tree.Size(), false);
    // Only the last node, a channel, is selected, so the output is one 64-byte entry; reaching it
    // needs node indices wider than 16 bits.
    selected.back() = true;
    TMemoryWriteStream out;
    WriteDvb98(f.tree, f.table, selected, out);
    EXPECT_EQ(out.Bytes().size(), 64u);
}

// Channel entries are made in the order of their records but land in display
// order: over several windows, with links scattered, group entries between
// them and unselected nodes passed over, each entry lies where its node is.
TEST(Walk, ScatteredLinksOverSeveralWindowsKeepDisplayOrder) {
    Fixture f;
    constexpr std::uint16_t kRecords = 5000;
    for (std::uint16_t i = 0; i < kRecords; ++i) {
        TChannels c = Nordlicht();
        c.ChID.m_SID = i;
        c.Name[0] = static_cast<char16_t>(u'A' + i % 26);
        f.table.DtCh.push_back(c);
    }
    f.table.Cnt = kRecords;
    const auto title = f.tree.AddRoot(Text64(u"T"));
    // A fixed linear congruential sequence gives the same scattered links on every run.
    std::uint32_t random = 12345;
    std::int32_t group = -1;
    for (int n = 0; n < 200000; ++n) {
        // Every 1000th step, n = 0 included, adds a group instead, so group is set before any
        // channel uses it: 200 groups and 199800 channels.
        if (n % 1000 == 0) {
            const std::string name = "G" + std::to_string(n);
            group = f.tree.AddChild(title, Text64(std::u16string(name.begin(), name.end())));
            continue;
        }
        random = random * 1103515245u + 12345u;
        f.tree.AddChannel(group, static_cast<std::int32_t>((random >> 8) % kRecords), {});
    }
    std::vector<bool> selected(f.tree.Size());
    // Nodes with k % 7 == 3 are left out, cutting through groups and channels alike.
    for (std::size_t k = 0; k < selected.size(); ++k) selected[k] = k % 7 != 3;

    std::vector<std::uint8_t> expected;
    // The expected bytes come from encoding each selected node that Qualifies, in index order.
    for (std::size_t k = 0; k < f.tree.Size(); ++k) {
        if (!selected[k] || !Qualifies(f.tree, k)) continue;
        const auto link = f.tree.Link(k);
        const dvb::TEntry e =
            link ? EncodeChannelEntry(f.table.DtCh[static_cast<std::size_t>(*link)])
                 : EncodeGroupEntry(f.tree.Text(k));
        expected.insert(expected.end(), e.begin(), e.end());
    }
    // More than 2 × 65536 entries of 64 bytes, so the walk must span several windows.
    ASSERT_GT(expected.size(), 2 * (std::size_t{1} << 16) * dvb::kEntrySize);
    TMemoryWriteStream out;
    WriteDvb98(f.tree, f.table, selected, out);
    ASSERT_EQ(out.Bytes().size(), expected.size());
    // EXPECT_TRUE keeps a failure from printing both multi-megabyte vectors.
    EXPECT_TRUE(out.Bytes() == expected);
}

// Saving to a real file, through a temporary file beside it.
class SaveFile : public ::testing::Test {
  protected:
    // A directory per process and per test, emptied first in case an earlier run left it behind,
    // so no run or test sees another's files.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("ferrolist-save-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static Bytes Contents(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void Put(const std::filesystem::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    // Counts directory entries; tests use it to show that no temporary file remains.
    std::size_t FilesInDir() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(dir_), {}));
    }

    std::filesystem::path dir_;
};

TEST_F(SaveFile, WritesTheEntriesAndReplacesAnExistingFile) {
    const auto f = Sample();
    const auto target = dir_ / "list.dvb";
    Put(target, "old contents");
    // Group A and its first channel are selected.
    SaveDvb98File(target.string(), f.tree, f.table, {0, 1, 1, 0, 0, 0, 0});
    Bytes expected = Of(EncodeGroupEntry(f.tree.Text(1)));
    const Bytes channel = Of(EncodeChannelEntry(f.table.DtCh[0]));
    expected.insert(expected.end(), channel.begin(), channel.end());
    EXPECT_EQ(Contents(target), expected);
    // No temporary file is left beside the target.
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(SaveFile, EmptySelectionWritesAnEmptyFile) {
    const auto f = Sample();
    const auto target = dir_ / "empty.dvb";
    Put(target, "old");
    SaveDvb98File(target.string(), f.tree, f.table, {});
    EXPECT_TRUE(std::filesystem::exists(target));
    // An empty selection still replaces the old file, with a zero-byte one.
    EXPECT_EQ(std::filesystem::file_size(target), 0u);
}

#ifndef _WIN32
// The system's texts and links as POSIX has them; Windows has its own tests.
TEST_F(SaveFile, MissingFolderOrFolderTargetIsCannotCreateWithTheFullPath) {
    const auto f = Sample();
    const auto missing = dir_ / "no such folder" / "x.dvb";
    try {
        SaveDvb98File(missing.string(), f.tree, f.table, {1});
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + missing.string() + "\". No such file or directory");
    }
    try {
        SaveDvb98File(dir_.string(), f.tree, f.table, {1});
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + dir_.string() + "\". Is a directory");
    }
    // Neither failed save leaves a file in the directory.
    EXPECT_EQ(FilesInDir(), 0u);
}

// A disk that fills after budget bytes.
os::TFaultHook FailAfterSomeBytes(std::size_t budget) {
    // Only writes are limited: each is shortened to the bytes left, and once none remain the call
    // reports ENOSPC. Any other call gets 0 and runs unhindered. The budget is captured by value
    // and lives on in the hook between calls.
    return [budget](os::TCall call, std::size_t& n) mutable {
        if (call != os::TCall::Write) return 0;
        if (budget == 0) return ENOSPC;
        n = std::min(n, budget);
        budget -= n;
        return 0;
    };
}

TEST_F(SaveFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const auto f = Sample();
    const auto target = dir_ / "keep.dvb";
    Put(target, "precious");
    try {
        // 70 bytes take the first 64-byte entry and 6 bytes of the second before the disk is full.
        const TFaultScope faults(FailAfterSomeBytes(70));
        TFileWriteStream file(target.string());
        WriteDvb98(f.tree, f.table, std::vector<bool>(f.tree.Size(), true), file);
        file.Commit();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot write file \"" + target.string() + "\". No space left on device");
    }
    EXPECT_EQ(Contents(target), Bytes({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(SaveFile, WritingThroughASymbolicLinkReplacesTheFileItPointsTo) {
    const auto f = Sample();
    const auto real = dir_ / "real.dvb";
    const auto link = dir_ / "link.dvb";
    Put(real, "old");
    std::filesystem::create_symlink(real, link);
    // The link stays a link, while the file it names gets the group-A entry.
    SaveDvb98File(link.string(), f.tree, f.table, {0, 1});
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Contents(real), Of(EncodeGroupEntry(f.tree.Text(1))));
}

TEST(FileReadStream, OpenFailureNamesTheFullPathAndTheCause) {
    const std::string relative = "surely-not-here.dat";
    try {
        TFileReadStream stream(relative);
        FAIL() << "no error";
    } catch (const Error& e) {
        // The relative name appears resolved against the working directory.
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" +
                                             (std::filesystem::current_path() / relative).string() +
                                             "\". No such file or directory");
    }
}

#endif  // _WIN32

TEST(FileReadStream, ReadsShortAtTheEndAndNothingPastIt) {
    const auto path =
        std::filesystem::temp_directory_path() / ("ferrolist-read-" + std::to_string(::getpid()));
    // 200000 bytes of the pattern i × 7 mod 256, so a misplaced byte shows.
    Bytes data(200000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
    TFileReadStream stream(path.string());
    TMemoryReadStream memory(data);
    // The same moves on both streams give the same bytes.
    const std::vector<std::pair<std::int64_t, std::size_t>> moves = {
        {0, 10}, {65530, 20}, {131072, 70000}, {199990, 50}, {250000, 5}, {100, 1}};
    // The reads start at 0, straddle 65536, run from 131072 past the end (a short read), start
    // past the end (no bytes), then return to 100.
    for (const auto& [at, n] : moves) {
        stream.SetPosition(at);
        memory.SetPosition(at);
        // Both buffers start as 0xAA, so bytes a read left unfilled must match too.
        Bytes a(n, 0xAA), b(n, 0xAA);
        EXPECT_EQ(stream.Read(a.data(), n), memory.Read(b.data(), n));
        EXPECT_EQ(a, b);
        EXPECT_EQ(stream.Position(), memory.Position());
    }
    // From 101, a seek of -1000000 would go before the start, so it fails and leaves the position
    // at 101; a seek of -101 lands exactly on 0.
    EXPECT_FALSE(stream.Seek(-1000000));
    EXPECT_EQ(stream.Position(), 101);
    EXPECT_TRUE(stream.Seek(-101));
    EXPECT_EQ(stream.Position(), 0);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace ferrolist

namespace ferrolist {
namespace {

TEST(DecodeDvb98, TellsAChannelThatBeginsLikeTheMarkerFromAGroup) {
    TChannels r = Nordlicht();
    // The SID and PMT PID are set so the channel entry's opening bytes look like the group marker;
    // the decoder must still take it as a channel.
    r.ChID.m_SID = 0x5300;
    r.PMTPID = 0x4F00;
    Bytes bytes = Of(EncodeChannelEntry(r));
    const Bytes group = Of(EncodeGroupEntry(u"G"));
    bytes.insert(bytes.end(), group.begin(), group.end());
    // One stray byte after the two entries is reported as trailing, not decoded.
    bytes.push_back(0x44);
    std::size_t trailing = 0;
    const auto entries = DecodeDvb98(bytes, &trailing);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0].isGroup);
    EXPECT_EQ(entries[0].sid, 0x5300);
    EXPECT_EQ(entries[0].text, "Nordlicht TV");
    EXPECT_TRUE(entries[1].isGroup);
    EXPECT_EQ(entries[1].text, "G");
    EXPECT_EQ(trailing, 1u);
}

}  // namespace
}  // namespace ferrolist

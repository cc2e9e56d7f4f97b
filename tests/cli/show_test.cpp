/*
 * Checks the command-line printers against fixed inputs: the JSON of a channel, of a tree node and
 * of the whole document with and without a tree and header, the text table of channels, the
 * indented tree outline, and the listing of a DVB entry file. Builders at the top make a fully
 * filled channel, a one-channel table and a small tree whose group holds a kept reference before
 * its linked channel. Most tests compare exact strings, and some only search for fragments. The
 * DVB tests feed bytes through a TMemoryReadStream and also check the TDvbSummary that PrintDvb
 * returns.
 */
#include "show.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "dvb98.h"

namespace ferrolist::cli {
namespace {

// Gives every field the printers show its own value, so a swapped or dropped field changes the
// output; the quotes in the name exercise JSON escaping.
TChannels Nordlicht() {
    TChannels c;
    const std::u16string name = u"Nordlicht \"TV\"";
    std::copy(name.begin(), name.end(), c.Name.begin());
    c.Name[20] = u'X';  // after the NUL: not part of the row text
    // Byte k of Prov holds k, which ProvHex turns back into the expected hex 000102...3f.
    for (std::size_t k = 0; k < c.Prov.size(); ++k) c.Prov[k] = static_cast<std::uint8_t>(k);
    // The seven identity fields in the order the JSON keys list them: TID, SID, satellite
    // position, LNB, NID, PCR place, frequency; 0x0203 prints as 515.
    c.ChID = {1107, 28006, 192, 0x0203, 1, 77, -11954000};
    c.Numb = 12;
    c.SR = 27500000;
    // Pol 2 shows that any nonzero value prints as true in JSON and as H in the table, not only 1.
    c.Pol = 2;
    c.Crypt = 0;
    c.VideoPID = 1023;
    c.AudioPID = 1025;
    c.TTPID = 1027;
    c.PCRPID = 1024;
    c.PMTPID = 100;
    c.AC3PID = 1026;
    c.nnn = 5;
    return c;
}

// Byte k yields its high digit k >> 4 and its low digit k & 0xF, so k = 26 gives 1a; 64 bytes make
// 128 digits.
std::string ProvHex() {
    std::string hex;
    const char* digits = "0123456789abcdef";
    for (int k = 0; k < 64; ++k) {
        hex += digits[k >> 4];
        hex += digits[k & 0xF];
    }
    return hex;
}

// The name ends at its first NUL, so the X at unit 20 is absent; its quotes are escaped; Serv and
// PMCPID, which Nordlicht leaves unset, print as 0; Pol 2 and Crypt 0 print as true and false.
TEST(ChannelJson, HoldsExactlyTheKeysInOrder) {
    std::string json;
    AppendChannelJson(json, Nordlicht());
    EXPECT_EQ(json,
              "{\"nnn\":5,\"Name\":\"Nordlicht \\\"TV\\\"\",\"m_TID\":1107,\"m_SID\":28006,"
              "\"m_SatPosition\":192,\"m_LNB\":515,\"m_NID\":1,\"m_PCR\":77,\"m_Freq\":-11954000,"
              "\"SR\":27500000,\"Pol\":true,\"Crypt\":false,\"Numb\":12,\"Serv\":0,"
              "\"VideoPID\":1023,\"AudioPID\":1025,\"TTPID\":1027,\"PCRPID\":1024,"
              "\"PMTPID\":100,\"PMCPID\":0,\"AC3PID\":1026,\"Prov\":\"" +
                  ProvHex() + "\"}");
}

// A name with no NUL prints all 64 units, Crypt with only its top bit set still reads true, and a
// default channel's Prov prints as 128 zero digits.
TEST(ChannelJson, NameOfAllSixtyFourUnitsAndFlagsOfAnyNonzeroValue) {
    TChannels c;
    c.Name.fill(u'a');
    c.Crypt = 0x80000000u;
    std::string json;
    AppendChannelJson(json, c);
    EXPECT_NE(json.find("\"Name\":\"" + std::string(64, 'a') + "\""), std::string::npos);
    EXPECT_NE(json.find("\"Pol\":false,\"Crypt\":true"), std::string::npos);
    EXPECT_NE(json.find("\"Prov\":\"" + std::string(128, '0') + "\""), std::string::npos);
}

// One entry, named as the small tree's channel node shows it.
const TChannelTable& SmallTable() {
    // Built once and kept, so every SmallTree links to the same lasting table.
    static const TChannelTable table = [] {
        TChannelTable t;
        TChannels c;
        const std::u16string name = u"Nordlicht";
        std::copy(name.begin(), name.end(), c.Name.begin());
        t.DtCh = {c};
        t.Cnt = 1;
        return t;
    }();
    return table;
}

// A reference of the small tree that matches no channel: its PCR place and
// a byte after its identity came with it.
TChannelRef KeptRef() {
    TChannelRef ref;
    // 0x3412 fills the PCR place: the JSON prints it as 13330 and the entry hex as the bytes 12
    // 34, low byte first.
    ref.id = {7, 8, 9, 10, 11, 0x3412, -2};
    return ref;
}
TRefTail KeptTail() {
    TRefTail tail{};
    // The identity takes bytes 0 to 15, so byte 16 is the first tail byte the entry shows, as cd.
    tail[16] = 0xCD;
    tail[32] = 0xAB;  // past a 29-byte entry
    return tail;
}

// A title, a group Favourites holding a kept reference at place 0 and then a channel node on table
// entry 0, and an empty group; the kept reference is no node, so Size() is 4.
TChannelTree SmallTree() {
    TChannelTree tree;
    tree.LinkTo(SmallTable());
    // A full 64-unit title, so the JSON textBytes cover every unit, the Z after the NUL included.
    std::u16string title(64, u'\0');
    title[0] = u'T';
    title[2] = u'Z';  // behind the NUL
    const auto root = tree.AddRoot(title);
    const auto group = tree.AddChild(root, u"Favourites");
    // Place 0 puts the kept reference ahead of the channel that AddChannel adds next, which is
    // where PrintJson lists it.
    tree.KeepReference(group, 0, KeptRef(), tree.InternTail(KeptTail()));
    tree.AddChannel(group, 0, TChannelRef{});
    tree.AddChild(root, u"Empty");
    return tree;
}

// Hexadecimal digits of a 64-unit field holding text.
std::string TextHex(std::u16string_view text) {
    std::string hex;
    const char* digits = "0123456789abcdef";
    for (std::size_t u = 0; u < 64; ++u) {
        const char16_t unit = u < text.size() ? text[u] : u'\0';
        for (const unsigned byte : {unit & 0xFFu, unsigned{unit} >> 8}) {
            hex += digits[byte >> 4];
            hex += digits[byte & 0xF];
        }
    }
    return hex;
}

// Only indices below Size() are printed, so the kept reference is absent here; the title and
// groups carry textBytes and a null channel, and the channel node carries its table index, its
// reference as identity fields and its raw entry bytes instead.
TEST(TreeJson, NodesInFlatOrderWithDepthTextLinkAndWhatTheFileHeld) {
    const TChannelTree tree = SmallTree();
    std::string json;
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        json += (k ? "," : "");
        AppendTreeNodeJson(json, tree, k);
    }
    EXPECT_EQ(json,
              "{\"index\":0,\"kind\":\"title\",\"depth\":0,\"text\":\"T\",\"channel\":null,"
              "\"textBytes\":\"" +
                  TextHex(std::u16string({u'T', u'\0', u'Z'})) +
                  "\"},"
                  "{\"index\":1,\"kind\":\"group\",\"depth\":1,\"text\":\"Favourites\","
                  "\"channel\":null,\"textBytes\":\"" +
                  TextHex(u"Favourites") +
                  "\"},"
                  "{\"index\":2,\"kind\":\"channel\",\"depth\":2,\"text\":\"Nordlicht\","
                  "\"channel\":0,\"ref\":{\"kind\":\"identity\",\"m_TID\":0,\"m_SID\":0,"
                  "\"m_SatPosition\":0,\"m_LNB\":0,\"m_NID\":0,\"m_PCR\":0,\"m_Freq\":0},"
                  "\"entry\":\"" +
                  std::string(66, '0') +
                  "\"},"
                  "{\"index\":3,\"kind\":\"group\",\"depth\":1,\"text\":\"Empty\","
                  "\"channel\":null,\"textBytes\":\"" +
                  TextHex(u"Empty") + "\"}");
}

// In the layout of the file: the reference laid over its entry's bytes.
TEST(TreeJson, AReferenceMatchingNoChannelStandsInItsPlace) {
    // Layout code 106 makes entries of 29 bytes: the 16 identity bytes, the tail byte cd and 12
    // zero bytes, 58 digits in all.
    const TChannelTree tree = SmallTree();
    TTreeHeader header;
    header.layoutCode = 106;
    header.bytes[0] = 0x5A;
    std::ostringstream out;
    PrintJson(out, SmallTable(), &tree, header);
    const std::string json = out.str();
    // The kept reference has no index, no text and no table channel, and sits at depth 2 inside
    // the group.
    const std::string kept =
        "\n{\"index\":null,\"kind\":\"reference\",\"depth\":2,\"text\":\"\",\"channel\":null,"
        "\"ref\":{\"kind\":\"identity\",\"m_TID\":7,\"m_SID\":8,\"m_SatPosition\":9,"
        "\"m_LNB\":10,\"m_NID\":11,\"m_PCR\":13330,\"m_Freq\":-2},"
        "\"entry\":\"0700080009000a000b001234feffffffcd" +
        std::string(24, '0') + "\"},";
    // Comparing the three offsets checks that the kept reference lands between the group, index 1,
    // and its channel, index 2.
    const std::size_t group = json.find("{\"index\":1,");
    const std::size_t at = json.find(kept);
    const std::size_t channel = json.find("{\"index\":2,");
    ASSERT_NE(at, std::string::npos) << json;
    EXPECT_LT(group, at);
    EXPECT_LT(at, channel);
    // The 2106 header bytes print as 4212 digits: 5a for byte 0, then 4210 zeros.
    EXPECT_TRUE(json.ends_with("\n],\"layoutCode\":106,\"header\":\"5a" + std::string(4210, '0') +
                               "\"}\n"));
}

// Without a tree the document is only the channels array; with one, the tree array follows; an
// empty tree given no header still prints layoutCode 0 and 4212 zero digits from the default
// TTreeHeader.
TEST(Json, TreeKeyOnlyWithATree) {
    TChannelTable table;
    table.DtCh = {Nordlicht()};
    table.Cnt = 1;
    std::ostringstream without;
    PrintJson(without, table, nullptr);
    // rfind from position 0 returns 0 only when the output starts with the text.
    EXPECT_EQ(without.str().rfind("{\"channels\":[\n{\"nnn\":5,", 0), 0u);
    EXPECT_EQ(without.str().find("\"tree\""), std::string::npos);
    EXPECT_EQ(without.str().substr(without.str().size() - 4), "\n]}\n");

    const TChannelTree tree = SmallTree();
    std::ostringstream with;
    PrintJson(with, table, &tree);
    EXPECT_NE(with.str().find("\n],\"tree\":[\n{\"index\":0,"), std::string::npos);

    TChannelTable empty;
    TChannelTree noNodes;
    std::ostringstream none;
    PrintJson(none, empty, &noNodes);
    EXPECT_EQ(none.str(), "{\"channels\":[\n],\"tree\":[\n],\"layoutCode\":0,\"header\":\"" +
                              std::string(4212, '0') + "\"}\n");
}

// Two DtCh entries with Cnt 2 give a heading, one row each and a count line, with nothing after
// it.
TEST(ChannelTable, OneLinePerEntryUnderAHeadingThenTheCount) {
    TChannelTable table;
    table.DtCh = {Nordlicht(), TChannels{}};
    table.DtCh[1].Name[0] = u'\x1b';  // a name cannot drive the terminal
    table.Cnt = 2;
    std::ostringstream out;
    PrintChannelTable(out, table);
    std::istringstream lines(out.str());
    std::string heading, first, second, count, extra;
    std::getline(lines, heading);
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, count);
    EXPECT_FALSE(std::getline(lines, extra));
    EXPECT_EQ(heading,
              "      #     Freq kHz  Pol    SR sym/s    Sat    TID    NID    SID  Video  Audio     "
              "TT    PCR    PMT  Scrambled  Name");
    // A nonzero flag of any value is H, as the window shows it.
    EXPECT_EQ(first,
              "      0    -11954000    H    27500000    192   1107      1  28006   1023   1025   "
              "1027   1024    100  no         Nordlicht \"TV\"");
    // The second row is a default channel: its number and frequency 0 fill the first 22 columns,
    // and Pol 0 prints V.
    EXPECT_EQ(second.substr(0, 22), "      1            0  ");
    EXPECT_EQ(second.substr(22, 3), "  V");
    EXPECT_EQ(second.substr(second.size() - 6), "\\u001b");
    EXPECT_EQ(count, "2 channels");

    std::ostringstream one;
    // The count line follows Cnt even though DtCh still holds two entries, and drops the plural
    // for 1.
    table.Cnt = 1;
    PrintChannelTable(one, table);
    EXPECT_TRUE(one.str().ends_with("\n1 channel\n"));
}

// Each line is the node index right-aligned in 7 columns, two spaces, then two more per depth; a
// channel node prints # with its table index before the linked name; the kept reference counts
// neither as a node nor as a channel.
TEST(TreeOutline, IndentsByDepthAndNamesTheLinkedEntry) {
    std::ostringstream out;
    PrintTreeOutline(out, SmallTree());
    EXPECT_EQ(out.str(),
              "      0  T\n"
              "      1    Favourites\n"
              "      2      #0 Nordlicht\n"
              "      3    Empty\n"
              "4 nodes: 2 groups, 1 channel\n");
}

// Three 64-byte entries, a group, a channel and one of 0x41 bytes that lacks the marker, then a
// byte too few to make another.
std::vector<std::uint8_t> DvbBytes() {
    std::vector<std::uint8_t> bytes;
    const auto add = [&](const dvb::TEntry& e) { bytes.insert(bytes.end(), e.begin(), e.end()); };
    add(EncodeGroupEntry(u"Caf\u00e9"));
    add(EncodeChannelEntry(Nordlicht()));
    dvb::TEntry junk{};
    junk.fill(0x41);
    add(junk);
    bytes.push_back(0x44);  // a byte that makes no entry
    return bytes;
}

// The unmarked entry counts among the entries and its index is recorded; the lone byte counts as
// trailing; the é of the group name prints as UTF-8.
TEST(DvbListing, OneLinePerEntryAndWhatDoesNotFit) {
    TMemoryReadStream in(DvbBytes());
    std::ostringstream out;
    const TDvbSummary summary = PrintDvb(out, in, false);
    EXPECT_EQ(summary.entries, 3u);
    EXPECT_EQ(summary.unmarked, 1u);
    EXPECT_EQ(summary.firstUnmarked, std::vector<std::uint64_t>({2}));
    EXPECT_EQ(summary.trailingBytes, 1u);

    std::istringstream lines(out.str());
    std::string group, channel, unmarked, count, extra;
    std::getline(lines, group);
    std::getline(lines, channel);
    std::getline(lines, unmarked);
    std::getline(lines, count);
    EXPECT_FALSE(std::getline(lines, extra));
    EXPECT_EQ(count, "3 entries: 1 group, 2 channel entries");
    EXPECT_EQ(group, "     0  group     Caf\xc3\xa9");
    // -11954000 kHz / 1000 keeps its low 16 bits: 65536 - 11954 = 53582.
    EXPECT_EQ(
        channel,
        "     1  channel   53582 MHz  pol H  SR 27500  LNB   3  SID 28006  TID  1107  NID     "
        "1  PMT   100  video  1023  audio  1025  PCR  1024  TT  1027  PMC     0  free       "
        "Nordlicht \"TV\"");
    // Only the index and kind of the unmarked entry are checked, since its other columns come from
    // the 0x41 bytes.
    EXPECT_EQ(unmarked.rfind("     2  unmarked", 0), 0u);
}

// Besides the marker flag, each channel entry gives its decoded fields: 27500000 sym/s as srKsps
// 27500 and the frequency as the same 53582 the text listing shows; the leftover byte count closes
// the object.
TEST(DvbListing, JsonHoldsTheEntriesAndTheLeftoverBytes) {
    TMemoryReadStream in(DvbBytes());
    std::ostringstream out;
    PrintDvb(out, in, true);
    const std::string json = out.str();
    EXPECT_EQ(json.rfind("{\"entries\":[\n{\"index\":0,\"kind\":\"group\",\"marker\":true,"
                         "\"text\":\"Caf\xc3\xa9\"}",
                         0),
              0u);
    EXPECT_NE(json.find("{\"index\":1,\"kind\":\"channel\",\"marker\":true,\"text\":\"Nordlicht "
                        "\\\"TV\\\"\",\"freqMHz\":53582,\"pol\":true,\"srKsps\":27500,\"lnb\":3,"
                        "\"sid\":28006,\"tid\":1107,\"nid\":1,\"pmtPID\":100,\"videoPID\":1023,"
                        "\"audioPID\":1025,\"pcrPID\":1024,\"ttPID\":1027,\"pmcPID\":0,"
                        "\"scrambled\":false}"),
              std::string::npos);
    EXPECT_NE(json.find("{\"index\":2,\"kind\":\"channel\",\"marker\":false,"), std::string::npos);
    EXPECT_EQ(json.substr(json.size() - 22), "\n],\"trailingBytes\":1}\n");
}

TEST(DvbListing, ReadsLargeFilesPieceByPiece) {
    // More entries than one piece holds, and bytes left over after them.
    const std::size_t count = 10000;
    std::vector<std::uint8_t> bytes;
    for (std::size_t k = 0; k < count; ++k) {
        const dvb::TEntry e = EncodeGroupEntry(u"G");
        bytes.insert(bytes.end(), e.begin(), e.end());
    }
    // 63 zero bytes, one short of an entry, so they count as trailing bytes rather than as one
    // more unmarked entry.
    bytes.resize(bytes.size() + 63, 0);
    TMemoryReadStream in(bytes);
    std::ostringstream out;
    const TDvbSummary summary = PrintDvb(out, in, false);
    EXPECT_EQ(summary.entries, count);
    EXPECT_EQ(summary.unmarked, 0u);
    EXPECT_EQ(summary.trailingBytes, 63u);
    // Index 9999 is padded to width 6, the same width as the 0 of the small listing.
    EXPECT_NE(out.str().find("\n  9999  group     G\n"), std::string::npos);
    EXPECT_TRUE(out.str().ends_with("\n10000 entries: 10000 groups, 0 channel entries\n"));
}

TEST(DvbListing, AnEntryAtAPieceBoundaryIsNotLeftOver) {
    // Exactly 4096 zero-filled entries end on a piece boundary: each lacks the marker, so each is
    // unmarked, and no byte is left over.
    std::vector<std::uint8_t> bytes(4096 * 64, 0);
    TMemoryReadStream in(bytes);
    std::ostringstream out;
    const TDvbSummary summary = PrintDvb(out, in, false);
    EXPECT_EQ(summary.entries, 4096u);
    EXPECT_EQ(summary.unmarked, 4096u);
    EXPECT_EQ(summary.trailingBytes, 0u);
}

}  // namespace
}  // namespace ferrolist::cli

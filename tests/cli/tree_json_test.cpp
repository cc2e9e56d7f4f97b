/*
 * Tests ReadTreeJson, which builds a channel tree and its header from JSON against a fixed
 * two-channel table. Most checks write the result back with WriteTreeFile and compare the bytes
 * with what the testing builders produce. The cases cover a new tree without a header, a layout
 * code after the items, raw entry bytes with a reference laid over them, name units against shown
 * text, long names, and the node limit. A table of malformed documents checks that each message
 * names its line and column.
 */
#include "tree_json.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "builders.h"
#include "channel_tree.h"
#include "error.h"
#include "tables.h"
#include "tree_writer.h"

namespace ferrolist::cli {
namespace {

using testing::Bytes;
using testing::ChannelOf;
using testing::TreeContent;
using testing::TreeFile;
using testing::TreeRef;

// Two channels: 0 on 11778 MHz (a frequency code), 1 on 11778.001 MHz (none).
const TChannelTable& Table() {
    // Built once and shared by every read.
    static const TChannelTable table =
        testing::TableOf({ChannelOf(10, 11778000, u"Ten"), ChannelOf(11, 11778001, u"Eleven")});
    return table;
}

// What one read fills, kept together so Written can write both back.
struct Read {
    TChannelTree tree;
    TTreeHeader header;
};

// "in.json" is only the name each error message starts with.
Read FromJson(const std::string& json) {
    Read read;
    ReadTreeJson(json, "in.json", Table(), read.tree, read.header);
    return read;
}

// Writes the read tree and header to bytes in memory, the form the expectations are built in.
Bytes Written(const Read& read) {
    TMemoryWriteStream out;
    WriteTreeFile(read.tree, read.header, out);
    return out.Bytes();
}

// The full identity, which layout 107 writes for a channel named by its table index.
TreeRef Full(const TChannels& c) { return testing::FullRefOf(c); }

// The short form: only SID, satellite position 192 and a frequency code are set; the rest keep
// their defaults.
TreeRef Short(std::uint16_t sid, std::uint16_t freqCode) {
    TreeRef r;
    r.sid = sid;
    r.satPos = 192;
    r.freqCode = freqCode;
    return r;
}

// Two lowercase digits per byte, high digit first, as entry, header and textBytes take them.
std::string Hex(const Bytes& bytes) {
    std::string hex;
    const char* digits = "0123456789abcdef";
    for (const std::uint8_t b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 0xF];
    }
    return hex;
}

const std::string kGroup = "{\"kind\":\"group\",\"text\":\"G\"}";

// A script's own tree: no header, channels by table index, a reference by its
// fields. It is a new tree: layout 107.
TEST(TreeJsonReader, BuildsANewTreeFromItemsThatNameTheirChannels) {
    // The reference item becomes a kept reference rather than a node, and the member "unknown" is
    // ignored.
    const Read read = FromJson(
        "{\"tree\":[{\"kind\":\"title\",\"text\":\"Neu\"},"
        "{\"kind\":\"group\",\"text\":\"G\"},"
        "{\"kind\":\"channel\",\"channel\":0},"
        "{\"kind\":\"reference\",\"ref\":{\"kind\":\"identity\",\"m_TID\":1,\"m_SID\":2,"
        "\"m_SatPosition\":3,\"m_LNB\":4,\"m_NID\":5,\"m_PCR\":7,\"m_Freq\":-6}},"
        "{\"kind\":\"channel\",\"channel\":0,\"unknown\":[{}]}]}");
    TreeContent expected;
    expected.layoutCode = 107;
    expected.title = u"Neu";
    TreeRef other;
    other.tid = 1;
    other.sid = 2;
    other.satPos = 3;
    other.lnb = 4;
    other.nid = 5;
    other.pcrPlace = 7;
    other.freq = -6;
    // The written group still holds three references, with the kept one between the two channels.
    expected.groups = {{u"G", {Full(Table().DtCh[0]), other, Full(Table().DtCh[0])}}};
    EXPECT_EQ(Written(read), TreeFile(expected));
    // Matched as a load matches: the reference to no channel is kept.
    ASSERT_EQ(read.tree.Size(), 4u);
    // Node 3 is the second channel item, since the reference item takes no node; KeptPlace 1 puts
    // the kept reference after the group's first channel.
    EXPECT_EQ(read.tree.Link(2), 0);
    EXPECT_EQ(read.tree.Link(3), 0);
    EXPECT_EQ(read.tree.KeptCount(), 1u);
    EXPECT_EQ(read.tree.KeptPlace(0), 1);
}

// The layout code may follow the items; a channel named by index is written
// as the short layout holds it.
TEST(TreeJsonReader, TakesTheLayoutCodeWhereverItStands) {
    const Read read = FromJson(
        "{\"tree\":[{\"kind\":\"group\",\"text\":\"G\"},{\"kind\":\"channel\",\"channel\":0}],"
        "\"layoutCode\":999}");
    TreeContent expected;
    expected.layoutCode = 999;
    // Under code 999 the channel on table entry 0 is written as the short form of SID 10 and its
    // frequency's code.
    expected.groups = {{u"G", {Short(10, 23556)}}};
    EXPECT_EQ(Written(read), TreeFile(expected));
}

// "entry" gives all the bytes of the entry, "ref" the reference laid over
// them.
TEST(TreeJsonReader, AnEntryGivesItsBytesAndARefTakesThePlaceOfItsReference) {
    // 2106 bytes, the size that 4212 header digits give; the layout code 110 sits at byte 4.
    Bytes header(2106, 0);
    testing::PutI32(header, 4, 110);
    header[3] = 0x77;  // a byte the reader does not interpret
    // Layout 110 entries are 32 bytes, so each entry string holds 64 digits; the first channel
    // item's bytes are written unchanged.
    Bytes entry(32, 0xEE);
    testing::PutShortIdentity(entry, 0, Short(10, 23556));
    const std::string items =
        "{\"kind\":\"group\",\"text\":\"G\"},{\"kind\":\"channel\",\"entry\":\"" + Hex(entry) +
        "\"},{\"kind\":\"channel\",\"entry\":\"" + Hex(entry) +
        "\",\"ref\":{\"kind\":\"short\",\"m_SID\":99,\"m_SatPosition\":1,"
        "\"freqCode\":2}}";
    const Read read = FromJson("{\"header\":\"" + Hex(header) + "\",\"tree\":[" + items + "]}");
    EXPECT_EQ(read.header.layoutCode, 110);
    // The second item keeps the 0xEE bytes past the reference; only the short identity at its
    // start takes the ref's fields.
    Bytes other = entry;
    testing::PutShortIdentity(other, 0, [] {
        TreeRef r;
        r.sid = 99;
        r.satPos = 1;
        r.freqCode = 2;
        return r;
    }());
    Bytes expected = header;
    // The writer sets the words at bytes 8 and 16, here to 2106 and to 1, and passes the rest of
    // the header through, byte 3 included.
    testing::PutI32(expected, 8, 2106);
    testing::PutI32(expected, 16, 1);
    Bytes group(136, 0);
    // The group's first word is its own 136 bytes plus two 32-byte entries, 200; its name fills
    // bytes 4 to 131 and its entry count 2 sits at byte 132.
    testing::PutI32(group, 0, 136 + 64);
    testing::PutText(group, 4, u"G");
    testing::PutI32(group, 132, 2);
    for (const Bytes* part : {&group, &entry, &other}) {
        expected.insert(expected.end(), part->begin(), part->end());
    }
    EXPECT_EQ(Written(read), expected);
}

// The units of a name as the file held them stand while the text is what
// they show (a unit without its partner shows as U+FFFD); a text the script
// changed stands instead.
TEST(TreeJsonReader, NamesKeepTheirUnitsUntilTheTextChanges) {
    // A lone high surrogate at unit 1 shows as U+FFFD and the NUL at unit 2 ends the text, so the
    // title's text A followed by U+FFFD is exactly what these units show.
    std::u16string units(64, u'\0');
    units[0] = u'A';
    units[1] = char16_t{0xD800};
    units[3] = u'Z';  // behind the NUL
    Bytes field(128, 0);
    testing::PutText(field, 0, units);
    const std::string bytes = "\"textBytes\":\"" + Hex(field) + "\"";
    const Read read = FromJson("{\"tree\":[{\"kind\":\"title\",\"text\":\"A\xef\xbf\xbd\"," +
                               bytes + "},{\"kind\":\"group\",\"text\":\"A\"," + bytes +
                               "},{\"kind\":\"group\"," + bytes + "}]}");
    // The title and the group without text keep all 64 units, the Z included; the group whose text
    // is only A takes that text.
    EXPECT_EQ(read.tree.OwnText(0), units);
    EXPECT_EQ(read.tree.OwnText(1), u"A");
    EXPECT_EQ(read.tree.OwnText(2), units);
}

// A name longer than a TREE file holds is cut as it is read; cut, it is no
// longer the text its units show, so the text stands.
TEST(TreeJsonReader, LongNamesAreCutToWhatTheFileHolds) {
    // 100000 units, far past the 64 a field holds.
    const std::string longName(100000, 'N');
    std::u16string units(64, u'B');
    units[63] = char16_t{0xD800};
    Bytes field(128, 0);
    testing::PutText(field, 0, units);
    // The group's text is the 64 units its field shows plus an x, so it differs and the cut text
    // wins: 63 B then the unit U+FFFD, not the field's surrogate 0xD800.
    const std::string shownAndMore = std::string(63, 'B') + "\xef\xbf\xbdx";
    const Read read = FromJson("{\"tree\":[{\"kind\":\"title\",\"text\":\"" + longName +
                               "\"},{\"kind\":\"group\",\"text\":\"" + shownAndMore +
                               "\",\"textBytes\":\"" + Hex(field) + "\"}]}");
    EXPECT_EQ(read.tree.OwnText(0), std::u16string(64, u'N'));
    EXPECT_EQ(read.tree.OwnText(1), std::u16string(63, u'B') + u"\uFFFD");
}

// The node limit counts every item that makes a node or a kept reference,
// and names the item that passes it.
TEST(TreeJsonReader, TheNodeLimitNamesTheItemThatPassesIt) {
    // A title, a group and references, one item a line.
    std::string json = "{\"tree\":[\n{\"kind\":\"title\"},\n" + kGroup;
    const std::string ref = ",\n{\"kind\":\"reference\",\"channel\":1}";
    json.reserve(json.size() + ref.size() * TChannelTree::kMaxNodes + 16);
    // k from 2 to kMaxNodes adds kMaxNodes - 1 references, which with the title and group make
    // kMaxNodes + 1 items, one past the limit; the last one stands on line kMaxNodes + 2.
    for (std::size_t k = 2; k <= TChannelTree::kMaxNodes; ++k) json += ref;
    json += "]}";
    try {
        FromJson(json);
        FAIL() << "read";
    } catch (const Error& e) {
        // Lines: the array's, the title's, the group's, then references.
        EXPECT_EQ(std::string(e.what()),
                  "in.json: line " + std::to_string(TChannelTree::kMaxNodes + 2) +
                      ", column 1: " + Error(msg::TooManyNodes(TChannelTree::kMaxNodes)).what());
    }
}

// One malformed document: what names the case, and message is the expected text after the file
// name.
struct ErrorCase {
    const char* what;
    std::string json;
    std::string message;  // after "in.json: "
};
// Makes gtest print a failing case by its name.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }

class TreeJsonError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(TreeJsonError, NamesThePlaceAndWhatIsWrong) {
    const ErrorCase& c = GetParam();
    try {
        FromJson(c.json);
        FAIL() << "read";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "in.json: " + c.message);
    }
}

// Columns count from 1 at the character where the fault starts: kGroup has 27 characters after
// {"tree":[, so a second item starts at column 38, and in NoSuchChannel the 2 stands at column 66.
// With the layout code after the items, a fault the code reveals is still placed at the item,
// column 62, the same spot as column 79 when the 17 characters of the code come first. The last
// argument names each case by its what.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeJsonError,
    ::testing::Values(
        ErrorCase{"NotAnObject", "[]", "line 1, column 1: an object should stand here"},
        ErrorCase{"NoTree", "{\"channels\":[]}",
                  "line 1, column 1: the object lacks its member \"tree\""},
        ErrorCase{"TreeNotAnArray", "{\"tree\":{}}",
                  "line 1, column 9: an array should stand here"},
        ErrorCase{"TreeTwice", "{\"tree\":[],\"tree\":[]}",
                  "line 1, column 12: the member \"tree\" is given twice"},
        ErrorCase{"NotJsonAfterTheTree", "{\"tree\":[]} x",
                  "line 1, column 13: the text goes on after its value"},
        ErrorCase{"ItemNotAnObject", "{\"tree\":[1]}",
                  "line 1, column 10: an object should stand here"},
        ErrorCase{"ItemWithoutKind", "{\"tree\":[{\"text\":\"x\"}]}",
                  "line 1, column 10: the object lacks its member \"kind\""},
        ErrorCase{"UnknownKind", "{\"tree\":[{\"kind\":\"node\"}]}",
                  "line 1, column 18: \"kind\" is \"node\", which is none of title, group, "
                  "channel, reference"},
        ErrorCase{"TitleLater", "{\"tree\":[" + kGroup + ",{\"kind\":\"title\"}]}",
                  "line 1, column 38: a title may only be the first item"},
        ErrorCase{"ChannelBeforeAnyGroup", "{\"tree\":[{\"kind\":\"channel\",\"channel\":0}]}",
                  "line 1, column 10: a channel or a reference before the first group"},
        ErrorCase{"WrongDepth", "{\"tree\":[{\"kind\":\"group\",\"depth\":2}]}",
                  "line 1, column 34: a group item has depth 1"},
        ErrorCase{"NoReference", "{\"tree\":[" + kGroup + ",{\"kind\":\"channel\"}]}",
                  "line 1, column 38: the item names its channel neither by \"channel\" nor by "
                  "\"ref\" nor by \"entry\""},
        ErrorCase{"NoSuchChannel",
                  "{\"tree\":[" + kGroup + ",{\"kind\":\"channel\",\"channel\":2}]}",
                  "line 1, column 66: the channel table has no channel 2: it holds 2"},
        ErrorCase{"NegativeChannel",
                  "{\"tree\":[" + kGroup + ",{\"kind\":\"channel\",\"channel\":-1}]}",
                  "line 1, column 66: an integer from 0 to 2147483647 should stand here"},
        ErrorCase{"ShortReferenceInAFullLayout",
                  "{\"layoutCode\":106,\"tree\":[" + kGroup +
                      ",{\"kind\":\"channel\",\"ref\":{\"kind\":\"short\",\"m_SID\":1,"
                      "\"m_SatPosition\":2,\"freqCode\":3}}]}",
                  "line 1, column 79: a short reference, which a file of layout code 106 cannot "
                  "hold: its entries hold full identities"},
        ErrorCase{
            "NoFrequencyCode",
            "{\"layoutCode\":110,\"tree\":[" + kGroup + ",{\"kind\":\"channel\",\"channel\":1}]}",
            "line 1, column 83: the frequency 11778001 has no frequency code, which an "
            "entry of layout code 110 holds"},
        // The layout code after the items: an item the layout cannot take is
        // named once the code is known.
        ErrorCase{"ShortReferenceBeforeAFullLayoutCode",
                  "{\"tree\":[" + kGroup +
                      ",{\"kind\":\"channel\",\"ref\":{\"kind\":\"short\",\"m_SID\":1,"
                      "\"m_SatPosition\":2,\"freqCode\":3}}],\"layoutCode\":106}",
                  "line 1, column 62: a short reference, which a file of layout code 106 cannot "
                  "hold: its entries hold full identities"},
        ErrorCase{"EntryBeforeTheLayoutCodeOfAnotherSize",
                  "{\"tree\":[" + kGroup + ",{\"kind\":\"channel\",\"entry\":\"" +
                      std::string(66, '0') + "\"}],\"layoutCode\":110}",
                  "line 1, column 64: 64 hexadecimal digits should stand here"},
        ErrorCase{"TheFirstItemALayoutCannotTake",
                  "{\"tree\":[" + kGroup +
                      ",{\"kind\":\"channel\",\"channel\":0},"
                      "{\"kind\":\"channel\",\"channel\":1},{\"kind\":\"channel\","
                      "\"channel\":1}],\"layoutCode\":110}",
                  "line 1, column 97: the frequency 11778001 has no frequency code, which an "
                  "entry of layout code 110 holds"},
        ErrorCase{"EntryOfAnotherLayout",
                  "{\"tree\":[" + kGroup + ",{\"kind\":\"channel\",\"entry\":\"" +
                      std::string(64, '0') + "\"}]}",
                  "line 1, column 64: 66 hexadecimal digits should stand here"},
        ErrorCase{"EntryNotHex",
                  "{\"tree\":[" + kGroup + ",{\"kind\":\"channel\",\"entry\":\"" +
                      std::string(65, '0') + "g\"}]}",
                  "line 1, column 64: 66 hexadecimal digits should stand here"},
        ErrorCase{"HeaderCut", "{\"header\":\"00\",\"tree\":[]}",
                  "line 1, column 11: 4212 hexadecimal digits should stand here"},
        ErrorCase{"TextBytesCut", "{\"tree\":[{\"kind\":\"title\",\"textBytes\":\"\"}]}",
                  "line 1, column 38: 256 hexadecimal digits should stand here"},
        ErrorCase{"RefWithoutAField",
                  "{\"tree\":[" + kGroup +
                      ",{\"kind\":\"channel\",\"ref\":{\"kind\":\"identity\",\"m_SID\":1}}]}",
                  "line 1, column 62: the object lacks its member \"m_TID\""},
        ErrorCase{"RefOfAnotherKind",
                  "{\"tree\":[" + kGroup + ",{\"kind\":\"channel\",\"ref\":{\"kind\":\"long\"}}]}",
                  "line 1, column 70: \"kind\" is \"long\", which is none of identity, short"},
        ErrorCase{"RefFieldOutOfRange",
                  "{\"tree\":[" + kGroup +
                      ",{\"kind\":\"channel\",\"ref\":{\"kind\":\"short\",\"m_SID\":65536}}]}",
                  "line 1, column 86: an integer from 0 to 65535 should stand here"},
        ErrorCase{"LayoutCodeNotAnInteger", "{\"layoutCode\":\"110\",\"tree\":[]}",
                  "line 1, column 15: an integer should stand here"},
        ErrorCase{"MemberOfAnItemTwice", "{\"tree\":[{\"kind\":\"group\",\"kind\":\"group\"}]}",
                  "line 1, column 26: the member \"kind\" is given twice"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace ferrolist::cli

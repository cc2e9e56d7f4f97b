// The real ferrolist-cli program, run as a user runs it: its standard output,
// standard error, exit status and the files it writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "builders.h"
#include "channel_tree.h"
#include "dat_reader.h"
#include "error.h"
#include "spawn.h"
#include "temp_dir.h"
#include "tree_reader.h"

namespace ferrolist {
namespace {

using testing::Bytes;
using testing::DatChannel;
using testing::FindJq;
using testing::Outcome;
using testing::ReadBytes;
using testing::ReadText;
using testing::Sigpipe;
using testing::Spawn;
using testing::Spawned;
using testing::TempDir;
using testing::TreeContent;
using testing::TreeGroup;
using testing::TreeRef;
using testing::WriteBytes;

// Every DVB98 entry the program writes is this many bytes, so a written file is a multiple of it:
// four entries make the 256 bytes that the convert summary reports.
constexpr std::size_t kEntry = 64;

// Starts the program with the fixture's TempDir and Spawned's default settings. The Outcome
// carries standard output, standard error, the exit status, and whether the process exited or was
// ended by a signal. Tests that need another standard output or SIGPIPE setting call Spawned with
// a Spawn of their own.
Outcome RunProgram(const TempDir& dir, const std::vector<std::string>& args) {
    return Spawned(dir, args);
}

// The worked channel: its DVB98 entry is given byte by byte below.
DatChannel Nordlicht() {
    // These values reappear in several outputs. lnb 0x0203 is m_LNB 515 in show --json, while the
    // DVB98 listing prints LNB 3, its low byte. pol 1 is Pol true and "H"; crypt 0 is Crypt false
    // and "free". freq 11954000 shows as 11954 MHz and sr 27500000 as SR 27500.
    DatChannel c;
    c.tid = 1107;
    c.sid = 28006;
    c.satPos = 192;
    c.lnb = 0x0203;
    c.nid = 1;
    c.freq = 11954000;
    c.name = u"Nordlicht TV";
    c.videoPID = 1023;
    c.ttPID = 1027;
    c.pcrPID = 1023;
    c.pmtPID = 100;
    // Entry 0 of the audio table, chosen by audioIndex 0, gives AudioPID 1025.
    c.audio = {{0, 3, 1025}};
    c.audioIndex = 0;
    c.sr = 27500000;
    c.pol = 1;
    c.crypt = 0;
    return c;
}

// Edge values for the conversion: a negative frequency, and PIDs whose bytes are easy to spot in
// an entry. 0x1234, 0xABCD and 0x0102 read as 4660, 43981 and 258 in JSON. The LNB's low byte is
// 0xFF, and crypt 5 shows as Crypt true and a scrambled entry. pcrPID is left unset and shows as
// PCRPID 0.
DatChannel Zweites() {
    DatChannel c;
    c.tid = 7;
    c.sid = 2;
    c.satPos = 192;
    c.lnb = 0x00FF;
    c.nid = 3;
    c.freq = -1500;
    c.name = u"Zweites";
    c.videoPID = 0x1234;
    c.ttPID = 0xABCD;
    c.pmtPID = 0x0102;
    c.audioIndex = 30;  // past the audio table: AudioPID 0
    // In thousands this is 70000, which does not fit 16 bits. The entry keeps 70000 − 65536 =
    // 4464, which is 0x1170.
    c.sr = 70000000;
    c.pol = 0;
    c.crypt = 5;
    return c;
}

// Every reference uses satellite position 192, which both channels have, so sid and freqCode alone
// decide the match.
TreeRef ShortRef(std::uint16_t sid, std::uint16_t freqCode) {
    TreeRef r;
    r.sid = sid;
    r.satPos = 192;
    r.freqCode = freqCode;
    return r;
}

// Flat order: 0 "Sat", 1 "Favourites", 2 Nordlicht TV, 3 Zweites, 4 "Empty".
Bytes SmallTree() {
    // The reference in "Empty" matches no channel. It stays in show --json as a node with a null
    // index and gives no DVB98 entry, while "Empty" itself still gives one.
    TreeContent selectList;
    selectList.title = u"Sat";
    selectList.groups = {
        // 500 x 23908 = 11954000; 500 x 32765 - 16384000 = -1500.
        TreeGroup{u"Favourites", {ShortRef(28006, 23908), ShortRef(2, 32765)}},
        TreeGroup{u"Empty", {ShortRef(999, 1)}},  // matches nothing
    };
    return testing::TreeFile(selectList);
}

// Each test gets a new TempDir holding a two-channel DAT file and the small tree. out.dvb is only
// named, never made, so a test can tell whether a run created it. dir is declared before the paths
// because members are built in declaration order, and File needs it.
class Cli : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(dat, testing::DatFile({Nordlicht(), Zweites()}));
        WriteBytes(tree, SmallTree());
    }

    TempDir dir;
    const std::string dat = dir.File("list.dat");
    const std::string tree = dir.File("list.tree");
    const std::string dvb = dir.File("out.dvb");
};

// Splits at newlines. A final newline adds no empty line, and an empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The expected JSON shows the Prov field as 128 zero digits.
std::string Zeros(std::size_t n) { return std::string(n, '0'); }

// The bytes as show --json writes them: a string of hexadecimal digits.
std::string HexJson(const Bytes& bytes) {
    std::string hex = "\"";
    const char* digits = "0123456789abcdef";
    for (const std::uint8_t b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 0xF];
    }
    return hex + "\"";
}

// A title or group name as its 64-unit field holds it.
std::string TextBytesJson(std::u16string_view text) {
    // The field is 128 bytes for 64 units. Everything after the text stays zero, so most of the
    // 256 hex digits are zeros.
    Bytes field(128, 0);
    testing::PutText(field, 0, text);
    return HexJson(field);
}

// A short-layout entry of the reference, its other bytes zero.
std::string ShortEntryJson(const TreeRef& ref) {
    // A short-layout entry is 32 bytes; PutShortIdentity writes the reference's identity from
    // offset 0 and the rest stays zero.
    Bytes entry(32, 0);
    testing::PutShortIdentity(entry, 0, ref);
    return HexJson(entry);
}

TEST_F(Cli, ShowJsonIsExactlyTheChannelsAndTheTree) {
    const Bytes file = SmallTree();
    // The expected header is taken from the same bytes the tree file was written from, so the test
    // does not depend on how TreeFile builds them.
    const Bytes header(file.begin(), file.begin() + 2106);
    const Outcome o = RunProgram(dir, {"show", "--dat", dat, "--tree", tree, "--json"});
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    // Each array holds one object per line, with its comma at the line's end. "channel" is an
    // index into channels, null for title and group nodes, and "nnn" numbers the records from 0.
    // Fields the DatChannel leaves unset, such as PMCPID and AC3PID, show as 0.
    EXPECT_EQ(o.out,
              "{\"channels\":[\n"
              "{\"nnn\":0,\"Name\":\"Nordlicht TV\",\"m_TID\":1107,\"m_SID\":28006,"
              "\"m_SatPosition\":192,\"m_LNB\":515,\"m_NID\":1,\"m_PCR\":0,\"m_Freq\":11954000,"
              "\"SR\":27500000,\"Pol\":true,\"Crypt\":false,\"Numb\":0,\"Serv\":0,"
              "\"VideoPID\":1023,\"AudioPID\":1025,\"TTPID\":1027,\"PCRPID\":1023,"
              "\"PMTPID\":100,\"PMCPID\":0,\"AC3PID\":0,\"Prov\":\"" +
                  Zeros(128) +
                  "\"},\n"
                  "{\"nnn\":1,\"Name\":\"Zweites\",\"m_TID\":7,\"m_SID\":2,"
                  "\"m_SatPosition\":192,\"m_LNB\":255,\"m_NID\":3,\"m_PCR\":0,\"m_Freq\":-1500,"
                  "\"SR\":70000000,\"Pol\":false,\"Crypt\":true,\"Numb\":0,\"Serv\":0,"
                  "\"VideoPID\":4660,\"AudioPID\":0,\"TTPID\":43981,\"PCRPID\":0,"
                  "\"PMTPID\":258,\"PMCPID\":0,\"AC3PID\":0,\"Prov\":\"" +
                  Zeros(128) +
                  "\"}\n"
                  "],\"tree\":[\n"
                  "{\"index\":0,\"kind\":\"title\",\"depth\":0,\"text\":\"Sat\","
                  "\"channel\":null,\"textBytes\":" +
                  TextBytesJson(u"Sat") +
                  "},\n"
                  "{\"index\":1,\"kind\":\"group\",\"depth\":1,\"text\":\"Favourites\","
                  "\"channel\":null,\"textBytes\":" +
                  TextBytesJson(u"Favourites") +
                  "},\n"
                  "{\"index\":2,\"kind\":\"channel\",\"depth\":2,\"text\":\"Nordlicht TV\","
                  "\"channel\":0,\"ref\":{\"kind\":\"short\",\"m_SID\":28006,"
                  "\"m_SatPosition\":192,\"freqCode\":23908},\"entry\":" +
                  ShortEntryJson(ShortRef(28006, 23908)) +
                  "},\n"
                  "{\"index\":3,\"kind\":\"channel\",\"depth\":2,\"text\":\"Zweites\","
                  "\"channel\":1,\"ref\":{\"kind\":\"short\",\"m_SID\":2,"
                  "\"m_SatPosition\":192,\"freqCode\":32765},\"entry\":" +
                  ShortEntryJson(ShortRef(2, 32765)) +
                  "},\n"
                  "{\"index\":4,\"kind\":\"group\",\"depth\":1,\"text\":\"Empty\","
                  "\"channel\":null,\"textBytes\":" +
                  TextBytesJson(u"Empty") +
                  "},\n"
                  // The reference that matches no channel, in its place.
                  "{\"index\":null,\"kind\":\"reference\",\"depth\":2,\"text\":\"\","
                  "\"channel\":null,\"ref\":{\"kind\":\"short\",\"m_SID\":999,"
                  "\"m_SatPosition\":192,\"freqCode\":1},\"entry\":" +
                  ShortEntryJson(ShortRef(999, 1)) +
                  "}\n"
                  "],\"layoutCode\":110,\"header\":" +
                  HexJson(header) + "}\n");
}

TEST_F(Cli, ShowJsonWithoutTreeHasNoTreeKey) {
    const Outcome o = RunProgram(dir, {"show", "--json", "--dat", dat});
    EXPECT_EQ(o.status, 0);
    // Without --tree the object closes right after the channel array, so the last four characters
    // are the array's closing line and the brace.
    EXPECT_EQ(o.out.find("\"tree\""), std::string::npos);
    EXPECT_EQ(o.out.substr(o.out.size() - 4), "\n]}\n");
}

TEST_F(Cli, ShowTextListsTheTableThenTheOutline) {
    const Outcome o = RunProgram(dir, {"show", "--dat", dat, "--tree", tree});
    EXPECT_EQ(o.status, 0);
    const auto lines = Lines(o.out);
    // Twelve lines: a heading, one row per channel, the channel count, a blank line, one more
    // line, five nodes and the node summary. The unmatched reference is not among the five nodes,
    // and the title is not counted as a group.
    ASSERT_EQ(lines.size(), 1u + 2u + 1u + 2u + 5u + 1u);
    EXPECT_EQ(lines[1],
              "      0     11954000    H    27500000    192   1107      1  28006   1023   1025   "
              "1027   1023    100  no         Nordlicht TV");
    EXPECT_TRUE(lines[2].ends_with("  yes        Zweites")) << lines[2];
    EXPECT_EQ(lines[3], "2 channels");
    EXPECT_EQ(lines[4], "");
    // The first column is the flat index; channels are marked #0 and #1 by their index in the
    // channel table.
    EXPECT_EQ(lines[8], "      2      #0 Nordlicht TV");
    EXPECT_EQ(lines[9], "      3      #1 Zweites");
    EXPECT_EQ(lines[10], "      4    Empty");
    EXPECT_EQ(lines[11], "5 nodes: 2 groups, 2 channels");
}

// Offsets of a DVB98 channel entry, written out here on their own.
constexpr std::size_t kSID = 4, kPMT = 6, kFreq = 8, kSR = 10, kPol = 14, kLNB = 15, kVideo = 16,
                      kAudio = 18, kPCR = 20, kFree = 22, kPMC = 24, kOne = 26, kTT = 28, kTID = 30,
                      kName = 32, kNID = 62;

// Reads whitespace-separated hexadecimal byte values, stopping at the first token that is not hex.
std::vector<std::uint8_t> Hex(const char* text) {
    std::vector<std::uint8_t> bytes;
    std::istringstream in(text);
    for (unsigned v; in >> std::hex >> v;) bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

// A group entry: the table's eight bytes, zeros up to 64 bytes, and the name copied one char per
// byte from offset 32, where the reading loop further down looks for a group's text.
std::vector<std::uint8_t> GroupEntry(const std::string& text) {
    std::vector<std::uint8_t> e = Hex("44 00 56 00 53 00 4F 00");
    e.resize(kEntry, 0);
    std::copy(text.begin(), text.end(), e.begin() + 32);
    return e;
}

// Returns the bytes of entry number entry, from 64·entry up to 64·(entry + 1). The caller must
// make sure the file holds that many bytes.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& b, std::size_t entry) {
    return {b.begin() + static_cast<long>(entry * kEntry),
            b.begin() + static_cast<long>((entry + 1) * kEntry)};
}

// n bytes of one entry, starting at offset.
std::vector<std::uint8_t> At(const std::vector<std::uint8_t>& entry, std::size_t offset,
                             std::size_t n) {
    return {entry.begin() + static_cast<long>(offset),
            entry.begin() + static_cast<long>(offset + n)};
}

TEST_F(Cli, ConvertAllWritesTheGroupsAndChannelsByteForByte) {
    // With no selection, every group and channel is written in tree order: Favourites, its two
    // channels, then Empty, whose unmatched reference adds nothing. Standard output stays empty,
    // and the summary goes to standard error.
    const Outcome o = RunProgram(dir, {"convert", "--dat", dat, "--tree", tree, "--out", dvb});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "ferrolist-cli: wrote 4 entries to \"" + dvb +
                         "\": 2 groups, 2 channels, 256 bytes; 0 names shortened, 0 changed\n");
    const auto bytes = ReadBytes(dvb);
    // The title's first group has channels, so the title gives no entry.
    ASSERT_EQ(bytes.size(), 4 * kEntry);
    EXPECT_EQ(Slice(bytes, 0), GroupEntry("Favourites"));
    EXPECT_EQ(Slice(bytes, 1), Hex("44 00 56 00 6D 66 00 64 2E B2 6B 6C 00 00 01 03 "
                                   "03 FF 04 01 03 FF 01 00 00 00 00 01 04 03 04 53 "
                                   "4E 6F 72 64 6C 69 63 68 74 20 54 56 00 00 00 00 "
                                   "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01"));
    const auto z = Slice(bytes, 2);
    EXPECT_EQ(At(z, 0, 4), Hex("44 00 56 00"));
    EXPECT_EQ(At(z, kSID, 2), Hex("00 02"));
    EXPECT_EQ(At(z, kPMT, 2), Hex("01 02"));
    EXPECT_EQ(At(z, kFreq, 2), Hex("FF FF"));  // -1500 / 1000 = -1
    EXPECT_EQ(At(z, kSR, 2), Hex("11 70"));    // 70000, low 16 bits
    // Bytes 12 and 13, and byte 23 below, have no named offset and must stay zero.
    EXPECT_EQ(At(z, 12, 2), Hex("00 00"));
    EXPECT_EQ(z[kPol], 0x00);
    EXPECT_EQ(z[kLNB], 0xFF);
    EXPECT_EQ(At(z, kVideo, 2), Hex("12 34"));
    EXPECT_EQ(At(z, kAudio, 2), Hex("00 00"));
    EXPECT_EQ(At(z, kPCR, 2), Hex("00 00"));
    EXPECT_EQ(z[kFree], 0x00);  // scrambled
    EXPECT_EQ(z[23], 0x00);
    EXPECT_EQ(At(z, kPMC, 2), Hex("00 00"));
    // Channel entries carry 00 01 here. The name-reading loop further down tells groups from
    // channels by the second of these bytes.
    EXPECT_EQ(At(z, kOne, 2), Hex("00 01"));
    EXPECT_EQ(At(z, kTT, 2), Hex("AB CD"));
    EXPECT_EQ(At(z, kTID, 2), Hex("00 07"));
    EXPECT_EQ(std::string(z.begin() + kName, z.begin() + kName + 7), "Zweites");
    EXPECT_EQ(At(z, kName + 7, 23), std::vector<std::uint8_t>(23, 0));
    EXPECT_EQ(At(z, kNID, 2), Hex("00 03"));
    EXPECT_EQ(Slice(bytes, 3), GroupEntry("Empty"));
}

TEST_F(Cli, ConvertSelectsByFlatIndex) {
    // The title does not qualify; node 3 is Zweites alone, without its group.
    Outcome o =
        RunProgram(dir, {"convert", "--dat", dat, "--tree", tree, "--out", dvb, "--select", "0,3"});
    ASSERT_EQ(o.status, 0) << o.err;
    auto bytes = ReadBytes(dvb);
    ASSERT_EQ(bytes.size(), kEntry);
    EXPECT_EQ(std::string(bytes.begin() + kName, bytes.begin() + kName + 7), "Zweites");

    // Nodes 1 to 2 and 4 give the Favourites group, the first channel and the Empty group: three
    // entries. Zweites is left out even though its group is chosen.
    o = RunProgram(dir,
                   {"convert", "--dat", dat, "--tree", tree, "--out", dvb, "--select", "1-2,4"});
    ASSERT_EQ(o.status, 0) << o.err;
    bytes = ReadBytes(dvb);
    ASSERT_EQ(bytes.size(), 3 * kEntry);
    EXPECT_EQ(Slice(bytes, 2), GroupEntry("Empty"));

    // "none" selects nothing, yet the output file is still made, empty.
    o = RunProgram(dir,
                   {"convert", "--dat", dat, "--tree", tree, "--out", dvb, "--select", "none"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(std::filesystem::exists(dvb));
    EXPECT_EQ(std::filesystem::file_size(dvb), 0u);
}

TEST_F(Cli, ConvertWithoutTreeWritesAnEmptyFile) {
    // A 64-byte file of 0x55 is there first, so an empty result must replace it rather than leave
    // it.
    WriteBytes(dvb, Bytes(kEntry, 0x55));
    for (const bool quiet : {false, true}) {
        std::vector<std::string> args = {"convert", "--dat", dat, "--out", dvb};
        if (quiet) args.push_back("--quiet");
        const Outcome o = RunProgram(dir, args);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(std::filesystem::file_size(dvb), 0u);
        // Most likely a forgotten --tree, so it is said even with --quiet.
        EXPECT_EQ(o.err, "ferrolist-cli: wrote 0 entries: no TREE file given\n");
    }
}

TEST_F(Cli, ALoadFailureWritesNothing) {
    // A failed load must leave the existing out.dvb byte for byte as it was.
    const Bytes old(kEntry, 0x55);
    WriteBytes(dvb, old);
    const std::string missing = dir.File("missing.tree");
    Outcome o = RunProgram(dir, {"convert", "--dat", dat, "--tree", missing, "--out", dvb});
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "ferrolist-cli: Cannot open file \"" + missing + "\". No such file or directory\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(ReadBytes(dvb), old);

    // A count the table cannot hold fails before anything is written.
    Bytes huge(20, 0);
    // A 20-byte DAT file whose count is INT32_MAX. The message divides the file's 20 bytes by the
    // 876-byte record, giving 0 records.
    testing::PutI32(huge, 16, 2147483647);
    WriteBytes(dat, huge);
    const std::string fresh = dir.File("fresh.dvb");
    o = RunProgram(dir, {"convert", "--dat", dat, "--tree", tree, "--out", fresh});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "ferrolist-cli: Out of memory: the header of \"" + dat +
                         "\" counts 2147483647 channels, but a channel table holds at most " +
                         std::to_string(dat::kMaxEntries) +
                         "; the file's 20 bytes could hold 0 records of 876 bytes\n");
    EXPECT_FALSE(std::filesystem::exists(fresh));

    // Nothing beside the target either: no temporary file is left over.
    std::size_t files = 0;
    // Counts every name that begins with out.dvb, the target included, so any other file named
    // after it raises the count above one.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        files += entry.path().filename().string().rfind("out.dvb", 0) == 0;
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(Cli, ASaveFailureNamesTheFile) {
    // The target lies under folders that do not exist, so the save fails and the message names the
    // path with the system's reason.
    const std::string target = dir.File("no/such/dir/out.dvb");
    const Outcome o = RunProgram(dir, {"convert", "--dat", dat, "--tree", tree, "--out", target});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "ferrolist-cli: Cannot create file \"" + target + "\". No such file or directory\n");
}

struct UsageCase {
    const char* what;
    std::vector<std::string> args;  // "DAT", "TREE" and "OUT" stand for the fixture's files
    const char* usageLine;
};

std::ostream& operator<<(std::ostream& os, const UsageCase& c) { return os << c.what; }

class CliUsage : public Cli, public ::testing::WithParamInterface<UsageCase> {};

// Placeholders become the fixture's paths. A usage error exits with 2, writes nothing on standard
// output, and creates no out.dvb even when the arguments name it.
TEST_P(CliUsage, ExitsTwoWithAUsageLineAndWritesNothing) {
    std::vector<std::string> args;
    for (const auto& a : GetParam().args) {
        args.push_back(a == "DAT" ? dat : a == "TREE" ? tree : a == "OUT" ? dvb : a);
    }
    const Outcome o = RunProgram(dir, args);
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.status, 2) << GetParam().what;
    EXPECT_EQ(o.out, "") << GetParam().what;
    EXPECT_EQ(o.err.rfind("ferrolist-cli: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(GetParam().usageLine), std::string::npos) << o.err;
    EXPECT_FALSE(std::filesystem::exists(dvb)) << GetParam().what;
}

// "1-" is a range with no end, "2,5" names node 5 where the tree's last node is 4, and an index
// without --tree has no tree to count in.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsage,
    ::testing::Values(
        UsageCase{"no arguments", {}, "Usage: ferrolist-cli show --dat FILE"},
        UsageCase{"unknown command", {"save"}, "Usage: ferrolist-cli show --dat FILE"},
        UsageCase{"missing input", {"show"}, "Usage: ferrolist-cli show --dat FILE"},
        UsageCase{
            "missing out", {"convert", "--dat", "DAT"}, "Usage: ferrolist-cli convert --dat FILE"},
        UsageCase{"malformed selectList",
                  {"convert", "--dat", "DAT", "--tree", "TREE", "--out", "OUT", "--select", "1-"},
                  "Usage: ferrolist-cli convert"},
        UsageCase{"index past the end",
                  {"convert", "--dat", "DAT", "--tree", "TREE", "--out", "OUT", "--select", "2,5"},
                  "Usage: ferrolist-cli convert"},
        UsageCase{"index without a tree",
                  {"convert", "--dat", "DAT", "--out", "OUT", "--select", "0"},
                  "Usage: ferrolist-cli convert"},
        UsageCase{
            "unknown option", {"check", "--dat", "DAT", "--fix"}, "Usage: ferrolist-cli check"}));

// --help, and -h for check, print the usage on standard output with status 0, starting with the
// usage line and including the exit-status section. --version prints the same two lines for the
// program and for every command.
TEST_F(Cli, HelpAndVersionOnTheProgramAndEveryCommand) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"show", "--help"}, {"convert", "--help"}, {"check", "-h"}}) {
        const Outcome o = RunProgram(dir, args);
        EXPECT_EQ(o.status, 0) << args[0];
        EXPECT_EQ(o.out.rfind("Usage: ferrolist-cli ", 0), 0u) << o.out;
        EXPECT_NE(o.out.find("Exit status:"), std::string::npos);
        EXPECT_EQ(o.err, "");
    }
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--version"},
                                               {"show", "--version"},
                                               {"convert", "--version"},
                                               {"check", "--version"}}) {
        const Outcome o = RunProgram(dir, args);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out,
                  "ferrolist-cli 1.2.1.204\n"
                  "Copyright (c) 2026 The Ferrolist authors. Released under the MIT License.\n");
    }
}

TEST_F(Cli, CheckExitsThreeOnFindingsAndZeroOnACleanFile) {
    // check exits 3 when it has findings and prints one line per kind: Zweites' audio index 30
    // lies past the table, and the Empty group's reference matches nothing. With one channel and
    // no tree there is nothing to report, and it exits 0.
    Outcome o = RunProgram(dir, {"check", "--dat", dat, "--tree", tree});
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.err, "");
    const auto lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 2u) << o.out;
    EXPECT_EQ(lines[0],
              "audio-index: 1 record with an audio index past the audio table (26 or more): "
              "record 1 (index 30 at offset 1726)");
    EXPECT_EQ(lines[1],
              "unmatched-reference: 1 tree reference matching no channel: group 1 entry 0 at "
              "offset 2442 (SID 999, satellite position 192, frequency code 1)");

    WriteBytes(dat, testing::DatFile({Nordlicht()}));
    o = RunProgram(dir, {"check", "--dat", dat});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "No findings.\n");
}

// At the readers' limits check does what a load does: a count the DAT reader
// refuses, or a TREE file past the tree's nodes or the references the reader
// looks at, ends the command with the reader's error and prints no findings;
// a count or an entry count past the end of the file is read to the end.
TEST_F(Cli, CheckAtTheReadersLimits) {
    // Builds a header-only DAT file, every byte zero except the channel count.
    const auto datCounting = [](std::int32_t count) {
        Bytes bytes(dat::kHeaderSize, 0);
        testing::PutI32(bytes, dat::kCountOffset, count);
        return bytes;
    };
    const auto expectError = [&](const std::string& what, const std::string& message) {
        const Outcome o = RunProgram(dir, {"check", "--dat", dat, "--tree", tree});
        ASSERT_TRUE(o.exited) << what;
        EXPECT_EQ(o.status, 1) << what;
        EXPECT_EQ(o.out, "") << what;
        EXPECT_EQ(o.err.rfind("ferrolist-cli: " + message, 0), 0u) << what << ": " << o.err;
    };

    // A negative count fails the range check, and INT32_MAX is more than a table can hold. Both
    // end check with status 1 and no findings.
    WriteBytes(dat, datCounting(-1));
    expectError("negative count", msg::kRangeCheck);
    WriteBytes(dat, datCounting(2147483647));
    expectError("count beyond the table", msg::kOutOfMemory);

    WriteBytes(dat, testing::DatFile({Nordlicht()}));
    TreeContent endless;  // size 0: the same group again and again
    // Far more groups than the tree may have nodes, so reading stops at kMaxNodes and the error
    // names that limit.
    endless.groupCount = 2147483647;
    endless.groups = {TreeGroup{u"A", {}, 0}};
    WriteBytes(tree, testing::TreeFile(endless));
    expectError("node limit", Error(msg::TooManyNodes(TChannelTree::kMaxNodes)).what());

    // Groups of unmatched references, again and again: the tree keeps each
    // reference, and the node limit, which counts them, ends the reading.
    constexpr std::int32_t kRefsPerGroup = 4096;
    TreeContent references;
    // Enough groups that their 4096 references each add up to more than kMaxEntryReads. The
    // expected message shows that the node limit is reached first.
    references.groupCount = static_cast<std::int32_t>(tree::kMaxEntryReads / kRefsPerGroup) + 1;
    TreeRef unmatched;
    unmatched.sid = 999;
    references.groups = {TreeGroup{
        u"A", std::vector<TreeRef>(static_cast<std::size_t>(kRefsPerGroup), unmatched), 0}};
    WriteBytes(tree, testing::TreeFile(references));
    expectError("unmatched references", Error(msg::TooManyNodes(TChannelTree::kMaxNodes)).what());

    // A count of 1000000 in a header-only file. No record is there, so all of them are reported,
    // from record 0 at offset 20, just past the 20-byte header. This is a finding with status 3,
    // not an error.
    WriteBytes(dat, datCounting(1000000));
    Outcome o = RunProgram(dir, {"check", "--dat", dat});
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out,
              "count-past-end: 1000000 of the 1000000 records the header counts are not in the "
              "file in full, from record 0 at offset 20\n");

    WriteBytes(dat, testing::DatFile({}));
    TreeContent pastTheEnd;
    // The group claims 2147483647 entries where only two references follow. check reads to the end
    // of the file and reports just those two, in one line.
    pastTheEnd.groups = {TreeGroup{u"A", {unmatched, unmatched}, -1, 2147483647}};
    WriteBytes(tree, testing::TreeFile(pastTheEnd));
    o = RunProgram(dir, {"check", "--dat", dat, "--tree", tree});
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(Lines(o.out).size(), 1u) << o.out;
    EXPECT_EQ(o.out.rfind("unmatched-reference: 2 tree references matching no channel: ", 0), 0u)
        << o.out;
}

TEST_F(Cli, CheckReportsALoadFailureAsAnError) {
    const std::string missing = dir.File("none.dat");
    // A missing DAT file is an error with status 1, not a finding.
    const Outcome o = RunProgram(dir, {"check", "--dat", missing});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "ferrolist-cli: Cannot open file \"" + missing + "\". No such file or directory\n");
    EXPECT_EQ(o.out, "");
}

TEST_F(Cli, ShowDvbListsAConvertedFile) {
    ASSERT_EQ(RunProgram(dir, {"convert", "--dat", dat, "--tree", tree, "--out", dvb}).status, 0);
    Outcome o = RunProgram(dir, {"show", "--dvb", dvb});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // Four entries and a summary. Channel lines give the frequency in MHz and the symbol rate in
    // thousands, and Zweites' pol 0 shows as V.
    const auto lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "     0  group     Favourites");
    EXPECT_EQ(lines[1].rfind("     1  channel   11954 MHz  pol H  SR 27500  LNB   3  SID 28006", 0),
              0u)
        << lines[1];
    EXPECT_TRUE(lines[1].ends_with("  free       Nordlicht TV")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with("  scrambled  Zweites")) << lines[2];
    EXPECT_NE(lines[2].find("  pol V  "), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "     3  group     Empty");
    EXPECT_EQ(lines[4], "4 entries: 2 groups, 2 channel entries");

    o = RunProgram(dir, {"show", "--dvb", dvb, "--json"});
    EXPECT_EQ(o.status, 0);
    // The JSON form puts the entry array on its own lines and ends with trailingBytes, which is 0
    // here because the file is made of whole entries.
    EXPECT_EQ(o.out.rfind("{\"entries\":[\n{\"index\":0,\"kind\":\"group\",\"marker\":true,"
                          "\"text\":\"Favourites\"},\n",
                          0),
              0u);
    EXPECT_TRUE(o.out.ends_with("\n],\"trailingBytes\":0}\n"));
}

TEST_F(Cli, ShowDvbReportsLeftoverBytesAndMissingMarkersOnStandardError) {
    // A DAT record padded to 2·64 + 10 = 138 bytes reads as two entries without the marker and 10
    // bytes over. The listing still exits 0, with two entry lines and a summary on standard output
    // and the two warnings on standard error.
    Bytes bytes = testing::DatRecord(DatChannel{});  // no DVB98 file at all
    bytes.resize(2 * kEntry + 10);
    WriteBytes(dvb, bytes);
    const Outcome o = RunProgram(dir, {"show", "--dvb", dvb});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(Lines(o.out).size(), 3u);
    EXPECT_EQ(o.err,
              "ferrolist-cli: 2 entries lack the entry marker: 0, 1\n"
              "ferrolist-cli: 10 bytes after the last entry do not make an entry\n");
}

// When the reader is gone the program ends without a word, with status 1,
// whether it was started with SIGPIPE at its default or ignored: the signal
// never ends it.
TEST_F(Cli, AClosedPipeEndsTheProgramQuietly) {
    for (const Sigpipe sigpipe : {Sigpipe::Default, Sigpipe::Ignored}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // With the read end closed before the program starts, every write to standard output
        // fails. The parent closes its write end only after the run.
        close(fds[0]);  // nobody will ever read
        Spawn how;
        how.stdoutFd = fds[1];
        how.sigpipe = sigpipe;
        const Outcome o = Spawned(dir, {"show", "--dat", dat, "--tree", tree, "--json"}, how);
        close(fds[1]);
        ASSERT_TRUE(o.exited) << "killed by signal " << o.signal;
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, "");
    }
}

TEST_F(Cli, AFullDiskEndsWithStatusOne) {
    // Every write to /dev/full fails with no space left on the device; the test is skipped where
    // that device does not exist.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    Spawn how;
    how.stdoutFd = full;
    const Outcome o = Spawned(dir, {"show", "--dat", dat}, how);
    close(full);
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "ferrolist-cli: Cannot write standard output. No space left on device\n");
}

TEST_F(Cli, ConvertSelectsGroupsByNameWithTheirChannels) {
    struct Case {
        std::vector<std::string> selection;
        std::vector<std::string> texts;  // of the entries written, in order
    };
    // A chosen group brings its channels, in tree order whatever the order of the --group options:
    // the third case names Empty first, yet Favourites is written first. --group=NAME and --group
    // NAME are both accepted.
    const std::vector<Case> cases = {
        {{"--group", "Empty"}, {"Empty"}},
        {{"--group", "Favourites"}, {"Favourites", "Nordlicht TV", "Zweites"}},
        {{"--group=Empty", "--group", "Favourites"},
         {"Favourites", "Nordlicht TV", "Zweites", "Empty"}},
        // --select adds to the groups: Zweites is there already, the title
        // gives no entry.
        {{"--group", "Empty", "--select", "0,3"}, {"Zweites", "Empty"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"convert", "--dat", dat, "--tree", tree, "--out", dvb};
        args.insert(args.end(), c.selection.begin(), c.selection.end());
        const Outcome o = RunProgram(dir, args);
        ASSERT_EQ(o.status, 0) << o.err;
        const auto bytes = ReadBytes(dvb);
        std::vector<std::string> texts;
        for (std::size_t k = 0; k < bytes.size() / kEntry; ++k) {
            const auto entry = Slice(bytes, k);
            // A group's text is read from offset 32, up to 32 bytes. A channel's name is read from
            // kName, up to the 30 bytes before kNID. strnlen stops at the first zero.
            const bool group = entry[kOne + 1] == 0;
            const auto* text = reinterpret_cast<const char*>(entry.data()) + (group ? 32 : kName);
            texts.emplace_back(text, strnlen(text, group ? 32 : 30));
        }
        EXPECT_EQ(texts, c.texts) << c.selection[1];
    }
}

TEST_F(Cli, AGroupThatIsNotThereIsAUsageErrorNamingTheGroups) {
    const Outcome o = RunProgram(
        dir, {"convert", "--dat", dat, "--tree", tree, "--out", dvb, "--group", "Favourite"});
    // A name that is not there, even one letter short, exits 2 and lists every group in tree
    // order; out.dvb is not made.
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(Lines(o.err).at(0),
              "ferrolist-cli: no group is named 'Favourite'; the groups are \"Favourites\", "
              "\"Empty\"");
    EXPECT_FALSE(std::filesystem::exists(dvb));
}

TEST_F(Cli, TheSummaryCountsTheNamesThatDoNotFit) {
    DatChannel wide = Nordlicht();
    // The first name, which has letters outside Latin-1, is counted as changed. The second has 31
    // units against the 30 bytes from kName to kNID, so it is counted as shortened. --quiet drops
    // the summary.
    wide.name = u"\u0141\u00f3d\u017a TV";
    DatChannel longName = Zweites();
    longName.name = std::u16string(31, u'z');
    WriteBytes(dat, testing::DatFile({wide, longName}));
    Outcome o = RunProgram(dir, {"convert", "--dat", dat, "--tree", tree, "--out", dvb});
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "ferrolist-cli: wrote 4 entries to \"" + dvb +
                         "\": 2 groups, 2 channels, 256 bytes; 1 name shortened, 1 changed\n");

    o = RunProgram(dir, {"convert", "--quiet", "--dat", dat, "--tree", tree, "--out", dvb});
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
}

TEST_F(Cli, CheckReportsAnEmptyDatFile) {
    WriteBytes(dat, {});
    // An empty DAT file is a finding, short-dat-header, with status 3, not an error.
    const Outcome o = RunProgram(dir, {"check", "--dat", dat});
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.out,
              "short-dat-header: the DAT file ends inside its 20-byte header, after 0 bytes\n");
}

// Paths, names and arguments reach standard error with their control
// characters escaped: none of them can retitle the terminal or move its
// cursor.
TEST_F(Cli, NoPathOrNameReachesTheTerminalRaw) {
    // The file name holds ESC and BEL. The channel name begins with an ESC sequence, and the group
    // name starts with one too.
    const std::string hostile = dir.File("x\x1b]0;title\a.dat");
    DatChannel c = Nordlicht();
    c.name = u"\x1b[2J\"wipe\"" + std::u16string(30, u'.');  // too long: check names it
    WriteBytes(dat, testing::DatFile({c}));
    TreeContent treeContent;
    treeContent.groups = {TreeGroup{u"\x1b[31mRed", {}}};
    WriteBytes(tree, testing::TreeFile(treeContent));

    const std::vector<std::vector<std::string>> runs = {
        {"show", "--dat", hostile},
        {"check", "--dat", hostile},
        {"convert", "--dat", dat, "--out", hostile + "/out.dvb"},
        {"show", "--dat", dat, "--tree", tree, "--bogus\x1b[0m"},
        {"show", "--dat", dat, "stray\x9b"},
        {"convert", "--dat", dat, "--tree", tree, "--out", dvb, "--group", "\x1b[1m"},
        {"check", "--dat", dat, "--tree", tree},
        {"show", "--dat", dat, "--tree", tree},
    };
    // For every run, whatever its status, no byte below 0x20 except newline may reach either
    // stream. Every line of standard error must begin with the program's name, except usage lines,
    // indented help lines and Try lines.
    for (const auto& args : runs) {
        const Outcome o = RunProgram(dir, args);
        for (const std::string* text : {&o.out, &o.err}) {
            for (const char ch : *text) {
                const auto byte = static_cast<unsigned char>(ch);
                EXPECT_TRUE(byte >= 0x20 || byte == '\n') << args[0] << " " << args.back();
            }
        }
        for (const std::string& line : Lines(o.err)) {
            if (line.rfind("Usage:", 0) == 0 || line.rfind("  ", 0) == 0) continue;
            if (line.rfind("Try '", 0) == 0) continue;
            EXPECT_EQ(line.rfind("ferrolist-cli: ", 0), 0u) << line;
        }
    }
    Outcome o = RunProgram(dir, {"show", "--dat", hostile});
    EXPECT_EQ(o.err, "ferrolist-cli: Cannot open file \"" +
                         dir.File("x\\u001b]0;title\\u0007.dat") +
                         "\". No such file or directory\n");
    o = RunProgram(dir, {"check", "--dat", dat, "--tree", tree});
    // check quotes the long name and puts a backslash before its own quotes, as QuotedText does.
    EXPECT_NE(o.out.find("#0 \"\\u001b[2J\\\"wipe\\\"" + std::string(30, '.') + "\""),
              std::string::npos)
        << o.out;
}

// Every JSON output, on names that hold what a strict parser refuses when
// it is written as it stands.
TEST_F(Cli, EveryJsonOutputParsesWithJq) {
    // jq fails on anything that is not valid JSON, so a status of 0 from it shows that the output
    // parsed.
    const auto jq = FindJq();
    if (!jq) GTEST_SKIP() << "jq is not installed";
    const std::u16string lone(1, char16_t{0xD800});
    DatChannel c = Nordlicht();
    // A name with lone high and low units, a quote, a backslash, a control, DEL, U+2028 and a
    // pair. audioIndex 30 and the same channel twice give check findings as well.
    c.name = u"a" + lone + u"\"\\\x01\x7f\u2028\U0001F600" + std::u16string(1, char16_t{0xDC00});
    c.audioIndex = 30;
    WriteBytes(dat, testing::DatFile({c, c}));
    // A DVB98 entry keeps the low byte of this one: 0xE9.
    const std::u16string loneE9(1, char16_t{0xD8E9});
    TreeContent treeContent;
    // A 40-unit title with the lone unit first. Its DVB98 entry keeps 32 bytes, that low byte and
    // 31 t's, which show --dvb reads back as a Latin-1 letter.
    treeContent.title = loneE9 + std::u16string(40, u't');
    treeContent.groups = {TreeGroup{u"G" + loneE9, {}}, TreeGroup{u"\x1b\"", {ShortRef(1, 1)}}};
    WriteBytes(tree, testing::TreeFile(treeContent));
    ASSERT_EQ(
        RunProgram(dir, {"convert", "--quiet", "--dat", dat, "--tree", tree, "--out", dvb}).status,
        0);

    struct JsonRun {
        std::vector<std::string> args;
        std::string query;     // run by jq -r on the output
        std::string expected;  // what it prints
    };
    // The expected name, with each lone unit replaced as JsonString does and the rest in UTF-8; jq
    // -r prints it raw.
    const std::string name = "a\xef\xbf\xbd\"\\\x01\x7f\xe2\x80\xa8\xf0\x9f\x98\x80\xef\xbf\xbd";
    const std::vector<JsonRun> runs = {
        {{"show", "--dat", dat, "--tree", tree, "--json"},
         "[.channels[0].Name, .tree[1].text, (.tree | map(.kind) | join(\",\"))] | join(\"|\")",
         name + "|G\xef\xbf\xbd|title,group,group,reference\n"},
        // The title gives an entry: its first group holds no channels.
        {{"show", "--dvb", dvb, "--json"},
         ".entries | map(.text) | join(\",\")",
         "\xc3\xa9" + std::string(31, 't') + ",G\xc3\xa9,\x1b\"\n"},
        {{"check", "--dat", dat, "--tree", tree, "--json"},
         "[.findings[\"wide-character\"].examples[0].name, .findings[\"same-identity\"].count,"
         " .findings[\"long-group-name\"].examples[0].group, (.findings | length)] | "
         "map(tostring) | join(\"|\")",
         name + "|1|null|13\n"},
    };
    for (const JsonRun& run : runs) {
        const Outcome o = RunProgram(dir, run.args);
        // check exits 3 on findings, so 3 counts as success here. The output is saved to a file
        // for jq to read.
        ASSERT_TRUE(o.status == 0 || o.status == 3) << o.err;
        const std::string json = dir.File("out.json");
        WriteBytes(json, Bytes(o.out.begin(), o.out.end()));
        Spawn how;
        how.program = *jq;
        const Outcome parsed = Spawned(dir, {"-r", run.query, json}, how);
        EXPECT_EQ(parsed.status, 0) << run.args[0] << ": " << parsed.err;
        EXPECT_EQ(parsed.out, run.expected) << run.args[0];
    }
}

TEST_F(Cli, AnOptionBeforeTheCommandSaysWhereItGoes) {
    // With --dat before the command, the first line of standard error says where it goes, the
    // second is that command's usage line, and the status is 2.
    const Outcome o = RunProgram(dir, {"--dat", dat, "show"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(Lines(o.err).at(0),
              "ferrolist-cli: --dat goes after the command, as in 'ferrolist-cli show --dat FILE'");
    EXPECT_EQ(Lines(o.err).at(1), "Usage: ferrolist-cli show --dat FILE [--tree FILE] [--json]");
}

TEST_F(Cli, AFileNameMayBeginWithADash) {
    std::filesystem::copy_file(dat, dir.File("-x.dat"));
    // The value after --dat is taken even though it begins with a dash, and a closing -- with
    // nothing after it is accepted.
    const Outcome o = RunProgram(dir, {"show", "--dat", "-x.dat", "--"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(o.out.ends_with("\n2 channels\n"));
}

// --backup keeps the file that --out replaces as FILE~; without it none is
// made. Both writing commands, over a file that is there.
TEST_F(Cli, BackupKeepsTheReplacedFileOnlyWhenAsked) {
    // Each writing command runs three times over an existing three-byte file. Without --backup no
    // FILE~ appears. With it, FILE~ holds the old bytes and FILE the new ones. With a folder in
    // FILE~'s place, the save still succeeds and a warning is printed despite --quiet.
    const Bytes old = {'o', 'l', 'd'};
    const std::string out = dir.File("out.tree");
    const std::string backup = out + "~";
    const std::vector<std::vector<std::string>> commands = {
        {"convert", "--dat", dat, "--tree", tree, "--out", out, "--quiet"},
        {"tree", "--dat", dat, "--tree", tree, "--out", out, "--quiet"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.front());
        WriteBytes(out, old);
        Outcome o = RunProgram(dir, command);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_FALSE(std::filesystem::exists(backup));

        WriteBytes(out, old);
        std::vector<std::string> withBackup = command;
        withBackup.push_back("--backup");
        o = RunProgram(dir, withBackup);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(ReadBytes(backup), old);
        EXPECT_NE(ReadBytes(out), old);
        std::filesystem::remove(backup);

        // A backup that cannot be made (a folder has its name) does not stop
        // the save, and is said even with --quiet.
        WriteBytes(out, old);
        std::filesystem::create_directory(backup);
        o = RunProgram(dir, withBackup);
        EXPECT_EQ(o.status, 0) << o.err;
        // The warning names the backup by the output's canonical path followed by ~.
        EXPECT_EQ(o.err,
                  "ferrolist-cli: warning: the file was saved, but no backup of what it "
                  "held was kept as \"" +
                      std::filesystem::weakly_canonical(out).string() + "~\"\n");
        EXPECT_NE(ReadBytes(out), old);
        EXPECT_TRUE(std::filesystem::is_directory(backup));
        std::filesystem::remove(backup);
    }
}

}  // namespace
}  // namespace ferrolist

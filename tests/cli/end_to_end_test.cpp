// The real ferrolist-cli program, run as a user runs it: its standard output,
// standard error, exit status and the files it writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "builders.h"
#include "temp_dir.h"

// Runs the built ferrolist-cli binary as a child process with posix_spawn, catches its standard
// output and standard error in files of a temporary folder (or in a given descriptor) along with
// its exit status, and compares them with exact expected text and bytes. Before each test a
// fixture writes a channel list of two channels and a small tree file. The show, convert and check
// commands then run against those files. The channel values below are picked so that each field of
// the written DVB98 entries can be traced by hand. Every child gets this process's environment
// unchanged.
extern char** environ;

namespace ferrolist {
namespace {

using testing::Bytes;
using testing::DatChannel;
using testing::ReadBytes;
using testing::ReadText;
using testing::TempDir;
using testing::TreeGroup;
using testing::TreeRef;
using testing::TreeSpec;
using testing::WriteBytes;

// Path of the program under test, set at build time; it is both the file spawned and argv[0].
constexpr const char* kProgram = FERROLIST_CLI_PATH;
// Size in bytes of one DVB98 entry; every written file is checked as a whole number of these.
constexpr std::size_t kEntry = 64;

// What one run leaves behind; out and err hold the raw text of the child's two streams.
struct Outcome {
    // False when the child ended without calling exit, for example by a signal; status then stays
    // at -1.
    bool exited = false;
    int status = -1;  // the exit status when exited
    std::string out, err;
};

// Runs the program with args. stdoutFd, when given, becomes its standard
// output instead of a file.
Outcome RunProgram(const TempDir& dir, const std::vector<std::string>& args, int stdoutFd = -1) {
    // Both capture files have fixed names in the folder and are truncated on each run, so a test
    // that runs the program twice sees only the second run.
    const std::string outPath = dir.File("stdout.txt");
    const std::string errPath = dir.File("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) {
        // The child gets the given descriptor as its standard output and then closes the original
        // number, so it holds just one write end; the caller keeps its own copy and closes it.
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, stdoutFd);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // argv points into the strings of all, so all must outlive the posix_spawn call; the list ends
    // with the null pointer that exec requires.
    std::vector<char*> argv;
    std::vector<std::string> all = {kProgram};
    all.insert(all.end(), args.begin(), args.end());
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno; nonzero means no child started
    // and the Outcome keeps its defaults.
    const int spawned = posix_spawn(&pid, kProgram, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome o;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << kProgram;
        return o;
    }
    int wstatus = 0;
    // Retried while a signal interrupts the wait, so the status read below belongs to the finished
    // child.
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    o.exited = WIFEXITED(wstatus);
    o.status = o.exited ? WEXITSTATUS(wstatus) : -1;
    // When the caller supplied stdoutFd, nothing went to the file and out stays empty.
    if (stdoutFd < 0) o.out = ReadText(outPath);
    o.err = ReadText(errPath);
    return o;
}

// The worked channel: its DVB98 entry is given byte by byte below.
DatChannel Nordlicht() {
    DatChannel c;
    c.tid = 1107;
    c.sid = 28006;
    c.satPos = 192;
    // The JSON shows this as m_LNB 515 (2 x 256 + 3), while show --dvb of the converted entry
    // prints LNB 3.
    c.lnb = 0x0203;
    c.nid = 1;
    // Divided by 1000 this is the 11954 MHz that show --dvb prints, and 500 x 23908 in the tree
    // reference yields it again.
    c.freq = 11954000;
    c.name = u"Nordlicht TV";
    c.videoPID = 1023;
    c.ttPID = 1027;
    c.pcrPID = 1023;
    c.pmtPID = 100;
    // audioIndex 0 picks this row, so the JSON shows AudioPID 1025.
    c.audio = {{0, 3, 1025}};
    c.audioIndex = 0;
    // Divided by 1000 this is the SR 27500 of the show --dvb listing.
    c.sr = 27500000;
    c.pol = 1;
    c.crypt = 0;
    return c;
}

// The second channel carries edge values: a negative frequency, a rate whose thousandth needs more
// than 16 bits, a crypt flag other than 1 and an audio index with no audio row. It sets no PCR
// PID, so PCRPID reads 0.
DatChannel Zweites() {
    DatChannel c;
    c.tid = 7;
    c.sid = 2;
    c.satPos = 192;
    // Shows as m_LNB 255 in the JSON and as the single LNB byte 0xFF in the entry.
    c.lnb = 0x00FF;
    c.nid = 3;
    c.freq = -1500;
    c.name = u"Zweites";
    // 0x1234 is VideoPID 4660 and 0xABCD (next field) is TTPID 43981 in the JSON; the entry stores
    // both high byte first, as 12 34 and AB CD.
    c.videoPID = 0x1234;
    c.ttPID = 0xABCD;
    // 0x0102 is PMTPID 258 in the JSON and bytes 01 02 in the entry.
    c.pmtPID = 0x0102;
    c.audioIndex = 30;  // past the audio table: AudioPID 0
    c.sr = 70000000;
    c.pol = 0;
    // Any nonzero value appears as "Crypt":true, as "yes" in the text table and as a zero free
    // byte in the entry.
    c.crypt = 5;
    return c;
}

// Builds a short tree reference from SID, satellite position 192 and a frequency code; the check
// command prints these same three values for a reference that matches no channel.
TreeRef ShortRef(std::uint16_t sid, std::uint16_t freqCode) {
    TreeRef r;
    r.sid = sid;
    r.satPos = 192;
    r.freqCode = freqCode;
    return r;
}

// Flat order: 0 "Sat", 1 "Favourites", 2 Nordlicht TV, 3 Zweites, 4 "Empty".
Bytes SmallTree() {
    // In the show output the title has depth 0, groups depth 1 and the channels under a group
    // depth 2.
    TreeSpec selectSpec;
    selectSpec.title = u"Sat";
    selectSpec.groups = {
        // 500 x 23908 = 11954000; 500 x 32765 - 16384000 = -1500.
        TreeGroup{u"Favourites", {ShortRef(28006, 23908), ShortRef(2, 32765)}},
        TreeGroup{u"Empty", {ShortRef(999, 1)}},  // matches nothing
    };
    return testing::TreeFile(selectSpec);
}

// Each test gets a fresh TempDir; SetUp writes dat and tree, while out.dvb is only named, so a
// test can tell whether the program created it.
class Cli : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(dat, testing::DatFile({Nordlicht(), Zweites()}));
        WriteBytes(tree, SmallTree());
    }

    // Declared before the paths because members initialise in declaration order and the paths call
    // dir.File.
    TempDir dir;
    const std::string dat = dir.File("list.dat");
    const std::string tree = dir.File("list.tree");
    const std::string dvb = dir.File("out.dvb");
};

// Splits on '\n' with getline, so a final newline adds no empty line, while an empty line in the
// middle is kept as "".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The expected Prov value in the JSON: n '0' characters.
std::string Zeros(std::size_t n) { return std::string(n, '0'); }

// The whole JSON is compared byte for byte; Zweites shows AudioPID 0 because index 30 has no audio
// row, Pol false from pol 0 and Crypt true from crypt 5. Tree nodes give the table index nnn of
// their channel, or null for the title and groups.
TEST_F(Cli, ShowJsonIsExactlyTheChannelsAndTheTree) {
    const Outcome o = RunProgram(dir, {"show", "--dat", dat, "--tree", tree, "--json"});
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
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
                  "{\"index\":0,\"depth\":0,\"text\":\"Sat\",\"channel\":null},\n"
                  "{\"index\":1,\"depth\":1,\"text\":\"Favourites\",\"channel\":null},\n"
                  "{\"index\":2,\"depth\":2,\"text\":\"Nordlicht TV\",\"channel\":0},\n"
                  "{\"index\":3,\"depth\":2,\"text\":\"Zweites\",\"channel\":1},\n"
                  "{\"index\":4,\"depth\":1,\"text\":\"Empty\",\"channel\":null}\n"
                  "]}\n");
}

TEST_F(Cli, ShowJsonWithoutTreeHasNoTreeKey) {
    const Outcome o = RunProgram(dir, {"show", "--json", "--dat", dat});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.find("\"tree\""), std::string::npos);
    // Without --tree the output ends right after the channel array closes, as its last four
    // characters show.
    EXPECT_EQ(o.out.substr(o.out.size() - 4), "\n]}\n");
}

TEST_F(Cli, ShowTextListsTheTableThenTheOutline) {
    const Outcome o = RunProgram(dir, {"show", "--dat", dat, "--tree", tree});
    EXPECT_EQ(o.status, 0);
    const auto lines = Lines(o.out);
    // One header, two channel rows, a blank line, one more line, then one outline row per flat
    // node 0 to 4, so node i is at lines[5 + i].
    ASSERT_EQ(lines.size(), 1u + 2u + 2u + 5u);
    // The crypt column reads "no" for crypt 0 and "yes" for Zweites' crypt 5.
    EXPECT_TRUE(lines[1].ends_with("  no         Nordlicht TV")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with("  yes        Zweites")) << lines[2];
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[7], "      2      #0 Nordlicht TV");
    EXPECT_EQ(lines[8], "      3      #1 Zweites");
    // A group with no matched channel still gets an outline row, with no channel number.
    EXPECT_EQ(lines[9], "      4    Empty");
}

// Offsets of a DVB98 channel entry, written out here on their own.
constexpr std::size_t kSID = 4, kPMT = 6, kFreq = 8, kSR = 10, kPol = 14, kLNB = 15, kVideo = 16,
                      kAudio = 18, kPCR = 20, kFree = 22, kPMC = 24, kOne = 26, kTT = 28, kTID = 30,
                      kName = 32, kNID = 62;

// Reads whitespace-separated hex tokens until the first one that fails to parse, keeping the low 8
// bits of each.
std::vector<std::uint8_t> Hex(const char* text) {
    std::vector<std::uint8_t> bytes;
    std::istringstream in(text);
    for (unsigned v; in >> std::hex >> v;) bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

// The expected group entry: the same first four bytes checked on channel entries, zero fill up to
// 64 bytes and the group text from offset 32, where a channel entry has its name; text over 32
// bytes would run past the entry.
std::vector<std::uint8_t> GroupEntry(const std::string& text) {
    std::vector<std::uint8_t> e = Hex("44 00 56 00 53 00 4F 00");
    e.resize(kEntry, 0);
    std::copy(text.begin(), text.end(), e.begin() + 32);
    return e;
}

// Copies entry number entry out of a file of 64-byte entries; the file must hold at least (entry +
// 1) x 64 bytes.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& b, std::size_t entry) {
    return {b.begin() + static_cast<long>(entry * kEntry),
            b.begin() + static_cast<long>((entry + 1) * kEntry)};
}

// n bytes from offset within one entry; offset + n must not exceed the entry size.
std::vector<std::uint8_t> At(const std::vector<std::uint8_t>& entry, std::size_t offset,
                             std::size_t n) {
    return {entry.begin() + static_cast<long>(offset),
            entry.begin() + static_cast<long>(offset + n)};
}

TEST_F(Cli, ConvertAllWritesTheGroupsAndChannelsByteForByte) {
    const Outcome o = RunProgram(dir, {"convert", "--dat", dat, "--tree", tree, "--out", dvb});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
    const auto bytes = ReadBytes(dvb);
    // The title's first group has channels, so the title gives no entry.
    ASSERT_EQ(bytes.size(), 4 * kEntry);
    // Entries follow flat order without the title: Favourites, its two channels, then Empty, which
    // matches no channel but is still written as a group entry.
    EXPECT_EQ(Slice(bytes, 0), GroupEntry("Favourites"));
    EXPECT_EQ(Slice(bytes, 1), Hex("44 00 56 00 6D 66 00 64 2E B2 6B 6C 00 00 01 03 "
                                   "03 FF 04 01 03 FF 01 00 00 00 00 01 04 03 04 53 "
                                   "4E 6F 72 64 6C 69 63 68 74 20 54 56 00 00 00 00 "
                                   "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01"));
    // Zweites is checked field by field because its values test truncation and defaults.
    const auto z = Slice(bytes, 2);
    EXPECT_EQ(At(z, 0, 4), Hex("44 00 56 00"));
    EXPECT_EQ(At(z, kSID, 2), Hex("00 02"));
    EXPECT_EQ(At(z, kPMT, 2), Hex("01 02"));
    EXPECT_EQ(At(z, kFreq, 2), Hex("FF FF"));  // -1500 / 1000 = -1
    EXPECT_EQ(At(z, kSR, 2), Hex("11 70"));    // 70000, low 16 bits
    // Bytes 12 and 13 have no named offset and must be zero here.
    EXPECT_EQ(At(z, 12, 2), Hex("00 00"));
    EXPECT_EQ(z[kPol], 0x00);
    EXPECT_EQ(z[kLNB], 0xFF);
    EXPECT_EQ(At(z, kVideo, 2), Hex("12 34"));
    // Zero because audioIndex 30 points past the audio table.
    EXPECT_EQ(At(z, kAudio, 2), Hex("00 00"));
    EXPECT_EQ(At(z, kPCR, 2), Hex("00 00"));
    EXPECT_EQ(z[kFree], 0x00);  // scrambled
    EXPECT_EQ(z[23], 0x00);
    EXPECT_EQ(At(z, kPMC, 2), Hex("00 00"));
    EXPECT_EQ(At(z, kOne, 2), Hex("00 01"));
    EXPECT_EQ(At(z, kTT, 2), Hex("AB CD"));
    EXPECT_EQ(At(z, kTID, 2), Hex("00 07"));
    EXPECT_EQ(std::string(z.begin() + kName, z.begin() + kName + 7), "Zweites");
    // The name field is zero-padded to 30 bytes, from kName (32) up to kNID (62).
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
    // Only Zweites is written, as a channel entry with no group entry before it.
    ASSERT_EQ(bytes.size(), kEntry);
    EXPECT_EQ(std::string(bytes.begin() + kName, bytes.begin() + kName + 7), "Zweites");

    o = RunProgram(dir,
                   {"convert", "--dat", dat, "--tree", tree, "--out", dvb, "--select", "1-2,4"});
    ASSERT_EQ(o.status, 0) << o.err;
    bytes = ReadBytes(dvb);
    ASSERT_EQ(bytes.size(), 3 * kEntry);
    EXPECT_EQ(Slice(bytes, 2), GroupEntry("Empty"));

    o = RunProgram(dir,
                   {"convert", "--dat", dat, "--tree", tree, "--out", dvb, "--select", "none"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(std::filesystem::exists(dvb));
    EXPECT_EQ(std::filesystem::file_size(dvb), 0u);
}

TEST_F(Cli, ConvertWithoutTreeWritesAnEmptyFile) {
    // Prefilled with 64 bytes, so a zero size shows the file was rewritten rather than left alone.
    WriteBytes(dvb, Bytes(kEntry, 0x55));
    const Outcome o = RunProgram(dir, {"convert", "--dat", dat, "--out", dvb});
    ASSERT_EQ(o.status, 0) << o.err;
    // Without a tree there are no nodes, so the old content is replaced by nothing.
    EXPECT_EQ(std::filesystem::file_size(dvb), 0u);
}

TEST_F(Cli, ALoadFailureWritesNothing) {
    const Bytes old(kEntry, 0x55);
    WriteBytes(dvb, old);
    const std::string missing = dir.File("missing.tree");
    Outcome o = RunProgram(dir, {"convert", "--dat", dat, "--tree", missing, "--out", dvb});
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.status, 1);
    // The message quotes the path and ends with the system's text for the error.
    EXPECT_EQ(o.err, "Cannot open file \"" + missing + "\". No such file or directory\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(ReadBytes(dvb), old);

    // A count the table cannot hold fails before anything is written.
    Bytes huge(20, 0);
    // A 20-byte file whose 32-bit value at offset 16 is 2147483647, the largest int32.
    testing::PutI32(huge, 16, 2147483647);
    WriteBytes(dat, huge);
    const std::string fresh = dir.File("fresh.dvb");
    // A name that does not exist yet, so its absence afterwards shows that nothing was written,
    // not even an empty file.
    o = RunProgram(dir, {"convert", "--dat", dat, "--tree", tree, "--out", fresh});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Out of memory\n");
    EXPECT_FALSE(std::filesystem::exists(fresh));

    // Nothing beside the target either: no temporary file is left over.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        // rfind at position 0 is a prefix test; out.dvb itself remains from the first part, so any
        // second name with that prefix fails the count.
        files += entry.path().filename().string().rfind("out.dvb", 0) == 0;
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(Cli, ASaveFailureNamesTheFile) {
    // The folder no/such/dir does not exist, so creating the target fails.
    const std::string target = dir.File("no/such/dir/out.dvb");
    const Outcome o = RunProgram(dir, {"convert", "--dat", dat, "--tree", tree, "--out", target});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Cannot create file \"" + target + "\". No such file or directory\n");
}

// One command line that must fail with exit status 2; what names the case in failure output and
// usageLine must appear in standard error.
struct UsageCase {
    const char* what;
    std::vector<std::string> args;  // "DAT", "TREE" and "OUT" stand for the fixture's files
    const char* usageLine;
};

// Lets gtest print a parameter by its case name when a case fails.
std::ostream& operator<<(std::ostream& os, const UsageCase& c) { return os << c.what; }

// Reuses the Cli fixture, so the files behind the placeholders exist before each case.
class CliUsage : public Cli, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CliUsage, ExitsTwoWithAUsageLineAndWritesNothing) {
    std::vector<std::string> args;
    for (const auto& a : GetParam().args) {
        // Replaces each placeholder with the fixture path; other arguments pass through unchanged.
        args.push_back(a == "DAT" ? dat : a == "TREE" ? tree : a == "OUT" ? dvb : a);
    }
    const Outcome o = RunProgram(dir, args);
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.status, 2) << GetParam().what;
    EXPECT_EQ(o.out, "") << GetParam().what;
    EXPECT_EQ(o.err.rfind("ferrolist-cli: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(GetParam().usageLine), std::string::npos) << o.err;
    // SetUp never creates out.dvb, so its absence shows that no case wrote output, even cases
    // whose other arguments were complete.
    EXPECT_FALSE(std::filesystem::exists(dvb)) << GetParam().what;
}

// Covers missing arguments, a malformed --select, index 5 past the last node 4, an index with no
// tree to index, and an option the command does not know.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsage,
    ::testing::Values(
        UsageCase{"no arguments", {}, "Usage: ferrolist-cli show --dat FILE"},
        UsageCase{"unknown command", {"save"}, "Usage: ferrolist-cli show --dat FILE"},
        UsageCase{"missing input", {"show"}, "Usage: ferrolist-cli show --dat FILE"},
        UsageCase{
            "missing out", {"convert", "--dat", "DAT"}, "Usage: ferrolist-cli convert --dat FILE"},
        UsageCase{"malformed selectSpec",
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

// The program and each command answer --help (-h for check) on standard output with status 0,
// starting with a usage line and including an exit status section.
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
        // The program and every command print the same version line.
        EXPECT_EQ(o.out, "ferrolist-cli 1.2.1.204\n");
    }
}

TEST_F(Cli, CheckExitsThreeOnFindingsAndZeroOnACleanFile) {
    Outcome o = RunProgram(dir, {"check", "--dat", dat, "--tree", tree});
    ASSERT_TRUE(o.exited);
    // Status 3 means the check found something; the findings go to standard output.
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.err, "");
    const auto lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 2u) << o.out;
    // Zweites is record 1, whose audio index 30 lies past the table; the second finding is the
    // Empty group's SID 999 reference.
    EXPECT_EQ(lines[0],
              "audio-index: 1 record with an audio index past the audio table (26 or more): "
              "record 1 (index 30 at offset 1726)");
    EXPECT_EQ(lines[1],
              "unmatched-reference: 1 tree reference matching no channel: group 1 entry 0 at "
              "offset 2442 (SID 999, satellite position 192, frequency code 1)");

    // A dat holding only Nordlicht, with no tree, gives no findings and status 0.
    WriteBytes(dat, testing::DatFile({Nordlicht()}));
    o = RunProgram(dir, {"check", "--dat", dat});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "No findings.\n");
}

TEST_F(Cli, CheckReportsALoadFailureAsAnError) {
    const std::string missing = dir.File("none.dat");
    const Outcome o = RunProgram(dir, {"check", "--dat", missing});
    // A load failure is status 1, not the findings status 3, and its message goes only to standard
    // error.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Cannot open file \"" + missing + "\". No such file or directory\n");
    EXPECT_EQ(o.out, "");
}

TEST_F(Cli, ShowDvbListsAConvertedFile) {
    // show --dvb reads back the file that convert has just written.
    ASSERT_EQ(RunProgram(dir, {"convert", "--dat", dat, "--tree", tree, "--out", dvb}).status, 0);
    Outcome o = RunProgram(dir, {"show", "--dvb", dvb});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const auto lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "     0  group     Favourites");
    // 11954000 / 1000, 27500000 / 1000 and the low byte of LNB 0x0203 show here as 11954, 27500
    // and 3.
    EXPECT_EQ(lines[1].rfind("     1  channel   11954 MHz  pol 1  SR 27500  LNB   3  SID 28006", 0),
              0u)
        << lines[1];
    EXPECT_TRUE(lines[1].ends_with("  free       Nordlicht TV")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with("  scrambled  Zweites")) << lines[2];
    EXPECT_EQ(lines[3], "     3  group     Empty");

    o = RunProgram(dir, {"show", "--dvb", dvb, "--json"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.rfind("{\"entries\":[\n{\"index\":0,\"kind\":\"group\",\"marker\":true,"
                          "\"text\":\"Favourites\"},\n",
                          0),
              0u);
    // trailingBytes counts bytes after the last whole entry; a converted file has none.
    EXPECT_TRUE(o.out.ends_with("\n],\"trailingBytes\":0}\n"));
}

TEST_F(Cli, ShowDvbReportsLeftoverBytesAndMissingMarkersOnStandardError) {
    Bytes bytes = testing::DatRecord(DatChannel{});  // no DVB98 file at all
    // Sized to two 64-byte entries plus 10 bytes; the record bytes carry no entry marker, so both
    // entries are flagged.
    bytes.resize(2 * kEntry + 10);
    WriteBytes(dvb, bytes);
    const Outcome o = RunProgram(dir, {"show", "--dvb", dvb});
    EXPECT_EQ(o.status, 0);
    // Both entries are still listed; the warnings go to standard error and leave the status at 0.
    EXPECT_EQ(Lines(o.out).size(), 2u);
    EXPECT_EQ(o.err,
              "ferrolist-cli: 2 entries lack the entry marker: 0, 1\n"
              "ferrolist-cli: 10 bytes after the last entry do not make an entry\n");
}

TEST_F(Cli, AClosedPipeEndsWithStatusOneAndAMessage) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);  // nobody will ever read
    // The child gets the write end as standard output, so its first write hits a pipe with no
    // reader.
    const Outcome o = RunProgram(dir, {"show", "--dat", dat, "--tree", tree, "--json"}, fds[1]);
    // Closed only after the child has ended; the parent never writes to it.
    close(fds[1]);
    // The program must end through exit with status 1, not be killed by a signal.
    ASSERT_TRUE(o.exited) << "killed by a signal";
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Cannot write standard output. Broken pipe\n");
}

TEST_F(Cli, AFullDiskEndsWithStatusOne) {
    // /dev/full opens for writing, but every write to it fails with "No space left on device".
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const Outcome o = RunProgram(dir, {"show", "--dat", dat}, full);
    close(full);
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Cannot write standard output. No space left on device\n");
}

}  // namespace
}  // namespace ferrolist

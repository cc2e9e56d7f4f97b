// ferrolist-cli tree, run as a user runs it: show --json piped back into it,
// TREE files written again, and what it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "builders.h"
#include "spawn.h"
#include "tables.h"
#include "temp_dir.h"

namespace ferrolist {
namespace {

using testing::Bytes;
using testing::Outcome;
using testing::ReadBytes;
using testing::Spawn;
using testing::Spawned;
using testing::TempDir;
using testing::TreeContent;
using testing::TreeRef;
using testing::WriteBytes;

constexpr std::size_t kHeader = 2106, kGroupHeader = 136;

// The channels of the DAT file: the first three references of every file
// match them, the fourth matches nothing.
std::vector<testing::DatChannel> Channels() {
    return {testing::ChannelWithSid(1, u"Eins"), testing::ChannelWithSid(2, u"Zwei"),
            testing::ChannelWithSid(3, u"Caf\u00e9 \U0001F600")};
}

TreeRef RefTo(std::uint16_t sid, std::int32_t code) {
    const testing::DatChannel c = testing::ChannelWithSid(sid, u"");
    TreeRef r = testing::FullRefOf(c);
    if (code >= 110 && code <= 999) r.freqCode = static_cast<std::uint16_t>(c.freq / 500);
    return r;
}

// Two groups, a reference to no channel between channel nodes, names with
// units behind their NUL, and every byte the reader does not interpret set:
// in the header, and in each entry after its identity (and, in the short
// layout, around its three fields).
Bytes FileOfLayout(std::int32_t code) {
    TreeContent content;
    content.layoutCode = code;
    content.title = std::u16string(u"Sat\0behind", 10);
    content.groups = {{u"A", {RefTo(3, code), RefTo(9, code), RefTo(1, code)}},
                      {std::u16string(u"B\0x", 3), {RefTo(2, code)}}};
    Bytes file = testing::TreeFile(content);
    for (const auto& [from, to] : std::vector<std::pair<std::size_t, std::size_t>>{
             {0, 4}, {12, 16}, {20, 40}, {168, kHeader}}) {
        for (std::size_t k = from; k < to; ++k) file[k] = static_cast<std::uint8_t>(k * 13 + 5);
    }
    const std::size_t size = testing::TreeEntrySize(code);
    const bool shortLayout = code >= 110 && code <= 999;
    const std::size_t a = kHeader + kGroupHeader, b = a + 3 * size + kGroupHeader;
    for (const std::size_t entry : {a, a + size, a + 2 * size, b}) {
        for (std::size_t k = 16; k < size; ++k) file[entry + k] = static_cast<std::uint8_t>(k + 1);
        if (shortLayout) {
            file[entry + 2] = 0x22;
            file[entry + 12] = 0x33;
        } else {
            file[entry + 10] = 0x44;  // the place of m_PCR
        }
    }
    return file;
}

class TreeCommand : public ::testing::Test {
  protected:
    void SetUp() override { WriteBytes(dat, testing::DatFile(Channels())); }

    // Runs a line of the shell in the folder, the programs as ferrolist-cli.
    Outcome Shell(const std::string& line) const {
        Spawn how;
        how.program = "/bin/sh";
        return Spawned(dir, {"-c", "cli=" + std::string(FERROLIST_CLI_PATH) + "; " + line}, how);
    }

    TempDir dir;
    const std::string dat = dir.File("list.dat");
    const std::string tree = dir.File("list.tree");
    const std::string out = dir.File("new.tree");
};

class ShowJsonBack : public TreeCommand, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(ShowJsonBack, GivesTheSameTreeFileByteForByte) {
    const Bytes file = FileOfLayout(GetParam());
    WriteBytes(tree, file);
    const Outcome o = Shell(
        "\"$cli\" show --dat list.dat --tree list.tree --json |"
        " \"$cli\" tree --dat list.dat --json - --out new.tree");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err,
              "ferrolist-cli: wrote 2 groups, 4 references (1 matching no channel) to "
              "\"new.tree\": layout code " +
                  std::to_string(GetParam()) + ", " + std::to_string(file.size()) + " bytes\n");
    EXPECT_TRUE(ReadBytes(out) == file);

    // The TREE file read and written again, here to standard output.
    const Outcome again = Shell("\"$cli\" tree --dat list.dat --tree list.tree --out - --quiet");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "");
    EXPECT_TRUE(Bytes(again.out.begin(), again.out.end()) == file);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ShowJsonBack, ::testing::Values(106, 107, 109, 110, 999),
                         [](const auto& info) { return "Layout" + std::to_string(info.param); });

// A real script: every group sorted by name, from Z to A. The reference to
// no channel has no name and goes last; the file keeps its layout.
TEST_F(TreeCommand, AJqScriptReordersTheGroups) {
    if (!testing::FindJq()) GTEST_SKIP() << "jq is not installed";
    WriteBytes(tree, FileOfLayout(110));
    const Outcome o = Shell(
        "\"$cli\" show --dat list.dat --tree list.tree --json | jq '.tree |= (reduce .[] as $i "
        "([]; if $i.depth < 2 then . + [[$i]] else .[-1] += [$i] end) | map(.[:1] + (.[1:] | "
        "sort_by(.text) | reverse)) | add)' | \"$cli\" tree --dat list.dat --json - --out "
        "new.tree --quiet && \"$cli\" show --dat list.dat --tree new.tree --json | jq -r '.tree[] "
        "| \"\\(.kind) \\(.text) \\(.ref.m_SID)\"'");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out,
              "title Sat null\n"
              "group A null\n"
              "channel Eins 1\n"
              "channel Caf\xc3\xa9 \xf0\x9f\x98\x80 3\n"
              "reference  9\n"
              "group B null\n"
              "channel Zwei 2\n");
}

TEST_F(TreeCommand, AJsonErrorNamesItsLineAndColumnAndWritesNothing) {
    WriteBytes(dir.File("bad.json"),
               Bytes{'{', '"', 't', 'r', 'e', 'e', '"', ':', '[', '\n', ' ', ' ', '{', '"', 'k',
                     'i', 'n', 'd', '"', ':', '"', 'n', 'o', 'd', 'e',  '"', '}', ']', '}'});
    const Outcome o = Spawned(dir, {"tree", "--dat", dat, "--json", "bad.json", "--out", out});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "ferrolist-cli: " + dir.File("bad.json") +
                         ": line 2, column 11: \"kind\" is \"node\", which is none of title, "
                         "group, channel, reference\n");
    EXPECT_FALSE(std::filesystem::exists(out));

    // From standard input, by that name.
    const Outcome piped =
        Shell("printf '{\"tree\":' | \"$cli\" tree --dat list.dat --json - --out new.tree");
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err,
              "ferrolist-cli: standard input: line 1, column 9: the text ends where "
              "more should follow\n");
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A channel item names its channel by table index; a reference that would
// find a channel before it, when the file is read, is refused: the tree
// would link to that other channel.
TEST_F(TreeCommand, AChannelWhoseReferenceFindsAnEarlierOneIsRefused) {
    struct Case {
        const char* layout;
        testing::DatChannel later;  // differs from the first only where the layout keeps nothing
    };
    testing::DatChannel otherTid = testing::ChannelWithSid(1, u"Later");
    otherTid.tid = 4711;
    testing::DatChannel otherPcr = testing::ChannelWithSid(1, u"Later");
    otherPcr.pcr = 77;
    const std::string items =
        "\"tree\":[{\"kind\":\"group\",\"text\":\"G\"},{\"kind\":\"channel\",\"channel\":1}]";
    const std::string channelValue = "\"channel\":";
    for (const Case& c : {Case{"110", otherTid}, Case{"107", otherPcr}}) {
        WriteBytes(dat, testing::DatFile({testing::ChannelWithSid(1, u"First"), c.later}));
        const std::string code = std::string("\"layoutCode\":") + c.layout;
        // The layout code before the items, and after them, where it is known
        // only once the items are read.
        for (const std::string& json :
             {"{" + code + "," + items + "}", "{" + items + "," + code + "}"}) {
            SCOPED_TRACE(json);
            std::filesystem::remove(out);
            WriteBytes(dir.File("items.json"), Bytes(json.begin(), json.end()));
            const Outcome o =
                Spawned(dir, {"tree", "--dat", dat, "--json", "items.json", "--out", out});
            EXPECT_EQ(o.status, 1);
            EXPECT_EQ(o.err, "ferrolist-cli: " + dir.File("items.json") + ": line 1, column " +
                                 std::to_string(json.find(channelValue) + channelValue.size() + 1) +
                                 ": the reference of channel 1 in layout code " + c.layout +
                                 " also finds channel 0, which comes first: the file would link "
                                 "to channel 0\n");
            EXPECT_FALSE(std::filesystem::exists(out));

            // The first of the two is its own.
            std::string first = json;
            first.replace(json.find(channelValue) + channelValue.size(), 1, "0");
            WriteBytes(dir.File("items.json"), Bytes(first.begin(), first.end()));
            const Outcome ok = Spawned(
                dir, {"tree", "--dat", dat, "--json", "items.json", "--out", out, "--quiet"});
            EXPECT_EQ(ok.status, 0) << ok.err;
            EXPECT_TRUE(std::filesystem::exists(out));
        }
    }
}

// A TREE file whose layout code gives no entries loses its references when
// written again: refused unless --force says so.
TEST_F(TreeCommand, RewritingATreeThatWouldLoseReferencesNeedsForce) {
    TreeContent content;
    content.layoutCode = 5;
    content.groups = {{u"A", {RefTo(1, 107), RefTo(2, 107)}}, {u"B", {RefTo(3, 107)}}};
    content.groups[0].entryCount = 2;
    content.groups[1].entryCount = 1;
    WriteBytes(tree, testing::TreeFile(content));
    for (const char* target : {"new.tree", "-"}) {
        SCOPED_TRACE(target);
        const Outcome o = Spawned(dir, {"tree", "--dat", dat, "--tree", tree, "--out", target});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err,
                  "ferrolist-cli: the new TREE file would hold only 0 of the 3 references "
                  "that \"" +
                      tree +
                      "\" holds (layout code 5); nothing written: --force writes it "
                      "anyway\n");
        EXPECT_EQ(o.out, "");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    const Outcome forced =
        Spawned(dir, {"tree", "--dat", dat, "--tree", tree, "--out", out, "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.err.find("2 groups, 0 references"), std::string::npos) << forced.err;
    EXPECT_TRUE(std::filesystem::exists(out));

    // A file read whole is written again without --force.
    WriteBytes(tree, FileOfLayout(107));
    const Outcome whole = Spawned(dir, {"tree", "--dat", dat, "--tree", tree, "--out", out});
    EXPECT_EQ(whole.status, 0) << whole.err;
}

TEST_F(TreeCommand, StandardInputIsReadOnce) {
    const Outcome o = Shell("\"$cli\" tree --dat - --json - --out new.tree < list.dat");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.rfind("ferrolist-cli: --dat and --json cannot both read standard input\n", 0),
              0u)
        << o.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace ferrolist

// The README's examples, run as they stand on the files the README describes,
// built here byte by byte: each command's output must be what the README
// shows, so that the two cannot drift apart.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builders.h"
#include "spawn.h"
#include "temp_dir.h"

namespace ferrolist {
namespace {

using testing::DatChannel;
using testing::TreeGroup;
using testing::TreeRef;
using testing::TreeSpec;

constexpr const char* kReadme = FERROLIST_README;
constexpr const char* kSection = "## Examples";

struct Example {
    std::string command;   // after "$ "
    std::string expected;  // the lines below it, standard error and output as a terminal shows them
};

bool StartsWith(const std::string& line, const char* start) { return line.rfind(start, 0) == 0; }

// The commands and outputs of the code blocks in the Examples section.
std::vector<Example> ReadExamples() {
    std::ifstream in(kReadme);
    std::vector<Example> examples;
    bool inSection = false, inBlock = false;
    for (std::string line; std::getline(in, line);) {
        if (!inBlock && StartsWith(line, "## ")) inSection = line == kSection;
        if (!inSection) continue;
        if (StartsWith(line, "```")) {
            inBlock = !inBlock;
        } else if (inBlock && StartsWith(line, "$ ")) {
            examples.push_back({line.substr(2), ""});
        } else if (inBlock && !examples.empty()) {
            examples.back().expected += line + "\n";
        }
    }
    return examples;
}

DatChannel Channel(std::uint16_t tid, std::uint16_t sid, std::int32_t freq, std::u16string name) {
    DatChannel c;
    c.tid = tid;
    c.sid = sid;
    c.satPos = 192;
    c.lnb = 1;
    c.nid = 1;
    c.freq = freq;
    c.name = std::move(name);
    c.sr = 27500000;
    c.pmtPID = 100;
    return c;
}

// A reference by SID and frequency code (the frequency in kHz / 500).
TreeRef Ref(std::uint16_t sid, std::int32_t freq) {
    TreeRef r;
    r.sid = sid;
    r.satPos = 192;
    r.freqCode = static_cast<std::uint16_t>(freq / 500);
    return r;
}

// list.dat and list.tree as the README describes them.
void WriteLists(const testing::TempDir& dir) {
    DatChannel nordlicht = Channel(1107, 28006, 11954000, u"Nordlicht TV");
    nordlicht.pol = 1;
    nordlicht.videoPID = 1023;
    nordlicht.audio = {{0, 3, 1025}};
    nordlicht.pcrPID = 1023;
    nordlicht.ttPID = 1027;
    DatChannel zweites = Channel(1079, 28011, 11836000, u"Zweites");
    zweites.pol = 1;
    zweites.videoPID = 110;
    zweites.audio = {{0, 3, 120}};
    zweites.pcrPID = 110;
    DatChannel news = Channel(1101, 28721, 12188000, u"Nachrichten 24");
    news.videoPID = 511;
    news.audio = {{0, 3, 512}};
    news.pcrPID = 511;
    news.crypt = 1;
    DatChannel radio =
        Channel(1093, 28400, 12266000, u"Radio \u0141\u00f3d\u017a Klassik und Jazz am Abend");
    radio.audio = {{0, 3, 401}};
    radio.pcrPID = 401;
    testing::WriteBytes(dir.File("list.dat"), testing::DatFile({nordlicht, zweites, news, radio}));

    TreeSpec tree;
    tree.title = u"Astra 19.2E";
    tree.groups = {
        TreeGroup{u"Favourites", {Ref(28006, 11954000), Ref(28011, 11836000)}},
        TreeGroup{u"News", {Ref(28721, 12188000), Ref(9999, 12188000)}},
        TreeGroup{u"Radio", {Ref(28400, 12266000)}},
    };
    testing::WriteBytes(dir.File("list.tree"), testing::TreeFile(tree));
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

TEST(ReadmeExamples, GiveTheOutputTheReadmeShows) {
    const std::vector<Example> examples = ReadExamples();
    ASSERT_GE(examples.size(), 4u) << "no examples found in " << kReadme;
    for (const Example& e : examples) {
        if (e.command.find("jq ") != std::string::npos && !testing::FindJq()) {
            GTEST_SKIP() << "jq is not installed";
        }
    }
    const testing::TempDir dir;
    WriteLists(dir);
    // The commands find the ferrolist-cli of this build first; a terminal
    // shows standard error and standard output together.
    const std::string path = "PATH='" + FolderOf(FERROLIST_CLI_PATH) + "':\"$PATH\"; ";
    for (const Example& e : examples) {
        testing::Spawn how;
        how.program = "/bin/sh";
        const testing::Outcome o =
            testing::Spawned(dir, {"-c", path + "exec 2>&1; " + e.command}, how);
        EXPECT_EQ(o.out, e.expected) << "$ " << e.command;
        EXPECT_EQ(o.err, "") << "$ " << e.command;
    }
}

}  // namespace
}  // namespace ferrolist

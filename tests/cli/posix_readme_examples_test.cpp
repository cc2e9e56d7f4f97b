// The README's examples, run as they stand from the repository's root folder
// on the committed examples/list.dat and examples/list.tree: each command's
// output must be what the README shows, so that the two cannot drift apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "spawn.h"
#include "temp_dir.h"

namespace ferrolist {
namespace {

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

// The repository as the README's commands meet it from its root folder:
// the committed examples/ and this build's program as ./build/cli/ferrolist-cli.
void LayOutRepository(const testing::TempDir& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(dir.Path() / "build" / "cli");
    fs::create_symlink(FERROLIST_CLI_PATH, dir.Path() / "build" / "cli" / "ferrolist-cli");
    fs::create_directory_symlink(FERROLIST_EXAMPLES, dir.Path() / "examples");
}

TEST(ReadmeExamples, GiveTheOutputTheReadmeShows) {
    const std::vector<Example> examples = ReadExamples();
    ASSERT_GE(examples.size(), 4u) << "no examples found in " << kReadme;
    for (const Example& e : examples) {
        if (e.command.find("jq ") != std::string::npos && !testing::FindJq()) {
            GTEST_SKIP() << "jq is not installed";
        }
    }
    const testing::TempDir dir;
    LayOutRepository(dir);
    // A terminal shows standard error and standard output together.
    for (const Example& e : examples) {
        testing::Spawn how;
        how.program = "/bin/sh";
        const testing::Outcome o = testing::Spawned(dir, {"-c", "exec 2>&1; " + e.command}, how);
        EXPECT_EQ(o.out, e.expected) << "$ " << e.command;
        EXPECT_EQ(o.err, "") << "$ " << e.command;
    }
}

}  // namespace
}  // namespace ferrolist

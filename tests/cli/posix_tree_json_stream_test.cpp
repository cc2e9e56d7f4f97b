// The tree command's JSON read as it arrives: from a FIFO that stays open,
// from a device without end, from a pipe of show --json; and a long name in
// a memory the reader must keep to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "builders.h"
#include "channel_tree.h"
#include "json_reader.h"
#include "spawn.h"
#include "tables.h"
#include "temp_dir.h"
#include "tree_json.h"

namespace ferrolist {
namespace {

using testing::Bytes;
using testing::Outcome;
using testing::Spawn;
using testing::Spawned;
using testing::TempDir;

const std::string kNoValue = ": line 1, column 1: no JSON value begins here\n";

class TreeJsonStream : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::WriteBytes(dat, testing::DatFile({testing::ChannelWithSid(1, u"Eins")}));
    }
    Outcome Tree(const std::string& json) const {
        return Spawned(dir, {"tree", "--dat", dat, "--json", json, "--out", out});
    }

    TempDir dir;
    const std::string dat = dir.File("list.dat");
    const std::string out = dir.File("new.tree");
};

// The wrong first byte ends the reading: the FIFO's writer never closes it,
// so a reader that waited for its end would wait for ever.
TEST_F(TreeJsonStream, AFifoThatStaysOpenFailsAtItsFirstWrongByte) {
    const std::string fifo = dir.File("in.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    // Open for both, so that neither this open nor the program's waits.
    const int writer = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0) << std::strerror(errno);
    ASSERT_EQ(::write(writer, "{\"tree\":[x", 10), 10);
    const Outcome o = Tree(fifo);
    ::close(writer);
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "ferrolist-cli: " + fifo + ": line 1, column 10: no JSON value begins here\n");
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(TreeJsonStream, AnEndlessDeviceFailsAtItsFirstByte) {
    const Outcome o = Tree("/dev/zero");
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "ferrolist-cli: /dev/zero" + kNoValue);
}

// Through a pipe, many pieces of the reader long, in and out of the layout
// code's place after the items.
TEST_F(TreeJsonStream, ShowJsonThroughAPipeGivesTheSameTreeFile) {
    constexpr std::uint16_t kChannels = 3000, kPerGroup = 100;
    std::vector<testing::DatChannel> channels;
    testing::TreeContent content;
    content.layoutCode = 106;
    content.title = u"Alle";
    for (std::uint16_t sid = 1; sid <= kChannels; ++sid) {
        channels.push_back(testing::ChannelWithSid(sid, u"Kanal " + std::u16string(40, u'x')));
        if ((sid - 1) % kPerGroup == 0) content.groups.push_back({u"Gruppe", {}});
        content.groups.back().refs.push_back(testing::FullRefOf(channels.back()));
    }
    testing::WriteBytes(dat, testing::DatFile(channels));
    const Bytes file = testing::TreeFile(content);
    testing::WriteBytes(dir.File("list.tree"), file);
    Spawn how;
    how.program = "/bin/sh";
    const Outcome o = Spawned(dir,
                              {"-c", "cli=" + std::string(FERROLIST_CLI_PATH) +
                                         "; \"$cli\" show --dat list.dat --tree list.tree --json |"
                                         " \"$cli\" tree --dat list.dat --json - --out new.tree"},
                              how);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(testing::ReadBytes(out) == file);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// The address space the process holds now.
std::uint64_t AddressSpaceBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// A group name of 128 MiB, read with 32 MiB more address space than the
// process holds: the name is cut to its 64 units as it comes, never held.
TEST(TreeJsonMemory, ALongNameIsCutWhileItIsRead) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer reserves far more address space";
    constexpr std::uint64_t kNameBytes = std::uint64_t{128} << 20, kRoom = std::uint64_t{32} << 20;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{AddressSpaceBytes() + kRoom, AddressSpaceBytes() + kRoom};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
        const std::string head = "{\"tree\":[{\"kind\":\"group\",\"text\":\"", tail = "\"}]}";
        std::uint64_t at = 0;
        const std::uint64_t size = head.size() + kNameBytes + tail.size();
        cli::TJsonReader json(
            [&](char* into, std::size_t n) {
                std::size_t got = 0;
                for (; got < n && at < size; ++got, ++at) {
                    if (at < head.size()) {
                        into[got] = head[at];
                    } else if (at >= head.size() + kNameBytes) {
                        into[got] = tail[at - head.size() - kNameBytes];
                    } else {
                        const std::size_t run = static_cast<std::size_t>(
                            std::min<std::uint64_t>(n - got, head.size() + kNameBytes - at));
                        std::memset(into + got, 'N', run);
                        got += run - 1;
                        at += run - 1;
                    }
                }
                return got;
            },
            "in.json");
        const TChannelTable table = testing::TableOf({});
        TChannelTree tree;
        TTreeHeader header;
        try {
            cli::ReadTreeJson(json, table, tree, header);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(tree.OwnText(1) == std::u16string(kNameUnits, u'N') ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the name is not its first 64 units, 2: the reading "
                                         "failed, 3: no limit";
}

}  // namespace
}  // namespace ferrolist

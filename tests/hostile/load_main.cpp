// ferrolist_hostile_load DAT [TREE]: loads the DAT file into a new channel
// table and the TREE file into a new tree, as the window does, and prints
// "channels N nodes M". An error is printed on stderr with exit status 1;
// what the loads made until then is still printed on stdout.
#include <cstdio>
#include <exception>

#include "channel_tree.h"
#include "dat_reader.h"
#include "error.h"
#include "stream.h"
#include "tree_reader.h"

namespace {
constexpr int kExitOk = 0;
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s DAT [TREE]\n", argv[0]);
        return kExitUsage;
    }
    ferrolist::TChannelTable table;
    ferrolist::TChannelTree tree;
    int status = kExitOk;
    try {
        ferrolist::TFileReadStream dat(argv[1]);
        ferrolist::ReadDatFile(dat, table, [](std::int32_t, std::u16string_view) {});
        if (argc == 3) {
            ferrolist::TFileReadStream file(argv[2]);
            ferrolist::ReadTreeFile(file, table, tree, [] {});
        }
    } catch (const ferrolist::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = kExitError;
    }
    std::printf("channels %d nodes %zu\n", static_cast<int>(table.Cnt), tree.Size());
    return status;
}

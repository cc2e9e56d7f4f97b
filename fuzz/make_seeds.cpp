// Writes the seed corpus of every fuzz target: FOLDER/<target>/<seed>.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "seeds.h"
#include "targets.h"

int main(int argc, char** argv) {
    // The one argument must be the output folder; any other count prints the usage and exits with
    // 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    for (const std::string_view target : ferrolist::fuzz::kTargetNames) {
        const fs::path folder = fs::path(argv[1]) / std::string(target);
        // Each target gets its folder even when SeedsFor returns no seeds; create_directories
        // throws if it cannot make it.
        fs::create_directories(folder);
        const auto seeds = ferrolist::fuzz::SeedsFor(target);
        for (const auto& seed : seeds) {
            // trunc replaces a file of the same name.
            std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(seed.bytes.data()),
                      static_cast<std::streamsize>(seed.bytes.size()));
            // A failed open or write leaves the stream failed, and the first such seed ends the
            // run with exit code 1.
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", (folder / seed.name).c_str());
                return 1;
            }
        }
        std::printf("%zu seeds in %s\n", seeds.size(), folder.c_str());
    }
    return 0;
}

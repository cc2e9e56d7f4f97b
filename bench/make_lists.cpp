// make-lists: writes the synthetic channel lists the benchmarks load.
//
//   make-lists [--refs R] [--miss PERCENT] [--layouts CODE,CODE,...] DIR N...
//   make-lists --entry-bytes
//   make-lists --fill BYTES
//
// For each N: DIR/channels-N.dat with N channels, and for each layout code
// DIR/tree-N-CODE.tree with R references (N - 1 unless --refs is given),
// PERCENT of them (10 unless given) matching no channel. The layouts are
// 106, 108 and 110 unless --layouts is given. Seeds are fixed: the same
// arguments always give the same bytes. --entry-bytes prints the size of
// one channel table entry, which the memory goals are reckoned in. --fill
// takes BYTES of fresh memory and writes each byte once, as a load fills its
// table: what the system charges for handing out that much memory.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "builders.h"
#include "channels.h"
#include "files.h"
#include "large_allocator.h"
#include "lists.h"

namespace {

struct TArguments {
    std::filesystem::path dir;
    std::vector<std::size_t> sizes;
    std::optional<std::size_t> refs;
    unsigned missPercent = 10;
    std::vector<std::int32_t> layouts = {106, 108, 110};
};

[[noreturn]] void Usage(const std::string& problem) {
    std::cerr << "make-lists: " << problem << "\n"
              << "usage: make-lists [--refs R] [--miss PERCENT] [--layouts CODE,...] DIR N...\n";
    std::exit(2);
}

std::size_t Number(const std::string& text) {
    std::size_t used = 0;
    unsigned long long value = 0;
    try {
        value = std::stoull(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size()) Usage("not a number: " + text);
    return static_cast<std::size_t>(value);
}

std::vector<std::int32_t> Layouts(const std::string& list) {
    std::vector<std::int32_t> codes;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        codes.push_back(static_cast<std::int32_t>(Number(item)));
    }
    return codes;
}

TArguments Parse(int argc, char** argv) {
    TArguments a;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--refs") {
            a.refs = Number(value());
        } else if (arg == "--miss") {
            a.missPercent = static_cast<unsigned>(Number(value()));
        } else if (arg == "--layouts") {
            a.layouts = Layouts(value());
        } else {
            rest.push_back(arg);
        }
    }
    if (rest.size() < 2) Usage("a directory and at least one channel count are needed");
    a.dir = rest.front();
    for (std::size_t k = 1; k < rest.size(); ++k) a.sizes.push_back(Number(rest[k]));
    return a;
}

void Write(const std::filesystem::path& path, const ferrolist::testing::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "make-lists: cannot write " << path << "\n";
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--entry-bytes") {
        std::cout << sizeof(ferrolist::TChannels) << "\n";
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--fill") {
        const std::size_t bytes = Number(argv[2]);
        ferrolist::TLargeVector<unsigned char> memory;
        memory.resize(bytes);
        return memory.empty() ? 0 : memory[bytes / 2];
    }
    const TArguments a = Parse(argc, argv);
    std::filesystem::create_directories(a.dir);
    for (const std::size_t n : a.sizes) {
        const auto channels = ferrolist::bench::MakeChannels(n);
        Write(a.dir / ("channels-" + std::to_string(n) + ".dat"),
              ferrolist::testing::DatFile(channels));
        for (const std::int32_t code : a.layouts) {
            ferrolist::bench::TTreeOptions options;
            options.layoutCode = code;
            options.refs = a.refs.value_or(n > 0 ? n - 1 : 0);
            options.missPercent = a.missPercent;
            const auto treeContent = ferrolist::bench::MakeTree(channels, options);
            Write(a.dir / ("tree-" + std::to_string(n) + "-" + std::to_string(code) + ".tree"),
                  ferrolist::testing::TreeFile(treeContent));
        }
    }
    return 0;
}

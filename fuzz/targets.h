// The fuzz targets. Each takes any bytes, runs the format core on them and
// aborts when a result breaks a rule (checks.h); it returns 0 otherwise.
// libFuzzer drives them through libfuzzer_main.cpp; the regression test runs
// them, built without libFuzzer, on the kept crash inputs and on the seeds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ferrolist::fuzz {

// The DAT reader over a memory stream, loaded twice into the same table.
int FuzzDatReader(const std::uint8_t* data, std::size_t size);
// The TREE reader against a channel table from the input, then RelinkTree.
int FuzzTreeReader(const std::uint8_t* data, std::size_t size);
// DAT + TREE + selection, through WriteDvb98 into memory.
int FuzzConversion(const std::uint8_t* data, std::size_t size);

using TTargetFunction = int (*)(const std::uint8_t*, std::size_t);
struct TTarget {
    std::string_view name;  // the executable is fuzz_<name>; its folders are named so
    TTargetFunction run;
};
inline constexpr std::array<TTarget, 3> kTargets = {{
    {"dat_reader", &FuzzDatReader},
    {"tree_reader", &FuzzTreeReader},
    {"conversion", &FuzzConversion},
}};

// Reads a load may take before a target stops it (see budget_stream.h):
// beyond 65,536 records, so that ordinals wrap, and beyond 65,536 nodes.
inline constexpr std::size_t kDatReads = 70000;
inline constexpr std::size_t kTreeReads = std::size_t{1} << 17;

}  // namespace ferrolist::fuzz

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
// DAT + TREE + edits drawn from the input, undone and redone.
int FuzzEdits(const std::uint8_t* data, std::size_t size);
// A TREE load written again, read again, and through show's JSON.
int FuzzTreeWriter(const std::uint8_t* data, std::size_t size);
// The tree command's JSON reader on any bytes, against a table from the
// input (the input of the TREE reader target, with JSON for the TREE file).
int FuzzTreeJson(const std::uint8_t* data, std::size_t size);

// The targets' names, for what needs no target code (the seed generator).
inline constexpr std::array<std::string_view, 6> kTargetNames = {
    "dat_reader", "tree_reader", "conversion", "edits", "tree_writer", "tree_json"};

using TTargetFunction = int (*)(const std::uint8_t*, std::size_t);
struct TTarget {
    std::string_view name;  // the executable is fuzz_<name>; its folders are named so
    TTargetFunction run;
};
inline constexpr std::array<TTarget, kTargetNames.size()> kTargets = {{
    {kTargetNames[0], &FuzzDatReader},
    {kTargetNames[1], &FuzzTreeReader},
    {kTargetNames[2], &FuzzConversion},
    {kTargetNames[3], &FuzzEdits},
    {kTargetNames[4], &FuzzTreeWriter},
    {kTargetNames[5], &FuzzTreeJson},
}};

// Reads a load may take before a target stops it (see budget_stream.h): a
// DAT load reads once per record, a TREE load once per group and reference.
// Enough for every path through the readers, few enough that a load takes
// milliseconds under the sanitizers.
inline constexpr std::size_t kDatReads = 512;
inline constexpr std::size_t kTreeReads = 1024;

}  // namespace ferrolist::fuzz

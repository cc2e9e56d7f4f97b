// Every fuzz target's body, built without libFuzzer, on the inputs that once
// made it fail (fuzz/regressions/<target>/) and on its seeds. A failing check
// aborts the test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "hostile_support.h"
#include "seeds.h"
#include "targets.h"

namespace ferrolist::fuzz {
void PrintTo(const TTarget& target, std::ostream* os) { *os << target.name; }
}  // namespace ferrolist::fuzz

namespace ferrolist::hostile {
namespace {

namespace fs = std::filesystem;

const fs::path kRegressions = FERROLIST_FUZZ_REGRESSIONS;

// The kept inputs: every file but the notes beside them.
std::vector<fs::path> KeptInputs(const fuzz::TTarget& target) {
    std::vector<fs::path> files;
    const fs::path folder = kRegressions / std::string(target.name);
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name[0] != '.' && entry.path().extension() != ".md") {
            files.push_back(entry.path());
        }
    }
    return files;
}

class FuzzRegressions : public ::testing::TestWithParam<fuzz::TTarget> {};

TEST_P(FuzzRegressions, KeptCrashInputsAndSeedsPassTheChecks) {
    ASSERT_TRUE(fs::is_directory(kRegressions)) << kRegressions;
    const fuzz::TTarget& target = GetParam();
    std::size_t runs = 0;
    for (const fs::path& file : KeptInputs(target)) {
        SCOPED_TRACE(file.string());
        const Bytes input = ReadFile(file);
        EXPECT_EQ(target.run(input.data(), input.size()), 0);
        ++runs;
    }
    const auto seeds = fuzz::SeedsFor(target.name);
    EXPECT_FALSE(seeds.empty());
    for (const auto& seed : seeds) {
        SCOPED_TRACE(seed.name);
        EXPECT_EQ(target.run(seed.bytes.data(), seed.bytes.size()), 0);
    }
    RecordProperty("kept_inputs", static_cast<int>(runs));
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions, ::testing::ValuesIn(fuzz::kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ferrolist::hostile

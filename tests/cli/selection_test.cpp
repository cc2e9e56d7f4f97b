#include "selection.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "arguments.h"

namespace ferrolist::cli {
namespace {

using Kind = TSelectSpec::Kind;
using Range = TSelectSpec::Range;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

struct SpecCase {
    std::string selectSpec;
    Kind kind;
    std::vector<Range> ranges;
};

std::ostream& operator<<(std::ostream& os, const SpecCase& c) { return os << c.selectSpec; }

class SelectSpecParses : public ::testing::TestWithParam<SpecCase> {};

TEST_P(SelectSpecParses, ToItsRanges) {
    const SpecCase& c = GetParam();
    const TSelectSpec selectSpec = ParseSelectSpec(c.selectSpec);
    EXPECT_EQ(selectSpec.kind, c.kind) << c.selectSpec;
    EXPECT_EQ(selectSpec.ranges, c.ranges) << c.selectSpec;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectSpecParses,
    ::testing::Values(SpecCase{"all", Kind::All, {}}, SpecCase{"none", Kind::None, {}},
                      SpecCase{"0", Kind::List, {{0, 0}}},
                      SpecCase{"0,2,5-9", Kind::List, {{0, 0}, {2, 2}, {5, 9}}},
                      SpecCase{"7-7", Kind::List, {{7, 7}}},
                      SpecCase{"3,3,1-4", Kind::List, {{3, 3}, {3, 3}, {1, 4}}},
                      SpecCase{"007", Kind::List, {{7, 7}}},
                      // Too large for any tree, yet well formed: refused as past the end.
                      SpecCase{"99999999999999999999999", Kind::List, {{kMax, kMax}}},
                      SpecCase{"18446744073709551615", Kind::List, {{kMax, kMax}}}));

class SelectSpecMalformed : public ::testing::TestWithParam<std::string> {};

TEST_P(SelectSpecMalformed, IsAUsageErrorOfConvert) {
    try {
        ParseSelectSpec(GetParam());
        FAIL() << "accepted '" << GetParam() << "'";
    } catch (const TUsageError& e) {
        EXPECT_EQ(e.Command(), TCommand::Convert);
        EXPECT_EQ(
            std::string(e.what()).rfind("--select '" + GetParam() + "' is not a selection: ", 0),
            0u)
            << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectSpecMalformed,
                         ::testing::Values("ALL", "All", "some", ",", "1,", ",1", "1,,2", "-", "1-",
                                           "-3", "5-2", "1 ,2", " 1", "1-2-3", "+1", "0x10", "1.5",
                                           "2-1,0"));

TEST(SelectSpecMalformed, NamesWhatIsWrong) {
    EXPECT_THROW(
        {
            try {
                ParseSelectSpec("9-5");
            } catch (const TUsageError& e) {
                EXPECT_STREQ(e.what(),
                             "--select '9-5' is not a selection: the range 9-5 runs "
                             "backwards");
                throw;
            }
        },
        TUsageError);
}

std::vector<bool> Resolve(const std::string& selectSpec, std::size_t nodes) {
    return ResolveSelection(ParseSelectSpec(selectSpec), nodes);
}

TEST(ResolveSelection, AllAndNoneCoverEveryNode) {
    EXPECT_EQ(Resolve("all", 3), std::vector<bool>({true, true, true}));
    EXPECT_EQ(Resolve("none", 3), std::vector<bool>({false, false, false}));
    // Without a tree both give an empty selection, and so an empty file.
    EXPECT_TRUE(Resolve("all", 0).empty());
    EXPECT_TRUE(Resolve("none", 0).empty());
}

TEST(ResolveSelection, ListsSelectTheirIndicesAndRangesInclusive) {
    EXPECT_EQ(Resolve("0,2,5-7", 9),
              std::vector<bool>({true, false, true, false, false, true, true, true, false}));
    // Repeats and overlaps select once.
    EXPECT_EQ(Resolve("1-3,2,2-4,3", 6), std::vector<bool>({false, true, true, true, true, false}));
    EXPECT_EQ(Resolve("4", 5), std::vector<bool>({false, false, false, false, true}));
}

struct PastEndCase {
    std::string selectSpec;
    std::size_t nodes;
    std::string message;
};

std::ostream& operator<<(std::ostream& os, const PastEndCase& c) { return os << c.selectSpec; }

class SelectionPastTheEnd : public ::testing::TestWithParam<PastEndCase> {};

TEST_P(SelectionPastTheEnd, IsAUsageError) {
    const PastEndCase& c = GetParam();
    const TSelectSpec selectSpec = ParseSelectSpec(c.selectSpec);
    try {
        ResolveSelection(selectSpec, c.nodes);
        FAIL() << c.selectSpec << " accepted";
    } catch (const TUsageError& e) {
        EXPECT_EQ(e.Command(), TCommand::Convert);
        EXPECT_EQ(e.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionPastTheEnd,
    ::testing::Values(
        PastEndCase{"5", 5,
                    "node index 5 is past the end of the tree: the tree's flat indices run from "
                    "0 to 4"},
        PastEndCase{"0,3-5", 5,
                    "node index 5 is past the end of the tree: the tree's flat indices run from "
                    "0 to 4"},
        // A huge range is refused without walking it.
        PastEndCase{"0-18446744073709551615", 2,
                    "node index 18446744073709551615 is past the end of the tree: the tree's "
                    "flat indices run from 0 to 1"},
        PastEndCase{"0", 0,
                    "node index 0 is past the end of the tree: there is no tree without "
                    "--tree"}));

}  // namespace
}  // namespace ferrolist::cli

// Counts in a DAT file's header, from the lowest to the highest, against a
// file of three records: one table for every test of how the reader takes
// the count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "dat_reader.h"

namespace ferrolist::testing {

// The records in the file that the cases are loaded from.
inline constexpr std::size_t kRecordsBehindTheCount = 3;

struct DatCountCase {
    enum class Refusal { None, RangeCheck, OutOfMemory };
    const char* name;
    std::int32_t count;
    Refusal refusal;
};

inline const std::vector<DatCountCase>& DatCounts() {
    using R = DatCountCase::Refusal;
    constexpr auto kBudget = static_cast<std::int32_t>(dat::kMaxEntries);
    static const std::vector<DatCountCase> counts = {
        {"Lowest", std::numeric_limits<std::int32_t>::min(), R::RangeCheck},
        {"MinusOne", -1, R::RangeCheck},
        {"Zero", 0, R::None},
        {"FewerThanTheRecords", 2, R::None},
        {"OneMoreThanTheRecords", 4, R::None},
        {"MoreThanTheRecords", 70000, R::None},
        {"TheWholeBudget", kBudget, R::None},
        {"OnePastTheBudget", kBudget + 1, R::OutOfMemory},
        {"Highest", std::numeric_limits<std::int32_t>::max(), R::OutOfMemory},
    };
    return counts;
}

inline void PrintTo(const DatCountCase& c, std::ostream* os) {
    *os << c.name << " (count " << c.count << ")";
}

template <class Info>
std::string DatCountName(const Info& info) {
    return info.param.name;
}

}  // namespace ferrolist::testing

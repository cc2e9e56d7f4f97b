// The TREE layout codes at the edges of their ranges, one table for every
// test that reads entries by a layout code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace ferrolist::testing {

struct LayoutCodeCase {
    std::int32_t code;
    std::size_t entrySize;  // 0: the code reads no entries
};

inline const std::vector<LayoutCodeCase>& LayoutCodes() {
    static const std::vector<LayoutCodeCase> codes = {
        {105, 0},  {106, 29}, {107, 33},
        {109, 33}, {110, 32}, {999, 32},
        {1000, 0}, {-106, 0}, {std::numeric_limits<std::int32_t>::min(), 0},
    };
    return codes;
}

inline void PrintTo(const LayoutCodeCase& c, std::ostream* os) { *os << "layout code " << c.code; }

// "106", "Minus106": a test name for the case.
template <class Info>
std::string LayoutCodeName(const Info& info) {
    const std::int64_t code = info.param.code;
    return code < 0 ? "Minus" + std::to_string(-code) : std::to_string(code);
}

}  // namespace ferrolist::testing

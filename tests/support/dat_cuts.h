// DAT files that end early: inside the header, or at a boundary between the
// fields of the first record. One table of each for every test of what the
// reader takes from a cut file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace ferrolist::testing {

// Every boundary between the fields of the record as the reader takes it,
// from the record's start to its end.
inline const std::vector<std::size_t>& DatRecordBoundaries() {
    static const std::vector<std::size_t> boundaries = {
        0,   2,   4,   6,   8,   10,  12,  14,  18,  146, 210, 274, 338,
        340, 342, 344, 346, 348, 349, 829, 830, 831, 832, 833, 837, 841,
        845, 846, 847, 849, 851, 855, 859, 863, 867, 868, 876};
    return boundaries;
}

// "At146": a test name for the boundary.
template <class Info>
std::string DatBoundaryName(const Info& info) {
    return "At" + std::to_string(info.param);
}

// The count in the header of the cut files: each of its bytes differs.
inline constexpr std::int32_t kCutHeaderCount = 0x01020304;

// A header cut after size bytes, and the count the reader takes from it:
// the count's missing bytes count as zero.
struct DatHeaderCut {
    std::size_t size;
    std::int32_t count;
};

inline const std::vector<DatHeaderCut>& DatHeaderCuts() {
    static const std::vector<DatHeaderCut> cuts = {
        {0, 0}, {10, 0}, {16, 0}, {17, 4}, {18, 0x0304}, {19, 0x020304},
    };
    return cuts;
}

inline void PrintTo(const DatHeaderCut& c, std::ostream* os) { *os << "size " << c.size; }

template <class Info>
std::string DatHeaderCutName(const Info& info) {
    return "Size" + std::to_string(info.param.size);
}

}  // namespace ferrolist::testing

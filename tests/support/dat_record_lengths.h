// Record lengths in a DAT file that make records overlap, repeat or skip
// bytes: one table for every test of where the reader starts each record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "builders.h"

namespace ferrolist::testing {

struct DatLengthCase {
    const char* name;
    std::vector<std::uint16_t> lengths;  // one per record laid out in the file
    std::int32_t count;
    // Whether a record longer than 876 bytes is laid out that long, its bytes
    // past 876 filled with 0xEE; otherwise every record takes 876 bytes and
    // only its length field lies.
    bool laidOutAtLength = false;
};

inline const std::vector<DatLengthCase>& DatRecordLengths() {
    static const std::vector<DatLengthCase> lengths = {
        {"ZeroInTheFirst", {0, 876, 876}, 3},
        {"ZeroInTheMiddle", {876, 0, 876}, 5},
        {"ZeroInTheLast", {876, 0}, 4},
        {"One", {1, 876, 876}, 3},
        {"OneInTheOnlyRecord", {1}, 2},
        {"OneInEvery", {1, 1, 1}, 4},
        {"Two", {2, 876}, 2},
        {"OneShort", {875, 876, 876}, 3},
        {"Exact", {876, 876, 876}, 3},
        {"Longer", {1000, 876, 876}, 3},
        {"LongerOverItsOwnBytes", {1000, 876}, 2, true},
        {"Longest", {65535, 876}, 3},
    };
    return lengths;
}

inline void PrintTo(const DatLengthCase& c, std::ostream* os) { *os << c.name; }

template <class Info>
std::string DatLengthName(const Info& info) {
    return info.param.name;
}

// The case's file: its count, then record r made by recordOf(r + 1) with
// the case's length r in its length field.
template <class RecordOf>
Bytes DatFileOfLengths(const DatLengthCase& c, const RecordOf& recordOf) {
    Bytes file(20, 0);
    PutI32(file, 16, c.count);
    for (std::size_t r = 0; r < c.lengths.size(); ++r) {
        Bytes record = DatRecord(recordOf(static_cast<std::uint16_t>(r + 1)));
        PutU16(record, 0, c.lengths[r]);
        if (c.laidOutAtLength && c.lengths[r] > record.size()) record.resize(c.lengths[r], 0xEE);
        file.insert(file.end(), record.begin(), record.end());
    }
    return file;
}

// Where the record after the one at start begins: start plus the length
// field there, its bytes past the end of the file counting as zero.
inline std::int64_t NextRecordStart(const Bytes& file, std::int64_t start) {
    std::uint16_t length = 0;
    for (std::int64_t k = 0; k < 2; ++k) {
        if (start + k < static_cast<std::int64_t>(file.size())) {
            length |=
                static_cast<std::uint16_t>(file[static_cast<std::size_t>(start + k)] << (8 * k));
        }
    }
    return start + length;
}

}  // namespace ferrolist::testing

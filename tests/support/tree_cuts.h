// TREE files that end at a field boundary of the header or of the first
// group of TwoGroups: one table for every test of what a cut file gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tree_group_layouts.h"

namespace ferrolist::testing {

struct TreeCutCase {
    std::int32_t code;  // the layout code of the file
    std::size_t cut;    // the bytes left
};

inline const std::vector<TreeCutCase>& TreeCuts() {
    static const std::vector<TreeCutCase> cuts = [] {
        std::vector<TreeCutCase> all;
        // The header: its interpreted fields, a place inside the title and the
        // title's end.
        for (const std::size_t at : {0, 4, 8, 12, 16, 20, 40, 50, 168, 2106}) {
            all.push_back({110, at});
        }
        // The first group's header.
        for (const std::size_t at : {4, 132}) all.push_back({110, kTreeHeader + at});
        // Its entries, for both kinds of identity.
        const std::size_t entries = kTreeHeader + kGroupHeader;
        for (const std::size_t at : {0, 2, 10, 12, 14, 16, 32, 48, 64}) {
            all.push_back({110, entries + at});
        }
        for (const std::size_t at : {0, 2, 4, 6, 8, 10, 12, 16, 29, 45, 58}) {
            all.push_back({106, entries + at});
        }
        return all;
    }();
    return cuts;
}

inline void PrintTo(const TreeCutCase& c, std::ostream* os) {
    *os << "layout code " << c.code << ", cut at " << c.cut;
}

// "Layout110At2242": a test name for the case.
template <class Info>
std::string TreeCutName(const Info& info) {
    return "Layout" + std::to_string(info.param.code) + "At" + std::to_string(info.param.cut);
}

}  // namespace ferrolist::testing

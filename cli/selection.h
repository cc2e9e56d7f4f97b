// The --select LIST of convert: which nodes of the channel tree are selected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ferrolist::cli {

struct TSelectSpec {
    enum class Kind { All, None, List };
    struct Range {
        std::uint64_t first = 0, last = 0;  // inclusive; first <= last
        bool operator==(const Range&) const = default;
    };
    Kind kind = Kind::All;
    std::vector<Range> ranges;  // Kind::List only, in the order given

    bool operator==(const TSelectSpec&) const = default;
};

// "all", "none", or a comma list of flat indices and inclusive ranges
// ("0,2,5-9"). Throws TUsageError for anything else.
TSelectSpec ParseSelectSpec(std::string_view selectSpec);

// The selection of a tree of nodeCount nodes: element k for flat index k.
// Throws TUsageError when an index lies past the end of the tree.
std::vector<bool> ResolveSelection(const TSelectSpec& selectSpec, std::size_t nodeCount);

}  // namespace ferrolist::cli

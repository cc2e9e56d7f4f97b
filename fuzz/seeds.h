// Seed inputs of the fuzz targets, made with the test builders: typical
// files and the corner cases the readers know about.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inputs.h"

namespace ferrolist::fuzz {

struct TSeed {
    std::string name;  // a file name: letters, digits and '-'
    Bytes bytes;
};

// The seeds of the target of that name (targets.h); none for another name.
std::vector<TSeed> SeedsFor(std::string_view target);

}  // namespace ferrolist::fuzz

// What the targets that write TREE files check of what they write: the
// layout of the file, that reading it gives the tree it came from and
// writing that gives the same bytes, and that the tree command's JSON
// reader, given what show --json prints of the tree, gives the same file.
#pragma once

#include <cstdint>
#include <vector>

#include "channel_tree.h"
#include "channels.h"
#include "tree_reader.h"

namespace ferrolist::fuzz {

std::vector<std::uint8_t> WrittenTree(const TChannelTree& tree, const TTreeHeader& header);

// file is what WrittenTree wrote of tree: a whole header with the first
// group at 2106 and the tree's group count, then the groups one after the
// other, each 136 + count x entry size long, up to the file's end.
void CheckWrittenLayout(const std::vector<std::uint8_t>& file, const TChannelTree& tree);

// Reads a file the writer wrote, against table, into an empty tree: whole,
// without an error.
void ReadWritten(const std::vector<std::uint8_t>& file, const TChannelTable& table,
                 TChannelTree& tree, TTreeHeader& header);

// tree and header were read from file: show --json of them, read by the
// tree command's reader, gives the same tree and writes file again.
void CheckShowJsonRoundTrip(const TChannelTree& tree, const TTreeHeader& header,
                            const TChannelTable& table, const std::vector<std::uint8_t>& file);

}  // namespace ferrolist::fuzz

// The loads the targets share: each runs a reader under the read budget and
// checks the rules that hold whatever the input.
#pragma once

#include <cstddef>
#include <cstdint>

#include "channel_list.h"
#include "channel_tree.h"
#include "channels.h"
#include "tree_reader.h"

namespace ferrolist::fuzz {

enum class TLoadEnd { Complete, Error, BudgetSpent };

// Loads a DAT file into table. The row callback must see every entry once,
// in order, with its row text; an error leaves the table as it was.
TLoadEnd LoadDat(const std::uint8_t* data, std::size_t size, TChannelTable& table);

// Loads a TREE file into an empty tree; whatever ends the load, the tree
// keeps its shape and every link is the lowest match. header, when given,
// receives the file's header.
TLoadEnd LoadTree(const std::uint8_t* data, std::size_t size, const TChannelTable& table,
                  TChannelTree& tree, TTreeHeader* header = nullptr);

// Loads both files into list under the same budgets. A DAT load that does
// not end changes nothing; returns whether it ended.
bool LoadList(const std::uint8_t* dat, std::size_t datSize, const std::uint8_t* tree,
              std::size_t treeSize, TChannelList& list);

}  // namespace ferrolist::fuzz

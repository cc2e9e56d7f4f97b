// A small channel list for the document's tests: channels A to E, a tree of
// three groups over them, and the list as lines of text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "builders.h"
#include "channel_list.h"

namespace ferrolist::testing::lettered {

DatChannel Channel(std::uint16_t sid, std::u16string name);

// Channels A to E and one that no DAT file here holds.
extern const DatChannel kA, kB, kC, kD, kE, kNowhere;

TreeRef Ref(const DatChannel& c);

// Flat order:
//  0 T
//  1 G1:  2 A  3 B  (X, kept)  4 C
//  5 G2:  6 D  7 B
//  8 G3 (no channels)
TreeContent LetteredTree();

void LoadDat(TChannelList& list, const std::vector<DatChannel>& channels);
void LoadTree(TChannelList& list, const TreeContent& content);

// The tree as text, one line per node: "level:text[->link]", then one line
// per kept reference: "kept group/place SID [label]".
std::vector<std::string> Outline(const TChannelList& list);

std::vector<bool> All(const TChannelList& list);
std::vector<std::uint8_t> Written(const TChannelList& list, const std::vector<bool>& selected);

}  // namespace ferrolist::testing::lettered

// The DVB98 channel list and its writer (the layout is in dvb98_layout.h,
// the rule of which node gives which entry in dvb98_entry.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "channel_tree.h"
#include "channels.h"
#include "dvb98_entry.h"
#include "dvb98_layout.h"
#include "stream.h"

namespace ferrolist {

dvb::TEntry EncodeChannelEntry(const TChannels& channel);
dvb::TEntry EncodeGroupEntry(std::u16string_view text);

// Writes the entries of the selected qualifying nodes in display order.
// selected[k] tells whether the node at flat index k is selected. A renamed
// channel node's entry holds its label in place of its channel's name. Reads
// the tree, the table and the selection; changes none of them. Returns
// what it wrote: each entry counted as TWriteSummary::Add counts it.
TWriteSummary WriteDvb98(const TChannelTree& tree, const TChannelTable& table,
                         const std::vector<bool>& selected, TWriteStream& out);

// Writes the selection to a file, replacing it only once the whole file is
// written (see os::TFileSave). Returns what it wrote.
// With keepBackup, the file it replaces stays as "<path>~" where it can
// (summary.backupKept).
TWriteSummary SaveDvb98File(const std::string& path, const TChannelTree& tree,
                            const TChannelTable& table, const std::vector<bool>& selected,
                            bool keepBackup = false);

}  // namespace ferrolist

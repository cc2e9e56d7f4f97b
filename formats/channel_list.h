// The channel list a user works on: the channel table of the last DAT load,
// the channel tree of the last TREE load with the references it keeps, and
// what the TREE file held that writing it back needs. The window and the
// command line load, rename, summarise and save through it alone, so that
// what one shows is what the other writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "channel_tree.h"
#include "channels.h"
#include "dat_reader.h"
#include "dvb98.h"
#include "stream.h"
#include "tree_reader.h"

namespace ferrolist {

// Learns of every change of the table or the tree, before and after it is
// made, so that a view of them can follow. Listeners learn of a change in the
// order they were added, and that it is over in the reverse order. Each hook
// does nothing unless overridden.
class TChannelListListener {
  public:
    virtual ~TChannelListListener() = default;
    // A DAT load has read its whole file, and its table is about to take the
    // old one's place; the tree still stands as it was. going: the channel
    // nodes that match nothing in the new table, in increasing flat order;
    // returning: how many kept references match there and become nodes.
    virtual void BeforeTableChange(const std::vector<std::int32_t>& /*going*/,
                                   std::size_t /*returning*/) {}
    // newIndexOf[k] is the flat index now of the node that had flat index k,
    // or TChannelTree::kNone for a node that went.
    virtual void AfterTableChange(const std::vector<std::int32_t>& /*newIndexOf*/) {}
    // A TREE load replaces the tree.
    virtual void BeforeTreeChange() {}
    virtual void AfterTreeChange() {}
    // The node shows another text.
    virtual void NodeTextChanged(std::size_t /*flatIndex*/) {}
};

// Where a selection's channel entries land: a receiver files each channel
// entry under the group entry before it.
struct TPlacement {
    // Channel entries that follow a group entry other than their own
    // group's, or come before any group entry.
    std::uint64_t misplaced = 0;
    // The node whose group entry the first of them follows, or
    // TChannelTree::kNone when it comes before any group entry.
    std::int32_t firstUnder = TChannelTree::kNone;
    // How many runs of them there are under different group entries.
    std::uint64_t runs = 0;
};

// What a selection writes: the entries, the names their fixed widths alter,
// and where its channel entries land.
struct TSaveSummary {
    TWriteSummary write;
    TPlacement placement;
};

// How matching every reference of tree against table would link it.
TChannelTree::TRematch PlanRelink(const TChannelTree& tree, const TChannelTable& table);

class TChannelList {
  public:
    // When a DAT load works out what a channel entry does to each name: as
    // it reads each record, while the record is at hand (for a window,
    // whose status line needs them at once), or on the first summary that
    // needs them.
    enum class TNameFits { OnFirstSummary, AsRead };

    explicit TChannelList(TNameFits nameFits = TNameFits::OnFirstSummary);
    TChannelList(const TChannelList&) = delete;
    TChannelList& operator=(const TChannelList&) = delete;

    // The listener must outlive its registration.
    void AddListener(TChannelListListener* listener);
    void RemoveListener(TChannelListListener* listener);

    const TChannelTable& Table() const { return table_; }
    const TChannelTree& Tree() const { return tree_; }
    bool HasTable() const { return hasTable_; }
    bool HasTree() const { return hasTree_; }
    // The header of the TREE file loaded last.
    const TTreeHeader& TreeHeader() const { return treeHeader_; }

    // Reads a DAT file into a new table, which takes the old one's place only
    // once the whole file is read: a load that fails changes nothing. Every
    // reference of the tree is then matched against the new table (see
    // TChannelTree::ApplyRematch). path names the file in messages (see
    // ReadDatFile).
    void LoadDat(TReadStream& stream, const std::string& path = {},
                 TDatObserver* observer = nullptr);
    // Reads a TREE file in place of the tree, matched against the table. A
    // load that fails keeps the nodes read so far, as the reader leaves them.
    void LoadTree(TReadStream& stream, const TGroupCallback& onGroupDone = {},
                  TTreeObserver* observer = nullptr);

    // The user's label for a node. A renamed channel node keeps its channel,
    // and its entry holds the new name.
    void Rename(std::size_t flatIndex, std::u16string label);

    // Nodes of each kind below the title.
    TNodeCounts Nodes() const;
    // References of the TREE file without a node: they match no channel of
    // the table.
    std::uint64_t ReferencesMatchingNothing() const { return tree_.KeptCount(); }

    // What Write writes for the selection; selected[k] tells whether the node
    // at flat index k is selected.
    TSaveSummary Summarize(const std::vector<bool>& selected) const;
    void Write(const std::vector<bool>& selected, TWriteStream& out) const;
    // By entry Write writes, in file order: a channel entry that follows a
    // group entry other than its own group's, or comes before any (see
    // TPlacement).
    std::vector<bool> MisplacedEntries(const std::vector<bool>& selected) const;
    // Replaces the file only once the whole file is written.
    void Save(const std::string& path, const std::vector<bool>& selected) const;

  private:
    void TrimSpare();
    void WorkOutEntryFits() const;
    std::uint8_t FactsOf(std::size_t flatIndex) const;
    void WorkOutFacts() const;
    template <class OnEntry>
    void ForEachEntry(const std::vector<bool>& selected, OnEntry onEntry) const;
    bool Misplaced(std::size_t flatIndex, std::uint8_t facts, std::int32_t lastGroupEntry) const;
    template <class Change>
    void Tell(const Change& change);
    template <class Change>
    void TellBackwards(const Change& change);

    // The room of the table before is kept for the next DAT load up to this
    // size: loads of a like file then need no fresh memory.
    static constexpr std::size_t kMaxSpareBytes = std::size_t{64} << 20;

    const TNameFits nameFits_;
    TChannelTable table_;
    TChannelTable spare_;  // what a load reads into; the old table once it takes over
    TChannelTree tree_;
    TTreeHeader treeHeader_;
    bool hasTable_ = false;
    bool hasTree_ = false;
    std::vector<TChannelListListener*> listeners_;

    // By flat index, what the node's entry is when it is selected; worked
    // out again on the first summary after a change.
    mutable std::vector<std::uint8_t> facts_;
    mutable TNodeCounts nodes_;
    mutable bool factsValid_ = false;
    // By table entry, what a channel entry does to its name; a load fills
    // in the spare ones as it reads.
    mutable std::vector<std::uint8_t> entryFits_;
    mutable bool entryFitsValid_ = false;
    std::vector<std::uint8_t> spareFits_;
};

}  // namespace ferrolist

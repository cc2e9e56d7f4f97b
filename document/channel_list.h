// The channel list a user works on: the channel table of the last DAT load,
// the channel tree of the last TREE load with the references it keeps, and
// what the TREE file held that writing it back needs. The window and the
// command line load, rename, summarise and save through it alone, so that
// what one shows is what the other writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel_tree.h"
#include "channels.h"
#include "dat_reader.h"
#include "dvb98.h"
#include "stream.h"
#include "tree_edits.h"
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
    // An edit, an undo or a redo changes the tree's nodes: the tree still
    // stands as it was.
    virtual void BeforeTreeEdit() {}
    // newIndexOf[k] is the flat index now of the node that had flat index k
    // (a node that moved keeps its identity), or TChannelTree::kNone for a
    // node that went. Nodes not named there are new.
    virtual void AfterTreeEdit(const std::vector<std::int32_t>& /*newIndexOf*/) {}
    // What can be undone or redone, or whether the tree has unsaved edits,
    // may have changed.
    virtual void EditsChanged() {}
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
    // The DAT file the table was read from; empty before the first load.
    const std::string& DatPath() const { return datPath_; }
    // The TREE file that holds the tree: the one loaded (also when its load
    // failed part way) or saved last; empty for none, and for a New TREE
    // until its save.
    const std::string& TreePath() const { return treePath_; }
    // The tree is a New TREE that no file holds yet.
    bool IsNewTree() const { return newTree_; }

    // Reads a DAT file into a new table, which takes the old one's place only
    // once the whole file is read: a load that fails changes nothing. Every
    // reference of the tree is then matched against the new table (see
    // TChannelTree::ApplyRematch). path names the file in messages (see
    // ReadDatFile).
    void LoadDat(TReadStream& stream, const std::string& path = {},
                 TDatObserver* observer = nullptr);
    // Reads a TREE file in place of the tree, matched against the table. A
    // load that fails keeps the nodes read so far, as the reader leaves them.
    // path names the file as TreePath() then does.
    void LoadTree(TReadStream& stream, const TGroupCallback& onGroupDone = {},
                  TTreeObserver* observer = nullptr, const std::string& path = {});

    // --- Edits. Each is one step of undo. Flat indices name nodes of the
    // tree as it stands; an edit that would change nothing is no step and
    // returns false. After an edit, an undo or a redo, Touched() names the
    // nodes it made, moved or renamed.

    // A tree of a title and one empty group, in place of the tree; a new
    // history. Its TREE file has layout 107.
    void NewTree(std::u16string title, std::u16string groupName);
    // A new empty group after the group of node (the group itself, or the
    // group of a channel node), or after the last group for kNone; the tree
    // must have a title. Returns its flat index.
    std::int32_t NewGroup(std::u16string name, std::int32_t node = TChannelTree::kNone);
    // Channel nodes for the table's entries, in that order, put under group
    // before its child in row (at the end for row -1 or past the last). Each
    // is made from its entry's identity as the tree's TREE file references
    // channels, and linked as a TREE load would link it. Throws Error when
    // the file's layout cannot reference one of them.
    bool AddChannels(const std::vector<std::int32_t>& entries, std::int32_t group,
                     std::int32_t row = -1);
    // Moves nodes, keeping their order, to before the child in row of
    // parent (at the end for row -1). Under the title, the group nodes among
    // nodes move, with their channels; under a group, the channel nodes.
    bool MoveNodes(const std::vector<std::int32_t>& nodes, std::int32_t parent, std::int32_t row);
    // Moves each run of neighbouring nodes among nodes one place up (step
    // -1) or down (+1) among its siblings; a run at the end stays.
    bool MoveByOne(const std::vector<std::int32_t>& nodes, int step);
    // Removes the nodes, a group with its channels and kept references.
    bool DeleteNodes(const std::vector<std::int32_t>& nodes);
    // The user's label for a node. A renamed channel node keeps its channel,
    // and its DVB98 entry holds the new name.
    bool Rename(std::size_t flatIndex, std::u16string label);
    // Sorts the channels of a group (kNone: of every group), stably; kept
    // references, which have no channel, come after them in their order.
    enum class TSortKey { Name, Frequency, Position };
    bool Sort(std::int32_t group, TSortKey key);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < history_.size(); }
    std::optional<TEditName> UndoName() const;
    std::optional<TEditName> RedoName() const;
    void Undo();
    void Redo();
    const std::vector<std::int32_t>& Touched() const { return touched_; }

    // The tree has edits that no TREE file holds: since the TREE load, New
    // TREE or the TREE save, an edit was made, undone or redone.
    bool Modified() const { return done_ != saved_; }
    // The tree as a TREE file (see WriteTreeFile); saving marks the edits
    // saved.
    void WriteTree(TWriteStream& out) const;
    void SaveTree(const std::string& path);
    // Channel nodes whose label a TREE file cannot keep.
    std::uint64_t RenamedChannels() const;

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
    struct TStep {
        TEdit edit;
        TEditName name;
    };
    // Applies the edit to the tree, tells the listeners and sets Touched.
    void Perform(const TEdit& edit);
    // Performs a new step, in place of what could be redone.
    void Record(TEdit edit, TEditName name);
    void ForgetHistory();
    std::int32_t MatchNow(const TChannelRef& ref);
    TChannelRef RefOfEntry(std::int32_t entry) const;
    std::int32_t NodeAt(const TRefPlace& place) const;
    void TrimSpare();
    void WorkOutEntryFits() const;
    std::uint8_t FactsOf(std::size_t flatIndex) const;
    void WorkOutFacts() const;
    template <class OnEntry>
    void ForEachEntry(const std::vector<bool>& selected, OnEntry onEntry) const;
    bool Misplaced(std::size_t flatIndex, std::uint8_t facts, std::int32_t lastGroupEntry) const;
    template <class Change>
    void Tell(const Change& change) {
        for (TChannelListListener* listener : listeners_) change(*listener);
    }
    // The listeners that were told first of a change learn last that it is over.
    template <class Change>
    void TellBackwards(const Change& change) {
        for (auto l = listeners_.rbegin(); l != listeners_.rend(); ++l) change(**l);
    }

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
    std::string datPath_, treePath_;
    bool newTree_ = false;
    std::vector<TChannelListListener*> listeners_;

    std::vector<TStep> history_;
    std::size_t done_ = 0;   // steps of history_ in effect
    std::size_t saved_ = 0;  // done_ when a TREE file last held the tree; kNever for none
    static constexpr std::size_t kNever = static_cast<std::size_t>(-1);
    std::vector<std::int32_t> touched_;
    // Matches against the table of the moment; made on the first edit that
    // needs it after each DAT load.
    std::unique_ptr<TChannelIndex> index_;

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

// The channel list a user works on: the channel table of the last DAT load,
// the channel tree of the last TREE load with the references it keeps, and
// what the TREE file held that writing it back needs. The window and the
// command line load, rename, summarise and save through it alone, so that
// what one shows is what the other writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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

// One change of the tree, as the listeners learn of it once it is made.
struct TTreeDelta {
    enum class TCause { Edit, Undo, Redo, DatLoad, TreeLoad, NewTree };
    TCause cause = TCause::Edit;
    // newIndexOf[k] is the flat index now of the node that had flat index k
    // (a node that moved keeps its identity), or TChannelTree::kNone for a
    // node that went. Nodes not named there are new.
    std::vector<std::int32_t> newIndexOf;
    // The whole tree was replaced (a TREE load, New TREE): every old node
    // went, and newIndexOf is empty.
    bool replaced = false;
    // The table is another (a DAT load): a channel node that shows its
    // entry's name may show another text.
    bool tableChanged = false;
    // By flat index now, in increasing order: the nodes that came in new,
    // the nodes an edit put in another place, and the nodes that show
    // another label. A replaced tree names none.
    std::vector<std::int32_t> made, moved, renamed;
};

// The nodes of a tree of size nodes that no old node became, by newIndexOf
// (see TTreeDelta), in increasing order.
std::vector<std::int32_t> NewNodes(const std::vector<std::int32_t>& newIndexOf, std::size_t size);

// What is about to change, told before anything has.
enum class TChangeAhead {
    Label,         // one node shows another label
    Tree,          // nodes come, go or move
    TableAndTree,  // a DAT load: the table too
    WholeTree,     // a TREE load or New TREE: every node goes
};

// Learns of every change of the table or the tree, before and after it is
// made, so that a view of them can follow. Listeners learn of each in the
// order they were added: a window added after its models finds them up to
// date. Each hook does nothing unless overridden.
class TChannelListListener {
  public:
    virtual ~TChannelListListener() = default;
    // Nothing has changed yet; TreeChanged follows, also when the change
    // fails half way.
    virtual void TreeAboutToChange(TChangeAhead /*ahead*/) {}
    virtual void TreeChanged(const TTreeDelta& /*delta*/) {}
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
    // nodes it made, moved or renamed, which a view selects; a sort, which
    // only puts channels in another order within their groups, names none.

    // A tree of a title and one empty group, in place of the tree; a new
    // history. Its TREE file has layout 107. Until the next change of the
    // tree, a rename of the group is part of the new tree, no step.
    void NewTree(std::u16string title, std::u16string groupName);
    // A new empty group after the group of node (the group itself, or the
    // group of a channel node), or after the last group for kNone; the tree
    // must have a title. Returns its flat index. Until the next change of
    // the tree, a rename of that group is part of the same step.
    std::int32_t NewGroup(std::u16string name, std::int32_t node = TChannelTree::kNone);
    // Channel nodes for the table's entries, in that order, put under group
    // before its child in row (at the end for row -1 or past the last). Each
    // is made from its entry's identity as the tree's TREE file references
    // channels, and linked as a TREE load would link it. Throws Error, and
    // changes nothing, when the file's layout cannot reference one of them
    // or when one's reference would find another channel before it.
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

    // The history keeps its steps within a limit of memory, as many as fit
    // of the newest: the oldest go first once the steps hold more. The
    // newest step stays, whatever it holds.
    static constexpr std::size_t kDefaultHistoryLimit = std::size_t{64} << 20;
    void SetHistoryLimit(std::size_t bytes);
    std::size_t HistoryLimit() const { return historyLimit_; }
    // The memory the steps of the history hold.
    std::size_t HistoryBytes() const { return historyBytes_; }
    // Steps have left the history since the tree was loaded or made: once
    // the oldest step left is undone, nothing older can be.
    bool HistoryTrimmed() const { return trimmed_; }

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < history_.size(); }
    std::optional<TEditName> UndoName() const;
    std::optional<TEditName> RedoName() const;
    void Undo();
    void Redo();
    const std::vector<std::int32_t>& Touched() const { return touched_; }

    // The tree has edits that no TREE file holds: since the TREE load, New
    // TREE or the TREE save, an edit was made, undone or redone. A state
    // whose step has left the history stays unsaved.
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
    // at flat index k is selected. Its entries are counted by the writer's
    // rule (TWriteSummary::Add) from facts kept per node, so that the status
    // line has them without writing: the same summary Write returns.
    TSaveSummary Summarize(const std::vector<bool>& selected) const;
    // Writes the selection's entries and returns what it wrote.
    TWriteSummary Write(const std::vector<bool>& selected, TWriteStream& out) const;
    // By entry Write writes, in file order: a channel entry that follows a
    // group entry other than its own group's, or comes before any (see
    // TPlacement).
    std::vector<bool> MisplacedEntries(const std::vector<bool>& selected) const;
    // Replaces the file only once the whole file is written; returns what
    // it wrote.
    TWriteSummary Save(const std::string& path, const std::vector<bool>& selected) const;

  private:
    struct TStep {
        TEdit edit;
        TEditName name;
        std::size_t bytes = 0;  // what the step holds, itself included
    };
    // Applies the edit to the tree, tells the listeners and sets Touched;
    // a reorder (a sort) touches nothing.
    enum class TReorder { No, Yes };
    void Perform(const TEdit& edit, TTreeDelta::TCause cause, TReorder reorder);
    static TReorder ReorderOf(const TEditName& name) {
        return name.kind == TEditName::TKind::Sort ? TReorder::Yes : TReorder::No;
    }
    bool NameNewGroup(std::size_t flatIndex, std::u16string label);
    // The part of Perform for a splice that only reorders groups' references:
    // each group's channel nodes change places, with nothing built again.
    void Reorder(const TSplice& splice, TTreeDelta& delta, TReorder reorder);
    // The part of Perform for any other splice of a tree with a title: the
    // nodes it takes out and puts in change, and the nodes after them shift.
    void SpliceInPlace(const TSplice& splice, TTreeDelta& delta, TReorder reorder);
    // Tells the listeners of the change ahead, runs change(changed), which
    // changes the tree and fills delta, and tells them of delta. change sets
    // changed once the tree is no longer as it was; when it throws, the
    // listeners learn of the tree as it is (see TellFailed), and the
    // exception goes on.
    template <class Change>
    void ChangeTree(TTreeDelta& delta, TChangeAhead ahead, const Change& change);
    // Tells the listeners of the tree after a change that failed half way:
    // unchanged, or with the new indices and labels delta has so far.
    void TellFailed(TTreeDelta& delta, bool changed);
    // Performs a new step, in place of what could be redone.
    void Record(TEdit edit, TEditName name);
    void DropOldest();
    void DropNewest();
    void TrimHistory();
    void ForgetHistory();
    std::int32_t MatchNow(const TChannelRef& ref);
    TChannelRef RefOfEntry(std::int32_t entry) const;
    void RefuseOtherChannel(const TChannelRef& ref, std::int32_t entry);
    std::int32_t NodeAt(const TRefPlace& place) const;
    void TrimSpare();
    void WorkOutEntryFits() const;
    std::uint8_t FactsOf(std::size_t flatIndex) const;
    void WorkOutFacts() const;
    template <class OnEntry>
    void ForEachEntry(const std::vector<bool>& selected, OnEntry onEntry) const;
    bool Misplaced(std::size_t flatIndex, std::uint8_t facts, std::int32_t lastGroupEntry) const;
    void TellAhead(TChangeAhead ahead) {
        for (TChannelListListener* listener : listeners_) listener->TreeAboutToChange(ahead);
    }
    void TellChanged(const TTreeDelta& delta) {
        for (TChannelListListener* listener : listeners_) listener->TreeChanged(delta);
    }
    void TellEditsChanged() {
        for (TChannelListListener* listener : listeners_) listener->EditsChanged();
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

    std::deque<TStep> history_;
    std::size_t historyBytes_ = 0;
    std::size_t historyLimit_ = kDefaultHistoryLimit;
    bool trimmed_ = false;
    std::size_t done_ = 0;   // steps of history_ in effect
    std::size_t saved_ = 0;  // done_ when a TREE file last held the tree; kNever for none
    static constexpr std::size_t kNever = static_cast<std::size_t>(-1);
    std::vector<std::int32_t> touched_;
    // The group the last step made, while that step is the last change of
    // the tree: its name joins the step.
    std::int32_t naming_ = TChannelTree::kNone;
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

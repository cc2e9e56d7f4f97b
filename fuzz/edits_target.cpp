#include <algorithm>
#include <string>
#include <vector>

#include "channel_list.h"
#include "checks.h"
#include "error.h"
#include "inputs.h"
#include "loads.h"
#include "stream.h"
#include "targets.h"

namespace ferrolist::fuzz {

namespace {

// What the list shows, and its TREE file. (What Save writes follows from
// the texts and links; the tests compare it.)
struct TState {
    std::vector<std::int32_t> levels;
    std::vector<std::u16string> texts;
    std::vector<std::int32_t> links;
    std::size_t kept = 0;
    Bytes treeFile;
    bool operator==(const TState&) const = default;
};

TState StateOf(const TChannelList& list) {
    TState state;
    const TChannelTree& tree = list.Tree();
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        state.levels.push_back(tree.Level(k));
        state.texts.emplace_back(tree.Text(k));
        state.links.push_back(tree.Link(k).value_or(TChannelTree::kNone));
    }
    state.kept = tree.KeptCount();
    TMemoryWriteStream treeFile;
    list.WriteTree(treeFile);
    state.treeFile = treeFile.Bytes();
    return state;
}

// One edit drawn from four bytes of the input: which edit, and numbers that
// pick its nodes, place and key modulo what the tree holds.
void Edit(TChannelList& list, TInputCursor& ops) {
    const TChannelTree& tree = list.Tree();
    const std::uint8_t kind = ops.U8();
    const std::uint8_t a = ops.U8(), b = ops.U8(), c = ops.U8();
    const auto node = [&](std::uint8_t pick) {
        return static_cast<std::int32_t>(pick % tree.Size());
    };
    const std::vector<std::int32_t> nodes = {node(a), node(static_cast<std::uint8_t>(a + b))};
    const auto groupOf = [&](std::int32_t n) {
        while (n >= 0 && tree.Level(static_cast<std::size_t>(n)) > TChannelTree::kGroupLevel)
            n = tree.Parent(static_cast<std::size_t>(n));
        return n;
    };
    switch (kind % 9) {
        case 0:
            list.NewGroup(u"N", node(a));
            break;
        case 1: {
            const std::int32_t group = groupOf(node(a));
            if (group <= 0 || list.Table().DtCh.empty()) break;
            const auto entries = static_cast<std::int32_t>(list.Table().DtCh.size());
            list.AddChannels({b % entries, c % entries}, group, c % 4 - 1);
            break;
        }
        case 2:
            list.MoveNodes(nodes, c % 2 == 0 ? 0 : std::max(groupOf(node(c)), 0), b % 5 - 1);
            break;
        case 3:
            list.MoveByOne(nodes, c % 2 == 0 ? -1 : 1);
            break;
        case 4:
            list.DeleteNodes(nodes);
            break;
        case 5:
            list.Rename(static_cast<std::size_t>(node(a)), std::u16string(1 + b % 3, u'R'));
            break;
        case 6: {
            const std::int32_t group = groupOf(node(a));
            list.Sort(c % 2 == 0 || group <= 0 ? TChannelTree::kNone : group,
                      static_cast<TChannelList::TSortKey>(b % 3));
            break;
        }
        case 7:
            if (list.CanUndo()) list.Undo();
            break;
        case 8:
            if (list.CanRedo()) list.Redo();
            break;
    }
}

}  // namespace

// Edits drawn from the input on the list its files give: whatever they are,
// undoing every step gives the start, redoing every step the end, and the
// TREE file of the end reads back as the same tree.
int FuzzEdits(const std::uint8_t* data, std::size_t size) {
    const TConversionInput input = TConversionInput::Parse(data, size);
    TChannelList list;
    if (!LoadList(input.dat.data(), input.dat.size(), input.tree.data(), input.tree.size(), list))
        return 0;
    // A list without a tree gets a new one, which starts the history.
    if (list.Tree().Empty()) list.NewTree(u"T", u"G");
    const TState start = StateOf(list);
    TInputCursor ops(input.selection.data(), input.selection.size());
    constexpr int kMaxEdits = 24;
    for (int k = 0; k < kMaxEdits && ops.Left() > 0; ++k) {
        try {
            Edit(list, ops);
        } catch (const Error& error) {
            // A channel the file's short references cannot name, or a full tree.
            CheckMessage(error, {}, {"The channel \"", "Unable to insert an item"});
        }
    }
    const TState end = StateOf(list);
    std::size_t steps = 0;
    for (; list.CanUndo(); ++steps) list.Undo();
    FERROLIST_FUZZ_CHECK(StateOf(list) == start);
    for (; steps > 0; --steps) list.Redo();
    FERROLIST_FUZZ_CHECK(StateOf(list) == end);

    // The end's TREE file gives the same file again.
    TChannelList again;
    TMemoryReadStream dat(input.dat);
    try {
        again.LoadDat(dat);
    } catch (const Error&) {
        return 0;  // the same file loaded in list, under a budget
    }
    TMemoryReadStream treeFile(end.treeFile);
    again.LoadTree(treeFile);
    FERROLIST_FUZZ_CHECK(StateOf(again).treeFile == end.treeFile);
    return 0;
}

}  // namespace ferrolist::fuzz

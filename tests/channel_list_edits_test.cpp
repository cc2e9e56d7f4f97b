// The channel list's edits: what each does to the tree, what undo and redo
// give back, and how the history meets loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "channel_list.h"
#include "error.h"
#include "files.h"
#include "lettered_list.h"
#include "tree_edits.h"
#include "tree_outline.h"
#include "tree_writer.h"

namespace ferrolist {
namespace {

using namespace testing::lettered;
using testing::DatChannel;
using testing::TreeContent;

constexpr std::int32_t kNone = TChannelTree::kNone;

// What a user sees of the list, what Save gives of it and its TREE file.
struct TSnapshot {
    std::vector<std::string> outline;
    std::vector<std::uint8_t> saved;
    std::vector<std::uint8_t> treeFile;
    bool operator==(const TSnapshot&) const = default;
};

TSnapshot SnapshotOf(const TChannelList& list) {
    TMemoryWriteStream treeFile;
    list.WriteTree(treeFile);
    return {Outline(list), Written(list, All(list)), treeFile.Bytes()};
}

void PrintTo(const TSnapshot& s, std::ostream* os) {
    for (const std::string& line : s.outline) *os << line << " | ";
    *os << s.saved.size() << " bytes saved, a TREE file of " << s.treeFile.size() << " bytes";
}

// The lettered tree over A to D (flat order in lettered_list.h).
class EditTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadDat(list, {kA, kB, kC, kD, kE});
        LoadTree(list, LetteredTree());
        start = SnapshotOf(list);
    }
    TChannelList list;
    TSnapshot start;
};

// Each edit, what it makes of the tree, and the nodes it touched; undo gives
// the start back, redo the edit's tree.
struct EditCase {
    const char* name;
    std::function<bool(TChannelList&)> edit;
    std::vector<std::string> outline;
    std::vector<std::int32_t> touched;
    TEditName editName;
};

using K = TEditName::TKind;

const EditCase kEdits[] = {
    {"NewGroupAfterTheGroupOfAChannel",
     [](TChannelList& l) { return l.NewGroup(u"N", 3) != kNone; },
     {"0:T", "1:G1", "2:A->0", "2:B->1", "2:C->2", "1:N", "1:G2", "2:D->3", "2:B->1", "1:G3",
      "kept 1/2 99"},
     {5},
     {K::NewGroup, 1, 0}},
    {"NewGroupAtTheEnd",
     [](TChannelList& l) { return l.NewGroup(u"N") != kNone; },
     {"0:T", "1:G1", "2:A->0", "2:B->1", "2:C->2", "1:G2", "2:D->3", "2:B->1", "1:G3", "1:N",
      "kept 1/2 99"},
     {9},
     {K::NewGroup, 1, 0}},
    {"AddChannelsBeforeARow",
     [](TChannelList& l) {
         return l.AddChannels({4, 0}, 5, 1);
     },
     {"0:T", "1:G1", "2:A->0", "2:B->1", "2:C->2", "1:G2", "2:D->3", "2:E->4", "2:A->0", "2:B->1",
      "1:G3", "kept 1/2 99"},
     {7, 8},
     {K::Add, 0, 2}},
    {"AddChannelsToAnEmptyGroup",
     [](TChannelList& l) { return l.AddChannels({2}, 8); },
     {"0:T", "1:G1", "2:A->0", "2:B->1", "2:C->2", "1:G2", "2:D->3", "2:B->1", "1:G3", "2:C->2",
      "kept 1/2 99"},
     {9},
     {K::Add, 0, 1}},
    // B and C to the front of G2: the kept reference stays at its place in G1.
    {"MoveChannelsToAnotherGroup",
     [](TChannelList& l) {
         return l.MoveNodes({4, 3}, 5, 0);
     },
     {"0:T", "1:G1", "2:A->0", "1:G2", "2:B->1", "2:C->2", "2:D->3", "2:B->1", "1:G3",
      "kept 1/1 99"},
     {4, 5},
     {K::Move, 0, 2}},
    {"MoveAChannelDownItsGroupByDrop",
     [](TChannelList& l) { return l.MoveNodes({2}, 1, -1); },
     {"0:T", "1:G1", "2:B->1", "2:C->2", "2:A->0", "1:G2", "2:D->3", "2:B->1", "1:G3",
      "kept 1/1 99"},
     {4},
     {K::Move, 0, 1}},
    {"MoveAGroupWithItsChannels",
     [](TChannelList& l) { return l.MoveNodes({1}, 0, 2); },
     {"0:T", "1:G2", "2:D->3", "2:B->1", "1:G1", "2:A->0", "2:B->1", "2:C->2", "1:G3",
      "kept 4/2 99"},
     {4},
     {K::Move, 1, 0}},
    {"MoveUpByOne",
     [](TChannelList& l) {
         return l.MoveByOne({3, 4}, -1);
     },
     {"0:T", "1:G1", "2:B->1", "2:C->2", "2:A->0", "1:G2", "2:D->3", "2:B->1", "1:G3",
      "kept 1/3 99"},
     {2, 3},
     {K::Move, 0, 2}},
    {"MoveGroupsDownByOne",
     [](TChannelList& l) { return l.MoveByOne({1}, 1); },
     {"0:T", "1:G2", "2:D->3", "2:B->1", "1:G1", "2:A->0", "2:B->1", "2:C->2", "1:G3",
      "kept 4/2 99"},
     {4},
     {K::Move, 1, 0}},
    {"DeleteAGroupAndAChannelOfAnother",
     [](TChannelList& l) {
         return l.DeleteNodes({1, 6, 3});
     },
     {"0:T", "1:G2", "2:B->1", "1:G3"},
     {},
     {K::Delete, 1, 1}},
    {"RenameAChannel",
     [](TChannelList& l) { return l.Rename(6, u"Dee"); },
     {"0:T", "1:G1", "2:A->0", "2:B->1", "2:C->2", "1:G2", "2:Dee->3", "2:B->1", "1:G3",
      "kept 1/2 99"},
     {6},
     {K::Rename, 0, 1}},
    {"RenameAGroup",
     [](TChannelList& l) { return l.Rename(8, u"Three"); },
     {"0:T", "1:G1", "2:A->0", "2:B->1", "2:C->2", "1:G2", "2:D->3", "2:B->1", "1:Three",
      "kept 1/2 99"},
     {8},
     {K::Rename, 1, 0}},
    // By name, case aside; the kept reference goes after the channels. A
    // sort only puts channels in another order: it touches none, and a view
    // keeps its selection.
    {"SortEveryGroupByName",
     [](TChannelList& l) {
         return l.Rename(2, u"z") && l.Sort(kNone, TChannelList::TSortKey::Name);
     },
     {"0:T", "1:G1", "2:B->1", "2:C->2", "2:z->0", "1:G2", "2:B->1", "2:D->3", "1:G3",
      "kept 1/3 99"},
     {},
     {K::Sort, 3, 3}},
};

class EachEdit : public EditTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EachEdit, MakesItsTreeAndUndoesToTheStart) {
    const EditCase& c = GetParam();
    ASSERT_TRUE(c.edit(list));
    EXPECT_EQ(Outline(list), c.outline);
    EXPECT_EQ(list.Touched(), c.touched);
    ASSERT_TRUE(list.UndoName());
    EXPECT_EQ(*list.UndoName(), c.editName);
    EXPECT_TRUE(list.Modified());
    const TSnapshot edited = SnapshotOf(list);

    while (list.CanUndo()) list.Undo();
    EXPECT_EQ(SnapshotOf(list), start);
    EXPECT_FALSE(list.Modified());
    while (list.CanRedo()) list.Redo();
    EXPECT_EQ(SnapshotOf(list), edited);
    EXPECT_EQ(list.Touched(), c.touched);
}

INSTANTIATE_TEST_SUITE_P(Edits, EachEdit, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// Edits that would change nothing are no step of undo.
TEST_F(EditTest, AnEditThatChangesNothingIsNoStep) {
    EXPECT_FALSE(list.MoveNodes({2, 3}, 1, 0));  // already at the top
    EXPECT_FALSE(list.MoveNodes({4}, 1, 3));     // before the kept one: the same order
    EXPECT_FALSE(list.MoveByOne({2}, -1));
    EXPECT_FALSE(list.MoveByOne({8}, 1));
    EXPECT_FALSE(list.MoveNodes({0}, 0, 1));  // the title does not move
    EXPECT_FALSE(list.DeleteNodes({0}));
    EXPECT_FALSE(list.AddChannels({}, 1));
    EXPECT_FALSE(list.Rename(1, u"G1"));  // the text it shows
    EXPECT_FALSE(list.Sort(8, TChannelList::TSortKey::Frequency));
    EXPECT_FALSE(list.CanUndo());
    EXPECT_EQ(SnapshotOf(list), start);
}

// A new edit after an undo drops what could be redone; the tree saved before
// is then out of reach.
TEST_F(EditTest, ANewEditDropsTheRedo) {
    ASSERT_TRUE(list.DeleteNodes({2}));
    list.Undo();
    ASSERT_TRUE(list.CanRedo());
    ASSERT_TRUE(list.DeleteNodes({3}));
    EXPECT_FALSE(list.CanRedo());
    EXPECT_EQ(list.UndoName()->kind, K::Delete);
    list.Undo();
    EXPECT_EQ(SnapshotOf(list), start);
    EXPECT_FALSE(list.Modified());
}

// A TREE load and New TREE start a history of their own; a DAT load keeps
// it, and undoing after one gives what undoing would give with the new
// table: the references stand where they stood.
TEST_F(EditTest, LoadsAndTheHistory) {
    ASSERT_TRUE(list.MoveNodes({2}, 5, 0));    // A to G2
    ASSERT_TRUE(list.DeleteNodes({8}));        // G3
    ASSERT_TRUE(list.AddChannels({4}, 1, 0));  // E to G1

    // B goes, and so does E: both are kept in their places.
    LoadDat(list, {kA, kC, kD});
    EXPECT_TRUE(list.CanUndo());
    EXPECT_EQ(Outline(list),
              (std::vector<std::string>{"0:T", "1:G1", "2:C->1", "1:G2", "2:A->0", "2:D->2",
                                        "kept 1/0 5", "kept 1/1 2", "kept 1/2 99", "kept 3/2 2"}));
    while (list.CanUndo()) list.Undo();
    TChannelList fresh;
    LoadDat(fresh, {kA, kB, kC, kD, kE});
    LoadTree(fresh, LetteredTree());
    LoadDat(fresh, {kA, kC, kD});
    EXPECT_EQ(SnapshotOf(list), SnapshotOf(fresh));

    // Back with the whole table, redo gives the edited tree.
    LoadDat(list, {kA, kB, kC, kD, kE});
    while (list.CanRedo()) list.Redo();
    EXPECT_EQ(Outline(list),
              (std::vector<std::string>{"0:T", "1:G1", "2:E->4", "2:B->1", "2:C->2", "1:G2",
                                        "2:A->0", "2:D->3", "2:B->1", "kept 1/2 99"}));

    LoadTree(list, LetteredTree());
    EXPECT_FALSE(list.CanUndo());
    EXPECT_FALSE(list.Modified());
    ASSERT_TRUE(list.DeleteNodes({1}));
    list.NewTree(u"Mine", u"Favourites");
    EXPECT_FALSE(list.CanUndo());
    EXPECT_FALSE(list.Modified());
    EXPECT_EQ(Outline(list), (std::vector<std::string>{"0:Mine", "1:Favourites"}));
    EXPECT_EQ(list.TreeHeader().layoutCode, tree::kNewLayoutCode);
}

// The edited tree saved as a TREE file loads as the same tree, but for the
// label of a channel node, which no TREE entry holds; the save marks the
// edits saved, and an undo past it makes them unsaved again.
TEST_F(EditTest, ASavedTreeLoadsAsItWasEdited) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("ferrolist-edits-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "edited.tree").string();
    ASSERT_TRUE(list.MoveNodes({6}, 1, 0));
    ASSERT_TRUE(list.Rename(6, u"Second"));
    ASSERT_TRUE(list.Rename(5, u"Cee"));
    EXPECT_EQ(list.RenamedChannels(), 1u);
    ASSERT_NE(list.NewGroup(u"Empty"), kNone);
    list.SaveTree(path);
    EXPECT_FALSE(list.Modified());
    const TSnapshot saved = SnapshotOf(list);

    TChannelList again;
    LoadDat(again, {kA, kB, kC, kD, kE});
    {
        TFileReadStream file(path);  // closed before the folder goes
        again.LoadTree(file);
    }
    EXPECT_EQ(SnapshotOf(again).treeFile, saved.treeFile);
    EXPECT_EQ(Outline(again),
              (std::vector<std::string>{"0:T", "1:G1", "2:D->3", "2:A->0", "2:B->1", "2:C->2",
                                        "1:Second", "2:B->1", "1:G3", "1:Empty", "kept 1/3 99"}));
    list.Undo();
    EXPECT_TRUE(list.Modified());
    list.Redo();
    EXPECT_FALSE(list.Modified());
    std::filesystem::remove_all(dir);
}

// A channel added to a file of short references is referenced by its short
// identity, and found as a TREE load would find it: the first entry with
// that identity. One whose frequency a short reference cannot give is
// refused, and the tree stays as it was.
TEST(ChannelListEdits, AddedChannelsAreReferencedAsTheFileReferencesChannels) {
    TChannelList list;
    DatChannel twin = kB;
    twin.name = u"B2";
    DatChannel odd = kC;
    odd.freq = 11954100;  // not a multiple of 500 kHz
    LoadDat(list, {kA, kB, twin, odd});
    TreeContent shortTree;
    shortTree.layoutCode = 110;
    shortTree.title = u"T";
    shortTree.groups = {{u"G", {}}};
    LoadTree(list, shortTree);

    ASSERT_TRUE(list.AddChannels({1, 0}, 1));
    EXPECT_EQ(Outline(list), (std::vector<std::string>{"0:T", "1:G", "2:B->1", "2:A->0"}));
    EXPECT_EQ(list.Tree().Ref(2)->kind, TChannelRef::Kind::Short);
    EXPECT_EQ(list.Tree().Ref(2)->freqCode, kB.freq / 500);

    const TSnapshot before = SnapshotOf(list);
    EXPECT_THROW(list.AddChannels({0, 3}, 1), Error);
    EXPECT_EQ(SnapshotOf(list), before);
    EXPECT_EQ(list.UndoName()->kind, K::Add);
}

// A channel whose reference in the tree's layout also finds a channel before
// it cannot be added: the node would show that other channel. The whole add
// is refused, naming the first such channel, and nothing changes; the
// channel that comes first is added as usual.
TEST(ChannelListEdits, AChannelWhoseReferenceFindsAnEarlierOneIsRefused) {
    DatChannel sameShortRef = kB;  // another TID: a short reference cannot tell them apart
    sameShortRef.name = u"B2";
    sameShortRef.tid = static_cast<std::uint16_t>(kB.tid + 1);
    DatChannel otherPcr = kB;  // layout 107 keeps no PCR
    otherPcr.name = u"B2";
    otherPcr.pcr = static_cast<std::uint16_t>(kB.pcr + 1);
    const struct {
        const char* what;
        std::int32_t layoutCode;
        DatChannel later;
    } cases[] = {
        {"short references, equal SID, frequency and position", 110, sameShortRef},
        {"layout 107, identities that differ only in PCR", 107, otherPcr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TChannelList list;
        LoadDat(list, {kA, kB, c.later});
        TreeContent tree;
        tree.layoutCode = c.layoutCode;
        tree.title = u"T";
        tree.groups = {{u"G", {}}};
        LoadTree(list, tree);
        const TSnapshot before = SnapshotOf(list);
        const std::string refused = msg::AddFindsOtherChannel(u"B2", 2, u"B", 1).Text();

        for (const std::vector<std::int32_t>& entries :
             {std::vector<std::int32_t>{2}, std::vector<std::int32_t>{0, 2, 1}}) {
            try {
                list.AddChannels(entries, 1);
                ADD_FAILURE() << "the add was not refused";
            } catch (const Error& e) {
                EXPECT_EQ(e.what(), refused);
            }
            EXPECT_EQ(SnapshotOf(list), before);
            EXPECT_FALSE(list.UndoName());
        }

        ASSERT_TRUE(list.AddChannels({1}, 1));
        EXPECT_EQ(Outline(list), (std::vector<std::string>{"0:T", "1:G", "2:B->1"}));
        list.Undo();
        EXPECT_EQ(SnapshotOf(list), before);
    }
}

// What listeners learn of an edit: that the tree is about to change, then
// the change with where each old node went and what it made, moved or
// renamed, then that the history changed; a rename of a node only its text.
struct TDeltaLog final : TChannelListListener {
    std::vector<std::string> lines;
    std::vector<TTreeDelta> deltas;
    void TreeAboutToChange(TChangeAhead ahead) override {
        lines.push_back(ahead == TChangeAhead::Label ? "label ahead" : "ahead");
    }
    void TreeChanged(const TTreeDelta& delta) override {
        std::string line = "changed:";
        for (const std::int32_t n : delta.newIndexOf) line += " " + std::to_string(n);
        const auto add = [&](const char* name, const std::vector<std::int32_t>& nodes) {
            if (nodes.empty()) return;
            line += std::string(", ") + name;
            for (const std::int32_t n : nodes) line += " " + std::to_string(n);
        };
        add("made", delta.made);
        add("moved", delta.moved);
        add("renamed", delta.renamed);
        lines.push_back(line);
        deltas.push_back(delta);
    }
    void EditsChanged() override { lines.push_back("edits"); }
};

TEST_F(EditTest, ListenersLearnOfEachEdit) {
    TDeltaLog log;
    list.AddListener(&log);
    ASSERT_TRUE(list.MoveNodes({5}, 0, 0));  // G2 first
    ASSERT_TRUE(list.Rename(1, u"Two"));
    list.Undo();
    ASSERT_NE(list.NewGroup(u"N"), kNone);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "ahead", "changed: 0 4 5 6 7 1 2 3 8, moved 1", "edits", "label ahead",
                             "changed: 0 1 2 3 4 5 6 7 8, renamed 1", "edits", "label ahead",
                             "changed: 0 1 2 3 4 5 6 7 8, renamed 1", "edits", "ahead",
                             "changed: 0 1 2 3 4 5 6 7 8, made 9", "edits"}));
    list.RemoveListener(&log);
}

// The nodes as a listener sees them through the deltas alone: each keeps an
// identity from the change that made it to the one that takes it away.
struct TFollower final : TChannelListListener {
    explicit TFollower(const TChannelList& list) : list(list), ids(list.Tree().Size()) {
        for (std::size_t k = 0; k < ids.size(); ++k) ids[k] = next++;
        texts = Texts();
    }
    std::vector<std::u16string> Texts() const {
        std::vector<std::u16string> out;
        for (std::size_t k = 0; k < list.Tree().Size(); ++k) out.emplace_back(list.Tree().Text(k));
        return out;
    }
    void TreeChanged(const TTreeDelta& delta) override {
        const std::size_t size = list.Tree().Size();
        std::vector<int> nowIds(size, -1);
        std::vector<std::u16string> nowTexts(size);
        ASSERT_EQ(delta.newIndexOf.size(), ids.size());
        for (std::size_t old = 0; old < ids.size(); ++old) {
            const std::int32_t now = delta.newIndexOf[old];
            if (now == kNone) {
                gone.push_back(ids[old]);
                continue;
            }
            ASSERT_LT(static_cast<std::size_t>(now), size);
            ASSERT_EQ(nowIds[static_cast<std::size_t>(now)], -1) << "two nodes in one place";
            nowIds[static_cast<std::size_t>(now)] = ids[old];
            nowTexts[static_cast<std::size_t>(now)] = texts[old];
        }
        std::vector<std::int32_t> made;
        for (std::size_t k = 0; k < size; ++k) {
            if (nowIds[k] != -1) continue;
            made.push_back(static_cast<std::int32_t>(k));
            nowIds[k] = next++;
            nowTexts[k] = list.Tree().Text(k);
        }
        EXPECT_EQ(delta.made, made);
        for (const std::int32_t k : delta.moved)
            EXPECT_FALSE(std::binary_search(made.begin(), made.end(), k));
        for (const std::int32_t k : delta.renamed)
            nowTexts[static_cast<std::size_t>(k)] = list.Tree().Text(static_cast<std::size_t>(k));
        // A node the delta does not name as renamed shows the text it showed.
        EXPECT_EQ(nowTexts, Texts());
        ids = std::move(nowIds);
        texts = std::move(nowTexts);
    }
    const TChannelList& list;
    std::vector<int> ids;  // by flat index
    std::vector<std::u16string> texts;
    std::vector<int> gone;  // the identities of nodes that went
    int next = 0;
};

// A sequence of every edit: through its deltas, undoing them all brings
// every node that never went back to its place, and redoing them all every
// node that stays to where the edits put it.
TEST_F(EditTest, DeltasComposeThroughUndoAllAndRedoAll) {
    TFollower follower(list);
    list.AddListener(&follower);
    const std::vector<int> startIds = follower.ids;
    ASSERT_NE(list.NewGroup(u"N", 3), kNone);   // after G1
    ASSERT_TRUE(list.AddChannels({4, 0}, 5));   // E, A into N
    ASSERT_TRUE(list.MoveNodes({6, 7}, 1, 0));  // both to the top of G1
    ASSERT_TRUE(list.MoveByOne({1}, 1));        // G1 after N
    ASSERT_TRUE(list.Rename(2, u"Ny"));         // a channel of N
    ASSERT_TRUE(list.Sort(kNone, TChannelList::TSortKey::Name));
    const TChannelTree& tree = list.Tree();
    ASSERT_TRUE(list.DeleteNodes({tree.Child(0, tree.Count(0) - 2)}));  // G2 with its channels
    const std::vector<int> endIds = follower.ids;
    const auto endOutline = Outline(list);

    while (list.CanUndo()) list.Undo();
    EXPECT_EQ(SnapshotOf(list), start);
    // A node that went and came back with an undo is a new one.
    const auto wentOnce = [&](int id) {
        return std::find(follower.gone.begin(), follower.gone.end(), id) != follower.gone.end();
    };
    for (std::size_t k = 0; k < startIds.size(); ++k) {
        if (!wentOnce(startIds[k])) {
            EXPECT_EQ(follower.ids[k], startIds[k]) << "node " << k << " came back as another";
        }
    }
    EXPECT_FALSE(follower.gone.empty());

    while (list.CanRedo()) list.Redo();
    EXPECT_EQ(Outline(list), endOutline);
    // The redo makes again what the edits made; every other node is the one
    // that stood there after the edits.
    for (std::size_t k = 0; k < endIds.size(); ++k) {
        if (!wentOnce(endIds[k])) {
            EXPECT_EQ(follower.ids[k], endIds[k]) << "node " << k;
        }
    }
    EXPECT_EQ(follower.ids.size(), endIds.size());
    list.RemoveListener(&follower);
}

// A new group's name, typed into its editor, is part of the step that made
// it: one undo takes the named group away, one redo makes it with its name.
TEST_F(EditTest, ANewGroupAndItsNameAreOneStep) {
    const std::int32_t group = list.NewGroup(u"New group");
    ASSERT_TRUE(list.Rename(static_cast<std::size_t>(group), u"Fav"));
    EXPECT_EQ(list.UndoName()->kind, K::NewGroup);
    EXPECT_EQ(list.Touched(), std::vector<std::int32_t>{group});
    const TSnapshot named = SnapshotOf(list);
    list.Undo();
    EXPECT_EQ(SnapshotOf(list), start);
    EXPECT_FALSE(list.CanUndo());
    list.Redo();
    EXPECT_EQ(SnapshotOf(list), named);
    // Once anything else happened, a rename is a step of its own.
    ASSERT_TRUE(list.Rename(static_cast<std::size_t>(group), u"Favs"));
    EXPECT_EQ(list.UndoName()->kind, K::Rename);
    list.Undo();
    EXPECT_EQ(SnapshotOf(list), named);
}

// Once the tree is saved, naming the group made last is an edit of its own:
// the file holds the name it had, so the tree is unsaved again, and an undo
// gives back the saved tree. The same for the group of a new tree.
TEST_F(EditTest, ARenameAfterASaveIsAStepOfItsOwn) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("ferrolist-naming-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "named.tree").string();
    for (const bool newTree : {false, true}) {
        SCOPED_TRACE(newTree ? "a new tree" : "a new group");
        std::int32_t group = 1;
        if (newTree) {
            list.NewTree(u"Title", u"New group");
        } else {
            group = list.NewGroup(u"New group");
        }
        list.SaveTree(path);
        ASSERT_FALSE(list.Modified());
        const TSnapshot saved = SnapshotOf(list);
        ASSERT_TRUE(list.Rename(static_cast<std::size_t>(group), u"Fav"));
        EXPECT_TRUE(list.Modified());
        EXPECT_EQ(list.UndoName()->kind, K::Rename);
        list.Undo();
        EXPECT_FALSE(list.Modified());
        EXPECT_EQ(SnapshotOf(list), saved);
    }
    std::filesystem::remove_all(dir);
}

// Random edits on a random list, with DAT loads among them: undoing every
// step gives the start (as the current table links it), redoing every step
// the end.
TEST(ChannelListEdits, RandomSequencesUndoToTheStartAndRedoToTheEnd) {
    std::vector<DatChannel> channels;
    for (std::uint16_t sid = 1; sid <= 12; ++sid)
        channels.push_back(Channel(sid, std::u16string(1, static_cast<char16_t>(u'a' + sid % 7))));
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto pick = [&](std::size_t n) {
            return static_cast<std::int32_t>(
                std::uniform_int_distribution<std::size_t>(0, n - 1)(random));
        };
        TreeContent content;
        content.layoutCode = seed % 3 == 0 ? 110 : 107;
        content.title = u"T";
        for (int g = 0, groups = 1 + pick(4); g < groups; ++g) {
            testing::TreeGroup group{u"G" + std::u16string(1, static_cast<char16_t>(u'0' + g)), {}};
            for (int r = 0, refs = pick(6); r < refs; ++r) {
                const DatChannel& c = channels[static_cast<std::size_t>(pick(channels.size()))];
                group.refs.push_back(
                    content.layoutCode == 110
                        ? testing::TreeRef{0, c.sid, c.satPos, 0, 0, 0, 0,
                                           static_cast<std::uint16_t>(c.freq / 500)}
                        : Ref(c));
            }
            content.groups.push_back(group);
        }
        // The table of the moment: all channels, or some of them.
        const auto someChannels = [&] {
            std::vector<DatChannel> some;
            for (const DatChannel& c : channels)
                if (pick(3) != 0) some.push_back(c);
            return some;
        };
        TChannelList list;
        std::vector<DatChannel> table = channels;
        LoadDat(list, table);
        LoadTree(list, content);
        TChannelList reference;  // the start, loaded with each table in turn
        LoadDat(reference, table);
        LoadTree(reference, content);

        for (int step = 0; step < 25; ++step) {
            const TChannelTree& tree = list.Tree();
            const auto anyNode = [&] { return pick(tree.Size()); };
            std::vector<std::int32_t> nodes;
            for (int k = 0, n = 1 + pick(3); k < n; ++k) nodes.push_back(anyNode());
            std::vector<std::int32_t> groups;
            for (std::size_t k = 0; k < tree.Size(); ++k)
                if (tree.Level(k) == TChannelTree::kGroupLevel)
                    groups.push_back(static_cast<std::int32_t>(k));
            switch (pick(9)) {
                case 0:
                    list.NewGroup(u"N", anyNode());
                    break;
                case 1:
                    if (!groups.empty())
                        list.AddChannels({pick(table.size()), pick(table.size())},
                                         groups[static_cast<std::size_t>(pick(groups.size()))],
                                         pick(4) - 1);
                    break;
                case 2: {
                    const std::int32_t parent =
                        pick(3) == 0 || groups.empty()
                            ? 0
                            : groups[static_cast<std::size_t>(pick(groups.size()))];
                    list.MoveNodes(nodes, parent,
                                   pick(tree.Count(static_cast<std::size_t>(parent)) + 2) - 1);
                    break;
                }
                case 3:
                    list.MoveByOne(nodes, pick(2) == 0 ? -1 : 1);
                    break;
                case 4:
                    list.DeleteNodes(nodes);
                    break;
                case 5:
                    list.Rename(static_cast<std::size_t>(anyNode()),
                                u"R" + std::u16string(1, static_cast<char16_t>(u'0' + step % 10)));
                    break;
                case 6:
                    list.Sort(pick(2) == 0 || groups.empty()
                                  ? kNone
                                  : groups[static_cast<std::size_t>(pick(groups.size()))],
                              static_cast<TChannelList::TSortKey>(pick(3)));
                    break;
                case 7:
                    table = pick(2) == 0 ? channels : someChannels();
                    LoadDat(list, table);
                    LoadDat(reference, table);
                    break;
                case 8:
                    if (list.CanUndo()) list.Undo();
                    break;
            }
        }
        const TSnapshot end = SnapshotOf(list);
        std::size_t steps = 0;
        while (list.CanUndo()) {
            list.Undo();
            ++steps;
        }
        EXPECT_EQ(SnapshotOf(list), SnapshotOf(reference));
        for (; steps > 0; --steps) list.Redo();
        EXPECT_EQ(SnapshotOf(list), end);
    }
}

// ---- the history's steps and its limit ---------------------------------------

// A temporary folder, gone with the object.
struct TTempDir {
    TTempDir()
        : path(std::filesystem::temp_directory_path() /
               ("ferrolist-history-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(path);
    }
    ~TTempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// Channels 1 to n, named in an order of their own, and a tree of groups of
// perGroup references to them in turn, each group with a reference that
// matches nothing at its second place.
std::vector<DatChannel> NamedChannels(std::uint16_t n) {
    std::vector<DatChannel> channels;
    for (std::uint16_t sid = 1; sid <= n; ++sid) {
        const auto code = static_cast<unsigned>(sid) * 7919u % 10007u;
        std::u16string name;
        for (const char c : std::to_string(code)) name.push_back(static_cast<char16_t>(c));
        channels.push_back(Channel(sid, name));
    }
    return channels;
}

TreeContent GroupsOver(const std::vector<DatChannel>& channels, int groups, int perGroup) {
    TreeContent content;
    content.layoutCode = 108;
    content.title = u"T";
    std::size_t next = 0;
    for (int g = 0; g < groups; ++g) {
        testing::TreeGroup group{u"G" + std::u16string(1, static_cast<char16_t>(u'A' + g)), {}};
        for (int r = 0; r < perGroup; ++r) {
            if (r == 1) group.refs.push_back(Ref(kNowhere));
            group.refs.push_back(Ref(channels[next++ % channels.size()]));
        }
        content.groups.push_back(group);
    }
    return content;
}

// The group nodes of a tree, by their place among the groups.
std::vector<std::int32_t> GroupNodes(const TChannelTree& tree) {
    std::vector<std::int32_t> groups;
    for (std::size_t k = 0; k < tree.Size(); ++k)
        if (tree.Level(k) == TChannelTree::kGroupLevel)
            groups.push_back(static_cast<std::int32_t>(k));
    return groups;
}

// What a tree shows and keeps, node by node, and its TREE file.
struct TTreeState {
    std::vector<std::u16string> texts;
    std::vector<std::int32_t> links;
    std::vector<bool> edited;
    std::vector<TKeptRef> kept;
    std::vector<std::uint8_t> treeFile;
    bool operator==(const TTreeState&) const = default;
};

TTreeState StateOf(const TChannelTree& tree, const TTreeHeader& header) {
    TTreeState state;
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        state.texts.emplace_back(tree.Text(k));
        state.links.push_back(tree.Link(k).value_or(kNone));
        state.edited.push_back(tree.Edited(k));
    }
    for (std::size_t k = 0; k < tree.KeptCount(); ++k) state.kept.push_back(tree.Kept(k));
    TMemoryWriteStream out;
    WriteTreeFile(tree, header, out);
    state.treeFile = out.Bytes();
    return state;
}

// A reorder of groups' references made in place gives the very tree, node
// indices and labels included, that the outline of the tree changed and
// built again gives: trees with kept references, labels on channel nodes
// and on kept references (a labelled node whose channel a DAT load took
// away), and moves of some references of some groups.
TEST(ChannelListHistory, AReorderInPlaceGivesTheTreeThatABuildGives) {
    const std::vector<DatChannel> channels = NamedChannels(12);
    std::size_t moved = 0, keptLabels = 0;  // what the cases reach, all seeds together
    for (unsigned seed = 1; seed <= 80; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto pick = [&](std::size_t n) {
            return static_cast<std::int32_t>(
                std::uniform_int_distribution<std::size_t>(0, n - 1)(random));
        };
        TChannelList list;
        LoadDat(list, channels);
        LoadTree(list, GroupsOver(channels, 1 + pick(4), pick(7)));
        for (int k = 0, renames = pick(4); k < renames; ++k)
            list.Rename(static_cast<std::size_t>(pick(list.Tree().Size())),
                        u"L" + std::u16string(1, static_cast<char16_t>(u'0' + k)));
        if (pick(2) == 0) {
            std::vector<DatChannel> some;
            for (const DatChannel& c : channels)
                if (pick(3) != 0) some.push_back(c);
            LoadDat(list, some);
        }
        const TChannelTree& tree = list.Tree();
        const std::vector<std::int32_t> groups = GroupNodes(tree);
        TSplice splice;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (pick(3) == 0) continue;
            const std::size_t refs = tree.References(groups[g]);
            std::vector<std::int32_t> to(refs);
            for (std::size_t r = 0; r < refs; ++r) to[r] = static_cast<std::int32_t>(r);
            std::shuffle(to.begin(), to.end(), random);
            // Some references move; the others keep their order in the places left.
            std::vector<bool> moves(refs);
            for (std::size_t r = 0; r < refs; ++r) moves[r] = pick(2) == 0;
            std::vector<std::int32_t> staying;
            for (std::size_t r = 0; r < refs; ++r)
                if (!moves[r]) staying.push_back(to[r]);
            std::sort(staying.begin(), staying.end());
            for (std::size_t r = 0, s = 0; r < refs; ++r) {
                if (!moves[r]) {
                    to[r] = staying[s++];
                    continue;
                }
                splice.movedFrom.Add({static_cast<std::int32_t>(g), static_cast<std::int32_t>(r)});
                splice.movedTo.Add({static_cast<std::int32_t>(g), to[r]});
            }
        }
        ASSERT_TRUE(splice.WithinGroups());
        moved += splice.movedFrom.Size();
        for (std::size_t k = 0; k < tree.KeptCount(); ++k)
            keptLabels += tree.Kept(k).label.has_value();

        TOutline outline = OutlineOf(tree);
        Apply(splice, outline, [](const TChannelRef&) { return kNone; });
        TChannelTree from = tree, built;
        const std::vector<std::int32_t> builtIndexOf = BuildTree(outline, from, built);

        TChannelTree inPlace = tree;
        std::vector<std::int32_t> newIndexOf(tree.Size());
        for (std::size_t k = 0; k < newIndexOf.size(); ++k)
            newIndexOf[k] = static_cast<std::int32_t>(k);
        ForEachReorder(
            splice,
            [&](std::int32_t g) { return inPlace.References(groups[static_cast<std::size_t>(g)]); },
            [&](std::int32_t g, const std::vector<std::int32_t>& order,
                const std::vector<std::int32_t>&) {
                inPlace.ReorderReferences(groups[static_cast<std::size_t>(g)], order, newIndexOf);
            });
        EXPECT_EQ(StateOf(inPlace, list.TreeHeader()), StateOf(built, list.TreeHeader()));
        EXPECT_EQ(newIndexOf, builtIndexOf);
    }
    EXPECT_GT(moved, 100u);
    EXPECT_GT(keptLabels, 2u);
}

// A reorder that is none, or that names places the group does not have,
// changes nothing.
TEST_F(EditTest, AReorderThatDoesNotFitChangesNothing) {
    TChannelTree tree = list.Tree();
    std::vector<std::int32_t> newIndexOf(tree.Size(), 0);
    for (const std::vector<std::int32_t>& order :
         {std::vector<std::int32_t>{0, 1, 2}, {0, 1, 2, 2}, {0, 1, 2, 4}, {3, 2, 1, 0, 4}}) {
        EXPECT_THROW(tree.ReorderReferences(1, order, newIndexOf), std::logic_error);
    }
    EXPECT_THROW(tree.ReorderReferences(0, {0, 1, 2}, newIndexOf), std::logic_error);
    EXPECT_THROW(tree.ReorderReferences(2, {}, newIndexOf), std::logic_error);
    EXPECT_EQ(StateOf(tree, list.TreeHeader()), StateOf(list.Tree(), list.TreeHeader()));
}

// Edits of every kind, for the history tests: each is a step.
void EditOnce(TChannelList& list, int k) {
    const TChannelTree& tree = list.Tree();
    const std::vector<std::int32_t> groups = GroupNodes(tree);
    std::vector<std::int32_t> channels;
    for (std::size_t n = 0; n < tree.Size() && channels.size() < 3; ++n)
        if (tree.IsChannel(n)) channels.push_back(static_cast<std::int32_t>(n));
    ASSERT_EQ(channels.size(), 3u);
    switch (k % 6) {
        case 0:
            ASSERT_TRUE(list.Sort(kNone, k % 4 == 0 ? TChannelList::TSortKey::Name
                                                    : TChannelList::TSortKey::Frequency) ||
                        list.MoveByOne({channels[0]}, 1));
            break;
        case 1:
            ASSERT_TRUE(list.MoveNodes({channels[0], channels[1]}, groups.back(), 0));
            break;
        case 2: {
            std::u16string label = u"R";
            for (const char c : std::to_string(k)) label.push_back(static_cast<char16_t>(c));
            ASSERT_TRUE(list.Rename(static_cast<std::size_t>(channels[2]), label));
            break;
        }
        case 3:
            ASSERT_NE(list.NewGroup(u"N", groups.front()), kNone);
            break;
        case 4:
            ASSERT_TRUE(list.MoveNodes({groups.back()}, 0, 0));
            break;
        case 5:
            ASSERT_TRUE(list.DeleteNodes({channels[0]}));
            break;
    }
}

// With a limit, the history keeps its newest steps: undoing all it keeps
// gives the tree as it was after the steps that went, redoing all gives the
// end, and the history says that older steps went. A limit of no bytes
// keeps the newest step alone.
TEST(ChannelListHistory, ALimitKeepsTheNewestSteps) {
    const std::vector<DatChannel> channels = NamedChannels(40);
    for (const std::size_t limit : {std::size_t{0}, std::size_t{1000}, std::size_t{3000}}) {
        SCOPED_TRACE(limit);
        TChannelList list;
        LoadDat(list, channels);
        LoadTree(list, GroupsOver(channels, 4, 10));
        list.SetHistoryLimit(limit);
        EXPECT_FALSE(list.HistoryTrimmed());
        std::vector<TSnapshot> after{SnapshotOf(list)};
        constexpr int kEdits = 18;
        for (int k = 0; k < kEdits; ++k) {
            EditOnce(list, k);
            after.push_back(SnapshotOf(list));
        }
        EXPECT_TRUE(list.HistoryTrimmed());
        const std::size_t bytes = list.HistoryBytes();
        std::size_t steps = 0;
        for (; list.CanUndo(); ++steps) list.Undo();
        EXPECT_LT(steps, static_cast<std::size_t>(kEdits));
        EXPECT_TRUE(steps == 1 || bytes <= limit) << bytes;
        if (limit == 0) {
            EXPECT_EQ(steps, 1u);
        }
        EXPECT_EQ(SnapshotOf(list), after[kEdits - steps]);
        EXPECT_TRUE(list.Modified());
        for (; steps > 0; --steps) list.Redo();
        EXPECT_EQ(SnapshotOf(list), after.back());
    }
}

// The default limit holds many sorts of a tree of a thousand channels; a
// smaller limit set later drops the oldest steps at once; a new tree starts
// a history with nothing dropped.
TEST(ChannelListHistory, TheDefaultLimitAndALimitSetLater) {
    const std::vector<DatChannel> channels = NamedChannels(1000);
    TChannelList list;
    LoadDat(list, channels);
    LoadTree(list, GroupsOver(channels, 10, 100));
    EXPECT_EQ(list.HistoryLimit(), TChannelList::kDefaultHistoryLimit);
    for (int k = 0; k < 40; ++k) EditOnce(list, k);
    EXPECT_FALSE(list.HistoryTrimmed());
    const std::size_t all = list.HistoryBytes();
    list.SetHistoryLimit(all / 2);
    EXPECT_TRUE(list.HistoryTrimmed());
    EXPECT_LE(list.HistoryBytes(), all / 2);
    std::size_t steps = 0;
    for (; list.CanUndo(); ++steps) list.Undo();
    EXPECT_GT(steps, 0u);
    EXPECT_LT(steps, 40u);
    list.NewTree(u"T", u"G");
    EXPECT_FALSE(list.HistoryTrimmed());
    EXPECT_EQ(list.HistoryBytes(), 0u);
}

// A saved state whose step has left the history cannot come back: undoing
// everything the history still holds leaves the edits unsaved. While the
// saved state is still in the history, undoing back to it makes them saved.
TEST(ChannelListHistory, EditsStayUnsavedWhenTheSavedStateLeavesTheHistory) {
    const std::vector<DatChannel> channels = NamedChannels(40);
    TTempDir dir;
    const std::string path = (dir.path / "saved.tree").string();
    TChannelList list;
    LoadDat(list, channels);
    LoadTree(list, GroupsOver(channels, 4, 10));
    EditOnce(list, 1);
    list.SaveTree(path);
    EXPECT_FALSE(list.Modified());
    EditOnce(list, 2);
    EditOnce(list, 3);
    // Room for the two steps since the save and the one before it.
    list.SetHistoryLimit(list.HistoryBytes());
    list.Undo();
    list.Undo();
    EXPECT_FALSE(list.Modified());
    list.Redo();
    list.Redo();
    list.SetHistoryLimit(0);  // the newest step alone stays
    EXPECT_TRUE(list.Modified());
    for (int k = 4; k < 10; ++k) EditOnce(list, k);
    while (list.CanUndo()) {
        list.Undo();
        EXPECT_TRUE(list.Modified());
    }
    while (list.CanRedo()) {
        list.Redo();
        EXPECT_TRUE(list.Modified());
    }
    list.SaveTree(path);
    EXPECT_FALSE(list.Modified());
}

// A step that moves references keeps their places, not their bytes: its
// size grows with the nodes it moves, by at most 16 bytes a node. A delete
// keeps the bytes of what it takes away.
TEST(ChannelListHistory, AStepHoldsItsPlacesByMovedNode) {
    const std::vector<DatChannel> channels = NamedChannels(3000);
    const auto stepBytes = [&](const std::function<bool(TChannelList&)>& edit) {
        TChannelList list;
        LoadDat(list, channels);
        LoadTree(list, GroupsOver(channels, 3, 1000));
        const std::size_t before = list.HistoryBytes();
        EXPECT_TRUE(edit(list));
        return static_cast<double>(list.HistoryBytes() - before);
    };
    const auto move = [](std::int32_t count) {
        return [count](TChannelList& list) {
            const std::vector<std::int32_t> groups = GroupNodes(list.Tree());
            std::vector<std::int32_t> nodes;
            for (std::int32_t k = 1; k <= count; ++k) nodes.push_back(groups[0] + k);
            return list.MoveNodes(nodes, groups[2], 0);
        };
    };
    const double ten = stepBytes(move(10)), thousand = stepBytes(move(1000));
    EXPECT_LE((thousand - ten) / 990, 16.0);
    EXPECT_GE((thousand - ten) / 990, 4.0);  // it does hold the places
    EXPECT_LE(thousand / 1000, 16.0);

    TChannelList sorted;
    LoadDat(sorted, channels);
    LoadTree(sorted, GroupsOver(channels, 3, 1000));
    ASSERT_TRUE(sorted.Sort(kNone, TChannelList::TSortKey::Name));
    EXPECT_LE(static_cast<double>(sorted.HistoryBytes()) /
                  static_cast<double>(sorted.UndoName()->channels),
              16.0);
    EXPECT_GT(sorted.UndoName()->channels, 2000u);

    const double deleted = stepBytes([](TChannelList& list) {
        std::vector<std::int32_t> nodes;
        for (std::int32_t k = 2; k < 502; ++k) nodes.push_back(k);
        return list.DeleteNodes(nodes);
    });
    EXPECT_GE(deleted / 500, static_cast<double>(sizeof(TChannelRef)));
}

}  // namespace
}  // namespace ferrolist

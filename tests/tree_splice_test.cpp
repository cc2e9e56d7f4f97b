// A splice made in place gives the very tree that the tree's outline,
// changed by the splice and built again, gives: every node as the tree shows
// it, its kept references, and the new index of every old node.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "channel_list.h"
#include "error.h"
#include "lettered_list.h"
#include "tree_edits.h"
#include "tree_outline.h"

namespace ferrolist {
namespace {

using namespace testing::lettered;
using testing::DatChannel;
using testing::TreeContent;

constexpr std::int32_t kNone = TChannelTree::kNone;

// What the tree shows of each node and keeps of each reference.
struct TNodeView {
    std::u16string text;
    std::int32_t level = 0, parent = 0, row = 0, count = 0;
    std::int32_t firstChild = 0, nextSibling = 0, childAtRow = 0;
    std::optional<std::int32_t> link;
    std::optional<TChannelRef> ref;
    std::uint32_t tail = 0;
    bool edited = false;
    std::size_t references = 0;
    bool operator==(const TNodeView&) const = default;
};
struct TTreeView {
    std::vector<std::int32_t> roots;
    std::vector<TNodeView> nodes;
    std::vector<TKeptRef> kept;
    bool operator==(const TTreeView&) const = default;
};

TTreeView ViewOf(const TChannelTree& tree) {
    TTreeView view{tree.Roots(), {}, {}};
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        TNodeView& node = view.nodes.emplace_back();
        node.text = tree.Text(k);
        node.level = tree.Level(k);
        node.parent = tree.Parent(k);
        node.row = tree.Row(k);
        node.count = tree.Count(k);
        node.firstChild = tree.FirstChild(k);
        node.nextSibling = tree.NextSibling(k);
        node.link = tree.Link(k);
        node.ref = tree.Ref(k);
        node.tail = tree.IsChannel(k) ? tree.Tail(k) : 0;
        node.edited = tree.Edited(k);
        node.references = tree.References(static_cast<std::int32_t>(k));
        node.childAtRow = tree.Child(node.parent, node.row);
    }
    for (std::size_t k = 0; k < tree.KeptCount(); ++k) view.kept.push_back(tree.Kept(k));
    return view;
}

// Matches a reference as the tree does: the link of a channel node with it.
TMatch MatchIn(const TChannelTree& tree) {
    return [&tree](const TChannelRef& ref) {
        for (std::size_t k = 0; k < tree.Size(); ++k) {
            if (tree.IsChannel(k) && *tree.Ref(k) == ref) return *tree.Link(k);
        }
        return kNone;
    };
}

// The tree and the new indices both ways give, and the nodes each touches.
struct TResult {
    TTreeView tree;
    std::vector<std::int32_t> newIndexOf, touched;
    bool operator==(const TResult&) const = default;
};

TResult Built(const TEdit& edit, TChannelTree& tree, const TMatch& match) {
    TOutline outline = OutlineOf(tree);
    std::vector<TRefPlace> cameIn = Apply(edit, outline, match);
    TChannelTree next;
    TResult result;
    result.newIndexOf = BuildTree(outline, tree, next);
    std::sort(cameIn.begin(), cameIn.end());
    const std::vector<TRefPlace> places = PlacesOf(next);
    for (std::size_t k = 0; k < places.size(); ++k) {
        if (std::binary_search(cameIn.begin(), cameIn.end(), places[k]))
            result.touched.push_back(static_cast<std::int32_t>(k));
    }
    tree = std::move(next);
    result.tree = ViewOf(tree);
    return result;
}

TResult InPlace(const TSplice& splice, TChannelTree& tree, const TMatch& match) {
    std::vector<TRefPlace> cameIn;
    const TChannelTree::TSplicePlan plan = PlanSplice(splice, tree, match, cameIn);
    TResult result;
    std::vector<std::int32_t> groupAt;
    result.newIndexOf = tree.Splice(plan, groupAt);
    result.touched = NodesAt(plan, groupAt, cameIn);
    result.tree = ViewOf(tree);
    return result;
}

// A random splice of every kind at once, each kind by chance: groups go,
// move and come; references go, move (within and between groups) and come,
// new ones matching a channel or none.
TSplice RandomSplice(const TChannelTree& tree, std::mt19937& random) {
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const TOutline outline = OutlineOf(tree);
    // References to make new ones from: of the tree's nodes and kept ones.
    std::vector<TEditRef> sources;
    for (const TOutlineGroup& group : outline.groups)
        for (const TOutlineRef& ref : group.refs) sources.push_back(EditRefOf(outline, ref));
    const auto newRef = [&] {
        TEditRef ref = sources.empty() ? TEditRef{} : sources[pick(sources.size())];
        ref.label = pick(3) == 0 ? std::optional<std::u16string>(u"new") : std::nullopt;
        return ref;
    };
    const int odds = 1 + static_cast<int>(pick(4));  // how much changes
    const auto chance = [&] { return static_cast<int>(pick(10)) < odds; };

    TSplice splice;
    // The groups after: a staying group (-1 - its place before), a moved
    // one (its place before), or a new one (kNew).
    constexpr std::int32_t kNew = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> after, moving;
    std::vector<std::int32_t> stayingFrom;  // by group after of the staying ones, its place before
    for (std::size_t g = 0; g < outline.groups.size(); ++g) {
        const auto gi = static_cast<std::int32_t>(g);
        if (chance() && pick(2) == 0) {
            splice.groupsOut.push_back({gi, EditGroupOf(outline, g)});
        } else if (chance() && pick(2) == 0) {
            moving.push_back(gi);
        } else {
            after.push_back(-1 - gi);
        }
    }
    for (const std::int32_t g : moving)
        after.insert(after.begin() + static_cast<std::ptrdiff_t>(pick(after.size() + 1)), g);
    for (int n = chance() ? 1 + static_cast<int>(pick(2)) : 0; n > 0; --n)
        after.insert(after.begin() + static_cast<std::ptrdiff_t>(pick(after.size() + 1)), kNew);
    // The references of each staying group after, as (place before in
    // group before) or new.
    struct TItem {
        TRefPlace from{-1, -1};
        bool made = false;
    };
    std::vector<std::vector<TItem>> refsAfter(after.size());
    std::vector<std::size_t> staying;  // groups after that stay
    for (std::size_t j = 0; j < after.size(); ++j) {
        if (after[j] < 0) staying.push_back(j);
    }
    std::vector<std::pair<TRefPlace, std::size_t>> movers;  // from, to group after
    for (const std::size_t j : staying) {
        const std::int32_t g = -1 - after[j];
        const TOutlineGroup& group = outline.groups[static_cast<std::size_t>(g)];
        for (std::size_t p = 0; p < group.refs.size(); ++p) {
            const TRefPlace at{g, static_cast<std::int32_t>(p)};
            if (chance() && pick(2) == 0) {
                splice.refsOut.push_back({at, EditRefOf(outline, group.refs[p])});
            } else if (chance() && pick(2) == 0) {
                movers.push_back({at, staying[pick(staying.size())]});
            } else {
                refsAfter[j].push_back({at, false});
            }
        }
    }
    for (const auto& [from, j] : movers) {
        auto& refs = refsAfter[j];
        refs.insert(refs.begin() + static_cast<std::ptrdiff_t>(pick(refs.size() + 1)),
                    {from, false});
    }
    for (const std::size_t j : staying) {
        for (int n = chance() ? static_cast<int>(pick(3)) : 0; n > 0; --n) {
            auto& refs = refsAfter[j];
            refs.insert(refs.begin() + static_cast<std::ptrdiff_t>(pick(refs.size() + 1)),
                        {{-1, -1}, true});
        }
    }
    for (std::size_t j = 0; j < after.size(); ++j) {
        const auto ji = static_cast<std::int32_t>(j);
        if (after[j] == kNew) {
            TEditGroup group{u"N" + std::u16string(1, static_cast<char16_t>(u'0' + j % 10)),
                             pick(2) == 0 ? std::optional<std::u16string>(u"named") : std::nullopt,
                             {}};
            for (std::size_t n = pick(4); n > 0; --n) group.refs.push_back(newRef());
            splice.groupsIn.push_back({ji, group});
        } else if (after[j] >= 0) {
            splice.groupsFrom.push_back(after[j]);
            splice.groupsTo.push_back(ji);
        }
        for (std::size_t p = 0; p < refsAfter[j].size(); ++p) {
            const TItem& item = refsAfter[j][p];
            const TRefPlace to{ji, static_cast<std::int32_t>(p)};
            if (item.made) {
                splice.refsIn.push_back({to, newRef()});
            } else if (item.from.group != -1 - after[j] ||
                       std::any_of(movers.begin(), movers.end(),
                                   [&](const auto& m) { return m.first == item.from; })) {
                splice.movedFrom.Add(item.from);
                splice.movedTo.Add(to);
            }
        }
    }
    return splice;
}

// A list whose tree has kept references, labels on nodes and on kept
// references, and a table that matches some of its references.
TChannelList& RandomList(TChannelList& list, std::mt19937& random) {
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    std::vector<DatChannel> channels;
    for (std::uint16_t sid = 1; sid <= 10; ++sid)
        channels.push_back(Channel(sid, std::u16string(1, static_cast<char16_t>(u'a' + sid))));
    TreeContent content;
    content.layoutCode = 108;
    content.title = u"T";
    for (std::size_t g = 0, groups = 1 + pick(5); g < groups; ++g) {
        testing::TreeGroup group{u"G" + std::u16string(1, static_cast<char16_t>(u'A' + g)), {}};
        for (std::size_t r = 0, refs = pick(7); r < refs; ++r)
            group.refs.push_back(pick(6) == 0 ? Ref(kNowhere)
                                              : Ref(channels[pick(channels.size())]));
        content.groups.push_back(group);
    }
    LoadDat(list, channels);
    LoadTree(list, content);
    for (std::size_t k = 0, renames = pick(4); k < renames; ++k)
        list.Rename(pick(list.Tree().Size()),
                    u"L" + std::u16string(1, static_cast<char16_t>(u'0' + k)));
    if (pick(2) == 0) {
        std::vector<DatChannel> some;
        for (const DatChannel& c : channels)
            if (pick(3) != 0) some.push_back(c);
        LoadDat(list, some);
    }
    return list;
}

// Sequences of random splices, each compared with the build, then undone
// and redone all, each step compared again.
TEST(TreeSplice, InPlaceGivesTheTreeABuildGives) {
    std::size_t groupsIn = 0, groupsOut = 0, groupsMoved = 0, refsIn = 0, refsOut = 0,
                refsMoved = 0, keptLabels = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        TChannelList list;
        RandomList(list, random);
        TChannelTree built = list.Tree(), inPlace = list.Tree();
        const TTreeView start = ViewOf(inPlace);
        const TMatch match = MatchIn(list.Tree());
        std::vector<TSplice> steps;
        std::vector<TTreeView> states{start};
        for (int step = 0; step < 6; ++step) {
            SCOPED_TRACE(step);
            TSplice splice = RandomSplice(inPlace, random);
            groupsIn += splice.groupsIn.size();
            groupsOut += splice.groupsOut.size();
            groupsMoved += splice.groupsFrom.size();
            refsIn += splice.refsIn.size();
            refsOut += splice.refsOut.size();
            refsMoved += splice.movedFrom.Size();
            for (std::size_t k = 0; k < inPlace.KeptCount(); ++k)
                keptLabels += inPlace.Kept(k).label.has_value();
            const TResult want = Built(splice, built, match);
            ASSERT_EQ(InPlace(splice, inPlace, match), want);
            steps.push_back(std::move(splice));
            states.push_back(want.tree);
        }
        // Undo all, then redo all.
        for (std::size_t k = steps.size(); k-- > 0;) {
            const TSplice undo = steps[k].Inverse();
            const TResult want = Built(undo, built, match);
            ASSERT_EQ(InPlace(undo, inPlace, match), want);
            EXPECT_EQ(want.tree, states[k]);
        }
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const TResult want = Built(steps[k], built, match);
            ASSERT_EQ(InPlace(steps[k], inPlace, match), want);
            EXPECT_EQ(want.tree, states[k + 1]);
        }
    }
    // What the cases reach, all seeds together.
    EXPECT_GT(groupsIn, 50u);
    EXPECT_GT(groupsOut, 50u);
    EXPECT_GT(groupsMoved, 50u);
    EXPECT_GT(refsIn, 100u);
    EXPECT_GT(refsOut, 100u);
    EXPECT_GT(refsMoved, 100u);
    EXPECT_GT(keptLabels, 10u);
}

// Splices that make and take many nodes leave room in the tree's storage
// that it gives up again: the tree stays the tree a build gives.
TEST(TreeSplice, RepeatedLargeSplicesGiveTheTreeABuildGives) {
    std::mt19937 random(7);
    TChannelList list;
    RandomList(list, random);
    TChannelTree built = list.Tree(), inPlace = list.Tree();
    const TMatch match = MatchIn(list.Tree());
    const TOutline outline = OutlineOf(list.Tree());
    ASSERT_FALSE(outline.groups.empty());
    TSplice add;
    for (std::int32_t p = 0; p < 3000; ++p) {
        TEditRef ref = EditRefOf(
            outline, outline.groups[0].refs.empty() ? TOutlineRef{} : outline.groups[0].refs[0]);
        ref.label = p % 2 == 0 ? std::optional<std::u16string>(u"n") : std::nullopt;
        add.refsIn.push_back({{0, p}, ref});
    }
    TSplice newGroups;
    for (std::int32_t g = 0; g < 3000; ++g)
        newGroups.groupsIn.push_back({g, TEditGroup{u"A long name of a new group", {}, {}}});
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        for (const TSplice* splice : {&add, &newGroups}) {
            const TSplice undo = splice->Inverse();
            ASSERT_EQ(InPlace(*splice, inPlace, match), Built(*splice, built, match));
            ASSERT_EQ(InPlace(undo, inPlace, match), Built(undo, built, match));
        }
    }
    EXPECT_EQ(ViewOf(inPlace), ViewOf(list.Tree()));
}

// A title, a group and channel nodes up to one below the limit.
TChannelTree TreeOneBelowTheLimit() {
    TChannelTree tree;
    tree.Reserve(TChannelTree::kMaxNodes);
    const std::int32_t group = tree.AddChild(tree.AddRoot(u"T"), u"G");
    TChannelRef ref;
    ref.id.m_SID = 1;
    while (tree.Size() + 1 < TChannelTree::kMaxNodes) tree.AddChannel(group, 0, ref);
    return tree;
}

// What a tree at the limit holds, in short: its size, its kept references
// and its last node.
struct TLimitView {
    std::size_t size = 0, kept = 0;
    std::u16string lastText;
    std::optional<std::int32_t> lastLink;
    bool operator==(const TLimitView&) const = default;
};
TLimitView LimitViewOf(const TChannelTree& tree) {
    return {tree.Size(), tree.KeptCount(), std::u16string(tree.Text(tree.Size() - 1)),
            tree.Link(tree.Size() - 1)};
}

// Nodes and kept references together reach the limit, and go no further:
// the splice that would pass it throws as a build throws, and changes
// nothing.
TEST(TreeSplice, TheNodeLimitHoldsAtItsEdge) {
    const TChannelTree start = TreeOneBelowTheLimit();
    TChannelRef matching, matchingNone;
    matching.id.m_SID = 1;
    matchingNone.id.m_SID = 2;
    const TMatch match = [&](const TChannelRef& ref) { return ref == matching ? 0 : kNone; };
    const auto refsIn = [](std::vector<TChannelRef> refs) {
        TSplice splice;
        for (std::size_t p = 0; p < refs.size(); ++p)
            splice.refsIn.push_back({{0, static_cast<std::int32_t>(p)}, TEditRef{refs[p], 0, {}}});
        return splice;
    };
    TSplice emptyGroup, fullGroup;
    emptyGroup.groupsIn.push_back({0, TEditGroup{u"N", {}, {}}});
    fullGroup.groupsIn.push_back({1, TEditGroup{u"N", {}, {TEditRef{matchingNone, 0, {}}}}});
    const Error tooMany(msg::TooManyNodes(TChannelTree::kMaxNodes));
    struct TCase {
        const char* name;
        TSplice splice;
        bool fits;
    };
    const std::vector<TCase> cases = {
        {"a channel node", refsIn({matching}), true},
        {"a kept reference", refsIn({matchingNone}), true},
        {"an empty group", emptyGroup, true},
        {"two channel nodes", refsIn({matching, matching}), false},
        {"a channel node and a kept reference", refsIn({matching, matchingNone}), false},
        {"a group with a reference", fullGroup, false},
    };
    TChannelTree tree = start;
    const TOutline startOutline = OutlineOf(tree);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TOutline outline = startOutline;
        Apply(c.splice, outline, match);
        TChannelTree next;
        std::vector<TRefPlace> cameIn;
        const TChannelTree::TSplicePlan plan = PlanSplice(c.splice, tree, match, cameIn);
        std::vector<std::int32_t> groupAt;
        if (c.fits) {
            const std::vector<std::int32_t> builtIndexOf = BuildTree(outline, tree, next);
            TChannelTree inPlace = tree;
            EXPECT_EQ(inPlace.Splice(plan, groupAt), builtIndexOf);
            EXPECT_EQ(LimitViewOf(inPlace), LimitViewOf(next));
            EXPECT_EQ(inPlace.Size() + inPlace.KeptCount(), TChannelTree::kMaxNodes);
            continue;
        }
        try {
            BuildTree(outline, tree, next);
            ADD_FAILURE() << "the build passed the limit";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), tooMany.what());
        }
        try {
            tree.Splice(plan, groupAt);
            ADD_FAILURE() << "the splice passed the limit";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), tooMany.what());
        }
        EXPECT_EQ(LimitViewOf(tree), LimitViewOf(start));
    }
    EXPECT_EQ(OutlineOf(tree).groups.front().refs.size(), startOutline.groups.front().refs.size());
}

// The listeners learn of a change that fails once they were told of it:
// each "about to change" has its "changed", with the tree as it is.
struct TPairCount final : TChannelListListener {
    explicit TPairCount(const TChannelList& list) : list(list) {}
    void TreeAboutToChange(TChangeAhead) override { ++ahead; }
    void TreeChanged(const TTreeDelta& delta) override {
        ++changed;
        last = delta;
        EXPECT_EQ(delta.newIndexOf.size(), sizeBefore);
        sizeBefore = list.Tree().Size();
    }
    const TChannelList& list;
    std::size_t sizeBefore = 0;
    int ahead = 0, changed = 0;
    TTreeDelta last;
};

TEST(TreeSplice, AnEditPastTheNodeLimitTellsListenersOfTheTreeAsItIs) {
    const std::vector<DatChannel> channels = {Channel(1, u"one"), Channel(2, u"two")};
    TreeContent content;
    content.layoutCode = 108;
    content.title = u"T";
    constexpr std::size_t kGroups = 16;
    // One node below the limit.
    std::size_t refs = TChannelTree::kMaxNodes - 2 - kGroups;
    for (std::size_t g = 0; g < kGroups; ++g) {
        const std::size_t here = g + 1 == kGroups ? refs : refs / (kGroups - g);
        content.groups.push_back({u"G", std::vector<testing::TreeRef>(here, Ref(channels[0]))});
        refs -= here;
    }
    TChannelList list;
    LoadDat(list, channels);
    LoadTree(list, content);
    ASSERT_EQ(list.Tree().Size() + 1, TChannelTree::kMaxNodes);
    const std::int32_t lastGroup = list.Tree().Parent(list.Tree().Size() - 1);
    TPairCount pairs(list);
    pairs.sizeBefore = list.Tree().Size();
    list.AddListener(&pairs);
    const TLimitView before = LimitViewOf(list.Tree());
    EXPECT_THROW(list.AddChannels({0, 1}, lastGroup), Error);
    EXPECT_EQ(pairs.ahead, pairs.changed);
    EXPECT_EQ(LimitViewOf(list.Tree()), before);
    EXPECT_FALSE(list.CanUndo());
    if (pairs.changed > 0) {
        // Nothing moved, nothing came.
        for (std::size_t k = 0; k < pairs.last.newIndexOf.size(); k += 4099)
            EXPECT_EQ(pairs.last.newIndexOf[k], static_cast<std::int32_t>(k));
        EXPECT_TRUE(pairs.last.made.empty());
        EXPECT_TRUE(pairs.last.moved.empty());
    }
    // One fits, and undoes.
    ASSERT_TRUE(list.AddChannels({1}, lastGroup));
    EXPECT_EQ(list.Tree().Size(), TChannelTree::kMaxNodes);
    EXPECT_EQ(pairs.ahead, pairs.changed);
    list.Undo();
    EXPECT_EQ(LimitViewOf(list.Tree()), before);
    EXPECT_EQ(pairs.ahead, pairs.changed);
    list.RemoveListener(&pairs);
}

}  // namespace
}  // namespace ferrolist

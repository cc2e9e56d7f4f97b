/*
 * Holds a title, group and channel tree as parallel columns indexed by flat index: parent, row
 * among siblings, child count, subtree size, a level byte carrying a channel bit, and an item that
 * points into the text pool for other nodes or into links_ and refs_ for channel nodes. Nodes are
 * appended only below the newest node's ancestry, so every subtree is one run of flat indices,
 * which FirstChild, Child and NextSibling rely on. References of a group that have no node are
 * kept in kept_, ordered by group and place, with optional labels; a user's label for a node lives
 * in edits_, and entries' tail bytes are interned once in tails_. ApplyRematch builds a whole tree
 * aside and moves it in, while Splice reorders a title-group-channel tree in place after checking
 * and reserving everything it needs.
 */
#include "channel_tree.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "error.h"

namespace ferrolist {

namespace {
// The bytes a vector's capacity holds, not its size, since that room is what stays allocated.
template <class Vector>
std::size_t CapacityBytes(const Vector& v) {
    return v.capacity() * sizeof(typename Vector::value_type);
}
}  // namespace

// The columns keep their room, so that the next tree of a like size needs no
// fresh memory.
void TChannelTree::Clear() {
    // clear keeps each vector's capacity, so these columns hold their room.
    for (auto* column : {&parent_, &row_, &count_, &subtree_, &item_, &links_}) column->clear();
    roots_.clear();
    level_.clear();
    refs_.clear();
    pool_.clear();
    // Text k lies in pool_ from textStart_[k] to textStart_[k + 1], so the starts need one entry
    // before any text is added.
    textStart_.assign(1, 0);
    edits_.clear();
    kept_.clear();
    keptLabels_.clear();
    // One default tail remains at the start; InternTail compares with it before it probes, and its
    // rebuild places ids from 1 on, so that tail never enters tailSlots_.
    tails_.assign(1, TRefTail{});
    tailSlots_.clear();
    // Without a table, Text gives every channel node without a label an empty text.
    table_ = nullptr;
}

// Only the per-node columns are reserved; the text pool and the kept references grow as they are
// filled.
void TChannelTree::Reserve(std::size_t nodes) {
    for (auto* column : {&parent_, &row_, &count_, &subtree_, &item_, &links_}) {
        column->reserve(nodes);
    }
    level_.reserve(nodes);
    refs_.reserve(nodes);
}

// The tail id and the kind bit share one field; a short reference stores its frequency code in
// freq and leaves the identity-only fields at their defaults.
TChannelTree::TStoredRef TChannelTree::Store(const TChannelRef& ref, std::uint32_t tail) {
    TStoredRef s;
    s.tailAndKind = tail | (ref.kind == TChannelRef::Kind::Short ? TStoredRef::kShortBit : 0);
    if (ref.kind == TChannelRef::Kind::Short) {
        s.sid = ref.sid;
        s.satPos = ref.satPos;
        s.freq = ref.freqCode;
        return s;
    }
    s.tid = ref.id.m_TID;
    s.sid = ref.id.m_SID;
    s.satPos = ref.id.m_SatPosition;
    s.lnb = ref.id.m_LNB;
    s.nid = ref.id.m_NID;
    s.pcr = ref.id.m_PCR;
    s.freq = ref.id.m_Freq;
    return s;
}

TChannelRef TChannelTree::Restore(const TStoredRef& s) {
    TChannelRef ref;
    ref.kind = s.kind();
    if (ref.kind == TChannelRef::Kind::Short) {
        ref.sid = s.sid;
        ref.satPos = s.satPos;
        // For a short reference freq holds only the 16-bit code Store put there, so the cast loses
        // nothing.
        ref.freqCode = static_cast<std::uint16_t>(s.freq);
        return ref;
    }
    ref.id.m_TID = s.tid;
    ref.id.m_SID = s.sid;
    ref.id.m_SatPosition = s.satPos;
    ref.id.m_LNB = s.lnb;
    ref.id.m_NID = s.nid;
    ref.id.m_PCR = s.pcr;
    ref.id.m_Freq = s.freq;
    return ref;
}

// A root takes kTitleLevel and a row after the roots so far; a child takes its parent's level plus
// one and its parent's count before the increment as its row.
std::int32_t TChannelTree::Append(std::int32_t parent, bool channel, std::int32_t item) {
    const auto index = static_cast<std::int32_t>(Size());
    const std::int32_t level =
        parent < 0 ? kTitleLevel : Level(static_cast<std::size_t>(parent)) + 1;
    // The level shares one byte with the channel bit, so it must stay within kLevelMask.
    if (level > kLevelMask) throw std::logic_error("AddChild: the tree is too deep");
    const std::int32_t row = parent < 0 ? static_cast<std::int32_t>(roots_.size())
                                        : count_[static_cast<std::size_t>(parent)];
    parent_.push_back(parent);
    row_.push_back(row);
    count_.push_back(0);
    subtree_.push_back(1);
    level_.push_back(static_cast<std::uint8_t>(level | (channel ? kChannelBit : 0)));
    item_.push_back(item);
    if (parent < 0) {
        roots_.push_back(index);
    } else {
        ++count_[static_cast<std::size_t>(parent)];
    }
    // Every ancestor's subtree grows by one: appending below node 2, whose parent is root 0,
    // raises subtree_[2] and subtree_[0].
    for (std::int32_t a = parent; a >= 0; a = parent_[static_cast<std::size_t>(a)]) {
        ++subtree_[static_cast<std::size_t>(a)];
    }
    return index;
}

// Returns the new text's id; for example, with pool_ empty and textStart_ {0}, adding two units
// makes textStart_ {0, 2} and returns 0. The check keeps every start within 32 bits.
std::int32_t TChannelTree::AddText(std::u16string_view text) {
    if (pool_.size() + text.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("the tree's text pool is full");
    }
    pool_.append(text);
    textStart_.push_back(static_cast<std::uint32_t>(pool_.size()));
    return static_cast<std::int32_t>(textStart_.size() - 2);
}

// parent must lie on the chain from the newest node up to its root; walking up from the newest
// node, n passes kNone and is negative when it never meets parent, as when parent already has a
// later sibling subtree.
void TChannelTree::CheckNewChild(std::int32_t parent) const {
    if (parent < 0 || static_cast<std::size_t>(parent) >= Size()) {
        throw std::out_of_range("AddChild: no such parent node");
    }
    // Appending keeps display order only below the newest node's ancestry.
    for (auto n = static_cast<std::int32_t>(Size()) - 1; n != parent;
         n = parent_[static_cast<std::size_t>(n)]) {
        if (n < 0) throw std::logic_error("AddChild: the parent already has later siblings");
    }
}

// A root needs no ancestry check: it goes after every node, where its own subtree then begins.
std::int32_t TChannelTree::AddRoot(std::u16string_view text) {
    if (Full()) throw Error(msg::TooManyNodes(kMaxNodes));
    return Append(kNone, false, AddText(text));
}

std::int32_t TChannelTree::AddChild(std::int32_t parent, std::u16string_view text) {
    CheckNewChild(parent);
    if (Full()) throw Error(msg::TooManyNodes(kMaxNodes));
    return Append(parent, false, AddText(text));
}

// tail must be an id already in tails_; links_ and refs_ grow together, so one item indexes both.
std::int32_t TChannelTree::AddChannel(std::int32_t parent, std::int32_t entry,
                                      const TChannelRef& ref, std::uint32_t tail) {
    CheckNewChild(parent);
    if (Full()) throw Error(msg::TooManyNodes(kMaxNodes));
    if (tail >= tails_.size()) throw std::out_of_range("AddChannel: no such entry bytes");
    links_.push_back(entry);
    refs_.push_back(Store(ref, tail));
    return Append(parent, true, static_cast<std::int32_t>(links_.size() - 1));
}

// Only the table link changes; the stored reference stays as it was read.
void TChannelTree::SetLink(std::size_t flatIndex, std::int32_t entry) {
    if (!IsChannel(flatIndex)) throw std::logic_error("SetLink: not a channel node");
    links_[static_cast<std::size_t>(item_[flatIndex])] = entry;
}

// A label replaces what Text shows for the node, be it pool text or an entry's name.
void TChannelTree::SetText(std::size_t flatIndex, std::u16string text) {
    if (flatIndex >= Size()) throw std::out_of_range("SetText: no such node");
    edits_[Index(flatIndex)] = std::move(text);
}

// A node's children follow it in flat order, so its first child, when it has one, is the next
// node.
std::int32_t TChannelTree::FirstChild(std::size_t flatIndex) const {
    return count_[flatIndex] == 0 ? kNone : Index(flatIndex) + 1;
}

// The row, under parent, of the child of parent whose subtree holds node.
std::int32_t TChannelTree::RowUnder(std::int32_t node, std::int32_t parent) const {
    // node must lie in parent's subtree, so that walking up reaches a node whose parent is parent.
    while (parent_[static_cast<std::size_t>(node)] != parent) {
        node = parent_[static_cast<std::size_t>(node)];
    }
    return row_[static_cast<std::size_t>(node)];
}

// When every child is a leaf, the children lie side by side: parent 5 with three leaf children has
// subtree_ 4, and Child(5, 2) is 8. Otherwise the rows met by RowUnder do not fall along parent's
// run, so a binary search finds the lowest node whose child reaches row, which is that child
// itself; each probe walks up the tree.
std::int32_t TChannelTree::Child(std::int32_t parent, std::int32_t row) const {
    if (parent == kNone) return roots_[static_cast<std::size_t>(row)];
    const auto p = static_cast<std::size_t>(parent);
    // Leaves lie side by side after their parent.
    if (subtree_[p] - 1 == count_[p]) return parent + 1 + row;
    // Otherwise the first node below parent whose child's row reaches row.
    std::int32_t low = parent + 1, high = parent + subtree_[p];
    while (low < high) {
        const std::int32_t middle = low + (high - low) / 2;
        if (RowUnder(middle, parent) < row) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

std::int32_t TChannelTree::NextSibling(std::size_t flatIndex) const {
    const std::int32_t parent = parent_[flatIndex];
    const std::int32_t next = row_[flatIndex] + 1;
    if (parent == kNone) {
        return static_cast<std::size_t>(next) < roots_.size()
                   ? roots_[static_cast<std::size_t>(next)]
                   : kNone;
    }
    // The next sibling starts right after this node's subtree: node 3 with subtree_ 4 has its
    // sibling at 7.
    return next < count_[static_cast<std::size_t>(parent)] ? Index(flatIndex) + subtree_[flatIndex]
                                                           : kNone;
}

// Group and title nodes hold no reference, so they give none.
std::optional<TChannelRef> TChannelTree::Ref(std::size_t flatIndex) const {
    if (!IsChannel(flatIndex)) return std::nullopt;
    return Restore(refs_[static_cast<std::size_t>(item_[flatIndex])]);
}

std::uint32_t TChannelTree::Tail(std::size_t flatIndex) const {
    if (!IsChannel(flatIndex)) throw std::logic_error("Tail: not a channel node");
    return refs_[static_cast<std::size_t>(item_[flatIndex])].tail();
}

namespace {
// FNV-1a over the tail's bytes, with its high bits folded down because InternTail keeps only the
// low bits of the hash.
std::size_t HashOf(const TRefTail& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
    for (const std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3u;
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}
}  // namespace

// Gives the id of an equal tail, adding the tail when there is none, so equal tails share one id.
// tailSlots_ is an open-addressed table of ids with linear probing, where 0 marks a free slot.
std::uint32_t TChannelTree::InternTail(const TRefTail& bytes) {
    if (bytes == tails_[kZeroTail]) return kZeroTail;
    // The slots are rebuilt once the tails reach half of them, to four times the tails (at least
    // 16), so a probe ends at a free slot.
    if (2 * tails_.size() >= tailSlots_.size()) {
        // Twice the room, every id placed again.
        tailSlots_.assign(std::max<std::size_t>(16, 4 * tails_.size()), 0);
        const std::size_t mask = tailSlots_.size() - 1;
        for (std::uint32_t id = 1; id < tails_.size(); ++id) {
            std::size_t slot = HashOf(tails_[id]) & mask;
            while (tailSlots_[slot] != 0) slot = (slot + 1) & mask;
            tailSlots_[slot] = id;
        }
    }
    // A free slot met before an equal tail means the bytes are new, and that slot takes the new
    // id.
    const std::size_t mask = tailSlots_.size() - 1;
    std::size_t slot = HashOf(bytes) & mask;
    for (; tailSlots_[slot] != 0; slot = (slot + 1) & mask) {
        if (tails_[tailSlots_[slot]] == bytes) return tailSlots_[slot];
    }
    const auto id = static_cast<std::uint32_t>(tails_.size());
    tails_.push_back(bytes);
    tailSlots_[slot] = id;
    return id;
}

// Both the tails and their slots are copied, so ids handed out by other name the same bytes here
// and later interning goes on from them.
void TChannelTree::CopyTailsFrom(const TChannelTree& other) {
    tails_ = other.tails_;
    tailSlots_ = other.tailSlots_;
}

// A label comes first; then a channel node shows its table entry's whole name, all its units, and
// other nodes their pool text.
std::u16string_view TChannelTree::Text(std::size_t flatIndex) const {
    if (!edits_.empty()) {
        if (const auto edit = edits_.find(Index(flatIndex)); edit != edits_.end())
            return edit->second;
    }
    const auto item = static_cast<std::size_t>(item_[flatIndex]);
    if (IsChannel(flatIndex)) {
        const auto link = static_cast<std::size_t>(links_[item]);
        // A link past the table's entries, kNone among them once it turns into a large unsigned
        // value, shows an empty text.
        if (table_ == nullptr || link >= table_->DtCh.size()) return {};
        const TName& name = table_->DtCh[link].Name;
        return {name.data(), name.size()};
    }
    return OwnText(flatIndex);
}

// Keeps a reference that has no node at place under group; its label is stored by its position in
// kept_.
void TChannelTree::KeepReference(std::int32_t group, std::int32_t place, const TChannelRef& ref,
                                 std::uint32_t tail, std::optional<std::u16string> label) {
    if (group < 0 || static_cast<std::size_t>(group) >= Size() ||
        IsChannel(static_cast<std::size_t>(group)))
        throw std::logic_error("KeepReference: not a group node");
    if (Full()) throw Error(msg::TooManyNodes(kMaxNodes));
    // References must come in increasing group and place order, which the binary searches of
    // KeptBegin and KeptEnd need.
    if (!kept_.empty() && (kept_.back().group > group ||
                           (kept_.back().group == group && kept_.back().place >= place)))
        throw std::logic_error("KeepReference: references out of order");
    if (tail >= tails_.size()) throw std::out_of_range("KeepReference: no such entry bytes");
    if (label) keptLabels_.emplace(kept_.size(), std::move(*label));
    kept_.push_back({group, place, Store(ref, tail)});
}

TKeptRef TChannelTree::Kept(std::size_t k) const {
    const TStoredKept& kept = kept_[k];
    TKeptRef out{kept.group, kept.place, Restore(kept.ref), kept.ref.tail(), std::nullopt};
    if (const auto label = keptLabels_.find(k); label != keptLabels_.end())
        out.label = label->second;
    return out;
}

// The first kept reference of group, or where group's would start.
std::size_t TChannelTree::KeptBegin(std::int32_t group) const {
    return static_cast<std::size_t>(
        std::lower_bound(kept_.begin(), kept_.end(), group,
                         [](const TStoredKept& k, std::int32_t g) { return k.group < g; }) -
        kept_.begin());
}

// One past group's last kept reference; with KeptBegin it bounds the group's run.
std::size_t TChannelTree::KeptEnd(std::int32_t group) const {
    return static_cast<std::size_t>(
        std::upper_bound(kept_.begin(), kept_.end(), group,
                         [](std::int32_t g, const TStoredKept& k) { return g < k.group; }) -
        kept_.begin());
}

// A group's references: each of its children, plus those it keeps without a node.
std::size_t TChannelTree::References(std::int32_t group) const {
    if (group < 0 || static_cast<std::size_t>(group) >= Size())
        throw std::out_of_range("References: no such node");
    return static_cast<std::size_t>(count_[static_cast<std::size_t>(group)]) +
           (KeptEnd(group) - KeptBegin(group));
}

// The group's channel nodes keep their flat indices in order, so that only
// their slots, their labels and the group's kept references change.
std::vector<std::int32_t> TChannelTree::ReorderReferences(std::int32_t group,
                                                          const std::vector<std::int32_t>& order,
                                                          std::vector<std::int32_t>& newIndexOf) {
    // All checks come before any change, so a call that throws leaves the tree as it was.
    if (group < 0 || static_cast<std::size_t>(group) >= Size() ||
        IsChannel(static_cast<std::size_t>(group)))
        throw std::logic_error("ReorderReferences: not a group node");
    if (newIndexOf.size() != Size())
        throw std::logic_error("ReorderReferences: new indices for another tree");
    const auto g = static_cast<std::size_t>(group);
    const std::int32_t nodes = count_[g];
    // The group may hold only channel nodes directly below it, so its channel nodes fill the
    // group's run of flat indices.
    if (subtree_[g] - 1 != nodes)
        throw std::logic_error("ReorderReferences: nodes below the group's channel nodes");
    for (std::int32_t c = group + 1; c <= group + nodes; ++c) {
        if (!IsChannel(static_cast<std::size_t>(c)))
            throw std::logic_error("ReorderReferences: a group below a group");
    }
    const std::size_t keptBegin = KeptBegin(group), keptEnd = KeptEnd(group);
    const std::size_t refs = static_cast<std::size_t>(nodes) + (keptEnd - keptBegin);
    if (order.size() != refs) throw std::logic_error("ReorderReferences: another count");

    // By place before: a channel node's flat index, or ~k for the kept k.
    std::vector<std::int32_t> before(refs);
    std::int32_t child = group + 1;
    std::size_t kept = keptBegin;
    // Channel nodes and kept references merge by place: a kept reference goes first when its place
    // is no later than at or the channel nodes are used up. Channel nodes 11 and 12 under group
    // 10, with one kept k at place 1, give {11, ~k, 12}.
    for (std::size_t at = 0; at < refs; ++at) {
        const bool keptNext =
            kept < keptEnd &&
            (static_cast<std::size_t>(kept_[kept].place) <= at || child > group + nodes);
        before[at] = keptNext ? ~static_cast<std::int32_t>(kept++) : child++;
    }

    std::vector<bool> seen(refs, false);
    // order must name each place before exactly once.
    for (const std::int32_t o : order) {
        if (o < 0 || static_cast<std::size_t>(o) >= refs || seen[static_cast<std::size_t>(o)])
            throw std::logic_error("ReorderReferences: no reordering");
        seen[static_cast<std::size_t>(o)] = true;
    }

    std::vector<std::int32_t> items(static_cast<std::size_t>(nodes));
    std::vector<TStoredKept> keptAfter;
    keptAfter.reserve(keptEnd - keptBegin);
    std::vector<std::size_t> keptFrom;  // by kept reference after, its index before
    keptFrom.reserve(keptEnd - keptBegin);
    std::vector<std::int32_t> flatAt(refs, kNone);
    std::int32_t next = group + 1;
    // order[at] names the place before that moves to at. In the example, order {2, 1, 0} gives
    // flat 11 the item of 12, gives the kept reference place 1, and gives flat 12 the item of 11.
    for (std::size_t at = 0; at < refs; ++at) {
        const std::int32_t was = before[static_cast<std::size_t>(order[at])];
        if (was >= 0) {
            items[static_cast<std::size_t>(next - group - 1)] =
                item_[static_cast<std::size_t>(was)];
            flatAt[at] = next;
            ++next;
        } else {
            const auto k = static_cast<std::size_t>(~was);
            keptAfter.push_back({group, static_cast<std::int32_t>(at), kept_[k].ref});
            keptFrom.push_back(k);
        }
    }

    // Labels go with their nodes and kept references.
    std::vector<std::pair<std::int32_t, std::u16string>> labels;
    // Labels are moved out before any are put back, since a node's new index may be another moved
    // node's old one.
    if (!edits_.empty()) {
        for (std::int32_t c = group + 1; c <= group + nodes; ++c) {
            if (const auto edit = edits_.find(c); edit != edits_.end())
                labels.emplace_back(c, std::move(edit->second));
        }
    }
    std::vector<std::pair<std::size_t, std::u16string>> keptLabels;
    if (!keptLabels_.empty()) {
        for (std::size_t k = 0; k < keptFrom.size(); ++k) {
            if (const auto label = keptLabels_.find(keptFrom[k]); label != keptLabels_.end())
                keptLabels.emplace_back(keptBegin + k, std::move(label->second));
        }
    }
    // Only this group's channel nodes get new indices; every other entry of newIndexOf keeps what
    // the caller put there.
    for (std::size_t at = 0; at < refs; ++at) {
        const std::int32_t was = before[static_cast<std::size_t>(order[at])];
        if (was >= 0) newIndexOf[static_cast<std::size_t>(was)] = flatAt[at];
    }
    std::copy(items.begin(), items.end(), item_.begin() + group + 1);
    std::copy(keptAfter.begin(), keptAfter.end(),
              kept_.begin() + static_cast<std::ptrdiff_t>(keptBegin));
    for (const auto& [node, label] : labels) edits_.erase(node);
    for (auto& [node, label] : labels)
        edits_[newIndexOf[static_cast<std::size_t>(node)]] = std::move(label);
    for (std::size_t k = keptBegin; k < keptEnd; ++k) keptLabels_.erase(k);
    for (auto& [k, label] : keptLabels) keptLabels_[k] = std::move(label);
    return flatAt;
}

// Throws for a channel node, whose text is its entry's name and not a pool text.
std::u16string_view TChannelTree::OwnText(std::size_t flatIndex) const {
    if (IsChannel(flatIndex))
        throw std::logic_error("OwnText: a channel node shows its entry's name");
    const auto item = static_cast<std::size_t>(item_[flatIndex]);
    return std::u16string_view(pool_).substr(textStart_[item],
                                             textStart_[item + 1] - textStart_[item]);
}

// A copy of the node's label, or none.
std::optional<std::u16string> TChannelTree::EditOf(std::size_t flatIndex) const {
    if (edits_.empty()) return std::nullopt;
    const auto edit = edits_.find(Index(flatIndex));
    if (edit == edits_.end()) return std::nullopt;
    return edit->second;
}

// The tree is built again aside, node by node in flat order, and takes the
// place of this one only when whole. Below each node, its channel children
// and its kept references merge by place: together they are the node's
// references in their order, which matching never changes.
std::vector<std::int32_t> TChannelTree::ApplyRematch(const TRematch& plan) {
    // Splices leave slots no node holds: the plan has one link per node.
    const auto channels = static_cast<std::size_t>(
        std::count_if(level_.begin(), level_.end(),
                      [](std::uint8_t level) { return (level & kChannelBit) != 0; }));
    // The plan must hold one link for each channel node and one for each kept reference, in flat
    // and kept order.
    if (plan.nodeLinks.size() != channels || plan.keptLinks.size() != kept_.size())
        throw std::logic_error("ApplyRematch: the plan is for another tree");
    // next is filled by the usual appends in flat order, so each parent is on the newest node's
    // ancestry when its children come.
    TChannelTree next;
    next.Reserve(Size() + plan.returning);
    next.table_ = table_;
    next.tails_ = tails_;  // copied: this tree stays as it is until the end
    next.tailSlots_ = tailSlots_;
    std::vector<std::int32_t> newIndex(Size(), kNone);
    std::size_t channel = 0, kept = 0;
    // Places one reference under parent: with no entry it becomes a kept reference at place at,
    // otherwise a channel node, and its label goes along either way, so a reference can move
    // between kept references and nodes.
    const auto place = [&next](std::int32_t parent, std::int32_t at, const TChannelRef& ref,
                               std::uint32_t tail, std::int32_t entry,
                               std::optional<std::u16string> label) {
        if (entry == kNone) {
            if (label) next.keptLabels_.emplace(next.kept_.size(), std::move(*label));
            next.kept_.push_back({parent, at, Store(ref, tail)});
            return kNone;
        }
        const std::int32_t node = next.AddChannel(parent, entry, ref, tail);
        if (label) next.edits_.emplace(node, std::move(*label));
        return node;
    };
    // Only non-channel nodes are visited; a parent comes before its children in flat order, so
    // newIndex already holds the new parent.
    for (std::size_t k = 0; k < Size(); ++k) {
        if (IsChannel(k)) continue;  // placed below its parent
        const std::int32_t oldParent = parent_[k];
        const std::int32_t node =
            oldParent == kNone
                ? next.AddRoot(OwnText(k))
                : next.AddChild(newIndex[static_cast<std::size_t>(oldParent)], OwnText(k));
        newIndex[k] = node;
        if (auto edit = EditOf(k)) next.edits_.emplace(node, std::move(*edit));

        std::int32_t child = FirstChild(k);
        // at counts the node's references in order, so a kept reference keeps the same place in
        // the merged order after the rematch.
        for (std::int32_t at = 0;; ++at) {
            const bool childNext = child != kNone && IsChannel(static_cast<std::size_t>(child));
            const bool keptHere = kept < kept_.size() && kept_[kept].group == Index(k) &&
                                  (kept_[kept].place <= at || !childNext);
            if (keptHere) {
                const TKeptRef ref = Kept(kept);
                place(node, at, ref.ref, ref.tail, plan.keptLinks[kept], ref.label);
                ++kept;
            } else if (childNext) {
                const auto c = static_cast<std::size_t>(child);
                const TStoredRef& stored = refs_[static_cast<std::size_t>(item_[c])];
                newIndex[c] = place(node, at, Restore(stored), stored.tail(),
                                    plan.nodeLinks[channel], EditOf(c));
                ++channel;
                child = NextSibling(c);
            } else {
                break;
            }
        }
    }
    // Channel nodes below a node that has other children too would be left out.
    if (channel != channels || kept != kept_.size())
        throw std::logic_error("ApplyRematch: channel nodes among other children");
    *this = std::move(next);
    return newIndex;
}

// Rebuilds links_, refs_, the text pool and its starts with only what nodes use, renumbering items
// in flat order.
void TChannelTree::CompactWhenSparse() {
    std::size_t channels = 0, texts = 0, textUnits = 0;
    for (std::size_t k = 0; k < Size(); ++k) {
        if (IsChannel(k)) {
            ++channels;
        } else {
            ++texts;
            textUnits += OwnText(k).size();
        }
    }
    // Some room unused is no matter: a splice that makes nodes appends.
    constexpr std::size_t kSlack = 4096;
    // Compacts once any part holds more than twice what nodes use plus kSlack: 1000 channel nodes
    // with 7000 links give 7000 > 6096.
    if (links_.size() <= 2 * channels + kSlack && textStart_.size() <= 2 * texts + kSlack &&
        pool_.size() <= 2 * textUnits + kSlack)
        return;
    // The new parts are built aside; only the swaps below change the tree.
    TLargeVector<std::int32_t> items(Size()), links;
    TLargeVector<TStoredRef> refs;
    std::u16string pool;
    std::vector<std::uint32_t> textStart{0};
    links.reserve(channels);
    refs.reserve(channels);
    pool.reserve(textUnits);
    textStart.reserve(texts + 1);
    for (std::size_t k = 0; k < Size(); ++k) {
        const auto item = static_cast<std::size_t>(item_[k]);
        if (IsChannel(k)) {
            items[k] = static_cast<std::int32_t>(links.size());
            links.push_back(links_[item]);
            refs.push_back(refs_[item]);
        } else {
            items[k] = static_cast<std::int32_t>(textStart.size() - 1);
            pool.append(OwnText(k));
            textStart.push_back(static_cast<std::uint32_t>(pool.size()));
        }
    }
    // Nothing has changed so far.
    item_.swap(items);
    links_.swap(links);
    refs_.swap(refs);
    pool_.swap(pool);
    textStart_.swap(textStart);
}

namespace {
// Throws a std::logic_error whose text starts with Splice:.
[[noreturn]] void Unfit(const char* what) {
    throw std::logic_error(std::string("Splice: ") + what);
}
}  // namespace

// Three passes: the checks and the new places of every node, then all the
// memory the tree after needs, then the writing, which needs no more and
// cannot fail. Nodes before the first that changes place, and the group
// nodes before it, stay as they are.
std::vector<std::int32_t> TChannelTree::Splice(const TSplicePlan& plan,
                                               std::vector<std::int32_t>& groupAt) {
    // The tree must be one title at flat index 0, with groups below it and channel nodes below the
    // groups.
    if (roots_.size() != 1 || roots_.front() != 0) Unfit("a tree has one title");
    for (std::size_t k = 1; k < Size(); ++k) {
        const bool fits = IsChannel(k)
                              ? Level(k) == kChannelLevel &&
                                    Level(static_cast<std::size_t>(parent_[k])) == kGroupLevel
                              : Level(k) == kGroupLevel;
        if (!fits) Unfit("a tree of another shape");
    }
    // Compacting first keeps links_ and refs_, which splices append to, from growing without
    // bound.
    CompactWhenSparse();
    const std::size_t oldSize = Size();

    // Checks, and the place after of every node.
    std::vector<bool> named(oldSize, false), keptNamed(kept_.size(), false);
    // Each old node may be named once; the title cannot be named, and an old node left unnamed
    // leaves the tree with kNone as its new index.
    const auto name = [&](std::int32_t node, bool channel) {
        if (node < 1 || static_cast<std::size_t>(node) >= oldSize ||
            named[static_cast<std::size_t>(node)])
            Unfit("a node named twice, or no node");
        if (IsChannel(static_cast<std::size_t>(node)) != channel) Unfit("a node of another kind");
        named[static_cast<std::size_t>(node)] = true;
    };
    const auto nameKept = [&](std::int32_t k) {
        if (k < 0 || static_cast<std::size_t>(k) >= kept_.size() ||
            keptNamed[static_cast<std::size_t>(k)])
            Unfit("a kept reference named twice, or none");
        keptNamed[static_cast<std::size_t>(k)] = true;
    };
    const auto newRef = [&](std::int32_t n) -> const TNewRef& {
        if (n < 0 || static_cast<std::size_t>(n) >= plan.newRefs.size())
            Unfit("no such new reference");
        const TNewRef& ref = plan.newRefs[static_cast<std::size_t>(n)];
        if (ref.tail >= tails_.size()) throw std::out_of_range("Splice: no such entry bytes");
        return ref;
    };
    // The title stays at 0; groupAt[i] will hold the flat index of the plan's group i.
    std::vector<std::int32_t> newIndexOf(oldSize, kNone);
    newIndexOf[0] = 0;
    groupAt.assign(plan.groups.size(), kNone);
    std::size_t at = 1, keptAfter = 0, newChannels = 0, newTexts = 0, textUnits = 0;
    std::size_t first = std::numeric_limits<std::size_t>::max();
    // Records the node that goes to at, and lowers first when that node is not the one already at
    // at; a new node, kNone, always lowers it.
    const auto place = [&](std::int32_t old) {
        if (old != Index(at)) first = std::min(first, at);
        if (old != kNone) newIndexOf[static_cast<std::size_t>(old)] = Index(at);
        ++at;
    };
    std::vector<std::pair<std::int32_t, const std::u16string*>> newLabels;
    // The plan's groups become the title's children in plan order.
    for (std::size_t i = 0; i < plan.groups.size(); ++i) {
        const TSpliceGroup& group = plan.groups[i];
        groupAt[i] = Index(at);
        if (group.node == kNone) {
            // A new group has no old nodes, so it must list its references.
            if (!group.refsChanged) Unfit("a new group without its references");
            ++newTexts;
            textUnits += group.text.size();
            if (group.label) newLabels.emplace_back(Index(at), &*group.label);
        } else {
            name(group.node, false);
        }
        // A group whose nodes change is written again, for its count.
        if (group.refsChanged) first = std::min(first, at);
        place(group.node);
        // An unchanged group carries its channel nodes and kept references as they stand.
        if (!group.refsChanged) {
            const auto g = static_cast<std::size_t>(group.node);
            for (std::int32_t c = group.node + 1; c <= group.node + count_[g]; ++c) {
                name(c, true);
                place(c);
            }
            for (std::size_t k = KeptBegin(group.node); k < KeptEnd(group.node); ++k)
                nameKept(static_cast<std::int32_t>(k));
            keptAfter += KeptEnd(group.node) - KeptBegin(group.node);
            continue;
        }
        for (const TSpliceRef& ref : group.refs) {
            switch (ref.from) {
                case TSpliceRef::TFrom::Node:
                    name(ref.index, true);
                    place(ref.index);
                    break;
                case TSpliceRef::TFrom::Kept:
                    nameKept(ref.index);
                    ++keptAfter;
                    break;
                case TSpliceRef::TFrom::New: {
                    const TNewRef& made = newRef(ref.index);
                    // A new reference without a link becomes a kept reference and takes no node.
                    if (made.link == kNone) {
                        ++keptAfter;
                        break;
                    }
                    if (made.label) newLabels.emplace_back(Index(at), &*made.label);
                    ++newChannels;
                    place(kNone);
                    break;
                }
            }
        }
    }
    const std::size_t newSize = at;
    // Kept references count against kMaxNodes as nodes do.
    if (newSize + keptAfter > kMaxNodes) throw Error(msg::TooManyNodes(kMaxNodes));
    if (pool_.size() + textUnits > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the tree's text pool is full");
    // When no node moves, first is where the tree grows or shrinks; nothing before it is written
    // again.
    first = std::min({first, newSize, oldSize});

    // All the memory the tree after needs.
    for (auto* column : {&parent_, &row_, &count_, &subtree_, &item_}) column->reserve(newSize);
    level_.reserve(newSize);
    links_.reserve(links_.size() + newChannels);
    refs_.reserve(refs_.size() + newChannels);
    pool_.reserve(pool_.size() + textUnits);
    textStart_.reserve(textStart_.size() + newTexts);
    // item_ from first on is copied, because the writing pass overwrites it there while still
    // reading the old items.
    const std::vector<std::int32_t> oldItems(item_.begin() + static_cast<std::ptrdiff_t>(first),
                                             item_.end());
    std::vector<TStoredKept> kept;
    kept.reserve(keptAfter);
    std::unordered_map<std::size_t, std::u16string> keptLabels;
    // Adds a kept reference under group; its place is set by the caller after.
    const auto keep = [&](std::int32_t group, const TStoredRef& ref, const std::u16string* label) {
        if (label != nullptr) keptLabels.emplace(kept.size(), *label);
        kept.push_back({group, 0, ref});
    };
    const auto keptLabel = [&](std::size_t k) -> const std::u16string* {
        const auto label = keptLabels_.find(k);
        return label == keptLabels_.end() ? nullptr : &label->second;
    };
    for (std::size_t i = 0; i < plan.groups.size(); ++i) {
        const TSpliceGroup& group = plan.groups[i];
        // An unchanged group's kept references keep their places, while a changed group's take
        // their positions in its plan list.
        if (!group.refsChanged) {
            for (std::size_t k = KeptBegin(group.node); k < KeptEnd(group.node); ++k) {
                keep(groupAt[i], kept_[k].ref, keptLabel(k));
                kept.back().place = kept_[k].place;
            }
            continue;
        }
        for (std::size_t p = 0; p < group.refs.size(); ++p) {
            const TSpliceRef& ref = group.refs[p];
            if (ref.from == TSpliceRef::TFrom::Kept) {
                const auto k = static_cast<std::size_t>(ref.index);
                keep(groupAt[i], kept_[k].ref, keptLabel(k));
            } else if (ref.from == TSpliceRef::TFrom::New &&
                       plan.newRefs[static_cast<std::size_t>(ref.index)].link == kNone) {
                const TNewRef& made = plan.newRefs[static_cast<std::size_t>(ref.index)];
                keep(groupAt[i], Store(made.ref, made.tail), made.label ? &*made.label : nullptr);
            } else {
                continue;
            }
            kept.back().place = static_cast<std::int32_t>(p);
        }
    }
    // Labels follow their nodes to their new indices; a dropped node's label goes with it.
    std::unordered_map<std::int32_t, std::u16string> edits;
    for (const auto& [node, label] : edits_) {
        if (const std::int32_t now = newIndexOf[static_cast<std::size_t>(node)]; now != kNone)
            edits.emplace(now, label);
    }
    for (const auto& [node, label] : newLabels) edits.emplace(node, *label);

    // Nothing has changed so far, and nothing below needs memory.
    for (auto* column : {&parent_, &row_, &count_, &subtree_, &item_}) column->resize(newSize);
    level_.resize(newSize);
    // The title's children are the plan's groups, and its subtree is the whole tree.
    count_[0] = static_cast<std::int32_t>(plan.groups.size());
    subtree_[0] = static_cast<std::int32_t>(newSize);
    // Writes a group or channel node's columns; subtree is count plus one since every child of a
    // group is a leaf.
    const auto write = [&](std::size_t node, std::int32_t parent, std::int32_t row,
                           std::int32_t count, std::int32_t level, std::int32_t item) {
        parent_[node] = parent;
        row_[node] = row;
        count_[node] = count;
        subtree_[node] = count + 1;
        level_[node] = static_cast<std::uint8_t>(level);
        item_[node] = item;
    };
    const auto oldItem = [&](std::int32_t old) {
        return oldItems[static_cast<std::size_t>(old) - first];
    };
    constexpr std::int32_t kChannel = kChannelLevel | kChannelBit;
    for (std::size_t i = 0; i < plan.groups.size(); ++i) {
        const TSpliceGroup& group = plan.groups[i];
        const auto g = static_cast<std::size_t>(groupAt[i]);
        // A group's children fill the gap up to the next group, or to the end for the last group.
        const std::int32_t count =
            (i + 1 < plan.groups.size() ? groupAt[i + 1] : Index(newSize)) - groupAt[i] - 1;
        // A group whose run ends before first is left as it was.
        if (g + static_cast<std::size_t>(count) < first) continue;  // as it was
        std::int32_t text = kNone;
        // A new group's text is appended to the pool here, when the memory for it is already
        // reserved.
        if (group.node == kNone) {
            pool_.append(group.text);
            textStart_.push_back(static_cast<std::uint32_t>(pool_.size()));
            text = static_cast<std::int32_t>(textStart_.size() - 2);
        }
        if (g >= first)
            write(g, 0, static_cast<std::int32_t>(i), count, kGroupLevel,
                  group.node == kNone ? text : oldItem(group.node));
        // Channel nodes below first are only counted, so c reaches the first one to be written.
        std::size_t c = g + 1;
        const auto writeChannel = [&](std::int32_t item) {
            if (c >= first)
                write(c, groupAt[i], static_cast<std::int32_t>(c - g - 1), 0, kChannel, item);
            ++c;
        };
        // An unchanged group's channel nodes keep their old items in order.
        if (!group.refsChanged) {
            for (std::int32_t old = group.node + 1; old <= group.node + count; ++old)
                writeChannel(c >= first ? oldItem(old) : kNone);
            continue;
        }
        for (const TSpliceRef& ref : group.refs) {
            if (ref.from == TSpliceRef::TFrom::Node) {
                writeChannel(oldItem(ref.index));
            } else if (ref.from == TSpliceRef::TFrom::New) {
                const TNewRef& made = plan.newRefs[static_cast<std::size_t>(ref.index)];
                // Unlinked new references were kept above and take no node here.
                if (made.link == kNone) continue;
                links_.push_back(made.link);
                refs_.push_back(Store(made.ref, made.tail));
                writeChannel(static_cast<std::int32_t>(links_.size() - 1));
            }
        }
    }
    // Swaps do not throw, so the tree takes its new kept references, labels and edits together.
    kept_.swap(kept);
    keptLabels_.swap(keptLabels);
    edits_.swap(edits);
    return newIndexOf;
}

// Counts capacity, not size; each label adds its key, its string object and its characters, and no
// other map bookkeeping is counted.
std::size_t TChannelTree::HeldBytes() const {
    std::size_t bytes = CapacityBytes(parent_) + CapacityBytes(row_) + CapacityBytes(count_) +
                        CapacityBytes(subtree_) + CapacityBytes(level_) + CapacityBytes(item_) +
                        CapacityBytes(links_) + CapacityBytes(refs_) + CapacityBytes(textStart_) +
                        CapacityBytes(roots_) + pool_.capacity() * sizeof(char16_t);
    for (const auto& [node, text] : edits_) {
        bytes += sizeof(node) + sizeof(text) + text.capacity() * sizeof(char16_t);
    }
    bytes += CapacityBytes(kept_) + CapacityBytes(tails_) + CapacityBytes(tailSlots_);
    for (const auto& [kept, label] : keptLabels_) {
        bytes += sizeof(kept) + sizeof(label) + label.capacity() * sizeof(char16_t);
    }
    return bytes;
}

// The title is counted in neither: groups by level, channel nodes by their bit.
TNodeCounts CountNodes(const TChannelTree& tree) {
    TNodeCounts counts;
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        counts.groups += tree.Level(k) == TChannelTree::kGroupLevel;
        counts.channels += tree.IsChannel(k);
    }
    return counts;
}

}  // namespace ferrolist

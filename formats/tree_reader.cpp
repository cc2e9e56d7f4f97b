#include "tree_reader.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "block.h"
#include "error.h"
#include "identity_layout.h"

namespace ferrolist {

namespace tree {

Layout LayoutFor(std::int32_t layoutCode) {
    if (layoutCode == 106) return Layout::Identity29;
    if (layoutCode >= 107 && layoutCode <= 109) return Layout::Identity33;
    if (layoutCode >= 110 && layoutCode <= 999) return Layout::Short32;
    return Layout::None;
}

std::size_t EntrySize(Layout layout) {
    switch (layout) {
        case Layout::Identity29:
            return 29;
        case Layout::Identity33:
            return 33;
        case Layout::Short32:
            return 32;
        case Layout::None:
            break;
    }
    return 0;
}

}  // namespace tree

namespace {

static_assert(tree::kIdentitySize == identity::kSize);

TChannelRef RefOf(tree::Layout layout, const TBlock<tree::kIdentitySize>& block) {
    TChannelRef ref;
    if (layout == tree::Layout::Short32) {
        ref.kind = TChannelRef::Kind::Short;
        ref.sid = block.Get<std::uint16_t>(tree::kShortSID);
        ref.freqCode = block.Get<std::uint16_t>(tree::kShortFreqCode);
        ref.satPos = block.Get<std::uint16_t>(tree::kShortSatPos);
    } else {
        ref.kind = TChannelRef::Kind::Identity;
        // m_PCR comes along; it is kept, never compared.
        TakeIdentity(block, tree::kIdentity, ref.id);
    }
    return ref;
}

// The bytes of an entry that its reference does not hold: around the three
// fields of a short identity, and all after the identity.
TRefTail TailOf(tree::Layout layout, const std::uint8_t* entry, std::size_t entrySize) {
    TRefTail tail{};
    const auto keep = [&](std::size_t from, std::size_t to) {
        std::copy(entry + from, entry + to, tail.begin() + static_cast<std::ptrdiff_t>(from));
    };
    if (layout == tree::Layout::Short32) {
        keep(tree::kShortSID + sizeof(std::uint16_t), tree::kShortFreqCode);
        keep(tree::kShortFreqCode + sizeof(std::uint16_t), tree::kShortSatPos);
    }
    keep(tree::kIdentitySize, entrySize);
    return tail;
}

std::u16string_view NodeText(const TName& name) { return {name.data(), name.size()}; }

// As many nodes as the file could hold without groups overlapping, within
// the tree's limit: enough room in one go for any ordinary file.
std::size_t ExpectedNodes(std::int64_t fileSize, std::size_t entrySize) {
    const std::int64_t body = std::max<std::int64_t>(0, fileSize - std::int64_t{tree::kHeaderSize});
    const auto step = static_cast<std::int64_t>(entrySize > 0 ? entrySize : tree::kGroupHeaderSize);
    return static_cast<std::size_t>(std::min<std::int64_t>(
        body / step + 2, static_cast<std::int64_t>(TChannelTree::kMaxNodes)));
}

TTreeHeaderSeen HeaderSeen(const TReadStream& stream, const TBlock<tree::kHeaderSize>& header) {
    return {stream.Size(), header.Complete(), header.Get<std::int32_t>(tree::kGroupCount),
            header.Text(tree::kTitle)};
}

void KeepHeader(const TBlock<tree::kHeaderSize>& header, TTreeHeader& kept) {
    kept.layoutCode = header.Get<std::int32_t>(tree::kLayoutCode);
    kept.delivered = header.Delivered();
    std::copy_n(header.Data(), tree::kHeaderSize, kept.bytes.begin());
}

// Called once the entry has been passed over whole.
// The references of a group, matched a batch at a time, so that the lookups
// of a batch overlap their trips to memory. What each reference gives (its
// count, its node, the observer's event) still comes in file order, and all
// of it before the reader goes past a limit or gives up on a read.
class TReferenceMatcher {
  public:
    static constexpr std::size_t kBatch = 32;

    TReferenceMatcher(const TChannelIndex& index, TChannelTree& tree, std::int64_t* references,
                      TTreeObserver* observer)
        : index_(index), tree_(tree), references_(references), observer_(observer) {
        refs_.reserve(kBatch);
        lookups_.reserve(kBatch);
        tails_.reserve(kBatch);
        entries_.reserve(kBatch);
    }

    void BeginGroup(std::int32_t group, std::int32_t groupNode) {
        group_ = group;
        groupNode_ = groupNode;
    }

    // Reads the entry e of the group; returns false where the file ends
    // inside it.
    bool Read(TReadStream& stream, tree::Layout layout, std::size_t entrySize, std::int32_t e) {
        // One read for the whole entry. Its identity must be there; of the
        // rest, what the file holds, and the position moves past it all.
        std::array<std::uint8_t, kMaxEntryBytes> copy{};
        const std::uint8_t* bytes = stream.View(entrySize);
        if (bytes == nullptr) {
            const std::int64_t end = stream.Position() + static_cast<std::int64_t>(entrySize);
            if (stream.Read(copy.data(), entrySize) < tree::kIdentitySize) return false;
            stream.SetPosition(end);
            bytes = copy.data();
        }
        const TBlock<tree::kIdentitySize> entry(bytes, tree::kIdentitySize, TBorrow{});
        const TChannelRef ref = RefOf(layout, entry);
        // What Prepare and InternTail throw leaves the batch as it was.
        const TChannelIndex::TLookup lookup = index_.Prepare(ref);
        const std::uint32_t tailId = tree_.InternTail(TailOf(layout, bytes, entrySize));
        refs_.push_back(ref);
        lookups_.push_back(lookup);
        tails_.push_back(tailId);
        entries_.push_back({e, stream.Position() - static_cast<std::int64_t>(entrySize)});
        return true;
    }

    bool Full() const { return refs_.size() == kBatch; }

    void Settle() {
        if (refs_.empty()) return;
        index_.FindAll(lookups_, matches_);
        for (std::size_t i = 0; i < refs_.size(); ++i) {
            if (references_ != nullptr) ++*references_;
            const bool matched = matches_[i] != TChannelIndex::kNoMatch;
            if (matched) {
                tree_.AddChannel(groupNode_, matches_[i], refs_[i], tails_[i]);
            } else {
                tree_.KeepReference(groupNode_, entries_[i].entry, refs_[i], tails_[i]);
            }
            if (observer_ != nullptr) [[unlikely]] {
                observer_->OnReference(
                    {group_, entries_[i].entry, entries_[i].offset, refs_[i], matched});
            }
        }
        refs_.clear();
        lookups_.clear();
        tails_.clear();
        entries_.clear();
    }

  private:
    struct TEntryAt {
        std::int32_t entry;
        std::int64_t offset;
    };
    const TChannelIndex& index_;
    TChannelTree& tree_;
    std::int64_t* references_;
    TTreeObserver* observer_;
    std::int32_t group_ = 0;
    std::int32_t groupNode_ = TChannelTree::kNone;
    std::vector<TChannelRef> refs_;
    std::vector<TChannelIndex::TLookup> lookups_;
    std::vector<std::uint32_t> tails_;
    std::vector<TEntryAt> entries_;
    std::vector<std::int32_t> matches_;
};

// Called once the reader has moved to where the next group starts.
TTreeGroupEnd GroupEnd(const TReadStream& stream, std::int32_t index, std::int64_t start,
                       const TBlock<tree::kGroupHeaderSize>& group, std::int32_t entryCount,
                       std::size_t entrySize) {
    const std::int64_t taken =
        static_cast<std::int64_t>(tree::kGroupHeaderSize) +
        std::max<std::int64_t>(entryCount, 0) * static_cast<std::int64_t>(entrySize);
    return {index, start, group.Get<std::int32_t>(tree::kGroupSize), taken, stream.Position()};
}

// The kinds of reference a file of the layout holds.
TChannelIndex::TKinds IndexedKinds(tree::Layout layout) {
    switch (layout) {
        case tree::Layout::Identity29:
        case tree::Layout::Identity33:
            return TChannelIndex::TKinds::Identity;
        case tree::Layout::Short32:
            return TChannelIndex::TKinds::Short;
        case tree::Layout::None:
            break;
    }
    return TChannelIndex::TKinds::None;
}

}  // namespace

namespace tree {

TChannelRef RefOfEntry(Layout layout, const std::uint8_t* entry) {
    if (layout == Layout::None) throw std::logic_error("RefOfEntry: the layout gives no entries");
    return RefOf(layout, TBlock<kIdentitySize>(entry, kIdentitySize, TBorrow{}));
}

TRefTail TailOfEntry(Layout layout, const std::uint8_t* entry) {
    if (layout == Layout::None) throw std::logic_error("TailOfEntry: the layout gives no entries");
    return TailOf(layout, entry, EntrySize(layout));
}

}  // namespace tree

void ReadTreeFile(TReadStream& stream, const TChannelTable& table, TChannelTree& tree,
                  const TGroupCallback& onGroupDone, std::int64_t* references,
                  TTreeObserver* observer, TTreeHeader* kept) {
    const TBlock<tree::kHeaderSize> header(stream);
    if (kept != nullptr) KeepHeader(header, *kept);
    if (observer != nullptr) [[unlikely]]
        observer->OnTreeHeader(HeaderSeen(stream, header));
    const auto layout = tree::LayoutFor(header.Get<std::int32_t>(tree::kLayoutCode));
    const std::size_t entrySize = tree::EntrySize(layout);

    // The move to the first group is computed in 32 bits, wrapping.
    const auto firstGroup = header.Get<std::uint32_t>(tree::kFirstGroup);
    stream.Seek(static_cast<std::int32_t>(firstGroup - std::uint32_t{tree::kHeaderSize}));

    tree.Reserve(ExpectedNodes(stream.Size(), entrySize));
    tree.LinkTo(table);
    const std::int32_t title = tree.AddRoot(NodeText(header.Text(tree::kTitle)));
    const auto groupCount = header.Get<std::int32_t>(tree::kGroupCount);

    const TChannelIndex index(table, IndexedKinds(layout));
    TReferenceMatcher matcher(index, tree, references, observer);
    std::int64_t entryReads = 0;
    for (std::int32_t g = 0; g < groupCount; ++g) {
        const std::int64_t start = stream.Position();
        const TBlock<tree::kGroupHeaderSize> group(stream);
        if (!group.Complete()) break;  // the file ends: no further group can follow
        const std::int32_t groupNode = tree.AddChild(title, NodeText(group.Text(tree::kGroupName)));
        if (observer != nullptr) [[unlikely]]
            observer->OnGroup({g, start, group.Text(tree::kGroupName),
                               group.Get<std::int32_t>(tree::kEntryCount)});

        const auto entryCount =
            layout == tree::Layout::None ? 0 : group.Get<std::int32_t>(tree::kEntryCount);
        matcher.BeginGroup(g, groupNode);
        for (std::int32_t e = 0; e < entryCount; ++e) {
            if (++entryReads > tree::kMaxEntryReads) {
                matcher.Settle();
                throw Error(msg::TooManyReferences(tree::kMaxEntryReads));
            }
            bool complete = false;
            try {
                complete = matcher.Read(stream, layout, entrySize, e);
            } catch (...) {
                matcher.Settle();  // what came before the failed read stands
                throw;
            }
            if (!complete) break;  // the rest of the group lies past the end
            if (matcher.Full()) matcher.Settle();
        }
        matcher.Settle();

        stream.SetPosition(start);
        stream.Seek(group.Get<std::int32_t>(tree::kGroupSize));
        if (observer != nullptr) [[unlikely]] {
            observer->OnGroupEnd(GroupEnd(stream, g, start, group, entryCount, entrySize));
        }
        onGroupDone();
    }
    if (observer != nullptr) [[unlikely]]
        observer->OnTreeEnd();
}

}  // namespace ferrolist

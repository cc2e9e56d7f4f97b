#include "tree_reader.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "block.h"
#include "dat_reader.h"
#include "error.h"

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

// m_PCR takes no part in the identity match.
TChannelIndex::TIdentityKey TChannelIndex::IdentityKeyOf(const TChannelIDStruct& id) {
    return {std::uint64_t{id.m_TID} << 48 | std::uint64_t{id.m_SID} << 32 |
                std::uint64_t{id.m_SatPosition} << 16 | id.m_LNB,
            std::uint64_t{id.m_NID} << 32 | static_cast<std::uint32_t>(id.m_Freq)};
}

namespace {

// Asks for the lines that hold an identity. It is inlined where the request
// is to go out: GCC may take a function whose only effect is a prefetch for
// one without effects, and drop the calls to it.
[[gnu::always_inline]] inline void AskFor(const TChannelIDStruct& id) {
    __builtin_prefetch(&id.m_TID);
    __builtin_prefetch(&id.m_Freq);
}

std::uint64_t ShortKeyOf(std::uint16_t sid, std::uint16_t satPos, std::int64_t freq) {
    return std::uint64_t{sid} << 48 | std::uint64_t{satPos} << 32 |
           static_cast<std::uint32_t>(static_cast<std::int32_t>(freq));
}

// The short key with m_Freq taken modulo the wrap: the same for both
// frequencies a short reference stands for, so that both are found along
// one run of slots.
std::uint64_t WrappedShortKeyOf(std::uint16_t sid, std::uint16_t satPos, std::int64_t freq) {
    return ShortKeyOf(sid, satPos, (freq % tree::kFreqWrap + tree::kFreqWrap) % tree::kFreqWrap);
}

TChannelIDStruct IdentityOf(const TBlock<tree::kIdentitySize>& block) {
    TChannelIDStruct id;
    id.m_TID = block.Get<std::uint16_t>(0);
    id.m_SID = block.Get<std::uint16_t>(2);
    id.m_SatPosition = block.Get<std::uint16_t>(4);
    id.m_LNB = block.Get<std::uint16_t>(6);
    id.m_NID = block.Get<std::uint16_t>(8);
    // The Word at offset 10 holds the place of m_PCR and is not compared.
    id.m_Freq = block.Get<std::int32_t>(12);
    return id;
}

TChannelRef RefOf(tree::Layout layout, const TBlock<tree::kIdentitySize>& block) {
    TChannelRef ref;
    if (layout == tree::Layout::Short32) {
        ref.kind = TChannelRef::Kind::Short;
        ref.sid = block.Get<std::uint16_t>(tree::kShortSID);
        ref.freqCode = block.Get<std::uint16_t>(tree::kShortFreqCode);
        ref.satPos = block.Get<std::uint16_t>(tree::kShortSatPos);
    } else {
        ref.kind = TChannelRef::Kind::Identity;
        ref.id = IdentityOf(block);
    }
    return ref;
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
        entries_.reserve(kBatch);
    }

    void BeginGroup(std::int32_t group, std::int32_t groupNode) {
        group_ = group;
        groupNode_ = groupNode;
    }

    // Reads the entry e of the group; returns false where the file ends
    // inside it.
    bool Read(TReadStream& stream, tree::Layout layout, std::size_t entrySize, std::int32_t e) {
        const TBlock<tree::kIdentitySize> entry(stream, TBorrow{});
        if (!entry.Complete()) return false;
        const TChannelRef ref = RefOf(layout, entry);
        // The first reference builds the index: what it throws leaves the batch as it was.
        const TChannelIndex::TLookup lookup = index_.Prepare(ref);
        refs_.push_back(ref);
        lookups_.push_back(lookup);
        stream.Seek(static_cast<std::int32_t>(entrySize - tree::kIdentitySize));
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
                tree_.AddChannel(groupNode_, matches_[i], refs_[i]);
            } else {
                tree_.KeepReference(groupNode_, entries_[i].entry, refs_[i]);
            }
            if (observer_ != nullptr) [[unlikely]] {
                observer_->OnReference(
                    {group_, entries_[i].entry, entries_[i].offset, refs_[i], matched});
            }
        }
        refs_.clear();
        lookups_.clear();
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

}  // namespace

// Every table the DAT reader fills can be indexed.
static_assert(dat::kMaxEntries <= static_cast<std::int64_t>(TLowestIndexMap::kMaxKeys));

TChannelIndex::TChannelIndex(const TChannelTable& table) : table_(table) {}

// Entries go in in table order, but each lands in a slot anywhere in the
// map. Two steps ahead of the insert: the entry some places ahead is asked
// for, and the slot of one half as far ahead, whose hash is kept for its
// insert.
constexpr std::int32_t kInsertAhead = 16;

template <class HashAt, class SameKey>
void TChannelIndex::Build(TLowestIndexMap& map, const HashAt& hashAt,
                          const SameKey& sameKey) const {
    const std::int32_t count = table_.Cnt;
    map.Reset(static_cast<std::size_t>(count),
              CopiesKeys() ? kCopiedSlotsPerKey : TLowestIndexMap::kMinSlotsPerKey);
    std::array<std::uint64_t, kInsertAhead> hashes{};
    const auto ask = [&](std::int32_t i) {
        hashes[static_cast<std::size_t>(i % kInsertAhead)] = hashAt(i);
        map.PrefetchSlot(hashes[static_cast<std::size_t>(i % kInsertAhead)]);
    };
    for (std::int32_t i = 0; i < std::min(count, kInsertAhead); ++i) ask(i);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint64_t hash = hashes[static_cast<std::size_t>(i % kInsertAhead)];
        if (i + 2 * kInsertAhead < count) AskFor(IdentityAt(i + 2 * kInsertAhead));
        if (i + kInsertAhead < count) ask(i + kInsertAhead);
        map.Insert(hash, i, [&](std::int32_t other) { return sameKey(other, i); });
    }
}

void TChannelIndex::BuildIdentity() const {
    const bool copy = CopiesKeys();
    identityKeys_.clear();
    if (copy) identityKeys_.reserve(static_cast<std::size_t>(table_.Cnt));
    Build(
        identity_,
        [&](std::int32_t i) {
            const TIdentityKey key = IdentityKeyOf(IdentityAt(i));
            // Build asks for the hashes in table order, and for each before it
            // inserts that entry: the copy holds every key sameKey compares.
            if (copy) identityKeys_.push_back(key);
            return HashOf(key);
        },
        [&](std::int32_t a, std::int32_t b) { return KeyAt(a) == KeyAt(b); });
    identityBuilt_ = true;
}

void TChannelIndex::BuildShort() const {
    const bool copy = CopiesKeys();
    shortKeys_.clear();
    if (copy) shortKeys_.reserve(static_cast<std::size_t>(table_.Cnt));
    Build(
        short_,
        [&](std::int32_t i) {
            const auto& id = IdentityAt(i);
            if (copy) shortKeys_.push_back(ShortKeyOf(id.m_SID, id.m_SatPosition, id.m_Freq));
            return Mix64(WrappedShortKeyOf(id.m_SID, id.m_SatPosition, id.m_Freq));
        },
        [&](std::int32_t a, std::int32_t b) { return ShortKeyAt(a) == ShortKeyAt(b); });
    shortBuilt_ = true;
}

bool TChannelIndex::CopiesKeys() const { return table_.Cnt > 0 && table_.Cnt <= kMaxCopiedKeys; }

const TChannelIDStruct& TChannelIndex::IdentityAt(std::int32_t index) const {
    return table_.DtCh[static_cast<std::size_t>(index)].ChID;
}

TChannelIndex::TIdentityKey TChannelIndex::KeyAt(std::int32_t index) const {
    if (!identityKeys_.empty()) return identityKeys_[static_cast<std::size_t>(index)];
    return IdentityKeyOf(IdentityAt(index));
}

std::uint64_t TChannelIndex::ShortKeyAt(std::int32_t index) const {
    if (!shortKeys_.empty()) return shortKeys_[static_cast<std::size_t>(index)];
    const auto& id = IdentityAt(index);
    return ShortKeyOf(id.m_SID, id.m_SatPosition, id.m_Freq);
}

// A short reference's two frequencies share one run of slots, in which
// entries lie in table order: the first entry with either is the lower.
std::int32_t TChannelIndex::Resolve(const TLookup& lookup) const {
    if (lookup.map_ == &identity_) {
        return identity_.Find(lookup.hash_,
                              [&](std::int32_t index) { return KeyAt(index) == lookup.key_; });
    }
    return short_.Find(lookup.hash_, [&](std::int32_t index) {
        const std::uint64_t key = ShortKeyAt(index);
        return key == lookup.key_.lo || key == lookup.key_.hi;
    });
}

std::optional<std::int32_t> TChannelIndex::MatchIdentity(const TChannelIDStruct& id) const {
    TChannelRef ref;
    ref.id = id;
    return Find(ref);
}

std::optional<std::int32_t> TChannelIndex::MatchShort(std::uint16_t sid, std::uint16_t freqCode,
                                                      std::uint16_t satPos) const {
    TChannelRef ref;
    ref.kind = TChannelRef::Kind::Short;
    ref.sid = sid;
    ref.freqCode = freqCode;
    ref.satPos = satPos;
    return Find(ref);
}

std::optional<std::int32_t> TChannelIndex::Find(const TChannelRef& ref) const {
    const std::int32_t match = Resolve(LookupOf(ref));
    if (match == kNoMatch) return std::nullopt;
    return match;
}

TChannelIndex::TLookup TChannelIndex::LookupOf(const TChannelRef& ref) const {
    if (ref.kind == TChannelRef::Kind::Identity) {
        if (!identityBuilt_) BuildIdentity();
        const TIdentityKey key = IdentityKeyOf(ref.id);
        return {&identity_, HashOf(key), key};
    }
    if (!shortBuilt_) BuildShort();
    // m_Freq = F / 2 * 1000 with the half kept, or that less 16384 * 1000.
    // Both are exact in integers, and both are tried for every F.
    const std::int64_t a = tree::kFreqPerCode * ref.freqCode;
    const std::int64_t b = a - tree::kFreqWrap;
    return {&short_,
            Mix64(WrappedShortKeyOf(ref.sid, ref.satPos, a)),
            {ShortKeyOf(ref.sid, ref.satPos, b), ShortKeyOf(ref.sid, ref.satPos, a)}};
}

TChannelIndex::TLookup TChannelIndex::Prepare(const TChannelRef& ref) const {
    const TLookup lookup = LookupOf(ref);
    lookup.map_->PrefetchSlot(lookup.hash_);
    return lookup;
}

// A chunk of lookups at a time. Where keys are compared in the table, far
// larger than the cache, a first pass asks for the entry each lookup's
// first candidate slot names, so that the chunk's trips to memory overlap
// instead of each lookup waiting for its own. A copy of the keys lies in
// the cache, and there that pass costs more than it saves.
void TChannelIndex::FindAll(const std::vector<TLookup>& lookups,
                            std::vector<std::int32_t>& matches) const {
    constexpr std::size_t kChunk = 32;
    const bool askFirst = !CopiesKeys();
    matches.resize(lookups.size());
    for (std::size_t begin = 0; begin < lookups.size(); begin += kChunk) {
        const std::size_t end = std::min(begin + kChunk, lookups.size());
        if (askFirst) {
            for (std::size_t i = begin; i < end; ++i) {
                const std::int32_t candidate = lookups[i].map_->Candidate(lookups[i].hash_);
                if (candidate != kNoMatch) AskFor(IdentityAt(candidate));
            }
        }
        for (std::size_t i = begin; i < end; ++i) matches[i] = Resolve(lookups[i]);
    }
}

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

    const TChannelIndex index(table);
    TReferenceMatcher matcher(index, tree, references, observer);
    std::int64_t entryReads = 0;
    for (std::int32_t g = 0; g < groupCount; ++g) {
        const std::int64_t start = stream.Position();
        const TBlock<tree::kGroupHeaderSize> group(stream);
        if (!group.Complete()) break;  // the file ends: no further group can follow
        const std::int32_t groupNode = tree.AddChild(title, NodeText(group.Text(tree::kGroupName)));
        if (observer != nullptr) [[unlikely]]
            observer->OnGroup({g, start, group.Text(tree::kGroupName)});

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

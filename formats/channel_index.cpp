#include "channel_index.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "dat_reader.h"

namespace ferrolist {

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
    constexpr std::int64_t kWrap = TChannelIndex::kFreqWrap;
    return ShortKeyOf(sid, satPos, (freq % kWrap + kWrap) % kWrap);
}

bool BuildsIdentity(TChannelIndex::TKinds kinds) {
    return kinds == TChannelIndex::TKinds::Identity || kinds == TChannelIndex::TKinds::Both;
}

bool BuildsShort(TChannelIndex::TKinds kinds) {
    return kinds == TChannelIndex::TKinds::Short || kinds == TChannelIndex::TKinds::Both;
}

}  // namespace

// Every table the DAT reader fills can be indexed.
static_assert(dat::kMaxEntries <= static_cast<std::int64_t>(TLowestIndexMap::kMaxKeys));

TChannelIndex::TChannelIndex(const TChannelTable& table, TKinds kinds)
    : table_(table), kinds_(kinds) {
    if (BuildsIdentity(kinds_)) BuildIdentity();
    if (BuildsShort(kinds_)) BuildShort();
}

// Entries go in in table order, but each lands in a slot anywhere in the
// map. Two steps ahead of the insert: the entry some places ahead is asked
// for, and the slot of one half as far ahead, whose hash is kept for its
// insert.
constexpr std::int32_t kInsertAhead = 16;

template <class HashAt, class SameKey>
void TChannelIndex::Build(TLowestIndexMap& map, const HashAt& hashAt, const SameKey& sameKey) {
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

void TChannelIndex::BuildIdentity() {
    const bool copy = CopiesKeys();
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
}

void TChannelIndex::BuildShort() {
    const bool copy = CopiesKeys();
    if (copy) shortKeys_.reserve(static_cast<std::size_t>(table_.Cnt));
    Build(
        short_,
        [&](std::int32_t i) {
            const auto& id = IdentityAt(i);
            if (copy) shortKeys_.push_back(ShortKeyOf(id.m_SID, id.m_SatPosition, id.m_Freq));
            return Mix64(WrappedShortKeyOf(id.m_SID, id.m_SatPosition, id.m_Freq));
        },
        [&](std::int32_t a, std::int32_t b) { return ShortKeyAt(a) == ShortKeyAt(b); });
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

std::optional<std::int32_t> TChannelIndex::Find(const TChannelRef& ref) const {
    const std::int32_t match = Resolve(LookupOf(ref));
    if (match == kNoMatch) return std::nullopt;
    return match;
}

TChannelIndex::TLookup TChannelIndex::LookupOf(const TChannelRef& ref) const {
    if (ref.kind == TChannelRef::Kind::Identity) {
        if (!BuildsIdentity(kinds_)) throw std::logic_error("TChannelIndex: no identity index");
        const TIdentityKey key = IdentityKeyOf(ref.id);
        return {&identity_, HashOf(key), key};
    }
    if (!BuildsShort(kinds_)) throw std::logic_error("TChannelIndex: no short index");
    // m_Freq = F / 2 * 1000 with the half kept, or that less 16384 * 1000.
    // Both are exact in integers, and both are tried for every F.
    const std::int64_t a = kFreqPerCode * ref.freqCode;
    const std::int64_t b = a - kFreqWrap;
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

}  // namespace ferrolist

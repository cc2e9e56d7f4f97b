#include "check.h"

#include <algorithm>

#include "block.h"
#include "dat_reader.h"
#include "dvb98.h"
#include "tree_reader.h"

namespace ferrolist {

TCheckReport::TCheckReport() {
    for (std::size_t k = 0; k < kFindingKinds; ++k) {
        findings_[k].kind = static_cast<TFindingKind>(k);
    }
}

void TCheckReport::Add(TFindingKind kind, const TFindingExample& example) {
    AddCount(kind, 1, example);
}

void TCheckReport::AddCount(TFindingKind kind, std::uint64_t count,
                            const TFindingExample& example) {
    TFinding& finding = findings_[static_cast<std::size_t>(kind)];
    finding.count += count;
    if (finding.examples.size() < check::kMaxExamples) finding.examples.push_back(example);
}

bool TCheckReport::Empty() const {
    return std::all_of(findings_.begin(), findings_.end(),
                       [](const TFinding& f) { return f.count == 0; });
}

namespace {

constexpr std::size_t kLengthEnd = dat::kLength + sizeof(std::uint16_t);
constexpr std::size_t kIdentityEnd = dat::kChID + sizeof(TChannelIDStruct);
static_assert(sizeof(TChannelIDStruct) == tree::kIdentitySize);

using TRecord = TBlock<dat::kRecordRead>;

// What the walk over the records learnt beyond the findings it reports.
struct TRecordWalk {
    std::int32_t count = 0;            // records the header counts
    std::vector<bool> identityInFile;  // per record: its 16 identity bytes lay in the file
};

void CheckRecord(const TRecord& record, std::int32_t i, std::int64_t start, TCheckReport& report) {
    if (record.Delivered() >= kLengthEnd) {
        const auto length = record.Get<std::uint16_t>(dat::kLength);
        if (length < dat::kRecordRead) report.Add(TFindingKind::ShortRecord, {i, start, length, 0});
    }
    if (record.Delivered() > dat::kAudioIndex) {
        const auto audioIndex = record.Get<std::uint8_t>(dat::kAudioIndex);
        if (audioIndex >= dat::kAudioItems) {
            report.Add(TFindingKind::AudioIndexPastTable,
                       {i, start + static_cast<std::int64_t>(dat::kAudioIndex), audioIndex, 0});
        }
    }
}

void ReportHeaderCut(TFindingKind kind, const TReadStream& stream, TCheckReport& report) {
    const std::int64_t headerSize =
        kind == TFindingKind::DatHeaderCut ? dat::kHeaderSize : tree::kHeaderSize;
    report.Add(kind, {0, -1, stream.Size(), headerSize});
}

// Walks the records as ReadDatFile does: each one starts where the one
// before started plus its length.
TRecordWalk WalkRecords(TReadStream& stream, TCheckReport& report) {
    TRecordWalk walk;
    stream.SetPosition(0);
    const TBlock<dat::kHeaderSize> header(stream);
    if (!header.Complete()) ReportHeaderCut(TFindingKind::DatHeaderCut, stream, report);
    const auto count = header.Get<std::int32_t>(dat::kCountOffset);
    // The reader refuses these counts before it reads a record.
    if (count < 0 || count > dat::kMaxEntries) return walk;
    walk.count = count;
    walk.identityInFile.assign(static_cast<std::size_t>(count), false);

    const std::int64_t size = stream.Size();
    std::int64_t held = 0;
    TFindingExample firstNotHeld{-1, -1, count, 0};
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int64_t start = stream.Position();
        if (start >= size) {
            // Nothing is read from here on, so no later record moves on.
            if (firstNotHeld.index < 0) firstNotHeld = {i, start, count, 0};
            break;
        }
        const TRecord record(stream);
        if (record.Complete()) {
            ++held;
        } else if (firstNotHeld.index < 0) {
            firstNotHeld = {i, start, count, 0};
        }
        CheckRecord(record, i, start, report);
        walk.identityInFile[static_cast<std::size_t>(i)] = record.Delivered() >= kIdentityEnd;
        stream.SetPosition(start + record.Get<std::uint16_t>(dat::kLength));
    }
    if (held < count) {
        firstNotHeld.other = held;
        report.AddCount(TFindingKind::CountPastEnd, static_cast<std::uint64_t>(count - held),
                        firstNotHeld);
    }
    return walk;
}

// How a text fares in a DVB98 entry that keeps width of its units.
void CheckText(std::u16string_view text, std::size_t width, TFindingKind longKind,
               TFindingKind wideKind, TFindingExample example, TCheckReport& report) {
    const TTextFit fit = FitText(text, width);
    if (fit.shortened) {
        example.value = static_cast<std::int64_t>(fit.length);
        report.Add(longKind, example);
    }
    if (fit.changed) {
        example.value = fit.firstChanged;
        example.other = static_cast<std::int64_t>(fit.firstChangedAt);
        report.Add(wideKind, example);
    }
}

void CheckNames(const TChannelTable& table, TCheckReport& report) {
    for (std::int32_t i = 0; i < table.Cnt; ++i) {
        CheckText(RowText(table.DtCh[static_cast<std::size_t>(i)]), dvb::kNameSize,
                  TFindingKind::LongName, TFindingKind::WideCharacter, {i, -1, 0, 0}, report);
    }
}

// A group's or the title's text, which the writer puts in a group entry.
void CheckGroupText(const TName& name, std::int64_t group, std::int64_t offset,
                    TCheckReport& report) {
    const std::u16string_view text = TextUpToNul(std::u16string_view(name.data(), name.size()));
    TFindingExample example{group, offset, 0, 0};
    example.text = std::u16string(text);
    CheckText(text, dvb::kGroupTextSize, TFindingKind::LongGroupName,
              TFindingKind::WideGroupCharacter, example, report);
}

struct TIdentityKey {
    std::uint64_t hi, lo;
    std::int32_t index;
};

// Every field of the identity but m_PCR, which no match looks at.
TIdentityKey KeyOf(const TChannelIDStruct& id, std::int32_t index) {
    return {std::uint64_t{id.m_TID} << 48 | std::uint64_t{id.m_SID} << 32 |
                std::uint64_t{id.m_SatPosition} << 16 | id.m_LNB,
            std::uint64_t{id.m_NID} << 32 | static_cast<std::uint32_t>(id.m_Freq), index};
}

// Entries whose identity came from the file: entries past its end hold only
// zeros, which say nothing about the file.
void CheckSameIdentity(const TChannelTable& table, const TRecordWalk& walk, TCheckReport& report) {
    const auto entries = static_cast<std::size_t>(std::min(walk.count, table.Cnt));
    std::vector<TIdentityKey> keys;
    for (std::size_t i = 0; i < entries; ++i) {
        if (walk.identityInFile[i]) {
            keys.push_back(KeyOf(table.DtCh[i].ChID, static_cast<std::int32_t>(i)));
        }
    }
    std::sort(keys.begin(), keys.end(), [](const TIdentityKey& a, const TIdentityKey& b) {
        if (a.hi != b.hi) return a.hi < b.hi;
        if (a.lo != b.lo) return a.lo < b.lo;
        return a.index < b.index;
    });
    std::vector<std::int32_t> firstWithSame(entries, -1);
    for (std::size_t k = 1; k < keys.size(); ++k) {
        const TIdentityKey& earlier = keys[k - 1];
        if (keys[k].hi == earlier.hi && keys[k].lo == earlier.lo) {
            const std::int32_t first = firstWithSame[static_cast<std::size_t>(earlier.index)];
            firstWithSame[static_cast<std::size_t>(keys[k].index)] =
                first >= 0 ? first : earlier.index;
        }
    }
    // Reported in table order.
    for (std::size_t i = 0; i < entries; ++i) {
        if (firstWithSame[i] >= 0) {
            report.Add(TFindingKind::SameIdentity,
                       {static_cast<std::int64_t>(i), -1, 0, firstWithSame[i]});
        }
    }
}

TChannelRef RefOf(tree::Layout layout, const TBlock<tree::kIdentitySize>& entry) {
    TChannelRef ref;
    if (layout == tree::Layout::Short32) {
        ref.kind = TChannelRef::Kind::Short;
        ref.sid = entry.Get<std::uint16_t>(tree::kShortSID);
        ref.freqCode = entry.Get<std::uint16_t>(tree::kShortFreqCode);
        ref.satPos = entry.Get<std::uint16_t>(tree::kShortSatPos);
        return ref;
    }
    ref.kind = TChannelRef::Kind::Identity;
    ref.id.m_TID = entry.Get<std::uint16_t>(0);
    ref.id.m_SID = entry.Get<std::uint16_t>(2);
    ref.id.m_SatPosition = entry.Get<std::uint16_t>(4);
    ref.id.m_LNB = entry.Get<std::uint16_t>(6);
    ref.id.m_NID = entry.Get<std::uint16_t>(8);
    ref.id.m_Freq = entry.Get<std::int32_t>(12);
    return ref;
}

// Where the next group starts against where the bytes before it end.
void CompareSpan(std::int64_t next, std::int64_t expectedNext, const TFindingExample& example,
                 TCheckReport& report) {
    if (next < expectedNext) report.Add(TFindingKind::GroupOverlap, example);
    if (next > expectedNext) report.Add(TFindingKind::GroupGap, example);
}

}  // namespace

void CheckDatFile(TReadStream& stream, const TChannelTable& table, TCheckReport& report) {
    const TRecordWalk walk = WalkRecords(stream, report);
    CheckNames(table, report);
    CheckSameIdentity(table, walk, report);
}

// Walks the groups and references as ReadTreeFile does, and stops where it
// would stop: at the end of the file or at its limits of nodes and reads.
void CheckTreeFile(TReadStream& stream, const TChannelTable& table, TCheckReport& report) {
    stream.SetPosition(0);
    const TBlock<tree::kHeaderSize> header(stream);
    if (!header.Complete()) ReportHeaderCut(TFindingKind::TreeHeaderCut, stream, report);
    const auto layout = tree::LayoutFor(header.Get<std::int32_t>(tree::kLayoutCode));
    const auto entrySize = static_cast<std::int64_t>(tree::EntrySize(layout));
    const auto firstGroup = header.Get<std::uint32_t>(tree::kFirstGroup);
    stream.Seek(static_cast<std::int32_t>(firstGroup - std::uint32_t{tree::kHeaderSize}));
    const auto groupCount = header.Get<std::int32_t>(tree::kGroupCount);
    constexpr auto kHeaderSize = static_cast<std::int64_t>(tree::kHeaderSize);
    constexpr auto kGroupHeaderSize = static_cast<std::int64_t>(tree::kGroupHeaderSize);

    const TChannelIndex index(table);
    std::int64_t entryReads = 0;
    std::size_t nodes = 1;  // the title node
    // The title gives an entry when it has no groups or its first group no
    // channels, as the writer's rule for a node says.
    bool titleChecked = false;
    const auto checkTitle = [&] {
        CheckGroupText(header.Text(tree::kTitle), -1, static_cast<std::int64_t>(tree::kTitle),
                       report);
    };
    for (std::int32_t g = 0; g < groupCount; ++g) {
        const std::int64_t start = stream.Position();
        const TBlock<tree::kGroupHeaderSize> group(stream);
        if (!group.Complete()) break;
        if (++nodes > TChannelTree::kMaxNodes) return;
        if (g == 0 && header.Complete()) {
            CompareSpan(start, kHeaderSize, {-1, 0, start, kHeaderSize}, report);
        }
        CheckGroupText(group.Text(tree::kGroupName), g,
                       start + static_cast<std::int64_t>(tree::kGroupName), report);
        const std::size_t nodesBefore = nodes;

        const auto entryCount =
            layout == tree::Layout::None ? 0 : group.Get<std::int32_t>(tree::kEntryCount);
        for (std::int32_t e = 0; e < entryCount; ++e) {
            if (++entryReads > tree::kMaxEntryReads) return;
            const std::int64_t entryStart = stream.Position();
            const TBlock<tree::kIdentitySize> entry(stream);
            if (!entry.Complete()) break;
            stream.Seek(static_cast<std::int32_t>(entrySize - tree::kIdentitySize));
            const TChannelRef ref = RefOf(layout, entry);
            if (index.Find(ref)) {
                if (++nodes > TChannelTree::kMaxNodes) return;
            } else {
                report.Add(TFindingKind::UnmatchedReference, {g, entryStart, 0, e, ref});
            }
        }

        if (g == 0) {
            titleChecked = true;
            if (nodes == nodesBefore) checkTitle();
        }
        const auto groupSize = group.Get<std::int32_t>(tree::kGroupSize);
        stream.SetPosition(start);
        stream.Seek(groupSize);
        if (g + 1 < groupCount) {
            const std::int64_t taken =
                kGroupHeaderSize + std::max<std::int64_t>(entryCount, 0) * entrySize;
            CompareSpan(stream.Position(), start + taken, {g, start, groupSize, taken}, report);
        }
    }
    if (!titleChecked) checkTitle();
}

}  // namespace ferrolist

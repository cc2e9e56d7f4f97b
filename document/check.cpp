/*
 * Gathers the findings of a DAT or TREE scan into a TCheckReport as the readers call back.
 * TDatCheck tallies records held in full, reports bad record fields as each record arrives,
 * reports the shortfall against the header's count at the end, and then checks names and repeated
 * identities in the finished table. TTreeCheck keeps the header, compares where each group starts
 * with where the bytes before it end, checks group texts, and checks the title once: after group 0
 * if that group matched no reference, otherwise at the end if group 0 never ended. Each kind keeps
 * its count and its first few examples.
 */
#include "check.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "channel_index.h"
#include "dat_reader.h"
#include "dvb98.h"
#include "error.h"
#include "tree_reader.h"

namespace ferrolist {

// Each slot is labelled with its own kind, so All() shows each finding's kind by position.
TCheckReport::TCheckReport() {
    for (std::size_t k = 0; k < kFindingKinds; ++k) {
        findings_[k].kind = static_cast<TFindingKind>(k);
    }
}

void TCheckReport::Count(TFindingKind kind, std::uint64_t count, TFindingExample&& example) {
    TFinding& finding = findings_[static_cast<std::size_t>(kind)];
    finding.count += count;
    // The count always grows, but an example is stored only while fewer than kMaxExamples are
    // kept, so an AddCount of 40 still stores at most one example.
    if (finding.examples.size() < check::kMaxExamples) {
        finding.examples.push_back(std::move(example));
    }
}

bool TCheckReport::Empty() const {
    return std::all_of(findings_.begin(), findings_.end(),
                       [](const TFinding& f) { return f.count == 0; });
}

namespace {

template <TFindingKind kind>
void ReportHeaderCut(std::int64_t fileSize, std::size_t headerSize, TCheckReport& report) {
    report.Add<kind>({fileSize, static_cast<std::int64_t>(headerSize)});
}

void CheckName(std::int32_t channel, std::u16string_view text, TCheckReport& report) {
    // A name past kNameSize units gives LongName, and a kept unit above U+00FF gives
    // WideCharacter; one name can give both.
    const TTextFit fit = FitText(text, dvb::kNameSize);
    if (fit.shortened) {
        report.Add<TFindingKind::LongName>({channel, static_cast<std::int64_t>(fit.length)});
    }
    if (fit.changed) {
        report.Add<TFindingKind::WideCharacter>(
            {channel, fit.firstChanged, static_cast<std::int64_t>(fit.firstChangedAt)});
    }
}

void CheckNames(const TChannelTable& table, TCheckReport& report) {
    for (std::int32_t i = 0; i < table.Cnt; ++i) {
        CheckName(i, RowText(table.DtCh[static_cast<std::size_t>(i)]), report);
    }
}

// A group's or the title's text, which the writer puts in a group entry.
void CheckGroupText(const TName& name, std::int64_t group, std::int64_t offset,
                    TCheckReport& report) {
    // The name is a fixed-size buffer, so only the text before its first NUL counts.
    const std::u16string_view text = TextUpToNul(std::u16string_view(name.data(), name.size()));
    const TTextFit fit = FitText(text, dvb::kGroupTextSize);
    if (fit.shortened) {
        report.Add<TFindingKind::LongGroupName>(
            {group, offset, std::u16string(text), static_cast<std::int64_t>(fit.length)});
    }
    if (fit.changed) {
        report.Add<TFindingKind::WideGroupCharacter>(
            {group, offset, std::u16string(text), fit.firstChanged,
             static_cast<std::int64_t>(fit.firstChangedAt)});
    }
}

// Where the next group starts against where the bytes before it end.
void CompareSpan(std::int64_t next, std::int64_t expectedNext, const finding::TGroupSpan& span,
                 TCheckReport& report) {
    // Equal positions report nothing.
    if (next < expectedNext) report.Add<TFindingKind::GroupOverlap>(span);
    if (next > expectedNext) report.Add<TFindingKind::GroupGap>(span);
}

}  // namespace

void TDatCheck::OnDatHeader(std::int64_t fileSize, std::size_t delivered) {
    if (delivered < dat::kHeaderSize) {
        ReportHeaderCut<TFindingKind::DatHeaderCut>(fileSize, dat::kHeaderSize, report_);
    }
}

void TDatCheck::OnDatCount(std::int32_t count) {
    counted_ = true;
    count_ = count;
    identityInFile_.reserve(static_cast<std::size_t>(count));
}

void TDatCheck::OnDatRecord(const TDatRecordSeen& record) {
    // Only a record delivered in full counts as held. The first one that is not held is remembered
    // with the header's count, and its held tally is filled in at OnDatEnd.
    if (record.delivered == dat::kRecordRead) {
        ++held_;
    } else if (!firstNotHeld_) {
        firstNotHeld_ = finding::TCountPastEnd{record.index, record.start, count_, 0};
    }
    // A field is tested only when Holds confirms the record's delivered bytes cover it.
    if (record.Holds(dat::kLength, sizeof(record.length)) && record.length < dat::kRecordRead) {
        report_.Add<TFindingKind::ShortRecord>({record.index, record.start, record.length});
    }
    if (record.Holds(dat::kAudioIndex, sizeof(record.audioIndex)) &&
        record.audioIndex >= dat::kAudioItems) {
        report_.Add<TFindingKind::AudioIndexPastTable>(
            {record.index, record.start + static_cast<std::int64_t>(dat::kAudioIndex),
             record.audioIndex});
    }
    // One flag per record in reading order, which Finish lines up with table entries.
    identityInFile_.push_back(record.Holds(dat::kChID, sizeof(TChannelIDStruct)));
}

void TDatCheck::OnDatEnd() {
    // For example, with a header count of 10 and 7 records held, one CountPastEnd is counted 3
    // times, with the remembered example showing recordsHeld 7.
    if (held_ < count_) {
        // Every record was read, so the first one not held in full was seen.
        finding::TCountPastEnd example = firstNotHeld_.value_or(finding::TCountPastEnd{});
        example.recordsHeld = held_;
        report_.AddCount<TFindingKind::CountPastEnd>(static_cast<std::uint64_t>(count_ - held_),
                                                     example);
    }
}

// Only entries whose identity came from the file: those past its end hold
// only zeros, which say nothing about the file. They all follow the last
// entry that did, so a match for one that did is one that did too.
void TDatCheck::Finish(const TChannelTable& table) {
    CheckNames(table, report_);
    const TChannelIndex index(table, TChannelIndex::TKinds::Identity);
    // Guards against the table and the records read differing in size.
    const auto entries = std::min(identityInFile_.size(), static_cast<std::size_t>(table.Cnt));
    // Reported in table order.
    for (std::size_t i = 0; i < entries; ++i) {
        if (!identityInFile_[i]) continue;
        const auto first = index.Find({TChannelRef::Kind::Identity, table.DtCh[i].ChID});
        // Find gives the first entry with that identity. If entries 2 and 5 share it, i = 5 yields
        // 2 and reports {5, 2}, while i = 2 yields itself and reports nothing.
        if (first && static_cast<std::size_t>(*first) < i) {
            report_.Add<TFindingKind::SameIdentity>({static_cast<std::int64_t>(i), *first});
        }
    }
}

void TTreeCheck::OnTreeHeader(const TTreeHeaderSeen& header) {
    header_ = header;
    if (!header.complete) {
        ReportHeaderCut<TFindingKind::TreeHeaderCut>(header.fileSize, tree::kHeaderSize, report_);
    }
}

// The title gives an entry when it has no groups or its first group no
// channels, as the writer's rule for a node says.
void TTreeCheck::CheckTitle() {
    titleChecked_ = true;
    CheckGroupText(header_.title, finding::kNoGroup, static_cast<std::int64_t>(tree::kTitle),
                   report_);
}

void TTreeCheck::OnGroup(const TTreeGroupSeen& group) {
    constexpr auto kHeaderSize = static_cast<std::int64_t>(tree::kHeaderSize);
    // The header-to-first-group span is compared only when the header is complete. A first group
    // at 2110 against a 2106-byte header gives GroupGap.
    if (group.index == 0 && header_.complete) {
        CompareSpan(group.start, kHeaderSize, {finding::kNoGroup, 0, group.start, kHeaderSize},
                    report_);
    }
    CheckGroupText(group.name, group.index,
                   group.start + static_cast<std::int64_t>(tree::kGroupName), report_);
    // Matched references are counted afresh for each group, which is what the title test for group
    // 0 relies on.
    channelsInGroup_ = 0;
}

void TTreeCheck::OnReference(const TTreeReferenceSeen& reference) {
    if (reference.matched) {
        ++channelsInGroup_;
    } else {
        report_.Add<TFindingKind::UnmatchedReference>(
            {reference.group, reference.entry, reference.offset, reference.ref});
    }
}

void TTreeCheck::OnGroupEnd(const TTreeGroupEnd& group) {
    if (group.index == 0) {
        // The flag is set first, so OnTreeEnd never checks the title again, even when group 0
        // matched a reference and the title was skipped.
        titleChecked_ = true;
        if (channelsInGroup_ == 0) CheckTitle();
    }
    // The last group has no following group to compare with.
    if (group.index + 1 < header_.groupCount) {
        CompareSpan(group.next, group.start + group.taken,
                    {group.index, group.start, group.size, group.taken}, report_);
    }
}

void TTreeCheck::OnTreeEnd() {
    // This is reached when group 0 never ended, for example in a file without groups, so the title
    // still gets checked.
    if (!titleChecked_) CheckTitle();
}

}  // namespace ferrolist

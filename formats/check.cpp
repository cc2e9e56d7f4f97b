/*
 * Gathers findings as the DAT and TREE readers call their observers, and tallies them in a
 * TCheckReport with one running count and a few examples per kind. TDatCheck follows the header,
 * the accepted count, each record in order and the end; Finish must come afterwards with the
 * filled table, since it pairs the identity flags kept per record with table entries. TTreeCheck
 * follows the header, then for each group OnGroup, its references and OnGroupEnd, and finally
 * OnTreeEnd. It checks the title once: when group 0 ends with no matched reference, or at the end
 * if no group 0 ended.
 */
#include "check.h"

#include <algorithm>
#include <string_view>

#include "channel_index.h"
#include "dat_reader.h"
#include "dvb98.h"
#include "error.h"
#include "tree_reader.h"

namespace ferrolist {

TCheckReport::TCheckReport() {
    // Slot k holds the kind with value k, which operator[] relies on when it indexes by the enum.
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
    // The count keeps growing past the cap: seven findings of one kind give count 7 and five
    // examples.
    if (finding.examples.size() < check::kMaxExamples) finding.examples.push_back(example);
}

bool TCheckReport::Empty() const {
    // Only counts decide emptiness; a kind could hold examples only if it also has a nonzero
    // count.
    return std::all_of(findings_.begin(), findings_.end(),
                       [](const TFinding& f) { return f.count == 0; });
}

namespace {

void ReportHeaderCut(TFindingKind kind, std::int64_t fileSize, std::size_t headerSize,
                     TCheckReport& report) {
    // A 12-byte DAT file gives value 12 and other 20.
    report.Add(kind, {0, -1, fileSize, static_cast<std::int64_t>(headerSize)});
}

// How a text fares in a DVB98 entry that keeps width of its units.
void CheckText(std::u16string_view text, std::size_t width, TFindingKind longKind,
               TFindingKind wideKind, TFindingExample example, TCheckReport& report) {
    // One text can give both findings; the example is a copy, so the wide finding's value and
    // other do not leak into the long one.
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
    // Goes by Cnt, so the table must hold at least Cnt entries, as the reader leaves it.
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
    // The example keeps its own copy, because the view points into the caller's name field.
    example.text = std::u16string(text);
    CheckText(text, dvb::kGroupTextSize, TFindingKind::LongGroupName,
              TFindingKind::WideGroupCharacter, example, report);
}

// Where the next group starts against where the bytes before it end.
void CompareSpan(std::int64_t next, std::int64_t expectedNext, const TFindingExample& example,
                 TCheckReport& report) {
    // Equal positions are clean. With a 2106-byte header, a first group at 2100 is an overlap and
    // one at 2110 is a gap.
    if (next < expectedNext) report.Add(TFindingKind::GroupOverlap, example);
    if (next > expectedNext) report.Add(TFindingKind::GroupGap, example);
}

}  // namespace

void TDatCheck::OnDatHeader(std::int64_t fileSize, std::size_t delivered) {
    if (delivered < dat::kHeaderSize) {
        ReportHeaderCut(TFindingKind::DatHeaderCut, fileSize, dat::kHeaderSize, report_);
    }
}

void TDatCheck::OnDatCount(std::int32_t count) {
    counted_ = true;
    count_ = count;
    // The reader has already rejected negative or too-large counts before this call.
    identityInFile_.reserve(static_cast<std::size_t>(count));
}

void TDatCheck::OnDatRecord(const TDatRecordSeen& record) {
    if (record.delivered == dat::kRecordRead) {
        ++held_;
    } else if (firstNotHeld_.index < 0) {
        // Value keeps the header's count; other is filled with the held total at the end.
        firstNotHeld_ = {record.index, record.start, count_, 0};
    }
    if (record.Holds(dat::kLength, sizeof(record.length)) && record.length < dat::kRecordRead) {
        // The reader moves to start plus length, so the next record begins inside this one's 876
        // bytes.
        report_.Add(TFindingKind::ShortRecord, {record.index, record.start, record.length, 0});
    }
    if (record.Holds(dat::kAudioIndex, sizeof(record.audioIndex)) &&
        record.audioIndex >= dat::kAudioItems) {
        report_.Add(TFindingKind::AudioIndexPastTable,
                    {record.index, record.start + static_cast<std::int64_t>(dat::kAudioIndex),
                     record.audioIndex, 0});
    }
    // One flag per record, in index order, so flag i belongs to table entry i.
    identityInFile_.push_back(record.Holds(dat::kChID, sizeof(TChannelIDStruct)));
}

void TDatCheck::OnDatEnd() {
    if (held_ < count_) {
        firstNotHeld_.other = held_;
        // A count of 10 with 7 records held gives a count of 3, with other set to 7.
        report_.AddCount(TFindingKind::CountPastEnd, static_cast<std::uint64_t>(count_ - held_),
                         firstNotHeld_);
    }
}

// Only entries whose identity came from the file: those past its end hold
// only zeros, which say nothing about the file. They all follow the last
// entry that did, so a match for one that did is one that did too.
void TDatCheck::Finish(const TChannelTable& table) {
    CheckNames(table, report_);
    const TChannelIndex index(table, TChannelIndex::TKinds::Identity);
    // Fewer flags than Cnt when the reading stopped before the last record.
    const auto entries = std::min(identityInFile_.size(), static_cast<std::size_t>(table.Cnt));
    // Reported in table order.
    for (std::size_t i = 0; i < entries; ++i) {
        if (!identityInFile_[i]) continue;
        const auto first = index.Find({TChannelRef::Kind::Identity, table.DtCh[i].ChID});
        // When entries 2 and 5 share an identity, only entry 5 is reported, with other set to 2.
        if (first && static_cast<std::size_t>(*first) < i) {
            report_.Add(TFindingKind::SameIdentity, {static_cast<std::int64_t>(i), -1, 0, *first});
        }
    }
}

void TTreeCheck::OnTreeHeader(const TTreeHeaderSeen& header) {
    // Kept for the title check and for the group count that OnGroupEnd compares against.
    header_ = header;
    if (!header.complete) {
        ReportHeaderCut(TFindingKind::TreeHeaderCut, header.fileSize, tree::kHeaderSize, report_);
    }
}

// The title gives an entry when it has no groups or its first group no
// channels, as the writer's rule for a node says.
void TTreeCheck::CheckTitle() {
    titleChecked_ = true;
    CheckGroupText(header_.title, -1, static_cast<std::int64_t>(tree::kTitle), report_);
}

void TTreeCheck::OnGroup(const TTreeGroupSeen& group) {
    constexpr auto kHeaderSize = static_cast<std::int64_t>(tree::kHeaderSize);
    // The first group's start is compared with the header's end only when the header was read
    // whole.
    if (group.index == 0 && header_.complete) {
        CompareSpan(group.start, kHeaderSize, {-1, 0, group.start, kHeaderSize}, report_);
    }
    CheckGroupText(group.name, group.index,
                   group.start + static_cast<std::int64_t>(tree::kGroupName), report_);
    channelsInGroup_ = 0;
}

void TTreeCheck::OnReference(const TTreeReferenceSeen& reference) {
    if (reference.matched) {
        ++channelsInGroup_;
    } else {
        report_.Add(TFindingKind::UnmatchedReference,
                    {reference.group, reference.offset, 0, reference.entry, reference.ref});
    }
}

void TTreeCheck::OnGroupEnd(const TTreeGroupEnd& group) {
    if (group.index == 0) {
        // Set even when the title goes unchecked, because a first group with channels means the
        // title gives no entry.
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
    // Covers files with no groups, where OnGroupEnd never saw group 0.
    if (!titleChecked_) CheckTitle();
}

}  // namespace ferrolist

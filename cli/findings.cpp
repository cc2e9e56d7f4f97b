#include "findings.h"

#include <cstdio>

#include "dat_reader.h"
#include "dvb98.h"
#include "text.h"

namespace ferrolist::cli {

namespace {

std::string Str(std::int64_t n) { return std::to_string(n); }

std::string Counted(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string UnicodeName(std::int64_t unit) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04llX", static_cast<unsigned long long>(unit));
    return text;
}

std::string EntryName(const TChannelTable& table, std::int64_t index) {
    std::string text = "#" + Str(index);
    if (index >= 0 && index < table.Cnt) {
        text += " \"" + ReadableText(RowText(table.DtCh[static_cast<std::size_t>(index)])) + "\"";
    }
    return text;
}

std::string RefText(const TChannelRef& ref) {
    if (ref.kind == TChannelRef::Kind::Short) {
        return "SID " + Str(ref.sid) + ", satellite position " + Str(ref.satPos) +
               ", frequency code " + Str(ref.freqCode);
    }
    const TChannelIDStruct& id = ref.id;
    return "TID " + Str(id.m_TID) + ", SID " + Str(id.m_SID) + ", satellite position " +
           Str(id.m_SatPosition) + ", LNB " + Str(id.m_LNB) + ", NID " + Str(id.m_NID) +
           ", frequency " + Str(id.m_Freq);
}

std::string GroupSpan(const TFindingExample& e) {
    if (e.index < 0) {
        return "the first group at offset " + Str(e.value) + " (the header takes " + Str(e.other) +
               " bytes)";
    }
    return "group " + Str(e.index) + " at offset " + Str(e.offset) + " (size " + Str(e.value) +
           "; its header and entries take " + Str(e.other) + ")";
}

// What the finding is, after its count.
std::string Headline(const TFinding& f) {
    switch (f.kind) {
        case TFindingKind::CountPastEnd:
            return "";  // a sentence of its own, see FindingLine
        case TFindingKind::ShortRecord:
            return Counted(f.count, "record", "records") + " shorter than the " +
                   std::to_string(dat::kRecordRead) + " bytes read of each";
        case TFindingKind::AudioIndexPastTable:
            return Counted(f.count, "record", "records") +
                   " with an audio index past the audio table (" +
                   std::to_string(dat::kAudioItems) + " or more)";
        case TFindingKind::UnmatchedReference:
            return Counted(f.count, "tree reference", "tree references") + " matching no channel";
        case TFindingKind::GroupOverlap:
            return Counted(f.count, "group", "groups") + " overlapping the next";
        case TFindingKind::GroupGap:
            return Counted(f.count, "group", "groups") + " leaving a gap before the next";
        case TFindingKind::LongName:
            return Counted(f.count, "channel name", "channel names") + " longer than the " +
                   std::to_string(dvb::kNameSize) + " characters a DVB98 channel entry keeps";
        case TFindingKind::WideCharacter:
            return Counted(f.count, "channel name", "channel names") +
                   " with characters above U+00FF, of which a DVB98 channel entry keeps the "
                   "low byte only";
        case TFindingKind::SameIdentity:
            return Counted(f.count, "channel", "channels") +
                   " with the identity of an earlier channel, which a reference by identity "
                   "never reaches";
    }
    return "";
}

std::string Example(const TFinding& f, const TFindingExample& e, const TChannelTable& table) {
    switch (f.kind) {
        case TFindingKind::CountPastEnd:
            return "record " + Str(e.index) + " at offset " + Str(e.offset);
        case TFindingKind::ShortRecord:
            return "record " + Str(e.index) + " at offset " + Str(e.offset) + " (length " +
                   Str(e.value) + ")";
        case TFindingKind::AudioIndexPastTable:
            return "record " + Str(e.index) + " (index " + Str(e.value) + " at offset " +
                   Str(e.offset) + ")";
        case TFindingKind::UnmatchedReference:
            return "group " + Str(e.index) + " entry " + Str(e.other) + " at offset " +
                   Str(e.offset) + " (" + RefText(e.ref) + ")";
        case TFindingKind::GroupOverlap:
        case TFindingKind::GroupGap:
            return GroupSpan(e);
        case TFindingKind::LongName:
            return EntryName(table, e.index) + " (" + Str(e.value) + " characters)";
        case TFindingKind::WideCharacter:
            return EntryName(table, e.index) + " (" + UnicodeName(e.value) + " at character " +
                   Str(e.other) + ")";
        case TFindingKind::SameIdentity:
            return "#" + Str(e.index) + " as #" + Str(e.other);
    }
    return "";
}

}  // namespace

const char* FindingName(TFindingKind kind) {
    switch (kind) {
        case TFindingKind::CountPastEnd:
            return "count-past-end";
        case TFindingKind::ShortRecord:
            return "short-record";
        case TFindingKind::AudioIndexPastTable:
            return "audio-index";
        case TFindingKind::UnmatchedReference:
            return "unmatched-reference";
        case TFindingKind::GroupOverlap:
            return "group-overlap";
        case TFindingKind::GroupGap:
            return "group-gap";
        case TFindingKind::LongName:
            return "long-name";
        case TFindingKind::WideCharacter:
            return "wide-character";
        case TFindingKind::SameIdentity:
            return "same-identity";
    }
    return "";
}

std::string FindingLine(const TFinding& f, const TChannelTable& table) {
    std::string line = std::string(FindingName(f.kind)) + ": ";
    if (f.kind == TFindingKind::CountPastEnd && !f.examples.empty()) {
        const TFindingExample& e = f.examples.front();
        return line + std::to_string(f.count) + " of the " + Str(e.value) +
               " records the header counts are not in the file in full, from " +
               Example(f, e, table);
    }
    line += Headline(f);
    for (std::size_t k = 0; k < f.examples.size(); ++k) {
        line += (k == 0 ? ": " : ", ") + Example(f, f.examples[k], table);
    }
    if (f.count > f.examples.size()) line += ", ...";
    return line;
}

void PrintFindings(std::ostream& out, const TCheckReport& report, const TChannelTable& table) {
    if (report.Empty()) {
        out << "No findings.\n";
        return;
    }
    for (const TFinding& f : report.All()) {
        if (f.count > 0) out << FindingLine(f, table) << '\n';
    }
}

}  // namespace ferrolist::cli

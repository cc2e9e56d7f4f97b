#include "findings.h"

#include <cstdio>

#include "dat_reader.h"
#include "dvb98.h"
#include "json.h"
#include "text.h"
#include "utf16.h"

namespace ferrolist::cli {

namespace {

std::string Str(std::int64_t n) { return std::to_string(n); }

std::string UnicodeName(std::int64_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04llX", static_cast<unsigned long long>(value));
    return text;
}

// A surrogate unit without its partner is no character.
bool IsUnpaired(std::int64_t value) {
    const auto unit = static_cast<char16_t>(value);
    return value <= 0xFFFF && (IsHighSurrogate(unit) || IsLowSurrogate(unit));
}

// "U+1F600", or "unpaired U+D83D".
std::string CharacterName(std::int64_t value) {
    return (IsUnpaired(value) ? "unpaired " : "") + UnicodeName(value);
}

std::u16string_view ChannelName(const TChannelTable& table, std::int64_t index) {
    return RowText(table.DtCh[static_cast<std::size_t>(index)]);
}

bool InTable(const TChannelTable& table, std::int64_t index) {
    return index >= 0 && index < table.Cnt;
}

std::string EntryName(const TChannelTable& table, std::int64_t index) {
    std::string text = "#" + Str(index);
    if (InTable(table, index)) text += " " + QuotedText(ChannelName(table, index));
    return text;
}

std::string GroupName(const TFindingExample& e) {
    return (e.index < 0 ? std::string("the title") : "group " + Str(e.index)) + " " +
           QuotedText(e.text);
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

std::string HeaderCut(const char* file, const TFindingExample& e) {
    return std::string("the ") + file + " file ends inside its " + Str(e.other) +
           "-byte header, after " + Counted(static_cast<std::uint64_t>(e.value), "byte", "bytes");
}

const char* WideHeadline() { return " with characters above U+00FF, of which a DVB98 "; }

// What the finding is, after its count.
std::string Headline(const TFinding& f) {
    switch (f.kind) {
        case TFindingKind::DatHeaderCut:
        case TFindingKind::TreeHeaderCut:
        case TFindingKind::CountPastEnd:
            return "";  // sentences of their own, see FindingLine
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
            return Counted(f.count, "channel name", "channel names") + WideHeadline() +
                   "channel entry keeps the low byte only";
        case TFindingKind::LongGroupName:
            return Counted(f.count, "group name", "group names") + " longer than the " +
                   std::to_string(dvb::kGroupTextSize) + " characters a DVB98 group entry keeps";
        case TFindingKind::WideGroupCharacter:
            return Counted(f.count, "group name", "group names") + WideHeadline() +
                   "group entry keeps the low byte only";
        case TFindingKind::SameIdentity:
            return Counted(f.count, "channel", "channels") +
                   " with the identity of an earlier channel, which a reference by identity "
                   "never reaches";
    }
    return "";
}

std::string WideAt(const TFindingExample& e) {
    return " (" + CharacterName(e.value) + " at character " + Str(e.other) + ")";
}

std::string Example(const TFinding& f, const TFindingExample& e, const TChannelTable& table) {
    switch (f.kind) {
        case TFindingKind::DatHeaderCut:
            return HeaderCut("DAT", e);
        case TFindingKind::TreeHeaderCut:
            return HeaderCut("TREE", e);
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
            return EntryName(table, e.index) + WideAt(e);
        case TFindingKind::LongGroupName:
            return GroupName(e) + " (" + Str(e.value) + " characters)";
        case TFindingKind::WideGroupCharacter:
            return GroupName(e) + WideAt(e);
        case TFindingKind::SameIdentity:
            return "#" + Str(e.index) + " as #" + Str(e.other);
    }
    return "";
}

// --- JSON ---------------------------------------------------------------

void AppendRecord(std::string& out, const TFindingExample& e) {
    AppendJsonNumber(out, "record", e.index);
    AppendJsonNumber(out, "offset", e.offset);
}

// A group index, or null for the TREE header and the title.
void AppendGroup(std::string& out, std::int64_t group) {
    AppendJsonKey(out, "group");
    out += group < 0 ? "null" : std::to_string(group);
}

void AppendRefJson(std::string& out, const TChannelRef& ref) {
    AppendJsonKey(out, "reference");
    out += '{';
    AppendJsonKey(out, "layout", true);
    if (ref.kind == TChannelRef::Kind::Short) {
        out += "\"short\"";
        AppendJsonNumber(out, "sid", ref.sid);
        AppendJsonNumber(out, "satPosition", ref.satPos);
        AppendJsonNumber(out, "frequencyCode", ref.freqCode);
    } else {
        out += "\"identity\"";
        AppendJsonNumber(out, "tid", ref.id.m_TID);
        AppendJsonNumber(out, "sid", ref.id.m_SID);
        AppendJsonNumber(out, "satPosition", ref.id.m_SatPosition);
        AppendJsonNumber(out, "lnb", ref.id.m_LNB);
        AppendJsonNumber(out, "nid", ref.id.m_NID);
        AppendJsonNumber(out, "frequency", ref.id.m_Freq);
    }
    out += '}';
}

void AppendName(std::string& out, std::u16string_view name) {
    AppendJsonKey(out, "name");
    AppendJsonString(out, name);
}

void AppendChannel(std::string& out, const TChannelTable& table, std::int64_t index) {
    AppendJsonNumber(out, "channel", index);
    if (InTable(table, index)) AppendName(out, ChannelName(table, index));
}

void AppendWide(std::string& out, const TFindingExample& e) {
    AppendJsonKey(out, "character");
    out += "\"" + UnicodeName(e.value) + "\"";
    AppendJsonNumber(out, "codePoint", e.value);
    AppendJsonKey(out, "unpaired");
    AppendJsonBool(out, IsUnpaired(e.value));
    AppendJsonNumber(out, "at", e.other);
}

// The members of one example, each with the name of what it is.
void AppendExampleMembers(std::string& out, const TFinding& f, const TFindingExample& e,
                          const TChannelTable& table) {
    switch (f.kind) {
        case TFindingKind::DatHeaderCut:
        case TFindingKind::TreeHeaderCut:
            AppendJsonNumber(out, "size", e.value);
            AppendJsonNumber(out, "headerSize", e.other);
            return;
        case TFindingKind::CountPastEnd:
            AppendRecord(out, e);
            AppendJsonNumber(out, "headerCount", e.value);
            AppendJsonNumber(out, "recordsHeld", e.other);
            return;
        case TFindingKind::ShortRecord:
            AppendRecord(out, e);
            AppendJsonNumber(out, "length", e.value);
            return;
        case TFindingKind::AudioIndexPastTable:
            AppendRecord(out, e);
            AppendJsonNumber(out, "audioIndex", e.value);
            return;
        case TFindingKind::UnmatchedReference:
            AppendGroup(out, e.index);
            AppendJsonNumber(out, "entry", e.other);
            AppendJsonNumber(out, "offset", e.offset);
            AppendRefJson(out, e.ref);
            return;
        case TFindingKind::GroupOverlap:
        case TFindingKind::GroupGap:
            AppendGroup(out, e.index);
            AppendJsonNumber(out, "offset", e.offset);
            AppendJsonNumber(out, "size", e.value);
            AppendJsonNumber(out, "taken", e.other);
            return;
        case TFindingKind::LongName:
            AppendChannel(out, table, e.index);
            AppendJsonNumber(out, "length", e.value);
            return;
        case TFindingKind::WideCharacter:
            AppendChannel(out, table, e.index);
            AppendWide(out, e);
            return;
        case TFindingKind::LongGroupName:
            AppendGroup(out, e.index);
            AppendJsonNumber(out, "offset", e.offset);
            AppendName(out, e.text);
            AppendJsonNumber(out, "length", e.value);
            return;
        case TFindingKind::WideGroupCharacter:
            AppendGroup(out, e.index);
            AppendJsonNumber(out, "offset", e.offset);
            AppendName(out, e.text);
            AppendWide(out, e);
            return;
        case TFindingKind::SameIdentity:
            AppendJsonNumber(out, "channel", e.index);
            AppendJsonNumber(out, "sameAs", e.other);
            return;
    }
}

std::string FindingJson(const TFinding& f, const TChannelTable& table) {
    std::string out = "{";
    AppendJsonKey(out, "count", true);
    out += std::to_string(f.count);
    AppendJsonKey(out, "examples");
    out += '[';
    for (std::size_t k = 0; k < f.examples.size(); ++k) {
        out += k == 0 ? "{" : ",{";
        AppendExampleMembers(out, f, f.examples[k], table);
        out += '}';
    }
    return out + "]}";
}

}  // namespace

const char* FindingName(TFindingKind kind) {
    switch (kind) {
        case TFindingKind::DatHeaderCut:
            return "short-dat-header";
        case TFindingKind::CountPastEnd:
            return "count-past-end";
        case TFindingKind::ShortRecord:
            return "short-record";
        case TFindingKind::AudioIndexPastTable:
            return "audio-index";
        case TFindingKind::TreeHeaderCut:
            return "short-tree-header";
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
        case TFindingKind::LongGroupName:
            return "long-group-name";
        case TFindingKind::WideGroupCharacter:
            return "wide-group-character";
        case TFindingKind::SameIdentity:
            return "same-identity";
    }
    return "";
}

std::string FindingLine(const TFinding& f, const TChannelTable& table) {
    std::string line = std::string(FindingName(f.kind)) + ": ";
    if (f.examples.empty()) return line + Headline(f);
    const TFindingExample& e = f.examples.front();
    switch (f.kind) {
        case TFindingKind::DatHeaderCut:
        case TFindingKind::TreeHeaderCut:
            return line + Example(f, e, table);
        case TFindingKind::CountPastEnd:
            return line + std::to_string(f.count) + " of the " + Str(e.value) +
                   " records the header counts are not in the file in full, from " +
                   Example(f, e, table);
        default:
            break;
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

// One kind per line, so that line tools can work on the output too.
void PrintFindingsJson(std::ostream& out, const TCheckReport& report, const TChannelTable& table) {
    out << "{\"findings\":{";
    std::string line;
    for (const TFinding& f : report.All()) {
        line.assign(f.kind == TFindingKind{} ? "\n" : ",\n");
        AppendJsonKey(line, FindingName(f.kind), true);
        out << line << FindingJson(f, table);
    }
    out << "\n}}\n";
}

}  // namespace ferrolist::cli

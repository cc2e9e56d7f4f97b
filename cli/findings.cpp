/*
 * Turns the findings of a check report into lines of text for people or into one JSON object for
 * programs. Each kind has one row in kKindTexts, stored at the index of its enum value, with its
 * fixed name and the headline that follows its count. Examples are variants. TExampleText renders
 * one as text through std::visit. For JSON, each example's own Fields method is given a
 * TJsonFields, which appends the members. The channel table only adds names for channel indices
 * that fall inside it.
 */
#include "findings.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <variant>

#include "dat_reader.h"
#include "dvb98.h"
#include "json.h"
#include "text.h"
#include "utf16.h"

namespace ferrolist::cli {

namespace {

std::string Str(std::int64_t n) { return std::to_string(n); }

// Upper-case hexadecimal with at least four digits: 0x41 gives "U+0041" and 0x1F600 gives
// "U+1F600".
std::string UnicodeName(std::int64_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04llX", static_cast<unsigned long long>(value));
    return text;
}

// A surrogate unit without its partner is no character.
bool IsUnpaired(std::int64_t value) {
    // Only a value that fits in one UTF-16 unit can be a surrogate, so larger code points are
    // never unpaired. 0xD83D is unpaired; 0x1F600 is not.
    const auto unit = static_cast<char16_t>(value);
    return value <= 0xFFFF && (IsHighSurrogate(unit) || IsLowSurrogate(unit));
}

// "U+1F600", or "unpaired U+D83D".
std::string CharacterName(std::int64_t value) {
    return (IsUnpaired(value) ? "unpaired " : "") + UnicodeName(value);
}

// The index is cast to an unsigned table position without a bounds check, so callers test InTable
// first.
std::u16string_view ChannelName(const TChannelTable& table, std::int64_t index) {
    return RowText(table.DtCh[static_cast<std::size_t>(index)]);
}

// Valid indices run from zero to one below the table's count. A negative or too large index is
// still printed, just without a name.
bool InTable(const TChannelTable& table, std::int64_t index) {
    return index >= 0 && index < table.Cnt;
}

// Index 3 inside the table gives "#3" followed by its quoted name. An index outside the table
// gives "#3" alone.
std::string EntryName(const TChannelTable& table, std::int64_t index) {
    std::string text = "#" + Str(index);
    if (InTable(table, index)) text += " " + QuotedText(ChannelName(table, index));
    return text;
}

// A negative group stands for the title. So -1 gives "the title" and 4 gives "group 4", each
// followed by the quoted name.
std::string GroupName(std::int64_t group, const std::u16string& name) {
    return (group < 0 ? std::string("the title") : "group " + Str(group)) + " " + QuotedText(name);
}

// The two reference layouts carry different fields. The short one has SID, satellite position and
// a frequency code; the other has the full identity.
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

// Shared by the channel and group forms of the wide-character kinds. They differ only in the nouns
// and in the entry type they name.
std::string WideHeadline(std::uint64_t count, const char* one, const char* many,
                         const char* entry) {
    return Counted(count, one, many) + " with characters above U+00FF, of which a DVB98 " + entry +
           " entry keeps the low byte only";
}

// What each kind is called and what its line says after its count.
struct TKindText {
    TFindingKind kind;
    const char* name;                              // at the start of its line and as its JSON key
    std::string (*headline)(std::uint64_t count);  // nullptr: a sentence of its own
};

// Rows must stay in TFindingKind order, because TextOf indexes by enum value; the static_assert
// below rejects any other order. The rows with a null headline are the two header cuts and
// count-past-end. FindingLine builds their lines from their first example instead.
constexpr std::array<TKindText, kFindingKinds> kKindTexts = {{
    {TFindingKind::DatHeaderCut, "short-dat-header", nullptr},
    {TFindingKind::CountPastEnd, "count-past-end", nullptr},
    {TFindingKind::ShortRecord, "short-record",
     [](std::uint64_t n) {
         return Counted(n, "record", "records") + " shorter than the " +
                std::to_string(dat::kRecordRead) + " bytes read of each";
     }},
    {TFindingKind::AudioIndexPastTable, "audio-index",
     [](std::uint64_t n) {
         return Counted(n, "record", "records") + " with an audio index past the audio table (" +
                std::to_string(dat::kAudioItems) + " or more)";
     }},
    {TFindingKind::TreeHeaderCut, "short-tree-header", nullptr},
    {TFindingKind::UnmatchedReference, "unmatched-reference",
     [](std::uint64_t n) {
         return Counted(n, "tree reference", "tree references") + " matching no channel";
     }},
    {TFindingKind::GroupOverlap, "group-overlap",
     [](std::uint64_t n) { return Counted(n, "group", "groups") + " overlapping the next"; }},
    {TFindingKind::GroupGap, "group-gap",
     [](std::uint64_t n) {
         return Counted(n, "group", "groups") + " leaving a gap before the next";
     }},
    {TFindingKind::LongName, "long-name",
     [](std::uint64_t n) {
         return Counted(n, "channel name", "channel names") + " longer than the " +
                std::to_string(dvb::kNameSize) + " characters a DVB98 channel entry keeps";
     }},
    {TFindingKind::WideCharacter, "wide-character",
     [](std::uint64_t n) { return WideHeadline(n, "channel name", "channel names", "channel"); }},
    {TFindingKind::LongGroupName, "long-group-name",
     [](std::uint64_t n) {
         return Counted(n, "group name", "group names") + " longer than the " +
                std::to_string(dvb::kGroupTextSize) + " characters a DVB98 group entry keeps";
     }},
    {TFindingKind::WideGroupCharacter, "wide-group-character",
     [](std::uint64_t n) { return WideHeadline(n, "group name", "group names", "group"); }},
    {TFindingKind::SameIdentity, "same-identity",
     [](std::uint64_t n) {
         return Counted(n, "channel", "channels") +
                " with the identity of an earlier channel, which a reference by identity "
                "never reaches";
     }},
}};

// Compile-time check that row k describes kind k. A row left out at the end is value-initialized
// to kind zero, which fails as well.
constexpr bool InKindOrder(const std::array<TKindText, kFindingKinds>& texts) {
    for (std::size_t k = 0; k < texts.size(); ++k) {
        if (texts[k].kind != static_cast<TFindingKind>(k)) return false;
    }
    return true;
}
static_assert(InKindOrder(kKindTexts));

// Direct indexing by enum value, which is valid because of the order assertion above.
const TKindText& TextOf(TFindingKind kind) { return kKindTexts[static_cast<std::size_t>(kind)]; }

// What the finding is, after its count.
std::string Headline(const TFinding& f) {
    // For kinds without a headline function this yields an empty string. Their line is then just
    // the name and colon when they have no examples.
    const auto headline = TextOf(f.kind).headline;
    return headline == nullptr ? "" : headline(f.count);
}

// Code point 0x100 at position 5 gives " (U+0100 at character 5)". The position is whatever the
// finding recorded.
std::string WideAt(std::int64_t codePoint, std::int64_t at) {
    return " (" + CharacterName(codePoint) + " at character " + Str(at) + ")";
}

// One example as text, by its fields.
class TExampleText {
  public:
    // kind_ is needed only because the DAT and TREE header cuts share THeaderCut and differ only
    // in the file they name. The referenced table must outlive this object.
    TExampleText(TFindingKind kind, const TChannelTable& table) : kind_(kind), table_(table) {}

    std::string operator()(const finding::THeaderCut& e) const {
        const char* file = kind_ == TFindingKind::DatHeaderCut ? "DAT" : "TREE";
        return std::string("the ") + file + " file ends inside its " + Str(e.headerSize) +
               "-byte header, after " +
               Counted(static_cast<std::uint64_t>(e.size), "byte", "bytes");
    }
    std::string operator()(const finding::TCountPastEnd& e) const {
        return "record " + Str(e.record) + " at offset " + Str(e.offset);
    }
    std::string operator()(const finding::TShortRecord& e) const {
        return "record " + Str(e.record) + " at offset " + Str(e.offset) + " (length " +
               Str(e.length) + ")";
    }
    std::string operator()(const finding::TAudioIndexPastTable& e) const {
        return "record " + Str(e.record) + " (index " + Str(e.audioIndex) + " at offset " +
               Str(e.offset) + ")";
    }
    std::string operator()(const finding::TUnmatchedReference& e) const {
        return "group " + Str(e.group) + " entry " + Str(e.entry) + " at offset " + Str(e.offset) +
               " (" + RefText(e.reference) + ")";
    }
    std::string operator()(const finding::TGroupSpan& e) const {
        // A negative group marks the span before the first group. In that case size is printed as
        // the offset where the first group starts, and taken as the header's bytes.
        if (e.group < 0) {
            return "the first group at offset " + Str(e.size) + " (the header takes " +
                   Str(e.taken) + " bytes)";
        }
        return "group " + Str(e.group) + " at offset " + Str(e.offset) + " (size " + Str(e.size) +
               "; its header and entries take " + Str(e.taken) + ")";
    }
    std::string operator()(const finding::TLongName& e) const {
        return EntryName(table_, e.channel) + " (" + Str(e.length) + " characters)";
    }
    std::string operator()(const finding::TWideCharacter& e) const {
        return EntryName(table_, e.channel) + WideAt(e.codePoint, e.at);
    }
    std::string operator()(const finding::TLongGroupName& e) const {
        return GroupName(e.group, e.name) + " (" + Str(e.length) + " characters)";
    }
    std::string operator()(const finding::TWideGroupCharacter& e) const {
        return GroupName(e.group, e.name) + WideAt(e.codePoint, e.at);
    }
    // Names no channels, only the two table indices. For example, "#7 as #2" means channel 7
    // repeats channel 2's identity.
    std::string operator()(const finding::TSameIdentity& e) const {
        return "#" + Str(e.channel) + " as #" + Str(e.sameAs);
    }

  private:
    TFindingKind kind_;
    const TChannelTable& table_;
};

// Dispatches on the example's variant alternative to the matching operator() of TExampleText.
std::string Example(const TFinding& f, const TFindingExample& e, const TChannelTable& table) {
    return std::visit(TExampleText(f.kind, table), e);
}

// --- JSON ---------------------------------------------------------------

// Appends an example's fields as members, each by the kind of value it is.
class TJsonFields {
  public:
    // Appends into the caller's string, which must outlive this object. Each member gets a leading
    // comma unless the string ends with the example's opening brace, as AppendJsonKey decides.
    TJsonFields(std::string& out, const TChannelTable& table) : out_(out), table_(table) {}

    void Number(std::string_view key, std::int64_t value) { AppendJsonNumber(out_, key, value); }
    // A group index, or null for the TREE header and the title.
    void Group(std::string_view key, std::int64_t group) {
        // The TREE header and the title are both recorded with a negative group. That group is
        // written as null rather than as a number.
        AppendJsonKey(out_, key);
        out_ += group < 0 ? "null" : std::to_string(group);
    }
    // A table entry, and its name where the table has it.
    void Channel(std::string_view key, std::int64_t index) {
        // The name member follows only when the index is inside the table. An out-of-range channel
        // therefore has a number but no name.
        AppendJsonNumber(out_, key, index);
        if (InTable(table_, index)) Text("name", ChannelName(table_, index));
    }
    void Text(std::string_view key, std::u16string_view text) {
        AppendJsonKey(out_, key);
        AppendJsonString(out_, text);
    }
    // Writes three members: the key as "U+XXXX", then codePoint, then unpaired. For example,
    // 0xD83D gives "U+D83D", 55357 and true.
    void Character(std::string_view key, std::int64_t codePoint) {
        AppendJsonKey(out_, key);
        out_ += "\"" + UnicodeName(codePoint) + "\"";
        AppendJsonNumber(out_, "codePoint", codePoint);
        AppendJsonKey(out_, "unpaired");
        AppendJsonBool(out_, IsUnpaired(codePoint));
    }
    // Writes a nested object whose first member, layout, is "short" or "identity" and decides
    // which numeric fields follow. layout is written with first set because its brace has just
    // opened.
    void Reference(std::string_view key, const TChannelRef& ref) {
        AppendJsonKey(out_, key);
        out_ += '{';
        AppendJsonKey(out_, "layout", true);
        if (ref.kind == TChannelRef::Kind::Short) {
            out_ += "\"short\"";
            Number("sid", ref.sid);
            Number("satPosition", ref.satPos);
            Number("frequencyCode", ref.freqCode);
        } else {
            out_ += "\"identity\"";
            Number("tid", ref.id.m_TID);
            Number("sid", ref.id.m_SID);
            Number("satPosition", ref.id.m_SatPosition);
            Number("lnb", ref.id.m_LNB);
            Number("nid", ref.id.m_NID);
            Number("frequency", ref.id.m_Freq);
        }
        out_ += '}';
    }

  private:
    std::string& out_;
    const TChannelTable& table_;
};

// Produces {"count":N,"examples":[{...},...]}. The count may be larger than the number of examples
// listed, just as the ellipsis in FindingLine shows.
std::string FindingJson(const TFinding& f, const TChannelTable& table) {
    std::string out = "{";
    AppendJsonKey(out, "count", true);
    out += std::to_string(f.count);
    AppendJsonKey(out, "examples");
    out += '[';
    TJsonFields fields(out, table);
    for (std::size_t k = 0; k < f.examples.size(); ++k) {
        out += k == 0 ? "{" : ",{";
        // Each example type's Fields member calls back into fields with its own members, so the
        // key names live with the example types rather than here.
        std::visit([&fields](const auto& e) { e.Fields(fields); }, f.examples[k]);
        out += '}';
    }
    return out + "]}";
}

}  // namespace

// Fixed per kind, and shared by the text lines and the JSON keys.
const char* FindingName(TFindingKind kind) { return TextOf(kind).name; }

std::string FindingLine(const TFinding& f, const TChannelTable& table) {
    std::string line = std::string(FindingName(f.kind)) + ": ";
    // Without examples, only the name and headline are printed. A header-cut or count-past-end
    // finding with no examples therefore gives just "name: ".
    if (f.examples.empty()) return line + Headline(f);
    const TFindingExample& e = f.examples.front();
    // Header cuts and count-past-end read as one sentence built from their first example. Every
    // other kind falls through to a headline followed by an example list.
    switch (f.kind) {
        case TFindingKind::DatHeaderCut:
        case TFindingKind::TreeHeaderCut:
            return line + Example(f, e, table);
        // A count of 3 with a header count of 10 gives "count-past-end: 3 of the 10 records the
        // header counts are not in the file in full, from record ...". The header count comes from
        // the first example.
        case TFindingKind::CountPastEnd:
            return line + std::to_string(f.count) + " of the " +
                   Str(ExampleAt<TFindingKind::CountPastEnd>(f, 0).headerCount) +
                   " records the header counts are not in the file in full, from " +
                   Example(f, e, table);
        default:
            break;
    }
    line += Headline(f);
    for (std::size_t k = 0; k < f.examples.size(); ++k) {
        line += (k == 0 ? ": " : ", ") + Example(f, f.examples[k], table);
    }
    // The ellipsis shows that more were counted than listed. A count of 12 with 5 examples ends in
    // ", ...".
    if (f.count > f.examples.size()) line += ", ...";
    return line;
}

// Kinds with a zero count are skipped here, unlike the JSON output, which lists every kind.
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
        // No comma goes before the kind whose value is zero, so All() must yield it first. Each
        // kind starts on its own line.
        line.assign(f.kind == TFindingKind{} ? "\n" : ",\n");
        AppendJsonKey(line, FindingName(f.kind), true);
        out << line << FindingJson(f, table);
    }
    out << "\n}}\n";
}

}  // namespace ferrolist::cli

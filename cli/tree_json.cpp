#include "tree_json.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "channel_index.h"
#include "channel_list.h"
#include "error.h"
#include "json.h"
#include "json_reader.h"
#include "text.h"
#include "tree_writer.h"
#include "utf16.h"

namespace ferrolist::cli {

namespace {

constexpr std::size_t kTextBytes = 2 * kNameUnits;
constexpr std::int64_t kMaxWord = std::numeric_limits<std::uint16_t>::max();
constexpr std::int64_t kMinInt32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();

// The members of a reference, by its kind.
constexpr std::string_view kIdentityKind = "identity", kShortKind = "short";
constexpr std::string_view kTID = "m_TID", kSID = "m_SID", kSatPosition = "m_SatPosition",
                           kLNB = "m_LNB", kNID = "m_NID", kPCR = "m_PCR", kFreq = "m_Freq",
                           kFreqCode = "freqCode";

// ---- writing ----------------------------------------------------------------

void AppendRefMembers(std::string& out, const TChannelRef& ref) {
    out += '{';
    AppendJsonKey(out, "kind", true);
    if (ref.kind == TChannelRef::Kind::Short) {
        out += '"' + std::string(kShortKind) + '"';
        AppendJsonNumber(out, kSID, ref.sid);
        AppendJsonNumber(out, kSatPosition, ref.satPos);
        AppendJsonNumber(out, kFreqCode, ref.freqCode);
    } else {
        out += '"' + std::string(kIdentityKind) + '"';
        AppendJsonNumber(out, kTID, ref.id.m_TID);
        AppendJsonNumber(out, kSID, ref.id.m_SID);
        AppendJsonNumber(out, kSatPosition, ref.id.m_SatPosition);
        AppendJsonNumber(out, kLNB, ref.id.m_LNB);
        AppendJsonNumber(out, kNID, ref.id.m_NID);
        AppendJsonNumber(out, kPCR, ref.id.m_PCR);
        AppendJsonNumber(out, kFreq, ref.id.m_Freq);
    }
    out += '}';
}

// ---- reading ----------------------------------------------------------------

bool Is(std::u16string_view name, std::string_view member) {
    return std::equal(name.begin(), name.end(), member.begin(), member.end(),
                      [](char16_t a, char b) { return a == static_cast<unsigned char>(b); });
}

// The members of one object that a reader knows, each to be given once.
template <std::size_t N>
class TMembers {
  public:
    explicit TMembers(const std::array<std::string_view, N>& names) : names_(names) {}

    // The index of name among the known ones, or N; a known one met again
    // fails.
    std::size_t Take(const TJsonReader& json, std::u16string_view name) {
        for (std::size_t k = 0; k < N; ++k) {
            if (!Is(name, names_[k])) continue;
            if (seen_[k]) json.Fail(msg::JsonTwice(std::string(names_[k])));
            seen_[k] = true;
            return k;
        }
        return N;
    }

  private:
    const std::array<std::string_view, N>& names_;
    std::array<bool, N> seen_{};
};

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// A string of exactly 2 x n hexadecimal digits, into n bytes at out.
void ReadHex(TJsonReader& json, std::size_t n, std::uint8_t* out) {
    const std::u16string text = json.String();
    if (text.size() != 2 * n) json.Fail(msg::JsonHexDigits(2 * n));
    for (std::size_t k = 0; k < n; ++k) {
        const int high = HexDigit(text[2 * k]), low = HexDigit(text[2 * k + 1]);
        if (high < 0 || low < 0) json.Fail(msg::JsonHexDigits(2 * n));
        out[k] = static_cast<std::uint8_t>(high << 4 | low);
    }
}

TName UnitsOf(const std::array<std::uint8_t, kTextBytes>& bytes) {
    TName units{};
    for (std::size_t u = 0; u < units.size(); ++u) {
        units[u] = static_cast<char16_t>(bytes[2 * u] | bytes[2 * u + 1] << 8);
    }
    return units;
}

// The text as JSON shows it: a unit without its partner as U+FFFD.
std::u16string AsShown(std::u16string_view text) {
    std::u16string shown;
    shown.reserve(text.size());
    ForEachCharacter(text, [&](const TCharacter& c) {
        if (c.lone) {
            shown += static_cast<char16_t>(kReplacementCharacter);
        } else {
            shown.append(text.substr(c.unit, c.value > 0xFFFF ? 2 : 1));
        }
    });
    return shown;
}

// The reference an item's "ref" gives: every member of its kind.
TChannelRef ReadRef(TJsonReader& json) {
    static constexpr std::array<std::string_view, 9> kNames = {
        "kind", kTID, kSID, kSatPosition, kLNB, kNID, kPCR, kFreq, kFreqCode};
    enum : std::size_t { kKind, kTid, kSid, kSat, kLnb, kNid, kPcr, kFrq, kCode, kOther };
    json.BeginObject();
    const std::size_t at = json.ValueStart();
    TMembers members(kNames);
    std::array<std::optional<std::int64_t>, kOther> values;
    std::optional<std::u16string> kind;
    std::size_t kindAt = at;
    std::u16string name;
    while (json.NextMember(name)) {
        const std::size_t member = members.Take(json, name);
        if (member == kKind) {
            kind = json.String();
            kindAt = json.ValueStart();
        } else if (member == kFrq) {
            values[member] = json.Integer(kMinInt32, kMaxInt32);
        } else if (member < kOther) {
            values[member] = json.Integer(0, kMaxWord);
        } else {
            json.Skip();
        }
    }
    const auto need = [&](std::size_t member) {
        if (!values[member]) json.Fail(msg::JsonMissing(std::string(kNames[member])), at);
        return *values[member];
    };
    const auto word = [&](std::size_t member) { return static_cast<std::uint16_t>(need(member)); };
    if (!kind) json.Fail(msg::JsonMissing(std::string(kNames[kKind])), at);
    TChannelRef ref;
    if (Is(*kind, kShortKind)) {
        ref.kind = TChannelRef::Kind::Short;
        ref.sid = word(kSid);
        ref.satPos = word(kSat);
        ref.freqCode = word(kCode);
    } else if (Is(*kind, kIdentityKind)) {
        ref.id = {word(kTid),
                  word(kSid),
                  word(kSat),
                  word(kLnb),
                  word(kNid),
                  word(kPcr),
                  static_cast<std::int32_t>(need(kFrq))};
    } else {
        json.Fail(msg::JsonUnknownKind(Utf8Text(*kind), "identity, short"), kindAt);
    }
    return ref;
}

enum class TItemKind { Title, Group, Channel, Reference };
struct TKindOf {
    std::string_view name;
    TItemKind kind;
    std::int64_t depth;
};
constexpr std::array<TKindOf, 4> kKinds = {{{"title", TItemKind::Title, 0},
                                            {"group", TItemKind::Group, 1},
                                            {"channel", TItemKind::Channel, 2},
                                            {tree_json::kReferenceKind, TItemKind::Reference, 2}}};

// One item of the "tree" array, as given.
struct TItem {
    std::size_t at = 0;
    std::optional<TKindOf> kind;
    std::optional<std::int64_t> depth;
    std::size_t depthAt = 0;
    std::optional<std::u16string> text;
    std::optional<TName> textUnits;
    std::optional<std::int64_t> channel;
    std::size_t channelAt = 0;
    std::optional<TChannelRef> ref;
    std::size_t refAt = 0;
    std::optional<TEntryBytes> entry;
    std::size_t entryAt = 0;
};

// The items of the "tree" array, one by one into the tree: references are
// kept as they come, and matched against the table once all are there.
class TItemReader {
  public:
    TItemReader(TJsonReader& json, const TChannelTable& table, const TTreeHeader& header,
                TChannelTree& tree)
        : json_(json),
          table_(table),
          tree_(tree),
          layoutCode_(WrittenLayoutCode(header)),
          layout_(tree::LayoutFor(layoutCode_)) {}

    void ReadAll() {
        tree_.LinkTo(table_);
        json_.BeginArray();
        for (std::size_t index = 0; json_.NextElement(); ++index) Place(Read(), index);
        tree_.ApplyRematch(PlanRelink(tree_, table_));
    }

  private:
    TItem Read() {
        static constexpr std::array<std::string_view, 7> kNames = {
            "kind",    "depth",         "text",           tree_json::kTextBytes,
            "channel", tree_json::kRef, tree_json::kEntry};
        enum : std::size_t { kKind, kDepth, kText, kBytes, kChannel, kRefMember, kEntryMember };
        TItem item;
        json_.BeginObject();
        item.at = json_.ValueStart();
        TMembers members(kNames);
        std::u16string name;
        while (json_.NextMember(name)) {
            switch (members.Take(json_, name)) {
                case kKind:
                    item.kind = KindOf(json_.String());
                    break;
                case kDepth:
                    item.depth = json_.Integer(std::numeric_limits<std::int64_t>::min(),
                                               std::numeric_limits<std::int64_t>::max());
                    item.depthAt = json_.ValueStart();
                    break;
                case kText:
                    item.text = json_.String();
                    break;
                case kBytes: {
                    std::array<std::uint8_t, kTextBytes> bytes{};
                    ReadHex(json_, bytes.size(), bytes.data());
                    item.textUnits = UnitsOf(bytes);
                    break;
                }
                case kChannel:
                    if (!json_.Null()) item.channel = json_.Integer(0, kMaxInt32);
                    item.channelAt = json_.ValueStart();
                    break;
                case kRefMember:
                    json_.Peek();
                    item.refAt = json_.ValueStart();
                    if (!json_.Null()) item.ref = ReadRef(json_);
                    break;
                case kEntryMember:
                    json_.Peek();
                    item.entryAt = json_.ValueStart();
                    if (!json_.Null()) item.entry = ReadEntry();
                    break;
                default:
                    json_.Skip();
            }
        }
        if (!item.kind) json_.Fail(msg::JsonMissing("kind"), item.at);
        if (item.depth && *item.depth != item.kind->depth) {
            json_.Fail(msg::JsonDepth(std::string(item.kind->name), item.kind->depth),
                       item.depthAt);
        }
        return item;
    }

    TKindOf KindOf(const std::u16string& name) const {
        for (const TKindOf& kind : kKinds) {
            if (Is(name, kind.name)) return kind;
        }
        json_.Fail(msg::JsonUnknownKind(Utf8Text(name), "title, group, channel, reference"));
    }

    TEntryBytes ReadEntry() {
        TEntryBytes entry{};
        ReadHex(json_, tree::EntrySize(layout_), entry.data());
        return entry;
    }

    void Place(const TItem& item, std::size_t index) {
        switch (item.kind->kind) {
            case TItemKind::Title:
                if (index != 0) json_.Fail(msg::kJsonTitleFirst, item.at);
                tree_.AddRoot(TextOf(item));
                return;
            case TItemKind::Group:
                if (tree_.Empty()) tree_.AddRoot(u"");
                group_ = tree_.AddChild(0, TextOf(item));
                place_ = 0;
                return;
            case TItemKind::Channel:
            case TItemKind::Reference:
                break;
        }
        if (group_ == TChannelTree::kNone) json_.Fail(msg::kJsonBeforeGroup, item.at);
        TRefTail tail{};
        const TChannelRef ref = RefOf(item, tail);
        tree_.KeepReference(group_, place_++, ref, tree_.InternTail(tail));
    }

    // A title's or a group's: the units as the file held them, unless the
    // text says other than they show.
    static std::u16string TextOf(const TItem& item) {
        if (item.textUnits) {
            const std::u16string_view units(item.textUnits->data(), item.textUnits->size());
            if (!item.text || *item.text == AsShown(TextUpToNul(units))) {
                return std::u16string(units);
            }
        }
        return item.text.value_or(u"");
    }

    // The reference as the layout holds it, and into tail the other bytes of
    // its entry.
    TChannelRef RefOf(const TItem& item, TRefTail& tail) {
        std::optional<TChannelRef> ref = item.ref;
        std::size_t at = item.ref ? item.refAt : item.entryAt;
        if (item.entry) {
            tail = tree::TailOfEntry(layout_, item.entry->data());
            if (!ref) ref = tree::RefOfEntry(layout_, item.entry->data());
        }
        if (!ref) {
            if (!item.channel) json_.Fail(msg::kJsonNoReference, item.at);
            if (*item.channel >= table_.Cnt) {
                json_.Fail(msg::JsonNoSuchChannel(*item.channel, table_.Cnt), item.channelAt);
            }
            ref.emplace();
            ref->id = table_.DtCh[static_cast<std::size_t>(*item.channel)].ChID;
            at = item.channelAt;
        }
        const std::optional<TChannelRef> fitted = RefForLayout(*ref, layout_);
        if (fitted && !item.ref && !item.entry) RefuseOtherChannel(*fitted, *item.channel, at);
        if (fitted) return *fitted;
        if (ref->kind == TChannelRef::Kind::Short)
            json_.Fail(msg::JsonShortInFullLayout(layoutCode_), at);
        json_.Fail(msg::JsonNoFrequencyCode(ref->id.m_Freq, layoutCode_), at);
    }

    // A channel item's reference must find its own channel when the file is
    // read: one that finds a channel before it (the short layout's three
    // fields, or identities that differ only where the layout keeps
    // nothing) would link the tree to that other channel.
    void RefuseOtherChannel(const TChannelRef& ref, std::int64_t channel, std::size_t at) {
        if (!index_) index_.emplace(table_);
        const std::optional<std::int32_t> found = index_->Find(ref);
        if (found && *found != channel) {
            json_.Fail(msg::JsonFindsOtherChannel(channel, layoutCode_, *found), at);
        }
    }

    TJsonReader& json_;
    const TChannelTable& table_;
    std::optional<TChannelIndex> index_;  // built for the first channel item
    TChannelTree& tree_;
    const std::int32_t layoutCode_;
    const tree::Layout layout_;
    std::int32_t group_ = TChannelTree::kNone;
    std::int32_t place_ = 0;
};

std::int32_t LayoutCodeOf(const TTreeHeader& header) {
    const auto& b = header.bytes;
    const std::size_t at = tree::kLayoutCode;
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     static_cast<std::uint32_t>(b[at + 3]) << 24);
}

}  // namespace

void AppendTextBytesJson(std::string& out, std::u16string_view text) {
    std::array<std::uint8_t, kTextBytes> bytes{};
    for (std::size_t u = 0; u < kNameUnits && u < text.size(); ++u) {
        bytes[2 * u] = static_cast<std::uint8_t>(text[u] & 0xFF);
        bytes[2 * u + 1] = static_cast<std::uint8_t>(text[u] >> 8);
    }
    AppendJsonKey(out, tree_json::kTextBytes);
    AppendJsonHex(out, bytes.data(), bytes.size());
}

void AppendRefJson(std::string& out, const TChannelRef& ref, const TRefTail& tail,
                   tree::Layout layout) {
    AppendJsonKey(out, tree_json::kRef);
    AppendRefMembers(out, ref);
    const TEntryBytes entry = EncodeEntry(layout, ref, tail);
    AppendJsonKey(out, tree_json::kEntry);
    AppendJsonHex(out, entry.data(), tree::EntrySize(layout));
}

std::string ReadJsonText(os::TInputFile& file) {
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    const auto tooLong = [&] {
        throw Error(msg::CannotRead(file.FullPath(), msg::JsonTooLong(kMaxJsonBytes)));
    };
    std::string text;
    if (file.IsRegular()) {
        if (file.Size() > static_cast<std::int64_t>(kMaxJsonBytes)) tooLong();
        text.resize(static_cast<std::size_t>(file.Size()));
        std::size_t got = 0;
        while (got < text.size()) {
            const std::size_t n =
                file.ReadAt(static_cast<std::int64_t>(got), text.data() + got, text.size() - got);
            if (n == 0) break;  // the file has shrunk since it was opened
            got += n;
        }
        text.resize(got);
        return text;
    }
    for (;;) {
        const std::size_t at = text.size();
        text.resize(at + kPiece);
        const std::size_t n = file.ReadSome(text.data() + at, kPiece);
        text.resize(at + n);
        if (n == 0) return text;
        if (text.size() > kMaxJsonBytes) tooLong();
    }
}

void ReadTreeJson(std::string_view text, const std::string& source, const TChannelTable& table,
                  TChannelTree& tree, TTreeHeader& header) {
    static constexpr std::array<std::string_view, 3> kNames = {
        tree_json::kTree, tree_json::kLayoutCode, tree_json::kHeader};
    enum : std::size_t { kTreeMember, kCodeMember, kHeaderMember };
    if (!tree.Empty()) throw std::logic_error("ReadTreeJson: the tree is not empty");
    header = TTreeHeader{};
    TJsonReader json(text, source);
    json.BeginObject();
    const std::size_t objectAt = json.ValueStart();
    TMembers members(kNames);
    std::optional<TJsonReader::TMark> items;
    std::optional<std::int32_t> layoutCode;
    bool headerGiven = false;
    std::u16string name;
    // The items are read once the header is known, which may follow them.
    while (json.NextMember(name)) {
        switch (members.Take(json, name)) {
            case kTreeMember:
                items = json.Mark();
                if (json.Peek() != TJsonReader::TType::Array) {
                    json.Fail(msg::JsonExpected(msg::kJsonAnArray));
                }
                json.Skip();
                break;
            case kCodeMember:
                if (!json.Null()) {
                    layoutCode = static_cast<std::int32_t>(json.Integer(kMinInt32, kMaxInt32));
                }
                break;
            case kHeaderMember:
                if (!json.Null()) {
                    ReadHex(json, header.bytes.size(), header.bytes.data());
                    headerGiven = true;
                }
                break;
            default:
                json.Skip();
        }
    }
    json.End();
    if (!items) json.Fail(msg::JsonMissing(std::string(tree_json::kTree)), objectAt);
    header.delivered = headerGiven ? header.bytes.size() : 0;
    header.layoutCode = layoutCode.value_or(LayoutCodeOf(header));
    json.Return(*items);
    TItemReader(json, table, header, tree).ReadAll();
}

}  // namespace ferrolist::cli

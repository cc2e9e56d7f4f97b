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

using TPlace = TJsonReader::TPlace;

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

// Into out the bytes of hex, a string of two digits a byte; false for one
// of another length or with another character.
bool DecodeHex(std::u16string_view hex, std::size_t n, std::uint8_t* out) {
    if (hex.size() != 2 * n) return false;
    for (std::size_t k = 0; k < n; ++k) {
        const int high = HexDigit(hex[2 * k]), low = HexDigit(hex[2 * k + 1]);
        if (high < 0 || low < 0) return false;
        out[k] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return true;
}

// A string of hexadecimal digits, of at most maxBytes bytes (a longer one is
// kept one digit too long).
std::u16string ReadHexString(TJsonReader& json, std::size_t maxBytes) {
    return json.String(2 * maxBytes + 1);
}

// A string of exactly 2 x n hexadecimal digits, into n bytes at out.
void ReadHex(TJsonReader& json, std::size_t n, std::uint8_t* out) {
    if (!DecodeHex(ReadHexString(json, n), n, out)) json.Fail(msg::JsonHexDigits(2 * n));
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

// A "kind" is kept this long: longer than any kind, short enough to name.
constexpr std::size_t kKindUnits = 64;

// The reference an item's "ref" gives: every member of its kind.
TChannelRef ReadRef(TJsonReader& json) {
    static constexpr std::array<std::string_view, 9> kNames = {
        "kind", kTID, kSID, kSatPosition, kLNB, kNID, kPCR, kFreq, kFreqCode};
    enum : std::size_t { kKind, kTid, kSid, kSat, kLnb, kNid, kPcr, kFrq, kCode, kOther };
    json.BeginObject();
    const TPlace at = json.ValueStart();
    TMembers members(kNames);
    std::array<std::optional<std::int64_t>, kOther> values;
    std::optional<std::u16string> kind;
    TPlace kindAt = at;
    std::u16string name;
    while (json.NextMember(name)) {
        const std::size_t member = members.Take(json, name);
        if (member == kKind) {
            kind = json.String(kKindUnits);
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

// The layouts whose entries an item's "entry" may hold: each has a size of
// its own.
constexpr std::array<tree::Layout, 3> kEntryLayouts = {
    tree::Layout::Identity29, tree::Layout::Identity33, tree::Layout::Short32};

std::size_t SlotOf(tree::Layout layout) {
    for (std::size_t k = 0; k < kEntryLayouts.size(); ++k) {
        if (kEntryLayouts[k] == layout) return k;
    }
    throw std::logic_error("SlotOf: a layout without entries");
}

// An entry as given, in the layout its size tells.
struct TGivenEntry {
    TEntryBytes bytes{};
    tree::Layout layout = tree::Layout::None;
};

// One item of the "tree" array, as given. A text is kept as far as a TREE
// file holds it.
struct TItem {
    TPlace at;
    std::optional<TKindOf> kind;
    std::optional<std::int64_t> depth;
    TPlace depthAt;
    std::optional<std::u16string> text;
    bool textCut = false;
    std::optional<TName> textUnits;
    std::optional<std::int64_t> channel;
    TPlace channelAt;
    std::optional<TChannelRef> ref;
    TPlace refAt;
    std::optional<TGivenEntry> entry;
    TPlace entryAt;
};

// The first item that one layout cannot take: its entry has the size of
// another layout's, or its reference is one the layout cannot hold.
struct TMisfit {
    TPlace at;
    enum class TWhy { EntrySize, Short, NoFrequencyCode } why = TWhy::EntrySize;
    std::int32_t freq = 0;
};

std::int32_t LayoutCodeOf(const TTreeHeader& header) {
    const auto& b = header.bytes;
    const std::size_t at = tree::kLayoutCode;
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// A reference in its group, as it is given: the layout fits it once the
// header is known, which may follow the items.
struct TPendingRef {
    TChannelRef ref;
    std::uint32_t tail = TChannelTree::kZeroTail;
};

// Reads the tree JSON: the header's members wherever they stand, the items
// one by one, each checked as it is read, and kept as the tree will keep
// them until the header, and with it the layout, is known.
class TTreeJsonReader {
  public:
    TTreeJsonReader(TJsonReader& json, const TChannelTable& table, TChannelTree& tree,
                    TTreeHeader& header)
        : json_(json), table_(table), tree_(tree), header_(header) {}

    void Read() {
        static constexpr std::array<std::string_view, 3> kNames = {
            tree_json::kTree, tree_json::kLayoutCode, tree_json::kHeader};
        enum : std::size_t { kTreeMember, kCodeMember, kHeaderMember };
        header_ = TTreeHeader{};
        header_.layoutCode = LayoutCodeOf(header_);
        json_.BeginObject();
        const TPlace objectAt = json_.ValueStart();
        TMembers members(kNames);
        bool items = false;
        std::u16string name;
        while (json_.NextMember(name)) {
            switch (members.Take(json_, name)) {
                case kTreeMember:
                    ReadItems();
                    items = true;
                    break;
                case kCodeMember:
                    codeGiven_ = true;
                    if (!json_.Null()) {
                        layoutCode_ =
                            static_cast<std::int32_t>(json_.Integer(kMinInt32, kMaxInt32));
                    }
                    SetLayoutCode();
                    break;
                case kHeaderMember:
                    headerGiven_ = true;
                    if (!json_.Null()) {
                        ReadHex(json_, header_.bytes.size(), header_.bytes.data());
                        header_.delivered = header_.bytes.size();
                    }
                    SetLayoutCode();
                    break;
                default:
                    json_.Skip();
            }
        }
        json_.End();
        if (!items) json_.Fail(msg::JsonMissing(std::string(tree_json::kTree)), objectAt);
        codeGiven_ = headerGiven_ = true;  // the layout is the one it is
        const std::optional<TMisfit>& misfit = misfits_[SlotOf(Layout())];
        if (misfit) FailMisfit(*misfit);
        Build();
    }

  private:
    // The header's layout code from what has been read: "layoutCode", else
    // the header's own.
    void SetLayoutCode() { header_.layoutCode = layoutCode_.value_or(LayoutCodeOf(header_)); }
    tree::Layout Layout() const { return tree::LayoutFor(WrittenLayoutCode(header_)); }
    // Once both have been read, or the object has ended, no member can
    // change the layout.
    bool LayoutKnown() const { return codeGiven_ && headerGiven_; }

    void ReadItems() {
        json_.BeginArray();
        for (std::size_t index = 0; json_.NextElement(); ++index) Place(ReadItem(), index);
    }

    TItem ReadItem() {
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
                    item.kind = KindOf(json_.String(kKindUnits));
                    break;
                case kDepth:
                    item.depth = json_.Integer(std::numeric_limits<std::int64_t>::min(),
                                               std::numeric_limits<std::int64_t>::max());
                    item.depthAt = json_.ValueStart();
                    break;
                case kText:
                    item.text = json_.String(kNameUnits, &item.textCut);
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

    // The bytes of an entry of one of the layouts; the others cannot take
    // the item. One of no layout's size fails at once, by the layout so far.
    TGivenEntry ReadEntry() {
        const std::u16string hex = ReadHexString(json_, kMaxEntryBytes);
        TGivenEntry entry;
        for (const tree::Layout layout : kEntryLayouts) {
            if (DecodeHex(hex, tree::EntrySize(layout), entry.bytes.data())) entry.layout = layout;
        }
        if (entry.layout == tree::Layout::None) {
            json_.Fail(msg::JsonHexDigits(2 * tree::EntrySize(Layout())));
        }
        for (const tree::Layout layout : kEntryLayouts) {
            if (layout != entry.layout) Misfit(layout, {json_.ValueStart()});
        }
        return entry;
    }

    void Misfit(tree::Layout layout, const TMisfit& misfit) {
        std::optional<TMisfit>& first = misfits_[SlotOf(layout)];
        if (!first) first = misfit;
        if (LayoutKnown() && layout == Layout()) FailMisfit(misfit);
    }

    [[noreturn]] void FailMisfit(const TMisfit& misfit) const {
        const std::int32_t code = header_.layoutCode;
        switch (misfit.why) {
            case TMisfit::TWhy::EntrySize:
                json_.Fail(msg::JsonHexDigits(2 * tree::EntrySize(Layout())), misfit.at);
            case TMisfit::TWhy::Short:
                json_.Fail(msg::JsonShortInFullLayout(code), misfit.at);
            case TMisfit::TWhy::NoFrequencyCode:
                break;
        }
        json_.Fail(msg::JsonNoFrequencyCode(misfit.freq, code), misfit.at);
    }

    // One more node (or kept reference) for the item at.
    void Count(TPlace at) {
        if (nodes_ == TChannelTree::kMaxNodes) {
            json_.Fail(msg::TooManyNodes(TChannelTree::kMaxNodes), at);
        }
        ++nodes_;
    }

    void Place(const TItem& item, std::size_t index) {
        switch (item.kind->kind) {
            case TItemKind::Title:
                if (index != 0) json_.Fail(msg::kJsonTitleFirst, item.at);
                Count(item.at);
                title_ = TextOf(item);
                return;
            case TItemKind::Group:
                if (!title_) {
                    Count(item.at);
                    title_.emplace();
                }
                Count(item.at);
                groupTexts_ += TextOf(item);
                groupEnds_.push_back({groupTexts_.size(), refs_.size()});
                return;
            case TItemKind::Channel:
            case TItemKind::Reference:
                break;
        }
        if (groupEnds_.empty()) json_.Fail(msg::kJsonBeforeGroup, item.at);
        Count(item.at);
        TRefTail tail{};
        const TChannelRef ref = RefOf(item, tail);
        refs_.push_back({ref, tree_.InternTail(tail)});
        ++groupEnds_.back().refs;
        if (item.channel && !item.ref && !item.entry) {
            if (LayoutKnown()) {
                RefuseOtherChannel(ref, *item.channel, item.channelAt);
            } else {
                channelItems_.push_back({refs_.size() - 1, *item.channel, item.channelAt});
            }
        }
    }

    // A title's or a group's: the units as the file held them, unless the
    // text says other than they show.
    static std::u16string TextOf(const TItem& item) {
        if (item.textUnits) {
            const std::u16string_view units(item.textUnits->data(), item.textUnits->size());
            if (!item.text || (!item.textCut && *item.text == AsShown(TextUpToNul(units)))) {
                return std::u16string(units);
            }
        }
        return item.text.value_or(u"");
    }

    // The reference as given, and into tail the other bytes of its entry;
    // the layouts that cannot hold it learn of it.
    TChannelRef RefOf(const TItem& item, TRefTail& tail) {
        std::optional<TChannelRef> ref = item.ref;
        TPlace at = item.ref ? item.refAt : item.entryAt;
        if (item.entry) {
            tail = tree::TailOfEntry(item.entry->layout, item.entry->bytes.data());
            if (!ref) ref = tree::RefOfEntry(item.entry->layout, item.entry->bytes.data());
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
        for (const tree::Layout layout : kEntryLayouts) {
            if (RefForLayout(*ref, layout)) continue;
            if (ref->kind == TChannelRef::Kind::Short) {
                Misfit(layout, {at, TMisfit::TWhy::Short});
            } else {
                Misfit(layout, {at, TMisfit::TWhy::NoFrequencyCode, ref->id.m_Freq});
            }
        }
        return *ref;
    }

    // The tree, from what the items gave, each reference as the layout
    // holds it, matched against the table as a TREE load matches it.
    void Build() {
        const tree::Layout layout = Layout();
        for (const TChannelItem& item : channelItems_)
            RefuseOtherChannel(refs_[item.ref].ref, item.channel, item.at);
        std::vector<TChannelItem>().swap(channelItems_);
        tree_.LinkTo(table_);
        if (title_) tree_.AddRoot(*title_);
        std::size_t textStart = 0, refStart = 0;
        for (const TGroupEnd& end : groupEnds_) {
            const std::int32_t group = tree_.AddChild(
                0, std::u16string_view(groupTexts_).substr(textStart, end.text - textStart));
            std::int32_t place = 0;
            for (std::size_t r = refStart; r < end.refs; ++r) {
                const std::optional<TChannelRef> fitted = RefForLayout(refs_[r].ref, layout);
                if (!fitted) throw std::logic_error("TTreeJsonReader: a misfit went unnoticed");
                tree_.KeepReference(group, place++, *fitted, refs_[r].tail);
            }
            textStart = end.text;
            refStart = end.refs;
        }
        // What the tree now holds goes before the matching needs its room.
        std::vector<TPendingRef>().swap(refs_);
        std::vector<TGroupEnd>().swap(groupEnds_);
        std::u16string().swap(groupTexts_);
        tree_.ApplyRematch(PlanRelink(tree_, table_));
    }

    // A channel item's reference must find its own channel when the file is
    // read: one that finds a channel before it (the short layout's three
    // fields, or identities that differ only where the layout keeps
    // nothing) would link the tree to that other channel.
    // A reference the layout cannot hold has failed as a misfit already.
    void RefuseOtherChannel(const TChannelRef& given, std::int64_t channel, TPlace at) {
        const std::optional<TChannelRef> ref = RefForLayout(given, Layout());
        if (!ref) return;
        if (!index_) index_.emplace(table_);
        const std::optional<std::int32_t> found = index_->Find(*ref);
        if (found && *found != channel) {
            json_.Fail(msg::JsonFindsOtherChannel(channel, header_.layoutCode, *found), at);
        }
    }

    TJsonReader& json_;
    const TChannelTable& table_;
    std::optional<TChannelIndex> index_;  // built for the first channel item
    TChannelTree& tree_;
    TTreeHeader& header_;
    std::optional<std::int32_t> layoutCode_;
    bool codeGiven_ = false, headerGiven_ = false;
    std::array<std::optional<TMisfit>, kEntryLayouts.size()> misfits_;
    std::size_t nodes_ = 0;
    // What the items gave, in their order: the title, each group's text and
    // where its text and its references end.
    std::optional<std::u16string> title_;
    struct TGroupEnd {
        std::size_t text = 0, refs = 0;
    };
    std::u16string groupTexts_;
    std::vector<TGroupEnd> groupEnds_;
    std::vector<TPendingRef> refs_;
    // The channel items read before the layout was known, checked once it is.
    struct TChannelItem {
        std::size_t ref = 0;
        std::int64_t channel = 0;
        TPlace at;
    };
    std::vector<TChannelItem> channelItems_;
};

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

void ReadTreeJson(TJsonReader& json, const TChannelTable& table, TChannelTree& tree,
                  TTreeHeader& header) {
    if (!tree.Empty()) throw std::logic_error("ReadTreeJson: the tree is not empty");
    TTreeJsonReader(json, table, tree, header).Read();
}

void ReadTreeJson(std::string_view text, const std::string& source, const TChannelTable& table,
                  TChannelTree& tree, TTreeHeader& header) {
    TJsonReader json(text, source);
    ReadTreeJson(json, table, tree, header);
}

void ReadTreeJson(os::TInputFile& file, const TChannelTable& table, TChannelTree& tree,
                  TTreeHeader& header) {
    std::int64_t offset = 0;
    const auto fill = [&file, &offset](char* into, std::size_t n) {
        if (!file.IsRegular()) return file.ReadSome(into, n);
        const std::size_t got = file.ReadAt(offset, into, n);
        offset += static_cast<std::int64_t>(got);
        return got;
    };
    TJsonReader json(fill, file.FullPath());
    ReadTreeJson(json, table, tree, header);
}

}  // namespace ferrolist::cli

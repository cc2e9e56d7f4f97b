/*
 * Implements the fuzz checks. Fail prints the failed condition and aborts, and each Check function
 * walks a reader's or writer's result, calling FERROLIST_FUZZ_CHECK on every property that result
 * must hold. ScanMatch restates the table's matching rule as a plain linear scan, and CheckLinks
 * compares each link the tree reader chose against it. CheckTreeShape first sums subtree sizes
 * from the back, then uses those sizes to confirm that nodes are stored in display order.
 * CheckDvb98 walks the selected nodes in that same order against the written entries.
 */
#include "checks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dvb98.h"
#include "tree_reader.h"

namespace ferrolist::fuzz {

namespace {
constexpr std::int64_t kFreqPerCode = 500;
constexpr std::int64_t kFreqWrap = 16384000;
constexpr std::int32_t kTitleLevel = 0;
constexpr std::int32_t kChannelLevel = 2;

// Six fields are compared and m_PCR is not one of them, so two identities that differ only in
// m_PCR still match.
bool IdentityMatches(const TChannelIDStruct& entry, const TChannelIDStruct& ref) {
    return entry.m_TID == ref.m_TID && entry.m_SID == ref.m_SID &&
           entry.m_SatPosition == ref.m_SatPosition && entry.m_LNB == ref.m_LNB &&
           entry.m_NID == ref.m_NID && entry.m_Freq == ref.m_Freq;
}

bool ShortMatches(const TChannelIDStruct& entry, const TChannelRef& ref) {
    if (entry.m_SID != ref.sid || entry.m_SatPosition != ref.satPos) return false;
    // Example: freqCode 23000 gives a = 11500000, and entry frequencies of 11500000 and of
    // 11500000 - 16384000 = -4884000 both match.
    const std::int64_t a = kFreqPerCode * ref.freqCode;
    return entry.m_Freq == a || entry.m_Freq == a - kFreqWrap;
}

// True for a leaf, and for a node whose first child is a leaf. So a group of channels gives an
// entry, while the title gives one only when its first group is empty.
bool GivesAnEntry(const TChannelTree& tree, std::size_t k) {
    const std::int32_t first = tree.FirstChild(k);
    return first == TChannelTree::kNone || tree.Count(static_cast<std::size_t>(first)) == 0;
}
}  // namespace

void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    // abort does not flush stdio streams, so the flush keeps the message even where stderr is
    // buffered.
    std::fflush(stderr);
    std::abort();
}

void CheckMessage(const Error& error, std::initializer_list<std::string_view> exact,
                  std::initializer_list<std::string_view> prefixes) {
    const std::string_view message = error.what();
    const bool known = std::find(exact.begin(), exact.end(), message) != exact.end() ||
                       std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) {
                           // substr clamps to the message length, so a message shorter than the
                           // prefix simply compares unequal. With both lists empty, every message
                           // fails.
                           return message.substr(0, p.size()) == p;
                       });
    if (!known) {
        std::fprintf(stderr, "unexpected error message: %s\n", error.what());
        Fail("the message is one the readers give", __FILE__, __LINE__);
    }
}

// Entries past `read` are checked only for zero Serv and PMCPID. The ordinal is compared truncated
// to 16 bits, so entry 65536 is expected to hold 0.
void CheckTable(const TChannelTable& table, std::size_t read) {
    FERROLIST_FUZZ_CHECK(table.Cnt >= 0);
    FERROLIST_FUZZ_CHECK(table.DtCh.size() == static_cast<std::size_t>(table.Cnt));
    for (std::size_t i = 0; i < table.DtCh.size(); ++i) {
        const TChannels& entry = table.DtCh[i];
        FERROLIST_FUZZ_CHECK(entry.Serv == 0);
        FERROLIST_FUZZ_CHECK(entry.PMCPID == 0);
        if (i < read) FERROLIST_FUZZ_CHECK(entry.nnn == static_cast<std::uint16_t>(i));
    }
}

// Returns the first hit, so among duplicate identities the lowest index wins. An empty table gives
// nothing. DtCh is indexed up to Cnt, which relies on the agreement CheckTable checks.
std::optional<std::int32_t> ScanMatch(const TChannelTable& table, const TChannelRef& ref) {
    for (std::int32_t i = 0; i < table.Cnt; ++i) {
        const TChannelIDStruct& id = table.DtCh[static_cast<std::size_t>(i)].ChID;
        const bool match = ref.kind == TChannelRef::Kind::Short ? ShortMatches(id, ref)
                                                                : IdentityMatches(id, ref.id);
        if (match) return i;
    }
    return std::nullopt;
}

void CheckTreeShape(const TChannelTree& tree, const TChannelTable& table, bool textsAsRead) {
    FERROLIST_FUZZ_CHECK(!tree.Empty());
    FERROLIST_FUZZ_CHECK(tree.Size() <= TChannelTree::kMaxNodes);
    FERROLIST_FUZZ_CHECK(tree.Roots() == std::vector<std::int32_t>{0});

    // Subtree sizes, from the last node back: children come after parents.
    std::vector<std::size_t> subtree(tree.Size(), 1);
    // Going backwards works because every parent index is below its children's (checked below), so
    // a node's subtree is complete when its parent adds it. Example: title 0, group 1 and channels
    // 2 and 3 give sizes 4, 3, 1, 1.
    for (std::size_t k = tree.Size(); k-- > 0;) {
        const std::int32_t parent = tree.Parent(k);
        const auto link = tree.Link(k);
        FERROLIST_FUZZ_CHECK((parent < 0) == (k == 0));
        // Compared in 64 bits, so the title's parent of -1 passes and a large k cannot wrap.
        FERROLIST_FUZZ_CHECK(parent < static_cast<std::int64_t>(k));
        FERROLIST_FUZZ_CHECK(tree.Level(k) >= kTitleLevel && tree.Level(k) <= kChannelLevel);
        // Level 0 is the title and level 1 the groups; only level-2 nodes link a channel.
        FERROLIST_FUZZ_CHECK(link.has_value() == (tree.Level(k) == kChannelLevel));
        FERROLIST_FUZZ_CHECK(tree.Ref(k).has_value() == link.has_value());
        if (textsAsRead) FERROLIST_FUZZ_CHECK(tree.Text(k).size() == kNameUnits);
        if (link) FERROLIST_FUZZ_CHECK(*link >= 0 && *link < table.Cnt);
        if (parent >= 0) {
            const auto p = static_cast<std::size_t>(parent);
            const std::int32_t row = tree.Row(k);
            FERROLIST_FUZZ_CHECK(tree.Level(k) == tree.Level(p) + 1);
            FERROLIST_FUZZ_CHECK(row >= 0 && row < tree.Count(p));
            // Row and Child must be inverse, so a node's stored row really finds it under its
            // parent.
            FERROLIST_FUZZ_CHECK(tree.Child(parent, row) == static_cast<std::int32_t>(k));
            subtree[p] += subtree[k];
        }
    }
    FERROLIST_FUZZ_CHECK(subtree[0] == tree.Size());

    // Display order: a node's first child follows it; each further child
    // follows the whole subtree of the one before.
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        // Each further child must start right after the previous child's subtree. In the example
        // above, the title's children are expected at 1 and then at 1 + 3 = 4.
        std::size_t expected = k + 1;
        std::int32_t children = 0;
        for (std::int32_t child = tree.FirstChild(k); child != TChannelTree::kNone;
             child = tree.NextSibling(static_cast<std::size_t>(child))) {
            FERROLIST_FUZZ_CHECK(static_cast<std::size_t>(child) == expected);
            FERROLIST_FUZZ_CHECK(tree.Parent(expected) == static_cast<std::int32_t>(k));
            expected += subtree[expected];
            ++children;
        }
        // The sibling chain and Count must agree, so no child is reachable one way and missing the
        // other.
        FERROLIST_FUZZ_CHECK(children == tree.Count(k));
    }
}

void CheckLinks(const TChannelTree& tree, const TChannelTable& table) {
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        const auto link = tree.Link(k);
        if (!link) continue;
        // The reader's link must be exactly the scan's lowest match, and the node's text must be
        // that channel's name.
        const auto expected = ScanMatch(table, *tree.Ref(k));
        FERROLIST_FUZZ_CHECK(expected.has_value());
        FERROLIST_FUZZ_CHECK(*link == *expected);
        FERROLIST_FUZZ_CHECK(tree.Text(k) ==
                             ToText(table.DtCh[static_cast<std::size_t>(*expected)].Name));
    }
}

void CheckDvb98(const TChannelTree& tree, const TChannelTable& table,
                const std::vector<bool>& selected, const std::vector<std::uint8_t>& out) {
    constexpr std::size_t kEntry = dvb::kEntrySize;
    FERROLIST_FUZZ_CHECK(out.size() % kEntry == 0);
    // The first pass checks that every entry in out, selected or not, begins with the four fixed
    // bytes.
    for (std::size_t at = 0; at < out.size(); at += kEntry) {
        FERROLIST_FUZZ_CHECK(out[at] == 0x44 && out[at + 1] == 0x00 && out[at + 2] == 0x56 &&
                             out[at + 3] == 0x00);
    }

    std::size_t at = 0;
    // Nodes past the end of the selection vector count as unselected.
    for (std::size_t k = 0; k < tree.Size() && k < selected.size(); ++k) {
        if (!selected[k] || !GivesAnEntry(tree, k)) continue;
        // A writer that wrote too few entries fails here instead of reading past the end of out.
        FERROLIST_FUZZ_CHECK(at + kEntry <= out.size());
        const std::uint8_t* entry = out.data() + at;
        dvb::TEntry expected;
        // Channel nodes are encoded from their linked table entry; the title and groups become
        // group entries starting with dvb::kMarker.
        if (const auto link = tree.Link(k)) {
            expected = EncodeChannelEntry(table.DtCh[static_cast<std::size_t>(*link)]);
            // Bytes passed over stay zero; 26-27 always hold the value 1.
            FERROLIST_FUZZ_CHECK(entry[12] == 0 && entry[13] == 0 && entry[23] == 0);
            FERROLIST_FUZZ_CHECK(entry[26] == 0x00 && entry[27] == 0x01);
        } else {
            expected = EncodeGroupEntry(tree.Text(k));
            FERROLIST_FUZZ_CHECK(std::memcmp(entry, dvb::kMarker.data(), dvb::kMarker.size()) == 0);
            FERROLIST_FUZZ_CHECK(std::all_of(entry + 8, entry + 32, [](auto b) { return b == 0; }));
        }
        // Beyond the byte checks above, which pin bytes independently of the encoders, the whole
        // entry must equal what the encoder gives.
        FERROLIST_FUZZ_CHECK(std::equal(expected.begin(), expected.end(), entry));
        at += kEntry;
    }
    // Leftover bytes mean the writer wrote entries for nodes that should give none.
    FERROLIST_FUZZ_CHECK(at == out.size());
}

}  // namespace ferrolist::fuzz

/*
 * Builds each fuzz target's seed inputs from the test builders. One set of three channels, filled
 * in by Channel with shared defaults, feeds both the DAT records and the TREE references. DAT
 * seeds vary the header count, one record's length and odd field values, and cut a one-record file
 * at several sizes. TREE seeds cover layout codes and broken group sizes, counts and offsets. JSON
 * seeds are those TREE seeds as show --json prints them, and conversion and edit seeds pair a DAT
 * file and a TREE file with selection or edit bytes; SeedsFor picks a set by target name.
 */
#include "seeds.h"

#include <sstream>
#include <string>

#include "builders.h"
#include "show.h"
#include "stream.h"
#include "tree_reader.h"

namespace ferrolist::fuzz {

namespace {

using testing::DatChannel;
using testing::DatFile;
using testing::DatFileWithCount;
using testing::TreeContent;
using testing::TreeFile;
using testing::TreeGroup;
using testing::TreeRef;

// The largest int32, used for counts that no file can hold.
constexpr std::int32_t kMaxCount = 2147483647;
constexpr std::size_t kFirstGroupField = 8;  // TREE header: offset of the first group

// Every seed channel shares these fields, and only sid, frequency and name vary; the channel
// number is the sid.
DatChannel Channel(std::uint16_t sid, std::int32_t freq, std::u16string name) {
    DatChannel c;
    c.tid = 1107;
    c.sid = sid;
    c.satPos = 192;
    c.lnb = 0x0203;
    c.nid = 1;
    c.pcr = 77;
    c.freq = freq;
    c.name = std::move(name);
    c.provFill = 0x41;
    c.videoPID = 1023;
    c.ttPID = 1027;
    c.pcrPID = 1024;
    c.pmtPID = 100;
    c.audio = {{0, 3, 1025}, {2, 4, 1026}};
    c.audioIndex = 0;
    c.sr = 27500000;
    c.pol = 1;
    c.numb = sid;
    return c;
}

// Three channels with distinct sids and frequencies; each frequency is a multiple of 500, as
// ShortRef needs.
std::vector<DatChannel> ThreeChannels() {
    return {Channel(28006, 11954000, u"Nordlicht TV"), Channel(28007, 11778500, u"Zwei"),
            Channel(61, 10714000, u"Drei")};
}

// Brace initialisation fills TChannelIDStruct's members in declaration order; the result becomes a
// table row of the TREE inputs.
TChannelIDStruct IdentityOf(const DatChannel& c) {
    return {c.tid, c.sid, c.satPos, c.lnb, c.nid, c.pcr, c.freq};
}

// The short identity of a channel whose frequency is a multiple of 500.
TreeRef ShortRef(const DatChannel& c) {
    TreeRef r;
    r.sid = c.sid;
    r.satPos = c.satPos;
    // For example, 11954000 / 500 gives a freqCode of 23908, which fits in 16 bits; the other two
    // channels give 23557 and 21428.
    r.freqCode = static_cast<std::uint16_t>(c.freq / 500);
    return r;
}

TreeContent TwoGroups(std::int32_t layoutCode) {
    const auto channels = ThreeChannels();
    // Codes 110 through 999 get short references and all others get full ones, so 109 and 1000 in
    // TreeSeeds sit just outside this range.
    const bool shortLayout = layoutCode >= 110 && layoutCode <= 999;
    const auto ref = [&](const DatChannel& c) {
        return shortLayout ? ShortRef(c) : testing::FullRefOf(c);
    };
    TreeContent treeContent;
    treeContent.layoutCode = layoutCode;
    treeContent.title = u"Favourites";
    treeContent.groups = {{u"News", {ref(channels[0]), ref(channels[1])}},
                          {u"Sport", {ref(channels[2]), ref(channels[0]), TreeRef{}}}};
    return treeContent;
}

Bytes Cut(Bytes bytes, std::size_t size) {
    // Only shortens: a size at or past the end returns the bytes unchanged.
    if (bytes.size() > size) bytes.resize(size);
    return bytes;
}

std::vector<TSeed> DatSeeds() {
    std::vector<TSeed> seeds;
    const auto three = ThreeChannels();
    seeds.push_back({"three-records", DatFile(three)});
    // The header counts are zero with no records, -1, INT32_MAX, and 7, each ahead of three
    // records, so 7 claims four more records than the file holds.
    seeds.push_back({"count-zero", DatFileWithCount(0, {})});
    seeds.push_back({"count-negative", DatFileWithCount(-1, three)});
    seeds.push_back({"count-huge", DatFileWithCount(kMaxCount, three)});
    seeds.push_back({"count-past-end", DatFileWithCount(7, three)});
    // Only the first record's length field changes; the other two records keep theirs.
    for (const std::uint16_t length : {0, 1, 100, 875, 1000}) {
        auto channels = three;
        channels[0].length = length;
        seeds.push_back({"length-" + std::to_string(length), DatFile(channels)});
    }
    // The three records move away from Channel's defaults: a name exactly 64 units long, three
    // audio entries with an index of 25, an index of 26 with two entries, polarity 2 and every
    // crypt bit set.
    auto odd = three;
    odd[0].name = u"A name that fills every one of the sixty-four units of its field";
    odd[1].audioIndex = 25;
    odd[1].audio = {{3, 4, 500}, {7, 4, 700}, {25, 2, 2500}};
    odd[2].audioIndex = 26;
    odd[2].pol = 2;
    odd[2].crypt = 0xFFFFFFFF;
    seeds.push_back({"odd-fields", DatFile(odd)});
    // A single-record file is cut at each size in the list, from inside the header into the
    // record.
    const Bytes whole = DatFile({three[0]});
    for (const std::size_t cut : {10, 20, 22, 38, 166, 350, 831, 860}) {
        seeds.push_back({"cut-" + std::to_string(cut), Cut(whole, cut)});
    }
    return seeds;
}

std::vector<TSeed> TreeSeeds() {
    std::vector<TSeed> seeds;
    const auto three = ThreeChannels();
    // Each TREE input's table holds the three identities and then the first one again, so an
    // identity appears twice; keep is stored as the keep mask.
    const auto input = [&](const Bytes& tree, std::uint16_t keep) {
        TTreeInput in;
        for (const auto& c : three) in.channels.push_back(IdentityOf(c));
        in.channels.push_back(in.channels[0]);  // the same identity twice
        in.keepMask = keep;
        in.tree = tree;
        return in.Encode();
    };
    // These codes are full layouts 105 to 109, the two ends of the short range, 110 and 999, and
    // 1000 just past it.
    for (const std::int32_t code : {105, 106, 107, 109, 110, 999, 1000}) {
        seeds.push_back({"layout-" + std::to_string(code), input(TreeFile(TwoGroups(code)), 0xD)});
    }
    TreeContent loop = TwoGroups(110);
    // The header claims 40 groups while the first group's size field is zero.
    loop.groupCount = 40;
    loop.groups[0].size = 0;
    seeds.push_back({"group-size-zero", input(TreeFile(loop), 0xF)});
    TreeContent back = TwoGroups(106);
    back.groupCount = 6;
    // A group size of -300, with the header claiming 6 groups.
    back.groups[1].size = -300;
    seeds.push_back({"group-size-negative", input(TreeFile(back), 0x3)});
    TreeContent offset = TwoGroups(110);
    offset.firstGroup = -5000;
    seeds.push_back({"first-group-negative", input(TreeFile(offset), 0x1)});
    Bytes pastEnd = TreeFile(TwoGroups(110));
    // The first-group field at offset 8 points 100 bytes past the file's end.
    testing::PutI32(pastEnd, kFirstGroupField, static_cast<std::int32_t>(pastEnd.size() + 100));
    seeds.push_back({"first-group-past-end", input(pastEnd, 0x1)});
    TreeContent counts = TwoGroups(107);
    // One group claims INT32_MAX entries and the other -1.
    counts.groups[0].entryCount = kMaxCount;
    counts.groups[1].entryCount = -1;
    seeds.push_back({"entry-counts", input(TreeFile(counts), 0x0)});
    const Bytes whole = TreeFile(TwoGroups(110));
    // The cuts fall inside the header, at its 2106-byte end, and around 2242, where a first group
    // header of 136 bytes would end.
    for (const std::size_t cut : {8, 2106, 2110, 2240, 2242, 2260}) {
        seeds.push_back({"cut-" + std::to_string(cut), input(Cut(whole, cut), 0x5)});
    }
    return seeds;
}

// The TREE seeds' trees as show --json prints them, each against its own
// table; then JSON of a tree made by hand and JSON that is not a tree.
std::vector<TSeed> JsonSeeds() {
    std::vector<TSeed> seeds;
    for (const TSeed& treeSeed : TreeSeeds()) {
        // Each TREE seed's input is parsed back and read against its first table, with no budget
        // and no catch, so a read error reaches the caller.
        TTreeInput input = TTreeInput::Parse(treeSeed.bytes.data(), treeSeed.bytes.size());
        const TChannelTable table = FirstTable(input);
        TChannelTree tree;
        TTreeHeader header;
        TMemoryReadStream stream(input.tree);
        ReadTreeFile(
            stream, table, tree, [] {}, nullptr, nullptr, &header);
        std::ostringstream json;
        cli::PrintJson(json, table, &tree, header);
        const std::string text = json.str();
        // Only the tree bytes are replaced by the JSON text; the channels and keep mask stay as in
        // the TREE seed.
        input.tree.assign(text.begin(), text.end());
        seeds.push_back({"show-" + treeSeed.name, input.Encode()});
    }
    // Hand-made JSON is read against the three identities alone, without the duplicate, and with
    // the default keep mask.
    const auto own = [](const std::string& text) {
        TTreeInput input;
        for (const auto& c : ThreeChannels()) input.channels.push_back(IdentityOf(c));
        input.tree.assign(text.begin(), text.end());
        return input.Encode();
    };
    // A title, a group, a channel node pointing at channel 1, and a short reference carrying sid,
    // position and freqCode.
    seeds.push_back({"made-by-hand",
                     own("{\"layoutCode\":110,\"tree\":[{\"kind\":\"title\",\"text\":\"T\"},"
                         "{\"kind\":\"group\",\"text\":\"G\"},{\"kind\":\"channel\",\"channel\":1},"
                         "{\"kind\":\"reference\",\"ref\":{\"kind\":\"short\",\"m_SID\":1,"
                         "\"m_SatPosition\":2,\"freqCode\":3}}]}")});
    // Valid JSON with an exponent, an escaped character and nested literals, but an array rather
    // than a tree object.
    seeds.push_back({"not-a-tree", own("[1, -2.5e3, \"\\u00e9\", {\"a\": [true, false, null]}]")});
    return seeds;
}

std::vector<TSeed> ConversionSeeds() {
    std::vector<TSeed> seeds;
    const Bytes dat = DatFile(ThreeChannels());
    // Each input combines DAT bytes, TREE bytes and selection bytes, and an empty selection is
    // passed as {}.
    const auto input = [&](const Bytes& d, const Bytes& tree, Bytes selection) {
        return TConversionInput{d, tree, std::move(selection)}.Encode();
    };
    seeds.push_back({"all-106", input(dat, TreeFile(TwoGroups(106)), {})});
    seeds.push_back({"all-110", input(dat, TreeFile(TwoGroups(110)), {})});
    // Code 108 is not among the TREE seeds' layout codes.
    seeds.push_back({"some-108", input(dat, TreeFile(TwoGroups(108)), {0x5A})});
    seeds.push_back({"title-only", input(dat, TreeFile(TwoGroups(110)), {0x01, 0x00})});
    TreeContent empty = TwoGroups(110);
    empty.groups[0].refs.clear();
    seeds.push_back({"empty-first-group", input(dat, TreeFile(empty), {})});
    // One side of the input is left empty: no TREE file, then no DAT file.
    seeds.push_back({"no-tree", input(dat, {}, {})});
    seeds.push_back({"no-dat", input({}, TreeFile(TwoGroups(110)), {})});
    return seeds;
}

// Lists with edits: each four bytes are one edit (see edits_target.cpp).
std::vector<TSeed> EditSeeds() {
    std::vector<TSeed> seeds;
    const Bytes dat = DatFile(ThreeChannels());
    // Forty bytes, so ten edits of four bytes each.
    const Bytes everyEdit = {0, 1, 0, 0, 1, 2, 1, 2, 2, 3, 1, 1, 3, 4, 0, 0, 4, 7, 0, 0,
                             5, 3, 1, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 2, 9, 2, 0};
    // 105 and 108 give full references and 110 short ones, so the same edits run on both kinds.
    for (const std::int32_t code : {105, 108, 110}) {
        seeds.push_back({"every-edit-" + std::to_string(code),
                         TConversionInput{dat, TreeFile(TwoGroups(code)), everyEdit}.Encode()});
    }
    seeds.push_back({"no-tree", TConversionInput{dat, {}, everyEdit}.Encode()});
    return seeds;
}

}  // namespace

std::vector<TSeed> SeedsFor(std::string_view target) {
    if (target == "dat_reader") return DatSeeds();
    if (target == "tree_reader") return TreeSeeds();
    if (target == "conversion") return ConversionSeeds();
    if (target == "edits") return EditSeeds();
    // The tree_writer target parses the same TTreeInput as tree_reader, so it reuses those seeds;
    // an unknown name gets an empty list.
    if (target == "tree_writer") return TreeSeeds();
    if (target == "tree_json") return JsonSeeds();
    return {};
}

}  // namespace ferrolist::fuzz

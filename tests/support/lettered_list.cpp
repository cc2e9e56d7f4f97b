/*
 * Fixture helpers over the lettered channels. Channels and references come from the shared
 * builders, and LoadDat and LoadTree feed the built bytes to the list through memory streams.
 * Outline flattens the loaded tree into text lines, nodes first and then kept references, for
 * comparison. Written serializes the list for a selection, and All selects every node.
 */
#include "lettered_list.h"

#include "channel_tree.h"
#include "dvb98.h"
#include "stream.h"

namespace ferrolist::testing::lettered {

DatChannel Channel(std::uint16_t sid, std::u16string name) {
    return testing::ChannelWithSid(sid, std::move(name));
}

// The channels differ only in SID (1 to 5, and 99 for kNowhere); every other identity field comes
// from ChannelWithSid.
const DatChannel kA = Channel(1, u"A"), kB = Channel(2, u"B"), kC = Channel(3, u"C"),
                 kD = Channel(4, u"D"), kE = Channel(5, u"E"), kNowhere = Channel(99, u"?");

TreeRef Ref(const DatChannel& c) { return testing::FullRefOf(c); }

TreeContent LetteredTree() {
    TreeContent content;
    // Layout 108 reads 33-byte full-identity entries, which matches Ref's full references. G1 puts
    // kNowhere between B and C, and G3 has no entries.
    content.layoutCode = 108;
    content.title = u"T";
    content.groups = {{u"G1", {Ref(kA), Ref(kB), Ref(kNowhere), Ref(kC)}},
                      {u"G2", {Ref(kD), Ref(kB)}},
                      {u"G3", {}}};
    return content;
}

void LoadDat(TChannelList& list, const std::vector<DatChannel>& channels) {
    TMemoryReadStream stream(DatFile(channels));
    list.LoadDat(stream);
}

void LoadTree(TChannelList& list, const TreeContent& content) {
    TMemoryReadStream stream(TreeFile(content));
    list.LoadTree(stream);
}

std::vector<std::string> Outline(const TChannelList& list) {
    const TChannelTree& tree = list.Tree();
    std::vector<std::string> lines;
    // Narrows each UTF-16 unit to a char by truncation, which keeps ASCII names readable.
    const auto ascii = [](std::u16string_view text) {
        std::string s;
        for (char16_t u : TextUpToNul(text)) s += static_cast<char>(u);
        return s;
    };
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        std::string line = std::to_string(tree.Level(k)) + ":" + ascii(tree.Text(k));
        // Only a node that has a link gets "->" and its value appended.
        if (const auto link = tree.Link(k)) line += "->" + std::to_string(*link);
        lines.push_back(line);
    }
    for (std::size_t k = 0; k < tree.KeptCount(); ++k) {
        const TKeptRef kept = tree.Kept(k);
        // The label is appended only when the kept reference carries one.
        lines.push_back("kept " + std::to_string(kept.group) + "/" + std::to_string(kept.place) +
                        " " + std::to_string(kept.ref.id.m_SID) +
                        (kept.label ? " " + ascii(*kept.label) : ""));
    }
    return lines;
}

std::vector<bool> All(const TChannelList& list) {
    // One true per tree node selects every node for Written.
    return std::vector<bool>(list.Tree().Size(), true);
}

std::vector<std::uint8_t> Written(const TChannelList& list, const std::vector<bool>& selected) {
    TMemoryWriteStream out;
    list.Write(selected, out);
    return out.Bytes();
}

}  // namespace ferrolist::testing::lettered

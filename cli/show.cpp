/*
 * Renders a channel table, a channel tree and raw DVB98 entries as aligned text lines or as JSON.
 * Text rows come from a snprintf wrapper that clips at 255 bytes; JSON objects are appended to a
 * string by the Append helpers and written one per line, "\n" before the first and ",\n" before
 * the rest, so each array closes with "\n]". Print loops stop once the stream has failed. PrintDvb
 * reads its file in pieces of 4096 entries, decoding each on its own, and returns counts and the
 * first five unmarked indices in a summary.
 */
#include "show.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "dvb98.h"
#include "dvb98_reader.h"
#include "json.h"
#include "text.h"
#include "tree_json.h"
#include "tree_outline.h"
#include "tree_writer.h"

namespace ferrolist::cli {

namespace {

// Entries decoded at a time, so a file of any size takes bounded memory.
constexpr std::size_t kDvbEntriesPerPiece = 4096;
constexpr std::size_t kUnmarkedExamples = 5;
// Spaces per level of the tree outline.
constexpr std::size_t kIndent = 2;

template <class... Args>
std::string Format(const char* format, Args... args) {
    char line[256];
    const int n = std::snprintf(line, sizeof line, format, args...);
    // snprintf returns the length it needed: a 300-byte result gives n = 300 and is cut to 255
    // bytes, leaving room for the NUL; a negative return gives an empty string.
    return std::string(line, n < 0 ? 0 : std::min<std::size_t>(n, sizeof line - 1));
}

std::u16string_view VisibleText(std::u16string_view text) { return TextUpToNul(text); }

// As the window shows a polarisation flag.
const char* PolText(bool pol) { return pol ? "H" : "V"; }

// What a node is, by its depth.
const char* NodeKind(const TChannelTree& tree, std::size_t flatIndex) {
    // Any level other than the title and group levels, deeper ones included, counts as a channel.
    switch (tree.Level(flatIndex)) {
        case TChannelTree::kTitleLevel:
            return "title";
        case TChannelTree::kGroupLevel:
            return "group";
        default:
            break;
    }
    return "channel";
}

std::string DvbLine(std::uint64_t index, const TDvbEntry& e) {
    // A group entry shows only its index and text; a channel row shows every field even when
    // unmarked.
    if (e.isGroup) {
        return Format("%6llu  group     ", static_cast<unsigned long long>(index)) +
               ReadableLatin1(e.text) + "\n";
    }
    return Format(
               "%6llu  %-8s  %5u MHz  pol %s  SR %5u  LNB %3u  SID %5u  TID %5u  NID %5u  "
               "PMT %5u  video %5u  audio %5u  PCR %5u  TT %5u  PMC %5u  %-9s  ",
               static_cast<unsigned long long>(index), e.validMarker ? "channel" : "unmarked",
               unsigned{e.freqMHz}, PolText(e.pol), unsigned{e.srKsps}, unsigned{e.lnb},
               unsigned{e.sid}, unsigned{e.tid}, unsigned{e.nid}, unsigned{e.pmtPID},
               unsigned{e.videoPID}, unsigned{e.audioPID}, unsigned{e.pcrPID}, unsigned{e.ttPID},
               unsigned{e.pmcPID}, e.scrambled ? "scrambled" : "free") +
           ReadableLatin1(e.text) + "\n";
}

std::string DvbJson(std::uint64_t index, const TDvbEntry& e) {
    std::string s = "{";
    AppendJsonKey(s, "index", true);
    s += std::to_string(index);
    AppendJsonKey(s, "kind");
    s += e.isGroup ? "\"group\"" : "\"channel\"";
    AppendJsonKey(s, "marker");
    AppendJsonBool(s, e.validMarker);
    AppendJsonKey(s, "text");
    AppendJsonLatin1(s, e.text);
    // Group objects carry only index, kind, marker and text.
    if (!e.isGroup) {
        AppendJsonNumber(s, "freqMHz", e.freqMHz);
        AppendJsonKey(s, "pol");
        // pol is written as a bool; the text form shows true as H.
        AppendJsonBool(s, e.pol);
        AppendJsonNumber(s, "srKsps", e.srKsps);
        AppendJsonNumber(s, "lnb", e.lnb);
        AppendJsonNumber(s, "sid", e.sid);
        AppendJsonNumber(s, "tid", e.tid);
        AppendJsonNumber(s, "nid", e.nid);
        AppendJsonNumber(s, "pmtPID", e.pmtPID);
        AppendJsonNumber(s, "videoPID", e.videoPID);
        AppendJsonNumber(s, "audioPID", e.audioPID);
        AppendJsonNumber(s, "pcrPID", e.pcrPID);
        AppendJsonNumber(s, "ttPID", e.ttPID);
        AppendJsonNumber(s, "pmcPID", e.pmcPID);
        AppendJsonKey(s, "scrambled");
        AppendJsonBool(s, e.scrambled);
    }
    return s + "}";
}

}  // namespace

void PrintChannelTable(std::ostream& out, const TChannelTable& table) {
    out << Format("%7s  %11s  %3s  %10s  %5s  %5s  %5s  %5s  %5s  %5s  %5s  %5s  %5s  %-9s  %s\n",
                  "#", "Freq kHz", "Pol", "SR sym/s", "Sat", "TID", "NID", "SID", "Video", "Audio",
                  "TT", "PCR", "PMT", "Scrambled", "Name");
    // A Cnt of zero or less prints no rows, and the count line then says 0 through std::max.
    for (std::int32_t i = 0; i < table.Cnt && out; ++i) {
        const TChannels& c = table.DtCh[static_cast<std::size_t>(i)];
        out << Format("%7d  %11d  %3s  %10u  %5u  %5u  %5u  %5u  %5u  %5u  %5u  %5u  %5u  %-9s  ",
                      i, c.ChID.m_Freq, PolText(c.Pol != 0), c.SR, unsigned{c.ChID.m_SatPosition},
                      unsigned{c.ChID.m_TID}, unsigned{c.ChID.m_NID}, unsigned{c.ChID.m_SID},
                      unsigned{c.VideoPID}, unsigned{c.AudioPID}, unsigned{c.TTPID},
                      unsigned{c.PCRPID}, unsigned{c.PMTPID}, c.Crypt != 0 ? "yes" : "no")
            << ReadableText(RowText(c)) << '\n';
    }
    out << Counted(static_cast<std::uint64_t>(std::max(table.Cnt, 0)), "channel", "channels")
        << '\n';
}

void PrintTreeOutline(std::ostream& out, const TChannelTree& tree) {
    for (std::size_t k = 0; k < tree.Size() && out; ++k) {
        // Index right-aligned in seven columns, then two spaces per level and "#link " for a
        // linked node: node 12 at level 2 linked to 5 gives "     12      #5 " before its text.
        std::string line = Format("%7zu  ", k);
        line.append(kIndent * static_cast<std::size_t>(tree.Level(k)), ' ');
        if (const auto link = tree.Link(k)) line += "#" + std::to_string(*link) + " ";
        line += ReadableText(VisibleText(tree.Text(k)));
        out << line << '\n';
    }
    // The count line is written even when a row write has failed.
    const TNodeCounts counts = CountNodes(tree);
    out << Counted(tree.Size(), "node", "nodes") << ": "
        << Counted(counts.groups, "group", "groups") << ", "
        << Counted(counts.channels, "channel", "channels") << '\n';
}

void AppendChannelJson(std::string& s, const TChannels& c) {
    s += '{';
    AppendJsonKey(s, "nnn", true);
    s += std::to_string(c.nnn);
    AppendJsonKey(s, "Name");
    AppendJsonString(s, RowText(c));
    AppendJsonNumber(s, "m_TID", c.ChID.m_TID);
    AppendJsonNumber(s, "m_SID", c.ChID.m_SID);
    AppendJsonNumber(s, "m_SatPosition", c.ChID.m_SatPosition);
    AppendJsonNumber(s, "m_LNB", c.ChID.m_LNB);
    AppendJsonNumber(s, "m_NID", c.ChID.m_NID);
    AppendJsonNumber(s, "m_PCR", c.ChID.m_PCR);
    AppendJsonNumber(s, "m_Freq", c.ChID.m_Freq);
    AppendJsonNumber(s, "SR", c.SR);
    AppendJsonKey(s, "Pol");
    AppendJsonBool(s, c.Pol != 0);
    AppendJsonKey(s, "Crypt");
    AppendJsonBool(s, c.Crypt != 0);
    AppendJsonNumber(s, "Numb", c.Numb);
    AppendJsonNumber(s, "Serv", c.Serv);
    AppendJsonNumber(s, "VideoPID", c.VideoPID);
    AppendJsonNumber(s, "AudioPID", c.AudioPID);
    AppendJsonNumber(s, "TTPID", c.TTPID);
    AppendJsonNumber(s, "PCRPID", c.PCRPID);
    AppendJsonNumber(s, "PMTPID", c.PMTPID);
    AppendJsonNumber(s, "PMCPID", c.PMCPID);
    AppendJsonNumber(s, "AC3PID", c.AC3PID);
    AppendJsonKey(s, "Prov");
    AppendJsonHex(s, c.Prov.data(), c.Prov.size());
    s += '}';
}

void AppendTreeNodeJson(std::string& s, const TChannelTree& tree, std::size_t flatIndex,
                        tree::Layout layout) {
    const auto link = tree.Link(flatIndex);
    s += '{';
    AppendJsonKey(s, "index", true);
    s += std::to_string(flatIndex);
    AppendJsonKey(s, "kind");
    s += "\"" + std::string(NodeKind(tree, flatIndex)) + "\"";
    AppendJsonNumber(s, "depth", tree.Level(flatIndex));
    AppendJsonKey(s, "text");
    AppendJsonString(s, VisibleText(tree.Text(flatIndex)));
    AppendJsonKey(s, "channel");
    // A linked node carries its channel number and its reference fields; a node without a link
    // carries its own text bytes and a null channel.
    s += link ? std::to_string(*link) : "null";
    if (link) {
        AppendRefJson(s, *tree.Ref(flatIndex), tree.TailBytes(tree.Tail(flatIndex)), layout);
    } else {
        AppendTextBytesJson(s, tree.OwnText(flatIndex));
    }
    s += '}';
}

void AppendKeptRefJson(std::string& s, const TChannelTree& tree, const TOutline& outline,
                       const TOutlineRef& ref, tree::Layout layout) {
    s += '{';
    AppendJsonKey(s, "index", true);
    // A kept reference has no flat index or channel, so both are null; its depth is the channel
    // level and its text the outline's label, or empty.
    s += "null";
    AppendJsonKey(s, "kind");
    AppendJsonLatin1(s, tree_json::kReferenceKind);
    AppendJsonNumber(s, "depth", TChannelTree::kChannelLevel);
    AppendJsonKey(s, "text");
    AppendJsonString(s, outline.LabelOf(ref).value_or(u""));
    AppendJsonKey(s, "channel");
    s += "null";
    AppendRefJson(s, ref.ref, tree.TailBytes(ref.tail), layout);
    s += '}';
}

namespace {

// The tree's items in flat order, each kept reference in its place among its
// group's channel nodes; then what the TREE file's header held.
void PrintTreeJson(std::ostream& out, const TChannelTree& tree, const TTreeHeader& header) {
    // One layout, from the code the header's layout is written with, serves every node and
    // reference.
    const tree::Layout layout = tree::LayoutFor(WrittenLayoutCode(header));
    const TOutline outline = OutlineOf(tree);
    std::string line;
    bool first = true;
    // start resets line each time, so each item is written as its own string; first is shared by
    // nodes and kept references, so only the very first item has no comma.
    const auto start = [&] {
        line.assign(first ? "\n" : ",\n");
        first = false;
    };
    const auto node = [&](std::int32_t k) {
        start();
        AppendTreeNodeJson(line, tree, static_cast<std::size_t>(k), layout);
        out << line;
    };
    out << ",\"tree\":[";
    // The title comes first, only when the outline has one; each group is followed by its
    // references in order.
    if (outline.hasTitle) node(outline.titleNode);
    for (std::size_t g = 0; g < outline.groups.size() && out; ++g) {
        const TOutlineGroup& group = outline.groups[g];
        node(group.node);
        for (std::size_t r = 0; r < group.refs.size() && out; ++r) {
            const TOutlineRef& ref = group.refs[r];
            // A reference with a node in the tree prints as that node; one without prints as a
            // kept reference.
            if (ref.node != TChannelTree::kNone) {
                node(ref.node);
                continue;
            }
            start();
            AppendKeptRefJson(line, tree, outline, ref, layout);
            out << line;
        }
    }
    // After the array closes, the layout code and the header bytes in hex follow as further
    // members of the enclosing object, which PrintJson closes.
    out << "\n]";
    line.assign(",");
    AppendJsonKey(line, tree_json::kLayoutCode, true);
    line += std::to_string(header.layoutCode);
    AppendJsonKey(line, tree_json::kHeader);
    AppendJsonHex(line, header.bytes.data(), header.bytes.size());
    out << line;
}

}  // namespace

// One object per line, so that line tools can work on the output too.
void PrintJson(std::ostream& out, const TChannelTable& table, const TChannelTree* tree,
               const TTreeHeader& header) {
    out << "{\"channels\":[";
    std::string line;
    for (std::int32_t i = 0; i < table.Cnt && out; ++i) {
        line.assign(i == 0 ? "\n" : ",\n");
        AppendChannelJson(line, table.DtCh[static_cast<std::size_t>(i)]);
        out << line;
    }
    out << "\n]";
    // The header is used only when a tree is given.
    if (tree) PrintTreeJson(out, *tree, header);
    out << "}\n";
}

TDvbSummary PrintDvb(std::ostream& out, TReadStream& in, bool json) {
    TDvbSummary summary;
    // Holds a whole number of entries, so every full piece decodes without bytes over.
    std::vector<std::uint8_t> piece(kDvbEntriesPerPiece * dvb::kEntrySize);
    if (json) out << "{\"entries\":[";
    while (out) {
        const std::size_t got = in.Read(piece.data(), piece.size());
        if (got == 0) break;
        // Shrinks only on a short read, which ends the loop, so later full reads never meet a
        // smaller buffer.
        piece.resize(got);
        std::size_t trailing = 0;
        const auto entries = DecodeDvb98(piece, &trailing);
        for (const TDvbEntry& e : entries) {
            // Indices run on across pieces; index 0 marks the first entry of the file, so the JSON
            // separator is right in every piece.
            const std::uint64_t index = summary.entries++;
            summary.groups += e.isGroup;
            if (!e.validMarker) {
                // Every unmarked entry is counted, but only the first five indices are kept.
                if (summary.firstUnmarked.size() < kUnmarkedExamples) {
                    summary.firstUnmarked.push_back(index);
                }
                ++summary.unmarked;
            }
            if (json) {
                out << (index == 0 ? "\n" : ",\n") << DvbJson(index, e);
            } else {
                out << DvbLine(index, e);
            }
        }
        // A whole piece holds whole entries; only the file's last piece can
        // leave bytes over.
        summary.trailingBytes = trailing;
        // A read shorter than a full piece is taken as the end of the file, so no further Read is
        // made.
        if (got < kDvbEntriesPerPiece * dvb::kEntrySize) break;
    }
    if (json) {
        out << "\n],\"trailingBytes\":" << summary.trailingBytes << "}\n";
    } else {
        // Channel entries are entries less groups, unmarked ones included.
        out << Counted(summary.entries, "entry", "entries") << ": "
            << Counted(summary.groups, "group", "groups") << ", "
            << Counted(summary.entries - summary.groups, "channel entry", "channel entries")
            << '\n';
    }
    return summary;
}

}  // namespace ferrolist::cli

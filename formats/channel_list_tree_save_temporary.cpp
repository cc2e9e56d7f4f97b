// TEMPORARY: a stand-in for TChannelList::WriteTree and SaveTree until the
// TREE writer arrives; drop this file (and its line in CMakeLists.txt) then.
// It writes the header as read with the layout, first-group offset, group
// count and title set, then the groups one after another, each entry its
// kept bytes with the reference laid over them.
#include <algorithm>
#include <cstring>

#include "block.h"
#include "channel_list.h"
#include "identity_layout.h"
#include "tree_outline.h"

namespace ferrolist {

namespace {

// Writes the low width bytes of value into bytes from at, low byte first; bits of value above
// width bytes are dropped, and at plus width must lie inside bytes.
void PutLE(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value, int width) {
    for (int b = 0; b < width; ++b)
        bytes[at + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(value >> (8 * b));
}

// Writes exactly kNameUnits UTF-16LE units: a shorter text is padded with zero units, and a longer
// one is cut at kNameUnits.
void PutText(std::vector<std::uint8_t>& bytes, std::size_t at, std::u16string_view text) {
    for (std::size_t k = 0; k < kNameUnits; ++k)
        PutLE(bytes, at + 2 * k, k < text.size() ? text[k] : 0, 2);
}

void PutRef(std::vector<std::uint8_t>& bytes, std::size_t at, const TChannelRef& ref) {
    // A short reference sets only its three fields, so every other byte of the entry keeps what
    // its tail bytes put there.
    if (ref.kind == TChannelRef::Kind::Short) {
        PutLE(bytes, at + tree::kShortSID, ref.sid, 2);
        PutLE(bytes, at + tree::kShortFreqCode, ref.freqCode, 2);
        PutLE(bytes, at + tree::kShortSatPos, ref.satPos, 2);
        return;
    }
    PutLE(bytes, at + identity::kTID, ref.id.m_TID, 2);
    PutLE(bytes, at + identity::kSID, ref.id.m_SID, 2);
    PutLE(bytes, at + identity::kSatPosition, ref.id.m_SatPosition, 2);
    PutLE(bytes, at + identity::kLNB, ref.id.m_LNB, 2);
    PutLE(bytes, at + identity::kNID, ref.id.m_NID, 2);
    PutLE(bytes, at + identity::kFreq, static_cast<std::uint32_t>(ref.id.m_Freq), 4);
}

}  // namespace

// The layout code read with the header is kept when it names a layout; otherwise kNewLayoutCode is
// written, and entrySize follows from whichever code is written.
void TChannelList::WriteTree(TWriteStream& out) const {
    const TOutline outline = OutlineOf(tree_);
    std::int32_t code = treeHeader_.layoutCode;
    if (tree::LayoutFor(code) == tree::Layout::None) code = tree::kNewLayoutCode;
    const std::size_t entrySize = tree::EntrySize(tree::LayoutFor(code));
    std::vector<std::uint8_t> header(treeHeader_.bytes.begin(), treeHeader_.bytes.end());
    PutLE(header, tree::kLayoutCode, static_cast<std::uint32_t>(code), 4);
    // The first group is placed straight after the header, so any bytes the header's kept copy
    // held past it are not written.
    PutLE(header, tree::kFirstGroup, tree::kHeaderSize, 4);
    PutLE(header, tree::kGroupCount, outline.groups.size(), 4);
    PutText(header, tree::kTitle, outline.titleLabel.value_or(outline.title));
    out.Write(header.data(), header.size());
    for (const TOutlineGroup& group : outline.groups) {
        // Each group takes its header plus one entry per reference, and that whole size is written
        // into the group as its kGroupSize field.
        std::vector<std::uint8_t> bytes(tree::kGroupHeaderSize + group.refs.size() * entrySize);
        PutLE(bytes, tree::kGroupSize, bytes.size(), 4);
        PutText(bytes, tree::kGroupName, group.label.value_or(group.text));
        PutLE(bytes, tree::kEntryCount, group.refs.size(), 4);
        for (std::size_t r = 0; r < group.refs.size(); ++r) {
            const std::size_t at = tree::kGroupHeaderSize + r * entrySize;
            const TRefTail& tail = tree_.TailBytes(group.refs[r].tail);
            // Tail bytes go in first and the reference over them; when a tail is shorter than
            // entrySize, the rest of the entry stays zero.
            std::memcpy(bytes.data() + at, tail.data(), std::min(entrySize, tail.size()));
            PutRef(bytes, at, group.refs[r].ref);
        }
        out.Write(bytes.data(), bytes.size());
    }
}

void TChannelList::SaveTree(const std::string& path) {
    // Commit is reached only when WriteTree returns, so a write that throws never commits.
    TFileWriteStream file(path);
    WriteTree(file);
    file.Commit();
    saved_ = done_;
    TellBackwards([](TChannelListListener& l) { l.EditsChanged(); });
}

}  // namespace ferrolist

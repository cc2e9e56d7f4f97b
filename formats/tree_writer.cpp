#include "tree_writer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "channel_index.h"
#include "identity_layout.h"
#include "tree_outline.h"

namespace ferrolist {

namespace {

// Bytes gathered before they go to the stream: a file of any size is
// written with bounded memory, and an ordinary one in a few writes.
constexpr std::size_t kFlushBytes = std::size_t{1} << 18;

// A group of as many references as a tree can hold still counts its size in
// 32 bits.
static_assert(tree::kGroupHeaderSize + TChannelTree::kMaxNodes * kMaxEntryBytes <=
              static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()));

// A 64-unit text field: the text's first 64 units, zeros after a shorter one.
void PutName(std::uint8_t* at, std::u16string_view text) {
    for (std::size_t u = 0; u < kNameUnits; ++u) {
        PutLittleEndian<std::uint16_t>(at + 2 * u, u < text.size() ? text[u] : char16_t{0});
    }
}

std::int32_t Count(std::size_t n) { return static_cast<std::int32_t>(n); }

// The bytes of the file as they are made, handed to the stream a piece at a
// time.
class TPieces {
  public:
    // expected: the bytes the whole file takes, so that a small file takes
    // no more room than it needs.
    TPieces(TWriteStream& out, std::size_t expected) : out_(out) {
        bytes_.reserve(std::min(expected, kFlushBytes));
    }

    // Room for n more bytes, zeroed.
    std::uint8_t* Append(std::size_t n) {
        if (bytes_.size() + n > kFlushBytes) Flush();
        const std::size_t at = bytes_.size();
        bytes_.resize(at + n);
        written_ += n;
        return bytes_.data() + at;
    }

    // Every byte appended so far.
    std::uint64_t Written() const { return written_; }

    void Flush() {
        if (!bytes_.empty()) out_.Write(bytes_.data(), bytes_.size());
        bytes_.clear();
    }

  private:
    TWriteStream& out_;
    std::vector<std::uint8_t> bytes_;
    std::uint64_t written_ = 0;
};

void PutHeader(TPieces& pieces, const TChannelTree& tree, const TTreeHeader& header,
               std::int32_t layoutCode) {
    std::uint8_t* h = pieces.Append(tree::kHeaderSize);
    std::copy(header.bytes.begin(), header.bytes.end(), h);
    PutLittleEndian<std::int32_t>(h + tree::kLayoutCode, layoutCode);
    PutLittleEndian<std::int32_t>(h + tree::kFirstGroup, Count(tree::kHeaderSize));
    PutLittleEndian<std::int32_t>(h + tree::kGroupCount, tree.Empty() ? 0 : tree.Count(0));
    PutName(h + tree::kTitle, tree.Empty() ? std::u16string_view() : tree.Text(0));
}

void PutGroupHeader(TPieces& pieces, std::u16string_view name, std::size_t references,
                    std::size_t entrySize) {
    std::uint8_t* g = pieces.Append(tree::kGroupHeaderSize);
    PutLittleEndian<std::int32_t>(g + tree::kGroupSize,
                                  Count(tree::kGroupHeaderSize + references * entrySize));
    PutName(g + tree::kGroupName, name);
    PutLittleEndian<std::int32_t>(g + tree::kEntryCount, Count(references));
}

void PutEntry(TPieces& pieces, tree::Layout layout, const TChannelRef& ref, const TRefTail& tail) {
    const std::size_t entrySize = tree::EntrySize(layout);
    const TEntryBytes entry = EncodeEntry(layout, ref, tail);
    std::copy_n(entry.begin(), entrySize, pieces.Append(entrySize));
}

}  // namespace

std::int32_t WrittenLayoutCode(const TTreeHeader& header) {
    return tree::LayoutFor(header.layoutCode) == tree::Layout::None ? tree::kNewLayoutCode
                                                                    : header.layoutCode;
}

std::optional<TChannelRef> ShortRefOf(const TChannelIDStruct& id) {
    constexpr std::int64_t kMaxCode = std::numeric_limits<std::uint16_t>::max();
    const std::int64_t freq = id.m_Freq;
    // The short match tries 500 x F first, then 500 x F - 16384000.
    for (const std::int64_t multiple : {freq, freq + TChannelIndex::kFreqWrap}) {
        if (multiple % TChannelIndex::kFreqPerCode != 0) continue;
        const std::int64_t code = multiple / TChannelIndex::kFreqPerCode;
        if (code < 0 || code > kMaxCode) continue;
        TChannelRef ref;
        ref.kind = TChannelRef::Kind::Short;
        ref.sid = id.m_SID;
        ref.satPos = id.m_SatPosition;
        ref.freqCode = static_cast<std::uint16_t>(code);
        return ref;
    }
    return std::nullopt;
}

std::optional<TChannelRef> RefForLayout(const TChannelRef& ref, tree::Layout layout) {
    const bool shortLayout = layout == tree::Layout::Short32;
    if (ref.kind == TChannelRef::Kind::Short) {
        if (!shortLayout) return std::nullopt;
        return ref;
    }
    if (shortLayout) return ShortRefOf(ref.id);
    return ref;
}

TEntryBytes EncodeEntry(tree::Layout layout, const TChannelRef& ref, const TRefTail& tail) {
    if (layout == tree::Layout::None)
        throw std::logic_error("EncodeEntry: a layout without entries");
    const std::optional<TChannelRef> fitted = RefForLayout(ref, layout);
    if (!fitted) throw std::logic_error("EncodeEntry: the layout cannot hold the reference");
    TEntryBytes entry = tail;
    std::uint8_t* e = entry.data();
    if (fitted->kind == TChannelRef::Kind::Short) {
        PutLittleEndian(e + tree::kShortSID, fitted->sid);
        PutLittleEndian(e + tree::kShortFreqCode, fitted->freqCode);
        PutLittleEndian(e + tree::kShortSatPos, fitted->satPos);
    } else {
        PutIdentity(e + tree::kIdentity, fitted->id);
    }
    std::fill(entry.begin() + static_cast<std::ptrdiff_t>(tree::EntrySize(layout)), entry.end(),
              std::uint8_t{0});
    return entry;
}

// The groups and references are written as the walk meets them: the file
// takes no memory beyond a piece of it.
TTreeSummary WriteTreeFile(const TChannelTree& tree, const TTreeHeader& header, TWriteStream& out) {
    TTreeSummary summary;
    const std::int32_t layoutCode = WrittenLayoutCode(header);
    const tree::Layout layout = tree::LayoutFor(layoutCode);
    const std::size_t entrySize = tree::EntrySize(layout);
    // At most this much: every node and kept reference a group of its own.
    const std::size_t mostBytes =
        tree::kHeaderSize + (tree.Size() + tree.KeptCount()) * tree::kGroupHeaderSize;
    TPieces pieces(out, mostBytes);
    PutHeader(pieces, tree, header, layoutCode);
    WalkReferences(
        tree,
        [&](std::int32_t g, std::size_t references) {
            PutGroupHeader(pieces, tree.Text(static_cast<std::size_t>(g)), references, entrySize);
            ++summary.groups;
        },
        [&](std::int32_t c) {
            const auto ck = static_cast<std::size_t>(c);
            PutEntry(pieces, layout, *tree.Ref(ck), tree.TailBytes(tree.Tail(ck)));
            ++summary.references;
        },
        [&](std::size_t k) {
            const TKeptRef kept = tree.Kept(k);
            PutEntry(pieces, layout, kept.ref, tree.TailBytes(kept.tail));
            ++summary.references;
            ++summary.unmatched;
        });
    pieces.Flush();
    summary.layoutCode = layoutCode;
    summary.bytes = pieces.Written();
    return summary;
}

TTreeSummary SaveTreeFile(const std::string& path, const TChannelTree& tree,
                          const TTreeHeader& header, bool keepBackup) {
    TFileWriteStream file(path, keepBackup);
    TTreeSummary summary = WriteTreeFile(tree, header, file);
    file.Commit();
    summary.backupKept = file.BackupKept();
    return summary;
}

}  // namespace ferrolist

/*
 * Takes fuzz inputs apart and puts them back together. TInputCursor reads little-endian values and
 * byte runs, giving zeros and short runs past the end. Each Parse uses it to split an input, and
 * each Encode writes the same layout back for seeds. FirstTable and RelinkTable build the TREE
 * target's two channel tables from the parsed identities.
 */
#include "inputs.h"

#include <algorithm>
#include <string>

#include "tables.h"

namespace ferrolist::fuzz {

namespace {
constexpr std::size_t kIdentityBytes = 16;
// IdentityFrom reads six 16-bit fields and one 32-bit field, which is 16 bytes, and that must be
// the struct's size.
static_assert(sizeof(TChannelIDStruct) == kIdentityBytes);

void PutU16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(Bytes& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}
void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

TChannelIDStruct IdentityFrom(TInputCursor& in) {
    TChannelIDStruct id;
    id.m_TID = in.U16();
    id.m_SID = in.U16();
    id.m_SatPosition = in.U16();
    id.m_LNB = in.U16();
    id.m_NID = in.U16();
    id.m_PCR = in.U16();
    // Values above 0x7FFFFFFF wrap to negative frequencies, for example 0xFFFFFFFF gives -1.
    id.m_Freq = static_cast<std::int32_t>(in.U32());
    return id;
}

void PutIdentity(Bytes& b, const TChannelIDStruct& id) {
    PutU16(b, id.m_TID);
    PutU16(b, id.m_SID);
    PutU16(b, id.m_SatPosition);
    PutU16(b, id.m_LNB);
    PutU16(b, id.m_NID);
    PutU16(b, id.m_PCR);
    PutU32(b, static_cast<std::uint32_t>(id.m_Freq));
}

// The name follows the ordinal, not the table position, so a channel keeps its name in the relink
// table.
TChannels NamedChannel(const TChannelIDStruct& id, std::size_t ordinal) {
    TChannels c;
    c.ChID = id;
    const std::string name = "C" + std::to_string(ordinal);
    std::copy(name.begin(), name.end(), c.Name.begin());
    return c;
}

}  // namespace

// Past the end this returns 0 without advancing, so Left stays 0.
std::uint8_t TInputCursor::U8() { return at_ < size_ ? data_[at_++] : 0; }

std::uint16_t TInputCursor::U16() {
    const std::uint16_t lo = U8();
    // The low byte is read in its own statement first, which fixes the byte order.
    return static_cast<std::uint16_t>(lo | U8() << 8);
}

std::uint32_t TInputCursor::U32() {
    const std::uint32_t lo = U16();
    return lo | std::uint32_t{U16()} << 16;
}

Bytes TInputCursor::Take(std::size_t n) {
    // Example: Take(1000) with 10 bytes left returns those 10 bytes.
    const std::size_t count = std::min(n, Left());
    Bytes out(data_ + at_, data_ + at_ + count);
    at_ += count;
    return out;
}

Bytes TInputCursor::Rest() { return Take(Left()); }

TTreeInput TTreeInput::Parse(const std::uint8_t* data, std::size_t size) {
    TInputCursor in(data, size);
    TTreeInput input;
    // Example: byte 32 gives 32 % 17 = 15 channels. Where the input runs out, the identities come
    // out as zeros.
    const std::size_t count = in.U8() % (kMaxChannels + 1);
    for (std::size_t i = 0; i < count; ++i) input.channels.push_back(IdentityFrom(in));
    input.keepMask = in.U16();
    input.tree = in.Rest();
    return input;
}

Bytes TTreeInput::Encode() const {
    Bytes b;
    // Writes at most kMaxChannels identities, and that count survives Parse's modulo unchanged.
    b.push_back(static_cast<std::uint8_t>(std::min(channels.size(), kMaxChannels)));
    for (std::size_t i = 0; i < channels.size() && i < kMaxChannels; ++i) {
        PutIdentity(b, channels[i]);
    }
    PutU16(b, keepMask);
    Append(b, tree);
    return b;
}

TChannelTable FirstTable(const TTreeInput& input) {
    std::vector<TChannels> entries;
    for (std::size_t i = 0; i < input.channels.size(); ++i) {
        entries.push_back(NamedChannel(input.channels[i], i));
    }
    return testing::TableOf(std::move(entries));
}

TChannelTable RelinkTable(const TTreeInput& input) {
    std::vector<TChannels> entries;
    // Example: three channels with keepMask 0b101 give the entries C2 and then C0.
    for (std::size_t i = input.channels.size(); i-- > 0;) {
        if (input.keepMask >> i & 1) entries.push_back(NamedChannel(input.channels[i], i));
    }
    return testing::TableOf(std::move(entries));
}

TConversionInput TConversionInput::Parse(const std::uint8_t* data, std::size_t size) {
    TInputCursor in(data, size);
    TConversionInput input;
    // Example: a DAT length of 100 with 30 bytes left gives a 30-byte DAT. The TREE length then
    // reads as zero, so the TREE file and the selection are empty.
    input.dat = in.Take(in.U32());
    input.tree = in.Take(in.U32());
    input.selection = in.Rest();
    return input;
}

Bytes TConversionInput::Encode() const {
    Bytes b;
    PutU32(b, static_cast<std::uint32_t>(dat.size()));
    Append(b, dat);
    PutU32(b, static_cast<std::uint32_t>(tree.size()));
    Append(b, tree);
    Append(b, selection);
    return b;
}

std::vector<bool> TConversionInput::Selected(std::size_t nodes) const {
    if (selection.empty()) return std::vector<bool>(nodes, true);
    const std::size_t bits = 8 * selection.size();
    std::vector<bool> selected(nodes);
    for (std::size_t k = 0; k < nodes; ++k) {
        // Bits repeat over the nodes. Example: one selection byte 0x05 selects nodes 0, 2, 8 and
        // 10.
        const std::size_t bit = k % bits;
        selected[k] = (selection[bit / 8] >> (bit % 8) & 1) != 0;
    }
    return selected;
}

}  // namespace ferrolist::fuzz

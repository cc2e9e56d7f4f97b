/*
 * Little-endian field writers that pad a byte vector with zeros as needed, used to assemble DAT
 * channel records and TREE files at fixed offsets. DatRecord fills one record. DatFileWithCount
 * puts a 20-byte header, with the count at offset 16, before the records. TreeFile writes a
 * 2106-byte header, then each group with its entries in the full or short identity encoding that
 * the layout code selects. ChannelWithSid and FullRefOf make a channel and its matching full
 * reference.
 */
#include "builders.h"

#include <algorithm>
#include <utility>

namespace ferrolist::testing {

namespace {
// Pads with zero bytes up to end so that every Put can write past the current size; it never
// shrinks the vector.
void Grow(Bytes& b, std::size_t end) {
    if (b.size() < end) b.resize(end, 0);
}
}  // namespace

void PutU8(Bytes& b, std::size_t offset, std::uint8_t v) {
    Grow(b, offset + 1);
    b[offset] = v;
}
void PutU16(Bytes& b, std::size_t offset, std::uint16_t v) {
    Grow(b, offset + 2);
    b[offset] = static_cast<std::uint8_t>(v & 0xFF);
    b[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(Bytes& b, std::size_t offset, std::uint32_t v) {
    Grow(b, offset + 4);
    // Byte k takes bits 8k to 8k+7, least significant first, so 0x01020304 is written as 04 03 02
    // 01.
    for (int k = 0; k < 4; ++k) b[offset + k] = static_cast<std::uint8_t>(v >> (8 * k));
}
void PutI32(Bytes& b, std::size_t offset, std::int32_t v) {
    PutU32(b, offset, static_cast<std::uint32_t>(v));
}
void PutText(Bytes& b, std::size_t offset, std::u16string_view text, std::size_t maxUnits) {
    // Text longer than maxUnits is cut. Shorter text writes only its own units and no terminator,
    // leaving the rest of the field as it was.
    const std::size_t n = std::min(text.size(), maxUnits);
    for (std::size_t i = 0; i < n; ++i)
        PutU16(b, offset + 2 * i, static_cast<std::uint16_t>(text[i]));
}

Bytes DatRecord(const DatChannel& c) {
    // The buffer is at least 876 bytes even when length is smaller. A length of 1000 gives 1000
    // bytes, with 876 to 999 left zero.
    Bytes r(std::max<std::size_t>(876, c.length), 0);
    PutU16(r, 0, c.length);
    PutU16(r, 2, c.tid);
    PutU16(r, 4, c.sid);
    PutU16(r, 6, c.satPos);
    PutU16(r, 8, c.lnb);
    PutU16(r, 10, c.nid);
    PutU16(r, 12, c.pcr);
    PutI32(r, 14, c.freq);
    PutText(r, 18, c.name);
    // The provider field, bytes 210 to 273, is set byte by byte to provFill.
    std::fill(r.begin() + 210, r.begin() + 274, c.provFill);
    PutU16(r, 338, c.videoPID);
    PutU16(r, 340, c.ttPID);
    PutU16(r, 342, c.pcrPID);
    PutU16(r, 344, c.pmtPID);
    for (const auto& a : c.audio) {
        // Audio item n starts at 349 + 18n. For item 1, the type goes at 367 and the PID at 383.
        PutU16(r, 349 + 18 * a.item, a.type);
        PutU16(r, 349 + 18 * a.item + 16, a.pid);
    }
    PutU8(r, 830, c.audioIndex);
    PutU32(r, 833, c.sr);
    PutU32(r, 841, c.pol);
    PutU16(r, 847, c.numb);
    PutU32(r, 859, c.crypt);
    return r;
}

Bytes DatFileWithCount(std::int32_t count, const std::vector<DatChannel>& channels) {
    Bytes b(20, 0);
    // The count is written whatever the number of records passed, so it can disagree with them.
    PutI32(b, 16, count);
    for (const auto& c : channels) {
        Bytes r = DatRecord(c);
        // A record shorter than 876 bytes lets the next one begin inside it.
        if (c.length < 876) r.resize(c.length);
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

Bytes DatFile(const std::vector<DatChannel>& channels) {
    return DatFileWithCount(static_cast<std::int32_t>(channels.size()), channels);
}

// Bytes per entry: 29 for 106, 33 for 107 to 109, 32 for 110 to 999, and 0 for any other code, so
// such groups get no entry bytes.
std::size_t TreeEntrySize(std::int32_t layoutCode) {
    if (layoutCode == 106) return 29;
    if (layoutCode >= 107 && layoutCode <= 109) return 33;
    if (layoutCode >= 110 && layoutCode <= 999) return 32;
    return 0;
}

void PutFullIdentity(Bytes& b, std::size_t offset, const TreeRef& r) {
    PutU16(b, offset + 0, r.tid);
    PutU16(b, offset + 2, r.sid);
    PutU16(b, offset + 4, r.satPos);
    PutU16(b, offset + 6, r.lnb);
    PutU16(b, offset + 8, r.nid);
    PutU16(b, offset + 10, r.pcrPlace);
    PutI32(b, offset + 12, r.freq);
}

void PutShortIdentity(Bytes& b, std::size_t offset, const TreeRef& r) {
    PutU16(b, offset + 0, r.sid);
    // Only three fields are written, at entry offsets 0, 10 and 14; the other entry bytes stay
    // zero.
    PutU16(b, offset + 10, r.freqCode);
    PutU16(b, offset + 14, r.satPos);
}

Bytes TreeFile(const TreeContent& treeContent) {
    const std::size_t entrySize = TreeEntrySize(treeContent.layoutCode);
    // Every code outside 110 to 999, including unknown ones, uses the full identity.
    const bool shortLayout = treeContent.layoutCode >= 110 && treeContent.layoutCode <= 999;
    const std::int64_t first = treeContent.firstGroup.value_or(2106);
    Bytes b(2106, 0);
    PutI32(b, 4, treeContent.layoutCode);
    PutI32(b, 8, static_cast<std::int32_t>(first));
    PutI32(b, 16,
           static_cast<std::int32_t>(treeContent.groupCount.value_or(
               static_cast<std::int64_t>(treeContent.groups.size()))));
    PutText(b, 40, treeContent.title);
    // Groups are laid out one after the other from the first group offset
    // (or from 2106 when that offset points elsewhere), whatever their sizes say.
    std::size_t at = first >= 0 ? static_cast<std::size_t>(first) : 2106;
    for (const auto& g : treeContent.groups) {
        // The natural size is a 136-byte head (size, name at +4, entry count at +132) plus the
        // entries. Two refs in layout 108 give 136 + 2 × 33 = 202.
        const std::size_t natural = 136 + g.refs.size() * entrySize;
        PutI32(b, at,
               static_cast<std::int32_t>(g.size.value_or(static_cast<std::int64_t>(natural))));
        PutText(b, at + 4, g.name);
        PutI32(b, at + 132,
               static_cast<std::int32_t>(
                   g.entryCount.value_or(static_cast<std::int64_t>(g.refs.size()))));
        // Covers every entry even when the stored size is smaller than they need.
        Grow(b, at + natural);
        for (std::size_t i = 0; i < g.refs.size(); ++i) {
            const std::size_t e = at + 136 + i * entrySize;
            if (shortLayout) {
                PutShortIdentity(b, e, g.refs[i]);
            } else {
                PutFullIdentity(b, e, g.refs[i]);
            }
        }
        // Advances by the larger of the stored and natural sizes, so groups never overlap. A
        // stored 300 against a natural 202 leaves 98 zero bytes between groups.
        at += std::max<std::int64_t>(g.size.value_or(static_cast<std::int64_t>(natural)),
                                     static_cast<std::int64_t>(natural));
    }
    return b;
}

// Fields not set here keep DatChannel's defaults, so two such channels differ only in sid and
// name.
DatChannel ChannelWithSid(std::uint16_t sid, std::u16string name) {
    DatChannel c;
    c.tid = 1107;
    c.sid = sid;
    c.satPos = 192;
    c.lnb = 1;
    c.nid = 1;
    c.freq = 11954000;
    c.name = std::move(name);
    return c;
}

// Copies only the identity fields; pcrPlace and freqCode stay 0, which suits the full-identity
// layouts.
TreeRef FullRefOf(const DatChannel& c) {
    TreeRef r;
    r.tid = c.tid;
    r.sid = c.sid;
    r.satPos = c.satPos;
    r.lnb = c.lnb;
    r.nid = c.nid;
    r.freq = c.freq;
    return r;
}

}  // namespace ferrolist::testing

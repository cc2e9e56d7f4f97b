// Byte-by-byte builders of DAT and TREE files for tests, fuzz seeds and
// benchmarks. Every field is put at the offset the file layout gives, written
// here again on purpose rather than taken from the readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ferrolist::testing {

using Bytes = std::vector<std::uint8_t>;

void PutU8(Bytes& b, std::size_t offset, std::uint8_t v);
void PutU16(Bytes& b, std::size_t offset, std::uint16_t v);  // little-endian
void PutU32(Bytes& b, std::size_t offset, std::uint32_t v);  // little-endian
void PutI32(Bytes& b, std::size_t offset, std::int32_t v);
// UTF-16LE units of text, at most maxUnits of them.
void PutText(Bytes& b, std::size_t offset, std::u16string_view text, std::size_t maxUnits = 64);

// One channel record as it stands in a DAT file (876 bytes, unless length
// asks for more; the record length field is separate from the bytes' size).
struct DatChannel {
    std::uint16_t length = 876;
    std::uint16_t tid = 0, sid = 0, satPos = 0, lnb = 0, nid = 0, pcr = 0;
    std::int32_t freq = 0;
    std::u16string name;
    std::uint8_t provFill = 0;  // every byte of the provider field
    std::uint16_t videoPID = 0, ttPID = 0, pcrPID = 0, pmtPID = 0;
    std::uint8_t audioIndex = 0;
    std::uint32_t sr = 0, pol = 0, crypt = 0;
    std::uint16_t numb = 0;
    // Audio items: index, type, PID.
    struct Audio {
        std::size_t item;
        std::uint16_t type, pid;
    };
    std::vector<Audio> audio;
};

// The bytes of one record: max(876, length) bytes long.
Bytes DatRecord(const DatChannel& c);
// A header with the given count, then the records one after the other, each
// as long as its bytes (pass length to change where the next one begins).
Bytes DatFile(const std::vector<DatChannel>& channels);
Bytes DatFileWithCount(std::int32_t count, const std::vector<DatChannel>& channels);

// TREE files.
struct TreeRef {
    // Full identity (layouts 106 to 109).
    std::uint16_t tid = 0, sid = 0, satPos = 0, lnb = 0, nid = 0, pcrPlace = 0;
    std::int32_t freq = 0;
    // Short identity (layouts 110 to 999): sid, freqCode, satPos.
    std::uint16_t freqCode = 0;
};
struct TreeGroup {
    std::u16string name;
    std::vector<TreeRef> refs;
    // Group size and entry count as stored; unset means "as the entries need".
    std::optional<std::int64_t> size = std::nullopt;
    std::optional<std::int64_t> entryCount = std::nullopt;
};
struct TreeContent {
    std::int32_t layoutCode = 110;
    std::optional<std::int64_t> firstGroup = std::nullopt;  // unset: right after the header
    std::optional<std::int64_t> groupCount = std::nullopt;  // unset: the number of groups
    std::u16string title;
    std::vector<TreeGroup> groups;
};

std::size_t TreeEntrySize(std::int32_t layoutCode);
Bytes TreeFile(const TreeContent& treeContent);

// A channel of TID 1107, satellite position 192, LNB 1, NID 1 and 11,954 MHz
// with this service id and name: channels of different ids are different.
DatChannel ChannelWithSid(std::uint16_t sid, std::u16string name);

// A reference to the channel by its full identity (the PCR place left 0).
TreeRef FullRefOf(const DatChannel& c);

// Entry encodings of a reference in both layouts.
void PutFullIdentity(Bytes& b, std::size_t offset, const TreeRef& r);
void PutShortIdentity(Bytes& b, std::size_t offset, const TreeRef& r);

}  // namespace ferrolist::testing

// The DAT channel file: a 20-byte header with the record count, then
// length-prefixed channel records, all little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "channels.h"
#include "stream.h"

namespace ferrolist {

namespace dat {
inline constexpr std::size_t kHeaderSize = 20;
inline constexpr std::size_t kCountOffset = 16;

// Offsets inside a record, from its first byte: every byte of the 876 the
// reader takes belongs to a named field or gap.
inline constexpr std::size_t kLength = 0;  // UInt16: the next record starts at start + L
inline constexpr std::size_t kChID = 2;    // the identity (identity_layout.h)
inline constexpr std::size_t kName = 18;   // 64 UTF-16 units
inline constexpr std::size_t kGapAfterName = 146;
inline constexpr std::size_t kProv = 210;
inline constexpr std::size_t kGapAfterProv = 274;
inline constexpr std::size_t kVideoPID = 338;
inline constexpr std::size_t kTTPID = 340;
inline constexpr std::size_t kPCRPID = 342;
inline constexpr std::size_t kPMTPID = 344;
inline constexpr std::size_t kGapAfterPIDs = 346;
inline constexpr std::size_t kAudioTable = 349;
inline constexpr std::size_t kGapAfterAudioTable = 829;
inline constexpr std::size_t kAudioIndex = 830;  // UInt8
inline constexpr std::size_t kGapAfterAudioIndex = 831;
inline constexpr std::size_t kSR = 833;
inline constexpr std::size_t kGapAfterSR = 837;
inline constexpr std::size_t kPol = 841;
inline constexpr std::size_t kGapAfterPol = 845;
inline constexpr std::size_t kNumb = 847;
inline constexpr std::size_t kGapAfterNumb = 849;  // its first 2 bytes come with Numb's read
inline constexpr std::size_t kCrypt = 859;
inline constexpr std::size_t kGapAfterCrypt = 863;
inline constexpr std::size_t kRecordRead = 876;  // bytes the reader consumes of a record

// The audio table: a row of 18-byte items; 26 fit wholly into its 480 bytes.
inline constexpr std::size_t kAudioTableSize = 480;
inline constexpr std::size_t kAudioItemSize = 18;
inline constexpr std::size_t kAudioItemType = 0;
inline constexpr std::size_t kAudioItemPID = 16;
inline constexpr std::size_t kAudioItems = 26;
inline constexpr std::uint16_t kAC3Type = 4;
// An audio index past the table selects no PID; the entry's AudioPID is then 0.
inline constexpr std::uint16_t kNoAudioPID = 0;

// The record's fields and gaps in order, each with its width.
struct TSpan {
    std::size_t offset = 0;
    std::size_t size = 0;
};
inline constexpr std::size_t kProvSize = sizeof(TChannels::Prov);
inline constexpr TSpan kRecordLayout[] = {
    {kLength, sizeof(std::uint16_t)},
    {kChID, sizeof(TChannelIDStruct)},
    {kName, sizeof(TName)},
    {kGapAfterName, 64},
    {kProv, kProvSize},
    {kGapAfterProv, 64},
    {kVideoPID, sizeof(TChannels::VideoPID)},
    {kTTPID, sizeof(TChannels::TTPID)},
    {kPCRPID, sizeof(TChannels::PCRPID)},
    {kPMTPID, sizeof(TChannels::PMTPID)},
    {kGapAfterPIDs, 3},
    {kAudioTable, kAudioTableSize},
    {kGapAfterAudioTable, 1},
    {kAudioIndex, sizeof(std::uint8_t)},
    {kGapAfterAudioIndex, 2},
    {kSR, sizeof(TChannels::SR)},
    {kGapAfterSR, 4},
    {kPol, sizeof(TChannels::Pol)},
    {kGapAfterPol, 2},
    {kNumb, sizeof(TChannels::Numb)},
    {kGapAfterNumb, 10},
    {kCrypt, sizeof(TChannels::Crypt)},
    {kGapAfterCrypt, 13},
};

// Whether the spans follow each other without a gap or an overlap from
// offset 0 and end at size.
template <std::size_t N>
constexpr bool Tiles(const TSpan (&spans)[N], std::size_t size) {
    std::size_t end = 0;
    for (const TSpan& span : spans) {
        if (span.offset != end) return false;
        end += span.size;
    }
    return end == size;
}
static_assert(Tiles(kRecordLayout, kRecordRead));

// The table may take at most this much memory; a larger record count fails
// at once with a message that begins "Out of memory" and leaves the table as
// it was.
inline constexpr std::size_t kMaxTableBytes = std::size_t{256} << 20;
inline constexpr std::int64_t kMaxEntries = kMaxTableBytes / sizeof(TChannels);
}  // namespace dat

// Called once per record with the entry's index and its row text, as soon as
// its name has been read. An exception ends the load. A caller that shows no
// rows passes an empty one, and no row text is worked out.
using TRowCallback = std::function<void(std::int32_t index, std::u16string_view rowText)>;

// What the reader passes over in one record, as it reads it.
struct TDatRecordSeen {
    std::int32_t index = 0;
    std::int64_t start = 0;     // file offset of the record's first byte
    std::size_t delivered = 0;  // of the dat::kRecordRead bytes taken
    std::uint16_t length = 0;   // the next record starts at start + length
    std::uint8_t audioIndex = 0;

    // Whether the field of size bytes at offset came from the file.
    bool Holds(std::size_t offset, std::size_t size) const { return offset + size <= delivered; }
};

// Learns what ReadDatFile passes over, in file order. Each hook does nothing
// unless overridden; an exception from one ends the load.
class TDatObserver {
  public:
    virtual ~TDatObserver() = default;
    // The header as read, before its count is judged.
    virtual void OnDatHeader(std::int64_t /*fileSize*/, std::size_t /*delivered*/) {}
    // The table now holds count entries, one per record to be read.
    virtual void OnDatCount(std::int32_t /*count*/) {}
    virtual void OnDatRecord(const TDatRecordSeen& /*record*/) {}
    // Every counted record has been read.
    virtual void OnDatEnd() {}
};

// Reads a DAT channel file into the table. Resizing keeps the entries that
// stay in place; bytes past the end of the file leave fields as they were.
// Throws Error "Range check error" for a negative count and "Out of memory"
// for a table that cannot be had, both before changing anything; for a count
// beyond the table's budget the message goes on with the file's name (as
// the messages give it, see TFileReadStream::FullPath; empty for none), the
// count and what the file could hold. observer, when given, learns what the
// reading passes over.
void ReadDatFile(TReadStream& stream, TChannelTable& table, const TRowCallback& onRow,
                 const std::string& path = {}, TDatObserver* observer = nullptr);

}  // namespace ferrolist

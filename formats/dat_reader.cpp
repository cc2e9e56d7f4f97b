#include "dat_reader.h"

#include <new>

#include "block.h"
#include "error.h"
#include "files.h"
#include "identity_layout.h"

namespace ferrolist {

namespace {

using TRecord = TBlock<dat::kRecordRead>;

static_assert(dat::kAudioTable + dat::kAudioTableSize + 1 == dat::kAudioIndex);
static_assert(dat::kAudioItems * dat::kAudioItemSize <= dat::kAudioTableSize);
static_assert((dat::kAudioItems + 1) * dat::kAudioItemSize > dat::kAudioTableSize);
static_assert(sizeof(TChannelIDStruct) == identity::kSize);

// Step 2: the table takes exactly N entries. Room for all of them is had
// first, so that a count the memory cannot hold changes nothing; entries that
// stay keep their fields, and new ones are added zeroed as their records
// come (see TTableFill), so that each is written once.
void SizeTable(TChannelTable& table, std::int32_t count, std::int64_t fileBytes,
               const std::string& path) {
    if (count < 0) throw Error(msg::kRangeCheck);
    if (count > dat::kMaxEntries) {
        throw Error(msg::CountBeyondTable(path, count, dat::kMaxEntries, fileBytes,
                                          dat::kHeaderSize, dat::kRecordRead));
    }
    const auto entries = static_cast<std::size_t>(count);
    try {
        table.DtCh.reserve(entries);
    } catch (const std::bad_alloc&) {
        throw Error(msg::kOutOfMemory);
    }
    if (table.DtCh.size() > entries) table.DtCh.resize(entries);
    table.Cnt = count;
}

// The table's entries past the old ones: each is added zeroed just before its
// record is read into it. However the reading ends, the table then holds
// exactly Cnt entries, the ones no record reached zeroed.
class TTableFill {
  public:
    explicit TTableFill(TChannelTable& table) : table_(table) {}
    TTableFill(const TTableFill&) = delete;
    TTableFill& operator=(const TTableFill&) = delete;
    // Within the room SizeTable reserved: never allocates.
    ~TTableFill() { table_.DtCh.resize(static_cast<std::size_t>(table_.Cnt)); }

    TChannels& Entry(std::int32_t i) {
        const auto index = static_cast<std::size_t>(i);
        if (index == table_.DtCh.size()) table_.DtCh.emplace_back();
        return table_.DtCh[index];
    }

  private:
    TChannelTable& table_;
};

std::size_t AudioItemOffset(std::size_t item, std::size_t field) {
    return dat::kAudioTable + item * dat::kAudioItemSize + field;
}

// AC3PID: the PID of the first item of type 4, if any; otherwise untouched.
void TakeAC3PID(const TRecord& record, TChannels& entry) {
    for (std::size_t item = 0; item < dat::kAudioItems; ++item) {
        if (record.Get<std::uint16_t>(AudioItemOffset(item, dat::kAudioItemType)) ==
            dat::kAC3Type) {
            record.TakeInto(entry.AC3PID, AudioItemOffset(item, dat::kAudioItemPID));
            return;
        }
    }
}

// AudioPID: the PID of the item the audio index selects, whatever its type.
// An index past the table has no PID to give. When the file ends before the
// index, AudioPID keeps what it held, as every field read past the end does.
void TakeAudioPID(const TRecord& record, TChannels& entry) {
    if (record.Delivered() <= dat::kAudioIndex) return;
    const std::size_t item = record.Get<std::uint8_t>(dat::kAudioIndex);
    if (item >= dat::kAudioItems) {
        entry.AudioPID = dat::kNoAudioPID;
        return;
    }
    record.TakeInto(entry.AudioPID, AudioItemOffset(item, dat::kAudioItemPID));
}

void TakeRest(const TRecord& record, TChannels& entry) {
    record.TakeInto(entry.Prov, dat::kProv);
    record.TakeInto(entry.VideoPID, dat::kVideoPID);
    record.TakeInto(entry.TTPID, dat::kTTPID);
    record.TakeInto(entry.PCRPID, dat::kPCRPID);
    record.TakeInto(entry.PMTPID, dat::kPMTPID);
    TakeAC3PID(record, entry);
    TakeAudioPID(record, entry);
    record.TakeInto(entry.SR, dat::kSR);
    record.TakeInto(entry.Pol, dat::kPol);
    record.TakeInto(entry.Numb, dat::kNumb);  // the two bytes after it are dropped
    record.TakeInto(entry.Crypt, dat::kCrypt);
}

TDatRecordSeen SeenOf(std::int32_t index, std::int64_t start, const TRecord& record) {
    return {index, start, record.Delivered(), record.Get<std::uint16_t>(dat::kLength),
            record.Get<std::uint8_t>(dat::kAudioIndex)};
}

}  // namespace

void ReadDatFile(TReadStream& stream, TChannelTable& table, const TRowCallback& onRow,
                 const std::string& path, TDatObserver* observer) {
    const TBlock<dat::kHeaderSize> header(stream);
    if (observer != nullptr) [[unlikely]]
        observer->OnDatHeader(stream.Size(), header.Delivered());
    SizeTable(table, header.Get<std::int32_t>(dat::kCountOffset), stream.Size(), path);
    if (observer != nullptr) [[unlikely]]
        observer->OnDatCount(table.Cnt);

    TTableFill fill(table);
    for (std::int32_t i = 0; i < table.Cnt; ++i) {
        const std::int64_t start = stream.Position();
        // The reads of one record follow each other without a gap, so the
        // 876 bytes are taken as one block and the fields by their offsets.
        const TRecord record(stream, TBorrow{});
        const auto length = record.Get<std::uint16_t>(dat::kLength);

        TChannels& entry = fill.Entry(i);
        TakeIdentity(record, dat::kChID, entry.ChID);
        record.TakeInto(entry.Name, dat::kName);
        if (onRow) onRow(i, RowText(entry));
        TakeRest(record, entry);
        entry.nnn = static_cast<std::uint16_t>(i);  // modulo 65536
        if (observer != nullptr) [[unlikely]]
            observer->OnDatRecord(SeenOf(i, start, record));

        // The next record starts L bytes after this one, whatever was read.
        stream.SetPosition(start + length);
    }
    if (observer != nullptr) [[unlikely]]
        observer->OnDatEnd();
}

}  // namespace ferrolist

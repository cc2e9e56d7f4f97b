/*
 * Checks ReadDatFile, which fills a TChannelTable from a DAT file read through a stream. The file
 * is a 20-byte header with the record count at offset 16, then one record per entry; the reader
 * maps the first 876 bytes of each record and steps on by the record's stated length. Tests build
 * files with the builders, read them through ReadInto, which also gathers the texts passed to the
 * row callback, and compare the table entry by entry. They pin down odd input: a refused count
 * leaves the table untouched, and any accepted count resizes the table. New entries start zeroed,
 * and bytes the file lacks leave the old field values in place. Parameterised suites walk counts,
 * record lengths, cuts in the first record and cuts in the header.
 */
#include "dat_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "builders.h"
#include "dat_counts.h"
#include "dat_cuts.h"
#include "dat_record_lengths.h"
#include "error.h"
#include "failing_stream.h"

namespace ferrolist {
namespace {

using testing::Bytes;
using testing::DatChannel;
using testing::DatFile;
using testing::DatFileWithCount;
using testing::TFailingStream;

// Texts handed to the row callback, in the order the callback was called.
struct Load {
    std::vector<std::u16string> rows;
};

// Reads bytes from memory into table, which may already hold entries from an earlier load, and
// returns the rows the callback saw. The check inside the callback fails unless indices arrive as
// 0, 1, 2, … with none skipped or repeated.
Load ReadInto(const Bytes& bytes, TChannelTable& table) {
    TMemoryReadStream stream(bytes);
    Load load;
    ReadDatFile(stream, table, [&](std::int32_t i, std::u16string_view text) {
        EXPECT_EQ(i, static_cast<std::int32_t>(load.rows.size()));
        load.rows.emplace_back(text);
    });
    return load;
}

// A channel with every field the reader maps set to a distinct non-zero value, so a field read
// from the wrong place shows up; only sid and name vary between calls. Its audio list has a type-3
// item at place 0 and a type-4 item at place 1, so AudioPID (index 0) and AC3PID come from
// different items.
DatChannel Full(std::uint16_t sid, std::u16string name) {
    DatChannel c;
    c.tid = 1107;
    c.sid = sid;
    c.satPos = 192;
    c.lnb = 0x0203;
    c.nid = 1;
    c.pcr = 77;
    c.freq = 11954000;
    c.name = std::move(name);
    c.provFill = 0xAB;
    c.videoPID = 1023;
    c.ttPID = 1027;
    c.pcrPID = 1024;
    c.pmtPID = 100;
    c.audio = {{0, 3, 1025}, {1, 4, 1026}};
    c.audioIndex = 0;
    c.sr = 27500000;
    c.pol = 1;
    c.crypt = 0;
    c.numb = 12;
    return c;
}

TEST(ReadDatFile, ReadsEveryFieldOfEachRecordInFileOrder) {
    TChannelTable table;
    const auto load =
        ReadInto(DatFile({Full(28006, u"Nordlicht TV"), Full(2, u"Zwei"), Full(3, u"")}), table);

    ASSERT_EQ(table.Cnt, 3);
    ASSERT_EQ(table.DtCh.size(), 3u);
    EXPECT_EQ(load.rows, (std::vector<std::u16string>{u"Nordlicht TV", u"Zwei", u""}));
    const TChannels& e = table.DtCh[0];
    EXPECT_EQ(e.ChID, (TChannelIDStruct{1107, 28006, 192, 0x0203, 1, 77, 11954000}));
    EXPECT_EQ(std::u16string(RowText(e)), u"Nordlicht TV");
    // A 12-unit name is followed by a NUL in the 64-unit field, and RowText gives the 12 units
    // before it.
    EXPECT_EQ(e.Name[12], u'\0');
    // Every one of the 64 provider bytes carries provFill; both ends are checked.
    EXPECT_EQ(e.Prov[0], 0xAB);
    EXPECT_EQ(e.Prov[63], 0xAB);
    EXPECT_EQ(e.VideoPID, 1023);
    EXPECT_EQ(e.TTPID, 1027);
    EXPECT_EQ(e.PCRPID, 1024);
    EXPECT_EQ(e.PMTPID, 100);
    EXPECT_EQ(e.AudioPID, 1025);
    EXPECT_EQ(e.AC3PID, 1026);
    EXPECT_EQ(e.SR, 27500000u);
    EXPECT_EQ(e.Pol, 1u);
    EXPECT_EQ(e.Crypt, 0u);
    EXPECT_EQ(e.Numb, 12);
    // Full never sets Serv or PMCPID, so they must read back zero.
    EXPECT_EQ(e.Serv, 0);
    EXPECT_EQ(e.PMCPID, 0);
    // nnn is the entry's ordinal in file order, set by the reader rather than read from the
    // record.
    for (std::uint16_t i = 0; i < 3; ++i) EXPECT_EQ(table.DtCh[i].nnn, i);
}

}  // namespace
}  // namespace ferrolist

namespace ferrolist {
namespace {

using testing::PutU16;
using testing::PutU8;

// Loads channels into a fresh table; used for expected tables and to give a later load an existing
// table to overwrite.
TChannelTable TableOf(const std::vector<DatChannel>& channels) {
    TChannelTable table;
    ReadInto(DatFile(channels), table);
    return table;
}

TEST(ReadDatFile, WithoutARowCallbackFillsTheSameTable) {
    const std::vector<DatChannel> channels = {Full(28006, u"Nordlicht TV"), Full(2, u"Zwei"),
                                              Full(3, u"")};
    const TChannelTable withRows = TableOf(channels);
    TChannelTable withoutRows;
    TMemoryReadStream stream(DatFile(channels));
    // An empty callback must be accepted and must leave the table exactly as a load that reports
    // rows would.
    ReadDatFile(stream, withoutRows, {});
    EXPECT_EQ(withoutRows.Cnt, withRows.Cnt);
    EXPECT_EQ(withoutRows.DtCh, withRows.DtCh);
}

// The count read against a file of three records: refused before the table
// changes, or the table sized to it, entries past the file zero but for
// their ordinal.
class DatCount : public ::testing::TestWithParam<testing::DatCountCase> {};

TEST_P(DatCount, RefusesWithItsMessageOrGivesThatManyEntriesAndRows) {
    using Refusal = testing::DatCountCase::Refusal;
    const testing::DatCountCase& c = GetParam();
    const std::vector<std::u16string> names = {u"One", u"Two", u"Three"};
    // The expected message below assumes exactly three records after the count.
    ASSERT_EQ(names.size(), testing::kRecordsBehindTheCount);
    const Bytes file =
        DatFileWithCount(c.count, {Full(5, names[0]), Full(6, names[1]), Full(7, names[2])});
    // A table from an earlier one-channel load, so a refusal can be seen to leave it untouched.
    TChannelTable table = TableOf({Full(9, u"Keep")});

    if (c.refusal != Refusal::None) {
        // 2648 is the 20 header bytes plus 3 × 876, hence the three records the message offers.
        const std::string expected =
            c.refusal == Refusal::RangeCheck
                ? std::string("Range check error")
                : "Out of memory: the header of the DAT file counts " + std::to_string(c.count) +
                      " channels, but a channel table holds at most " +
                      std::to_string(dat::kMaxEntries) +
                      "; the file's 2648 bytes could hold 3 records of 876 bytes";
        try {
            ReadInto(file, table);
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), expected);
        }
        // A refused count changes nothing: the single old entry with SID 9 is still there.
        ASSERT_EQ(table.Cnt, 1);
        EXPECT_EQ(table.DtCh[0].ChID.m_SID, 9);
        return;
    }

    const auto load = ReadInto(file, table);
    const auto count = static_cast<std::size_t>(c.count);
    ASSERT_EQ(table.Cnt, c.count);
    ASSERT_EQ(table.DtCh.size(), count);
    std::vector<std::u16string> rows(count);
    // Rows past the three records are expected empty; when the count is below three, only the
    // first count names appear.
    std::copy_n(names.begin(), std::min(count, names.size()), rows.begin());
    EXPECT_EQ(load.rows, rows);
    for (std::size_t i = names.size(); i < count; ++i) {
        // Entries past the file's records must equal an all-zero entry that keeps only its
        // ordinal; the loop stops at the first mismatch so a large count cannot flood the output.
        if (table.DtCh[i] != TChannels{.nnn = static_cast<std::uint16_t>(i)}) {
            ADD_FAILURE() << "entry " << i << " is not zero";
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, DatCount, ::testing::ValuesIn(testing::DatCounts()),
                         [](const auto& info) { return testing::DatCountName(info); });

// A PNG image named .dat: its width, high byte first, lands in the count.
TEST(ReadDatFile, TheOutOfMemoryMessageNamesTheFileAndWhatItCouldHold) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0,   0, 0,
                 0x0D, 'I', 'H', 'D', 'R',  0,    0,    0,    0x10};  // width 16: count 0x10000000
    // 20 + 2 × 876 + 875 = 2647 bytes, one short of three whole records, so the message offers 2
    // records.
    png.resize(20 + 2 * 876 + 875, 0x77);
    TMemoryReadStream stream(png);
    TChannelTable table;
    try {
        // Passing a path makes the message quote it in full where the unnamed form says "the DAT
        // file".
        ReadDatFile(
            stream, table, [](std::int32_t, std::u16string_view) {}, FullPathOf("logo.dat"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), "Out of memory: the header of \"" + FullPathOf("logo.dat") +
                                "\" counts 268435456 channels, but a channel table holds at "
                                "most " +
                                std::to_string(dat::kMaxEntries) +
                                "; the file's 2647 bytes could hold 2 records of 876 bytes");
    }
    // The refusal leaves the fresh table empty.
    EXPECT_EQ(table.Cnt, 0);
}

// Each entry is the record that begins where the lengths before it lead,
// read as if it stood alone at the start of a file: whatever lies before
// it, and past its first 876 bytes, has no effect on it.
class DatRecordLength : public ::testing::TestWithParam<testing::DatLengthCase> {};

TEST_P(DatRecordLength, EachEntryIsTheRecordWhereTheLengthsLeadReadAlone) {
    const testing::DatLengthCase& c = GetParam();
    const Bytes file =
        testing::DatFileOfLengths(c, [](std::uint16_t sid) { return Full(sid, u"Record"); });
    TChannelTable table;
    const auto load = ReadInto(file, table);
    ASSERT_EQ(table.Cnt, c.count);
    ASSERT_EQ(load.rows.size(), static_cast<std::size_t>(c.count));

    // Records begin right after the 20-byte header.
    std::int64_t start = 20;
    for (std::int32_t i = 0; i < c.count; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i) + " at " + std::to_string(start));
        // A one-record file holding only this record's bytes, which places them at offset 20 like
        // the first record of any file.
        Bytes alone = DatFileWithCount(1, {});
        // A start at or past the end yields the header alone, so the expected entry is whatever
        // the reader makes of a record with no bytes.
        if (start < static_cast<std::int64_t>(file.size())) {
            // At most 876 bytes are copied; anything after them belongs to no field of this entry.
            const auto end = std::min(start + 876, static_cast<std::int64_t>(file.size()));
            alone.insert(alone.end(), file.begin() + start, file.begin() + end);
        }
        TChannelTable aloneTable;
        ReadInto(alone, aloneTable);
        TChannels expected = aloneTable.DtCh[0];
        // The lone read gives ordinal 0, while in the whole file the ordinal is the entry's index.
        expected.nnn = static_cast<std::uint16_t>(i);
        const TChannels& e = table.DtCh[static_cast<std::size_t>(i)];
        EXPECT_EQ(e, expected);
        EXPECT_EQ(load.rows[static_cast<std::size_t>(i)], RowText(e));
        // NextRecordStart gives where the following record begins; the reader must land on the
        // same offset for the comparison to hold.
        start = testing::NextRecordStart(file, start);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, DatRecordLength, ::testing::ValuesIn(testing::DatRecordLengths()),
                         [](const auto& info) { return testing::DatLengthName(info); });

// The name field holds 64 units; with no NUL among them RowText must return all 64.
TEST(ReadDatFile, NameOfSixtyFourUnitsHasNoTerminatorAndAllShow) {
    const std::u16string name(64, u'W');
    TChannelTable table = TableOf({Full(1, name)});
    EXPECT_EQ(std::u16string(RowText(table.DtCh[0])), name);
}

// One audio-table case: the items, the stored index, and the AC3 and audio PIDs the reader must
// derive from them.
struct AudioCase {
    const char* label;
    std::vector<DatChannel::Audio> items;
    std::uint8_t index;
    std::uint16_t ac3;
    std::uint16_t audio;
};

class AudioTable : public ::testing::TestWithParam<AudioCase> {};
// gtest shows each case by its label, not by its bytes.
void PrintTo(const AudioCase& c, std::ostream* os) { *os << c.label; }

// AC3PID is the PID of the first type-4 item. AudioPID is the PID of the item the stored index
// picks, or kNoAudioPID when the index lies past the table's 26 places (0 to 25).
TEST_P(AudioTable, PicksAC3AndAudioPID) {
    DatChannel c;
    c.audio = GetParam().items;
    c.audioIndex = GetParam().index;
    TChannelTable table = TableOf({c});
    EXPECT_EQ(table.DtCh[0].AC3PID, GetParam().ac3);
    EXPECT_EQ(table.DtCh[0].AudioPID, GetParam().audio);
}

// In FirstTypeFourWins, index 7 picks the item at place 7, so AudioPID is 700, while AC3PID keeps
// the earlier type-4 item's 419.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioTable,
    ::testing::Values(AudioCase{"FirstTypeFourWins", {{3, 4, 419}, {7, 4, 700}}, 7, 419, 700},
                      AudioCase{"NoTypeFourLeavesZero", {{0, 3, 11}, {25, 2, 12}}, 0, 0, 11},
                      AudioCase{"IndexZero", {{0, 1, 365}}, 0, 0, 365},
                      AudioCase{"IndexTwentyFive", {{25, 1, 815}}, 25, 0, 815},
                      AudioCase{
                          "IndexPastTheTableGivesNoPID", {{0, 4, 5}}, 26, 5, dat::kNoAudioPID},
                      AudioCase{"IndexTwoFiftyFive", {{0, 4, 5}}, 255, 5, dat::kNoAudioPID}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ReadDatFile, TypeFourInThePartialItemHasNoEffect) {
    DatChannel c;
    // The record's audio table begins 349 bytes in, after the 20-byte header; items are 18 bytes
    // apart, so 26 × 18 = 468 is where a 27th would start.
    Bytes file = DatFile({c});
    // Table bytes 468-469: the type of a 27th item, cut by the table's end.
    PutU16(file, 20 + 349 + 468, 4);
    // A PID for that cut item; AC3PID staying 0 shows that neither value is taken.
    PutU16(file, 20 + 349 + 476, 0x1234);
    TChannelTable table;
    ReadInto(file, table);
    EXPECT_EQ(table.DtCh[0].AC3PID, 0);
}

TEST(ReadDatFile, NumbTakesTwoBytesAndFlagsAreAnyNonzeroValue) {
    DatChannel c;
    c.numb = 0x0102;
    c.pol = 2;
    c.crypt = 0x80000000u;
    Bytes file = DatFile({c});
    PutU16(file, 20 + 849, 0xFFFF);  // the two bytes after Numb are dropped
    TChannelTable table;
    ReadInto(file, table);
    // 0x0102 needs both bytes, so a one-byte read would fail here; Pol and Crypt are checked only
    // as non-zero, since 2 and 0x80000000 must not read back as zero.
    EXPECT_EQ(table.DtCh[0].Numb, 0x0102);
    EXPECT_NE(table.DtCh[0].Pol, 0u);
    EXPECT_NE(table.DtCh[0].Crypt, 0u);
}

TEST(ReadDatFile, OrdinalWrapsAtSixtyFiveThousandFiveHundredThirtySix) {
    // Length 0 keeps every record at the file's end: a cheap large count.
    TChannelTable table;
    ReadInto(DatFileWithCount(65538, {}), table);
    ASSERT_EQ(table.Cnt, 65538);
    // nnn is 16 bits wide, so ordinal 65536 wraps to 0 and 65537 to 1.
    EXPECT_EQ(table.DtCh[65535].nnn, 65535);
    EXPECT_EQ(table.DtCh[65536].nnn, 0);
    EXPECT_EQ(table.DtCh[65537].nnn, 1);
}

TEST(ReadDatFile, SecondLoadShrinksOrGrowsKeepingEntriesInPlace) {
    TChannelTable table = TableOf({Full(1, u"A"), Full(2, u"B"), Full(3, u"C")});
    // Shrinking to one entry drops the rest, and the first entry is overwritten by the new record.
    ReadInto(DatFile({Full(10, u"X")}), table);
    ASSERT_EQ(table.Cnt, 1);
    ASSERT_EQ(table.DtCh.size(), 1u);
    EXPECT_EQ(table.DtCh[0].ChID.m_SID, 10);

    // Growing: added entries start zeroed, even past the end of the file.
    ReadInto(DatFileWithCount(3, {Full(20, u"Y")}), table);
    ASSERT_EQ(table.Cnt, 3);
    // Added entries hold only their ordinal, because the file has no bytes for them.
    EXPECT_EQ(table.DtCh[1], (TChannels{.nnn = 1}));
    EXPECT_EQ(table.DtCh[2], (TChannels{.nnn = 2}));
}

TEST(ReadDatFile, AReadErrorPartWayLeavesTheCountedEntriesOldOnesKeptNewOnesZero) {
    TChannelTable table = TableOf({Full(1, u"Old one"), Full(2, u"Old two")});
    const TChannels secondBefore = table.DtCh[1];
    // The header and the first record come; the second record's read fails.
    TFailingStream stream(DatFile({Full(11, u"A"), Full(12, u"B"), Full(13, u"C")}), 2);
    EXPECT_THROW(ReadDatFile(stream, table, [](std::int32_t, std::u16string_view) {}), Error);
    // The table is sized to the count before any record is read, so Cnt is 3 even though reading
    // stopped.
    ASSERT_EQ(table.Cnt, 3);
    ASSERT_EQ(table.DtCh.size(), 3u);
    EXPECT_EQ(table.DtCh[0].ChID.m_SID, 11);
    // Entry 1 keeps its old contents, ordinal included, because its read failed before anything
    // was written to it.
    EXPECT_EQ(table.DtCh[1], secondBefore);
    // Entry 2 is new and was never reached: it is fully zero, without even its ordinal.
    EXPECT_EQ(table.DtCh[2], TChannels{});
}

TEST(ReadDatFile, FieldsPastTheEndKeepTheEarlierLoadsValues) {
    TChannelTable table = TableOf({Full(1, u"Old one"), Full(2, u"Old two")});
    const TChannels before = table.DtCh[1];
    const auto load = ReadInto(DatFileWithCount(2, {Full(3, u"New")}), table);
    // The row for an entry with no bytes in the file reports the old name that entry kept.
    EXPECT_EQ(load.rows[1], u"Old two");
    TChannels expected = before;
    // Only the ordinal is rewritten; every other field keeps the earlier load's value.
    expected.nnn = 1;
    EXPECT_EQ(table.DtCh[1], expected);
}

// Cutting the file at every length from a field boundary of the first
// record up to the next one: each field holds the bytes the file still had,
// and the old value's bytes for the rest.
class DatCutInFirstRecord : public ::testing::TestWithParam<std::size_t> {};

TEST_P(DatCutInFirstRecord, EveryLengthUpToTheNextBoundaryFillsOnlyTheBytesFound) {
    const auto& boundaries = testing::DatRecordBoundaries();
    const std::size_t from = GetParam();
    const auto next = std::upper_bound(boundaries.begin(), boundaries.end(), from);
    // The last boundary has no successor, so only that one length is tried there.
    const std::size_t to = next == boundaries.end() ? from + 1 : *next;

    DatChannel c = Full(0x1234, u"Cut here");
    // With index 1, the full read's AudioPID is the place-1 item's PID (1026), distinct from old's
    // 0xBBBB.
    c.audioIndex = 1;
    const Bytes whole = DatFile({c});
    TChannelTable complete;
    ReadInto(whole, complete);
    const TChannels full = complete.DtCh[0];

    // A starting entry whose fields hold patterns no full read produces, so each byte can be
    // traced to the old or the new value.
    TChannels old{};
    old.Name.fill(u'\xFFFF');
    // A Freq of -1 is 0xFFFFFFFF, so every old Freq byte is 0xFF.
    old.ChID = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, -1};
    old.AudioPID = 0xBBBB;
    old.AC3PID = 0xCCCC;
    old.SR = 0xDDDDDDDD;

    for (std::size_t got = from; got < to; ++got) {  // bytes of the record in the file
        TChannelTable table;
        table.DtCh = {old};
        table.Cnt = 1;
        // The file keeps the 20-byte header and the first got bytes of the record.
        ReadInto(Bytes(whole.begin(), whole.begin() + static_cast<long>(20 + got)), table);
        const TChannels& e = table.DtCh[0];
        // Expected value of a little-endian field at offset with width bytes: byte k comes from
        // the new value when offset + k < got, else from the old. For the SID (offset 4, width 2,
        // new 0x1234), got = 5 takes byte 0 new and byte 1 old, giving 0xAA34.
        const auto byteOf = [&](std::uint64_t newV, std::uint64_t oldV, std::size_t offset,
                                std::size_t width) {
            std::uint64_t v = 0;
            for (std::size_t k = 0; k < width; ++k) {
                const std::uint64_t src = offset + k < got ? newV : oldV;
                v |= ((src >> (8 * k)) & 0xFF) << (8 * k);
            }
            return v;
        };
        SCOPED_TRACE(got);
        EXPECT_EQ(e.ChID.m_SID, byteOf(full.ChID.m_SID, old.ChID.m_SID, 4, 2));
        EXPECT_EQ(static_cast<std::uint32_t>(e.ChID.m_Freq),
                  byteOf(static_cast<std::uint32_t>(full.ChID.m_Freq),
                         static_cast<std::uint32_t>(old.ChID.m_Freq), 14, 4));
        EXPECT_EQ(e.Name[0], byteOf(full.Name[0], old.Name[0], 18, 2));
        EXPECT_EQ(e.SR, byteOf(full.SR, old.SR, 833, 4));
        // The ordinal is 0 however much of the record was read.
        EXPECT_EQ(e.nnn, 0);
        // The audio PID follows its index only once the index is in the file.
        if (got <= 830) {
            EXPECT_EQ(e.AudioPID, old.AudioPID);
        } else {
            EXPECT_EQ(e.AudioPID, full.AudioPID);
        }
        // AC3PID sits at 349 + 18 + 16 in the record, the PID of the place-1 item, which is the
        // type-4 one in Full.
        EXPECT_EQ(e.AC3PID, byteOf(full.AC3PID, old.AC3PID, 349 + 18 + 16, 2));
    }
}

INSTANTIATE_TEST_SUITE_P(Boundaries, DatCutInFirstRecord,
                         ::testing::ValuesIn(testing::DatRecordBoundaries()),
                         [](const auto& info) { return testing::DatBoundaryName(info); });

// A header cut short: the count's missing bytes count as zero, whatever the
// bytes before the count hold.
class DatCutInHeader : public ::testing::TestWithParam<testing::DatHeaderCut> {};

TEST_P(DatCutInHeader, MissingCountBytesAreZero) {
    const testing::DatHeaderCut& c = GetParam();
    Bytes header(16, 0xFF);
    header.resize(20);
    testing::PutI32(header, 16, testing::kCutHeaderCount);
    // c.count is what the count reads as once its bytes past c.size are taken as zero.
    header.resize(c.size);
    // A table from an earlier load, to show that the cut header still resizes it to c.count.
    TChannelTable table = TableOf({Full(1, u"A")});
    const auto load = ReadInto(header, table);
    EXPECT_EQ(table.Cnt, c.count);
    EXPECT_EQ(table.DtCh.size(), static_cast<std::size_t>(c.count));
    EXPECT_EQ(load.rows.size(), static_cast<std::size_t>(c.count));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DatCutInHeader, ::testing::ValuesIn(testing::DatHeaderCuts()),
                         [](const auto& info) { return testing::DatHeaderCutName(info); });

// What an observer learns, as lines: the reader's own walk, so that it
// can be compared with the byte offsets the file was built with.
struct RecordingDatObserver final : TDatObserver {
    std::vector<std::string> events;
    // size is the whole stream's length; delivered is how many header bytes were actually read.
    void OnDatHeader(std::int64_t size, std::size_t delivered) override {
        events.push_back("header " + std::to_string(size) + " " + std::to_string(delivered));
    }
    void OnDatCount(std::int32_t count) override {
        events.push_back("count " + std::to_string(count));
    }
    // Each record line carries its index, start offset, bytes delivered, stated length and audio
    // index.
    void OnDatRecord(const TDatRecordSeen& r) override {
        events.push_back("record " + std::to_string(r.index) + " at " + std::to_string(r.start) +
                         " got " + std::to_string(r.delivered) + " length " +
                         std::to_string(r.length) + " audio " + std::to_string(r.audioIndex));
    }
    void OnDatEnd() override { events.push_back("end"); }
};

TEST(ReadDatFile, TellsItsObserverEachRecordWhereTheLengthsPutIt) {
    DatChannel longOne = Full(1, u"A");
    longOne.length = 900;  // 24 bytes more than the reader takes
    DatChannel cut = Full(2, u"B");
    // An index past the 26 audio places; the observer still reports the raw 30.
    cut.audioIndex = 30;
    Bytes file = DatFileWithCount(3, {longOne, cut});
    file.resize(20 + 900 + 831);  // the second record ends after its audio index
    TChannelTable table;
    RecordingDatObserver observer;
    TMemoryReadStream stream(file);
    ReadDatFile(
        stream, table, [](std::int32_t, std::u16string_view) {}, {}, &observer);
    // Record 1 starts at 20 + 900 = 920 and gets the 831 bytes left. Record 2 starts at 920 + 876
    // = 1796, past the 1751-byte file, so it gets 0 bytes and its length reads 0.
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"header 1751 20", "count 3",
                                        "record 0 at 20 got 876 length 900 audio 0",
                                        "record 1 at 920 got 831 length 876 audio 30",
                                        "record 2 at 1796 got 0 length 0 audio 0", "end"}));

    // A count the reader refuses is seen, but no table and no record.
    RecordingDatObserver refused;
    // A count of -1 is refused, and the observer then hears only the header.
    TMemoryReadStream negative(DatFileWithCount(-1, {}));
    EXPECT_THROW(ReadDatFile(
                     negative, table, [](std::int32_t, std::u16string_view) {}, {}, &refused),
                 Error);
    EXPECT_EQ(refused.events, std::vector<std::string>{"header 20 20"});
}

}  // namespace
}  // namespace ferrolist

// DAT files that lie: counts the file cannot hold, record lengths that make
// records overlap, files that end inside the first record.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "builders.h"
#include "dat_counts.h"
#include "dat_cuts.h"
#include "dat_reader.h"
#include "dat_record_lengths.h"
#include "error.h"
#include "hostile_support.h"

namespace ferrolist::hostile {
namespace {

using testing::DatChannel;
using testing::DatFileWithCount;

constexpr std::size_t kHeader = 20;

DatChannel Record(std::uint16_t sid) {
    DatChannel c;
    c.tid = 1107;
    c.sid = sid;
    c.satPos = 192;
    c.lnb = 0x0203;
    c.nid = 1;
    c.pcr = 77;
    c.freq = 11954000 + sid;
    c.name = u"Record " + std::u16string(1, static_cast<char16_t>(u'A' + sid % 26));
    c.provFill = 0x5A;
    c.videoPID = 1023;
    c.ttPID = 1027;
    c.pcrPID = 1024;
    c.pmtPID = 100;
    c.audio = {{1, 4, 1026}, {2, 3, 1099}};
    c.audioIndex = 2;
    c.sr = 27500000;
    c.pol = 1;
    c.crypt = 5;
    c.numb = 12;
    return c;
}

// A table as an earlier load left it: two entries.
TChannelTable EarlierTable() {
    TChannelTable table;
    LoadDat(DatFileWithCount(2, {Record(901), Record(902)}), table);
    return table;
}

std::uint64_t LittleEndianAt(const Bytes& file, std::int64_t offset, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < width; ++k) {
        const std::int64_t at = offset + static_cast<std::int64_t>(k);
        if (at < static_cast<std::int64_t>(file.size())) {
            value |= std::uint64_t{file[static_cast<std::size_t>(at)]} << (8 * k);
        }
    }
    return value;
}

// ---------------------------------------------------------------------------
// Record counts.

// The message for a count past the budget, on the file of three records
// that the cases below load.
std::string OutOfMemory(std::int64_t count) {
    return msg::CountBeyondTable("", count, dat::kMaxEntries, 20 + 3 * 876, 20, 876);
}

std::optional<std::string> ErrorFor(const testing::DatCountCase& c) {
    using Refusal = testing::DatCountCase::Refusal;
    switch (c.refusal) {
        case Refusal::RangeCheck:
            return std::string(msg::kRangeCheck);
        case Refusal::OutOfMemory:
            return OutOfMemory(c.count);
        case Refusal::None:
            break;
    }
    return std::nullopt;
}

class DatCount : public ::testing::TestWithParam<testing::DatCountCase> {};

TEST_P(DatCount, RefusesOrSizesTheTableAsTheCountSays) {
    const testing::DatCountCase& c = GetParam();
    ASSERT_EQ(testing::kRecordsBehindTheCount, 3u);
    const Bytes file = DatFileWithCount(c.count, {Record(1), Record(2), Record(3)});
    TChannelTable table = EarlierTable();
    const TChannelTable before = table;

    const TDatLoad load = LoadDat(file, table);

    const std::optional<std::string> error = ErrorFor(c);
    EXPECT_EQ(load.error, error);
    if (error) {
        // Refused before anything changed: no row, the earlier table whole.
        EXPECT_TRUE(load.rows.empty());
        EXPECT_EQ(table.Cnt, before.Cnt);
        EXPECT_TRUE(table.DtCh == before.DtCh);
        return;
    }
    ASSERT_EQ(table.Cnt, c.count);
    ASSERT_EQ(table.DtCh.size(), static_cast<std::size_t>(c.count));
    EXPECT_EQ(load.rows.size(), static_cast<std::size_t>(c.count));
    // The three records, then entries past the end of the file: zero but for
    // their ordinal.
    for (std::size_t i = 0; i < table.DtCh.size(); ++i) {
        const TChannels& e = table.DtCh[i];
        if (i < 3) {
            EXPECT_EQ(e.ChID.m_SID, i + 1) << i;
        } else {
            TChannels zero;
            zero.nnn = static_cast<std::uint16_t>(i);
            if (!(e == zero)) {
                ADD_FAILURE() << "entry " << i << " is not zero";
                break;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, DatCount, ::testing::ValuesIn(testing::DatCounts()),
                         [](const auto& info) { return testing::DatCountName(info); });

// ---------------------------------------------------------------------------
// Record lengths: each record starts at the one before plus its length,
// whatever the bytes there hold.

class DatRecordLength : public ::testing::TestWithParam<testing::DatLengthCase> {};

TEST_P(DatRecordLength, NextRecordStartsAtThisStartPlusItsLength) {
    const testing::DatLengthCase& c = GetParam();
    const Bytes file = testing::DatFileOfLengths(c, Record);

    TChannelTable table;
    const TDatLoad load = LoadDat(file, table);
    ASSERT_FALSE(load.error);
    ASSERT_EQ(table.Cnt, c.count);
    EXPECT_EQ(load.rows.size(), static_cast<std::size_t>(c.count));

    // Where each record starts, followed through the length fields.
    std::int64_t start = kHeader;
    for (std::int32_t i = 0; i < c.count; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i) + " at " + std::to_string(start));
        const TChannels& e = table.DtCh[static_cast<std::size_t>(i)];
        EXPECT_EQ(e.ChID.m_TID, LittleEndianAt(file, start + 2, 2));
        EXPECT_EQ(e.ChID.m_SID, LittleEndianAt(file, start + 4, 2));
        EXPECT_EQ(static_cast<std::uint32_t>(e.ChID.m_Freq), LittleEndianAt(file, start + 14, 4));
        EXPECT_EQ(e.Name[0], LittleEndianAt(file, start + 18, 2));
        EXPECT_EQ(e.SR, LittleEndianAt(file, start + 833, 4));
        EXPECT_EQ(e.Crypt, LittleEndianAt(file, start + 859, 4));
        EXPECT_EQ(e.nnn, i);
        start = testing::NextRecordStart(file, start);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, DatRecordLength, ::testing::ValuesIn(testing::DatRecordLengths()),
                         [](const auto& info) { return testing::DatLengthName(info); });

// ---------------------------------------------------------------------------
// The file ends at a field boundary of the first record: the fields read so
// far come from the file, the rest keep what the entry held before.

struct Field {
    const char* name;
    std::size_t offset;  // in the record
    std::size_t width;   // bytes that must lie in the file for the field to change
    std::function<std::string(const TChannels&)> value;
};

template <class T>
std::string Number(T v) {
    return std::to_string(v);
}

std::string Units(const TName& name) {
    std::string s;
    for (const char16_t u : name) s += std::to_string(static_cast<unsigned>(u)) + " ";
    return s;
}

const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = {
        {"m_TID", 2, 2, [](const TChannels& e) { return Number(e.ChID.m_TID); }},
        {"m_SID", 4, 2, [](const TChannels& e) { return Number(e.ChID.m_SID); }},
        {"m_SatPosition", 6, 2, [](const TChannels& e) { return Number(e.ChID.m_SatPosition); }},
        {"m_LNB", 8, 2, [](const TChannels& e) { return Number(e.ChID.m_LNB); }},
        {"m_NID", 10, 2, [](const TChannels& e) { return Number(e.ChID.m_NID); }},
        {"m_PCR", 12, 2, [](const TChannels& e) { return Number(e.ChID.m_PCR); }},
        {"m_Freq", 14, 4, [](const TChannels& e) { return Number(e.ChID.m_Freq); }},
        {"Name", 18, 128, [](const TChannels& e) { return Units(e.Name); }},
        {"Prov", 210, 64, [](const TChannels& e) { return Number(e.Prov[0] + e.Prov[63]); }},
        {"VideoPID", 338, 2, [](const TChannels& e) { return Number(e.VideoPID); }},
        {"TTPID", 340, 2, [](const TChannels& e) { return Number(e.TTPID); }},
        {"PCRPID", 342, 2, [](const TChannels& e) { return Number(e.PCRPID); }},
        {"PMTPID", 344, 2, [](const TChannels& e) { return Number(e.PMTPID); }},
        // The whole audio table, then also the audio index.
        {"AC3PID", 349, 480, [](const TChannels& e) { return Number(e.AC3PID); }},
        {"AudioPID", 349, 482, [](const TChannels& e) { return Number(e.AudioPID); }},
        {"SR", 833, 4, [](const TChannels& e) { return Number(e.SR); }},
        {"Pol", 841, 4, [](const TChannels& e) { return Number(e.Pol); }},
        {"Numb", 847, 2, [](const TChannels& e) { return Number(e.Numb); }},
        {"Crypt", 859, 4, [](const TChannels& e) { return Number(e.Crypt); }},
    };
    return fields;
}

// What the entry held before the load: every field set, none like the file's.
TChannels OldEntry() {
    TChannels old;
    old.Name.fill(u'\x2222');
    old.Prov.fill(0x33);
    old.ChID = {0x4444, 0x4444, 0x4444, 0x4444, 0x4444, 0x4444, -4444};
    old.Numb = 0x5555;
    old.SR = 0x66666666;
    old.Pol = 0;
    old.Crypt = 0;
    old.VideoPID = old.TTPID = old.PCRPID = old.PMTPID = 0x7777;
    old.AudioPID = 0x8888;
    old.AC3PID = 0x9999;
    return old;
}

class DatCutInFirstRecord : public ::testing::TestWithParam<std::size_t> {};

TEST_P(DatCutInFirstRecord, FieldsReadSoFarComeFromTheFileTheRestKeepTheirOldValues) {
    const std::size_t cut = GetParam();
    const Bytes whole = DatFileWithCount(2, {Record(0x1234)});
    TChannelTable complete;
    LoadDat(whole, complete);
    const TChannels full = complete.DtCh[0];

    TChannelTable table;
    table.DtCh = {OldEntry()};
    table.Cnt = 1;
    const TDatLoad load = LoadDat(Bytes(whole.begin(), whole.begin() + kHeader + cut), table);

    ASSERT_FALSE(load.error);
    ASSERT_EQ(table.Cnt, 2);
    ASSERT_EQ(load.rows.size(), 2u);
    const TChannels& e = table.DtCh[0];
    for (const Field& f : Fields()) {
        const bool inFile = cut >= f.offset + f.width;
        EXPECT_EQ(f.value(e), f.value(inFile ? full : OldEntry()))
            << f.name << (inFile ? " from the file" : " as before");
    }
    EXPECT_EQ(e.nnn, 0);
    EXPECT_EQ(load.rows[0], RowText(e));
    // The second entry lies wholly past the end.
    TChannels second;
    second.nnn = 1;
    EXPECT_TRUE(table.DtCh[1] == second);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, DatCutInFirstRecord,
                         ::testing::ValuesIn(testing::DatRecordBoundaries()),
                         [](const auto& info) { return testing::DatBoundaryName(info); });

// The file ends inside the header: the count's missing bytes count as zero.
class DatCutInHeader : public ::testing::TestWithParam<testing::DatHeaderCut> {};

TEST_P(DatCutInHeader, MissingCountBytesAreZero) {
    const testing::DatHeaderCut c = GetParam();
    const Bytes whole = DatFileWithCount(testing::kCutHeaderCount, {Record(1)});
    TChannelTable table = EarlierTable();
    const TDatLoad load = LoadDat(Bytes(whole.begin(), whole.begin() + c.size), table);
    ASSERT_FALSE(load.error);
    EXPECT_EQ(table.Cnt, c.count);
    EXPECT_EQ(load.rows.size(), static_cast<std::size_t>(c.count));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DatCutInHeader, ::testing::ValuesIn(testing::DatHeaderCuts()),
                         [](const auto& info) { return testing::DatHeaderCutName(info); });

}  // namespace
}  // namespace ferrolist::hostile

/*
 * Tests the file check the command line runs: each DAT load goes through ReadDatFile with a
 * TDatCheck attached and is then closed with Finish, and each TREE load goes through ReadTreeFile
 * with a TTreeCheck bound to the same report. The DAT load must come first, because the tree check
 * matches group references against the channel table it fills. Each test builds its input with the
 * testing builders, or by patching bytes, and then checks three things: which kinds were found (in
 * the report's own order), each kind's count and typed examples, and the text lines
 * cli::FindingLine and cli::PrintFindings make from them.
 */
#include "check.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "builders.h"
#include "dat_reader.h"
#include "error.h"
#include "findings.h"
#include "tree_reader.h"

namespace ferrolist {
namespace {

using testing::Bytes;
using testing::DatChannel;
using testing::TreeContent;
using testing::TreeGroup;
using testing::TreeRef;
using Kind = TFindingKind;

// Bytes taken per DAT record, as the short-record line states; RecordAt steps by it.
constexpr std::size_t kRecord = 876;
constexpr std::size_t kDatHeader = 20;
// Offsets in the tree tests add these sizes: with no title entry, the first group starts at 2106,
// its entries at 2106 + 136 = 2242, and each short entry is 32 bytes.
constexpr std::size_t kTreeHeader = 2106;
constexpr std::size_t kGroupHeader = 136;
constexpr std::size_t kShortEntry = 32;

DatChannel Channel(std::uint16_t sid, std::u16string name = u"Channel") {
    return testing::ChannelWithSid(sid, std::move(name));
}

// Matches Channel(sid) in the table, as the clean test shows; changing sid or freqCode is how the
// tests make a reference miss.
TreeRef ShortRef(std::uint16_t sid) {
    TreeRef r;
    r.sid = sid;
    r.satPos = 192;
    r.freqCode = 23908;  // 500 x 23908 = 11954000
    return r;
}

// The table and the findings, gathered as `ferrolist-cli check` gathers them:
// one load of each file with its check attached. What a reader refuses ends
// the load with its Error, as it ends the command (see the program's own
// tests at the readers' limits in posix_end_to_end_test.cpp).
struct Checked {
    // Filled by the DAT load; a default Checked leaves it empty, so every tree reference then goes
    // unmatched.
    TChannelTable table;
    // Shared by both loads, so a tree check run after a DAT check adds its findings to the DAT
    // ones.
    TCheckReport report;
};

// Into c, which may hold a report to add to.
void CheckDatInto(Checked& c, const Bytes& dat) {
    TMemoryReadStream stream(dat);
    TDatCheck check(c.report);
    // If the reader throws here, Finish is never reached; the refused-count test relies on this to
    // expect an empty report.
    ReadDatFile(stream, c.table, {}, {}, &check);
    check.Finish(c.table);
}

Checked CheckDat(const Bytes& dat) {
    Checked c;
    CheckDatInto(c, dat);
    return c;
}

void CheckTree(Checked& c, const Bytes& tree) {
    TMemoryReadStream stream(tree);
    // The tree read into scratch is thrown away; only the findings in c.report are kept.
    TChannelTree scratch;
    TTreeCheck check(c.report);
    // c.table is passed, so the references are resolved against whatever CheckDat loaded into c
    // before.
    ReadTreeFile(
        stream, c.table, scratch, [] {}, nullptr, &check);
}

// Lists only the kinds with a nonzero count, in the order report.All() gives them and not the
// order they were met; for example, LongName comes before WideCharacter.
std::vector<Kind> KindsFound(const TCheckReport& report) {
    std::vector<Kind> kinds;
    for (const TFinding& f : report.All()) {
        if (f.count > 0) kinds.push_back(f.kind);
    }
    return kinds;
}

template <Kind kind>
const TExampleOf<kind>& At(const TCheckReport& report, std::size_t k) {
    // Gets the k-th kept example of one kind, typed by that kind.
    return ExampleAt<kind>(report[kind], k);
}

// Offset of record i when every record is full length, e.g. RecordAt(1) = 20 + 876 = 896 and
// RecordAt(3) = 2648.
std::int64_t RecordAt(std::size_t i) { return static_cast<std::int64_t>(kDatHeader + i * kRecord); }

TEST(CheckClean, WellFormedFilesGiveNoFindings) {
    // U+00C4 is within Latin-1, so this name gives no wide-character finding.
    Checked c = CheckDat(testing::DatFile({Channel(1), Channel(2, u"\u00c4rzte TV")}));
    TreeContent selectList;
    selectList.title = u"Satellites";
    selectList.groups = {TreeGroup{u"A", {ShortRef(1), ShortRef(2)}},
                         TreeGroup{u"B", {ShortRef(2)}}};
    CheckTree(c, testing::TreeFile(selectList));
    EXPECT_TRUE(c.report.Empty()) << ::testing::PrintToString(KindsFound(c.report));
    EXPECT_EQ(KindsFound(c.report), std::vector<Kind>{});
}

TEST(CheckCountPastEnd, CountsTheRecordsTheFileDoesNotHold) {
    const Checked c = CheckDat(testing::DatFileWithCount(5, {Channel(1), Channel(2), Channel(3)}));
    EXPECT_EQ(KindsFound(c.report), std::vector<Kind>{Kind::CountPastEnd});
    const TFinding& f = c.report[Kind::CountPastEnd];
    // The header counts 5 and the file holds 3, so records 3 and 4 are counted, but only one
    // example is kept for the run.
    EXPECT_EQ(f.count, 2u);
    ASSERT_EQ(f.examples.size(), 1u);
    // Fields: first missing record, its offset, the count in the header, and the records held.
    EXPECT_EQ(At<Kind::CountPastEnd>(c.report, 0), (finding::TCountPastEnd{3, RecordAt(3), 5, 3}));
}

TEST(CheckCountPastEnd, ARecordCutByTheEndIsNotHeld) {
    Bytes dat = testing::DatFile({Channel(1), Channel(2)});
    // Removing one byte cuts the last record short, so it counts as missing even though most of
    // its bytes are present.
    dat.resize(dat.size() - 1);
    const Checked c = CheckDat(dat);
    const TFinding& f = c.report[Kind::CountPastEnd];
    EXPECT_EQ(f.count, 1u);
    EXPECT_EQ(At<Kind::CountPastEnd>(c.report, 0), (finding::TCountPastEnd{1, RecordAt(1), 2, 1}));
}

TEST(CheckCountPastEnd, AnEmptyFileCountingNothingIsClean) {
    // A header that counts 0 records, followed by no records, gives nothing to report.
    EXPECT_TRUE(CheckDat(testing::DatFile({})).report.Empty());
}

TEST(CheckShortRecord, NamesEachRecordBelowTheLengthRead) {
    // Record 1 is 500 bytes long: record 2 starts inside what the reader takes
    // of record 1.
    DatChannel shortOne = Channel(2);
    shortOne.length = 500;
    const Checked c = CheckDat(testing::DatFile({Channel(1), shortOne, Channel(3)}));
    EXPECT_EQ(KindsFound(c.report), std::vector<Kind>{Kind::ShortRecord});
    const TFinding& f = c.report[Kind::ShortRecord];
    EXPECT_EQ(f.count, 1u);
    // The example gives the record number, its offset and its stated length.
    EXPECT_EQ(At<Kind::ShortRecord>(c.report, 0), (finding::TShortRecord{1, RecordAt(1), 500}));
}

TEST(CheckShortRecord, LengthZeroMakesEveryLaterRecordRepeatIt) {
    // Built by hand: record 1 holds all 876 bytes but says its length is 0.
    Bytes dat(kDatHeader, 0);
    // The record count sits at header offset 16; 4 is more than the two records appended below.
    testing::PutI32(dat, 16, 4);
    Bytes first = testing::DatRecord(Channel(1));
    Bytes second = testing::DatRecord(Channel(2));
    // Zeroes the first 16-bit field of the second record, which the reader takes as its length.
    testing::PutU16(second, 0, 0);
    dat.insert(dat.end(), first.begin(), first.end());
    dat.insert(dat.end(), second.begin(), second.end());

    const Checked c = CheckDat(dat);
    const TFinding& shortRecords = c.report[Kind::ShortRecord];
    // File size is 20 + 2 x 876 = 1772, and every read of 876 bytes from 896 ends exactly there,
    // which is why nothing counts past the end.
    EXPECT_EQ(shortRecords.count, 3u);  // records 1, 2 and 3 all start at record 1
    for (std::int64_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(At<Kind::ShortRecord>(c.report, static_cast<std::size_t>(i - 1)),
                  (finding::TShortRecord{i, RecordAt(1), 0}));
    }
    // The repeats are channels of the same identity as record 1; the file holds
    // every record the header counts.
    const TFinding& same = c.report[Kind::SameIdentity];
    EXPECT_EQ(same.count, 2u);
    EXPECT_EQ(At<Kind::SameIdentity>(c.report, 0), (finding::TSameIdentity{2, 1}));
    EXPECT_EQ(At<Kind::SameIdentity>(c.report, 1), (finding::TSameIdentity{3, 1}));
    EXPECT_EQ(c.report[Kind::CountPastEnd].count, 0u);
}

TEST(CheckAudioIndex, IndexesFromTwentySixOnAreReported) {
    DatChannel last = Channel(1);
    // The field lies 830 bytes into the record, as the expected offsets show.
    last.audioIndex = 25;  // the last item inside the table
    DatChannel past = Channel(2);
    past.audioIndex = 26;
    DatChannel far = Channel(3);
    far.audioIndex = 255;
    const Checked c = CheckDat(testing::DatFile({last, past, far}));
    EXPECT_EQ(KindsFound(c.report), std::vector<Kind>{Kind::AudioIndexPastTable});
    const TFinding& f = c.report[Kind::AudioIndexPastTable];
    EXPECT_EQ(f.count, 2u);
    EXPECT_EQ(At<Kind::AudioIndexPastTable>(c.report, 0),
              (finding::TAudioIndexPastTable{1, RecordAt(1) + 830, 26}));
    EXPECT_EQ(At<Kind::AudioIndexPastTable>(c.report, 1),
              (finding::TAudioIndexPastTable{2, RecordAt(2) + 830, 255}));
}

TEST(CheckLongName, NamesPastThirtyUnits) {
    const std::u16string thirty(30, u'n');
    const Checked c = CheckDat(testing::DatFile(
        {Channel(1, thirty), Channel(2, thirty + u"x"), Channel(3, std::u16string(64, u'm'))}));
    EXPECT_EQ(KindsFound(c.report), std::vector<Kind>{Kind::LongName});
    const TFinding& f = c.report[Kind::LongName];
    EXPECT_EQ(f.count, 2u);
    EXPECT_EQ(At<Kind::LongName>(c.report, 0), (finding::TLongName{1, 31}));
    EXPECT_EQ(At<Kind::LongName>(c.report, 1), (finding::TLongName{2, 64}));
}

TEST(CheckWideCharacter, FirstUnitAboveLatin1AmongThoseWritten) {
    const std::u16string thirty(30, u'a');
    const Checked c = CheckDat(testing::DatFile({
        Channel(1, u"\u00ff only Latin-1"), Channel(2, u"\u0141\u00f3d\u017a"),
        Channel(3, u"Smile \U0001F600"),
        Channel(4, thirty + u"\u0141"),  // past what a DVB98 entry keeps: only too long
    }));
    EXPECT_EQ(KindsFound(c.report), (std::vector<Kind>{Kind::LongName, Kind::WideCharacter}));
    const TFinding& f = c.report[Kind::WideCharacter];
    EXPECT_EQ(f.count, 2u);
    EXPECT_EQ(At<Kind::WideCharacter>(c.report, 0), (finding::TWideCharacter{1, 0x0141, 0}));
    // Named by its code point, not by half of its surrogate pair.
    EXPECT_EQ(At<Kind::WideCharacter>(c.report, 1), (finding::TWideCharacter{2, 0x1F600, 6}));
}

TEST(CheckWideCharacter, APairAtTheEdgeCountsAndALoneUnitIsReportedAsItself) {
    const std::u16string smile = u"\U0001F600";
    const std::u16string lone(1, char16_t{0xDC00});
    const Checked c = CheckDat(testing::DatFile({
        Channel(1, u"x" + smile + u"\u0100"),
        Channel(2, std::u16string(29, u'a') + smile),  // its first unit is the 30th, kept
        Channel(3, std::u16string(30, u'a') + smile),  // wholly past the 30 kept
        Channel(4, u"ab" + lone),
    }));
    const TFinding& f = c.report[Kind::WideCharacter];
    EXPECT_EQ(f.count, 3u);
    EXPECT_EQ(At<Kind::WideCharacter>(c.report, 0), (finding::TWideCharacter{0, 0x1F600, 1}));
    EXPECT_EQ(At<Kind::WideCharacter>(c.report, 1), (finding::TWideCharacter{1, 0x1F600, 29}));
    EXPECT_EQ(At<Kind::WideCharacter>(c.report, 2), (finding::TWideCharacter{3, 0xDC00, 2}));
}

TEST(CheckSameIdentity, LaterChannelsWithAnEarlierIdentity) {
    DatChannel otherPcr = Channel(1, u"Copy");
    // The name differs as well, so neither the name nor PCR is part of the identity.
    otherPcr.pcr = 99;  // m_PCR is not part of the identity
    DatChannel otherFreq = Channel(1);
    otherFreq.freq += 1;
    DatChannel otherLnb = Channel(1);
    otherLnb.lnb = 2;
    // Records 2, 5 and 6 repeat records 0, 1 and 0; records 3 and 4 differ in frequency or LNB and
    // are not reported.
    const Checked c = CheckDat(testing::DatFile(
        {Channel(1), Channel(2), otherPcr, otherFreq, otherLnb, Channel(2), Channel(1)}));
    EXPECT_EQ(KindsFound(c.report), std::vector<Kind>{Kind::SameIdentity});
    const TFinding& f = c.report[Kind::SameIdentity];
    EXPECT_EQ(f.count, 3u);
    EXPECT_EQ(At<Kind::SameIdentity>(c.report, 0), (finding::TSameIdentity{2, 0}));
    EXPECT_EQ(At<Kind::SameIdentity>(c.report, 1), (finding::TSameIdentity{5, 1}));
    // Record 6 is named against record 0, the first holder of that identity, and not against
    // record 2.
    EXPECT_EQ(At<Kind::SameIdentity>(c.report, 2), (finding::TSameIdentity{6, 0}));
}

TEST(CheckSameIdentity, EntriesPastTheEndOfTheFileAreNotCompared) {
    // Entries 1 to 3 are all zeros, not channels of the file.
    const Checked c = CheckDat(testing::DatFileWithCount(4, {Channel(1)}));
    EXPECT_EQ(KindsFound(c.report), std::vector<Kind>{Kind::CountPastEnd});
}

TEST(CheckUnmatchedReference, ShortLayout) {
    Checked c = CheckDat(testing::DatFile({Channel(1), Channel(2)}));
    TreeContent selectList;
    TreeRef wrongFreq = ShortRef(1);
    wrongFreq.freqCode += 1;
    selectList.groups = {TreeGroup{u"A", {ShortRef(1), ShortRef(7)}}, TreeGroup{u"B", {wrongFreq}}};
    CheckTree(c, testing::TreeFile(selectList));
    EXPECT_EQ(KindsFound(c.report), std::vector<Kind>{Kind::UnmatchedReference});
    const TFinding& f = c.report[Kind::UnmatchedReference];
    EXPECT_EQ(f.count, 2u);
    // 2106 + 136 = 2242, the offset of group 0's first entry.
    const std::int64_t entries = kTreeHeader + kGroupHeader;
    const auto& first = At<Kind::UnmatchedReference>(c.report, 0);
    EXPECT_EQ(first.group, 0);
    EXPECT_EQ(first.entry, 1);
    // Entry 1 of group 0 starts at 2242 + 32 = 2274.
    EXPECT_EQ(first.offset, entries + kShortEntry);
    EXPECT_EQ(first.reference.kind, TChannelRef::Kind::Short);
    EXPECT_EQ(first.reference.sid, 7);
    // Group 1 starts after group 0's header and two entries: 2242 + 64 = 2306, so its entry 0 is
    // at 2306 + 136 = 2442.
    const std::int64_t secondGroup = entries + 2 * kShortEntry;
    const auto& second = At<Kind::UnmatchedReference>(c.report, 1);
    EXPECT_EQ(second.group, 1);
    EXPECT_EQ(second.entry, 0);
    EXPECT_EQ(second.offset, secondGroup + kGroupHeader);
    // The reference misses on freqCode alone; its sid and satPos match channel 1.
    EXPECT_EQ(second.reference.freqCode, 23909);
}

TEST(CheckUnmatchedReference, IdentityLayout) {
    Checked c = CheckDat(testing::DatFile({Channel(1)}));
    TreeRef same;
    same.tid = 1107;
    same.sid = 1;
    same.satPos = 192;
    same.lnb = 1;
    same.nid = 1;
    same.freq = 11954000;
    same.pcrPlace = 5;  // not compared
    TreeRef otherNid = same;
    otherNid.nid = 2;
    TreeContent selectList;
    // Selects the identity entry layout; these fields must match Channel(1) for `same` to match.
    selectList.layoutCode = 106;
    selectList.groups = {TreeGroup{u"A", {same, otherNid}}};
    CheckTree(c, testing::TreeFile(selectList));
    const TFinding& f = c.report[Kind::UnmatchedReference];
    EXPECT_EQ(f.count, 1u);
    const auto& e = At<Kind::UnmatchedReference>(c.report, 0);
    EXPECT_EQ(e.group, 0);
    EXPECT_EQ(e.entry, 1);
    // Entry 1 starts 29 bytes after entry 0, so entries in this layout take 29 bytes.
    EXPECT_EQ(e.offset, kTreeHeader + kGroupHeader + 29);
    EXPECT_EQ(e.reference.kind, TChannelRef::Kind::Identity);
    EXPECT_EQ(e.reference.id.m_NID, 2);
}

TEST(CheckUnmatchedReference, AnEmptyTableMatchesNothing) {
    Checked c = CheckDat(testing::DatFile({}));
    TreeContent selectList;
    selectList.groups = {TreeGroup{u"A", {ShortRef(1), ShortRef(2), ShortRef(3)}}};
    CheckTree(c, testing::TreeFile(selectList));
    // Each reference is counted, not just each group.
    EXPECT_EQ(c.report[Kind::UnmatchedReference].count, 3u);
}

// Two groups with one reference each; the first group's size as given.
Bytes TwoGroups(std::int64_t firstSize, std::int64_t firstGroup = -1) {
    TreeContent selectList;
    selectList.firstGroup = firstGroup;
    selectList.groups = {TreeGroup{u"A", {ShortRef(1)}, firstSize}, TreeGroup{u"B", {ShortRef(1)}}};
    return testing::TreeFile(selectList);
}

class CheckGroups : public ::testing::Test {
  protected:
    Checked c = CheckDat(testing::DatFile({Channel(1)}));
    // 136 + 32 = 168 bytes, which is what a group with one short reference actually takes.
    const std::int64_t taken = kGroupHeader + kShortEntry;  // one short entry
};

TEST_F(CheckGroups, ContiguousGroupsAreClean) {
    CheckTree(c, TwoGroups(taken));
    EXPECT_TRUE(c.report.Empty());
}

TEST_F(CheckGroups, ASmallerSizeOverlapsTheNextGroup) {
    // The next group is read at 2106 + 158, ten bytes before group 0 ends at 2106 + 168.
    CheckTree(c, TwoGroups(taken - 10));
    const TFinding& f = c.report[Kind::GroupOverlap];
    EXPECT_EQ(f.count, 1u);
    EXPECT_EQ(At<Kind::GroupOverlap>(c.report, 0),
              (finding::TGroupSpan{0, kTreeHeader, taken - 10, taken}));
    EXPECT_EQ(c.report[Kind::GroupGap].count, 0u);
}

TEST_F(CheckGroups, ALargerSizeLeavesAGap) {
    // A size 100 bytes larger skips 100 bytes past group 0's end before group 1.
    CheckTree(c, TwoGroups(taken + 100));
    EXPECT_EQ(KindsFound(c.report), std::vector<Kind>{Kind::GroupGap});
    EXPECT_EQ(At<Kind::GroupGap>(c.report, 0),
              (finding::TGroupSpan{0, kTreeHeader, taken + 100, taken}));
}

TEST_F(CheckGroups, SizeZeroReadsTheSameGroupAgain) {
    TreeContent selectList;
    // The count is larger than the one group written, so the reader keeps reading at the same
    // offset.
    selectList.groupCount = 3;
    selectList.groups = {TreeGroup{u"A", {ShortRef(1)}, 0}};
    CheckTree(c, testing::TreeFile(selectList));
    // Group 0 and its repeat 1 are each followed by a group that starts at
    // their own start; the last one is followed by nothing.
    const TFinding& f = c.report[Kind::GroupOverlap];
    EXPECT_EQ(f.count, 2u);
    EXPECT_EQ(At<Kind::GroupOverlap>(c.report, 0), (finding::TGroupSpan{0, kTreeHeader, 0, taken}));
    EXPECT_EQ(At<Kind::GroupOverlap>(c.report, 1), (finding::TGroupSpan{1, kTreeHeader, 0, taken}));
}

TEST_F(CheckGroups, AMoveBeforeTheStartIsRefusedAndOverlaps) {
    TreeContent selectList;
    selectList.groupCount = 2;
    // The stated size would move before the file's start; it is still reported with the size as
    // stored.
    selectList.groups = {TreeGroup{u"A", {ShortRef(1)}, -100000}};
    CheckTree(c, testing::TreeFile(selectList));
    EXPECT_EQ(At<Kind::GroupOverlap>(c.report, 0),
              (finding::TGroupSpan{0, kTreeHeader, -100000, taken}));
}

TEST_F(CheckGroups, TheLastGroupsSizeLeadsNowhere) {
    TreeContent selectList;
    // The last group's size is never used to find another group, so even 5000 is not reported.
    selectList.groups = {TreeGroup{u"A", {ShortRef(1)}}, TreeGroup{u"B", {ShortRef(1)}, 5000}};
    CheckTree(c, testing::TreeFile(selectList));
    EXPECT_TRUE(c.report.Empty());
}

TEST_F(CheckGroups, TheFirstGroupAgainstTheHeader) {
    // The first group starts at 2106 + 64 = 2170, leaving a 64-byte gap after the header; kNoGroup
    // with start 0 stands for the header.
    CheckTree(c, TwoGroups(taken, kTreeHeader + 64));
    EXPECT_EQ(KindsFound(c.report), std::vector<Kind>{Kind::GroupGap});
    EXPECT_EQ(At<Kind::GroupGap>(c.report, 0),
              (finding::TGroupSpan{finding::kNoGroup, 0, kTreeHeader + 64, kTreeHeader}));

    Checked inside = CheckDat(testing::DatFile({Channel(1)}));
    // Placing the first group at 2000 puts it inside the 2106-byte header, which is reported as an
    // overlap.
    CheckTree(inside, TwoGroups(taken, 2000));
    EXPECT_EQ(At<Kind::GroupOverlap>(inside.report, 0),
              (finding::TGroupSpan{finding::kNoGroup, 0, 2000, kTreeHeader}));
}

TEST(CheckHeaderCut, AFileThatEndsInsideItsHeaderIsReported) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kDatHeader - 1}) {
        // Sizes 0, 1 and 19 all end before the 20-byte header does.
        const Checked c = CheckDat(Bytes(size, 0));
        EXPECT_EQ(KindsFound(c.report), std::vector<Kind>{Kind::DatHeaderCut}) << size;
        EXPECT_EQ(At<Kind::DatHeaderCut>(c.report, 0),
                  (finding::THeaderCut{static_cast<std::int64_t>(size), kDatHeader}));
    }
    // A full header that counts 0 records is clean.
    EXPECT_TRUE(CheckDat(Bytes(kDatHeader, 0)).report.Empty());

    for (const std::size_t size : {std::size_t{0}, kTreeHeader - 1}) {
        Checked c = CheckDat(testing::DatFile({Channel(1)}));
        Bytes tree = testing::TreeFile(TreeContent{});
        // Cutting a valid tree file to 0 or 2105 bytes leaves an incomplete header.
        tree.resize(size);
        CheckTree(c, tree);
        EXPECT_EQ(KindsFound(c.report), std::vector<Kind>{Kind::TreeHeaderCut}) << size;
        EXPECT_EQ(At<Kind::TreeHeaderCut>(c.report, 0),
                  (finding::THeaderCut{static_cast<std::int64_t>(size), kTreeHeader}));
    }
}

// Where a group's name lies: after its 4-byte size.
std::int64_t GroupNameAt(std::int64_t groupStart) { return groupStart + 4; }

TEST(CheckGroupNames, LongAndWideGroupNamesAsAGroupEntryKeepsThem) {
    Checked c = CheckDat(testing::DatFile({Channel(1)}));
    TreeContent treeContent;
    // The title is not checked here, because the first group has a matched channel.
    treeContent.title = u"Title that gives no entry: its first group has channels \u0141";
    const std::u16string longest(32, u'g');
    treeContent.groups = {
        TreeGroup{longest, {ShortRef(1)}},                    // exactly what fits
        TreeGroup{longest + u"!", {}},                        // one unit too many
        TreeGroup{u"\u0141\u00f3d\u017a", {ShortRef(1)}},     // low bytes only
        TreeGroup{std::u16string(32, u'a') + u"\u0141", {}},  // the wide one is cut off
    };
    CheckTree(c, testing::TreeFile(treeContent));
    EXPECT_EQ(KindsFound(c.report),
              (std::vector<Kind>{Kind::LongGroupName, Kind::WideGroupCharacter}));

    // Group 1 follows group 0's header and its one entry: 2106 + 136 + 32 = 2274; g2 adds group
    // 1's header only, since group 1 is empty.
    const std::int64_t g1 = kTreeHeader + kGroupHeader + kShortEntry;
    const std::int64_t g2 = g1 + kGroupHeader;
    const std::int64_t g3 = g2 + kGroupHeader + kShortEntry;
    const TFinding& longNames = c.report[Kind::LongGroupName];
    EXPECT_EQ(longNames.count, 2u);
    EXPECT_EQ(At<Kind::LongGroupName>(c.report, 0),
              (finding::TLongGroupName{1, GroupNameAt(g1), longest + u"!", 33}));
    const auto& cut = At<Kind::LongGroupName>(c.report, 1);
    EXPECT_EQ(cut.group, 3);
    EXPECT_EQ(cut.offset, GroupNameAt(g3));
    // Group 3's name is 33 units long; its wide unit sits at index 32, past the 32 kept, so no
    // wide finding is made for it.
    EXPECT_EQ(cut.length, 33);
    const TFinding& wide = c.report[Kind::WideGroupCharacter];
    EXPECT_EQ(wide.count, 1u);
    EXPECT_EQ(
        At<Kind::WideGroupCharacter>(c.report, 0),
        (finding::TWideGroupCharacter{2, GroupNameAt(g2), u"\u0141\u00f3d\u017a", 0x0141, 0}));
}

TEST(CheckGroupNames, TheTitleCountsOnlyWhenItGivesAnEntry) {
    const std::u16string title = u"Satellites of \u0141\u00f3d\u017a and of everywhere else";
    const auto titleFindings = [&](std::vector<TreeGroup> groups) {
        Checked c = CheckDat(testing::DatFile({Channel(1)}));
        TreeContent treeContent;
        treeContent.title = title;
        treeContent.groups = std::move(groups);
        CheckTree(c, testing::TreeFile(treeContent));
        std::vector<std::pair<Kind, std::int64_t>> found;
        const auto take = [&](Kind kind, const auto& e, std::int64_t value) {
            // Only findings about the title, marked kNoGroup, are collected; group findings are
            // skipped.
            if (e.group != finding::kNoGroup) return;
            // The title's findings point at offset 40 of the tree file.
            EXPECT_EQ(e.offset, 40);
            EXPECT_EQ(e.name, title);
            found.emplace_back(kind, value);
        };
        for (std::size_t k = 0; k < c.report[Kind::LongGroupName].examples.size(); ++k) {
            const auto& e = At<Kind::LongGroupName>(c.report, k);
            take(Kind::LongGroupName, e, e.length);
        }
        for (std::size_t k = 0; k < c.report[Kind::WideGroupCharacter].examples.size(); ++k) {
            const auto& e = At<Kind::WideGroupCharacter>(c.report, k);
            take(Kind::WideGroupCharacter, e, e.codePoint);
        }
        return found;
    };
    const std::vector<std::pair<Kind, std::int64_t>> both = {
        {Kind::LongGroupName, static_cast<std::int64_t>(title.size())},
        {Kind::WideGroupCharacter, 0x0141}};
    // The title is checked when there are no groups, or when the first group's references match
    // nothing.
    EXPECT_EQ(titleFindings({}), both);                                    // a leaf
    EXPECT_EQ(titleFindings({TreeGroup{u"A", {ShortRef(9)}}}), both);      // nothing matched
    // A matched channel in the first group stops the title from being checked.
    EXPECT_TRUE(titleFindings({TreeGroup{u"A", {ShortRef(1)}}}).empty());  // a channel
    // Only the first group decides.
    EXPECT_TRUE(titleFindings({TreeGroup{u"A", {ShortRef(1)}}, TreeGroup{u"B", {}}}).empty());
}

TEST(CheckBounds, ExamplesAreCappedAndCountsKeepCounting) {
    std::vector<DatChannel> channels;
    for (int i = 0; i < 12; ++i) {
        DatChannel ch = Channel(static_cast<std::uint16_t>(i));
        // 200 is past the audio table for each of the 12 channels.
        ch.audioIndex = 200;
        channels.push_back(ch);
    }
    const Checked c = CheckDat(testing::DatFile(channels));
    const TFinding& f = c.report[Kind::AudioIndexPastTable];
    EXPECT_EQ(f.count, 12u);
    ASSERT_EQ(f.examples.size(), check::kMaxExamples);
    // Examples are kept from record 0 on, so the last kept one, record 4, shows that five are
    // kept.
    EXPECT_EQ(At<Kind::AudioIndexPastTable>(c.report, check::kMaxExamples - 1).record, 4);
}

TEST(CheckBounds, AHugeCountInAShortFileEndsAtTheEnd) {
    // The load reads nothing once past the end, so a count of a million in
    // a 20-byte file costs no more than the header and the zeroed table.
    Bytes dat(kDatHeader, 0);
    testing::PutI32(dat, 16, 1000000);
    const Checked c = CheckDat(dat);
    EXPECT_EQ(c.report[Kind::CountPastEnd].count, 1000000u);
    // No record is held: the first missing record is 0, at offset 20.
    EXPECT_EQ(At<Kind::CountPastEnd>(c.report, 0),
              (finding::TCountPastEnd{0, kDatHeader, 1000000, 0}));
}

TEST(CheckBounds, CountsTheReaderRefusesAreNotWalked) {
    // Both values are refused by the reader, which throws Error before any check findings are
    // made.
    for (const std::int32_t count : {-1, 2147483647}) {
        Bytes dat(kDatHeader, 0);
        testing::PutI32(dat, 16, count);
        Checked c;
        EXPECT_THROW(CheckDatInto(c, dat), Error) << count;
        EXPECT_TRUE(c.report.Empty()) << count;
    }
}

TEST(CheckBounds, ATreeOfEndlessRepeatsStopsAtTheTreesNodeLimit) {
    // Size 0 and a group count of 2^31 - 1: the reader gives up at its node
    // limit; the check has seen every group up to there.
    TreeContent selectList;
    selectList.groupCount = 2147483647;
    selectList.groups = {TreeGroup{u"A", {}, 0}};
    Checked c;
    EXPECT_THROW(CheckTree(c, testing::TreeFile(selectList)), Error);
    // Each group read after the first repeats offset 2106 and adds one overlap, until the reader
    // stops at its node limit.
    EXPECT_EQ(c.report[Kind::GroupOverlap].count, TChannelTree::kMaxNodes - 1);
    EXPECT_EQ(c.report[Kind::GroupOverlap].examples.size(), check::kMaxExamples);
}

TEST(CheckBounds, AnEntryCountBeyondTheFileEndsAtTheEnd) {
    TreeContent selectList;
    // The fourth field states an entry count far beyond what is written; only the two references
    // present are read and counted.
    selectList.groups = {TreeGroup{u"A", {ShortRef(9), ShortRef(9)}, -1, 2147483647}};
    Checked c;
    CheckTree(c, testing::TreeFile(selectList));
    EXPECT_EQ(c.report[Kind::UnmatchedReference].count, 2u);
}

TEST(FindingLines, GiveKindCountAndExamples) {
    Checked c = CheckDat(testing::DatFile({Channel(1, u"\u0141\u00f3d\u017a"), Channel(1)}));
    // The name is printed as UTF-8 and the record is named as #0; U+0141 is placed by its index in
    // the name.
    EXPECT_EQ(cli::FindingLine(c.report[Kind::WideCharacter], c.table),
              "wide-character: 1 channel name with characters above U+00FF, of which a DVB98 "
              "channel entry keeps the low byte only: #0 \"\xc5\x81\xc3\xb3"
              "d\xc5\xba\" (U+0141 "
              "at character 0)");
    EXPECT_EQ(cli::FindingLine(c.report[Kind::SameIdentity], c.table),
              "same-identity: 1 channel with the identity of an earlier channel, which a "
              "reference by identity never reaches: #1 as #0");

    const Checked quoted = CheckDat(
        testing::DatFile({Channel(1, u"Say \"\\hi\" \U0001F600" + std::u16string(30, u'.'))}));
    EXPECT_EQ(cli::FindingLine(quoted.report[Kind::WideCharacter], quoted.table),
              "wide-character: 1 channel name with characters above U+00FF, of which a DVB98 "
              "channel entry keeps the low byte only: #0 \"Say \\\"\\\\hi\\\" \xf0\x9f\x98\x80" +
                  std::string(30, '.') + "\" (U+1F600 at character 10)");

    const Checked past = CheckDat(testing::DatFileWithCount(3, {Channel(1)}));
    EXPECT_EQ(cli::FindingLine(past.report[Kind::CountPastEnd], past.table),
              "count-past-end: 2 of the 3 records the header counts are not in the file in "
              "full, from record 1 at offset 896");
}

TEST(FindingLines, HeaderCutsTheTitleAndGroupsAndLoneUnits) {
    Checked c = CheckDat(Bytes(7, 0));
    EXPECT_EQ(cli::FindingLine(c.report[Kind::DatHeaderCut], c.table),
              "short-dat-header: the DAT file ends inside its 20-byte header, after 7 bytes");
    // Reuses c, so the tree finding joins the DAT one in the same report.
    CheckTree(c, Bytes{});
    EXPECT_EQ(cli::FindingLine(c.report[Kind::TreeHeaderCut], c.table),
              "short-tree-header: the TREE file ends inside its 2106-byte header, after 0 bytes");

    Checked named = CheckDat(testing::DatFile({Channel(1, u"a" + std::u16string(1, 0xD800))}));
    TreeContent treeContent;
    treeContent.title = std::u16string(40, u't');
    // The quote marks count as characters: 4 + 30 = 34 units, one more than the 33 of a plain long
    // name.
    treeContent.groups = {TreeGroup{u"\"Q\" " + std::u16string(30, u'q'), {}}};
    CheckTree(named, testing::TreeFile(treeContent));
    // The group example is listed before the title, and the title is reported because the only
    // group has no entries.
    EXPECT_EQ(cli::FindingLine(named.report[Kind::LongGroupName], named.table),
              "long-group-name: 2 group names longer than the 32 characters a DVB98 group entry "
              "keeps: group 0 \"\\\"Q\\\" " +
                  std::string(30, 'q') + "\" (34 characters), the title \"" + std::string(40, 't') +
                  "\" (40 characters)");
    EXPECT_EQ(cli::FindingLine(named.report[Kind::WideCharacter], named.table),
              "wide-character: 1 channel name with characters above U+00FF, of which a DVB98 "
              "channel entry keeps the low byte only: #0 \"a\xef\xbf\xbd\" (unpaired U+D800 at "
              "character 1)");
}

TEST(FindingLines, MoreThanTheExamplesEndWithAnEllipsis) {
    // Seven copies of one channel give six same-identity findings; five are shown, then the
    // ellipsis.
    std::vector<DatChannel> channels(7, Channel(1));
    const Checked c = CheckDat(testing::DatFile(channels));
    const std::string line = cli::FindingLine(c.report[Kind::SameIdentity], c.table);
    EXPECT_TRUE(line.ends_with(": #1 as #0, #2 as #0, #3 as #0, #4 as #0, #5 as #0, ...")) << line;
}

TEST(FindingLines, OneLinePerKindFound) {
    DatChannel shortOne = Channel(2, std::u16string(40, u'x'));
    shortOne.length = 600;
    // Record 1 states a length of 600 and has a 40-unit name, so the report holds two kinds.
    Checked c = CheckDat(testing::DatFile({Channel(1), shortOne, Channel(3)}));
    std::ostringstream out;
    cli::PrintFindings(out, c.report, c.table);
    EXPECT_EQ(out.str(),
              "short-record: 1 record shorter than the 876 bytes read of each: record 1 at "
              "offset 896 (length 600)\n"
              "long-name: 1 channel name longer than the 30 characters a DVB98 channel entry "
              "keeps: #1 \"" +
                  std::string(40, 'x') + "\" (40 characters)\n");

    std::ostringstream none;
    cli::PrintFindings(none, TCheckReport{}, c.table);
    // An empty report prints one fixed line and no kind lines.
    EXPECT_EQ(none.str(), "No findings.\n");
}

}  // namespace
}  // namespace ferrolist

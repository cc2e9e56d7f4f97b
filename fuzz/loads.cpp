#include "loads.h"

#include <string>

#include "budget_stream.h"
#include "checks.h"
#include "dat_reader.h"
#include "error.h"
#include "inputs.h"
#include "stream.h"
#include "targets.h"
#include "tree_reader.h"

namespace ferrolist::fuzz {

namespace {
// A count the read budget cannot reach is lowered to the budget: the load
// would stop there anyway, and a table of a million zero entries past that
// point costs a quarter of a gigabyte per input and shows nothing new. Counts
// past the table budget stay, so that "Out of memory" is still reached.
Bytes WithReachableCount(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kCountBytes = 4;
    Bytes file(data, data + size);
    // A header cut inside the count: the missing bytes count as zero.
    std::uint32_t stored = 0;
    for (std::size_t k = 0; k < kCountBytes && dat::kCountOffset + k < file.size(); ++k) {
        stored |= std::uint32_t{file[dat::kCountOffset + k]} << (8 * k);
    }
    const auto count = static_cast<std::int32_t>(stored);
    if (count <= static_cast<std::int32_t>(kDatReads) || count > dat::kMaxEntries) return file;
    // Such a file holds no record, whether it ends inside the header or just after it.
    if (file.size() < dat::kHeaderSize) file.resize(dat::kHeaderSize, 0);
    for (std::size_t k = 0; k < kCountBytes; ++k) {
        file[dat::kCountOffset + k] = static_cast<std::uint8_t>(kDatReads >> (8 * k));
    }
    return file;
}
}  // namespace

TLoadEnd LoadDat(const std::uint8_t* data, std::size_t size, TChannelTable& table) {
    TMemoryReadStream memory(WithReachableCount(data, size));
    TBudgetReadStream stream(memory, kDatReads);
    // A failing load changes nothing; the targets load into an empty table or
    // load a file that loaded before, so the size tells.
    const std::int32_t countBefore = table.Cnt;
    const std::size_t sizeBefore = table.DtCh.size();
    std::int32_t rows = 0;
    try {
        ReadDatFile(stream, table, [&](std::int32_t index, std::u16string_view text) {
            FERROLIST_FUZZ_CHECK(index == rows);
            FERROLIST_FUZZ_CHECK(index < table.Cnt);
            FERROLIST_FUZZ_CHECK(text == RowText(table.DtCh[static_cast<std::size_t>(index)]));
            FERROLIST_FUZZ_CHECK(text.size() <= kNameUnits);
            ++rows;
        });
    } catch (const Error& e) {
        // "Out of memory", alone or with what the file asked for.
        CheckMessage(e, {msg::kRangeCheck}, {msg::kOutOfMemory});
        FERROLIST_FUZZ_CHECK(rows == 0);
        FERROLIST_FUZZ_CHECK(table.Cnt == countBefore && table.DtCh.size() == sizeBefore);
        CheckTable(table, table.DtCh.size());
        return TLoadEnd::Error;
    } catch (const TBudgetSpent&) {
        // Stopped at the read of a record: the records before it are whole.
        CheckTable(table, static_cast<std::size_t>(rows));
        return TLoadEnd::BudgetSpent;
    }
    FERROLIST_FUZZ_CHECK(rows == table.Cnt);
    CheckTable(table, table.DtCh.size());
    return TLoadEnd::Complete;
}

TLoadEnd LoadTree(const std::uint8_t* data, std::size_t size, const TChannelTable& table,
                  TChannelTree& tree, TTreeHeader* header) {
    TMemoryReadStream memory(data, size);
    TBudgetReadStream stream(memory, kTreeReads);
    std::size_t groupsDone = 0;
    TLoadEnd end = TLoadEnd::Complete;
    try {
        ReadTreeFile(
            stream, table, tree, [&] { ++groupsDone; }, nullptr, nullptr, header);
    } catch (const Error& e) {
        CheckMessage(e, {}, {msg::kInsertItem, "Reading stopped after "});
        end = TLoadEnd::Error;
    } catch (const TBudgetSpent&) {
        end = TLoadEnd::BudgetSpent;
    }
    CheckTreeShape(tree, table, true);
    CheckLinks(tree, table);
    // Every group node but one that a load stopped inside was reported.
    const std::size_t groups = static_cast<std::size_t>(tree.Count(0));
    if (end == TLoadEnd::Complete) {
        FERROLIST_FUZZ_CHECK(groupsDone == groups);
    } else {
        FERROLIST_FUZZ_CHECK(groupsDone == groups || groupsDone + 1 == groups);
    }
    return end;
}

bool LoadList(const std::uint8_t* dat, std::size_t datSize, const std::uint8_t* tree,
              std::size_t treeSize, TChannelList& list) {
    TMemoryReadStream datMemory(WithReachableCount(dat, datSize));
    TBudgetReadStream datStream(datMemory, kDatReads);
    try {
        list.LoadDat(datStream);
    } catch (const Error& e) {
        CheckMessage(e, {msg::kRangeCheck}, {msg::kOutOfMemory});
        FERROLIST_FUZZ_CHECK(!list.HasTable() && list.Table().DtCh.empty());
        return false;
    } catch (const TBudgetSpent&) {
        FERROLIST_FUZZ_CHECK(!list.HasTable() && list.Table().DtCh.empty());
        return false;
    }
    TMemoryReadStream treeMemory(tree, treeSize);
    TBudgetReadStream treeStream(treeMemory, kTreeReads);
    try {
        list.LoadTree(treeStream);
    } catch (const Error& e) {
        CheckMessage(e, {}, {msg::kInsertItem, "Reading stopped after "});
    } catch (const TBudgetSpent&) {
    }
    return true;
}

}  // namespace ferrolist::fuzz

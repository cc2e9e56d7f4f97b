// What every fuzz target checks about the readers' and the writer's results.
// A failed check prints what failed and aborts, which libFuzzer reports as a
// crash and the regression test as a failure.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "channel_tree.h"
#include "channels.h"
#include "error.h"

#define FERROLIST_FUZZ_CHECK(condition) \
    ::ferrolist::fuzz::Check((condition), #condition, __FILE__, __LINE__)

namespace ferrolist::fuzz {

[[noreturn]] void Fail(const char* what, const char* file, int line);
inline void Check(bool ok, const char* what, const char* file, int line) {
    if (!ok) Fail(what, file, line);
}

// The error's message is one of these, or starts with one of the prefixes.
void CheckMessage(const Error& error, std::initializer_list<std::string_view> exact,
                  std::initializer_list<std::string_view> prefixes = {});

// Cnt matches the entries; Serv and PMCPID are 0; the first `read` entries
// (those a load reached) have their ordinals.
void CheckTable(const TChannelTable& table, std::size_t read);

// The lowest table index a reference matches, found by scanning the table
// from its first entry with the matching rule written out again.
std::optional<std::int32_t> ScanMatch(const TChannelTable& table, const TChannelRef& ref);

// One title node; groups under it; channel nodes under groups, each with a
// link into table and the reference it was made from; parents, rows and
// children agree; nodes are stored in display order. textsAsRead: every text
// is the 64 units a file field holds.
void CheckTreeShape(const TChannelTree& tree, const TChannelTable& table, bool textsAsRead);

// Every channel node links the entry ScanMatch finds and shows its name.
void CheckLinks(const TChannelTree& tree, const TChannelTable& table);

// out is what WriteDvb98 wrote for the selection: whole 64-byte entries, each
// beginning with 44 00 56 00, one per selected node that qualifies, in
// display order, each the encoding of its node.
void CheckDvb98(const TChannelTree& tree, const TChannelTable& table,
                const std::vector<bool>& selected, const std::vector<std::uint8_t>& out);

}  // namespace ferrolist::fuzz

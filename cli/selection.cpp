/*
 * Turns the --select and --group arguments of convert into one flag per flat node index.
 * ParseSelectList splits the list at commas into inclusive ranges without knowing the tree;
 * ResolveSelection then checks them against the node count and sets the flags with a difference
 * array; SelectGroups adds groups found by their shown UTF-8 text, with their children. Each
 * failure is a TUsageError for convert that quotes the argument or lists the groups, raised before
 * any flag is set.
 */
#include "selection.h"

#include <algorithm>
#include <limits>
#include <string>

#include "arguments.h"
#include "text.h"

namespace ferrolist::cli {

namespace {

constexpr std::uint64_t kHuge = std::numeric_limits<std::uint64_t>::max();
// Group names a refused --group lists at most.
constexpr std::size_t kListedGroups = 20;

[[noreturn]] void Malformed(std::string_view selectList, const std::string& why) {
    throw TUsageError(TCommand::Convert,
                      "--select '" + std::string(selectList) + "' is not a selection: " + why);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of decimal digits. Numbers too large for 64 bits stay at the
// largest value: they lie past the end of any tree all the same.
std::uint64_t ParseIndex(std::string_view selectList, std::string_view text) {
    // An empty item fails here: "1,,2", a trailing comma, "3-" or "-5".
    if (text.empty()) Malformed(selectList, "an index is missing");
    std::uint64_t value = 0;
    for (const char c : text) {
        if (!IsDigit(c)) Malformed(selectList, "'" + std::string(text) + "' is not an index");
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Saturating step: with value 1844674407370955161, digit 5 still fits (giving exactly
        // kHuge) but digit 6 tests 1844674407370955161 > 1844674407370955160 and stays at kHuge.
        value = value > (kHuge - digit) / 10 ? kHuge : value * 10 + digit;
    }
    return value;
}

TSelectList::Range ParseItem(std::string_view selectList, std::string_view item) {
    // Only the first dash splits, so "1-2-3" leaves "2-3" for the last index, which fails as not
    // an index.
    const auto dash = item.find('-');
    if (dash == std::string_view::npos) {
        const std::uint64_t index = ParseIndex(selectList, item);
        return {index, index};
    }
    const std::uint64_t first = ParseIndex(selectList, item.substr(0, dash));
    const std::uint64_t last = ParseIndex(selectList, item.substr(dash + 1));
    // Equal ends are allowed: "4-4" selects one node.
    if (first > last) Malformed(selectList, "the range " + std::string(item) + " runs backwards");
    return {first, last};
}

std::vector<std::size_t> GroupNodes(const TChannelTree& tree) {
    std::vector<std::size_t> groups;
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        if (tree.Level(k) == TChannelTree::kGroupLevel) groups.push_back(k);
    }
    return groups;
}

std::string GroupText(const TChannelTree& tree, std::size_t node) {
    return Utf8Text(TextUpToNul(tree.Text(node)));
}

[[noreturn]] void NoSuchGroup(const std::string& name, const TChannelTree& tree,
                              const std::vector<std::size_t>& groups) {
    std::string message = "no group is named '" + name + "'";
    if (groups.empty()) throw TUsageError(TCommand::Convert, message + ": the tree has no groups");
    message += "; the groups are ";
    for (std::size_t k = 0; k < groups.size() && k < kListedGroups; ++k) {
        message += (k == 0 ? "" : ", ") + QuotedText(TextUpToNul(tree.Text(groups[k])));
    }
    if (groups.size() > kListedGroups) {
        message += " and " + std::to_string(groups.size() - kListedGroups) + " more";
    }
    throw TUsageError(TCommand::Convert, message);
}

}  // namespace

TSelectList ParseSelectList(std::string_view selectList) {
    TSelectList result;
    // Only the exact lower-case words are special; "ALL" fails as not an index.
    if (selectList == "all") return result;
    if (selectList == "none") {
        result.kind = TSelectList::Kind::None;
        return result;
    }
    result.kind = TSelectList::Kind::List;
    std::size_t begin = 0;
    while (true) {
        // An empty list gives one empty item, which fails as a missing index.
        const auto comma = selectList.find(',', begin);
        const auto item = selectList.substr(
            begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin);
        result.ranges.push_back(ParseItem(selectList, item));
        if (comma == std::string_view::npos) break;
        begin = comma + 1;
    }
    return result;
}

std::vector<bool> ResolveSelection(const TSelectList& selectList, std::size_t nodeCount) {
    switch (selectList.kind) {
        case TSelectList::Kind::All:
            return std::vector<bool>(nodeCount, true);
        case TSelectList::Kind::None:
            return std::vector<bool>(nodeCount, false);
        case TSelectList::Kind::List:
            break;
    }
    // Every index is checked before anything is selected.
    for (const auto& range : selectList.ranges) {
        // first <= last holds for every range, so checking last covers both; a saturated index
        // always fails here, and any list fails over an empty tree.
        if (range.last >= nodeCount) {
            const std::string tree = nodeCount == 0 ? "there is no tree without --tree"
                                                    : "the tree's flat indices run from 0 to " +
                                                          std::to_string(nodeCount - 1);
            throw TUsageError(TCommand::Convert, "node index " + std::to_string(range.last) +
                                                     " is past the end of the tree: " + tree);
        }
    }
    // Ranges may repeat and overlap: mark where each starts and ends, then
    // sweep once, so the work stays linear in the selection and the tree.
    std::vector<std::int64_t> opened(nodeCount + 1, 0);
    for (const auto& range : selectList.ranges) {
        ++opened[static_cast<std::size_t>(range.first)];
        --opened[static_cast<std::size_t>(range.last) + 1];
    }
    std::vector<bool> selected(nodeCount, false);
    std::int64_t open = 0;
    for (std::size_t k = 0; k < nodeCount; ++k) {
        open += opened[k];
        selected[k] = open > 0;
    }
    return selected;
}

void SelectGroups(const std::vector<std::string>& names, const TChannelTree& tree,
                  std::vector<bool>& selected) {
    if (names.empty()) return;
    const std::vector<std::size_t> groups = GroupNodes(tree);
    std::vector<std::string> texts;
    texts.reserve(groups.size());
    // texts[g] is the text of node groups[g]; names are compared with the text cut at its first
    // NUL.
    for (const std::size_t node : groups) texts.push_back(GroupText(tree, node));
    // Every name is checked before anything is selected.
    for (const std::string& name : names) {
        if (std::find(texts.begin(), texts.end(), name) == texts.end()) {
            NoSuchGroup(name, tree, groups);
        }
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Every group whose text matches is taken, so two groups of one name are both selected;
        // repeated names change nothing.
        if (std::find(names.begin(), names.end(), texts[g]) == names.end()) continue;
        // Flags are only set, never cleared, so this adds to what --select chose.
        selected[groups[g]] = true;
        // Follows FirstChild and NextSibling until kNone: only direct children of the group are
        // set.
        for (std::int32_t child = tree.FirstChild(groups[g]); child != TChannelTree::kNone;
             child = tree.NextSibling(static_cast<std::size_t>(child))) {
            selected[static_cast<std::size_t>(child)] = true;
        }
    }
}

}  // namespace ferrolist::cli

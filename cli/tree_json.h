// The channel tree of a TREE file as JSON, both ways. show --json gives each
// tree item, beside its kind and text, what the file needs to be written
// again: a title's and a group's 64 units as the file holds them, each
// reference with the entry it came from, and the references that match no
// channel as items of their own; beside the tree, the file's layout code and
// header. The tree command reads that JSON, or any a program makes of it,
// back into a tree.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "channel_tree.h"
#include "channels.h"
#include "files.h"
#include "json_reader.h"
#include "tree_reader.h"

namespace ferrolist::cli {

// The members, beside those every tree item has (index, kind, depth, text,
// channel).
namespace tree_json {
inline constexpr std::string_view kTree = "tree";
inline constexpr std::string_view kLayoutCode = "layoutCode";
inline constexpr std::string_view kHeader = "header";        // hex of the 2106 bytes
inline constexpr std::string_view kTextBytes = "textBytes";  // hex of 64 UTF-16LE units
inline constexpr std::string_view kRef = "ref";
inline constexpr std::string_view kEntry = "entry";  // hex of the entry as it is written
inline constexpr std::string_view kReferenceKind = "reference";  // an item without a node
}  // namespace tree_json

// ,"textBytes":"<hex>": text as a TREE file's 64-unit field holds it.
void AppendTextBytesJson(std::string& out, std::u16string_view text);
// ,"ref":{...},"entry":"<hex>": the reference and the entry the tree writer
// makes of it and tail in layout.
void AppendRefJson(std::string& out, const TChannelRef& ref, const TRefTail& tail,
                   tree::Layout layout);

// Reads the JSON json gives into header and tree (which must be empty),
// linked to table: the "tree" array in flat order, each item by its "kind":
// - a title (only first) or a group: "text", or the 64 units of "textBytes"
//   when "text" is what they show;
// - a channel or a reference: the reference is "ref" when given, else the
//   one "entry" holds, else that of the table entry "channel" names; the
//   entry's other bytes come from "entry" (zeros without it). Each is
//   matched against table, as a TREE load matches it.
// "layoutCode" and "header" give the file's header (a new tree's without
// them), before the items or after them. Other members are passed over.
// The text is read once, as it comes: what the tree keeps is kept (a text
// cut to the 64 units a TREE file holds), and reading stops at the first
// error; only an item whose entry or reference the layout cannot take is
// named once the layout is known, which may be after the items. Throws
// Error, naming the source and the place, for text that is not JSON or not
// such a tree, or one whose items make more than TChannelTree::kMaxNodes
// nodes and kept references.
void ReadTreeJson(TJsonReader& json, const TChannelTable& table, TChannelTree& tree,
                  TTreeHeader& header);
// The same over text in memory that source names.
void ReadTreeJson(std::string_view text, const std::string& source, const TChannelTable& table,
                  TChannelTree& tree, TTreeHeader& header);
// The same over a file or a stream, piece by piece.
void ReadTreeJson(os::TInputFile& file, const TChannelTable& table, TChannelTree& tree,
                  TTreeHeader& header);

}  // namespace ferrolist::cli

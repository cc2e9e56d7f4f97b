#include "checks.h"
#include "dvb98.h"
#include "inputs.h"
#include "loads.h"
#include "stream.h"
#include "targets.h"

namespace ferrolist::fuzz {

// The road of one conversion: whatever ends a load early, the window keeps
// what it has and can still save it.
int FuzzConversion(const std::uint8_t* data, std::size_t size) {
    const TConversionInput input = TConversionInput::Parse(data, size);
    TChannelTable table;
    LoadDat(input.dat.data(), input.dat.size(), table);
    TChannelTree tree;
    LoadTree(input.tree.data(), input.tree.size(), table, tree);

    const std::vector<bool> selected = input.Selected(tree.Size());
    TMemoryWriteStream out;
    WriteDvb98(tree, table, selected, out);
    CheckDvb98(tree, table, selected, out.Bytes());
    return 0;
}

}  // namespace ferrolist::fuzz

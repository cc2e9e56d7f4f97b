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

    // The same files through the channel list that the window and the
    // command line use: a DAT load that ends takes the same table, the
    // same tree follows, and what it writes is what its summary counts.
    TChannelList list;
    const bool datEnded =
        LoadList(input.dat.data(), input.dat.size(), input.tree.data(), input.tree.size(), list);
    if (!datEnded) return 0;
    FERROLIST_FUZZ_CHECK(list.Tree().Size() == tree.Size());
    TMemoryWriteStream listOut;
    list.Write(selected, listOut);
    FERROLIST_FUZZ_CHECK(list.Summarize(selected).write.Bytes() == listOut.Bytes().size());
    if (list.Table().DtCh.size() == table.DtCh.size() && list.Table().DtCh == table.DtCh) {
        FERROLIST_FUZZ_CHECK(listOut.Bytes() == out.Bytes());
    }
    return 0;
}

}  // namespace ferrolist::fuzz

#include "checks.h"
#include "loads.h"
#include "targets.h"

namespace ferrolist::fuzz {

// A second load of the same file into the table the first one made gives
// the same table: every field it reads takes the same bytes, and every field
// it cannot read keeps what the first load left, which came from the same
// bytes or is zero.
int FuzzDatReader(const std::uint8_t* data, std::size_t size) {
    TChannelTable table;
    if (LoadDat(data, size, table) != TLoadEnd::Complete) return 0;
    const TChannelTable first = table;
    FERROLIST_FUZZ_CHECK(LoadDat(data, size, table) == TLoadEnd::Complete);
    FERROLIST_FUZZ_CHECK(table.Cnt == first.Cnt);
    FERROLIST_FUZZ_CHECK(table.DtCh == first.DtCh);
    return 0;
}

}  // namespace ferrolist::fuzz

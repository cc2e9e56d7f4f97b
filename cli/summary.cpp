#include "summary.h"

#include "dvb98.h"
#include "text.h"

namespace ferrolist::cli {

std::string SummaryLine(const TWriteSummary& summary, const std::string& path) {
    return "wrote " + Counted(summary.Entries(), "entry", "entries") + " to \"" + path +
           "\": " + Counted(summary.groups, "group", "groups") + ", " +
           Counted(summary.channels, "channel", "channels") + ", " +
           Counted(summary.Bytes(), "byte", "bytes") + "; " +
           Counted(summary.shortened, "name", "names") + " shortened, " +
           std::to_string(summary.changed) + " changed";
}

}  // namespace ferrolist::cli

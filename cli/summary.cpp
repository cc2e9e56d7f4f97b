/*
 * Builds the one-line reports that follow a write, joining each count to its singular or plural
 * word through Counted and quoting the path as it is given.
 */
#include "summary.h"

#include "dvb98.h"
#include "text.h"
#include "tree_writer.h"

namespace ferrolist::cli {

std::string SummaryLine(const TWriteSummary& summary, const std::string& path) {
    // The changed count is a bare number, so it goes through std::to_string and no word has to
    // agree with it.
    return "wrote " + Counted(summary.Entries(), "entry", "entries") + " to \"" + path +
           "\": " + Counted(summary.groups, "group", "groups") + ", " +
           Counted(summary.channels, "channel", "channels") + ", " +
           Counted(summary.Bytes(), "byte", "bytes") + "; " +
           Counted(summary.shortened, "name", "names") + " shortened, " +
           std::to_string(summary.changed) + " changed";
}

std::string TreeSummaryLine(const TTreeSummary& summary, const std::string& path) {
    return "wrote " + Counted(summary.groups, "group", "groups") + ", " +
           Counted(summary.references, "reference", "references") + " (" +
           std::to_string(summary.unmatched) + " matching no channel) to \"" + path +
           "\": layout code " + std::to_string(summary.layoutCode) + ", " +
           Counted(summary.bytes, "byte", "bytes");
}

}  // namespace ferrolist::cli

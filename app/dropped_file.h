// The files a drop or the command line hands to the window, sorted for
// loading: the DAT file first, then the TREE file.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QDropEvent;
class QMimeData;

namespace ferrolist::app {

struct TFilesToOpen {
    QString dat;          // empty: none
    QString tree;         // empty: none
    QStringList refused;  // why a file cannot load with the others, one line each
};

// Sorts by name, ending in .dat or .tree in any letter case, whatever the
// order of the paths. A file of another kind, and a second file of one
// kind, each give a line in refused.
TFilesToOpen SortFilesToOpen(const QStringList& paths);

// The local files a drop offers; nothing when it holds no file or anything
// that is not a local file.
std::optional<QStringList> DroppedFiles(const QMimeData* mime);

// Whether the window takes a drop: it refuses one only when it holds no
// local files, or when all it would load is a TREE file while treeLoads is
// false ("Load TREE file" is not enabled yet). It takes anything else, and
// says what cannot load.
bool TakesDrop(const QMimeData* mime, bool treeLoads);
// The drag or the drop, as the window answers it: its proposed action
// accepted when it takes it, ignored otherwise. True when it takes it.
bool AnswerDrop(QDropEvent& event, bool treeLoads);

}  // namespace ferrolist::app

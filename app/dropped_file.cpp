/*
 * Sorts the paths handed to the window into at most one DAT file and one TREE file, and collects a
 * translated line for each path that cannot load with them. It also decides from a drop's mime
 * data whether the window takes the drop. DroppedFiles pulls out the local paths, SortFilesToOpen
 * sorts them, TakesDrop judges the result, and AnswerDrop applies that judgement to the event.
 */
#include "dropped_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace ferrolist::app {

namespace {

// Only the last suffix counts, in any letter case: "list.DAT" is a DAT file, "list.dat.bak" is
// not.
bool HasSuffix(const QString& path, const char* suffix) {
    return QFileInfo(path).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

QString Tr(const char* text) { return QCoreApplication::translate("ferrolist::app::TForm1", text); }

// A path in a message, with the system's separators, as the file layer's
// messages name files.
QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Takes path as the file of its kind, or says why not.
void Take(QString& slot, const QString& path, const char* secondOfKind, QStringList& refused) {
    // The first path of a kind wins and each later one is refused. For example, a.dat and then
    // b.dat keeps a.dat, and the refused line names b.dat besides a.dat.
    if (slot.isEmpty()) {
        slot = path;
    } else {
        refused << Tr(secondOfKind).arg(Shown(path), Shown(slot));
    }
}

}  // namespace

TFilesToOpen SortFilesToOpen(const QStringList& paths) {
    TFilesToOpen files;
    for (const QString& path : paths) {
        if (HasSuffix(path, "dat")) {
            Take(files.dat, path,
                 QT_TRANSLATE_NOOP("ferrolist::app::TForm1",
                                   "\"%1\" is a second DAT file besides \"%2\"."),
                 files.refused);
        } else if (HasSuffix(path, "tree")) {
            Take(files.tree, path,
                 QT_TRANSLATE_NOOP("ferrolist::app::TForm1",
                                   "\"%1\" is a second TREE file besides \"%2\"."),
                 files.refused);
        } else {
            files.refused << Tr(QT_TRANSLATE_NOOP(
                                    "ferrolist::app::TForm1",
                                    "\"%1\" is neither a DAT file (.dat) nor a TREE file (.tree)."))
                                 .arg(Shown(path));
        }
    }
    return files;
}

std::optional<QStringList> DroppedFiles(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return std::nullopt;
    QStringList paths;
    for (const QUrl& url : mime->urls()) {
        // One URL that is not a local file refuses the whole drop, not just that URL.
        if (!url.isLocalFile()) return std::nullopt;
        paths << url.toLocalFile();
    }
    // A drop whose URL list is empty counts as holding no files.
    if (paths.isEmpty()) return std::nullopt;
    return paths;
}

bool TakesDrop(const QMimeData* mime, bool treeLoads) {
    const auto paths = DroppedFiles(mime);
    if (!paths) return false;
    const TFilesToOpen files = SortFilesToOpen(*paths);
    // A drop with any refused line is taken even if nothing loads, so the window can say why.
    // Without a refused line or a DAT file, the drop holds one TREE file alone, and treeLoads
    // alone decides.
    return !files.refused.isEmpty() || !files.dat.isEmpty() || treeLoads;
}

bool AnswerDrop(QDropEvent& event, bool treeLoads) {
    const bool takes = TakesDrop(event.mimeData(), treeLoads);
    if (takes) {
        event.acceptProposedAction();
    } else {
        event.ignore();
    }
    return takes;
}

}  // namespace ferrolist::app

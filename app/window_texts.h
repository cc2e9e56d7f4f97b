// What the main window asks and says about files, in the window's
// language: the questions before a save or a loss of edits, and why files
// handed over together did not load.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace ferrolist::app {

// Before Save writes an empty file in place of path.
QString EmptySaveQuestion(const QString& path);
// Before the TREE file's save drops the labels of renamed channel nodes.
QString RenamedLabelsQuestion(std::uint64_t renamed, const QString& path);
// Before the tree's unsaved edits would go.
QString UnsavedEditsQuestion();
// Files handed over together that cannot load together, one line each.
QString RefusedFilesText(const QStringList& refused);
// A TREE file handed over with a DAT file that did not load.
QString TreeWithoutDatText(const QString& tree);
// A TREE file handed over before any DAT file loaded.
QString TreeBeforeDatText(const QString& tree);

}  // namespace ferrolist::app

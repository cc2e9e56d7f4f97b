// The texts of the Undo and Redo commands, which name the edit they undo or
// redo: "Undo move of 3 channels".
#pragma once

#include <QString>
#include <optional>

#include "tree_edits.h"

namespace ferrolist::app {

// "Undo" alone when there is nothing to undo.
QString UndoText(const std::optional<TEditName>& edit);
QString RedoText(const std::optional<TEditName>& edit);

}  // namespace ferrolist::app

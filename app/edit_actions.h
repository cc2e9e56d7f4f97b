// The commands of the main window as QActions: their names, texts, keys and
// where the keys work, and the Sort submenu. The window connects each to
// its handler and puts them in its context menus.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <array>

#include "channel_list.h"

class QAbstractButton;
class QAction;
class QMenu;
class QObject;
class QWidget;

namespace ferrolist::app {

// Where a command's keys work: anywhere in the window, or only in the view
// whose context menu holds it (so that Del in the find field deletes a
// character and Enter in the tree adds nothing). A menu command keeps Qt's
// own tooltip, its text; the others show their first key in it.
enum class TKeyScope { Menu, Window, View };

struct TCommand {
    const char* name;  // the QAction's object name
    const char* text;  // in the translation context of ferrolist::app::TForm1
    QList<QKeySequence> keys;
    TKeyScope scope;
    // A key the platform chooses, in place of keys: Qt knows it only once the
    // application runs.
    QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
};

// The commands of the context menus.
extern const TCommand kFind, kSelectGroup, kShowSave, kExpandAll, kCollapseAll, kInNoGroup,
    kClearFilter;
// The edits of the tree, undo and redo, and the TREE file's commands.
extern const TCommand kNewGroup, kNewTree, kUndo, kRedo, kSaveTree, kDelete, kMoveUp, kMoveDown,
    kRename, kAddToGroup;

// A new action of the window for the command, its keys shown in the menus.
QAction* NewCommand(QWidget& window, const TCommand& command);
// A button's command with Ctrl and the key, which works anywhere in the
// window; the button's tooltip shows the key: "Save (Ctrl+S)".
QAction* NewButtonCommand(QWidget& window, const char* name, QAbstractButton& button, Qt::Key key);
// Gives the action its text, and its tooltip the text and its first key:
// "Delete (Del)".
void NameAction(QAction* action, const QString& text);
// Undo and Redo enabled as the list's history allows, each naming the step
// it undoes or redoes; at the oldest step the history kept, Undo's tooltip
// and status tip say that the steps before it are gone.
void ShowHistory(QAction& undo, QAction& redo, const TChannelList& list);
// A line between the commands of a menu.
QAction* NewSeparator(QObject* owner);

// The keys of the sorts in the order of the Sort submenu.
inline constexpr std::array<TChannelList::TSortKey, 3> kSortKeys{TChannelList::TSortKey::Name,
                                                                 TChannelList::TSortKey::Frequency,
                                                                 TChannelList::TSortKey::Position};

// "Sort": this group by each of kSortKeys, then every group by each, into
// group and every.
QMenu* NewSortMenu(QWidget& window, std::array<QAction*, 3>& group, std::array<QAction*, 3>& every);

}  // namespace ferrolist::app

/*
 * Defines the window's commands as TCommand constants and builds QActions from them, along with
 * the Sort menu and the display of Undo and Redo. Each command carries an object name, a
 * translatable text, its keys or a standard key, and a scope. NewCommand turns a command into an
 * action, and the scope decides its text, its tooltip and where its shortcut answers. Window and
 * button actions are added to the window, so their keys work anywhere in it. ShowHistory reads the
 * list's history each time it runs, so the actions reflect it only as of that call.
 */
#include "edit_actions.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QWidget>
#include <initializer_list>
#include <iterator>

#include "edit_commands.h"
#include "edit_names.h"

namespace ferrolist::app {

namespace {

// Every QT_TRANSLATE_NOOP text in this file is marked with this context, so Translated must look
// texts up under the same one.
const char* const kContext = "ferrolist::app::TForm1";

QString Translated(const char* text) { return QCoreApplication::translate(kContext, text); }

// Turns several combinations into one key list for a command; tooltips show only the first, which
// NameWithKey takes.
QList<QKeySequence> Keys(std::initializer_list<QKeyCombination> combinations) {
    QList<QKeySequence> sequences;
    for (const QKeyCombination c : combinations) sequences << QKeySequence(c);
    return sequences;
}

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// "Save (Ctrl+S)", in the window's language.
QString WithKey(const QString& name, const QKeySequence& key) {
    // The pattern itself is translated, so a language can order or punctuate the name and the key
    // its own way. NativeText writes the key as the platform shows it.
    return QCoreApplication::translate("ferrolist::app::TForm1", "%1 (%2)")
        .arg(name, key.toString(QKeySequence::NativeText));
}

// "Delete (Del)": the command and its first key.
QString NameWithKey(const QString& text, const QList<QKeySequence>& keys) {
    QString name = text;
    // Drops mnemonic ampersands, so "&Delete" shows as "Delete (Del)" in a tooltip.
    name.remove(QLatin1Char('&'));
    if (keys.isEmpty()) return name;
    return WithKey(name, keys.front());
}

}  // namespace

// Find takes the platform's standard find key rather than a fixed combination; NewCommand prefers
// standardKey whenever it is set.
const TCommand kFind{"ActFind",
                     QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Find"),
                     {},
                     TKeyScope::Menu,
                     QKeySequence::Find};
const TCommand kSelectGroup{
    "ActSelectGroup", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Select group with its channels"),
    Keys({QKeyCombination(kCtrl, Qt::Key_G)}), TKeyScope::Menu};
const TCommand kShowSave{"ActShowSave",
                         QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Show what Save writes"),
                         Keys({QKeyCombination(kCtrl, Qt::Key_E)}), TKeyScope::Menu};
const TCommand kExpandAll{
    "ActExpandAll", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Expand all"), {}, TKeyScope::Menu};
const TCommand kCollapseAll{"ActCollapseAll",
                            QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Collapse all"),
                            {},
                            TKeyScope::Menu};
const TCommand kInNoGroup{"ActInNoGroup",
                          QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Only channels in no group"),
                          {},
                          TKeyScope::Menu};
const TCommand kClearFilter{"ActClearFilter",
                            QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Clear the filters"),
                            {},
                            TKeyScope::Menu};

// Both Insert and Ctrl+N make a group, but the tooltip names only Insert, the first key.
const TCommand kNewGroup{"ActNewGroup", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "New group"),
                         Keys({QKeyCombination(Qt::Key_Insert), QKeyCombination(kCtrl, Qt::Key_N)}),
                         TKeyScope::Window};
const TCommand kNewTree{
    "ActNewTree", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "New TREE"), {}, TKeyScope::Window};
const TCommand kUndo{"ActUndo", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Undo"),
                     Keys({QKeyCombination(kCtrl, Qt::Key_Z)}), TKeyScope::Window};
const TCommand kRedo{
    "ActRedo", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Redo"),
    Keys({QKeyCombination(kCtrl, Qt::Key_Y), QKeyCombination(kCtrlShift, Qt::Key_Z)}),
    TKeyScope::Window};
const TCommand kSaveTree{"ActSaveTree",
                         QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Save TREE file"),
                         Keys({QKeyCombination(kCtrlShift, Qt::Key_S)}), TKeyScope::Window};
// View commands: their keys answer only while the widget the action is added to has the focus.
const TCommand kDelete{"ActDelete", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Delete"),
                       Keys({QKeyCombination(Qt::Key_Delete)}), TKeyScope::View};
const TCommand kMoveUp{"ActMoveUp", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Move up"),
                       Keys({QKeyCombination(kCtrl, Qt::Key_Up)}), TKeyScope::View};
const TCommand kMoveDown{"ActMoveDown", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Move down"),
                         Keys({QKeyCombination(kCtrl, Qt::Key_Down)}), TKeyScope::View};
const TCommand kRename{"ActRename", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Rename"),
                       Keys({QKeyCombination(Qt::Key_F2)}), TKeyScope::View};
const TCommand kAddToGroup{
    "ActAddToGroup", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Add to group"),
    Keys({QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_Enter)}), TKeyScope::View};

// A command of the tree or the list joins its widget with its menu.
QAction* NewCommand(QWidget& window, const TCommand& command) {
    auto* a = new QAction(&window);
    a->setObjectName(QString::fromLatin1(command.name));
    // UnknownKey marks a command without a standard key; such a command takes its own key list
    // instead, which may be empty.
    if (command.standardKey != QKeySequence::UnknownKey) {
        a->setShortcut(QKeySequence(command.standardKey));
    } else {
        a->setShortcuts(command.keys);
    }
    a->setShortcutVisibleInContextMenu(true);
    // Menu commands get only their text. The others also get a tooltip naming the first key,
    // through NameAction, which is why the shortcuts are set before this.
    if (command.scope == TKeyScope::Menu) {
        a->setText(Translated(command.text));
    } else {
        NameAction(a, Translated(command.text));
    }
    if (command.scope == TKeyScope::View) {
        // A view command's action is not added to the window; it answers only once its caller adds
        // it to a widget.
        a->setShortcutContext(Qt::WidgetShortcut);
    } else {
        a->setShortcutContext(Qt::WindowShortcut);
        // Adding the action to the window makes its keys answer anywhere in it. It is also how
        // TClickTreeView finds these keys and commits an open label edit before the command runs.
        window.addAction(a);
    }
    return a;
}

// Gives a button a window-wide Ctrl+key action with the button's text; a button "Load" with Key_L
// gets the tooltip "Load (Ctrl+L)".
QAction* NewButtonCommand(QWidget& window, const char* name, QAbstractButton& button, Qt::Key key) {
    auto* a = new QAction(button.text(), &window);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(QKeySequence(QKeyCombination(kCtrl, key)));
    a->setShortcutContext(Qt::WindowShortcut);
    window.addAction(a);
    button.setToolTip(WithKey(button.text(), a->shortcut()));
    return a;
}

void NameAction(QAction* action, const QString& text) {
    action->setText(text);
    // The tooltip follows the shortcuts already on the action, so it goes stale if they change
    // after this call.
    action->setToolTip(NameWithKey(text, action->shortcuts()));
}

void ShowHistory(QAction& undo, QAction& redo, const TChannelList& list) {
    const THistoryCommands c = HistoryCommandsOf(list);
    undo.setEnabled(c.undo);
    NameAction(&undo, UndoText(list.UndoName()));
    const QString oldest =
        c.oldestGone
            ? Translated(QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Nothing older can be undone"))
            : QString();
    // When the oldest step is gone, the tooltip says so instead of naming the command and its key.
    // The status tip is set on every call, to empty otherwise, so the message does not linger.
    if (!oldest.isEmpty()) undo.setToolTip(oldest);
    undo.setStatusTip(oldest);
    redo.setEnabled(c.redo);
    NameAction(&redo, RedoText(list.RedoName()));
}

QAction* NewSeparator(QObject* owner) {
    auto* line = new QAction(owner);
    line->setSeparator(true);
    return line;
}

// Fills group and every with three actions each, in the same order, so index k of both sorts by
// the same key. The static_assert keeps that count equal to kSortKeys.
QMenu* NewSortMenu(QWidget& window, std::array<QAction*, 3>& group,
                   std::array<QAction*, 3>& every) {
    auto* menu =
        new QMenu(Translated(QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Sort")), &window);
    menu->setObjectName(QStringLiteral("MnSort"));
    const struct {
        const char* group;
        const char* every;
    } sorts[] = {
        {QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "This group by name"),
         QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Every group by name")},
        {QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "This group by frequency"),
         QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Every group by frequency")},
        {QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "This group by satellite position"),
         QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Every group by satellite position")},
    };
    static_assert(std::size(sorts) == kSortKeys.size());
    for (std::size_t k = 0; k < std::size(sorts); ++k) {
        group[k] = menu->addAction(Translated(sorts[k].group));
        // Object names end in the index: ActSortGroup0 sorts this group by name, and ActSortEvery2
        // sorts every group by satellite position.
        group[k]->setObjectName(QStringLiteral("ActSortGroup%1").arg(k));
    }
    menu->addSeparator();
    for (std::size_t k = 0; k < std::size(sorts); ++k) {
        every[k] = menu->addAction(Translated(sorts[k].every));
        every[k]->setObjectName(QStringLiteral("ActSortEvery%1").arg(k));
    }
    return menu;
}

}  // namespace ferrolist::app

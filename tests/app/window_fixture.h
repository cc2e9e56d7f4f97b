// What the window tests share: dialogs a test answers, files built byte by
// byte in a temporary folder, and a shown window with real mouse input.
#pragma once

#include <QAbstractItemView>
#include <QAction>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bit_btn.h"
#include "builders.h"
#include "click_tree_view.h"
#include "dialogs.h"
#include "form1.h"

class QMessageBox;

namespace ferrolist::app::testing {

using ferrolist::testing::Bytes;
using ferrolist::testing::DatChannel;
using ferrolist::testing::TreeContent;
using ferrolist::testing::TreeGroup;
using ferrolist::testing::TreeRef;

// Answers each file dialog with the next queued path, or a cancel for an
// empty answer or when nothing is queued; records what each dialog proposed
// and every error box.
class TFakeDialogs final : public TDialogs {
  public:
    struct Shown {
        TFileDialog::Kind kind;
        QString filter;
        QString defaultSuffix;
        QString proposedName;
        QString startFolder;
    };

    void Answer(const QString& path) { answers_.push_back(path); }
    void Cancel() { answers_.push_back(std::nullopt); }

    // The answer to the next question: Yes, or Cancel (the default button)
    // when nothing is queued.
    void AnswerQuestion(bool yes) { questionAnswers_.push_back(yes); }
    // The answer to the next Save / Discard / Cancel question; Cancel when
    // nothing is queued.
    void AnswerChoice(TChoice choice) { choiceAnswers_.push_back(choice); }

    bool Execute(QWidget* owner, TFileDialog& dialog) override;
    void ShowError(QWidget* owner, const QString& text) override;
    bool Confirm(QWidget* owner, const QString& text) override;
    TChoice AskSaveDiscardCancel(QWidget* owner, const QString& text) override;

    std::vector<Shown> shown;
    QStringList errors;
    QStringList questions;
    QStringList choices;  // the Save / Discard / Cancel questions

  private:
    std::deque<std::optional<QString>> answers_;
    std::deque<bool> questionAnswers_;
    std::deque<TChoice> choiceAnswers_;
};

// A channel with an identity of its own, made from one number.
DatChannel Channel(std::uint16_t sid, const std::u16string& name);
// The full identity of a channel, as a TREE reference (layouts 106 to 109).
using ferrolist::testing::FullRefOf;
// A TREE file of layout 107: title and groups of references.
TreeContent Tree(const std::u16string& title, std::vector<TreeGroup> groups);

// Six channels A to F and a tree over them, in flat order:
//  0 T
//  1 G1:  2 A  3 B  4 C  5 D
//  6 G2 (no channels)
//  7 G3:  8 B  9 F 10 A 11 C
// 12 G4: 13 E
const std::vector<DatChannel>& Lettered();
TreeContent LetteredTree();

class TWindow {
  public:
    TWindow();
    ~TWindow();

    TForm1& form() { return *form_; }
    TFakeDialogs dialogs;

    // A file in the window's temporary folder.
    QString Write(const QString& name, const Bytes& bytes);
    QString PathOf(const QString& name) const;

    // A real click on the button, the dialog answered with path.
    void LoadDat(const QString& path);
    void LoadTree(const QString& path);
    void Save(const QString& path);
    void Click(QWidget* button);

    // Lettered and LetteredTree from lettered.dat and lettered.tree, every
    // node of the tree expanded.
    void LoadLettered();

    // Tree nodes by flat index.
    QModelIndex Node(std::size_t flatIndex) const;
    // A real left click on a node (expanding its ancestors first), or on the
    // empty space below the last node.
    void ClickNode(std::size_t flatIndex, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void ClickEmptyTreeSpace();
    QList<std::size_t> SelectedNodes() const;

    // The list's selected rows in increasing order, and its first visible row.
    QList<int> SelectedRows() const;
    int TopRow() const;
    int VisibleRows() const;
    QStringList Rows() const;

    // The tree as its view shows it, groups after a bar and each group's
    // channel nodes after a colon: "T|G1:A,B|G2:".
    QString Outline() const;
    // The bytes Save writes with every node selected (the tree's Select all).
    QByteArray SavedAll(const QString& name);
    // A real key press and release on the widget, which has the focus.
    static void Press(QWidget* widget, QKeyCombination key);
    // Opens the view's context menu at a point of its viewport, as a right
    // click does, and clicks the actions of path in turn (a submenu, then its
    // item). True when each was in its menu and enabled; the menu is closed
    // either way.
    static bool ChooseFromMenu(QAbstractItemView* view, const QPoint& at,
                               const QList<QAction*>& path);

  private:
    QTemporaryDir folder_;
    std::unique_ptr<TForm1> form_;
};

QByteArray ReadAll(const QString& path);

// What the window's messages say of files as each system has them: a path
// with the system's separators, and the system's reasons (as the end of a
// message, with its full stop) for a file that is not there, one in a
// folder that is not there, and a folder opened as a file. A name of a
// missing file that Windows does not allow ('<', '>') has a reason of its own.
QString Shown(const QString& path);
QString NoSuchFile(const QString& name = QStringLiteral("x.dat"));
QString NoSuchFolder();
QString IsAFolder();

// Runs check on the modal widget once it is open (a real dialog or box).
void WhenModalOpens(std::function<void(QWidget*)> check);

// How a message box shows its text: the format of the box and of the label
// that draws it, and the text.
struct TBoxText {
    Qt::TextFormat box = Qt::AutoText;
    Qt::TextFormat label = Qt::AutoText;
    QString text;
};
TBoxText TextOf(const QMessageBox* box);

// A file name that draws a message of its own when a box takes it for
// markup.
extern const QString kMarkupName;

}  // namespace ferrolist::app::testing

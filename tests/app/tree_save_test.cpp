// Saving the tree as a TREE file from the window: the dialog, the labels a
// TREE file cannot keep, a fault at every call of the save; and the
// question unsaved edits ask before closing the window, Load TREE file and
// New TREE would lose them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <memory>

#include "fault_injection.h"
#include "files.h"
#include "window_fixture.h"

using namespace ferrolist;
using namespace ferrolist::app;
using namespace ferrolist::app::testing;
using ferrolist::testing::DatFile;
using ferrolist::testing::TreeFile;
using TChoice = TDialogs::TChoice;

namespace {

// LetteredTree as the view shows it, and with B of G1 deleted.
const QString kStart = QStringLiteral("T|G1:A,B,C,D|G2:|G3:B,F,A,C|G4:E");
const QString kEdited = QStringLiteral("T|G1:A,C,D|G2:|G3:B,F,A,C|G4:E");
const QString kOther = QStringLiteral("Other|X:F");
const QString kNewTree = QStringLiteral("Channel list|New group:");

const QKeyCombination kSaveTreeKey(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S);
const QByteArray kOldBytes("old tree");

// The tree line of the status line.
QString TreeLine(TForm1& form) { return form.Label4->text().section(QLatin1Char('\n'), 1, 1); }

}  // namespace

class TTreeSaveTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { window_ = std::make_unique<TWindow>(); }
    void cleanup() { window_.reset(); }

    void saveProposesTheLoadedFileAndLoadsBack();
    void newTreeProposesTheDefaultName();
    void renamedChannelNodesAskFirst_data();
    void renamedChannelNodesAskFirst();
    void unsavedEditsAsk_data();
    void unsavedEditsAsk();
    void nothingUnsavedAsksNothing_data();
    void nothingUnsavedAsksNothing();
    void saveUnderEveryFault();

  private:
    TForm1& form() const { return window_->form(); }
    void LoadLettered();
    void DeleteB();
    // What a TREE file shows in a window of its own, with the same DAT file.
    QString LoadedInANewWindow(const QString& treePath);
    std::unique_ptr<TWindow> window_;
};

void TTreeSaveTest::LoadLettered() {
    window_->LoadLettered();
    QCOMPARE(window_->Outline(), kStart);
}

void TTreeSaveTest::DeleteB() {
    window_->ClickNode(3);
    TWindow::Press(form().TreeTr, QKeyCombination(Qt::Key_Delete));
    QCOMPARE(window_->Outline(), kEdited);
}

QString TTreeSaveTest::LoadedInANewWindow(const QString& treePath) {
    TWindow other;
    other.LoadDat(window_->PathOf(QStringLiteral("lettered.dat")));
    other.LoadTree(treePath);
    if (!other.dialogs.errors.isEmpty()) return other.dialogs.errors.join(QLatin1Char('\n'));
    return other.Outline();
}

// Ctrl+Shift+S, then the tree's menu: the dialog proposes the TREE file
// loaded, then the one saved, which Load TREE file proposes too; what it
// writes loads as the same tree.
void TTreeSaveTest::saveProposesTheLoadedFileAndLoadsBack() {
    LoadLettered();
    DeleteB();
    QVERIFY(TreeLine(form()).endsWith(QStringLiteral("; edits not saved")));
    const QString saved = window_->PathOf(QStringLiteral("saved.tree"));
    window_->dialogs.Answer(saved);
    TWindow::Press(form().TreeTr, kSaveTreeKey);

    const TFakeDialogs::Shown& shown = window_->dialogs.shown.back();
    QCOMPARE(shown.kind, TFileDialog::Kind::Save);
    QCOMPARE(shown.filter, QStringLiteral("TREE files (*.tree)"));
    QCOMPARE(shown.filter, form().ODT.filter);
    QCOMPARE(shown.defaultSuffix, QStringLiteral("tree"));
    QCOMPARE(shown.proposedName, window_->PathOf(QStringLiteral("lettered.tree")));
    QCOMPARE(TreeLine(form()),
             QStringLiteral("saved.tree: 4 groups, 8 channel nodes, 0 references matching no "
                            "channel"));
    QCOMPARE(LoadedInANewWindow(saved), kEdited);

    window_->ClickNode(2);
    TWindow::Press(form().TreeTr, QKeyCombination(Qt::ControlModifier, Qt::Key_Down));
    window_->dialogs.Answer(saved);
    const QPoint at = form().TreeTr->visualRect(window_->Node(3)).center();
    QVERIFY(TWindow::ChooseFromMenu(form().TreeTr, at, {form().ActSaveTree}));
    QCOMPARE(window_->dialogs.shown.back().proposedName, saved);
    QCOMPARE(LoadedInANewWindow(saved), QStringLiteral("T|G1:C,A,D|G2:|G3:B,F,A,C|G4:E"));
    window_->dialogs.Cancel();
    window_->Click(form().BtnLdTr);
    QCOMPARE(window_->dialogs.shown.back().kind, TFileDialog::Kind::Open);
    QCOMPARE(window_->dialogs.shown.back().proposedName, saved);
    QVERIFY(window_->dialogs.errors.isEmpty());
}

// A tree no file holds proposes the name Save proposes.
void TTreeSaveTest::newTreeProposesTheDefaultName() {
    window_->LoadDat(window_->Write(QStringLiteral("lettered.dat"), DatFile(Lettered())));
    QVERIFY(TWindow::ChooseFromMenu(form().TreeTr, QPoint(10, 10), {form().ActNewTree}));
    const QString saved = window_->PathOf(QStringLiteral("mine.tree"));
    window_->dialogs.Answer(saved);
    TWindow::Press(form().LstDt, kSaveTreeKey);
    QCOMPARE(window_->dialogs.shown.back().proposedName, QStringLiteral("NewList"));
    QCOMPARE(TreeLine(form()),
             QStringLiteral("mine.tree: 1 group, 0 channel nodes, 0 references matching no "
                            "channel"));
    QCOMPARE(LoadedInANewWindow(saved), kNewTree);
}

void TTreeSaveTest::renamedChannelNodesAskFirst_data() {
    QTest::addColumn<QList<int>>("renamed");  // nodes given a label
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");  // its first line; empty: none
    QTest::addColumn<QString>("loaded");    // what the file shows; empty: none written
    QTest::newRow("one channel, yes")
        << QList<int>{3} << true
        << "1 renamed channel node loses its label: a TREE file keeps only which channel a node "
           "refers to."
        << kStart;
    QTest::newRow("one channel, cancel")
        << QList<int>{3} << false
        << "1 renamed channel node loses its label: a TREE file keeps only which channel a node "
           "refers to."
        << "";
    QTest::newRow("two channels and a group, yes: the group keeps its name")
        << QList<int>{3, 8, 6} << true
        << "2 renamed channel nodes lose their labels: a TREE file keeps only which channel a "
           "node refers to."
        << "T|G1:A,B,C,D|New 6:|G3:B,F,A,C|G4:E";
    QTest::newRow("a group alone: no question") << QList<int>{6} << true << ""
                                                << "T|G1:A,B,C,D|New 6:|G3:B,F,A,C|G4:E";
}

void TTreeSaveTest::renamedChannelNodesAskFirst() {
    QFETCH(QList<int>, renamed);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QString, loaded);
    LoadLettered();
    for (const int node : renamed) {
        window_->ClickNode(0);
        window_->ClickNode(static_cast<std::size_t>(node));
        TWindow::Press(form().TreeTr, QKeyCombination(Qt::Key_F2));
        auto* editor = form().TreeTr->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("New %1").arg(node));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!form().TreeTr->Editing());  // the editor commits once it had the key
    }
    const QString saved = window_->PathOf(QStringLiteral("labels.tree"));
    window_->dialogs.Answer(saved);
    window_->dialogs.AnswerQuestion(yes);
    TWindow::Press(form().TreeTr, kSaveTreeKey);

    if (question.isEmpty()) {
        QVERIFY(window_->dialogs.questions.isEmpty());
    } else {
        QCOMPARE(window_->dialogs.questions.size(), 1);
        QCOMPARE(window_->dialogs.questions[0].section(QLatin1Char('\n'), 0, 0), question);
    }
    QCOMPARE(QFile::exists(saved), !loaded.isEmpty());
    QCOMPARE(TreeLine(form()).endsWith(QStringLiteral("; edits not saved")), loaded.isEmpty());
    if (!loaded.isEmpty()) QCOMPARE(LoadedInANewWindow(saved), loaded);
}

void TTreeSaveTest::unsavedEditsAsk_data() {
    QTest::addColumn<QString>("moment");  // close, load, drop (of a TREE file) or new
    QTest::addColumn<TChoice>("choice");
    QTest::addColumn<bool>("saveConfirmed");  // the TREE file's dialog, after Save
    QTest::addColumn<bool>("goesOn");
    for (const char* moment : {"close", "load", "drop", "new"}) {
        const QString m = QString::fromLatin1(moment);
        QTest::addRow("%s: Save, then the file", moment) << m << TChoice::Save << true << true;
        QTest::addRow("%s: Save, then cancel the file's dialog", moment)
            << m << TChoice::Save << false << false;
        QTest::addRow("%s: Discard", moment) << m << TChoice::Discard << false << true;
        QTest::addRow("%s: Cancel", moment) << m << TChoice::Cancel << false << false;
    }
}

// Save keeps the edits in a TREE file and goes on; Discard goes on without;
// Cancel, or a save that is not made, leaves the window as it was.
void TTreeSaveTest::unsavedEditsAsk() {
    QFETCH(QString, moment);
    QFETCH(TChoice, choice);
    QFETCH(bool, saveConfirmed);
    QFETCH(bool, goesOn);
    LoadLettered();
    const QString other =
        window_->Write(QStringLiteral("other.tree"),
                       TreeFile(Tree(u"Other", {{u"X", {FullRefOf(Lettered()[5])}}})));
    DeleteB();
    const QString saved = window_->PathOf(QStringLiteral("kept.tree"));
    window_->dialogs.AnswerChoice(choice);
    if (choice == TChoice::Save) {
        if (saveConfirmed) {
            window_->dialogs.Answer(saved);
        } else {
            window_->dialogs.Cancel();
        }
    }
    const std::size_t dialogsBefore = window_->dialogs.shown.size();
    if (moment == "close") {
        form().close();
        QCOMPARE(form().isVisible(), !goesOn);
    } else if (moment == "load") {
        window_->LoadTree(other);
        form().TreeTr->expandAll();
        QCOMPARE(window_->Outline(), goesOn ? kOther : kEdited);
    } else if (moment == "drop") {
        form().OpenFiles({other});
        form().TreeTr->expandAll();
        QCOMPARE(window_->Outline(), goesOn ? kOther : kEdited);
    } else {
        QVERIFY(TWindow::ChooseFromMenu(form().TreeTr, QPoint(10, 10), {form().ActNewTree}));
        QCOMPARE(window_->Outline(), goesOn ? kNewTree : kEdited);
    }
    QCOMPARE(window_->dialogs.choices.size(), 1);
    QVERIFY(window_->dialogs.choices[0].startsWith(
        QStringLiteral("The channel tree has edits that no TREE file holds.")));
    // The TREE file's save dialog after Save, and the open dialog only once
    // the edits may go.
    QList<TFileDialog::Kind> kinds;
    for (std::size_t k = dialogsBefore; k < window_->dialogs.shown.size(); ++k)
        kinds << window_->dialogs.shown[k].kind;
    QList<TFileDialog::Kind> expected;
    if (choice == TChoice::Save) expected << TFileDialog::Kind::Save;
    if (moment == "load" && goesOn) expected << TFileDialog::Kind::Open;
    QCOMPARE(kinds, expected);
    QCOMPARE(QFile::exists(saved), saveConfirmed);
    if (saveConfirmed) QCOMPARE(LoadedInANewWindow(saved), kEdited);
    // A new tree starts a new history; the edits stay undoable where it did
    // not come.
    if (moment != "close") QCOMPARE(form().ActUndo->isEnabled(), !goesOn);
    QVERIFY(window_->dialogs.errors.isEmpty());
}

void TTreeSaveTest::nothingUnsavedAsksNothing_data() {
    QTest::addColumn<QString>("moment");
    QTest::addColumn<QString>("before");  // what happened to the tree: nothing, undone, saved
    QTest::newRow("close, no edit") << "close"
                                    << "nothing";
    QTest::newRow("close, every edit undone") << "close"
                                              << "undone";
    QTest::newRow("close, the edits saved") << "close"
                                            << "saved";
    QTest::newRow("load, no edit") << "load"
                                   << "nothing";
    QTest::newRow("New TREE, the edits saved") << "new"
                                               << "saved";
}

void TTreeSaveTest::nothingUnsavedAsksNothing() {
    QFETCH(QString, moment);
    QFETCH(QString, before);
    LoadLettered();
    if (before != "nothing") DeleteB();
    if (before == "undone")
        TWindow::Press(form().TreeTr, QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    if (before == "saved") {
        window_->dialogs.Answer(window_->PathOf(QStringLiteral("kept.tree")));
        TWindow::Press(form().TreeTr, kSaveTreeKey);
    }
    QVERIFY(!TreeLine(form()).endsWith(QStringLiteral("; edits not saved")));
    if (moment == "close") {
        form().close();
        QVERIFY(!form().isVisible());
    } else if (moment == "load") {
        window_->LoadTree(window_->PathOf(QStringLiteral("lettered.tree")));
    } else {
        QVERIFY(TWindow::ChooseFromMenu(form().TreeTr, QPoint(10, 10), {form().ActNewTree}));
        QCOMPARE(window_->Outline(), kNewTree);
    }
    QVERIFY(window_->dialogs.choices.isEmpty());
}

// Each call the save makes to the system fails in turn: the error box says
// so, the file holds its old bytes or the whole new file and nothing else
// lies in the folder, and the edits still count as unsaved.
void TTreeSaveTest::saveUnderEveryFault() {
    LoadLettered();
    DeleteB();
    const auto writeOld = [&](const QString& name) {
        return window_->Write(name, Bytes(kOldBytes.begin(), kOldBytes.end()));
    };
    const auto saveTo = [&](const QString& path) {
        window_->dialogs.Answer(path);
        TWindow::Press(form().TreeTr, kSaveTreeKey);
    };
    std::vector<os::TCall> calls;
    const QString counted = writeOld(QStringLiteral("counted.tree"));
    {
        const TFaultScope faults(FailCall(calls, SIZE_MAX, 0));
        saveTo(counted);
    }
    QVERIFY(window_->dialogs.errors.isEmpty());
    const QByteArray fresh = ReadAll(counted);
    QVERIFY(fresh != kOldBytes);
    QVERIFY(calls.size() >= 4);
    // An edit and its inverse: the same tree, unsaved again.
    window_->ClickNode(2);
    TWindow::Press(form().TreeTr, QKeyCombination(Qt::ControlModifier, Qt::Key_Down));
    TWindow::Press(form().TreeTr, QKeyCombination(Qt::ControlModifier, Qt::Key_Up));
    QCOMPARE(window_->Outline(), kEdited);

    const QString target = writeOld(QStringLiteral("target.tree"));
    const QDir folder(QFileInfo(target).absolutePath());
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (std::size_t k = 0; k < calls.size(); ++k) {
        const QByteArray trace = "fault at call " + QByteArray::number(qulonglong(k)) + " of " +
                                 QByteArray::number(qulonglong(calls.size()));
        writeOld(QStringLiteral("target.tree"));
        window_->dialogs.errors.clear();
        std::vector<os::TCall> seen;
        {
            const TFaultScope faults(FailCall(seen, k, os::kInputOutputError));
            saveTo(target);
        }
        QVERIFY2(window_->dialogs.errors.size() == 1, trace.constData());
        QVERIFY2(window_->dialogs.errors[0].contains(
                     QString::fromStdString(os::SystemText(os::kInputOutputError))),
                 qPrintable(window_->dialogs.errors[0]));
        const QByteArray now = ReadAll(target);
        QVERIFY2(now == kOldBytes || now == fresh, trace.constData());
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
        QVERIFY2(TreeLine(form()).endsWith(QStringLiteral("; edits not saved")), trace.constData());
    }
    window_->dialogs.errors.clear();
    saveTo(target);
    QVERIFY(window_->dialogs.errors.isEmpty());
    QCOMPARE(ReadAll(target), fresh);
    QVERIFY(!TreeLine(form()).endsWith(QStringLiteral("; edits not saved")));
}

QTEST_MAIN(TTreeSaveTest)
#include "tree_save_test.moc"

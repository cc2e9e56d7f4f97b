// The error box: its message rule, the real boxes and dialogs behind the
// seam, and a handler's error reaching the box.
#include "error_box.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialogs.h"
#include "window_fixture.h"

using namespace ferrolist::app;
using namespace ferrolist::app::testing;

// Qt Test suite whose private slots run as test functions; each _data slot fills the table that
// the matching slot reads row by row through QFETCH.
class TErrorBoxTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void messageRule_data();
    void messageRule();
    void realBoxShowsTheText();
    void realDialogs_data();
    void realDialogs();
    void realDialogStartsInItsFolder_data();
    void realDialogStartsInItsFolder();
    void handlerErrorReachesTheBox();
    void realDialogsEndToEnd_data();
    void realDialogsEndToEnd();
};

// The rows expect a full stop after a message exactly when its last character's code is above that
// of '.', so "Why?" ends in '?' (63) and becomes "Why?.", while "Stop!" ends in '!' (33) and
// stays; a message already ending in '.' and the empty message are left as they are.
void TErrorBoxTest::messageRule_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Range check error"
                            << "Range check error.";
    QTest::newRow("already a full stop") << "Out of memory."
                                         << "Out of memory.";
    QTest::newRow("closing quote, code below the full stop") << "File \"a\""
                                                             << "File \"a\"";
    QTest::newRow("hyphen, code below") << "a-"
                                        << "a-";
    QTest::newRow("comma, code below") << "a,"
                                       << "a,";
    QTest::newRow("slash, code above") << "in /tmp/"
                                       << "in /tmp/.";
    QTest::newRow("digit, code above") << "List index out of bounds (7"
                                       << "List index out of bounds (7.";
    QTest::newRow("closing parenthesis, code below") << "bounds (7)"
                                                     << "bounds (7)";
    QTest::newRow("exclamation mark, code below") << "Stop!"
                                                  << "Stop!";
    QTest::newRow("question mark, code above") << "Why?"
                                               << "Why?.";
    QTest::newRow("space, code below") << "trailing "
                                       << "trailing ";
    QTest::newRow("non-Latin letter, code above")
        << QString::fromUtf8("Fehler ä") << QString::fromUtf8("Fehler ä.");
    QTest::newRow("empty") << ""
                           << "";
}

void TErrorBoxTest::messageRule() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // ErrorBoxText is checked as a function of the message alone, with no box shown.
    QCOMPARE(ErrorBoxText(message), shown);
}

void TErrorBoxTest::realBoxShowsTheText() {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QAbstractButton*> buttons;
    Qt::TextFormat format = Qt::AutoText;
    // The handler is registered before ShowError opens the box, and the copied values are compared
    // after ShowError returns; anything other than a message box is closed so the test cannot
    // block on it.
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) return modal->close(), void();
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->buttons();
        format = box->textFormat();
        // The values are copied before Ok is clicked, since the click closes the box.
        box->button(QMessageBox::Ok)->click();
    });
    TQtDialogs dialogs;
    dialogs.ShowError(nullptr, QStringLiteral("Cannot open file \"/x\". No such file."));
    QCOMPARE(title, QStringLiteral("Ferrolist"));
    QCOMPARE(text, QStringLiteral("Cannot open file \"/x\". No such file."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons.size(), 1);
    // Plain text keeps quotes and markup-like characters in a message from being rendered as rich
    // text.
    QCOMPARE(format, Qt::PlainText);
}

void TErrorBoxTest::realDialogs_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("proposed");
    // The open rows give no suffix or proposed name; only the save row sets both, and only it is
    // expected to append the suffix and to confirm overwriting.
    QTest::newRow("open DAT") << false << "DAT files (*.dat)"
                              << ""
                              << "";
    QTest::newRow("open TREE") << false << "TREE files (*.tree)"
                               << ""
                               << "";
    QTest::newRow("save") << true << "DVB98 (*.dvb)"
                          << "dvb"
                          << "NewList";
}

// The real file dialog takes the settings and hands back the chosen path; a
// typed name that does not exist is handed back too.
void TErrorBoxTest::realDialogs() {
    QFETCH(bool, save);
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QFETCH(QString, proposed);
    // The fresh temporary folder keeps "missing" from existing, so the test shows that a
    // nonexistent typed name is still handed back.
    QTemporaryDir folder;
    const QString chosen = folder.filePath(QStringLiteral("missing"));

    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QStringList filters;
    QString defaultSuffix, typed;
    bool confirmsOverwrite = false;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) return modal->close(), void();
        mode = dialog->acceptMode();
        filters = dialog->nameFilters();
        defaultSuffix = dialog->defaultSuffix();
        // With DontConfirmOverwrite unset, the dialog asks before replacing a file.
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        // When no line edit of that name is found, typed stays empty, which matches the open rows
        // but not the save row.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            typed = name->text();
        dialog->selectFile(chosen);
        // The path is selected first so that accept, invoked by name as a slot, hands it back.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // The fields in order are the kind, the filter, the default suffix, the proposed name and the
    // start folder, which is left empty here.
    TFileDialog settings{
        save ? TFileDialog::Kind::Save : TFileDialog::Kind::Open, filter, suffix, proposed, {}};
    TQtDialogs dialogs;
    // Execute returns true on accept and writes the chosen path into settings.fileName, which the
    // last comparison reads.
    QVERIFY(dialogs.Execute(nullptr, settings));

    QCOMPARE(mode, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    QCOMPARE(filters, QStringList{filter});
    QCOMPARE(defaultSuffix, suffix);
    QCOMPARE(typed, proposed);
    if (save) QVERIFY(confirmsOverwrite);
    // Only the name part is compared; in the save row the default suffix is appended, so "missing"
    // comes back as "missing.dvb".
    QCOMPARE(QFileInfo(settings.fileName).fileName(),
             save ? QStringLiteral("missing.dvb") : QStringLiteral("missing"));
}

void TErrorBoxTest::realDialogStartsInItsFolder_data() {
    QTest::addColumn<QString>("folder");    // "start" or "other" in the test's folder, or none
    QTest::addColumn<QString>("fileName");  // "other/" is the second folder
    QTest::addColumn<QString>("startsIn");
    QTest::addColumn<QString>("typed");
    QTest::newRow("no folder: where the last path points") << ""
                                                           << "other/out.dvb"
                                                           << "other"
                                                           << "out.dvb";
    QTest::newRow("a folder and a bare name") << "start"
                                              << "NewList"
                                              << "start"
                                              << "NewList";
    QTest::newRow("a folder and a path elsewhere: its name, in the folder") << "start"
                                                                            << "other/out.dvb"
                                                                            << "start"
                                                                            << "out.dvb";
}

// The real dialog opens in the folder it is given and proposes the name of
// the last chosen file there.
void TErrorBoxTest::realDialogStartsInItsFolder() {
    QFETCH(QString, folder);
    QFETCH(QString, fileName);
    QFETCH(QString, startsIn);
    QFETCH(QString, typed);
    QTemporaryDir root;
    // Both subfolders must exist for the dialog to open in either of them.
    for (const char* sub : {"start", "other"}) QVERIFY(QDir(root.path()).mkdir(sub));
    const auto inRoot = [&](const QString& name) { return root.filePath(name); };

    QString directory, name;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) return modal->close(), void();
        directory = dialog->directory().absolutePath();
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name = edit->text();
        // Rejecting chooses nothing, so Execute is expected to return false.
        QMetaObject::invokeMethod(dialog, "reject");
    });
    // A name with a slash becomes an absolute path under the temporary root, while a bare name
    // such as "NewList" is passed unchanged.
    TFileDialog settings{TFileDialog::Kind::Save, QStringLiteral("DVB98 (*.dvb)"),
                         QStringLiteral("dvb"),
                         fileName.contains(QLatin1Char('/')) ? inRoot(fileName) : fileName,
                         folder.isEmpty() ? QString() : inRoot(folder)};
    TQtDialogs dialogs;
    QVERIFY(!dialogs.Execute(nullptr, settings));

    // The expected folder goes through QFileInfo so both sides are absolute paths; in the first
    // row no folder is given, so the dialog starts in "other", the folder of the proposed path.
    QCOMPARE(directory, QFileInfo(inRoot(startsIn)).absoluteFilePath());
    QCOMPARE(name, typed);
}

void TErrorBoxTest::handlerErrorReachesTheBox() {
    TWindow window;
    // TWindow's dialogs record errors in dialogs.errors rather than showing a box.
    const QString missing = window.PathOf(QStringLiteral("gone.dat"));
    window.LoadDat(missing);
    // The handler's error arrives as one message, made of the open-file sentence followed by
    // NoSuchFile()'s text.
    QCOMPARE(window.dialogs.errors,
             QStringList{QStringLiteral("Cannot open file \"%1\". ").arg(Shown(missing)) +
                         NoSuchFile()});
    // After the failed load, the window stays visible and its load button stays enabled.
    QVERIFY(window.form().isVisible());
    QVERIFY(window.form().BtnLdDt->isEnabled());
}

void TErrorBoxTest::realDialogsEndToEnd_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain name") << QStringLiteral("gone.dat");
    // Taken for markup, it would show a large green "The list was saved.".
    QTest::newRow("name that looks like markup") << kMarkupName + QStringLiteral(".dat");
}

// The window with the real dialogs: a name typed in the open dialog that
// does not exist ends in the real error box, which shows it as it is.
void TErrorBoxTest::realDialogsEndToEnd() {
    QFETCH(QString, name);
    QTemporaryDir folder;
    const QString missing = folder.filePath(name);
    QString boxTitle;
    TBoxText shown;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // Other modals are closed so the test cannot block on them.
        if (dialog == nullptr) return modal->close(), void();
        // The outer call has returned when this runs: take the dialog by value.
        WhenModalOpens([&boxTitle, &shown, dialog](QWidget* next) {
            // The file dialog may be reported again while it closes; it is skipped rather than
            // read as the box or closed a second time.
            if (next == dialog) return;  // still closing
            if (auto* box = qobject_cast<QMessageBox*>(next)) {
                boxTitle = box->windowTitle();
                shown = TextOf(box);
            }
            // Closing every other modal, the error box included, lets the click below return.
            next->close();
        });
        dialog->selectFile(missing);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    TQtDialogs dialogs;
    TForm1 form(dialogs);
    form.show();
    // Waiting until the form is exposed lets the button receive the click.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The click runs the whole path: the real open dialog, the failed load and the real error box,
    // each answered by the handlers above.
    QTest::mouseClick(form.BtnLdDt, Qt::LeftButton);

    QCOMPARE(boxTitle, QStringLiteral("Ferrolist"));
    QCOMPARE(shown.text,
             QStringLiteral("Cannot open file \"%1\". ").arg(Shown(missing)) + NoSuchFile(name));
    // Both the box and its label must use plain text, so a name built from kMarkupName is shown as
    // typed rather than rendered.
    QCOMPARE(shown.box, Qt::PlainText);
    QCOMPARE(shown.label, Qt::PlainText);
    // The open dialog's settings keep the chosen path even though loading failed.
    QCOMPARE(form.ODD.fileName, missing);
    // BtnLdTr stays disabled after the failed load.
    QVERIFY(!form.BtnLdTr->isEnabled());
}

// QTEST_MAIN creates the application object that the widgets need and runs each private slot of
// the class.
QTEST_MAIN(TErrorBoxTest)
#include "error_box_test.moc"

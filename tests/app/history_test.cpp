// The history of the tree's edits as the window shows it, with real keys:
// what one edit refreshes, and Undo at the oldest step a short history kept.
#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "save_view.h"
#include "translations.h"
#include "window_fixture.h"

using namespace ferrolist;
using namespace ferrolist::app;
using namespace ferrolist::app::testing;

namespace {

const QString kUnsaved = QStringLiteral("; edits not saved");

}  // namespace

class THistoryTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init();
    void cleanup();

    void anEditRefreshesTheSaveViewOnce();
    void undoStopsAtTheOldestStepKept_data();
    void undoStopsAtTheOldestStepKept();

  private:
    TForm1& form() const { return window_->form(); }
    void Press(QKeyCombination key) { TWindow::Press(form().TreeTr, key); }
    std::unique_ptr<TTranslations> german_;
    std::unique_ptr<TWindow> window_;
};

void THistoryTest::init() { window_ = std::make_unique<TWindow>(); }

void THistoryTest::cleanup() {
    window_.reset();
    german_.reset();
}

// Ctrl+Down, Ctrl+Z and Ctrl+Y each give the view of what Save writes its
// rows once, and the status line says whether the tree has unsaved edits.
void THistoryTest::anEditRefreshesTheSaveViewOnce() {
    window_->LoadLettered();
    window_->ClickNode(2);  // A in G1
    Press(QKeyCombination(Qt::ControlModifier, Qt::Key_E));
    QVERIFY(form().SaveView->isVisible());
    const int rows = form().SaveView->Model().rowCount();  // A's entry
    QVERIFY(rows > 0);
    QSignalSpy rebuilt(&form().SaveView->Model(), &QAbstractItemModel::modelReset);
    const struct {
        QKeyCombination key;
        QString outline;
        bool unsaved;
    } steps[] = {
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Down),
         QStringLiteral("T|G1:B,A,C,D|G2:|G3:B,F,A,C|G4:E"), true},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Z),
         QStringLiteral("T|G1:A,B,C,D|G2:|G3:B,F,A,C|G4:E"), false},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Y),
         QStringLiteral("T|G1:B,A,C,D|G2:|G3:B,F,A,C|G4:E"), true},
    };
    for (const auto& step : steps) {
        rebuilt.clear();
        Press(step.key);
        QCOMPARE(window_->Outline(), step.outline);
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(form().SaveView->Model().rowCount(), rows);
        QCOMPARE(form().Label4->text().section(QLatin1Char('\n'), 1, 1).endsWith(kUnsaved),
                 step.unsaved);
    }
    QVERIFY(window_->dialogs.errors.isEmpty());
}

void THistoryTest::undoStopsAtTheOldestStepKept_data() {
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("oldest");
    QTest::newRow("English") << false << QStringLiteral("Nothing older can be undone");
    QTest::newRow("German") << true
                            << QStringLiteral(
                                   "Ältere Schritte lassen sich nicht rückgängig machen");
}

// A history too small for more than the newest step drops the older ones:
// Undo undoes that one, then is disabled and says why, and the tree, which
// no undo brings back to the file, still asks to be saved on closing.
void THistoryTest::undoStopsAtTheOldestStepKept() {
    QFETCH(bool, german);
    QFETCH(QString, oldest);
    if (german) {
        window_.reset();
        german_ = std::make_unique<TTranslations>(QLocale(QLocale::German, QLocale::Germany));
        window_ = std::make_unique<TWindow>();
    }
    window_->LoadLettered();
    form().SetHistoryLimit(1);
    window_->ClickNode(2);  // A in G1
    for (int k = 0; k < 3; ++k) Press(QKeyCombination(Qt::ControlModifier, Qt::Key_Down));
    QCOMPARE(window_->Outline(), QStringLiteral("T|G1:B,C,D,A|G2:|G3:B,F,A,C|G4:E"));
    QVERIFY(form().ActUndo->isEnabled());
    QVERIFY(form().ActUndo->toolTip() != oldest);

    Press(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    QCOMPARE(window_->Outline(), QStringLiteral("T|G1:B,C,A,D|G2:|G3:B,F,A,C|G4:E"));
    QVERIFY(!form().ActUndo->isEnabled());
    QCOMPARE(form().ActUndo->toolTip(), oldest);
    QCOMPARE(form().ActUndo->statusTip(), oldest);
    QVERIFY(form().ActRedo->isEnabled());
    Press(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));  // nothing older
    QCOMPARE(window_->Outline(), QStringLiteral("T|G1:B,C,A,D|G2:|G3:B,F,A,C|G4:E"));
    QVERIFY(form().ChannelList().Modified());

    // Closing asks; its Cancel keeps the window and the edits.
    QVERIFY(!form().close());
    QCOMPARE(window_->dialogs.choices.size(), 1);
    QVERIFY(form().isVisible());
    // Redo makes the newest step the one Undo undoes again.
    Press(QKeyCombination(Qt::ControlModifier, Qt::Key_Y));
    QVERIFY(form().ActUndo->isEnabled());
    QVERIFY(form().ActUndo->toolTip() != oldest);
    QVERIFY(form().ActUndo->statusTip().isEmpty());
    QVERIFY(window_->dialogs.errors.isEmpty());
}

QTEST_MAIN(THistoryTest)
#include "history_test.moc"

// The window right after start-up: every control, its place, caption, font,
// colour and state; the about panel and its link.
#include <QDesktopServices>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include "app_icon.h"
#include "bit_btn.h"
#include "click_tree_view.h"
#include "link_label.h"
#include "window_fixture.h"

using namespace ferrolist::app;
using namespace ferrolist::app::testing;

Q_DECLARE_METATYPE(QRect)

namespace {

// The filter bar's row above the list and the tree moves every control of
// the form down by this much; they keep their places relative to each other.
constexpr int kFilterRow = 28;

constexpr QRgb kLinkColour = qRgb(0, 128, 255);
constexpr QRgb kHoverColour = qRgb(255, 0, 0);
constexpr QRgb kAboutColour = qRgb(0x8D, 0x8D, 0x8D);

// The palette's WindowText role is the colour a QLabel paints its text with, so the tests read the
// palette instead of pixels.
QRgb TextColour(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText).rgb();
}

// Records the URLs the desktop would open.
class TUrlCatcher : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> opened;
  public Q_SLOTS:
    // setUrlHandler calls this method by its name, "open", which is why it must be a slot.
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

class TWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Each test function gets a fresh window, so queued answers, loaded files and the state of the
    // form never carry over between tests.
    void init() { window_ = std::make_unique<TWindow>(); }
    void cleanup() { window_.reset(); }

    void controls_data();
    void controls();
    void buttonCaptionsWrapAsLaidOut_data();
    void buttonCaptionsWrapAsLaidOut();
    void labelsAreSizedToTheirText_data();
    void labelsAreSizedToTheirText();
    void fonts_data();
    void fonts();
    void colours();
    void tabOrder();
    void aboutText();
    void windowFrame();
    void centredOnTheScreen();
    void icon();
    void viewsStartEmpty();
    void disabledButtonsTakeNoClick();
    void linkTurnsRedWhileTheMouseIsOverIt();
    void linkFollowsTheMousePointer();
    void linkClickOpensTheAddress();

  private:
    TForm1& form() { return window_->form(); }
    std::unique_ptr<TWindow> window_;
};

void TWindowTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");

    const auto row = [](const char* name, const char* kind, const char* parent, QRect geometry,
                        const char* caption, bool enabled) {
        // Direct children of Form1 other than FilterBar move down by the filter row, while
        // children of GroupBox1 keep their frame-relative places. For example, BtnLdDt is expected
        // at (8, 491).
        if (QString::fromLatin1(parent) == QLatin1String("Form1") &&
            QString::fromLatin1(name) != QLatin1String("FilterBar"))
            geometry.translate(0, kFilterRow);
        // A nullptr caption becomes a null QString, which tells controls not to check a label's
        // text.
        QTest::newRow(name) << name << kind << parent << geometry << caption << enabled;
    };
    row("BtnLdDt", "QPushButton", "Form1", {8, 463, 66, 34}, "Load DAT file", true);
    row("BtnSlDt", "QPushButton", "Form1", {144, 463, 66, 34}, "Select all", false);
    row("BtnClDt", "QPushButton", "Form1", {216, 463, 66, 34}, "Clear selection", false);
    row("BtnLdTr", "QPushButton", "Form1", {287, 463, 66, 34}, "Load TREE file", false);
    row("BtnSvDt", "QPushButton", "Form1", {359, 463, 66, 34}, "Save", false);
    row("BtnSlTr", "QPushButton", "Form1", {431, 463, 66, 34}, "Select all", false);
    row("BtnClTr", "QPushButton", "Form1", {503, 463, 66, 34}, "Clear selection", false);
    row("LstDt", "QListView", "Form1", {8, 24, 273, 433}, "", true);
    row("TreeTr", "QTreeView", "Form1", {287, 24, 282, 433}, "", true);
    row("GroupBox1", "QGroupBox", "Form1", {8, 503, 561, 70}, "", true);
    row("Label3", "QLabel", "GroupBox1", {389, 12, 161, 36}, nullptr, true);
    row("LblURL", "QLabel", "GroupBox1", {389, 48, 161, 11}, FERROLIST_URL, true);
    row("Label4", "QLabel", "Form1", {8, 577, 561, 70}, nullptr, true);
    row("FilterBar", "QWidget", "Form1", {8, 8, 561, 22}, nullptr, true);
}

void TWindowTest::controls() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);

    auto* control = form().findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    // inherits accepts subclasses, so TBitBtn passes as QPushButton and TLinkLabel passes as
    // QLabel.
    QVERIFY(control->inherits(kind.toLatin1().constData()));
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->isEnabled(), enabled);
    QVERIFY(control->isVisible());
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), caption);
        QVERIFY(button->icon().isNull());  // text only
    } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
        QCOMPARE(box->title(), caption);
    } else if (auto* label = qobject_cast<QLabel*>(control); label && !caption.isNull()) {
        QCOMPARE(label->text(), caption);
    }
}

void TWindowTest::buttonCaptionsWrapAsLaidOut_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<int>("lines");
    QTest::newRow("BtnLdDt") << "BtnLdDt" << true << 2;
    QTest::newRow("BtnClDt") << "BtnClDt" << true << 2;
    QTest::newRow("BtnLdTr") << "BtnLdTr" << true << 2;
    QTest::newRow("BtnClTr") << "BtnClTr" << true << 2;
    QTest::newRow("BtnSlDt") << "BtnSlDt" << false << 1;
    QTest::newRow("BtnSlTr") << "BtnSlTr" << false << 1;
    QTest::newRow("BtnSvDt") << "BtnSvDt" << false << 1;
}

void TWindowTest::buttonCaptionsWrapAsLaidOut() {
    QFETCH(QString, name);
    QFETCH(bool, wordWrap);
    QFETCH(int, lines);
    // The lookup is typed, so a button that is not a TBitBtn fails here.
    auto* button = form().findChild<TBitBtn*>(name);
    QVERIFY(button != nullptr);
    QCOMPARE(button->wordWrap(), wordWrap);
    QCOMPARE(button->captionLines(), lines);
    // The wrapped caption fits into the button.
    QVERIFY(lines * button->fontMetrics().lineSpacing() <= button->height());
}

void TWindowTest::labelsAreSizedToTheirText_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("caption");
    // Label1 and Label2 are expected at y 36, which is 8 plus the 28-pixel filter row.
    QTest::newRow("Label1") << "Label1" << QPoint(8, 8 + kFilterRow) << "DAT file:";
    QTest::newRow("Label2") << "Label2" << QPoint(287, 8 + kFilterRow) << "TREE file:";
}

void TWindowTest::labelsAreSizedToTheirText() {
    QFETCH(QString, name);
    QFETCH(QPoint, position);
    QFETCH(QString, caption);
    auto* label = form().findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->parentWidget(), &form());
    QCOMPARE(label->pos(), position);
    QCOMPARE(label->text(), caption);
    // A size equal to the size hint shows that the label is sized to its text.
    QCOMPARE(label->size(), label->sizeHint());
    QVERIFY(label->fontMetrics().horizontalAdvance(caption) <= label->width());
}

void TWindowTest::fonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixels");
    for (const char* name :
         {"Form1", "BtnLdDt", "BtnSlDt", "BtnClDt", "BtnLdTr", "BtnSvDt", "BtnSlTr", "BtnClTr",
          "LstDt", "TreeTr", "Label1", "Label2", "GroupBox1"}) {
        QTest::newRow(name) << name << 11;
    }
    QTest::newRow("Label3") << "Label3" << 9;
    QTest::newRow("LblURL") << "LblURL" << 9;
}

void TWindowTest::fonts() {
    QFETCH(QString, name);
    QFETCH(int, pixels);
    // findChild searches only children, so the form itself is taken directly for its own row.
    QWidget* control = name == QLatin1String("Form1") ? &form() : form().findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(control->font().pixelSize(), pixels);
}

void TWindowTest::colours() {
    QCOMPARE(TextColour(form().Label3), kAboutColour);
    QCOMPARE(TextColour(form().LblURL), kLinkColour);
    QCOMPARE(form().LblURL->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!form().LblURL->autoFillBackground());  // transparent
    // The mask drops any vertical flag that may be set alongside the horizontal one.
    QCOMPARE(form().LblURL->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(form().Label3->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QVERIFY(form().Label3->wordWrap());
}

void TWindowTest::tabOrder() {
    // The frame GroupBox1 (tab order 8) takes no focus and has no place here.
    QCOMPARE(form().GroupBox1->focusPolicy(), Qt::NoFocus);
    const QStringList expected = {"BtnLdDt", "BtnLdTr", "BtnSvDt", "BtnClDt", "BtnSlDt",
                                  "LstDt",   "TreeTr",  "BtnSlTr", "BtnClTr"};
    QStringList chain;
    // The walk keeps only the listed widgets and skips others, such as labels and the filter bar.
    // It stops on returning to the start, or after twice the expected length if the chain never
    // returns.
    QWidget* widget = form().BtnLdDt;
    do {
        if (expected.contains(widget->objectName())) chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != form().BtnLdDt && chain.size() < 2 * expected.size());
    QCOMPARE(chain, expected);
}

void TWindowTest::aboutText() {
    const QString text = form().Label3->text();
    // The separators are two "\n\r" pairs; counting each character as well rules out a stray lone
    // '\n' or '\r'.
    QCOMPARE(text.count(QStringLiteral("\n\r")), 2);
    QCOMPARE(text.count(QLatin1Char('\n')), 2);
    QCOMPARE(text.count(QLatin1Char('\r')), 2);
    const QStringList lines = text.split(QStringLiteral("\n\r"));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("Ferrolist v1.2.1.204"));
    QVERIFY(!lines[1].isEmpty());
    QVERIFY(!lines[2].isEmpty());
    QVERIFY(!text.endsWith(QLatin1Char('\r')));
    // Each line fits on one line of the label.
    const QFontMetrics metrics = form().Label3->fontMetrics();
    for (const QString& line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= form().Label3->width(), qPrintable(line));
    // Three lines must fit in the label's height, and each one must fit in its width.
    QVERIFY(3 * metrics.lineSpacing() <= form().Label3->height());
}

void TWindowTest::windowFrame() {
    QCOMPARE(form().windowTitle(), QStringLiteral("Ferrolist"));
    // The filter bar adds its row above everything, the status line its
    // height under the about panel; the default size is the smallest.
    constexpr QSize kClient(577, kFilterRow + 581 + 70);
    QCOMPARE(form().size(), kClient);
    QCOMPARE(form().minimumSize(), kClient);
    QVERIFY(form().maximumWidth() > kClient.width() && form().maximumHeight() > kClient.height());
    const Qt::WindowFlags flags = form().windowFlags();
    QVERIFY(flags.testFlag(Qt::Window));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    // Maximize is present but minimize is not, and the maximum size above the default lets the
    // window grow.
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

void TWindowTest::centredOnTheScreen() {
    const QRect screen = form().screen()->availableGeometry();
    const QPoint offset = form().geometry().center() - screen.center();
    // Rounding with odd sizes can shift the centre, so up to 2 pixels are allowed; an offset of
    // (1, 1) passes.
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
}

void TWindowTest::icon() {
    QList<QSize> sizes = AppIcon().availableSizes();
    QCOMPARE(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}}));
    for (int size : kIconSizes) {
        const QImage image(QStringLiteral(":/icons/ferrolist-%1.png").arg(size));
        QCOMPARE(image.size(), QSize(size, size));
        // colorCount is the size of the image's colour table and is zero for images without one,
        // so this requires a palette image of at most 256 colours.
        QVERIFY(image.colorCount() > 0 && image.colorCount() <= 256);
    }
    QVERIFY(!form().windowIcon().isNull());
}

void TWindowTest::viewsStartEmpty() {
    QCOMPARE(form().LstDt->model()->rowCount(), 0);
    QCOMPARE(form().TreeTr->model()->rowCount(), 0);
    QCOMPARE(form().LstDt->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(form().LstDt->uniformItemSizes());
    QCOMPARE(form().TreeTr->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(form().TreeTr->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(form().TreeTr->indentation(), 19);
    QVERIFY(!form().TreeTr->isSortingEnabled());
    QVERIFY(form().TreeTr->editTriggers() & QAbstractItemView::EditKeyPressed);
    // The selection shows alike with and without the focus.
    const QPalette palette = form().TreeTr->palette();
    QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight),
             palette.color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(palette.color(QPalette::Inactive, QPalette::HighlightedText),
             palette.color(QPalette::Active, QPalette::HighlightedText));
}

void TWindowTest::disabledButtonsTakeNoClick() {
    for (QWidget* button :
         {static_cast<QWidget*>(form().BtnLdTr), static_cast<QWidget*>(form().BtnSvDt)}) {
        // Both buttons start disabled, so neither click may open a dialog.
        window_->Click(button);
    }
    QVERIFY(window_->dialogs.shown.empty());
    // The cancel keeps the one real click from loading anything, and exactly one recorded dialog
    // shows that the click path itself works.
    window_->dialogs.Cancel();
    window_->Click(form().BtnLdDt);
    QCOMPARE(window_->dialogs.shown.size(), std::size_t{1});
}

void TWindowTest::linkTurnsRedWhileTheMouseIsOverIt() {
    TLinkLabel* link = form().LblURL;
    const QPointF inside(link->width() / 2.0, link->height() / 2.0);
    // Enter and leave events are sent straight to the label, three times, to show that the colour
    // returns on every round.
    for (int round = 0; round < 3; ++round) {
        QEnterEvent enter(inside, link->mapToGlobal(inside), link->mapToGlobal(inside));
        QApplication::sendEvent(link, &enter);
        QCOMPARE(TextColour(link), kHoverColour);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        QCOMPARE(TextColour(link), kLinkColour);
    }
    // Nothing else about the label changes.
    QCOMPARE(link->font().underline(), false);
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
}

// The pointer moved through the window system: onto the link and off it.
void TWindowTest::linkFollowsTheMousePointer() {
    TLinkLabel* link = form().LblURL;
    const QPoint onLink = link->mapTo(&form(), link->rect().center());
    // mouseMove takes form coordinates, so the link's centre is mapped up to the form; Label1 is a
    // child of the form, so its geometry is already in those coordinates.
    const QPoint offLink = form().Label1->geometry().center();
    for (int round = 0; round < 3; ++round) {
        QTest::mouseMove(&form(), onLink);
        // Real pointer moves arrive through the window system later, so QTRY_COMPARE waits for the
        // colour to change.
        QTRY_COMPARE(TextColour(link), kHoverColour);
        QTest::mouseMove(&form(), offLink);
        QTRY_COMPARE(TextColour(link), kLinkColour);
    }
}

void TWindowTest::linkClickOpensTheAddress() {
    TUrlCatcher catcher;
    const QString scheme = QUrl(QStringLiteral(FERROLIST_URL)).scheme();
    // Registering the catcher for the URL's scheme sends the open request to the catcher instead
    // of the desktop.
    QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    TLinkLabel* link = form().LblURL;
    const QPointF inside(link->width() / 2.0, link->height() / 2.0);
    QEnterEvent enter(inside, link->mapToGlobal(inside), link->mapToGlobal(inside));
    QApplication::sendEvent(link, &enter);
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, inside.toPoint());
    // The handler is removed before the comparisons, because a failing QCOMPARE returns early and
    // would otherwise leave it registered.
    QDesktopServices::unsetUrlHandler(scheme);

    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral(FERROLIST_URL))});
    // No leave event was sent, so the link still shows the hover colour.
    QCOMPARE(TextColour(link), kHoverColour);  // red until the mouse leaves
    QVERIFY(window_->dialogs.errors.isEmpty());
}

QTEST_MAIN(TWindowTest)
#include "window_test.moc"

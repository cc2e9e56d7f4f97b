/*
 * Paints a push button whose caption can wrap. With wrap off it paints as QPushButton does. With
 * wrap on, paintEvent has the style draw the button with an emptied caption, then draws the text
 * wrapped into captionRect, the style's contents rectangle. wrapWhenTooWide and captionLines
 * measure against that same rectangle, so all three agree on the room the caption has.
 */
#include "bit_btn.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace ferrolist::app {

namespace {
constexpr int kWrapFlags = Qt::AlignCenter | Qt::TextWordWrap;
}

TBitBtn::TBitBtn(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void TBitBtn::setWordWrap(bool on) {
    wordWrap_ = on;
    update();
}

void TBitBtn::wrapWhenTooWide() {
    // Never turns wrap off: a caption that fits leaves the flag as it is.
    if (!wordWrap_ && fontMetrics().horizontalAdvance(text()) > captionRect().width())
        setWordWrap(true);
}

QRect TBitBtn::captionRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

int TBitBtn::captionLines() const {
    const QFontMetrics metrics = fontMetrics();
    const int flags = wordWrap_ ? kWrapFlags : int{Qt::AlignCenter};
    const QRect needed = metrics.boundingRect(captionRect(), flags, text());
    // Rounds to the nearest whole line: with a line spacing of 16, a height of 24 gives (24 + 8) /
    // 16 = 2.
    return (needed.height() + metrics.lineSpacing() / 2) / metrics.lineSpacing();
}

void TBitBtn::paintEvent(QPaintEvent* event) {
    if (!wordWrap_) {
        QPushButton::paintEvent(event);
        return;
    }
    // The style draws the button without its caption; the caption follows,
    // wrapped, where the style would have put it.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.drawItemText(captionRect(), kWrapFlags, palette(), isEnabled(), text(),
                         QPalette::ButtonText);
}

}  // namespace ferrolist::app

/*
 * Turns a label's enter and leave events into signals, and turns a left press followed by a left
 * release inside the label into clicked.
 */
#include "link_label.h"

#include <QMouseEvent>

namespace ferrolist::app {

void TLinkLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    Q_EMIT mouseEntered();
}

void TLinkLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    Q_EMIT mouseLeft();
}

void TLinkLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) pressed_ = true;
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // A release outside the label's rect clears pressed_ without a click, so dragging off the
    // label cancels it.
    const bool click = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) Q_EMIT clicked();
}

}  // namespace ferrolist::app

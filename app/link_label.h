// A label that reports the mouse entering, leaving and clicking it.
#pragma once

#include <QLabel>

namespace ferrolist::app {

class TLinkLabel final : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  Q_SIGNALS:
    void mouseEntered();
    void mouseLeft();
    // A left button press and release both on the label.
    void clicked();

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool pressed_ = false;
};

}  // namespace ferrolist::app

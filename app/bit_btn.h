// A push button whose caption can wrap onto a second line.
#pragma once

#include <QPushButton>

namespace ferrolist::app {

class TBitBtn final : public QPushButton {
    Q_OBJECT
  public:
    TBitBtn(const QString& caption, QWidget* parent);

    // With word wrap on, the caption is broken between words to fit the
    // button's width; text() stays the caption as given.
    void setWordWrap(bool on);
    bool wordWrap() const { return wordWrap_; }
    // Turns word wrap on when the caption is wider than the button, as a
    // translated caption may be.
    void wrapWhenTooWide();
    // How many lines the caption takes inside the button.
    int captionLines() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect captionRect() const;

    bool wordWrap_ = false;
};

}  // namespace ferrolist::app

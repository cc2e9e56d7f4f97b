// The row of filters above the list and the tree: the find field and one
// choice for each field filter. It says when any of them changes; the form
// shows what they let through.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

#include "view_filter.h"

class QComboBox;
class QLineEdit;

namespace ferrolist::app {

class TFilterBar final : public QWidget {
    Q_OBJECT
  public:
    explicit TFilterBar(QWidget* parent = nullptr);

    QLineEdit* EdFind;
    QComboBox* CbAccess;
    QComboBox* CbKind;
    QComboBox* CbPosition;
    QComboBox* CbPolarisation;
    QComboBox* CbGrouping;

    TFilterSettings Settings() const;
    // The positions the table holds; a chosen position the table still
    // holds stays chosen.
    void SetPositions(const std::vector<std::uint16_t>& positions);
    // Every filter back to letting everything through.
    void Clear();
    void SetInNoGroupOnly(bool only);

  Q_SIGNALS:
    void changed();

  private:
    QComboBox* Choice(const char* name, const char* toolTip,
                      std::initializer_list<const char*> items);
};

}  // namespace ferrolist::app

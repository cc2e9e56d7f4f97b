// The application icon, in the sizes the program ships.
#pragma once

#include <QIcon>
#include <array>

namespace ferrolist::app {

inline constexpr std::array<int, 4> kIconSizes = {16, 24, 32, 48};

QIcon AppIcon();

}  // namespace ferrolist::app

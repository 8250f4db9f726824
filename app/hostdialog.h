#pragma once
// stub until the dialog lands
#include <optional>
#include "location.h"
class QWidget;
class HostDialog { public:
  static std::optional<Location> choose(QWidget *) { return std::nullopt; }
  static void remember(const Location &) {}
};

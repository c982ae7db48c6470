#pragma once
// The main window's controls as the button sets see them: each Control's widget, and whether a
// right click on the picture list opens its menu.
#include <array>

#include "app/ButtonSets.h"

class QWidget;

namespace vexa {

constexpr int kControlCount = static_cast<int>(Control::PictureList) + 1;

class WindowButtons : public ButtonPanel {
public:
  // The widgets in the order of Control.
  explicit WindowButtons(const std::array<QWidget*, kControlCount>& widgets) : widgets_(widgets) {}

  void SetControlEnabled(Control control, bool enabled) override;
  void SetListPopupEnabled(bool enabled) override { listPopupEnabled_ = enabled; }
  bool ListPopupEnabled() const { return listPopupEnabled_; }

private:
  std::array<QWidget*, kControlCount> widgets_;
  bool listPopupEnabled_ = false;
};

} // namespace vexa

#include "app/WindowCommandUi.h"

#include <QProgressBar>

#include "app/Unit1.h"

namespace vexa {

void WindowCommandUi::SetProgress(int value) {
  form_.Hand().Post([this, value] { form_.ProgressBar1->setValue(value); });
}

void WindowCommandUi::ApplyButtons(ButtonSet set) {
  form_.Hand().Post([this, set] { form_.ApplyButtons(set); });
}

void WindowCommandUi::SetControlEnabled(Control control, bool enabled) {
  form_.Hand().Post([this, control, enabled] { form_.SetControlEnabled(control, enabled); });
}

void WindowCommandUi::SetConnected(bool connected) {
  form_.Hand().Post([this, connected] { form_.SetConnected(connected); });
}

} // namespace vexa

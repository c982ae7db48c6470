/*
 * Enables one widget, indexed by the Control value; at() throws when the index is out of range.
 */
#include "app/WindowButtons.h"

#include <QWidget>

namespace vexa {

void WindowButtons::SetControlEnabled(Control control, bool enabled) {
  widgets_.at(static_cast<size_t>(control))->setEnabled(enabled);
}

} // namespace vexa

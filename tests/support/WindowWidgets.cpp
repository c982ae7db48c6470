/*
 * Finds a window's children by their objectName and drives its widgets as a user would. A lookup
 * that does not find exactly one child both records a test failure and throws, since Child must
 * hand back a reference.
 */
#include "tests/support/WindowWidgets.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <stdexcept>

#include "tests/support/VexaHarness.h"

namespace vexa::test {

void FailNoSuchChild(const QObject& parent, const char* type, const char* objectName, int found) {
  const std::string what = std::string(type) + " \"" + objectName + "\" of " +
                           parent.objectName().toStdString() + ": " + std::to_string(found) +
                           " found, 1 expected";
  ADD_FAILURE() << what;
  throw std::logic_error(what);
}

void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held) {
  // The global position is mapped from the local point, so handlers reading either see the same
  // spot.
  QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

void ClickRow(QTreeWidget& list, int row) {
  QTreeWidgetItem* item = list.topLevelItem(row);
  // ASSERT_NE returns from this void function, so a missing row neither becomes current nor is
  // reported.
  ASSERT_NE(item, nullptr) << "row " << row << " of " << list.topLevelItemCount();
  list.setCurrentItem(item);
  // setCurrentItem does not emit itemClicked, so the click is emitted here.
  emit list.itemClicked(item, 0);
}

bool WaitForTick(QTimer& timer, std::chrono::milliseconds limit) {
  int ticks = 0;
  const QMetaObject::Connection counting =
      QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  const bool ticked = ProcessEventsUntil([&ticks] { return ticks > 0; }, limit);
  // Disconnecting before returning keeps the lambda from touching ticks once it is gone.
  QObject::disconnect(counting);
  return ticked;
}

} // namespace vexa::test

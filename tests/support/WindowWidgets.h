#pragma once
// The window's widgets, menus, actions and timers as a user-level test reaches them: by their
// designed objectName. A name that is missing, or names more than one, fails the test loudly.
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <chrono>
#include <string>
#include <type_traits>

#include "tests/support/WaitUntil.h"

namespace vexa::test {

// Records a failure of the running test and ends it with an exception.
[[noreturn]] void FailNoSuchChild(const QObject& parent, const char* type, const char* objectName,
                                  int found);

// The one child of parent of type T named objectName.
template <class T>
T& Child(const QObject& parent, const char* objectName) {
  const QList<T*> found = parent.findChildren<T*>(QString::fromUtf8(objectName));
  if (found.size() != 1)
    FailNoSuchChild(parent, T::staticMetaObject.className(), objectName, int(found.size()));
  return *found.front();
}

template <class W>
W& Widget(const QWidget& window, const char* objectName) {
  static_assert(std::is_base_of_v<QWidget, W>);
  return Child<W>(window, objectName);
}

inline QPushButton& Button(const QWidget& window, const char* objectName) {
  return Child<QPushButton>(window, objectName);
}

inline QAction& Action(const QWidget& window, const char* objectName) {
  return Child<QAction>(window, objectName);
}

inline QMenu& Menu(const QWidget& window, const char* objectName) {
  return Child<QMenu>(window, objectName);
}

inline QTimer& Timer(const QWidget& window, const char* objectName) {
  return Child<QTimer>(window, objectName);
}

// A mouse event at a point of widget, as the window system hands it over: button is the one
// pressed or let go (none for a move), held those down after it.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held);

// A user's click on a row of the list: the row becomes the current one, and the list reports the
// click on its item.
void ClickRow(QTreeWidget& list, int row);

// Runs the event loop until the timer has ticked once more (the window's own handler of the tick
// has run by then); false when it has not ticked within limit.
bool WaitForTick(QTimer& timer, std::chrono::milliseconds limit = kPatience);

} // namespace vexa::test

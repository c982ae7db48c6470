// Qt's message boxes as the user meets them: the icon shown and the button that Enter presses.
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "dialogs/Dialogs.h"

namespace vexa {
namespace {

// Creates the one QApplication the tests share, and only if none exists yet. argc and argv are
// static because QApplication keeps referring to them for as long as it lives. The offscreen
// platform is set before the application is built, and only when QT_QPA_PLATFORM is unset, so a
// platform given in the environment wins.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "dialogs_test";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// What the timer read off the box just before it pressed Enter; defaultButton stays empty if the
// box had no default button.
struct SeenBox {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString defaultButton;
};

// Shows the box and, once it is up, presses Enter on it; gives the answer and what was seen.
BoxAnswer PressEnter(const BoxRequest& request, SeenBox& seen) {
  // MessageBox blocks inside the box's own modal loop, so a 10 ms timer that fires within that
  // loop finds the box, records it and sends Enter.
  QtDialogs dialogs;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The first ticks can come before the box is active or visible; those ticks are skipped and
    // polling goes on.
    if (!box || !box->isVisible()) return;
    // Stopped before the key is sent, so Enter is pressed only once even if another tick comes
    // while the box closes.
    poll.stop();
    seen.icon = box->icon();
    // The '&' mnemonic marker is removed, so a caption such as "&OK" compares as "OK".
    if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text().remove('&');
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QApplication::sendEvent(box, &release);
  });
  poll.start();
  return dialogs.MessageBox(request);
}

TEST(QtDialogs, EnterPressesTheDefaultButtonAndTheIconIsShown) {
  EnsureApplication();
  struct Case {
    const char* what;
    BoxIcon icon;
    BoxAnswer defaultAnswer;
    QMessageBox::Icon shownIcon;
    const char* defaultButton;
  };
  const Case cases[] = {
      {"a question that deletes", BoxIcon::Warning, BoxAnswer::Cancel, QMessageBox::Warning,
       "Cancel"},
      {"an ordinary question", BoxIcon::Information, BoxAnswer::Ok, QMessageBox::Information, "OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoxRequest request{"caption", "text", c.icon, BoxButtons::OkCancel, false};
    request.defaultAnswer = c.defaultAnswer;
    SeenBox seen;
    // An answer equal to defaultAnswer shows that Enter pressed the default button.
    EXPECT_EQ(PressEnter(request, seen), c.defaultAnswer);
    EXPECT_EQ(seen.icon, c.shownIcon);
    EXPECT_EQ(seen.defaultButton.toStdString(), c.defaultButton);
  }
}

} // namespace
} // namespace vexa

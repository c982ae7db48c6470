#pragma once
// The controls of the launcher window at their places, with their built-in texts and looks.
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace vexa::setup {

inline const QString kBuiltInCaption = QStringLiteral("Vadurir Ivovazevuv");
inline const QString kBuiltInVersion = QStringLiteral("Version3.1");
inline const QString kMakerAddress = QStringLiteral("http://www.example.com");

struct LauncherControls {
  QWidget* picturePanel;
  QLabel* picture;
  QPushButton* installApplicationButton;
  QPushButton* installDriverButton;
  QPushButton* exitButton;
  QLabel* versionLine;
  QLabel* makerAddress;
};

// Sets the version line; the label widens to the right when the text needs more room.
void SetVersionLine(QLabel& versionLine, const QString& text);

// Gives form its place, caption, colour and font, and creates its children.
LauncherControls BuildLauncherControls(QWidget& form);

} // namespace vexa::setup

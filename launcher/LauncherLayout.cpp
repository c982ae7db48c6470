/*
 * Builds the launcher window's controls at fixed pixel places and gives them their built-in
 * captions, colours and fonts. BuildLauncherControls calls SetUpForm first, because
 * MakeVersionLabel copies form.font() when it is created and derives its smaller plain font from
 * it. The version line is the one label whose size follows its text. It does so through
 * SetVersionLine, which callers can use again later to replace the built-in version.
 */
#include "launcher/LauncherLayout.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "launcher/LauncherPictures.h"

namespace vexa::setup {

void SetVersionLine(QLabel& versionLine, const QString& text) {
  versionLine.setText(text);
  // The label only widens, never shrinks, and keeps its height; for example, a 76-px label whose
  // text needs 90 px becomes 90 px wide.
  const int needed = versionLine.fontMetrics().horizontalAdvance(text);
  if (needed > versionLine.width()) versionLine.resize(needed, versionLine.height());
}

namespace {

// The window's face, then faces of about its width, then any sans-serif face.
QFont FormFont() {
  QFont font;
  // Families are tried in order, and the style hint picks a sans-serif face when none of them is
  // present.
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                    QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                    QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans Condensed")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(19);
  font.setBold(true);
  // Children inherit this 19-px bold underlined font unless they set their own, so the button
  // captions show it.
  font.setUnderline(true);
  return font;
}

void SetTextColour(QWidget* widget, QPalette::ColorRole role, QRgb colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, QColor(colour));
  widget->setPalette(palette);
}

QPushButton* MakeButton(QWidget& form, const char* name, const QString& caption, QRgb colour,
                        const QRect& geometry) {
  auto* button = new QPushButton(caption, &form);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  // Strong focus lets both Tab and a click focus each button, which the tab order set in
  // BuildLauncherControls relies on.
  button->setFocusPolicy(Qt::StrongFocus);
  SetTextColour(button, QPalette::ButtonText, colour);
  return button;
}

QLabel* MakeLabel(QWidget& form, const char* name, const QString& caption, const QRect& geometry) {
  auto* label = new QLabel(caption, &form);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QLabel* MakeVersionLabel(QWidget& form) {
  QLabel* label = MakeLabel(form, "Label1", QString(), QRect(256, 432, 76, 20));
  QFont font = form.font();
  // Starts from the form's font and drops its bold and underline at 16 px. The font is set before
  // SetVersionLine, so the measured width matches the drawn text.
  font.setPixelSize(16);
  font.setBold(false);
  font.setUnderline(false);
  label->setFont(font);
  SetVersionLine(*label, kBuiltInVersion);
  return label;
}

QLabel* MakeAddressLabel(QWidget& form) {
  QLabel* label = MakeLabel(form, "Label2", kMakerAddress, QRect(16, 432, 197, 20));
  SetTextColour(label, QPalette::WindowText, qRgb(0, 0, 255));
  label->setCursor(Qt::PointingHandCursor);
  // Shares row 432 with the version line, spanning x 16 to 213, and starts hidden.
  label->hide();
  return label;
}

void SetUpForm(QWidget& form) {
  form.setObjectName(QStringLiteral("Form1"));
  form.setWindowTitle(kBuiltInCaption);
  form.setGeometry(273, 127, 387, 494);
  form.setFont(FormFont());
  QPalette palette = form.palette();
  // The window background takes the palette's button colour; setAutoFillBackground makes the
  // widget paint it.
  palette.setColor(QPalette::Window, palette.color(QPalette::Button)); // button face
  form.setPalette(palette);
  form.setAutoFillBackground(true);
}

} // namespace

LauncherControls BuildLauncherControls(QWidget& form) {
  SetUpForm(form);
  // Value-initialised, so each pointer is null until it is assigned below.
  LauncherControls controls{};
  controls.picturePanel = new QWidget(&form);
  controls.picturePanel->setObjectName(QStringLiteral("Panel1"));
  // The panel sits at x 28 with the picture's 320 x 240 size, and the label inside covers it
  // exactly.
  controls.picturePanel->setGeometry(28, 0, kPictureWidth, kPictureHeight);
  controls.picture = new QLabel(controls.picturePanel);
  controls.picture->setObjectName(QStringLiteral("Image1"));
  controls.picture->setGeometry(0, 0, kPictureWidth, kPictureHeight);
  controls.picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  controls.picture->setPixmap(QPixmap::fromImage(BuiltInPicture()));
  controls.installApplicationButton =
      MakeButton(form, "InstallOrvoBtn", QStringLiteral("Install Microscope Application"),
                 qRgb(0x00, 0x80, 0x00), QRect(40, 248, 297, 49));
  controls.installDriverButton =
      MakeButton(form, "InstallUSBBtn", QStringLiteral("Install USB Driver"),
                 qRgb(0x80, 0x80, 0x00), QRect(40, 304, 297, 49));
  controls.exitButton = MakeButton(form, "ExitBtn", QStringLiteral("Exit"), qRgb(0x00, 0x00, 0x80),
                                   QRect(40, 360, 297, 65));
  controls.versionLine = MakeVersionLabel(form);
  controls.makerAddress = MakeAddressLabel(form);
  // Tab moves from the application button to the driver button and then to Exit.
  QWidget::setTabOrder(controls.installApplicationButton, controls.installDriverButton);
  QWidget::setTabOrder(controls.installDriverButton, controls.exitButton);
  return controls;
}

} // namespace vexa::setup

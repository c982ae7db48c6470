/*
 * Builds a fixed-size about dialog. CreateControls places a painted picture, a sunken frame,
 * purple labels, an OK button, a logo label and a hidden address label at fixed pixel positions.
 * The constructor then calls ShowLogoAndTexts, which loads the logo from the startup folder and
 * fills the title and version from the texts it is given. When the logo cannot be read, the error
 * goes to the caller's callback and the title and version keep their built-in text.
 * OpenMakerAddress hands the hidden label's text to OpenDocument.
 */
#include "dialogs/AboutBox.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include "pictures/BmpFile.h"
#include "os/Paths.h"
#include "os/Shell.h"
#include "texts/TextCodec.h"

namespace vexa {
namespace {

constexpr const char* kMakerName = "Vadurir Ivovazevuv";
constexpr const char* kMakerNotice = "All rights reserved.";
constexpr const char* kMakerAddress = "http://www.example.com";

// The rows of the built-in picture the dialog shows: the picture lies 56 rows above the client area
// and the frame of the texts begins at its row 136.
constexpr int kPictureRowsAbove = 56;
constexpr int kPictureRowsShown = 136;

// The built-in 320 x 240 picture: a lens in a soft blue field, centred in the rows shown.
QImage BuiltInPicture() {
  // The centre's y is 56 + 136 / 2 = 124, the middle of the picture rows the dialog shows.
  const QPointF centre(160, kPictureRowsAbove + kPictureRowsShown / 2.0);
  QImage picture(320, 240, QImage::Format_RGB32);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 240);
  sky.setColorAt(0, QColor(24, 52, 104));
  sky.setColorAt(1, QColor(120, 170, 220));
  painter.fillRect(picture.rect(), sky);
  // The focal point lies 20 pixels up and left of the centre, which moves the bright spot off the
  // middle.
  QRadialGradient lens(centre, 60, centre - QPointF(20, 20));
  lens.setColorAt(0, QColor(255, 255, 255, 230));
  lens.setColorAt(0.6, QColor(150, 200, 240, 200));
  lens.setColorAt(1, QColor(40, 80, 150, 220));
  painter.setBrush(lens);
  painter.setPen(QPen(QColor(230, 235, 245), 4));
  // The drawn radius of 56 stays inside the gradient's radius of 60.
  painter.drawEllipse(centre, 56, 56);
  return picture;
}

// adjustSize is needed because move sets only the position; the label is then sized to its text.
QLabel* PurpleLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->move(left, top);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(128, 0, 128));
  label->setPalette(palette);
  label->adjustSize();
  return label;
}

} // namespace

AboutBox::AboutBox(const AboutTexts& texts, std::function<void(const std::string&)> showLoadError,
                   QWidget* parent)
    : QDialog(parent) {
  setObjectName("AboutDlg");
  setWindowTitle("About");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  CreateControls();
  ShowLogoAndTexts(texts, showLoadError);
}

void AboutBox::CreateControls() {
  picture = new QLabel(this);
  picture->setObjectName("Image2");
  // Placing the label 56 rows above the client area hides the picture rows above 56, so rows 56 to
  // 192 fill the dialog from 0 down to 136.
  picture->setGeometry(0, -kPictureRowsAbove, 320, 193);
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picture->setPixmap(QPixmap::fromImage(BuiltInPicture()));

  textFrame = new QFrame(this);
  textFrame->setObjectName("Bevel1");
  // The frame begins at y 136, where the shown picture rows end.
  textFrame->setGeometry(0, 136, 321, 105);
  textFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  titleLine = PurpleLabel(this, "Label1", "Voruzi Dadazuv Izarizavuz", 8, 152);
  QFont labelFont = titleLine->font();
  // Only the title line gets this font; the other labels keep their default one.
  labelFont.setFamily("MS Sans Serif");
  labelFont.setPixelSize(11);
  titleLine->setFont(labelFont);
  // Sized again because the new font changes the text's extent.
  titleLine->adjustSize();
  versionLine = PurpleLabel(this, "Label3", "Version 3.05", 136, 152);
  makerName = PurpleLabel(this, "Label2", kMakerName, 8, 176);
  makerNotice = PurpleLabel(this, "Label5", kMakerNotice, 8, 200);

  okButton = new QPushButton("OK", this);
  okButton->setObjectName("OKBtn");
  okButton->setGeometry(119, 248, 75, 21);
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

  smallLogo = new QLabel(this);
  smallLogo->setObjectName("Image1");
  smallLogo->setGeometry(120, 328, 81, 57);

  makerAddress = new QLabel(kMakerAddress, this);
  makerAddress->setObjectName("Label4");
  makerAddress->move(112, 288);
  // The label stays hidden, but OpenMakerAddress still reads its text.
  makerAddress->hide();
}

void AboutBox::ShowLogoAndTexts(const AboutTexts& texts,
                                const std::function<void(const std::string&)>& showLoadError) {
  QImage logo;
  std::string error;
  // On failure the early return leaves the logo label empty and the title and version unchanged.
  if (!ReadBmp(AppendName(texts.startupFolder, "\\Small_Logo.bmp"), logo, &error)) {
    showLoadError(error);
    return;
  }
  // The logo label takes the bitmap's own size, replacing the size set in CreateControls.
  smallLogo->resize(logo.width(), logo.height());
  smallLogo->setPixmap(QPixmap::fromImage(logo));
  // Both texts are decoded with the code page that CodePageOfLanguage gives for 0.
  const int english = CodePageOfLanguage(0);
  titleLine->setText(DecodeText(texts.companyTitle, english));
  titleLine->adjustSize();
  // The label's text is rebuilt from "Version  " and the decoded version, then resized to fit.
  versionLine->setText("Version  " + DecodeText(texts.versionInfo, english));
  versionLine->adjustSize();
}

void AboutBox::OpenMakerAddress() { OpenDocument(makerAddress->text().toStdString()); }

} // namespace vexa

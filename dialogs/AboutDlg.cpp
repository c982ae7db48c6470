/*
 * Builds the About dialog at fixed places in a 318 x 270 client area, then fills it from the
 * startup folder and two System.ini texts. The constructor runs CreateControls before FormCreate,
 * because FormCreate sets the pixmap of Image1 and the texts of Label1 and Label3. The picture at
 * the top is painted in code, while the small logo is read from a bitmap file. When the logo fails
 * to load, the built-in title and version lines stay.
 */
#include "dialogs/AboutDlg.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include "platform/BmpFile.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/TextCodec.h"

namespace vexa {
namespace {

constexpr const char* kMakerName = "Vadurir Ivovazevuv";
constexpr const char* kMakerNotice = "All rights reserved.";
constexpr const char* kMakerAddress = "http://www.example.com";

// The rows of the built-in picture the dialog shows: Image2 lies 56 rows above the client area
// and the frame of the texts begins at its row 136.
constexpr int kPictureRowsAbove = 56;
// Picture rows 56 to 191 thus fill client rows 0 to 135, above the frame.
constexpr int kPictureRowsShown = 136;

// The built-in 320 x 240 picture: a lens in a soft blue field, centred in the rows shown.
QImage BuiltInPicture() {
  // The centre's y is 56 + 68 = 124, which lands at client row 68, halfway down the 136 rows
  // shown.
  const QPointF centre(160, kPictureRowsAbove + kPictureRowsShown / 2.0);
  QImage picture(320, 240, QImage::Format_RGB32);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 240);
  sky.setColorAt(0, QColor(24, 52, 104));
  sky.setColorAt(1, QColor(120, 170, 220));
  painter.fillRect(picture.rect(), sky);
  // The focal point sits 20 px up and to the left of the centre, so the brightest spot lies
  // off-centre within the circle.
  QRadialGradient lens(centre, 60, centre - QPointF(20, 20));
  lens.setColorAt(0, QColor(255, 255, 255, 230));
  lens.setColorAt(0.6, QColor(150, 200, 240, 200));
  lens.setColorAt(1, QColor(40, 80, 150, 220));
  painter.setBrush(lens);
  painter.setPen(QPen(QColor(230, 235, 245), 4));
  painter.drawEllipse(centre, 56, 56);
  return picture;
}

// Creates a label at (left, top) with purple text and sizes it to that text; a caller that later
// changes its font or text must call adjustSize again.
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

TAboutDlg::TAboutDlg(const AboutTexts& texts, std::function<void(const std::string&)> showLoadError,
                     QWidget* parent)
    : QDialog(parent) {
  setObjectName("AboutDlg");
  setWindowTitle("About");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Fixed at 318 x 270, so Image1 at row 328 and Label4 at row 288 lie below the visible client
  // area.
  setFixedSize(kClientWidth, kClientHeight);
  CreateControls();
  FormCreate(texts, showLoadError);
}

void TAboutDlg::CreateControls() {
  Image2 = new QLabel(this);
  Image2->setObjectName("Image2");
  // The top is at -56, so only picture rows from 56 down show; the 193-row height ends the label
  // at client row 137, just past the frame's top at 136.
  Image2->setGeometry(0, -kPictureRowsAbove, 320, 193);
  Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image2->setPixmap(QPixmap::fromImage(BuiltInPicture()));

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setGeometry(0, 136, 321, 105);
  Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  Label1 = PurpleLabel(this, "Label1", "Voruzi Dadazuv Izarizavuz", 8, 152);
  QFont labelFont = Label1->font();
  labelFont.setFamily("MS Sans Serif");
  labelFont.setPixelSize(11);
  Label1->setFont(labelFont);
  // The font change alters the text's extent, so the size PurpleLabel set is computed again.
  Label1->adjustSize();
  Label3 = PurpleLabel(this, "Label3", "Version 3.05", 136, 152);
  Label2 = PurpleLabel(this, "Label2", kMakerName, 8, 176);
  Label5 = PurpleLabel(this, "Label5", kMakerNotice, 8, 200);

  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setGeometry(119, 248, 75, 21);
  // Enter presses OK, which accepts the dialog.
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(120, 328, 81, 57);

  Label4 = new QLabel(kMakerAddress, this);
  Label4->setObjectName("Label4");
  Label4->move(112, 288);
  Label4->hide();
}

void TAboutDlg::FormCreate(const AboutTexts& texts,
                           const std::function<void(const std::string&)>& showLoadError) {
  QImage logo;
  std::string error;
  // On failure the error goes to showLoadError and the built-in title and version lines stay,
  // since the texts are set only after the logo loads.
  if (!ReadBmp(AppendName(texts.startupFolder, "\\Small_Logo.bmp"), logo, &error)) {
    showLoadError(error);
    return;
  }
  // The label takes the bitmap's own size in place of the 81 x 57 set in CreateControls.
  Image1->resize(logo.width(), logo.height());
  Image1->setPixmap(QPixmap::fromImage(logo));
  const int english = CodePageOfLanguage(0);
  Label1->setText(DecodeText(texts.companyTitle, english));
  Label1->adjustSize();
  // Two spaces follow Version; adjustSize lets the label grow to fit the decoded text.
  Label3->setText("Version  " + DecodeText(texts.versionInfo, english));
  Label3->adjustSize();
}

// Opens the hidden label's text through OpenDocument.
void TAboutDlg::Label4Click() { OpenDocument(Label4->text().toStdString()); }

} // namespace vexa

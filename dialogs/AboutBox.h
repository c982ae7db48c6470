#pragma once
// AboutBox: the About dialog: a picture, the product and version lines, the maker's name and
// notice, and OK. Its creation loads the small logo and takes two texts of System.ini.
#include <QDialog>
#include <functional>
#include <string>

class QFrame;
class QLabel;
class QPushButton;

namespace vexa {

struct AboutTexts {
  std::string startupFolder;
  std::string companyTitle; // bytes of System.ini, shown decoded
  std::string versionInfo;
};

class AboutBox : public QDialog {
  Q_OBJECT
public:
  static constexpr int kClientWidth = 318;
  static constexpr int kClientHeight = 270;

  // showLoadError shows the logo's load error in the standard error box.
  AboutBox(const AboutTexts& texts, std::function<void(const std::string&)> showLoadError,
           QWidget* parent = nullptr);

  void OpenMakerAddress();

  // Each control's objectName is its designed name, given after it.
  QLabel* picture = nullptr;       // Image2: the built-in picture at the top
  QFrame* textFrame = nullptr;     // Bevel1: the sunken frame of the texts
  QLabel* titleLine = nullptr;     // Label1: the company title
  QLabel* versionLine = nullptr;   // Label3
  QLabel* makerName = nullptr;     // Label2
  QLabel* makerNotice = nullptr;   // Label5
  QLabel* makerAddress = nullptr;  // Label4, hidden
  QLabel* smallLogo = nullptr;     // Image1, below the client area
  QPushButton* okButton = nullptr; // OKBtn

private:
  void CreateControls();
  void ShowLogoAndTexts(const AboutTexts& texts,
                        const std::function<void(const std::string&)>& showLoadError);
};

} // namespace vexa

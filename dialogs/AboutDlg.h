#pragma once
// TAboutDlg: the About dialog: a picture, the product and version lines, the maker's name and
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

class TAboutDlg : public QDialog {
  Q_OBJECT
public:
  static constexpr int kClientWidth = 318;
  static constexpr int kClientHeight = 270;

  // showLoadError shows the logo's load error in the standard error box.
  TAboutDlg(const AboutTexts& texts, std::function<void(const std::string&)> showLoadError,
            QWidget* parent = nullptr);

  void Label4Click();

  QLabel *Image2 = nullptr, *Image1 = nullptr;
  QFrame* Bevel1 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
         *Label5 = nullptr;
  QPushButton* OKBtn = nullptr;

private:
  void CreateControls();
  void FormCreate(const AboutTexts& texts,
                  const std::function<void(const std::string&)>& showLoadError);
};

} // namespace vexa

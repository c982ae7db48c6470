// Help > About.
#include "app/MainWindow.h"
#include "dialogs/AboutBox.h"

namespace vexa {

AboutTexts MainWindow::AboutInputs() const {
  const Configuration& config = state_.config;
  return {config.startupFolder, config.settings.companyTitle, config.settings.versionInfo};
}

void MainWindow::AboutClicked() {
  AboutBox dialog(
      AboutInputs(), [this](const std::string& error) { ShowStandardError(error); }, this);
  try {
    dialog.exec();
  } catch (const std::exception&) {
    // An error while the dialog is shown is ignored.
  }
}

} // namespace vexa

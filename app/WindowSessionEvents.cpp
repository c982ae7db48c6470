#include "app/WindowSessionEvents.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include "app/Unit1.h"
#include "library/CacheFolder.h"
#include "library/PictureRows.h"
#include "platform/Environment.h"
#include "protocol/MessageFormat.h"

namespace vexa {
namespace {

constexpr int kDeleteAllMessage = 10;
constexpr int kDeleteOneMessage = 13;
constexpr int kSaveSnapshotMessage = 16;

BoxIcon IconOf(NoticeKind kind) {
  return kind == NoticeKind::Error ? BoxIcon::Error : BoxIcon::Information;
}

} // namespace

void WindowSessionEvents::Post(std::function<void()> change) { form_.Hand().Post(std::move(change)); }

std::string WindowSessionEvents::MessageText(int number) const {
  return form_.MessageText(number);
}

void WindowSessionEvents::ProgressChanged(int value) {
  Post([this, value] { form_.ProgressBar1->setValue(value); });
}

// A command's buttons apply only while a device is connected: one that ends after the device
// has gone leaves the disconnected state alone.
void WindowSessionEvents::ButtonsChanged(ButtonSet set) {
  Post([this, set] {
    if (form_.Connected()) form_.ApplyButtons(set);
  });
}

void WindowSessionEvents::CameraButtonEnabled(bool enabled) {
  Post([this, enabled] {
    if (form_.Connected()) form_.CameraBtn->setEnabled(enabled);
  });
}

void WindowSessionEvents::ConnectionChanged(bool connected) {
  Post([this, connected] { form_.SetConnected(connected); });
}

void WindowSessionEvents::PicturesListed(const std::vector<PictureEntry>& entries) {
  // The rows go in at once: a list of thousands fills in one step.
  Post([this, entries] {
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(entries.size()));
    for (const PictureEntry& entry : entries) {
      const PictureRow row = RowTexts(entry);
      items.push_back(new QTreeWidgetItem({QString::fromStdString(row.name), QString::fromStdString(row.size),
                                           QString::fromStdString(row.zoom)}));
    }
    form_.ListView1->clear();
    form_.ListView1->addTopLevelItems(items);
  });
}

// FillCache takes it up on its next tick.
void WindowSessionEvents::DownloadFinished() { form_.State().shown.downloadFinished = true; }

void WindowSessionEvents::PictureDeleted(int row, uint32_t pictureId) {
  Post([this, row, pictureId] {
    DeleteFileIfExists(CacheFileName(form_.State().config.cacheFolder, PictureNumberOf(pictureId)));
    delete form_.ListView1->takeTopLevelItem(row);
  });
}

void WindowSessionEvents::AllPicturesDeleted(const std::vector<uint32_t>& downloadedIds) {
  Post([this, downloadedIds] {
    DeleteCachedPictures(form_.State().config.cacheFolder, downloadedIds);
    form_.ListView1->clear();
  });
}

void WindowSessionEvents::Notice(const NoticeText& text, NoticeKind kind) {
  Post([this, text, kind] {
    const std::string shown = text.message ? MessageText(text.message) : text.fixed;
    form_.Boxes().MessageBox({kDeviceBoxCaption, shown, IconOf(kind), BoxButtons::Ok, true});
  });
}

void WindowSessionEvents::MemoryFull() {
  Notice(NoticeText::Fixed("Memory full"), NoticeKind::Error);
}

void WindowSessionEvents::DeviceLost() {
  Post([this] { form_.DeviceLost(); });
}

bool WindowSessionEvents::LiveFrame(uint32_t pictureId, const uint8_t* jpeg, uint32_t length) {
  return form_.ComposeLiveFrame(pictureId, jpeg, length);
}

bool WindowSessionEvents::AskOkCancel(const std::string& caption,
                                      const std::function<std::string()>& text, BoxIcon icon,
                                      BoxAnswer defaultAnswer) {
  return form_.Hand().Invoke<bool>(
      [&] {
        BoxRequest request{caption, text(), icon, BoxButtons::OkCancel, true};
        request.defaultAnswer = defaultAnswer;
        return form_.Boxes().MessageBox(request) == BoxAnswer::Ok;
      },
      false);
}

bool WindowSessionEvents::AskBeforeDeleting(const std::function<std::string()>& text) {
  return AskOkCancel(kDeviceBoxCaption, text, BoxIcon::Warning, BoxAnswer::Cancel);
}

bool WindowSessionEvents::ConfirmDeletePicture(uint32_t pictureNumber) {
  return AskBeforeDeleting(
      [&] { return FormatWithNumber(MessageText(kDeleteOneMessage), pictureNumber); });
}

bool WindowSessionEvents::ConfirmDeleteAll() {
  return AskBeforeDeleting([&] { return FormatWithoutArgument(MessageText(kDeleteAllMessage)); });
}

bool WindowSessionEvents::ConfirmSaveSnapshot() {
  return AskOkCancel("Warning", [&] { return MessageText(kSaveSnapshotMessage); }, BoxIcon::None);
}

std::optional<std::string> WindowSessionEvents::ChooseSnapshotFile(const std::string& proposedName) {
  return form_.Hand().Invoke<std::optional<std::string>>(
      [&]() -> std::optional<std::string> {
        const auto chosen = form_.Boxes().SaveFile({"", "", proposedName});
        if (!chosen) return std::nullopt;
        return chosen->path;
      },
      std::nullopt);
}

} // namespace vexa

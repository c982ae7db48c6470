#include "measure/CalibrationWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <algorithm>
#include <vector>

namespace vexa {
namespace {

// The watches alive, all on the window thread.
std::vector<CalibrationWatch*>& Watches() {
  static std::vector<CalibrationWatch*> watches;
  return watches;
}

// What shows a change of the file: the file itself where it exists, and the nearest folder
// above it that exists, where it is created or renamed into place.
QStringList PathsToWatch(const QString& file) {
  QStringList paths;
  const QFileInfo info(file);
  if (info.isFile()) paths << info.absoluteFilePath();
  QDir folder = info.absoluteDir();
  while (!folder.exists() && folder.cdUp()) {
  }
  if (folder.exists()) paths << folder.absolutePath();
  return paths;
}

} // namespace

CalibrationWatch::CalibrationWatch(std::string path, QObject* parent)
    : QObject(parent), path_(std::move(path)), watcher_(new QFileSystemWatcher(this)) {
  Watches().push_back(this);
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { FileSystemChanged(); });
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { FileSystemChanged(); });
  Rearm();
}

CalibrationWatch::~CalibrationWatch() {
  std::vector<CalibrationWatch*>& watches = Watches();
  watches.erase(std::remove(watches.begin(), watches.end(), this), watches.end());
}

void CalibrationWatch::Announce() {
  const std::vector<CalibrationWatch*> watches = Watches();
  for (CalibrationWatch* watch : watches) {
    watch->Rearm();
    emit watch->Changed();
  }
}

void CalibrationWatch::Rearm() {
  if (path_.empty()) return;
  const QStringList wanted = PathsToWatch(QString::fromStdString(path_));
  const QStringList watched = watcher_->files() + watcher_->directories();
  for (const QString& path : watched)
    if (!wanted.contains(path)) watcher_->removePath(path);
  for (const QString& path : wanted)
    if (!watched.contains(path)) watcher_->addPath(path);
}

void CalibrationWatch::FileSystemChanged() {
  Rearm();
  emit Changed();
}

} // namespace vexa

#pragma once
// CalibrationWatch: says when the user's calibrations may have changed, so that what shows or
// writes a scale takes it anew. A change made in this program is announced to every watch at
// once; one made in the file by another program (another vexa) is seen through the file and its
// folder: the file is replaced by a rename, which ends the watch on the old file, so the watch
// is set again on every change.
#include <QObject>
#include <string>

class QFileSystemWatcher;

namespace vexa {

class CalibrationWatch : public QObject {
  Q_OBJECT
public:
  // Watches the calibration file at path; an empty path watches only this program's changes.
  CalibrationWatch(std::string path, QObject* parent);
  ~CalibrationWatch() override;

  // Every watch of this program says Changed: the calibrations were changed here.
  static void Announce();

signals:
  void Changed();

private:
  void Rearm();
  void FileSystemChanged();

  std::string path_;
  QFileSystemWatcher* watcher_;
};

} // namespace vexa

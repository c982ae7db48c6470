// A picture file fitted to 320 x 240 and sent, as the window's upload does.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "cli/PictureFiles.h"
#include "cli/Tool.h"
#include "cli/ToolTiming.h"
#include "os/FileSystemPath.h"
#include "protocol/UploadSending.h"
#include "pictures/UploadPicture.h"

namespace vexa::cli {
namespace {

// The extension is lower-cased first, so "SHOT.JPEG" gives ".jpeg" and matches.
bool NamesJpeg(const std::string& path) {
  std::string extension = Utf8Path(FileSystemPath(path).extension());
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".jpg" || extension == ".jpeg";
}

// The picture as it is sent; nothing, after saying why, when the file cannot be sent.
std::optional<std::vector<uint8_t>> UploadBytes(const Tool& tool) {
  const std::string& file = tool.options.file;
  // Every check on the file runs before Connect, so a bad file ends with a usage error and the
  // device is never opened.
  if (const Problem problem = UploadSourceProblem(file)) {
    tool.Error(file + ": " + *problem);
    return std::nullopt;
  }
  QImage source;
  // Whether the extension names a JPEG is passed to LoadUploadSource together with the path.
  if (!LoadUploadSource(file, NamesJpeg(file), source)) {
    tool.Error(file + ": cannot read the picture (a JPEG or BMP file)");
    return std::nullopt;
  }
  std::vector<uint8_t> jpeg = ComposeUploadPicture(source);
  // An empty result or one over kUploadMaxSize is refused before anything is sent.
  if (jpeg.empty() || jpeg.size() > kUploadMaxSize) {
    tool.Error(file + ": the picture cannot be encoded for the microscope");
    return std::nullopt;
  }
  return jpeg;
}

} // namespace

int UploadPicture(Tool& tool) {
  const auto jpeg = UploadBytes(tool);
  if (!jpeg) return kUsageError;
  // Connect has already said why it failed.
  if (!tool.Connect()) return kNotFound;
  const uint64_t size = jpeg->size();
  tool.progress.Begin(size);
  tool.link.Carry(
      [&jpeg](MicroscopeSession& session) { session.UploadPicture(*jpeg); }, kUploadLimit,
      [&] {
        // The session's progress, from 0 to 100, is scaled to bytes by multiplying before
        // dividing: size 20000 at 45 shows 9000.
        tool.progress.Show("upload", size * static_cast<uint64_t>(tool.events.progress) / 100);
      });
  tool.progress.Clear();
  // Only uploadSent counts as success; the file's name then goes to standard output.
  if (tool.events.uploadSent) {
    tool.out << tool.options.file << '\n';
    return kDone;
  }
  // Full memory is reported ahead of a loss, and a plain unfinished upload only when neither was
  // told.
  if (tool.events.memoryFull)
    tool.Error(tool.link.PortName() + ": the microscope's memory is full");
  else if (tool.events.lost) tool.ReportLoss();
  else tool.Error(tool.link.PortName() + ": the upload did not finish");
  return kNothingDone;
}

} // namespace vexa::cli

/*
 * Turns a picture's measurements into the JSON text of its sidecar and back, and reads, writes and
 * sets aside that file. SidecarText builds the document from one MeasurementObject per
 * measurement. ParseSidecar checks the format, version, picture size and picture scale, then reads
 * each entry through MeasurementOf, which uses KindNamed, PointOf and ReadScaleOf and draws on one
 * point budget shared by all entries. Any entry that does not read fails the whole parse as
 * Damaged; it is not skipped. ReadSidecar bounds the file's size before parsing, and WriteSidecar
 * hands the text to ReplaceFileBytes.
 */
#include "measure/MeasurementSidecar.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "measure/MeasurementResults.h"
#include "os/FileBytes.h"
#include "os/FolderRecord.h"
#include "measure/PictureFileScale.h"

namespace vexa {
namespace {

// ParseSidecar compares the root's "format" with this word, so a JSON file of any other kind reads
// as Damaged.
constexpr char kFormat[] = "vexa-measurements";
// The only kinds KindNamed accepts; a kind word not produced by KindName for one of these seven
// fails its entry.
constexpr MeasurementKind kKinds[] = {MeasurementKind::Line,      MeasurementKind::Polyline,
                                      MeasurementKind::Angle,     MeasurementKind::Circle,
                                      MeasurementKind::Rectangle, MeasurementKind::Count,
                                      MeasurementKind::Text};

// Builds a result that carries only a status and its detail, with the content left empty.
SidecarResult Failure(SidecarStatus status, std::string detail) {
  SidecarResult result;
  result.status = status;
  result.detail = std::move(detail);
  return result;
}

// One measurement as {"kind", "points"}, with each point as a two-number array, for example [10.5,
// 20.5].
QJsonObject MeasurementObject(const Measurement& measurement) {
  QJsonArray points;
  for (const PicturePoint& point : measurement.points) points.append(QJsonArray{point.x, point.y});
  QJsonObject object{{"kind", KindName(measurement.kind)}, {"points", points}};
  // Only a Text measurement writes "text", and MeasurementOf reads it back only for that kind.
  if (measurement.kind == MeasurementKind::Text)
    object.insert("text", QString::fromStdString(measurement.text));
  // An unknown scale writes no "scale" key, so ReadScaleOf leaves the default pixel scale when
  // reading.
  if (measurement.scale.Known())
    object.insert("scale", QJsonObject{{"um_per_pixel", measurement.scale.micrometresPerPixel},
                                       {"source", ScaleName(measurement.scale.source)}});
  return object;
}

// The sources a measurement's scale may be read back with; any other "source" word makes
// ReadScaleOf fail.
constexpr ScaleSource kKeptSources[] = {ScaleSource::Calibrated, ScaleSource::Nominal,
                                        ScaleSource::File, ScaleSource::Set};

std::optional<ScaleSource> SourceNamed(const QString& name) {
  for (ScaleSource source : kKeptSources)
    if (name == QLatin1String(ScaleName(source))) return source;
  return std::nullopt;
}

// The micrometres per pixel of a "scale" object; none when absent or outside kScaleRange.
std::optional<double> MicrometresPerPixelOf(const QJsonObject& scale) {
  const QJsonValue value = scale.value("um_per_pixel");
  // A missing key or a non-number reads as none, as do NaN, infinity and values outside
  // kScaleRange.
  if (!value.isDouble() || !kScaleRange.Holds(value.toDouble())) return std::nullopt;
  return value.toDouble();
}

// A measurement's scale: none (made in pixels) when the entry has no "scale"; false when it
// has one that does not read.
bool ReadScaleOf(const QJsonObject& entry, PictureScale& scale) {
  // No key is not an error: the scale passed in stays as it was, which is a measurement made in
  // pixels.
  if (!entry.contains("scale")) return true;
  const QJsonObject object = entry.value("scale").toObject();
  const std::optional<double> perPixel = MicrometresPerPixelOf(object);
  const std::optional<ScaleSource> source = SourceNamed(object.value("source").toString());
  // Both a scale in range and a known source are needed; either one alone fails the entry.
  if (!perPixel || !source) return false;
  scale = {*source, *perPixel};
  return true;
}

std::optional<MeasurementKind> KindNamed(const QString& name) {
  for (MeasurementKind kind : kKinds)
    if (name == QLatin1String(KindName(kind))) return kind;
  return std::nullopt;
}

std::optional<PicturePoint> PointOf(const QJsonValue& value) {
  const QJsonArray pair = value.toArray();
  // Extra elements, strings or nested arrays make the point fail; integers pass, because JSON
  // numbers are read as doubles.
  if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble()) return std::nullopt;
  const PicturePoint point{pair[0].toDouble(), pair[1].toDouble()};
  // The bound is the magnitude, so -1e6 and 1e6 both pass and 1000000.5 does not. A NaN compares
  // false and fails.
  const auto inRange = [](double c) { return std::abs(c) <= kSidecarMaxCoordinate; };
  if (!inRange(point.x) || !inRange(point.y)) return std::nullopt; // also NaN
  return point;
}

// The measurement an entry holds, taking its points from *pointsLeft; what is wrong with it
// when it is not one that the program could have written.
struct ReadEntry {
  std::optional<Measurement> measurement;
  std::string wrong;
};

// Returns either a measurement or the reason it failed, never both. pointsLeft is shared across
// entries, so the limit applies to the file as a whole.
ReadEntry MeasurementOf(const QJsonValue& value, int& pointsLeft) {
  const QJsonObject object = value.toObject();
  const std::optional<MeasurementKind> kind = KindNamed(object.value("kind").toString());
  if (!kind || !object.value("points").isArray()) return {{}, "no kind or no points"};
  const QJsonArray points = object.value("points").toArray();
  // This check comes before any point is read, so the budget is never overdrawn. With 19990 points
  // left, an entry of 11 points fails.
  if (points.size() > pointsLeft)
    return {{}, "more than " + std::to_string(kSidecarMaxPoints) + " points in all"};
  // The budget is charged even when a later step fails the entry, but the whole parse stops then
  // anyway.
  pointsLeft -= static_cast<int>(points.size());
  Measurement measurement;
  measurement.kind = *kind;
  for (const QJsonValue& entry : points) {
    const std::optional<PicturePoint> point = PointOf(entry);
    // The first bad point fails the entry, without a partial measurement being kept.
    if (!point) return {{}, "a point that is not a pair of coordinates within a million pixels"};
    measurement.points.push_back(*point);
  }
  if (*kind == MeasurementKind::Text) {
    const QString text = object.value("text").toString();
    if (text.size() > kSidecarMaxLabelCharacters)
      return {{}, "a label over " + std::to_string(kSidecarMaxLabelCharacters) + " characters"};
    measurement.text = text.toStdString();
  }
  // IsComplete is checked after the points and text are in, so it sees the finished measurement.
  if (!IsComplete(measurement)) return {{}, "too few points for its kind"};
  // This comes last, so a bad scale is reported only for an entry that is otherwise whole.
  if (!ReadScaleOf(object, measurement.scale)) return {{}, "a scale that does not read"};
  return {std::move(measurement), {}};
}

// Zero is allowed, because a width or height missing from "picture" reads as 0. The upper bound is
// 65536.
bool PictureSideFits(int side) { return side >= 0 && side <= kSidecarMaxPictureSide; }

} // namespace

std::string SidecarPathOf(const std::string& picturePath) {
  return picturePath + ".measurements.json";
}

// The digest that SidecarBelongsTo compares with the one stored in "digest".
std::string PictureDigest(const std::string& bytes) { return ContentDigest(bytes); }

// Both must match. A picture from a file has id 0, so only its digest tells it apart.
bool SidecarBelongsTo(const SidecarContent& content, uint32_t pictureId,
                      const std::string& pictureDigest) {
  return content.pictureId == pictureId && content.pictureDigest == pictureDigest;
}

std::string SidecarText(const SidecarContent& content) {
  QJsonArray measurements;
  for (const Measurement& measurement : content.measurements)
    measurements.append(MeasurementObject(measurement));
  QJsonObject picture{{"width", content.pictureWidth},
                      {"height", content.pictureHeight},
                      {"id", static_cast<qint64>(content.pictureId)},
                      {"digest", QString::fromStdString(content.pictureDigest)}};
  // Only a set scale writes the picture's "scale" key; ParseSidecar treats that key's presence as
  // a promise that it reads.
  if (content.setMicrometresPerPixel)
    picture.insert("scale", QJsonObject{{"um_per_pixel", *content.setMicrometresPerPixel}});
  const QJsonObject root{
      {"format", kFormat},
      {"version", kSidecarVersion},
      {"picture", picture},
      {"measurements", measurements}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

SidecarResult ParseSidecar(const std::string& text) {
  QJsonParseError error;
  // Text that is not JSON fails here, with Qt's own parse message as the detail.
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  if (error.error != QJsonParseError::NoError)
    return Failure(SidecarStatus::Damaged, error.errorString().toStdString());
  const QJsonObject root = document.object();
  // A document whose root is an array reads as an empty object here, so it too is "not a
  // measurements file".
  if (root.value("format").toString() != QLatin1String(kFormat))
    return Failure(SidecarStatus::Damaged, "not a measurements file");
  // A missing or non-integer version reads as 0 and falls to "no version" below. A newer one is
  // reported apart from damage, so the file can be left alone.
  const int version = root.value("version").toInt(0);
  if (version > kSidecarVersion)
    return Failure(SidecarStatus::NewerVersion, "version " + std::to_string(version));
  if (version < 1) return Failure(SidecarStatus::Damaged, "no version");

  SidecarResult result;
  result.status = SidecarStatus::Read;
  const QJsonObject picture = root.value("picture").toObject();
  result.content.pictureWidth = picture.value("width").toInt(0);
  result.content.pictureHeight = picture.value("height").toInt(0);
  // toInteger keeps ids above INT32_MAX; a missing id reads as 0, the id of a picture from a file.
  result.content.pictureId = static_cast<uint32_t>(picture.value("id").toInteger(0));
  result.content.pictureDigest = picture.value("digest").toString().toStdString();
  if (!PictureSideFits(result.content.pictureWidth) ||
      !PictureSideFits(result.content.pictureHeight))
    return Failure(SidecarStatus::Damaged, "a picture size out of range");
  if (picture.contains("scale")) {
    result.content.setMicrometresPerPixel =
        MicrometresPerPixelOf(picture.value("scale").toObject());
    if (!result.content.setMicrometresPerPixel)
      return Failure(SidecarStatus::Damaged, "a picture scale that does not read");
  }
  const QJsonArray measurements = root.value("measurements").toArray();
  // This is checked before any entry is read, so an oversized array costs no per-entry work.
  if (measurements.size() > kSidecarMaxMeasurements)
    return Failure(SidecarStatus::Damaged,
                   "more than " + std::to_string(kSidecarMaxMeasurements) + " measurements");
  // One budget for all entries; MeasurementOf lowers it entry by entry.
  int pointsLeft = kSidecarMaxPoints;
  for (qsizetype i = 0; i < measurements.size(); ++i) {
    // The detail counts from 1, so the third entry is reported as "measurement 3: ...".
    ReadEntry entry = MeasurementOf(measurements[i], pointsLeft);
    if (!entry.measurement)
      return Failure(SidecarStatus::Damaged,
                     "measurement " + std::to_string(i + 1) + ": " + entry.wrong);
    result.content.measurements.push_back(std::move(*entry.measurement));
  }
  return result;
}

SidecarResult ReadSidecar(const std::string& sidecarPath) {
  // kSidecarMaxBytes is 4 << 20, so the shift gives 4 and the text reads "larger than 4 MB".
  const std::string tooLarge =
      "the file is larger than " + std::to_string(kSidecarMaxBytes >> 20) + " MB";
  std::error_code error;
  // The size is asked for first, so an oversized file is refused without being read. A failed
  // query, as for a missing file, skips this check.
  const auto size = std::filesystem::file_size(sidecarPath, error);
  if (!error && size > static_cast<uintmax_t>(kSidecarMaxBytes))
    return Failure(SidecarStatus::Damaged, tooLarge);
  // A file that cannot be read counts as Missing, meaning no measurements yet.
  const std::optional<std::string> bytes = ReadFileBytes(sidecarPath);
  if (!bytes) return Failure(SidecarStatus::Missing, {});
  // Checked again on the bytes actually read, in case the file grew after its size was taken or
  // its size could not be queried.
  if (bytes->size() > static_cast<size_t>(kSidecarMaxBytes))
    return Failure(SidecarStatus::Damaged, tooLarge);
  return ParseSidecar(*bytes);
}

SidecarResult WriteSidecar(const std::string& sidecarPath, const SidecarContent& content) {
  std::string why;
  // The reason names the sidecar's path before the system's words.
  if (!ReplaceFileBytes(sidecarPath, SidecarText(content), &why))
    return Failure(SidecarStatus::WriteFailed, sidecarPath + ": " + why);
  SidecarResult result;
  result.status = SidecarStatus::Written;
  // The result echoes what was written, so callers can keep it as the file's current content.
  result.content = content;
  return result;
}

std::optional<std::string> MoveSidecarAside(const std::string& sidecarPath) {
  // Tries ".unread", then ".unread-2" up to ".unread-999", and gives none once all of these names
  // are taken.
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = sidecarPath + ".unread" + (n > 1 ? "-" + std::to_string(n) : "");
    const QString asideName = QString::fromStdString(aside);
    // A name already taken is skipped without trying it.
    if (QFile::exists(asideName)) continue;
    // QFile::rename never replaces an existing file.
    if (QFile::rename(QString::fromStdString(sidecarPath), asideName)) return aside;
    // If the rename failed while both files still exist, the aside name was taken in the meantime,
    // so the next name is tried; if either is gone, the rename cannot succeed and it gives up.
    if (!QFile::exists(QString::fromStdString(sidecarPath)) || !QFile::exists(asideName))
      return std::nullopt;
  }
  return std::nullopt;
}

} // namespace vexa

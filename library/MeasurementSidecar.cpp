/*
 * Converts a picture's measurements to and from a versioned JSON document and reads or writes it
 * as a file beside the picture. SidecarText builds a root object holding the format name, the
 * version, the picture's size, id and digest, and one object per measurement. ParseSidecar checks
 * the format and then the version before it reads any field, and it rejects the whole file at the
 * first entry that does not read. ReadSidecar and WriteSidecar wrap these two with file access and
 * report Missing or WriteFailed.
 */
#include "library/MeasurementSidecar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>
#include <cstdio>
#include <optional>

#include "library/MeasurementResults.h"
#include "platform/FileBytes.h"
#include "platform/FolderRecord.h"

namespace vexa {
namespace {

constexpr char kFormat[] = "vexa-measurements";
// The kinds that KindNamed accepts when reading. MeasurementObject writes any kind through
// KindName, but a kind left out of this list reads back as a damaged entry.
constexpr MeasurementKind kKinds[] = {MeasurementKind::Line,      MeasurementKind::Polyline,
                                      MeasurementKind::Angle,     MeasurementKind::Circle,
                                      MeasurementKind::Rectangle, MeasurementKind::Count,
                                      MeasurementKind::Text};

// The detail is set, and the content stays default: no picture fields and no measurements.
SidecarResult Failure(SidecarStatus status, std::string detail) {
  SidecarResult result;
  result.status = status;
  result.detail = std::move(detail);
  return result;
}

QJsonObject MeasurementObject(const Measurement& measurement) {
  QJsonArray points;
  // Each point is written as a two-number array [x, y].
  for (const PicturePoint& point : measurement.points) points.append(QJsonArray{point.x, point.y});
  QJsonObject object{{"kind", KindName(measurement.kind)}, {"points", points}};
  // Only Text entries get a "text" key; the text of every other kind is not written.
  if (measurement.kind == MeasurementKind::Text)
    object.insert("text", QString::fromStdString(measurement.text));
  return object;
}

std::optional<MeasurementKind> KindNamed(const QString& name) {
  for (MeasurementKind kind : kKinds)
    if (name == QLatin1String(KindName(kind))) return kind;
  return std::nullopt;
}

std::optional<PicturePoint> PointOf(const QJsonValue& value) {
  const QJsonArray pair = value.toArray();
  // Anything other than exactly two numbers is refused, for example [1, 2, 3] or ["1", 2].
  if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble()) return std::nullopt;
  const PicturePoint point{pair[0].toDouble(), pair[1].toDouble()};
  // A non-finite coordinate is refused as well, so no NaN or infinity reaches the measurements.
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
  return point;
}

// The measurement an entry holds; none when it is not one that the program could have written.
std::optional<Measurement> MeasurementOf(const QJsonValue& value) {
  const QJsonObject object = value.toObject();
  const std::optional<MeasurementKind> kind = KindNamed(object.value("kind").toString());
  // An unknown or absent kind, or "points" that is not an array, refuses the entry.
  if (!kind || !object.value("points").isArray()) return std::nullopt;
  Measurement measurement;
  measurement.kind = *kind;
  for (const QJsonValue& entry : object.value("points").toArray()) {
    const std::optional<PicturePoint> point = PointOf(entry);
    // A single bad point refuses the whole entry; no partial measurement is kept.
    if (!point) return std::nullopt;
    measurement.points.push_back(*point);
  }
  if (*kind == MeasurementKind::Text)
    measurement.text = object.value("text").toString().toStdString();
  // The point count must also pass IsComplete, the same test the canvas applies before it adds a
  // measurement.
  if (!IsComplete(measurement)) return std::nullopt;
  return measurement;
}

} // namespace

std::string SidecarPathOf(const std::string& picturePath) {
  // For example "pic.jpg" gives "pic.jpg.measurements.json".
  return picturePath + ".measurements.json";
}

std::string PictureDigest(const std::string& bytes) { return ContentDigest(bytes); }

bool SidecarBelongsTo(const SidecarContent& content, uint32_t pictureId,
                      const std::string& pictureDigest) {
  // Both must match: a file with the right id but another digest does not belong to this picture.
  return content.pictureId == pictureId && content.pictureDigest == pictureDigest;
}

std::string SidecarText(const SidecarContent& content) {
  QJsonArray measurements;
  for (const Measurement& measurement : content.measurements)
    measurements.append(MeasurementObject(measurement));
  const QJsonObject root{
      {"format", kFormat},
      {"version", kSidecarVersion},
      {"picture", QJsonObject{{"width", content.pictureWidth},
                              {"height", content.pictureHeight},
                              {"id", static_cast<qint64>(content.pictureId)},
                              {"digest", QString::fromStdString(content.pictureDigest)}}},
      {"measurements", measurements}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

SidecarResult ParseSidecar(const std::string& text) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  // Text that is not valid JSON is Damaged, with Qt's parse message as the detail.
  if (error.error != QJsonParseError::NoError)
    return Failure(SidecarStatus::Damaged, error.errorString().toStdString());
  // A document whose top level is an array gives an empty object here, so the format check below
  // reports it as not a measurements file.
  const QJsonObject root = document.object();
  if (root.value("format").toString() != QLatin1String(kFormat))
    return Failure(SidecarStatus::Damaged, "not a measurements file");
  // A missing or non-integer version reads as 0. The newer-version test comes first, so version 2
  // gives NewerVersion and version 0 gives Damaged.
  const int version = root.value("version").toInt(0);
  if (version > kSidecarVersion)
    return Failure(SidecarStatus::NewerVersion, "version " + std::to_string(version));
  if (version < 1) return Failure(SidecarStatus::Damaged, "no version");

  SidecarResult result;
  result.status = SidecarStatus::Read;
  const QJsonObject picture = root.value("picture").toObject();
  // Missing picture fields fall back to 0 or to an empty digest; they are not checked here.
  result.content.pictureWidth = picture.value("width").toInt(0);
  result.content.pictureHeight = picture.value("height").toInt(0);
  // The id is read as a 64-bit integer and then narrowed to 32 bits.
  result.content.pictureId = static_cast<uint32_t>(picture.value("id").toInteger(0));
  result.content.pictureDigest = picture.value("digest").toString().toStdString();
  const QJsonArray measurements = root.value("measurements").toArray();
  // Entries in the detail are numbered from 1: a bad third entry gives "measurement 3", and the
  // entries already read are dropped with the result.
  for (qsizetype i = 0; i < measurements.size(); ++i) {
    std::optional<Measurement> measurement = MeasurementOf(measurements[i]);
    if (!measurement)
      return Failure(SidecarStatus::Damaged, "measurement " + std::to_string(i + 1));
    result.content.measurements.push_back(std::move(*measurement));
  }
  return result;
}

SidecarResult ReadSidecar(const std::string& sidecarPath) {
  const std::optional<std::string> bytes = ReadFileBytes(sidecarPath);
  // Any failure to read the file counts as Missing, with an empty detail.
  if (!bytes) return Failure(SidecarStatus::Missing, {});
  return ParseSidecar(*bytes);
}

SidecarResult WriteSidecar(const std::string& sidecarPath, const SidecarContent& content) {
  std::string why;
  if (!ReplaceFileBytes(sidecarPath, SidecarText(content), &why))
    return Failure(SidecarStatus::WriteFailed, why);
  SidecarResult result;
  result.status = SidecarStatus::Written;
  // A Written result carries back the content that was written.
  result.content = content;
  return result;
}

} // namespace vexa

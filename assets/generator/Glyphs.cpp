/*
 * Draws the bitmap glyphs of the window's buttons, each returned with its file name by DrawGlyphs.
 * Most glyphs are drawings in a 0..100 unit box that SquareGlyph centres on a picture made with
 * kFace. The arrows instead draw in pixels around the picture's centre. Shared helpers (badges,
 * plug, camera, tray, diskette, bin, magnifier) serve the paired glyphs, which differ only in a
 * parameter or an overlay.
 */
#include "assets/generator/Glyphs.h"

#include "assets/generator/Motifs.h"

#include <QPainterPath>
#include <functional>

namespace vexa::assets {
namespace {

using namespace palette;
using Drawing = std::function<void(QPainter&)>; // paints the unit box 0..100

// A glyph of width x height whose square drawing sits centred, side pixels across.
QImage SquareGlyph(int width, int height, int side, const Drawing& draw) {
  QImage image = NewPicture(width, height, kFace);
  QPainter painter(&image);
  // Centres the square: for the flat 44 x 32 glyphs with side 30 the box starts at (7, 1); for the
  // big 48 x 48 ones with side 44, at (2, 2).
  MapUnitBox(painter, QRectF((width - side) / 2.0, (height - side) / 2.0, side, side));
  draw(painter);
  return image;
}

void FillPolygon(QPainter& painter, const QColor& color, std::initializer_list<QPointF> points) {
  // An outline 4 wide in the same colour grows the shape by 2 units on each side.
  painter.setPen(RoundPen(color, 4));
  painter.setBrush(color);
  painter.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

void Badge(QPainter& painter, const QColor& color, const QPointF& centre) {
  // A ring of kFace, the colour passed to NewPicture, sets the badge apart from what it overlaps.
  painter.setPen(QPen(kFace, 4));
  painter.setBrush(color);
  painter.drawEllipse(centre, 15, 15);
}

void CheckBadge(QPainter& painter, const QPointF& c) {
  Badge(painter, kGreen, c);
  painter.setPen(RoundPen(kPaper, 5));
  painter.setBrush(Qt::NoBrush);
  // A tick: down from the left to just below centre, then up to the right.
  painter.drawPolyline(QPolygonF({c + QPointF(-7, 0), c + QPointF(-2, 6), c + QPointF(8, -6)}));
}

void CrossBadge(QPainter& painter, const QPointF& c) {
  Badge(painter, kRed, c);
  painter.setPen(RoundPen(kPaper, 5));
  painter.drawLine(c + QPointF(-6, -6), c + QPointF(6, 6));
  painter.drawLine(c + QPointF(-6, 6), c + QPointF(6, -6));
}

// Cable plug on the left, socket on the right; gap 0 plugs them together.
void PlugAndSocket(QPainter& painter, qreal gap) {
  painter.setPen(RoundPen(kInk, 7));
  // Every plug part shifts left by gap. At 0 the prongs (36..52) reach 2 units into the socket,
  // which starts at 50; at 12 they end at 40, 10 units short of it.
  painter.drawLine(QPointF(2, 44), QPointF(12 - gap, 44));
  painter.drawLine(QPointF(86, 44), QPointF(98, 44));
  painter.setPen(Qt::NoPen);
  painter.setBrush(kSteel);
  painter.drawRect(QRectF(36 - gap, 34, 16, 6));
  painter.drawRect(QRectF(36 - gap, 48, 16, 6));
  painter.setBrush(kInk);
  painter.drawRoundedRect(QRectF(10 - gap, 28, 28, 32), 5, 5);
  painter.setBrush(kBlue);
  painter.drawRoundedRect(QRectF(50, 24, 38, 40), 6, 6);
}

void Connect(QPainter& painter) {
  PlugAndSocket(painter, 0);
  CheckBadge(painter, QPointF(78, 80));
}

void Disconnect(QPainter& painter) {
  PlugAndSocket(painter, 12);
  CrossBadge(painter, QPointF(78, 80));
}

void CameraBody(QPainter& painter) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(kInk);
  painter.drawRoundedRect(QRectF(30, 18, 30, 14), 4, 4);
  // Drawn back to front: hump and body, then the lens as paper, blue and sky discs, each on top of
  // the one before.
  painter.drawRoundedRect(QRectF(6, 26, 88, 58), 9, 9);
  painter.setBrush(kPaper);
  painter.drawEllipse(QPointF(50, 55), 21, 21);
  painter.setBrush(kBlue);
  painter.drawEllipse(QPointF(50, 55), 15, 15);
  painter.setBrush(kSky);
  painter.drawEllipse(QPointF(45, 50), 5, 5);
  painter.setBrush(kAmber);
  painter.drawRoundedRect(QRectF(74, 33, 12, 7), 2, 2);
}

void CameraOn(QPainter& painter) {
  CameraBody(painter);
  const QPointF c(84, 84);
  Badge(painter, kGreen, c);
  // A play triangle on the green badge; CameraOff shows a stop square on red instead.
  FillPolygon(painter, kPaper, {c + QPointF(-4, -6), c + QPointF(-4, 6), c + QPointF(6, 0)});
}

void CameraOff(QPainter& painter) {
  CameraBody(painter);
  const QPointF c(84, 84);
  Badge(painter, kRed, c);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kPaper);
  painter.drawRect(QRectF(c.x() - 5.5, c.y() - 5.5, 11, 11));
}

void Tray(QPainter& painter) {
  painter.setPen(RoundPen(kInk, 8));
  painter.setBrush(Qt::NoBrush);
  // Open at the top, so the arrows can run into or out of it.
  painter.drawPolyline(
      QPolygonF({QPointF(10, 62), QPointF(10, 88), QPointF(90, 88), QPointF(90, 62)}));
}

void Download(QPainter& painter) {
  Tray(painter);
  painter.setPen(QPen(kBlue, 14, Qt::SolidLine, Qt::FlatCap));
  // A flat-capped shaft from 8 to 48 and a head from 46 to 72, pointing into the tray. Upload
  // mirrors it, with the head at the top.
  painter.drawLine(QPointF(50, 8), QPointF(50, 48));
  FillPolygon(painter, kBlue, {QPointF(27, 46), QPointF(73, 46), QPointF(50, 72)});
}

void Upload(QPainter& painter) {
  Tray(painter);
  painter.setPen(QPen(kBlue, 14, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(50, 72), QPointF(50, 32));
  FillPolygon(painter, kBlue, {QPointF(27, 34), QPointF(73, 34), QPointF(50, 8)});
}

// A diskette filling rect.
void Diskette(QPainter& painter, const QRectF& rect) {
  // One unit is a hundredth of rect's width and both axes use it, so the drawing keeps its
  // proportions and rect's height is not read.
  const qreal u = rect.width() / 100.0;
  auto at = [&](qreal x, qreal y) { return rect.topLeft() + QPointF(x * u, y * u); };
  painter.setPen(QPen(kFace, 3 * u));
  painter.setBrush(kBlue);
  QPainterPath body;
  body.moveTo(at(6, 6));
  // The cut from (78, 6) to (94, 22) clips the top-right corner of the body.
  body.lineTo(at(78, 6));
  body.lineTo(at(94, 22));
  body.lineTo(at(94, 94));
  body.lineTo(at(6, 94));
  body.closeSubpath();
  painter.drawPath(body);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kSteel);
  painter.drawRect(QRectF(at(26, 6), at(70, 36)));
  painter.setBrush(kInk);
  painter.drawRect(QRectF(at(54, 11), at(63, 31)));
  painter.setBrush(kPaper);
  painter.drawRoundedRect(QRectF(at(20, 52), at(80, 94)), 3 * u, 3 * u);
  painter.setPen(QPen(kSky, 4 * u));
  painter.drawLine(at(30, 66), at(70, 66));
  painter.drawLine(at(30, 79), at(70, 79));
}

void Save(QPainter& painter) { Diskette(painter, QRectF(4, 4, 92, 92)); }

void SaveAll(QPainter& painter) {
  // Two 70-unit diskettes offset by 30, the second drawn over the first's lower right.
  Diskette(painter, QRectF(0, 0, 70, 70));
  Diskette(painter, QRectF(30, 30, 70, 70));
}

// A waste bin filling rect, drawn in color.
void Bin(QPainter& painter, const QRectF& rect, const QColor& color) {
  const qreal u = rect.width() / 100.0;
  auto at = [&](qreal x, qreal y) { return rect.topLeft() + QPointF(x * u, y * u); };
  painter.setPen(RoundPen(kFace, 4 * u));
  painter.setBrush(color);
  painter.drawPolygon(QPolygonF({at(18, 26), at(82, 26), at(75, 96), at(25, 96)}));
  painter.drawRoundedRect(QRectF(at(8, 12), at(92, 26)), 4 * u, 4 * u);
  painter.drawRoundedRect(QRectF(at(36, 2), at(64, 14)), 3 * u, 3 * u);
  painter.setPen(RoundPen(kPaper, 6 * u));
  // Three grooves, each moving a tenth of the way toward the middle as it falls: the one at 36
  // ends at 37.4.
  for (qreal x : {36.0, 50.0, 64.0}) painter.drawLine(at(x, 38), at(x + (50 - x) * 0.1, 84));
}

// Units follow the width 84, so the bin's 96-unit height takes about 81 of the 92 given.
void Delete(QPainter& painter) { Bin(painter, QRectF(8, 4, 84, 92), kRed); }

void DeleteAll(QPainter& painter) {
  Bin(painter, QRectF(0, 0, 66, 66), kRed);
  Bin(painter, QRectF(34, 34, 66, 66), kRed);
}

void SnapShot(QPainter& painter) {
  painter.setPen(RoundPen(kInk, 8));
  painter.setBrush(Qt::NoBrush);
  const qreal lo = 8, hi = 92, arm = 22;
  for (qreal x : {lo, hi}) {
    for (qreal y : {lo, hi}) {
      // Each arm points inward from its corner: at (8, 8) the bracket runs (8, 30), (8, 8), (30,
      // 8).
      const qreal dx = x == lo ? arm : -arm, dy = y == lo ? arm : -arm;
      painter.drawPolyline(QPolygonF({QPointF(x, y + dy), QPointF(x, y), QPointF(x + dx, y)}));
    }
  }
  painter.setPen(QPen(kBlue, 7));
  painter.drawEllipse(QPointF(50, 50), 24, 24);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kBlue);
  painter.drawEllipse(QPointF(50, 50), 13, 13);
}

void Exit(QPainter& painter) {
  painter.setPen(RoundPen(kInk, 7));
  painter.setBrush(Qt::NoBrush);
  // The frame's right side is open between 30 and 70, where the arrow leaves.
  painter.drawPolyline(QPolygonF({QPointF(56, 30), QPointF(56, 8), QPointF(10, 8), QPointF(10, 92),
                                  QPointF(56, 92), QPointF(56, 70)}));
  painter.setPen(Qt::NoPen);
  painter.setBrush(kSteel);
  painter.drawPolygon(
      QPolygonF({QPointF(10, 8), QPointF(40, 20), QPointF(40, 98), QPointF(10, 92)}));
  painter.setBrush(kInk);
  painter.drawEllipse(QPointF(33, 54), 3.5, 3.5);
  painter.setPen(QPen(kRed, 12, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(46, 50), QPointF(76, 50));
  FillPolygon(painter, kRed, {QPointF(74, 32), QPointF(96, 50), QPointF(74, 68)});
}

void Lock(QPainter& painter) {
  painter.setPen(QPen(kSteel, 11, Qt::SolidLine, Qt::FlatCap));
  painter.setBrush(Qt::NoBrush);
  QPainterPath shackle;
  shackle.moveTo(30, 50);
  shackle.lineTo(30, 32);
  // Starting at the left (180 degrees) and sweeping -180, the arc runs over the top of the circle
  // centred at (50, 32) and ends at (70, 32).
  shackle.arcTo(QRectF(30, 12, 40, 40), 180, -180);
  shackle.lineTo(70, 50);
  painter.drawPath(shackle);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kAmber);
  // The body is drawn after the shackle and covers its ends from 44 down.
  painter.drawRoundedRect(QRectF(16, 44, 68, 52), 8, 8);
  painter.setBrush(kInk);
  painter.drawEllipse(QPointF(50, 64), 8, 8);
  painter.drawRect(QRectF(46.5, 64, 7, 18));
}

void Magnifier(QPainter& painter, bool plus) {
  painter.setPen(QPen(kInk, 16, Qt::SolidLine, Qt::RoundCap));
  // The handle goes first, so the lens ring covers its inner end.
  painter.drawLine(QPointF(64, 64), QPointF(90, 90));
  painter.setPen(QPen(kInk, 9));
  painter.setBrush(kPaper);
  painter.drawEllipse(QPointF(42, 42), 32, 32);
  painter.setPen(QPen(kBlue, 10, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(26, 42), QPointF(58, 42));
  if (plus) painter.drawLine(QPointF(42, 26), QPointF(42, 58));
}

void ZoomOut(QPainter& painter) { Magnifier(painter, false); }
void ZoomIn(QPainter& painter) { Magnifier(painter, true); }

void Central(QPainter& painter) {
  painter.setPen(QPen(kBlue, 9));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(50, 50), 40, 40);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kBlue);
  painter.drawEllipse(QPointF(50, 50), 20, 20);
}

// A direction arrow centred in width x height; degrees 0 points up, 90 right.
QImage Arrow(int width, int height, qreal degrees) {
  QImage image = NewPicture(width, height, kFace);
  QPainter painter(&image);
  Antialias(painter);
  // Draws in pixels around the centre, not in the unit box. The triangle is 28 wide and 14 tall,
  // its tip pointing up at 0 degrees, so 90 turns it right and 270 left.
  painter.translate(width / 2.0, height / 2.0);
  painter.rotate(degrees);
  FillPolygon(painter, kBlue, {QPointF(0, -7), QPointF(14, 7), QPointF(-14, 7)});
  return image;
}

constexpr int kBig = 48;     // glyphs of the 57 x 57 buttons
constexpr int kBigSide = 44; // their drawing inside a small margin

} // namespace

std::vector<NamedPicture> DrawGlyphs() {
  auto big = [](const Drawing& draw) { return SquareGlyph(kBig, kBig, kBigSide, draw); };
  auto flat = [](const Drawing& draw) { return SquareGlyph(44, 32, 30, draw); };
  return {
      {"Connect.bmp", big(Connect)},
      {"Disconnect.bmp", big(Disconnect)},
      {"Camera-On.bmp", big(CameraOn)},
      {"Camera-Off.bmp", big(CameraOff)},
      {"Glyph_Download.bmp", big(Download)},
      {"Glyph_Upload.bmp", big(Upload)},
      {"Glyph_Save.bmp", big(Save)},
      {"Glyph_SaveAll.bmp", big(SaveAll)},
      {"Glyph_Delete.bmp", big(Delete)},
      {"Glyph_DeleteAll.bmp", big(DeleteAll)},
      {"Glyph_SnapShot.bmp", big(SnapShot)},
      {"Glyph_Exit.bmp", big(Exit)},
      {"Glyph_Lock.bmp", flat(Lock)},
      {"Glyph_ZoomOut.bmp", flat(ZoomOut)},
      {"Glyph_ZoomIn.bmp", flat(ZoomIn)},
      {"Glyph_Up.bmp", Arrow(64, 24, 0)},
      {"Glyph_Down.bmp", Arrow(64, 24, 180)},
      {"Glyph_Left.bmp", Arrow(24, 64, 270)},
      {"Glyph_Right.bmp", Arrow(24, 64, 90)},
      {"Glyph_Central.bmp", SquareGlyph(32, 32, 28, Central)},
  };
}

} // namespace vexa::assets

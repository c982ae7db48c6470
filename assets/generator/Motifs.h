#pragma once
// The shared look of every picture: one palette, one way to start a drawing, and the motifs
// (microscope, specimen) that several pictures share.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace vexa::assets {

namespace palette {
inline const QColor kFace{0xF0, 0xF0, 0xF0};  // button face behind every glyph
inline const QColor kInk{0x2B, 0x37, 0x45};   // outlines and dark bodies
inline const QColor kSteel{0x8A, 0x97, 0xA6}; // secondary metal parts
inline const QColor kPaper{0xFF, 0xFF, 0xFF};
inline const QColor kBlue{0x1F, 0x6F, 0xB8}; // the product's accent
inline const QColor kSky{0x7F, 0xB8, 0xE8};
inline const QColor kGreen{0x2E, 0x9E, 0x4F};
inline const QColor kRed{0xD6, 0x45, 0x45};
inline const QColor kAmber{0xE8, 0xA3, 0x3D};
inline const QColor kNight{0x10, 0x2A, 0x43}; // splash background, top
inline const QColor kTeal{0x1B, 0x6E, 0x7E};  // splash background, bottom
inline const QColor kCell{0x9F, 0xE3, 0xC9};
} // namespace palette

// An opaque picture filled with background.
QImage NewPicture(int width, int height, const QColor& background);
// Antialiased painting whose unit square is box: coordinates 0..100 map onto box.
void MapUnitBox(QPainter& painter, const QRectF& box);
void Antialias(QPainter& painter);
QPen RoundPen(const QColor& color, qreal width);

// A stylised microscope in the unit box 0..100 (see MapUnitBox).
void DrawMicroscope(QPainter& painter, const QColor& body, const QColor& accent);
// A round field of view with a few cells, centred in rect.
void DrawSpecimen(QPainter& painter, const QRectF& rect);

} // namespace vexa::assets

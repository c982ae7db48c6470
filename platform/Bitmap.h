#pragma once
// TBitmap and its canvas, on QImage, usable off the window thread.
// Coordinates are pixels, x to the right and y downwards; rectangles are left, top, right, bottom
// with right and bottom excluded, as on the Windows canvas.
#include <QImage>
#include <cstdint>
#include <memory>
#include <string>

namespace vexa {

struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// 0x00RRGGBB
using TColor = uint32_t;
constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clRed = 0xFF0000, clGreen = 0x008000,
                 clBlue = 0x0000FF;

struct TFont {
  std::string face;   // empty: the default interface font
  int sizePoints = 8; // at 96 pixels per inch
  TColor color = clBlack;
  bool bold = false;
  bool operator==(const TFont&) const = default;
};

enum class PixelFormat { Bits24, Bits32 };

class TBitmap;
class TextBoxes;

class TCanvas {
public:
  explicit TCanvas(TBitmap& owner);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  TColor brushColor = clWhite;
  TColor penColor = clBlack;
  TFont font;

  void FillRect(const TRect& rect);                           // with the brush colour
  void Draw(int x, int y, const TBitmap& source);             // pixel for pixel, clipped
  void StretchDraw(const TRect& dest, const TBitmap& source); // nearest pixel, no smoothing
  // Halftone stretch: each target pixel the area-weighted average of the source pixels under it.
  void StretchHalftone(const TRect& dest, const TBitmap& source, const TRect& sourceRect);
  void MoveTo(int x, int y);
  void LineTo(int x, int y); // the end point itself is not drawn
  // Text in the canvas font, top-left at x, y, on an opaque background of the brush colour.
  // text is UTF-8.
  void TextOut(int x, int y, const std::string& text);
  TColor Pixel(int x, int y) const;

private:
  TBitmap& owner_;
  int penX_ = 0, penY_ = 0;
  std::unique_ptr<TextBoxes> textBoxes_; // made at the first text
};

class TBitmap {
public:
  TBitmap();
  TBitmap(int width, int height, PixelFormat format = PixelFormat::Bits32);
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  bool Empty() const { return image_.isNull(); }
  PixelFormat Format() const { return format_; }
  void SetSize(int width, int height);

  // Windows bitmap files. Load accepts every common BMP; Save writes 24 bits per pixel.
  // Both return false with a readable reason in *error.
  bool LoadFromFile(const std::string& path, std::string* error = nullptr);
  bool SaveToFile(const std::string& path, std::string* error = nullptr) const;

  TCanvas& Canvas() { return canvas_; }
  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }
  void Assign(const QImage& image);

private:
  QImage image_;
  PixelFormat format_ = PixelFormat::Bits32;
  TCanvas canvas_{*this};
};

} // namespace vexa

#pragma once
// The pictures of the launcher window: the built-in start-up picture and pictures from files.
#include <QImage>
#include <string>

namespace vexa::setup {

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 240;

// The 320 x 240 picture the window shows until a start-up picture replaces it.
QImage BuiltInPicture();

// A picture (bitmap, icon or any other image the platform reads) from path; on failure the
// null image, with the reason in *error.
QImage LoadPicture(const std::string& path, std::string* error);

// base with overlay drawn at its top-left corner, clipped to base.
QImage DrawAtTopLeft(const QImage& base, const QImage& overlay);

} // namespace vexa::setup

#pragma once
// A Windows icon file (.ico) that holds each picture as PNG, the form Windows reads at every
// size; the program files' icon resources are made from it.
#include <QByteArray>
#include <QImage>
#include <vector>

namespace vexa::assets {

// The pictures in the order given, each square and at most 256 pixels wide.
QByteArray IcoFile(const std::vector<QImage>& pictures);

} // namespace vexa::assets

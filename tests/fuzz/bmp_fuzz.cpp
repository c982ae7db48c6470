// The bitmap reader on arbitrary files.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "pictures/BmpFile.h"
#include "pictures/PictureDrawing.h"

using namespace vexa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The process id in the name keeps fuzzing processes that run side by side off each other's
  // file; the static path is reused for every input.
  static const std::string path = "/tmp/vexa-bmp-fuzz-" + std::to_string(getpid()) + ".bmp";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  QImage bitmap;
  std::string error;
  // The pixel is read only after a successful read, to touch the decoded image.
  if (ReadBmp(path, bitmap, &error)) (void)bitmap.pixel(0, 0);
  return 0;
}

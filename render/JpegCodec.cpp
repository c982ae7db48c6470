/*
 * Decodes JPEG bytes into a TBitmap's RGB32 QImage and encodes a bitmap as JPEG into a
 * TMemoryStream, through libjpeg. Each call builds a DecodeJob or EncodeJob that owns the libjpeg
 * struct, its error manager and its buffers. RunDecode or RunEncode sets a setjmp point, and any
 * libjpeg error, or the truncation warning, longjmps back to it; the job's destructor then
 * releases the libjpeg state. The public functions check their input, run the job and copy the
 * failure's text into error when one is given.
 */
#include "render/JpegCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace vexa {
namespace {

// Larger pictures are refused rather than allocated.
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
// These extended colour spaces make libjpeg write pixels in the byte order of QImage's RGB32
// memory for this endianness, so rows need no reordering.
constexpr J_COLOR_SPACE kRgb32Decode = JCS_EXT_BGRA; // alpha byte written as 0xFF
constexpr J_COLOR_SPACE kRgb32Encode = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32Decode = JCS_EXT_ARGB;
constexpr J_COLOR_SPACE kRgb32Encode = JCS_EXT_XRGB;
#endif

// libjpeg reports errors by calling error_exit, which must not return: jump back to the caller.
struct ErrorManager {
  // pub must stay the first member, because JumpOnError casts cinfo->err, which points at pub,
  // back to ErrorManager.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  // Holds libjpeg's formatted text of the error, or the text given to Fail, for the caller's
  // message.
  char message[JMSG_LENGTH_MAX] = "";
};

[[noreturn]] void JumpOnError(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, manager->message);
  std::longjmp(manager->jump, 1);
}

// Warnings are silent, except the one saying that picture data is missing: the rest of the
// picture would be made up. A missing end marker after complete data is no loss.
void TreatTruncationAsError(j_common_ptr cinfo, int level) {
  // A level below zero is a warning; trace messages (level 0 and up) are dropped.
  if (level < 0 && cinfo->err->msg_code == JWRN_HIT_MARKER) JumpOnError(cinfo);
  // Other warnings are only counted, as libjpeg's standard handler does.
  if (level < 0) cinfo->err->num_warnings++;
}

void InstallErrorManager(ErrorManager& manager, jpeg_error_mgr*& slot) {
  // jpeg_std_error fills pub with the default handlers, two of which are replaced; cinfo.err must
  // be set before jpeg_create_* is called.
  slot = jpeg_std_error(&manager.pub);
  manager.pub.error_exit = JumpOnError;
  manager.pub.emit_message = TreatTruncationAsError;
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

struct DecodeJob {
  ErrorManager errors;
  jpeg_decompress_struct cinfo{};
  QImage image;
  std::vector<JSAMPROW> rows;
  std::vector<JSAMPLE> cmykRow;
  DecodeJob() { InstallErrorManager(errors, cinfo.err); }
  // Runs on every way out, including after a longjmp out of RunDecode, so libjpeg's memory is
  // released.
  ~DecodeJob() { jpeg_destroy_decompress(&cinfo); }
  // Our own checks report through the same message buffer as libjpeg's errors, so DecodeInto
  // builds one kind of message.
  bool Fail(const char* text) {
    std::snprintf(errors.message, sizeof errors.message, "%s", text);
    return false;
  }
};

bool IsCmyk(const jpeg_decompress_struct& cinfo) {
  return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

// CMYK as written by most programs is stored inverted (Adobe), so each channel times black
// gives the colour directly; uninverted data is complemented first.
void CmykRowToRgb32(const JSAMPLE* cmyk, uint32_t* out, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4) {
    // Example: inverted c 200 and k 128 give (25600 + 127) / 255 = 100; the +127 rounds to the
    // nearest value.
    uint32_t c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    out[x] = 0xFF000000u | ((c * k + 127) / 255) << 16 | ((m * k + 127) / 255) << 8 |
             ((y * k + 127) / 255);
  }
}

void ReadCmykRows(DecodeJob& job) {
  jpeg_decompress_struct& cinfo = job.cinfo;
  // Four bytes per pixel; one row buffer is reused for every scanline.
  job.cmykRow.resize(size_t(cinfo.output_width) * 4);
  JSAMPROW row = job.cmykRow.data();
  while (cinfo.output_scanline < cinfo.output_height) {
    // Taken before the read, which advances output_scanline.
    const int y = static_cast<int>(cinfo.output_scanline);
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
    CmykRowToRgb32(row, reinterpret_cast<uint32_t*>(job.image.scanLine(y)),
                   static_cast<int>(cinfo.output_width), cinfo.saw_Adobe_marker);
  }
}

void ReadRgbRows(DecodeJob& job) {
  jpeg_decompress_struct& cinfo = job.cinfo;
  // Row pointers go straight into the image, so libjpeg writes the 4-byte pixels into the QImage
  // without a copy.
  job.rows.resize(cinfo.output_height);
  for (JDIMENSION y = 0; y < cinfo.output_height; ++y) job.rows[y] = job.image.scanLine(int(y));
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION done = cinfo.output_scanline;
    // A call may return fewer rows than asked, so the loop resumes at output_scanline; a call that
    // returns none ends it.
    if (jpeg_read_scanlines(&cinfo, job.rows.data() + done, cinfo.output_height - done) == 0) break;
  }
}

// Keeps no objects of its own across the jump: everything lives in job.
bool RunDecode(DecodeJob& job, const uint8_t* bytes, size_t length) {
  // setjmp returns nonzero when JumpOnError jumps back; only the job's members carry state past
  // that point.
  if (setjmp(job.errors.jump)) return false;
  jpeg_create_decompress(&job.cinfo);
  jpeg_mem_src(&job.cinfo, bytes, static_cast<unsigned long>(length));
  // TRUE makes a stream without a picture (tables only) an error.
  jpeg_read_header(&job.cinfo, TRUE);
  // Checked before the decompressor sets up its buffers, which for a picture of several scans
  // cover the whole picture: a few bytes claiming 65000 x 65000 pixels must cost nothing.
  const uint64_t pixels = uint64_t(job.cinfo.image_width) * job.cinfo.image_height;
  // kMaxPixels is 2^26 = 67,108,864: 8192 x 8192 passes exactly, while a header with zero width or
  // height is refused.
  if (pixels == 0 || pixels > kMaxPixels) return job.Fail("JPEG picture is too large");
  // CMYK and YCCK are decoded as 4-byte CMYK and converted row by row; every other colour space
  // goes straight to RGB32 order.
  job.cinfo.out_color_space = IsCmyk(job.cinfo) ? JCS_CMYK : kRgb32Decode;
  jpeg_start_decompress(&job.cinfo);
  const QSize size(int(job.cinfo.output_width), int(job.cinfo.output_height));
  // A pixel buffer handed in by DecodeJpegReusing is kept only when its size and format already
  // match.
  if (job.image.size() != size || job.image.format() != QImage::Format_RGB32)
    job.image = QImage(size, QImage::Format_RGB32);
  // A null QImage means its allocation failed.
  if (job.image.isNull()) return job.Fail("Not enough memory for the JPEG picture");
  if (IsCmyk(job.cinfo)) ReadCmykRows(job);
  else ReadRgbRows(job);
  // If a read loop ended before the last row, libjpeg raises an error here, so the call fails
  // through the longjmp.
  jpeg_finish_decompress(&job.cinfo);
  return true;
}

struct EncodeJob {
  ErrorManager errors;
  jpeg_compress_struct cinfo{};
  std::vector<JSAMPROW> rows;
  // Allocated and grown by jpeg_mem_dest with malloc, hence std::free in the destructor.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  EncodeJob() { InstallErrorManager(errors, cinfo.err); }
  ~EncodeJob() {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
  }
};

bool RunEncode(EncodeJob& job, const QImage& image, int quality) {
  if (setjmp(job.errors.jump)) return false;
  jpeg_create_compress(&job.cinfo);
  jpeg_mem_dest(&job.cinfo, &job.buffer, &job.size);
  job.cinfo.image_width = static_cast<JDIMENSION>(image.width());
  job.cinfo.image_height = static_cast<JDIMENSION>(image.height());
  // RGB888 rows are 3 bytes in R, G, B order; everything else arriving here is RGB32 with 4 bytes
  // per pixel.
  const bool packed = image.format() == QImage::Format_RGB888;
  job.cinfo.in_color_space = packed ? JCS_RGB : kRgb32Encode;
  job.cinfo.input_components = packed ? 3 : 4;
  // Called after in_color_space is set, because the defaults are chosen from it.
  jpeg_set_defaults(&job.cinfo);
  // TRUE keeps the quantisation tables within baseline limits.
  jpeg_set_quality(&job.cinfo, quality, TRUE);
  jpeg_start_compress(&job.cinfo, TRUE);
  job.rows.resize(size_t(image.height()));
  for (int y = 0; y < image.height(); ++y)
    job.rows[size_t(y)] = const_cast<JSAMPROW>(image.constScanLine(y));
  while (job.cinfo.next_scanline < job.cinfo.image_height) {
    const JDIMENSION done = job.cinfo.next_scanline;
    // A call may take fewer rows than offered, so the loop resumes at next_scanline.
    jpeg_write_scanlines(&job.cinfo, job.rows.data() + done, job.cinfo.image_height - done);
  }
  jpeg_finish_compress(&job.cinfo);
  return true;
}

} // namespace

namespace {

// Decodes into job.image, which may come with pixels of the right size to reuse.
bool DecodeInto(DecodeJob& job, TBitmap& bitmap, const uint8_t* bytes, size_t length,
                std::string* error) {
  // Refused before libjpeg sees it.
  if (bytes == nullptr || length == 0) {
    SetError(error, "No JPEG data");
    return false;
  }
  if (!RunDecode(job, bytes, length)) {
    SetError(error, std::string("JPEG data does not decode: ") + job.errors.message);
    return false;
  }
  bitmap.Assign(job.image);
  return true;
}

} // namespace

bool DecodeJpegBytes(TBitmap& bitmap, const uint8_t* bytes, size_t length, std::string* error) {
  DecodeJob job;
  return DecodeInto(job, bitmap, bytes, length, error);
}

bool DecodeJpegReusing(TBitmap& bitmap, const uint8_t* bytes, size_t length, std::string* error) {
  DecodeJob job;
  // The bitmap's pixels move into the job so a same-sized picture decodes without a new
  // allocation. The bitmap stays empty meanwhile, and also afterwards if decoding fails.
  job.image = std::move(bitmap.Image());
  bitmap.Assign(QImage());
  return DecodeInto(job, bitmap, bytes, length, error);
}

bool DecodeJpegStream(TBitmap& bitmap, TMemoryStream& stream, std::string* error) {
  stream.Rewind();
  const bool decoded = DecodeJpegBytes(bitmap, stream.Data(), stream.Size(), error);
  // Leaves the position at the stream's end, wherever it was before.
  stream.Seek(stream.Size());
  return decoded;
}

bool DecodeJpegFile(TBitmap& bitmap, const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    SetError(error, "Cannot open file " + path);
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  // Reaching end of file sets eof and fail, not bad, so only a real read error is reported here.
  if (file.bad()) {
    SetError(error, "Cannot read file " + path);
    return false;
  }
  return DecodeJpegBytes(bitmap, bytes.data(), bytes.size(), error);
}

bool EncodeJpegStream(const TBitmap& bitmap, TMemoryStream& stream, int quality,
                      std::string* error) {
  if (bitmap.Empty()) {
    SetError(error, "Cannot encode an empty bitmap");
    return false;
  }
  const QImage& source = bitmap.Image();
  // Other formats are converted to an RGB32 copy that the encoder can take directly.
  const bool direct =
      source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_RGB888;
  const QImage image = direct ? source : source.convertToFormat(QImage::Format_RGB32);
  EncodeJob job;
  // Out-of-range qualities are clamped: 0 becomes 1 and 150 becomes 100.
  if (!RunEncode(job, image, std::clamp(quality, 1, 100))) {
    SetError(error, std::string("JPEG encoding failed: ") + job.errors.message);
    return false;
  }
  // The JPEG is written from the start, and the size is then set to its length so the stream ends
  // where the JPEG does.
  stream.Rewind();
  stream.Write(job.buffer, job.size);
  stream.SetSize(job.size);
  return true;
}

} // namespace vexa

/*
 * Wraps libjpeg for decoding into RGB32 QImages and encoding from RGB32 or RGB888. Each operation
 * builds a job holding the libjpeg struct, an error manager whose error_exit longjmps back to the
 * setjmp in the Run function, and its buffers, so the job's destructor releases everything even
 * after a jump. Decodes first read the header and refuse pictures whose pixel count, scan count or
 * data length would make them too costly or impossible. They then read rows straight into the
 * image's scanlines, converting CMYK one row at a time. The public functions turn a failed run
 * into an error text.
 */
#include "pictures/JpegCodec.h"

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

#include "protocol/WholeJpeg.h"

namespace vexa {
namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
// An RGB32 pixel is a 0xAARRGGBB word, so on little-endian memory its bytes run B, G, R, A.
constexpr J_COLOR_SPACE kRgb32Decode = JCS_EXT_BGRA; // alpha byte written as 0xFF
constexpr J_COLOR_SPACE kRgb32Encode = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32Decode = JCS_EXT_ARGB;
constexpr J_COLOR_SPACE kRgb32Encode = JCS_EXT_XRGB;
#endif

// libjpeg reports errors by calling error_exit, which must not return: jump back to the caller.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  // Written by the failing call before the jump, and read by the public functions to build their
  // error text.
  char message[JMSG_LENGTH_MAX] = "";
  // keepCutShort lets the truncation warning pass; cutShort records that it happened, or that the
  // data was judged too short before decoding.
  bool keepCutShort = false;
  bool cutShort = false;
};

// Valid because pub is the first member, and cinfo->err points at it after InstallErrorManager.
ErrorManager& ManagerOf(j_common_ptr cinfo) { return *reinterpret_cast<ErrorManager*>(cinfo->err); }

[[noreturn]] void JumpOnError(j_common_ptr cinfo) {
  (*cinfo->err->format_message)(cinfo, ManagerOf(cinfo).message);
  // Control resumes at the setjmp in RunDecode, RunCheck or RunEncode, which then returns false.
  std::longjmp(ManagerOf(cinfo).jump, 1);
}

[[noreturn]] void JumpWith(j_common_ptr cinfo, const char* text) {
  std::snprintf(ManagerOf(cinfo).message, sizeof ManagerOf(cinfo).message, "%s", text);
  std::longjmp(ManagerOf(cinfo).jump, 1);
}

// Warnings are silent, except the one saying that picture data is missing: the rest of the
// picture would be made up, so it fails unless a cut-short picture is wanted. A missing end
// marker after complete data is no loss.
void TreatTruncationAsError(j_common_ptr cinfo, int level) {
  // A negative level is a warning; JWRN_HIT_MARKER is raised when a marker turns up where entropy
  // data should be, that is, when the picture's data runs out.
  if (level < 0 && cinfo->err->msg_code == JWRN_HIT_MARKER) {
    if (!ManagerOf(cinfo).keepCutShort) JumpOnError(cinfo);
    ManagerOf(cinfo).cutShort = true;
  }
  // Keeps libjpeg's warning count, which this replacement handler would otherwise leave untouched.
  if (level < 0) cinfo->err->num_warnings++;
}

void InstallErrorManager(ErrorManager& manager, jpeg_error_mgr*& slot) {
  // jpeg_std_error fills in the standard handlers and returns &manager.pub; only the exiting and
  // printing handlers are replaced.
  slot = jpeg_std_error(&manager.pub);
  manager.pub.error_exit = JumpOnError;
  manager.pub.emit_message = TreatTruncationAsError;
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// Called by libjpeg as the input is read: ends a picture of more scans than allowed.
struct ScanLimit {
  jpeg_progress_mgr pub{};
  // Overwritten from JpegDecoding in the DecodeJob constructor.
  int maxScans = kMaxJpegScans;
};

void StopAfterTooManyScans(j_common_ptr cinfo) {
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  // input_scan_number counts scans as libjpeg meets them, which catches scans that the marker
  // count made beforehand did not see.
  if (decompress->input_scan_number > reinterpret_cast<ScanLimit*>(cinfo->progress)->maxScans)
    JumpWith(cinfo, "JPEG picture has too many scans");
}

struct DecodeJob {
  ErrorManager errors;
  ScanLimit scanLimit;
  jpeg_decompress_struct cinfo{};
  QImage image;
  std::vector<JSAMPROW> rows;
  std::vector<JSAMPLE> cmykRow;
  // err must be set before jpeg_create_decompress, which keeps err but zeroes the rest of the
  // struct. For that reason StartWithin attaches the progress monitor after the create.
  explicit DecodeJob(const JpegDecoding& how) {
    InstallErrorManager(errors, cinfo.err);
    errors.keepCutShort = how.keepCutShort;
    scanLimit.maxScans = how.maxScans;
    scanLimit.pub.progress_monitor = StopAfterTooManyScans;
  }
  // Runs after every outcome, a jump out of libjpeg included, so the decompressor's memory is
  // released in one place.
  ~DecodeJob() { jpeg_destroy_decompress(&cinfo); }
  // Used for refusals this code finds itself: sets the message the same way the error handler
  // does, and gives false to pass on.
  bool Fail(const char* text) {
    std::snprintf(errors.message, sizeof errors.message, "%s", text);
    return false;
  }
};

bool IsCmyk(const jpeg_decompress_struct& cinfo) {
  return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

// Each block of a Huffman-coded picture takes at least one bit of its data; arithmetic coding
// can take less, so there the data says nothing.
bool DataCanFillBlocks(const jpeg_decompress_struct& cinfo, size_t length) {
  if (cinfo.arith_code) return true;
  uint64_t blocks = 0;
  for (int c = 0; c < cinfo.num_components; ++c)
    blocks = std::max(
        blocks, uint64_t(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks);
  // Example: 640 x 480 luma is 80 x 60 = 4800 blocks, so Huffman data of under 600 bytes cannot
  // hold the picture.
  return uint64_t(length) * 8 >= blocks;
}

// Reads the header and checks, before anything of the picture's size is allocated (for a
// picture of several scans the decompressor's buffers cover all of it), what the decode would
// take. A few bytes claiming 65000 x 65000 pixels must cost nothing.
bool StartWithin(DecodeJob& job, const uint8_t* bytes, size_t length, uint64_t maxPixels) {
  jpeg_create_decompress(&job.cinfo);
  job.cinfo.progress = &job.scanLimit.pub;
  jpeg_mem_src(&job.cinfo, bytes, static_cast<unsigned long>(length));
  // Header errors jump from here, before any memory of the picture's size is taken.
  jpeg_read_header(&job.cinfo, TRUE);
  const uint64_t pixels = uint64_t(job.cinfo.image_width) * job.cinfo.image_height;
  // A zero width or height is refused with the same message as an oversized picture.
  if (pixels == 0 || pixels > maxPixels) return job.Fail("JPEG picture is too large");
  const uint64_t scans = JpegScanCount(bytes, length);
  // The scan count comes from the markers in the bytes. Example: a 4096 x 4096 picture (2^24
  // pixels) may have at most 2^30 / 2^24 = 64 scans, fewer than the 100 allowed.
  if (scans > uint64_t(job.scanLimit.maxScans) || scans * pixels > kMaxJpegScanPixels)
    return job.Fail("JPEG picture has too many scans");
  if (!DataCanFillBlocks(job.cinfo, length)) {
    // Marked cut short even though it fails, so DecodeJpegBytes can report it through *cutShort.
    job.errors.cutShort = true;
    return job.Fail("JPEG data is far too short for its picture");
  }
  // CMYK and YCCK come out as four CMYK samples and are converted here; every other colour space
  // is written by libjpeg straight as 32-bit pixels.
  job.cinfo.out_color_space = IsCmyk(job.cinfo) ? JCS_CMYK : kRgb32Decode;
  return true;
}

// CMYK as written by most programs is stored inverted (Adobe), so each channel times black
// gives the colour directly; uninverted data is complemented first.
void CmykRowToRgb32(const JSAMPLE* cmyk, uint32_t* out, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4) {
    uint32_t c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    // Example with inverted data: c = 255 and k = 128 give red (255 * 128 + 127) / 255 = 128; the
    // +127 rounds to the nearest value.
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    out[x] = 0xFF000000u | ((c * k + 127) / 255) << 16 | ((m * k + 127) / 255) << 8 |
             ((y * k + 127) / 255);
  }
}

void ReadCmykRows(DecodeJob& job) {
  jpeg_decompress_struct& cinfo = job.cinfo;
  // A single reused row of four samples per pixel, converted into the image row of the same index.
  job.cmykRow.resize(size_t(cinfo.output_width) * 4);
  JSAMPROW row = job.cmykRow.data();
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = static_cast<int>(cinfo.output_scanline);
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
    CmykRowToRgb32(row, reinterpret_cast<uint32_t*>(job.image.scanLine(y)),
                   static_cast<int>(cinfo.output_width), cinfo.saw_Adobe_marker);
  }
}

void ReadRgbRows(DecodeJob& job) {
  jpeg_decompress_struct& cinfo = job.cinfo;
  job.rows.resize(cinfo.output_height);
  // The row pointers aim at the image's own scanlines, so libjpeg writes the pixels in place
  // without a copy.
  for (JDIMENSION y = 0; y < cinfo.output_height; ++y) job.rows[y] = job.image.scanLine(int(y));
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION done = cinfo.output_scanline;
    // jpeg_read_scanlines may return fewer rows than asked for, so the loop asks again from
    // output_scanline; a call returning zero rows ends the loop.
    if (jpeg_read_scanlines(&cinfo, job.rows.data() + done, cinfo.output_height - done) == 0) break;
  }
}

// Keeps no objects of its own across the jump: everything lives in job.
bool RunDecode(DecodeJob& job, const uint8_t* bytes, size_t length, uint64_t maxPixels) {
  // Nonzero after a handler has jumped back here; the message is already set by then.
  if (setjmp(job.errors.jump)) return false;
  if (!StartWithin(job, bytes, length, maxPixels)) return false;
  jpeg_start_decompress(&job.cinfo);
  const QSize size(int(job.cinfo.output_width), int(job.cinfo.output_height));
  // Keeps the pixels handed in by DecodeJpegReusing when their size and format match; otherwise
  // allocates new ones.
  if (job.image.size() != size || job.image.format() != QImage::Format_RGB32)
    job.image = QImage(size, QImage::Format_RGB32);
  // QImage gives a null image when its allocation fails.
  if (job.image.isNull()) return job.Fail("Not enough memory for the JPEG picture");
  if (IsCmyk(job.cinfo)) ReadCmykRows(job);
  else ReadRgbRows(job);
  jpeg_finish_decompress(&job.cinfo);
  return true;
}

// Decodes every block at an eighth of the size, a row at a time, keeping nothing.
bool RunCheck(DecodeJob& job, const uint8_t* bytes, size_t length, uint64_t maxPixels) {
  if (setjmp(job.errors.jump)) return false;
  if (!StartWithin(job, bytes, length, maxPixels)) return false;
  // At 1/8 scale each output pixel stands for one block, but every block's data is still
  // entropy-decoded, so data that is missing or damaged is still found.
  job.cinfo.scale_num = 1;
  job.cinfo.scale_denom = 8;
  // Fancy upsampling is switched off because the output rows are thrown away.
  job.cinfo.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&job.cinfo);
  // Sized by output_components, which is 4 for both the CMYK and the RGB32 output.
  job.cmykRow.resize(size_t(job.cinfo.output_width) * size_t(job.cinfo.output_components));
  JSAMPROW row = job.cmykRow.data();
  while (job.cinfo.output_scanline < job.cinfo.output_height)
    if (jpeg_read_scanlines(&job.cinfo, &row, 1) != 1) return job.Fail("JPEG data ends early");
  jpeg_finish_decompress(&job.cinfo);
  return true;
}

struct EncodeJob {
  ErrorManager errors;
  jpeg_compress_struct cinfo{};
  std::vector<JSAMPROW> rows;
  // jpeg_mem_dest allocates and grows this buffer with malloc, hence std::free in the destructor.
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
  const bool packed = image.format() == QImage::Format_RGB888;
  // RGB888 rows are three bytes a pixel and passed as JCS_RGB; RGB32 uses the extended colour
  // space that skips the unused byte.
  job.cinfo.in_color_space = packed ? JCS_RGB : kRgb32Encode;
  job.cinfo.input_components = packed ? 3 : 4;
  jpeg_set_defaults(&job.cinfo);
  // force_baseline TRUE keeps the quantisation values within 8 bits, as baseline JPEG requires.
  jpeg_set_quality(&job.cinfo, quality, TRUE);
  jpeg_start_compress(&job.cinfo, TRUE);
  job.rows.resize(size_t(image.height()));
  for (int y = 0; y < image.height(); ++y)
    job.rows[size_t(y)] = const_cast<JSAMPROW>(image.constScanLine(y));
  while (job.cinfo.next_scanline < job.cinfo.image_height) {
    const JDIMENSION done = job.cinfo.next_scanline;
    jpeg_write_scanlines(&job.cinfo, job.rows.data() + done, job.cinfo.image_height - done);
  }
  jpeg_finish_compress(&job.cinfo);
  return true;
}

} // namespace

namespace {

// Decodes into job.image, which may come with pixels of the right size to reuse.
bool DecodeInto(DecodeJob& job, QImage& picture, const uint8_t* bytes, size_t length,
                std::string* error, uint64_t maxPixels) {
  // Caught before libjpeg, which would otherwise raise its own error for empty input.
  if (bytes == nullptr || length == 0) {
    SetError(error, "No JPEG data");
    return false;
  }
  if (!RunDecode(job, bytes, length, maxPixels)) {
    SetError(error, std::string("JPEG data does not decode: ") + job.errors.message);
    return false;
  }
  // On failure picture is left as the caller had it; DecodeJpegReusing has already emptied it by
  // then.
  picture = std::move(job.image);
  return true;
}

} // namespace

bool DecodeJpegBytes(QImage& picture, const uint8_t* bytes, size_t length, std::string* error,
                     const JpegDecoding& how, bool* cutShort) {
  DecodeJob job(how);
  const bool decoded = DecodeInto(job, picture, bytes, length, error, how.maxPixels);
  // Read even when decoding failed, so a refused, too-short picture is still reported as cut
  // short.
  if (cutShort) *cutShort = job.errors.cutShort;
  return decoded;
}

bool DecodeJpegReusing(QImage& picture, const uint8_t* bytes, size_t length, std::string* error,
                       const JpegDecoding& how) {
  DecodeJob job(how);
  // Moving the pixels out first means a failure returns with picture null, and a success moves
  // them back in.
  job.image = std::move(picture);
  picture = QImage();
  return DecodeInto(job, picture, bytes, length, error, how.maxPixels);
}

bool JpegDecodesWhole(const uint8_t* bytes, size_t length, const JpegDecoding& how,
                      std::string* error) {
  if (bytes == nullptr || length == 0) {
    SetError(error, "No JPEG data");
    return false;
  }
  JpegDecoding whole = how;
  // Forced off, so a truncated picture fails the check instead of passing with grey rows.
  whole.keepCutShort = false;
  DecodeJob job(whole);
  if (RunCheck(job, bytes, length, how.maxPixels)) return true;
  SetError(error, std::string("JPEG data does not decode: ") + job.errors.message);
  return false;
}

bool DecodeJpegFile(QImage& picture, const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    SetError(error, "Cannot open file " + path);
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  if (file.bad()) {
    SetError(error, "Cannot read file " + path);
    return false;
  }
  return DecodeJpegBytes(picture, bytes.data(), bytes.size(), error);
}

bool EncodeJpegBytes(const QImage& picture, std::vector<uint8_t>& jpeg, int quality,
                     std::string* error) {
  if (picture.isNull()) {
    SetError(error, "Cannot encode an empty bitmap");
    return false;
  }
  const QImage& source = picture;
  const bool direct =
      source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_RGB888;
  // Formats other than RGB32 and RGB888 are converted to RGB32 first; those two go to libjpeg as
  // they are.
  const QImage image = direct ? source : source.convertToFormat(QImage::Format_RGB32);
  EncodeJob job;
  // Out-of-range qualities are clamped: 0 becomes 1 and 150 becomes 100.
  if (!RunEncode(job, image, std::clamp(quality, 1, 100))) {
    SetError(error, std::string("JPEG encoding failed: ") + job.errors.message);
    return false;
  }
  // jpeg is replaced only on success.
  jpeg.assign(job.buffer, job.buffer + job.size);
  return true;
}

} // namespace vexa

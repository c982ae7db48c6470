// The reply parser fed with arbitrary bytes: it must take every byte out without reading or
// writing past its buffers, whatever the bytes claim.
#include <cstdint>
#include <cstring>

#include "protocol/ReplyParser.h"

using namespace vexa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ReceiveBuffer buffer;
  static std::mutex lock;
  static DeviceState state;
  static PictureTable table;
  static ImageBuffer snapshots;
  buffer.Clear();
  // A picture whose block may come, so that a download's blocks are kept.
  table.Replace({{MakePictureId(1, 0), 0}});
  snapshots.Clear();
  state.collectDownloads = size % 2 == 0;
  state.collectNextSnapshot = size % 3 == 0;
  state.showLiveFrames = size % 5 == 0;
  ParserLinks links{buffer, lock, state, table, snapshots,
                    [](const uint8_t*, int32_t count) { return count; }, [] {},
                    [](uint32_t, const uint8_t* bytes, uint32_t length) {
                      // Touch every byte handed over, so a wrong length shows.
                      volatile uint8_t sum = 0;
                      for (uint32_t i = 0; i < length; ++i) sum = sum + bytes[i];
                      return true;
                    },
                    // A payload that is not all there is given up at once.
                    [](int) { return false; }};
  ReplyParser parser(links);
  const uint32_t taken =
      size > ReceiveBuffer::kCapacity ? ReceiveBuffer::kCapacity : uint32_t(size);
  buffer.Append(data, taken);
  for (int guard = 0; guard < 1 << 20 && parser.ParseOne(); ++guard) {
  }
  return 0;
}

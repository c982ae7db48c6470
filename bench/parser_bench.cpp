// The reply parser over streams arriving in 4 KiB pieces: picture blocks routed to the download
// list, against the same bytes through ReceiveBuffer alone; and resynchronising over garbage.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <mutex>

#include "bench/BenchInputs.h"
#include "protocol/DeviceState.h"
#include "protocol/ImageBuffer.h"
#include "protocol/PictureTable.h"
#include "protocol/ReplyParser.h"
#include "serial/ReceiveBuffer.h"

namespace vexa::bench {
namespace {

constexpr uint32_t kBlocks = 16;
constexpr uint32_t kGarbageBytes = 256 * 1024;

// Everything the parser works on, with the port and the boxes doing nothing.
struct ParserBench {
  ReceiveBuffer buffer;
  std::mutex receiveLock;
  DeviceState state;
  PictureTable table;
  ImageBuffer snapshots;
  ReplyParser parser{ParserLinks{buffer,
                                 receiveLock,
                                 state,
                                 table,
                                 snapshots,
                                 [](const uint8_t*, int32_t n) { return n; },
                                 [] {},
                                 {},
                                 [](int) { return true; }}};
  // The blocks of PictureDataStream fill in the pictures listed, numbers 1 to kBlocks.
  ParserBench() {
    state.collectDownloads.store(true);
    std::vector<PictureEntry> listed;
    for (uint32_t number = 1; number <= kBlocks; ++number) listed.push_back({number, 0});
    table.Replace(listed);
  }
};

// Appends stream in pieces; after each piece, drain(buffer) takes what it can.
template <typename Drain>
void Feed(ReceiveBuffer& buffer, std::mutex& lock, const Bytes& stream, Drain drain) {
  for (size_t at = 0; at < stream.size(); at += kPieceSize) {
    const auto n = static_cast<uint32_t>(std::min<size_t>(kPieceSize, stream.size() - at));
    {
      std::scoped_lock hold(lock);
      buffer.Append(stream.data() + at, n);
    }
    drain();
  }
}

const Bytes& BlockJpeg() { return SpecimenJpeg(320, 240); }
uint32_t PacketSize() { return static_cast<uint32_t>(BlockJpeg().size()) + 4 + 8; }

void ParserPictureBlocks(benchmark::State& state) {
  static ParserBench bench;
  const Bytes stream = PictureDataStream(BlockJpeg(), kBlocks);
  const uint32_t packet = PacketSize();
  for (auto _ : state) {
    Feed(bench.buffer, bench.receiveLock, stream, [&] {
      while (bench.buffer.Count() >= packet) bench.parser.ParseOne();
    });
    if (bench.table.Downloaded().size() != kBlocks) state.SkipWithError("blocks were not routed");
    bench.table.ForgetDownloads();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(ParserPictureBlocks);

void ReferenceBufferPictureBlocks(benchmark::State& state) {
  static ReceiveBuffer buffer;
  std::mutex lock;
  const Bytes stream = PictureDataStream(BlockJpeg(), kBlocks);
  const uint32_t packet = PacketSize();
  Bytes out(packet);
  for (auto _ : state) {
    Feed(buffer, lock, stream, [&] {
      while (buffer.Count() >= packet) {
        std::scoped_lock hold(lock);
        buffer.Read(out.data(), packet);
      }
    });
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(ReferenceBufferPictureBlocks);

// The reference is the line rate, a constant the ratio script knows.
void ParserResyncGarbage(benchmark::State& state) {
  static ParserBench bench;
  const Bytes garbage = Garbage(kGarbageBytes);
  for (auto _ : state) {
    Feed(bench.buffer, bench.receiveLock, garbage, [&] {
      while (bench.parser.ParseOne()) {
      }
    });
    bench.buffer.Clear();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * garbage.size()));
}
BENCHMARK(ParserResyncGarbage);

} // namespace
} // namespace vexa::bench

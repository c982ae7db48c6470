// ReceiveBuffer moving 4 KiB pieces through its ring (pieces straddle the wrap), against a plain
// copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/BenchInputs.h"
#include "serial/ReceiveBuffer.h"

namespace vexa::bench {
namespace {

// Keeps the ring's indexes off the piece grid so that pieces wrap now and then.
constexpr uint32_t kHeldOffset = 1000;

void ReceiveBufferAppendRead(benchmark::State& state) {
  static ReceiveBuffer buffer;
  buffer.Clear();
  Bytes piece(kPieceSize, 0x5A), out(kPieceSize), held(kHeldOffset, 0);
  buffer.Append(held.data(), kHeldOffset);
  for (auto _ : state) {
    buffer.Append(piece.data(), kPieceSize);
    buffer.Read(out.data(), kPieceSize);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPieceSize);
}
BENCHMARK(ReceiveBufferAppendRead);

void ReferenceMemcpy(benchmark::State& state) {
  Bytes piece(kPieceSize, 0x5A), out(kPieceSize);
  for (auto _ : state) {
    benchmark::DoNotOptimize(piece.data());
    std::memcpy(out.data(), piece.data(), kPieceSize);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPieceSize);
}
BENCHMARK(ReferenceMemcpy);

} // namespace
} // namespace vexa::bench

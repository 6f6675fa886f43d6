// SPDX-License-Identifier: GPL-3.0-or-later
// A compiled unpack expression run on a run of byte frames, as the value extractors hand them,
// against the same fields assembled by a hand-written shift-and-mask: the low nibble of byte 1,
// byte 2 and the high nibble of byte 4, one value per frame into an array.
#include <benchmark/benchmark.h>

#include "arrays/host_types.h"
#include "processing/extractors/unpack_expression.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int kFrames = 1 << 16;

std::vector<uint8_t> Frames() {
  std::vector<uint8_t> bytes(size_t(kFrames) * 8);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 37 + 11);
  return bytes;
}

void CompiledRun(benchmark::State& state) {
  const std::vector<uint8_t> frames = Frames();
  const ComPtr<ICompiledUnpackExpression> e = CompileUnpackExpression("1[3..0] 2 4[7..4]", 8, 8);
  std::vector<uint64_t> values(kFrames);
  for (auto _ : state) {
    e->RunFrames(TypeInfoOf<uint8_t>(), frames.data(), 8, kFrames, 8, 1, values.data());
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void HandWrittenShiftAndMask(benchmark::State& state) {
  const std::vector<uint8_t> frames = Frames();
  std::vector<uint64_t> values(kFrames);
  for (auto _ : state) {
    for (int f = 0; f < kFrames; ++f) {
      const uint8_t* d = frames.data() + size_t(f) * 8;
      values[size_t(f)] = (uint64_t(d[0] & 0x0F) << 12) | (uint64_t(d[1]) << 4) | (uint64_t(d[3]) >> 4);
    }
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

BENCHMARK(CompiledRun);
BENCHMARK(HandWrittenShiftAndMask);

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// korvex_core_hash_sha256 against Nettle's sha256 on the same messages.
#include <benchmark/benchmark.h>
#include <nettle/sha2.h>

#include <vector>

#include "libkorvex-core.h"

namespace {

// Hashes one deterministic message per size with both libraries and reports bytes per second. The
// message is built before the timed loop, and each pass computes a complete digest from a fresh
// state.
std::vector<uint8_t> message(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + 7);
  return bytes;
}

void BM_korvex_sha256(benchmark::State& state) {
  const std::vector<uint8_t> data = message(static_cast<size_t>(state.range(0)));
  uint8_t digest[32];
  for (auto _ : state) {
    korvex_core_hash_sha256(data.data(), data.size(), digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_nettle_sha256(benchmark::State& state) {
  const std::vector<uint8_t> data = message(static_cast<size_t>(state.range(0)));
  uint8_t digest[SHA256_DIGEST_SIZE];
  for (auto _ : state) {
    // Initialising the context inside the loop matches the one-shot call of the other benchmark,
    // which also starts anew each pass.
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, data.size(), data.data());
    sha256_digest(&ctx, sizeof digest, digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

// At 64 bytes padding adds a second block, so this size shows the fixed cost per message most.
BENCHMARK(BM_korvex_sha256)->Arg(64)->Arg(4 << 10)->Arg(1 << 20);
BENCHMARK(BM_nettle_sha256)->Arg(64)->Arg(4 << 10)->Arg(1 << 20);
BENCHMARK_MAIN();

#include "siggen/signal_random.h"

#include "siggen/mersenne_twister_64.h"

#include <chrono>

namespace {

struct TSharedGenerator {
  std::mutex mutex;
  // Seeded from the clock once, at first use, as every run should sound different.
  TMersenneTwister64 engine{uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count())};
};

TSharedGenerator& Shared() {
  static TSharedGenerator generator;
  return generator;
}

}  // namespace

void SeedSignalRandom(uint64_t seed) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  Shared().engine.Seed(seed);
}

TSignalRandomDraws::TSignalRandomDraws() : lock_(Shared().mutex) {}

double TSignalRandomDraws::Next() {
  // A draw has 32-bit resolution: a value on the grid 2^-32 of [0, 1), never 1 itself.
  return double(uint32_t(Shared().engine() >> 32)) * 0x1.0p-32;
}

void TSignalRandomDraws::Skip(int32_t count) { Shared().engine.Discard(uint64_t(count)); }

#include "siggen/signal_random.h"

#include <chrono>
#include <random>

namespace {

struct TSharedGenerator {
  std::mutex mutex;
  // Seeded from the clock once, at first use, as every run should sound different.
  std::mt19937_64 engine{uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count())};
};

TSharedGenerator& Shared() {
  static TSharedGenerator generator;
  return generator;
}

}  // namespace

void SeedSignalRandom(uint64_t seed) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  Shared().engine.seed(seed);
}

TSignalRandomDraws::TSignalRandomDraws() : lock_(Shared().mutex) {}

double TSignalRandomDraws::Next() {
  // The top 53 bits give every double of [0, 1) on the grid 2^-53, never 1 itself.
  return double(Shared().engine() >> 11) * 0x1.0p-53;
}

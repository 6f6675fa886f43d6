#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide pseudo-random generator of the signal kernels: every noisy sample takes the
// next uniform value in [0, 1). One generator serves all threads, so its state is locked.

#include <cstdint>
#include <mutex>

// Restarts the generator from a fixed seed, so a test can predict the noise.
void SeedSignalRandom(uint64_t seed);

// Holds the generator for one sample loop, keeping that loop's draws consecutive.
class TSignalRandomDraws {
 public:
  TSignalRandomDraws();
  double Next();
  // Moves past count draws without computing them, as a row without noise must.
  void Skip(int32_t count);

 private:
  std::unique_lock<std::mutex> lock_;
};

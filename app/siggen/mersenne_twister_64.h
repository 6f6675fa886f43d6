#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// MT19937-64, draw for draw the sequence of std::mt19937_64 for the same seed. The state is
// renewed by loops without a branch, which the compiler vectorises: the standard library's
// renewal costs about ten times as much, and it is most of what a draw costs.

#include <cstdint>

class TMersenneTwister64 {
 public:
  explicit TMersenneTwister64(uint64_t seed) { Seed(seed); }

  void Seed(uint64_t seed) {
    state_[0] = seed;
    for (int i = 1; i < kWords; ++i)
      state_[i] = 6364136223846793005u * (state_[i - 1] ^ (state_[i - 1] >> 62)) + uint64_t(i);
    next_ = kWords;
  }

  uint64_t operator()() {
    if (next_ == kWords) Renew();
    uint64_t z = state_[next_++];
    z ^= (z >> 29) & 0x5555555555555555u;
    z ^= (z << 17) & 0x71D67FFFEDA60000u;
    z ^= (z << 37) & 0xFFF7EEE000000000u;
    return z ^ (z >> 43);
  }

  // Moves past count draws: only the renewals they span are computed.
  void Discard(uint64_t count) {
    while (count > uint64_t(kWords - next_)) {
      count -= uint64_t(kWords - next_);
      Renew();
    }
    next_ += int(count);
  }

 private:
  static constexpr int kWords = 312;
  static constexpr int kShift = 156;

  static uint64_t Twisted(uint64_t word, uint64_t following, uint64_t distant) {
    const uint64_t joined = (word & 0xFFFFFFFF80000000u) | (following & 0x7FFFFFFFu);
    return distant ^ (joined >> 1) ^ ((0 - (joined & 1)) & 0xB5026F5AA96619E9u);
  }

  void Renew() {
    for (int i = 0; i < kWords - kShift; ++i) state_[i] = Twisted(state_[i], state_[i + 1], state_[i + kShift]);
    for (int i = kWords - kShift; i < kWords - 1; ++i)
      state_[i] = Twisted(state_[i], state_[i + 1], state_[i + kShift - kWords]);
    state_[kWords - 1] = Twisted(state_[kWords - 1], state_[0], state_[kShift - 1]);
    next_ = 0;
  }

  uint64_t state_[kWords];
  int next_;
};

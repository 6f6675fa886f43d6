// SPDX-License-Identifier: GPL-3.0-or-later
// Every stateful trigger kind of one sample type with levels placed the way
// the hardware library derives them (arm levels on the outer side), beside
// its scalar reference; and the caller loop that collects a kernel's hits.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "libkorvex-m.h"
#include "trigger_api.h"
#include "trigger_reference.h"

namespace korvex_m_test {

// A kernel with its levels and times already bound. The position goes in as the start and comes
// back as the hit or the count; the state pointer belongs to the caller and carries over from
// block to block.
template <class T>
using TriggerKernel = std::function<int32_t(const T* data, uint64_t count, uint64_t* pos, void** state)>;

template <class T>
struct TriggerCase {
  // Timed kinds include their condition and times, so a failure message shows the parameters
  // drawn.
  std::string name;
  TriggerKernel<T> kernel;
  // Makes a new reference on each call, so that a case can be run again without state left from an
  // earlier run.
  std::function<std::unique_ptr<ReferenceTrigger<T>>()> reference;
  bool resume_after_hit = false;  // window inside fires on the hit sample again
  // When false, the hits may depend on where the blocks begin, so results from different splits
  // cannot be expected to agree.
  bool split_invariant = true;    // window exit tests the first sample of each call
};

// Signals and levels are drawn on a scale of 0 to 1000 and mapped onto the
// sample type, so every type sees the same shapes.
template <class T>
T from_scale(double u) {
  if constexpr (std::is_floating_point_v<T>) {
    // Maps 0, 500 and 1000 to -1, 0 and 1.
    return static_cast<T>(u / 500.0 - 1.0);
  } else if constexpr (std::is_same_v<T, int16_t>) {
    // Maps 0 to -32768 and 1000 to 32767.
    return static_cast<T>(std::lround(u * 65535.0 / 1000.0) - 32768);
  } else {
    // Zero stays zero and 1000 becomes the type's maximum; for uint8_t, 500 gives 127.5, which
    // rounds to 128.
    return static_cast<T>(std::lround(u * double(std::numeric_limits<T>::max()) / 1000.0));
  }
}

// Flat runs, ramps, noise and single spikes, with NaN samples in float signals.
template <class T>
std::vector<T> random_signal(std::mt19937& rng, size_t length) {
  std::uniform_real_distribution<double> unit(0, 1000);
  std::uniform_int_distribution<int> shape(0, 3);
  std::vector<T> signal;
  double level = unit(rng);
  while (signal.size() < length) {
    const double target = unit(rng);
    const int kind = shape(rng);
    // Flat runs may last up to 300 samples and the other shapes up to 90, which gives the timed
    // triggers both short and long gaps.
    const size_t run = std::uniform_int_distribution<size_t>(1, kind == 0 ? 300 : 90)(rng);
    for (size_t k = 0; k < run && signal.size() < length; ++k) {
      double u = level;
      // k + 1 makes the last sample land on the target: from 200 to 600 in four samples gives 300,
      // 400, 500, 600.
      if (kind == 1) u = level + (target - level) * double(k + 1) / double(run);
      // The clamp keeps the noise within the scale.
      if (kind == 2) u = std::clamp(level + std::normal_distribution<double>(0, 40)(rng), 0.0, 1000.0);
      // Only the first sample jumps to the target; the rest of the run is back at the old level.
      if (kind == 3) u = k == 0 ? target : level;
      signal.push_back(from_scale<T>(u));
    }
    // A ramp alone moves the base level. After noise or a spike the next run continues from the
    // level before it.
    if (kind == 1) level = target;
  }
  if constexpr (std::is_floating_point_v<T>) {
    // The signal must not be empty here, since length - 1 would wrap. Positions may repeat, so
    // there are at most 12 NaN samples.
    std::uniform_int_distribution<size_t> where(0, length - 1);
    for (int k = 0; k < 12; ++k) signal[where(rng)] = std::numeric_limits<T>::quiet_NaN();
  }
  return signal;
}

// Block starts of a random split, with empty and one-sample blocks among them.
inline std::vector<uint64_t> random_split(std::mt19937& rng, uint64_t length) {
  // The first block has to begin at sample 0, or the samples before the first cut would never be
  // passed.
  std::vector<uint64_t> starts{0};
  // Needs a length of at least 16, otherwise the upper limit falls below 1.
  const auto cuts = std::uniform_int_distribution<uint64_t>(1, length / 16)(rng);
  std::uniform_int_distribution<uint64_t> where(0, length);
  for (uint64_t k = 0; k < cuts; ++k) {
    const uint64_t at = where(rng);
    starts.push_back(at);
    // A repeated start gives a block of length 0. The first cut, k = 0, adds both this and the
    // one-sample block.
    if (k % 7 == 0) starts.push_back(at);                              // an empty block
    if (k % 5 == 0) starts.push_back(at + 1 <= length ? at + 1 : at);  // a one-sample block
  }
  // kernel_hits takes each length as the next start minus this one, which would wrap if the starts
  // were out of order.
  std::sort(starts.begin(), starts.end());
  return starts;
}

// A caller that passes the blocks in order, each from position 0 with the
// same state. After a hit it either calls again from the hit to find the
// next, or passes the block once more with the position at its end and goes
// on with the next block.
template <class T>
std::vector<uint64_t> kernel_hits(const TriggerCase<T>& c, const std::vector<T>& signal,
                                  const std::vector<uint64_t>& block_starts, AfterHit after_hit = AfterHit::SearchOn) {
  std::vector<uint64_t> hits;
  // Null before the first call; the same pointer then goes through every block and is freed once
  // at the end.
  void* state = nullptr;
  for (size_t b = 0; b < block_starts.size(); ++b) {
    const uint64_t start = block_starts[b];
    // The last block has no next start and runs to the end of the signal.
    const uint64_t count = (b + 1 < block_starts.size() ? block_starts[b + 1] : signal.size()) - start;
    uint64_t pos = 0;
    for (;;) {
      const int32_t status = c.kernel(signal.data() + start, count, &pos, &state);
      if (status != 0) {
        ADD_FAILURE() << c.name << ": status " << status;
        break;
      }
      if (pos >= count) break;
      // The next search begins on the hit itself, so a kernel that reports that sample again would
      // loop forever. Window inside is exempt because its position is moved on below.
      if (!hits.empty() && hits.back() == start + pos && !c.resume_after_hit) {
        ADD_FAILURE() << c.name << ": fired twice at " << start + pos;
        break;
      }
      // Positions count from the block and hits from the signal: position 7 in a block that starts
      // at 100 is stored as 107.
      hits.push_back(start + pos);
      if (after_hit == AfterHit::NextBlock) {
        pos = count;
        EXPECT_EQ(c.kernel(signal.data() + start, count, &pos, &state), 0) << c.name;
        break;
      }
      // After a hit on the last sample this makes the position equal to the count, and the next
      // call then ends the block.
      if (c.resume_after_hit) ++pos;
    }
  }
  // Reached after a failure too, since the breaks above leave only the inner loop.
  korvex_m_state_free(&state);
  return hits;
}

// Draws one set of levels and times and builds every trigger kind from it. Kernel and reference
// get the same values, so a difference in their hits comes from their logic and not from their
// parameters.
template <class T>
std::vector<TriggerCase<T>> trigger_cases(std::mt19937& rng) {
  using Api = TriggerApi<T>;
  using L = typename Api::Level;
  std::uniform_real_distribution<double> unit(150, 850);
  std::uniform_real_distribution<double> spread(12, 120);
  const double level = unit(rng), h = spread(rng);
  // With level 500 and h 100 the window is 770 to 230. The limits 990 and 10 take over when the
  // level is near an end of the scale.
  const double high = std::min(level + 2.5 * h + 20, 990.0), low = std::max(level - 2.5 * h - 20, 10.0);
  // v turns a scale value into a sample and l turns a sample into the kernel's level type. Levels
  // are rounded to the sample type first, so that kernel and reference compare against the same
  // number.
  const auto v = [](double u) { return from_scale<T>(u); };
  const auto l = [](T x) { return static_cast<L>(x); };
  const TimeRule rule{std::uniform_int_distribution<uint32_t>(0, 5)(rng),
                      std::uniform_int_distribution<uint32_t>(0, 60)(rng), 0};
  // time2 is drawn as a distance from time1, which must therefore be known first; this keeps time1
  // <= time2 for every condition.
  const TimeRule time{rule.condition, rule.time1, rule.time1 + std::uniform_int_distribution<uint32_t>(0, 60)(rng)};
  const std::string timed = " condition " + std::to_string(time.condition) + " times " + std::to_string(time.time1) +
                            ".." + std::to_string(time.time2);

  std::vector<TriggerCase<T>> cases;
  {
    // The arm level is h below the trigger: level 500 and h 50 give 450 and 500. The falling case
    // mirrors this with 550.
    const T arm = v(level - h), trigger = v(level);
    // The closures copy levels and times, because the cases are used after this function has
    // returned.
    cases.push_back({"edge rising",
                     [=](const T* d, uint64_t n, uint64_t* p, void** s) {
                       return Api::edge_rising(d, n, l(arm), l(trigger), p, s);
                     },
                     [=] { return std::make_unique<RefEdge<T>>(true, arm, trigger); }});
  }
  {
    const T arm = v(level + h), trigger = v(level);
    cases.push_back({"edge falling",
                     [=](const T* d, uint64_t n, uint64_t* p, void** s) {
                       return Api::edge_falling(d, n, l(arm), l(trigger), p, s);
                     },
                     [=] { return std::make_unique<RefEdge<T>>(false, arm, trigger); }});
  }
  {
    // One trigger level with an arm level on each side, h away.
    const T upper = v(level + h), lower = v(level - h), trigger = v(level);
    cases.push_back({"edge any",
                     [=](const T* d, uint64_t n, uint64_t* p, void** s) {
                       return Api::edge_any(d, n, l(upper), l(lower), l(trigger), p, s);
                     },
                     [=] { return std::make_unique<RefEdgeAny<T>>(upper, lower, trigger); }});
  }
  {
    // The only kind without arm levels, and the only one with resume_after_hit set.
    const T hi = v(high), lo = v(low);
    cases.push_back(
        {"window inside",
         [=](const T* d, uint64_t n, uint64_t* p, void** s) { return Api::window_inside(d, n, l(hi), l(lo), p, s); },
         [=] { return std::make_unique<RefWindowInside<T>>(hi, lo); }, true});
  }
  {
    // Both arm levels lie h outside the window. The kernel takes the upper pair first, each as arm
    // and then trigger, and the reference uses the same order.
    const T ua = v(high + h), ut = v(high), la = v(low - h), lt = v(low);
    cases.push_back({"window enter",
                     [=](const T* d, uint64_t n, uint64_t* p, void** s) {
                       return Api::window_enter(d, n, l(ua), l(ut), l(la), l(lt), p, s);
                     },
                     [=] { return std::make_unique<RefWindowEnter<T>>(ua, ut, la, lt); }});
  }
  {
    // Here the inner levels lie h inside the window: 770 and 230 with h 100 give 670 and 330. The
    // closing flags leave resume_after_hit off and mark the case as dependent on the split.
    const T ui = v(high - h), uo = v(high), li = v(low + h), lo = v(low);
    cases.push_back({"window exit",
                     [=](const T* d, uint64_t n, uint64_t* p, void** s) {
                       return Api::window_exit(d, n, l(ui), l(uo), l(li), l(lo), p, s);
                     },
                     [=] { return std::make_unique<RefWindowExit<T>>(ui, uo, li, lo); }, false, false});
  }
  {
    // Kernels take the higher level first, so this one gets the trigger before the arm and the
    // negative one gets the arm first. The reference takes the arm first in both, and swapped
    // arguments would still compile.
    const T trigger = v(level), arm = v(level - h);
    cases.push_back({"interval positive" + timed,
                     [=](const T* d, uint64_t n, uint64_t* p, void** s) {
                       return Api::interval_positive(d, n, l(trigger), l(arm), time.condition, time.time1, time.time2,
                                                     p, s);
                     },
                     [=] { return std::make_unique<RefInterval<T>>(true, arm, trigger, time); }});
  }
  {
    const T arm = v(level + h), trigger = v(level);
    cases.push_back({"interval negative" + timed,
                     [=](const T* d, uint64_t n, uint64_t* p, void** s) {
                       return Api::interval_negative(d, n, l(arm), l(trigger), time.condition, time.time1, time.time2,
                                                     p, s);
                     },
                     [=] { return std::make_unique<RefInterval<T>>(false, arm, trigger, time); }});
  }
  {
    // The band of width h lies above the drawn level for positive pulses and below it for negative
    // ones.
    const T upper = v(level + h), lower = v(level);
    cases.push_back({"pulse width positive" + timed,
                     [=](const T* d, uint64_t n, uint64_t* p, void** s) {
                       return Api::pulse_width_positive(d, n, l(upper), l(lower), time.condition, time.time1,
                                                        time.time2, p, s);
                     },
                     [=] { return std::make_unique<RefPulseWidth<T>>(true, upper, lower, time); }});
  }
  {
    const T upper = v(level), lower = v(level - h);
    cases.push_back({"pulse width negative" + timed,
                     [=](const T* d, uint64_t n, uint64_t* p, void** s) {
                       return Api::pulse_width_negative(d, n, l(upper), l(lower), time.condition, time.time1,
                                                        time.time2, p, s);
                     },
                     [=] { return std::make_unique<RefPulseWidth<T>>(false, upper, lower, time); }});
  }
  const T hi = v(high), lo = v(low);
  // Appends to cases by reference, while the inner closures copy the kernel, levels and times,
  // which they need after the return. The kernel parameter is auto because its pointer type
  // changes with the sample type.
  const auto runt = [&](const char* name, auto kernel, bool positive, bool negative) {
    cases.push_back({std::string(name) + timed,
                     [=](const T* d, uint64_t n, uint64_t* p, void** s) {
                       return kernel(d, n, l(hi), l(lo), time.condition, time.time1, time.time2, p, s);
                     },
                     [=] { return std::make_unique<RefRunt<T>>(positive, negative, hi, lo, time); }});
  };
  // The flags tell the reference which polarities count and must match the kernel named beside
  // them; "any" sets both.
  runt("runt positive", Api::runt_positive, true, false);
  runt("runt negative", Api::runt_negative, false, true);
  runt("runt any", Api::runt_any, true, true);
  return cases;
}

}  // namespace korvex_m_test

// SPDX-License-Identifier: GPL-3.0-or-later
// Software triggers: find the trigger point in consecutive blocks of samples
// of an instrument without a hardware trigger. Each trigger keeps its search
// state between blocks, so a condition that begins in one block and completes
// in a later one is found as if the blocks were one stream.
#pragma once

#include <cstdint>
#include <memory>

#include "api/data_raw_type.h"
#include "hardware/settings_records.h"

namespace korvex::hw::Trigger {

class Trigger {
 public:
  Trigger() = default;
  Trigger(const Trigger&) = delete;
  Trigger& operator=(const Trigger&) = delete;
  virtual ~Trigger();

  // samples: count values of the trigger's sample type. Answers the index at
  // which the trigger fires in this block, or count when it does not.
  virtual uint64_t search(const void* samples, uint64_t count) = 0;

 protected:
  // Runs a resumable search of the math library over one block; a failing
  // search counts as no trigger in the block.
  template <typename Kernel, typename... Args>
  uint64_t searchWithState(Kernel kernel, const void* samples, uint64_t count, Args... args);

  void* state_ = nullptr;
};

// The six raw levels a channel's trigger settings give: the upper level U
// with U + and U - its hysteresis, the lower level L likewise, each already
// clipped to the raw range.
struct Levels {
  double upper = 0;
  double upperPlus = 0;
  double upperMinus = 0;
  double lower = 0;
  double lowerPlus = 0;
  double lowerMinus = 0;
};

// The trigger of one channel for its settings, in the channel's raw sample
// type (unsigned 8-bit, unsigned 16-bit or float); none for another sample
// type or a kind without a software search.
std::unique_ptr<Trigger> createSoftwareTrigger(const OscilloscopeChannelSettings& channel, DataRawType rawType,
                                               double sampleRate, const Levels& levels);

}  // namespace korvex::hw::Trigger

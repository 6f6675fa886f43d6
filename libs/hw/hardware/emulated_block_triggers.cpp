#include "hardware/emulated_block_triggers.h"

#include <functional>

namespace korvex::hw {

namespace {

// Phases of the edge conditions: 0 start, 1 waiting to get behind the arm
// level, 2 behind it, 3 armed. A phase that ends at a sample hands that sample
// to the next phase, so one sample may arm and fire.
template <typename T, typename Behind, typename Beyond>
bool searchEdge(const T* samples, uint32_t count, uint32_t& position, uint32_t& phase, T armLevel, T triggerLevel) {
  const Behind behind;
  const Beyond beyond;
  uint32_t i = 0;
  if (phase < 2) {
    while (i < count && !behind(samples[i], armLevel)) ++i;
    if (i == count) {
      phase = 1;
      return false;
    }
    phase = 2;
  }
  if (phase == 2) {
    while (i < count && !beyond(samples[i], armLevel)) ++i;
    if (i == count) return false;
    phase = 3;
  }
  while (i < count && !beyond(samples[i], triggerLevel)) ++i;
  if (i == count) return false;
  position = i;
  return true;
}

template <typename T>
bool isInside(T sample, T low, T high) {
  return sample >= low && sample <= high;
}

}  // namespace

template <typename T>
bool VirtualBlockModeTriggerRisingEdge<T>::search(const T* samples, uint32_t count, uint32_t& position) {
  return searchEdge<T, std::less_equal<T>, std::greater_equal<T>>(samples, count, position, this->phase_,
                                                                  this->firstLevel_, this->secondLevel_);
}

template <typename T>
bool VirtualBlockModeTriggerFallingEdge<T>::search(const T* samples, uint32_t count, uint32_t& position) {
  return searchEdge<T, std::greater_equal<T>, std::less_equal<T>>(samples, count, position, this->phase_,
                                                                  this->firstLevel_, this->secondLevel_);
}

// Phases: 0 start (the first sample decides), 1 below the window, 2 above it.
template <typename T>
bool VirtualBlockModeTriggerInsideWindow<T>::search(const T* samples, uint32_t count, uint32_t& position) {
  const T low = this->firstLevel_;
  const T high = this->secondLevel_;
  if (count == 0) return false;
  uint32_t i = 0;
  if (this->phase_ == 0) {
    if (isInside(samples[0], low, high)) {
      position = 0;
      return true;
    }
    this->phase_ = samples[0] > high ? 2 : 1;
    i = 1;
  }
  if (this->phase_ == 1) {
    while (i < count && samples[i] < low) ++i;
  } else {
    while (i < count && samples[i] > high) ++i;
  }
  if (i == count) return false;
  position = i;
  return true;
}

template <typename T>
bool VirtualBlockModeTriggerOutsideWindow<T>::search(const T* samples, uint32_t count, uint32_t& position) {
  for (uint32_t i = 0; i < count; ++i) {
    if (!isInside(samples[i], this->firstLevel_, this->secondLevel_)) {
      position = i;
      return true;
    }
  }
  return false;
}

template <typename T>
bool VirtualBlockModeTriggerInsideWindowLongerThan<T>::search(const T* samples, uint32_t count, uint32_t& position) {
  if (this->phase_ == 0) {
    counter_ = 0;
    this->phase_ = 1;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (!isInside(samples[i], this->firstLevel_, this->secondLevel_)) {
      counter_ = 0;
      continue;
    }
    if (counter_ < std::numeric_limits<uint32_t>::max()) ++counter_;
    if (counter_ > threshold_) {
      position = i;
      return true;
    }
  }
  return false;
}

// Phases: 0 start, 1 counting below the window, 2 counting above it, 3 inside.
template <typename T>
bool VirtualBlockModeTriggerOutsideWindowLongerThan<T>::search(const T* samples, uint32_t count, uint32_t& position) {
  constexpr uint32_t kBelow = 1;
  constexpr uint32_t kAbove = 2;
  constexpr uint32_t kInside = 3;
  if (this->phase_ == 0) counter_ = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const T sample = samples[i];
    const uint32_t side = sample < this->firstLevel_ ? kBelow : sample > this->secondLevel_ ? kAbove : kInside;
    if (side != this->phase_) counter_ = 0;
    this->phase_ = side;
    if (side == kInside) continue;
    if (counter_ < std::numeric_limits<uint32_t>::max()) ++counter_;
    if (counter_ > threshold_) {
      position = i;
      return true;
    }
  }
  return false;
}

template class VirtualBlockModeTriggerRisingEdge<int16_t>;
template class VirtualBlockModeTriggerFallingEdge<int16_t>;
template class VirtualBlockModeTriggerInsideWindow<int16_t>;
template class VirtualBlockModeTriggerOutsideWindow<int16_t>;
template class VirtualBlockModeTriggerInsideWindowLongerThan<int16_t>;
template class VirtualBlockModeTriggerOutsideWindowLongerThan<int16_t>;

}  // namespace korvex::hw

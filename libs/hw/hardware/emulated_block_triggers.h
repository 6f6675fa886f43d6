// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger conditions that emulated block mode searches a sample stream
// with. A condition keeps its progress between calls, so a condition that
// begins in one chunk and completes in the next is found; chunks must be
// passed in stream order without gaps.
#pragma once

#include <cstdint>
#include <limits>

namespace korvex::hw {

template <typename T>
class AbstractVirtualBlockModeTrigger {
 public:
  virtual ~AbstractVirtualBlockModeTrigger() = default;

  // True with the index (within samples) of the sample at which the condition
  // fires; false, leaving position untouched, when it does not fire in these
  // samples. Firing leaves the progress as it is.
  virtual bool search(const T* samples, uint32_t count, uint32_t& position) = 0;

 protected:
  AbstractVirtualBlockModeTrigger(T firstLevel, T secondLevel) : firstLevel_(firstLevel), secondLevel_(secondLevel) {}

  T firstLevel_;
  T secondLevel_;
  uint32_t phase_ = 0;
};

// Fires at the first sample at or above the trigger level after a sample at or
// below the arm level; a sample equal to the arm level arms.
template <typename T>
class VirtualBlockModeTriggerRisingEdge : public AbstractVirtualBlockModeTrigger<T> {
 public:
  VirtualBlockModeTriggerRisingEdge(T triggerLevel, T armLevel)
      : AbstractVirtualBlockModeTrigger<T>(armLevel, triggerLevel) {}
  bool search(const T* samples, uint32_t count, uint32_t& position) override;
};

// The mirror image: arms at or above the arm level, fires at or below the trigger level.
template <typename T>
class VirtualBlockModeTriggerFallingEdge : public AbstractVirtualBlockModeTrigger<T> {
 public:
  VirtualBlockModeTriggerFallingEdge(T triggerLevel, T armLevel)
      : AbstractVirtualBlockModeTrigger<T>(armLevel, triggerLevel) {}
  bool search(const T* samples, uint32_t count, uint32_t& position) override;
};

// Fires at the first sample inside [low, high]; a signal that jumps across the
// whole window in one sample fires at that sample.
template <typename T>
class VirtualBlockModeTriggerInsideWindow : public AbstractVirtualBlockModeTrigger<T> {
 public:
  VirtualBlockModeTriggerInsideWindow(T low, T high) : AbstractVirtualBlockModeTrigger<T>(low, high) {}
  bool search(const T* samples, uint32_t count, uint32_t& position) override;
};

// Fires at the first sample below low or above high.
template <typename T>
class VirtualBlockModeTriggerOutsideWindow : public AbstractVirtualBlockModeTrigger<T> {
 public:
  VirtualBlockModeTriggerOutsideWindow(T low, T high) : AbstractVirtualBlockModeTrigger<T>(low, high) {}
  bool search(const T* samples, uint32_t count, uint32_t& position) override;
};

// Fires at the sample where more than threshold consecutive samples lay inside [low, high].
template <typename T>
class VirtualBlockModeTriggerInsideWindowLongerThan : public AbstractVirtualBlockModeTrigger<T> {
 public:
  VirtualBlockModeTriggerInsideWindowLongerThan(T low, T high, uint32_t threshold)
      : AbstractVirtualBlockModeTrigger<T>(low, high), threshold_(threshold) {}
  bool search(const T* samples, uint32_t count, uint32_t& position) override;

 private:
  uint32_t threshold_;
  uint32_t counter_ = 0;
};

// Fires at the sample where more than threshold consecutive samples lay on
// one side outside [low, high]; crossing to the other side starts a new count.
template <typename T>
class VirtualBlockModeTriggerOutsideWindowLongerThan : public AbstractVirtualBlockModeTrigger<T> {
 public:
  VirtualBlockModeTriggerOutsideWindowLongerThan(T low, T high, uint32_t threshold)
      : AbstractVirtualBlockModeTrigger<T>(low, high), threshold_(threshold) {}
  bool search(const T* samples, uint32_t count, uint32_t& position) override;

 private:
  uint32_t threshold_;
  uint32_t counter_ = 0;
};

extern template class VirtualBlockModeTriggerRisingEdge<int16_t>;
extern template class VirtualBlockModeTriggerFallingEdge<int16_t>;
extern template class VirtualBlockModeTriggerInsideWindow<int16_t>;
extern template class VirtualBlockModeTriggerOutsideWindow<int16_t>;
extern template class VirtualBlockModeTriggerInsideWindowLongerThan<int16_t>;
extern template class VirtualBlockModeTriggerOutsideWindowLongerThan<int16_t>;

}  // namespace korvex::hw

// SPDX-License-Identifier: GPL-3.0-or-later
// The running side of the oscilloscope: starts, stops, forced triggers, the
// software trigger time-out, hardware events and data fetches.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "devicemodel/hw_routines.h"
#include "devicemodel/oscilloscope.h"
#include "devicemodel/oscilloscope_channel.h"
#include "devicemodel/raw_convert.h"

namespace korvex::hw {
namespace {

// Tolerance test, so that a time-out that is zero but for rounding still counts as none.
bool isZeroTimeout(double timeout) { return std::fabs(timeout) < 1e-12; }

// Samples at the front of a block record that were never measured: an early
// trigger leaves fewer valid pre-samples than the ratio asks for.
uint64_t invalidPreSamples(uint64_t recordLength, double preSampleRatio, uint64_t validPreSamples, uint64_t start,
                           uint64_t count) {
  // For a record of 1000 with ratio 0.5 and 300 valid pre-samples, 500 were asked for and the
  // first 200 are invalid. A read from 0 gets 200, a read from 150 gets 50 and a read from 200
  // gets 0. The first comparison must come before the subtraction, which would wrap around in
  // unsigned arithmetic.
  const auto preSamples = static_cast<uint64_t>(std::round(static_cast<double>(recordLength) * preSampleRatio));
  if (preSamples <= validPreSamples || start >= preSamples - validPreSamples) return 0;
  return std::min(count, preSamples - validPreSamples - start);
}

}  // namespace

Oscilloscope::~Oscilloscope() {
  try {
    if (isRunning() && stopHardware(snapshot())) destroyTimer();
  } catch (...) {
    // A destructor cannot report a driver that fails to stop.
  }
  // The timer's callback and hardware events reach this object; both are cut
  // before any member goes.
  destroyTimer();
  disconnectHardwareEvents();
}

// Returns a copy taken under the lock, so a caller works with one consistent set of start values
// even if another measurement begins meanwhile.
Oscilloscope::Snapshot Oscilloscope::snapshot() const {
  std::lock_guard lock(mutex_);
  return snapshot_;
}

bool Oscilloscope::isRunning() const {
  std::lock_guard lock(mutex_);
  return state_.running;
}

bool Oscilloscope::isTriggered() const {
  std::lock_guard lock(mutex_);
  return state_.triggered;
}

bool Oscilloscope::isDataOverflow() const {
  std::lock_guard lock(mutex_);
  return state_.dataOverflow;
}

bool Oscilloscope::isProbelinkCompleted() const {
  std::lock_guard lock(mutex_);
  return state_.probelinkCompleted;
}

bool Oscilloscope::isDataReady() const {
  std::lock_guard lock(mutex_);
  return state_.dataReadyCount > 0;
}

bool Oscilloscope::isTimeoutTriggered() const {
  // The hardware is asked only once a trigger event has been recorded for this measurement; until
  // then the answer is false. The two queries below follow the same order.
  const auto hardware = hardware_;
  return isTriggered() && hardware->isTimeoutTriggered();
}

bool Oscilloscope::isForceTriggered() const {
  const auto hardware = hardware_;
  return isTriggered() && hardware->isForceTriggered();
}

bool Oscilloscope::isInputTriggered(const TriggerInput& input) {
  const auto hardware = hardware_;
  return isTriggered() && hardware->isTriggerInputTriggered(input.getId());
}

// May be called repeatedly and from several threads: the swap hands the timer to one caller, and
// the others find an empty pointer.
void Oscilloscope::destroyTimer() {
  std::unique_ptr<OneShotTimer> timer;
  {
    std::lock_guard lock(timerLock_);
    timer.swap(timer_);
  }
  // Joined outside the lock: the callback may be on its way here itself
  // (a forced trigger whose data-ready event arrives on the timer thread),
  // and the timer does not wait for its own thread.
  timer.reset();
}

// Shared by the normal start and both probelink starts. State and snapshot are replaced together
// under one lock, then the channels take their copies. A channel that throws there leaves running
// false, since it is set only afterwards.
void Oscilloscope::startMeasurement(const OscilloscopeSettings& settings) {
  {
    std::lock_guard lock(mutex_);
    state_ = MeasurementState{};
    snapshot_ = {settings.measureMode,  settings.probelinkTest,  settings.recordLength,
                 settings.segmentCount, settings.preSampleRatio, settings.triggerTimeout};
  }
  for (size_t n = 0; n < channels_.size() && n < settings.channels.size(); ++n) {
    channels_[n]->takeStartCopy(settings.channels[n]);
  }
  {
    std::lock_guard lock(mutex_);
    // Set before the hardware starts, because handleHardwareEvent drops data-ready, trigger and
    // overflow events while running is false, and one may arrive before start returns.
    state_.running = true;
  }
  const auto hardware = hardware_;
  try {
    if (!hardware->start(settings, false)) throw std::runtime_error("Hardware start failed");
  } catch (...) {
    // A failed start, whether by a false result or an exception, must not leave the oscilloscope
    // marked as running, or every later start would throw EMeasurementRunning.
    std::lock_guard lock(mutex_);
    state_.running = false;
    throw;
  }
}

void Oscilloscope::start() {
  if (isRunning()) throw EMeasurementRunning();
  if (countEnabledChannels(channelEnables()) == 0 && !allowStartWithoutChannels_) throw ENoActiveChannels();
  // A timer left from an earlier measurement must not force this one.
  destroyTimer();
  // Both probelink starts leave this flag set in the settings, so a normal start has to clear it.
  settings_.probelinkTest = false;
  startMeasurement(settings_);
  if (!softwareTimeout_ || !isBlockMode()) return;
  double interval = requestedTimeout_;
  if (settings_.presamplesValid && settings_.sampleRate > 0) {
    // The time-out is extended by the time the pre-samples take: 10000 samples at a rate of
    // 1000000 with ratio 0.5 add 0.005. Otherwise a short time-out could force the trigger before
    // they are filled.
    interval += static_cast<double>(settings_.recordLength) / settings_.sampleRate * settings_.preSampleRatio;
  }
  auto timer = std::make_unique<OneShotTimer>([this] { forceTriggerIfWaiting(); }, interval);
  // Declared after the timer and so released before it: whatever the swap leaves in the local
  // pointer is destroyed outside the lock, as destroyTimer requires.
  std::lock_guard lock(timerLock_);
  timer_.swap(timer);
}

void Oscilloscope::startProbelink() {
  const bool supported = std::any_of(channels_.begin(), channels_.end(), [](auto& c) { return c->hasProbelink(); });
  if (!supported) throw ENoProbelinkSupport();
  if (isRunning()) throw EMeasurementRunning();
  if (countEnabledChannels(channelEnables()) == 0) throw ENoActiveChannels();
  settings_.probelinkTest = true;
  startMeasurement(settings_);
}

void Oscilloscope::startProbelinkEx(const ChannelEnables& selected) {
  const bool supported = std::any_of(channels_.begin(), channels_.end(), [](auto& c) { return c->hasProbelink(); });
  if (!supported) throw ENoProbelinkSupport();
  if (isRunning()) throw EMeasurementRunning();
  if (countEnabledChannels(selected) == 0) throw ENoActiveChannels();
  settings_.probelinkTest = true;
  // The channel selection goes into a copy, so the user's own enables survive the test. Selected
  // channels without probelink are left out, and channels past the end of the selection count as
  // not selected.
  OscilloscopeSettings test = settings_;
  for (size_t n = 0; n < test.channels.size(); ++n) {
    test.channels[n].enabled = n < selected.size() && selected[n] && channels_[n]->hasProbelink();
  }
  startMeasurement(test);
}

// Returns false when the hardware refuses to stop, and then the state is untouched. The caller
// removes the timer.
bool Oscilloscope::stopHardware(const Snapshot& snap) {
  const auto hardware = hardware_;
  if (hardware->stop() == 0) return false;
  if (snap.measureMode == kMeasureModeBlock && snap.segmentCount > 1) {
    const uint32_t segments = hardware->getMeasuredSegmentCount();
    std::lock_guard lock(mutex_);
    // A segmented block stopped early still delivers the segments it finished: with 4 of 10
    // measured, four fetches become possible. If a data-ready event ended the measurement first,
    // it has already counted them, so nothing is added and the result is false.
    const bool wasRunning = state_.running;
    if (wasRunning) {
      state_.dataReadyCount += static_cast<int32_t>(segments);
      state_.running = false;
    }
    return wasRunning;
  }
  std::lock_guard lock(mutex_);
  state_.running = false;
  return true;
}

bool Oscilloscope::stop() {
  if (!isRunning()) return false;
  const bool stopped = stopHardware(snapshot());
  if (stopped) destroyTimer();
  return stopped;
}

// Runs on the timer's thread as well as for forceTrigger. It does nothing once triggered or
// stopped, outside block mode, or when the measurement began with a zero time-out.
bool Oscilloscope::forceTriggerIfWaiting() {
  Snapshot snap;
  {
    std::lock_guard lock(mutex_);
    if (!state_.running || state_.triggered) return false;
    snap = snapshot_;
  }
  if (isZeroTimeout(snap.triggerTimeout) || snap.measureMode != kMeasureModeBlock) return false;
  const auto hardware = hardware_;
  // Called with the lock released, because the data-ready event it causes may arrive on this same
  // thread and needs that lock.
  return hardware->forceTrigger();
}

bool Oscilloscope::forceTrigger() { return forceTriggerIfWaiting(); }

std::optional<std::vector<uint8_t>> Oscilloscope::getProbelinkData() {
  {
    std::lock_guard lock(mutex_);
    if (!state_.probelinkCompleted) return std::nullopt;
    // The completion is consumed here, so the data is handed out once for each completed test; a
    // second call gets nullopt.
    state_.probelinkCompleted = false;
  }
  const auto hardware = hardware_;
  const std::vector<uint8_t>* data = hardware->getProbelinkData();
  if (data == nullptr) return std::nullopt;
  return *data;
}

// Turns driver events into state changes and passes them on. Data-ready reports itself and
// returns; the other events that get through their checks leave the switch and go to the base
// class. Locks end with their inner blocks, so no listener is called while one is held.
void Oscilloscope::handleHardwareEvent(Event event, uint32_t value) {
  if (ignoreHardwareEvents_) return;
  const auto hardware = hardware_;
  switch (event) {
    case Event::DataReady: {
      const Snapshot snap = snapshot();
      Event report = Event::DataReady;
      int32_t increment = 1;
      if (snap.probelinkTest) {
        report = Event::ProbelinkCompleted;
        // A probelink test produces no samples to fetch, so it reports its own event and leaves
        // the ready count alone.
        increment = 0;
      } else if (snap.measureMode == kMeasureModeBlock && snap.segmentCount > 1) {
        // One event covers all segments, hence the count grows by the number measured.
        increment = static_cast<int32_t>(hardware->getMeasuredSegmentCount());
      } else if (snap.measureMode != kMeasureModeBlock && snap.measureMode != kMeasureModeStream) {
        return;
      }
      {
        std::lock_guard lock(mutex_);
        // An event arriving after a stop is dropped, which also keeps segments counted by
        // stopHardware from being counted twice.
        if (!state_.running) return;
        state_.dataReadyCount += increment;
        // A stream keeps running through its blocks until stopped.
        if (report == Event::ProbelinkCompleted || snap.measureMode == kMeasureModeBlock) state_.running = false;
        if (report == Event::ProbelinkCompleted) state_.probelinkCompleted = true;
      }
      destroyTimer();
      fireEvent(report, 0);
      return;
    }
    case Event::DataOverflow:
    case Event::Triggered: {
      std::lock_guard lock(mutex_);
      // Each of the two flags latches for the measurement, so listeners hear of the first trigger
      // and the first overflow only.
      bool& flag = event == Event::Triggered ? state_.triggered : state_.dataOverflow;
      if (!state_.running || flag) return;
      flag = true;
      break;
    }
    case Event::EarthlockError:
      // The protection has tripped.
      if (value < settings_.channels.size()) settings_.channels[value].earthlockEnabled = false;
      break;
    case Event::RadioLinkFailure: {
      {
        std::lock_guard lock(mutex_);
        if (!state_.running || state_.radioLinkFailureSeen) return;
        state_.radioLinkFailureSeen = true;
      }
      destroyTimer();
      // With the link gone the stop may well fail; running is cleared regardless, so that a new
      // start is not blocked. The seen flag set above keeps repeated failure events from entering
      // here again.
      if (!stopHardware(snapshot())) {
        std::lock_guard lock(mutex_);
        state_.running = false;
      }
      break;
    }
    default: break;
  }
  AbstractDevice::handleHardwareEvent(event, value);
}

// Takes one finished block, or one segment of a segmented block, off the count. Returning 0 means
// there is nothing to fetch.
uint64_t Oscilloscope::takeDataReady() {
  std::lock_guard lock(mutex_);
  if (state_.dataReadyCount <= 0) return 0;
  --state_.dataReadyCount;
  return 1;
}

uint64_t Oscilloscope::getDataRaw(void** buffers, uint16_t bufferCount, uint64_t start, uint64_t count) {
  // The ready count is checked and lowered first, so a call with null buffers uses up a block too.
  if (takeDataReady() == 0 || buffers == nullptr) return 0;
  return readRaw(buffers, bufferCount, start, count);
}

// Fetches without touching the ready count, which lets getData share it after taking its own
// block.
uint64_t Oscilloscope::readRaw(void* const* buffers, uint16_t bufferCount, uint64_t start, uint64_t count) {
  const uint16_t n = std::min(bufferCount, getChannelCount());
  if (n == 0) return 0;
  const Snapshot snap = snapshot();
  const uint64_t length = snap.recordLength;
  // Subtracting start from the length avoids the overflow that start + count could produce for
  // very large requests. A start past the end gives 0.
  count = start >= length ? 0 : std::min(count, length - start);
  const auto hardware = hardware_;
  try {
    std::vector<void*> pointers(n);
    // Whether a channel was enabled at the start decides, not its present setting. A null pointer
    // tells the rest of the function to leave the channel out.
    for (uint16_t i = 0; i < n; ++i) pointers[i] = channels_[i]->getEnabledAtStart() ? buffers[i] : nullptr;
    uint64_t invalid = 0;
    if (snap.measureMode == kMeasureModeBlock) {
      invalid = invalidPreSamples(length, snap.preSampleRatio, hardware->getValidPreSampleCount(), start, count);
      for (uint16_t i = 0; i < n && invalid > 0; ++i) {
        if (pointers[i] == nullptr) continue;
        const DataRawType type = hardware->getDataRawType(i);
        fillRawValue(pointers[i], type, invalid, hardware->getDataRawValueZero(i));
        // Moved past the filled samples, so that the fetch and autoRange below see measured data
        // only.
        pointers[i] = static_cast<uint8_t*>(pointers[i]) + invalid * dataRawTypeSize(type);
      }
      start += invalid;
      count -= invalid;
    }
    // The request lay wholly in the unmeasured front; the filled samples still count as delivered.
    if (count == 0) return invalid;
    // getData receives a 32-bit count, so a larger request is shortened and the caller learns this
    // from the returned number.
    const auto length32 = static_cast<uint32_t>(std::min<uint64_t>(count, std::numeric_limits<uint32_t>::max()));
    hardware->readExtremes().clear();
    const uint64_t read = hardware->getData(pointers.data(), n, start, length32);
    if (snap.measureMode == kMeasureModeBlock) autoRange(pointers.data(), n, read);
    return invalid + read;
  } catch (const std::exception&) {
    return 0;
  }
}

uint64_t Oscilloscope::getData(float** buffers, uint16_t bufferCount, uint64_t start, uint64_t count) {
  if (takeDataReady() == 0 || buffers == nullptr) return 0;
  const uint16_t n = std::min(bufferCount, getChannelCount());
  if (n == 0) return 0;
  const Snapshot snap = snapshot();
  const uint64_t length = snap.recordLength;
  count = start >= length ? 0 : std::min(count, length - start);
  const auto hardware = hardware_;
  try {
    std::vector<float*> values(n);
    for (uint16_t i = 0; i < n; ++i) values[i] = channels_[i]->getEnabledAtStart() ? buffers[i] : nullptr;
    uint64_t invalid = 0;
    if (snap.measureMode == kMeasureModeBlock) {
      invalid = invalidPreSamples(length, snap.preSampleRatio, hardware->getValidPreSampleCount(), start, count);
      for (float*& pointer : values) {
        if (pointer == nullptr) continue;
        std::fill_n(pointer, invalid, 0.0F);
        pointer += invalid;
      }
      // Advancing start here makes the same calculation inside readRaw come out as 0. With 200
      // invalid samples, a read from 0 goes on as a read from 200, so the front is neither filled
      // nor counted twice.
      start += invalid;
      count -= invalid;
    }
    // Only channels with a destination are read, as the raw read does; the scratch stays
    // uninitialised because only the samples read are converted.
    std::vector<std::unique_ptr<uint8_t[]>> raw(n);
    std::vector<void*> rawPointers(n, nullptr);
    std::vector<DataRawType> types(n);
    for (uint16_t i = 0; i < n; ++i) {
      if (values[i] == nullptr) continue;
      types[i] = hardware->getDataRawType(i);
      raw[i].reset(new uint8_t[count * dataRawTypeSize(types[i])]);
      rawPointers[i] = raw[i].get();
    }
    // Uses readRaw rather than getDataRaw, which would take a second block off the ready count.
    uint64_t read = count == 0 ? 0 : readRaw(rawPointers.data(), n, start, count);
    for (uint16_t i = 0; i < n && read > 0; ++i) {
      if (values[i] == nullptr || rawPointers[i] == nullptr) continue;
      const double zero = static_cast<double>(hardware->getDataRawValueZero(i));
      // When the range maximum lies one step beyond the highest raw value, that step is added. For
      // a zero of 0, a highest value of 32767 and range 8, the gain is 8 / 32768, so raw 16384
      // becomes 4.
      const double max =
          static_cast<double>(hardware->getDataRawValueMax(i)) + (hardware->isRangeMaxReachable(i) ? 0 : 1);
      // The maximum is the one frozen at the start, so a range changed since then does not rescale
      // this record. Equal zero and maximum would divide by zero and get gain 1 instead.
      const double gain = zero == max ? 1.0 : channels_[i]->getDataValueMax() / (max - zero);
      const double offset = -zero * gain;
      if (!convertRawToFloat(types[i], rawPointers[i], values[i], read, static_cast<float>(gain),
                             static_cast<float>(offset))) {
        // A failed conversion also ends the loop through its read > 0 condition; only the
        // unmeasured front is then reported.
        read = 0;
      }
    }
    return invalid + read;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace korvex::hw

/*
 * Turns a running stream into single triggered records. start() resets the run state and starts
 * the source with chunk-sized stream records; every data-ready event then brings one chunk, which
 * takeChunk() searches for the trigger and copies into per-channel rings. When the samples after
 * the trigger are in, the source is stopped and one data-ready event goes out, after which
 * getData() unrolls the rings relative to the trigger. Source events and application calls may
 * come from different threads: mutex_ guards the run state, and stopped_ decides who stops the
 * source.
 */
#include "hardware/emulated_block.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "devicemodel/failure_report.h"
#include "hardware/settings_records.h"
#include "hardware/verifiers/emulated_block_verifier.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

namespace {

constexpr uint64_t kBlockRecordLengthMax = 1048576;
constexpr int32_t kConditionLongerThan = 2;
// Conditions none and longer than.
constexpr uint32_t kSoftwareWindowConditions = 0b101;
// Bits 0 to 3 match the cases in createTriggerSearch, whose default case throws; a new kind has to
// be added in both places.
constexpr uint64_t kSoftwareTriggerKinds = 0xF;

// Halves away from zero, saturated to the range of T.
template <typename T>
T roundTo(double x) {
  const double r = std::round(x);
  // The negated comparison also catches NaN, which becomes the minimum: 0 for uint32_t.
  if (!(r >= static_cast<double>(std::numeric_limits<T>::min()))) return std::numeric_limits<T>::min();
  // The largest int64_t becomes 2^63 as a double, one more than the type holds, so equality must
  // saturate too instead of reaching the cast.
  if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(r);
}

// A non-negative count, truncated, saturated to 2^64 - 1; NaN gives 0.
uint64_t truncateCount(double x) {
  if (!(x > 0)) return 0;
  if (x >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(x);
}

// The wrapped record with block mode added: the stream rates, a memory of
// at most a mebisample and the trigger kinds the software search knows.
OscilloscopeInfo emulatedInfo(const OscilloscopeInfo& source) {
  OscilloscopeInfo info = source;
  info.measureModes |= 1U << kMeasureModeBlock;
  uint64_t& blockLength = info.recordLengthMax[kMeasureModeBlock];
  blockLength = source.recordLengthMax[kMeasureModeBlock];
  // A source length of 0 becomes the full 1048576 and a larger one is cut to it, while 4096 stays
  // 4096.
  if (blockLength == 0 || blockLength > kBlockRecordLengthMax) blockLength = kBlockRecordLengthMax;
  info.sampleRateMax[kMeasureModeBlock] = source.sampleRateMax[kMeasureModeStream];
  info.sampleRateMin[kMeasureModeBlock] = source.sampleRateMin[kMeasureModeStream];
  for (ChannelInfo& channel : info.channels) {
    channel.triggerKinds &= kSoftwareTriggerKinds;
    for (size_t kind = 0; kind < channel.triggerConditions.size(); ++kind) {
      const bool window = kind == kTriggerKindInWindow || kind == kTriggerKindOutWindow;
      // Window kinds keep bits 0 and 2, where bit 2 is the longer-than condition; edge kinds lose
      // all their conditions.
      channel.triggerConditions[kind] &= window ? kSoftwareWindowConditions : 0;
    }
  }
  return info;
}

// The searches are built for int16_t and findTrigger reinterprets the chunk bytes as such, so
// another sample type would be misread.
void requireInt16(DataRawType type) {
  if (type != DataRawType::Int16) throw std::runtime_error("Unknown DataType!");
}

}  // namespace

// Connecting happens here and not in the constructor because the tracked weak pointer exists only
// once a shared pointer owns the object. Tracking holds the wrapper while a slot runs, which keeps
// the raw self valid; a captured shared pointer would instead form a cycle through the source and
// keep both alive.
std::shared_ptr<HardwareOscilloscopeVirtualBlockMode> HardwareOscilloscopeVirtualBlockMode::create(
    std::shared_ptr<AbstractHardwareOscilloscope> source) {
  auto wrapper = std::make_shared<HardwareOscilloscopeVirtualBlockMode>(Key{}, std::move(source));
  const std::weak_ptr<HardwareOscilloscopeVirtualBlockMode> weak = wrapper;
  HardwareOscilloscopeVirtualBlockMode* self = wrapper.get();
  using RemovedSlot = Signal<void()>::SlotType;
  using EventSlot = EventSignal::SlotType;
  wrapper->removedConnection_ =
      self->source_->removedSignal().connect(RemovedSlot([self] { self->setRemoved(); }).track_foreign(weak));
  wrapper->eventConnection_ = self->source_->eventSignal().connect(
      EventSlot([self](Event event, uint32_t value) { self->handleSourceEvent(event, value); }).track_foreign(weak));
  wrapper->eventLoop().start();
  return wrapper;
}

HardwareOscilloscopeVirtualBlockMode::HardwareOscilloscopeVirtualBlockMode(
    Key, std::shared_ptr<AbstractHardwareOscilloscope> source)
    : AbstractHardwareOscilloscope(0), source_(std::move(source)) {
  if (!source_) throw std::invalid_argument("Emulated block mode without a source");
  getDeviceInfo() = source_->getDeviceInfo();
  info() = emulatedInfo(source_->getInfo());
  channels_.resize(info().channels.size());
  // The cast gives null when the source has a different kind of verifier; construction passes that
  // on, and start() throws for it in block mode.
  setVerifier(std::make_shared<HardwareOscilloscopeVerifyVirtualBlockMode>(
      getInfo(), std::dynamic_pointer_cast<AbstractHardwareOscilloscopeVerify>(source_->getVerifier())));
}

HardwareOscilloscopeVirtualBlockMode::~HardwareOscilloscopeVirtualBlockMode() {
  eventConnection_.disconnect();
  removedConnection_.disconnect();
  eventLoop().stop();
}

void HardwareOscilloscopeVirtualBlockMode::handleSourceEvent(Event event, uint32_t value) {
  try {
    switch (event) {
      case Event::DataReady: eventDataReady(); break;
      case Event::DataOverflow: eventDataOverflow(); break;
      default: emitEvent(event, value); break;
    }
  } catch (...) {
    // The source's thread has no caller to hand a failure to: the
    // measurement ends here rather than the process.
    reportBackgroundFailure("emulated block mode");
    abandonMeasurement();
  }
}

void HardwareOscilloscopeVirtualBlockMode::abandonMeasurement() {
  bool stopSource = false;
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    // stopped_ is tested and set under one lock, here as in stop() and eventDataReady(), so just
    // one of them stops the source for a run.
    stopSource = !stopped_;
    stopped_ = true;
  }
  if (stopSource) {
    try {
      source_->stop();
    } catch (...) {
      reportBackgroundFailure("stopping the stream of emulated block mode");
    }
  }
  // The device ends its run as for a lost connection and tells the
  // application; otherwise it would wait for data that never comes.
  eventRfFailure();
}

bool HardwareOscilloscopeVirtualBlockMode::start(const OscilloscopeSettings& settings, bool flag) {
  const auto source = source_;
  if (settings.measureMode != kMeasureModeBlock) {
    emulating_.store(false);
    return source->start(settings, flag);
  }
  // An empty record has no ring to keep; the verifiers never ask for one.
  if (settings.recordLength == 0) return false;
  emulating_.store(true);
  const auto sourceVerifier = std::dynamic_pointer_cast<AbstractHardwareOscilloscopeVerify>(source->getVerifier());
  if (!sourceVerifier) throw std::logic_error("The source of emulated block mode has no oscilloscope verifier");
  OscilloscopeSettings streamSettings = settings;
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = false;
    stopped_ = false;
    triggered_ = false;
    complete_ = false;
    firstChunkPending_ = true;
    sampleRate_ = settings.sampleRate;
    anyTriggerEnabled_ = std::any_of(settings.channels.begin(), settings.channels.end(),
                                     [](const OscilloscopeChannelSettings& c) { return c.triggerEnabled; });
    recordLength_ = settings.recordLength;
    // The cap keeps the subtraction for toAppend_ from wrapping below zero. A record of 1000
    // samples with a ratio of 0.25 gives 250 pre-samples and 750 to append after the trigger.
    preSamples_ = std::min(roundToU64(static_cast<double>(recordLength_) * settings.preSampleRatio), recordLength_);
    // A negative time-out waits for ever.
    timeoutArmed_ = anyTriggerEnabled_ && settings.triggerTimeout >= 0;
    // Counted in samples: 0.5 at a rate of 1000000 gives 500000. With no channel trigger enabled
    // the time-out stays unarmed, and the run waits for forceTrigger().
    timeoutRemaining_ = timeoutArmed_ ? truncateCount(sampleRate_ * settings.triggerTimeout) : 0;
    // Chunks of about a tenth of a second keep the search and the copy cheap.
    const uint64_t chunk = sourceVerifier->verifyRecordLength(roundToU64(sampleRate_ / 10), kMeasureModeStream,
                                                              settings.resolution, channelEnables(settings));
    // At least 1, so that every chunk makes progress, and within 32 bits because getData() takes
    // its length as uint32_t.
    chunkLength_ = static_cast<uint32_t>(std::clamp<uint64_t>(chunk, 1, std::numeric_limits<uint32_t>::max()));
    triggerIndex_ = 0;
    writeIndex_ = 0;
    validPreSamples_ = 0;
    // Samples that must pass before the search begins, so that the pre-samples are complete.
    // Without presamplesValid the trigger may come earlier, and validPreSamples_ then tells how
    // many are real.
    holdOff_ = settings.presamplesValid ? preSamples_ : 0;
    toAppend_ = recordLength_ - preSamples_;
    for (size_t i = 0; i < channels_.size(); ++i) {
      ChannelState& state = channels_[i];
      state.ring.clear();
      state.chunk.clear();
      state.search.reset();
      // The settings may list fewer channels than the hardware has; the rest stay disabled with
      // empty rings.
      const OscilloscopeChannelSettings* channel = i < settings.channels.size() ? &settings.channels[i] : nullptr;
      state.enabled = channel != nullptr && channel->enabled;
      state.triggerEnabled = state.enabled && anyTriggerEnabled_ && channel->triggerEnabled;
      if (!state.triggerEnabled) continue;
      state.triggerKind = channel->triggerKind;
      state.triggerLevels = channel->triggerLevels;
      state.triggerHystereses = channel->triggerHystereses;
      state.triggerCondition = channel->triggerCondition;
      state.triggerTimes = channel->triggerTimes;
    }
    forceRequested_.store(false);
    streamSettings.recordLength = chunkLength_;
  }
  // The wrapper applies pre-samples and time-out itself, so the stream runs without them. The run
  // state above is complete before the source starts, since a first chunk may arrive on another
  // thread before start() returns.
  streamSettings.measureMode = kMeasureModeStream;
  streamSettings.presamplesValid = false;
  streamSettings.preSampleRatio = 0;
  streamSettings.triggerDelay = 0;
  streamSettings.triggerTimeout = 0;
  return source->start(streamSettings, flag);
}

uint32_t HardwareOscilloscopeVirtualBlockMode::stop() {
  const auto source = source_;
  if (!emulating_.load()) return source->stop();
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    // A completed or failed record has stopped the stream already; the
    // caller's run has ended all the same.
    if (stopped_) return 1;
    stopped_ = true;
  }
  // Outside the lock: a source that reports synchronously while it stops
  // finds the wrapper free.
  return source->stop();
}

bool HardwareOscilloscopeVirtualBlockMode::forceTrigger() {
  const auto source = source_;
  if (!emulating_.load()) return source->forceTrigger();
  std::lock_guard lock(mutex_);
  // Refused during the hold-off because the pre-samples would be incomplete, and after the trigger
  // because its position is already fixed.
  if (triggered_ || holdOff_ != 0) return false;
  forceRequested_.store(true);
  return true;
}

void HardwareOscilloscopeVirtualBlockMode::eventDataOverflow() {
  if (emulating_.load()) {
    std::lock_guard lock(mutex_);
    // A finished record is no longer touched by the stream, so a late overflow does not concern
    // it.
    if (complete_) return;
  }
  emitEvent(Event::DataOverflow, 0);
}

void HardwareOscilloscopeVirtualBlockMode::eventDataReady() {
  if (!emulating_.load()) {
    emitEvent(Event::DataReady, 0);
    return;
  }
  bool completed = false;
  {
    std::lock_guard lock(mutex_);
    // Chunks still under way after a stop or a completed record are dropped here, which leaves the
    // rings as they are for getData().
    if (complete_ || stopRequested_ || stopped_) return;
    completed = takeChunk();
    // Marked before the lock goes, so that a stop from another thread finds
    // the stream already stopped.
    if (completed) stopped_ = true;
  }
  if (!completed) return;
  source_->stop();
  // Emitted without the lock: the application may stop or force from its
  // data-ready callback on this very thread.
  emitEvent(Event::DataReady, 0);
}

// An example: a record of 1000 with 250 pre-samples, hold-off 250 and chunks of 400. The first
// chunk is searched from sample 250, finds nothing, and its last 250 samples are kept. The second
// triggers at sample 100: triggerIndex_ is 350, toAppend_ rises from 750 to 850, and all 400
// samples are copied. The third adds 400 and the fourth the last 50, which completes the record.
bool HardwareOscilloscopeVirtualBlockMode::takeChunk() {
  const uint64_t C = chunkLength_;
  const uint64_t P = preSamples_;
  if (firstChunkPending_) {
    for (uint16_t i = 0; i < channels_.size(); ++i) {
      ChannelState& state = channels_[i];
      if (!state.enabled) continue;
      const uint64_t sampleSize = dataRawTypeSize(source_->getDataRawType(i));
      // Allocated at the first chunk, when the source is asked for the sample type. Later code
      // recovers the sample size as the ring's byte size divided by recordLength_, so the two must
      // stay in step.
      state.ring.assign(recordLength_ * sampleSize, 0);
      state.chunk.assign(C * sampleSize, 0);
      if (state.triggerEnabled && !state.search) createTriggerSearch(i);
    }
    firstChunkPending_ = false;
  }
  std::vector<void*> buffers(channels_.size(), nullptr);
  for (size_t i = 0; i < channels_.size(); ++i) {
    if (channels_[i].enabled) buffers[i] = channels_[i].chunk.data();
  }
  source_->getData(buffers.data(), static_cast<uint16_t>(buffers.size()), 0, chunkLength_);

  uint64_t readOffset = 0;
  uint64_t count = C;
  if (triggered_) {
    count = std::min(toAppend_, C);
  } else {
    uint64_t trigger = C;
    if (holdOff_ >= C) {
      // A hold-off of 1000 with chunks of 400 falls to 600, then to 200, and the third chunk is
      // searched from sample 200.
      holdOff_ -= C;
    } else {
      const uint64_t first = holdOff_;
      holdOff_ = 0;
      trigger = findTrigger(first);
    }
    if (trigger >= C) {
      // Before the trigger only the most recent pre-samples matter.
      validPreSamples_ = std::min(P, validPreSamples_ + C);
      // With 250 pre-samples and chunks of 400 the copy starts at sample 150; with 600 pre-samples
      // the minimum keeps the offset at 0 and the whole chunk is taken.
      readOffset = C - std::min(P, C);
      count = std::min(P, C);
    } else {
      releaseTriggerSearches();
      uint64_t fromChunk = trigger;
      // When the chunk alone holds enough pre-samples, older ones are not needed: a trigger at 300
      // with 250 pre-samples copies from sample 50.
      if (trigger >= P) {
        readOffset = trigger - P;
        count = C - readOffset;
        fromChunk = P;
      }
      triggered_ = true;
      // The copy also carries the samples ahead of the trigger, so they are added to the
      // post-samples still due. fromChunk is at most preSamples_, which keeps the sum within
      // recordLength_.
      toAppend_ += fromChunk;
      // Must be computed before appendToRings() moves writeIndex_.
      triggerIndex_ = (writeIndex_ + fromChunk) % recordLength_;
      validPreSamples_ = std::min(P, validPreSamples_ + fromChunk);
      count = std::min(toAppend_, count);
    }
  }
  appendToRings(readOffset, count);
  if (!triggered_) return false;
  toAppend_ -= count;
  complete_ = toAppend_ == 0;
  return complete_;
}

uint64_t HardwareOscilloscopeVirtualBlockMode::findTrigger(uint64_t first) {
  const uint64_t C = chunkLength_;
  if (forceRequested_.load()) return first;
  uint64_t limit = C;
  if (timeoutArmed_) {
    // The time-out counts the searched samples from the end of the hold-off.
    if (first + timeoutRemaining_ >= C) {
      // Takes off the C - first samples searched here. With 500 remaining and chunks of 400
      // searched from 0, 100 are left, and the next chunk triggers at sample 100 at the latest.
      timeoutRemaining_ = first + timeoutRemaining_ - C;
    } else {
      limit = first + timeoutRemaining_;
    }
  }
  // Starts at the time-out position, or at C for none, and each hit can only lower it: the
  // earliest event on any channel wins.
  uint64_t trigger = limit;
  for (ChannelState& state : channels_) {
    if (!state.search) continue;
    const auto* samples = reinterpret_cast<const int16_t*>(state.chunk.data()) + first;
    uint32_t position = 0;
    if (state.search->search(samples, static_cast<uint32_t>(C - first), position)) {
      // The position counts from first: a hit at 30 in a search begun at 250 is sample 280 of the
      // chunk.
      trigger = std::min(trigger, first + position);
    }
  }
  return trigger;
}

void HardwareOscilloscopeVirtualBlockMode::createTriggerSearch(uint16_t channel) {
  requireInt16(source_->getDataRawType(channel));
  ChannelState& state = channels_[channel];
  const int64_t min = source_->getDataRawValueMin(channel);
  const int64_t max = source_->getDataRawValueMax(channel);
  const auto span = static_cast<double>(max - min);
  const auto level = [&](double fraction) {
    // Levels are fractions of the raw range: 0.5 between -32768 and 32767 gives 32767.5, rounded
    // to 32768, and so the raw level 0.
    return static_cast<int16_t>(std::clamp<int64_t>(min + roundTo<int64_t>(fraction * span), INT16_MIN, INT16_MAX));
  };
  const auto clampToRange = [&](int64_t x) {
    // std::clamp needs its lower bound not above the upper one; the inner std::max ensures that
    // even for a reversed range.
    return static_cast<int16_t>(std::clamp<int64_t>(std::clamp(x, min, std::max(min, max)), INT16_MIN, INT16_MAX));
  };
  const int16_t level1 = level(state.triggerLevels[0]);
  const int16_t level2 = level(state.triggerLevels[1]);
  const int64_t hysteresis = roundTo<int64_t>(state.triggerHystereses[0] * span);
  // Converted to samples, 0.001 at a rate of 1000000 being 1000; negative or NaN products become 0
  // and huge ones the largest uint32_t.
  const uint32_t duration = roundTo<uint32_t>(state.triggerTimes[0] * sampleRate_);
  // Sorted so that a window works whichever of its two levels is the higher.
  const int16_t low = std::min(level1, level2);
  const int16_t high = std::max(level1, level2);
  const bool longerThan = state.triggerCondition == kConditionLongerThan;
  switch (state.triggerKind) {
    case 0:
      // The second threshold lies below the level by the hysteresis for a rising edge, and above
      // it for a falling one.
      state.search =
          std::make_unique<VirtualBlockModeTriggerRisingEdge<int16_t>>(level1, clampToRange(level1 - hysteresis));
      return;
    case 1:
      state.search =
          std::make_unique<VirtualBlockModeTriggerFallingEdge<int16_t>>(level1, clampToRange(level1 + hysteresis));
      return;
    case 2:
      if (longerThan) {
        state.search = std::make_unique<VirtualBlockModeTriggerInsideWindowLongerThan<int16_t>>(low, high, duration);
      } else {
        state.search = std::make_unique<VirtualBlockModeTriggerInsideWindow<int16_t>>(low, high);
      }
      return;
    case 3:
      if (longerThan) {
        state.search = std::make_unique<VirtualBlockModeTriggerOutsideWindowLongerThan<int16_t>>(low, high, duration);
      } else {
        state.search = std::make_unique<VirtualBlockModeTriggerOutsideWindow<int16_t>>(low, high);
      }
      return;
    default: throw std::runtime_error("Trigger kind not supported!");
  }
}

// Once the trigger is found the remaining chunks are just copied, so the searches are freed; the
// next run builds new ones with its own levels.
void HardwareOscilloscopeVirtualBlockMode::releaseTriggerSearches() {
  for (uint16_t i = 0; i < channels_.size(); ++i) {
    if (!channels_[i].search) continue;
    requireInt16(source_->getDataRawType(i));
    channels_[i].search.reset();
  }
}

void HardwareOscilloscopeVirtualBlockMode::appendToRings(uint64_t readOffset, uint64_t count) {
  const uint64_t N = recordLength_;
  for (ChannelState& state : channels_) {
    if (!state.enabled || state.ring.empty()) continue;
    const uint64_t size = state.ring.size() / N;
    // Splits the copy at the ring's end: 400 samples at index 650 of 1000 put 350 at the end and
    // 50 at the front. One wrap is enough because count never exceeds recordLength_.
    const uint64_t head = std::min(count, N - writeIndex_);
    const uint8_t* from = state.chunk.data() + readOffset * size;
    std::memcpy(state.ring.data() + writeIndex_ * size, from, head * size);
    std::memcpy(state.ring.data(), from + head * size, (count - head) * size);
  }
  // Moved once after the loop, as all channels share the same write position.
  writeIndex_ = (writeIndex_ + count) % N;
}

uint32_t HardwareOscilloscopeVirtualBlockMode::getData(void** buffers, uint16_t channelCount, uint64_t start,
                                                       uint32_t length) {
  if (!emulating_.load()) return source_->getData(buffers, channelCount, start, length);
  // The rings are read without the mutex, so this belongs after data ready, when complete_ keeps
  // takeChunk() away from them, and before the next start().
  const uint64_t N = recordLength_;
  if (buffers == nullptr) return length;
  // start counts from the first pre-sample. Adding N first keeps the unsigned difference from
  // wrapping: trigger index 350, 250 pre-samples and start 0 give 1100 % 1000, index 100.
  const uint64_t first = (N + triggerIndex_ + start % N - preSamples_) % N;
  for (uint16_t i = 0; i < channelCount && i < channels_.size(); ++i) {
    const std::vector<uint8_t>& ring = channels_[i].ring;
    if (buffers[i] == nullptr || ring.empty()) continue;
    const uint64_t size = ring.size() / N;
    auto* out = static_cast<uint8_t*>(buffers[i]);
    uint64_t at = first;
    for (uint64_t done = 0; done < length;) {
      // Copies up to the ring's end, then goes on at its front: 1000 samples from index 100 take a
      // stretch of 900 and one of 100.
      const uint64_t stretch = std::min<uint64_t>(length - done, N - at);
      std::memcpy(out + done * size, ring.data() + at * size, stretch * size);
      done += stretch;
      at = (at + stretch) % N;
    }
  }
  return length;
}

uint64_t HardwareOscilloscopeVirtualBlockMode::getValidPreSampleCount() {
  // May be less than the requested pre-samples: a trigger at sample 100 of the first chunk without
  // a hold-off leaves 100 of 250, and the ring positions before them still hold zeros.
  return emulating_.load() ? validPreSamples_ : source_->getValidPreSampleCount();
}

}  // namespace korvex::hw

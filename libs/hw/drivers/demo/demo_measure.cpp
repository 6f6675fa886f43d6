// SPDX-License-Identifier: GPL-3.0-or-later
// The measuring thread of the demo oscilloscope: for each accepted start it
// produces what a real instrument would, paced in real time from the sample
// rate, with the data synthesised by the channels' signal generators and the
// trigger point found by the software triggers.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <thread>
#include <utility>

#include <libkorvex-tp.h>

#include "devicemodel/failure_report.h"
#include "drivers/demo/hardware_oscilloscope_demo.h"

namespace korvex::hw {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Samples to an unsigned count, saturated; negative and NaN give 0.
uint64_t toCount(double samples) {
  if (!(samples > 0)) return 0;
  if (samples >= 1.8446744073709552e19) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(samples);
}

// Runs the jobs on the default pool, the last on the calling thread, and
// waits for all; the first failure of a job is rethrown here.
void runParallel(std::vector<std::function<void()>>& jobs) {
  struct Job {
    std::function<void()>* body;
    std::exception_ptr failure;
    static void run(void* argument) {
      auto* job = static_cast<Job*>(argument);
      try {
        (*job->body)();
      } catch (...) {
        job->failure = std::current_exception();
      }
    }
  };
  std::vector<Job> records(jobs.size());
  std::vector<korvex_tp_task> tasks;
  for (size_t n = 0; n < jobs.size(); ++n) {
    records[n].body = &jobs[n];
    korvex_tp_task task = n + 1 < jobs.size() ? korvex_tp_new_task(&Job::run, &records[n]) : nullptr;
    // Without a pool, and for the last job, the work runs here.
    if (task == nullptr) Job::run(&records[n]);
    tasks.push_back(task);
  }
  korvex_tp_wait(tasks.data(), tasks.size());
  for (korvex_tp_task task : tasks) korvex_tp_task_delete(task);
  for (const Job& record : records)
    if (record.failure) std::rethrow_exception(record.failure);
}

// Measurement numbers (mod 32) that end with an emulated radio failure.
constexpr std::array<uint32_t, 4> kRadioFailureMeasurements{4, 20, 21, 22};

}  // namespace

void HardwareOscilloscopeDemo::measure() {
  std::unique_lock lock(stateLock_);
  for (;;) {
    armed_ = false;
    measuring_ = false;
    starting_ = false;
    idle_.notify_all();
    wake_.wait(lock, [this] { return armed_ || exit_; });
    if (exit_) return;
    ++measurementCounter_;
    validPreSamples_ = 0;
    measuring_ = true;
    triggered_ = false;
    lock.unlock();
    // A failure ends this measurement only and the thread returns to idle,
    // ready for the next start. The device ends its run as for a lost
    // connection and tells the application.
    try {
      runMeasurement();
    } catch (...) {
      reportBackgroundFailure("demo measurement");
      post(&AbstractHardwareOscilloscope::eventRfFailure);
    }
    lock.lock();
  }
}

void HardwareOscilloscopeDemo::runMeasurement() {
  if (current_.probelinkTest) return runProbelinkTest();
  if (current_.measureMode == kMeasureModeBlock) return runBlock();
  if (current_.measureMode == kMeasureModeStream) return runStream();
  throw std::runtime_error("Unknown measure mode");
}

bool HardwareOscilloscopeDemo::stillArmed() {
  std::lock_guard lock(stateLock_);
  return armed_ && !exit_;
}

void HardwareOscilloscopeDemo::post(void (AbstractHardwareOscilloscope::*event)()) {
  eventLoop().post([this, event] { (this->*event)(); });
}

void HardwareOscilloscopeDemo::sleepFor(double seconds) {
  if (!(seconds > 0)) return;
  // A stop or the destructor cuts the sleep short: at slow rates the rest of
  // a record can last minutes, and the caller waits for the thread to idle.
  std::unique_lock lock(stateLock_);
  wake_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return exit_ || !armed_; });
}

void HardwareOscilloscopeDemo::runProbelinkTest() {
  for (uint16_t n = 0; n < channelCount_; ++n) {
    const bool enabled = n < current_.channels.size() && current_.channels[n].enabled;
    probelinkResult_[n] = !enabled ? 0 : generators_[n]->getSignalType() != hwdsNone ? 2 : 1;
  }
  sleepFor(0.02);
  if (stillArmed()) post(&AbstractHardwareOscilloscope::eventDataReady);
}

Trigger::Levels HardwareOscilloscopeDemo::computeTriggerLevels(uint16_t channel) const {
  const OscilloscopeChannelSettings& c = current_.channels[channel];
  double a = 0, b = 0, h0 = 0, h1 = 0, low = 0, high = 0;
  if (rawType_[channel] == DataRawType::Float32) {
    // Resistance: levels are fractions of the range, in ohm, within [0, range].
    const double range = getInfo().channels[channel].ranges[static_cast<size_t>(c.coupling)][c.rangeIndex];
    a = c.triggerLevels[0] * range;
    b = c.triggerLevels[1] * range;
    h0 = c.triggerHystereses[0] * range;
    h1 = c.triggerHystereses[1] * range;
    high = range;
  } else {
    const auto rmin = static_cast<double>(rawMin_[channel]);
    const double span = static_cast<double>(rawMax_[channel] - rawMin_[channel] + 1);
    a = std::round(c.triggerLevels[0] * span + rmin);
    b = std::round(c.triggerLevels[1] * span + rmin);
    h0 = std::round(c.triggerHystereses[0] * span);
    h1 = std::round(c.triggerHystereses[1] * span);
    low = rmin;
    high = static_cast<double>(rawMax_[channel]);
  }
  if (c.triggerKind == kTriggerKindEdge) b = a;
  if (!(b > a)) {
    std::swap(a, b);
    std::swap(h0, h1);
  }
  auto clip = [&](double v) { return std::clamp(v, low, high); };
  return {b, clip(b + h1), clip(b - h1), a, clip(a + h0), clip(a - h0)};
}

bool HardwareOscilloscopeDemo::canTrigger(uint16_t channel) {
  const OscilloscopeChannelSettings& c = current_.channels[channel];
  if (!c.triggerEnabled) return false;
  const auto [min, max] = generators_[channel]->getSignalRange();
  const Trigger::Levels l = computeTriggerLevels(channel);
  switch (c.triggerKind) {
    case 0:
    case 8:
    case 13: return min <= l.upperMinus && max >= l.upper;
    case 1:
    case 7:
    case 14: return min <= l.upper && max >= l.upperPlus;
    case 2: return min <= l.upper && max >= l.lower;
    case 3: return max >= l.upper || min <= l.lower;
    case 4:
    case 5: return (min <= l.upper && max >= l.upperPlus) || (min <= l.lowerMinus && max >= l.lower);
    case 6: return (min <= l.upperMinus && max >= l.upper) || (min <= l.lower && max >= l.lowerPlus);
    default: return true;
  }
}

void HardwareOscilloscopeDemo::generateChannels(size_t which, uint64_t at, uint64_t count) {
  std::vector<uint16_t> channels;
  for (uint16_t n = 0; n < channelCount_; ++n)
    if (n < current_.channels.size() && current_.channels[n].enabled && buffers_[n].size() > which)
      channels.push_back(n);
  if (channels.empty() || count == 0) return;
  const size_t threads = std::max<size_t>(1, std::thread::hardware_concurrency());
  const size_t groups = std::min(channels.size(), threads);
  std::vector<std::function<void()>> jobs;
  size_t first = 0;
  for (size_t g = 0; g < groups; ++g) {
    const size_t size = channels.size() / groups + (g < channels.size() % groups ? 1 : 0);
    jobs.emplace_back([this, which, at, count,
                       group = std::vector<uint16_t>(channels.begin() + first, channels.begin() + first + size)] {
      for (uint16_t n : group) {
        const uint64_t bytes = dataRawTypeSize(rawType_[n]);
        generators_[n]->generate(buffers_[n][which].data() + at * bytes, count);
      }
    });
    first += size;
  }
  runParallel(jobs);
}

void HardwareOscilloscopeDemo::runBlock() {
  const uint64_t recordLength = current_.recordLength;
  const double rate = current_.sampleRate;
  const uint64_t pre =
      std::min(recordLength, toCount(std::round(static_cast<double>(recordLength) * current_.preSampleRatio)));
  bool anyCan = false;
  for (uint16_t n = 0; n < channelCount_ && n < current_.channels.size(); ++n) {
    current_.channels[n].triggerEnabled = canTrigger(n);
    anyCan = anyCan || current_.channels[n].triggerEnabled;
  }
  // The simulated signal has run since long before the start, so every pre-sample is the
  // signal's, with pre-samples valid on or off: the search begins once they are all there. An
  // early trigger would otherwise leave part of them unmeasured, and the device reads those as
  // raw zero: a step to 0 V that the signal does not have.
  uint64_t elapsed = pre;
  std::vector<uint64_t> startPositions;
  for (const auto& g : generators_) startPositions.push_back(g->getPosition());

  const double t = current_.triggerTimeout;
  const bool anyInput = std::any_of(current_.triggerInputs.begin(), current_.triggerInputs.end(),
                                    [](const TriggerInputSettings& i) { return i.enabled; });
  uint64_t validPre = 0;
  const bool immediate = std::fabs(t) < 1e-12 || (!anyCan && !anyInput && t < 0 && t != -1 && !std::isinf(t));
  if (immediate) {
    validPre = pre;
    std::lock_guard lock(stateLock_);
    validPreSamples_ = validPre;
  } else {
    BlockEnd end = BlockEnd::Triggered;
    if (anyCan) {
      end = searchTrigger(pre, elapsed, startPositions);
    } else if (t > 0) {
      sleepFor(std::trunc(t * 1000) / 1000 + 0.001);
      elapsed += toCount(std::ceil(t * rate));
      timeoutTriggered_ = true;
    } else {
      end = waitForForce(elapsed);
    }
    if (end == BlockEnd::Dropped || !finishTrigger(pre, elapsed, startPositions, validPre)) return;
  }

  const auto recordStart = Clock::now();
  generateChannels(0, pre - validPre, validPre + recordLength - pre);
  sleepFor(static_cast<double>(recordLength - pre) / rate - secondsSince(recordStart));
  if (stillArmed()) post(&AbstractHardwareOscilloscope::eventDataReady);
}

HardwareOscilloscopeDemo::BlockEnd HardwareOscilloscopeDemo::searchTrigger(
    uint64_t /*pre*/, uint64_t& elapsed, const std::vector<uint64_t>& startPositions) {
  const double rate = current_.sampleRate;
  const double t = current_.triggerTimeout;
  // At least one sample per round, so slow sample rates still advance.
  const uint64_t chunk = std::max<uint64_t>(1, std::min<uint64_t>(toCount(std::trunc(rate / 10)), 100000));
  uint64_t remaining = t > 0 ? toCount(std::ceil(t * rate)) : 0;

  struct Search {
    uint16_t channel;
    std::vector<uint8_t> buffer;
    std::unique_ptr<Trigger::Trigger> trigger;
    uint64_t result = 0;
  };
  std::vector<Search> searches;
  for (uint16_t n = 0; n < channelCount_ && n < current_.channels.size(); ++n) {
    if (!current_.channels[n].triggerEnabled) continue;
    auto trigger = Trigger::createSoftwareTrigger(current_.channels[n], rawType_[n], rate, computeTriggerLevels(n));
    if (!trigger) continue;
    searches.push_back({n, std::vector<uint8_t>(chunk * dataRawTypeSize(rawType_[n])), std::move(trigger)});
    generators_[n]->setPosition(startPositions[n] + elapsed);
  }
  if (searches.empty()) return waitForForce(elapsed);

  for (;;) {
    const auto roundStart = Clock::now();
    std::vector<std::function<void()>> jobs;
    for (Search& s : searches) {
      jobs.emplace_back([this, &s, chunk] {
        generators_[s.channel]->generate(s.buffer.data(), chunk);
        s.result = s.trigger->search(s.buffer.data(), chunk);
      });
    }
    runParallel(jobs);

    uint64_t v = chunk;
    int triggeredChannel = -1;
    for (const Search& s : searches) {
      if (s.result < v) {
        v = s.result;
        triggeredChannel = s.channel;
      }
    }
    bool ended = triggeredChannel >= 0;
    {
      std::lock_guard lock(stateLock_);
      if (triggeredChannel >= 0) {
        std::fill(channelTriggered_.begin(), channelTriggered_.end(), false);
        channelTriggered_[static_cast<size_t>(triggeredChannel)] = true;
        timeoutTriggered_ = false;
        forceTriggered_ = false;
      }
      if (t > 0 && v > remaining) {
        std::fill(channelTriggered_.begin(), channelTriggered_.end(), false);
        timeoutTriggered_ = true;
        v = remaining;
        ended = true;
      }
    }
    elapsed += v;
    if (ended) return BlockEnd::Triggered;

    sleepFor(static_cast<double>(chunk) / rate - secondsSince(roundStart));
    if (t > 0) remaining -= chunk;
    std::lock_guard lock(stateLock_);
    if (forceRequest_) {
      std::fill(channelTriggered_.begin(), channelTriggered_.end(), false);
      forceTriggered_ = true;
      return BlockEnd::Triggered;
    }
    if (!armed_ || exit_) return BlockEnd::Dropped;
  }
}

HardwareOscilloscopeDemo::BlockEnd HardwareOscilloscopeDemo::waitForForce(uint64_t& elapsed) {
  const auto waitStart = Clock::now();
  std::unique_lock lock(stateLock_);
  wake_.wait(lock, [this] { return forceRequest_ || !armed_ || exit_; });
  if (!forceRequest_ || !armed_ || exit_) return BlockEnd::Dropped;
  elapsed += toCount(std::trunc(secondsSince(waitStart) * current_.sampleRate));
  std::fill(channelTriggered_.begin(), channelTriggered_.end(), false);
  forceTriggered_ = true;
  return BlockEnd::Triggered;
}

bool HardwareOscilloscopeDemo::finishTrigger(uint64_t pre, uint64_t elapsed,
                                             const std::vector<uint64_t>& startPositions, uint64_t& validPre) {
  validPre = std::min(pre, elapsed);
  for (size_t n = 0; n < generators_.size(); ++n) generators_[n]->setPosition(startPositions[n] + elapsed - validPre);
  {
    std::lock_guard lock(stateLock_);
    if (!armed_ || exit_) return false;
    validPreSamples_ = validPre;
    triggered_ = true;
    const uint32_t number = measurementCounter_ % 32;
    if (radioFailureEmulation_ && std::find(kRadioFailureMeasurements.begin(), kRadioFailureMeasurements.end(),
                                            number) != kRadioFailureMeasurements.end()) {
      post(&AbstractHardwareOscilloscope::eventRfFailure);
      return false;
    }
  }
  post(&AbstractHardwareOscilloscope::eventTriggered);
  return true;
}

// The stream runs on the instrument's clock, as a real one does: block k
// holds the samples k * L to (k + 1) * L - 1 of the run and is complete at
// (k + 1) * L / rate. Its samples need a free buffer when its first one is
// due, and an instrument still busy with an earlier block has no time for the
// blocks whose last sample has come meanwhile: either way the block is lost,
// counted, and the run raises its overflow once. Later blocks keep their
// places in the run, so every delivered block holds the signal of its time.
void HardwareOscilloscopeDemo::runStream() {
  const uint64_t recordLength = current_.recordLength;
  const double blockSeconds = static_cast<double>(recordLength) / current_.sampleRate;
  std::function<void()> blockHook;
  {
    std::lock_guard lock(stateLock_);
    blockHook = streamBlockHook_;
  }
  std::vector<uint64_t> startPositions;
  for (const auto& g : generators_) startPositions.push_back(g->getPosition());
  const auto streamStart = Clock::now();
  bool overflowed = false;
  const auto lose = [&](uint64_t blocks) {
    lostSamples_ += blocks * recordLength;
    if (std::exchange(overflowed, true)) return;
    post(&AbstractHardwareOscilloscope::eventDataOverflow);
  };
  for (uint64_t block = 0;;) {
    size_t which = 0;
    bool bufferFree = false;
    {
      std::lock_guard lock(stateLock_);
      bufferFree = producedBlocks_ < readBlocks_ + kStreamBuffers;
      which = producedBlocks_ % kStreamBuffers;
    }
    if (bufferFree) {
      for (size_t n = 0; n < generators_.size(); ++n)
        generators_[n]->setPosition(startPositions[n] + block * recordLength);
      generateChannels(which, 0, recordLength);
      if (blockHook) blockHook();
    } else {
      lose(1);
    }
    sleepFor(static_cast<double>(block + 1) * blockSeconds - secondsSince(streamStart));
    // A block whose time was cut short by a stop was never measured.
    if (!stillArmed()) return;
    if (bufferFree) {
      {
        std::lock_guard lock(stateLock_);
        ++producedBlocks_;
      }
      post(&AbstractHardwareOscilloscope::eventDataReady);
    }
    // The block in progress now; those before it that were never begun are lost.
    const uint64_t current = toCount(secondsSince(streamStart) / blockSeconds);
    if (current > block + 1) lose(current - block - 1);
    block = std::max(block + 1, current);
  }
}

}  // namespace korvex::hw

/*
 * Simulates an oscilloscope without hardware: the caller's thread configures one signal generator
 * per channel, and a measuring thread works on the sample buffers. The constructor fills the
 * capability record, starts that thread and then fits the record to what software triggering
 * offers. A start prepares generators, raw formats and buffers, then hands over by setting armed_
 * under stateLock_ and notifying wake_; stop and the next start wait on idle_ for measuring_ to
 * clear. getData copies samples out and, for a stream, releases the oldest unread block.
 */
#include "drivers/demo/hardware_oscilloscope_demo.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>

namespace korvex::hw {

namespace {

constexpr uint32_t kMeasureModeBlockBit = 1u << kMeasureModeBlock;
constexpr uint32_t kServiceChannelFlag = 0x50001;
constexpr uint32_t kServiceRadioFailure = 0x1090001;

// The 1 is widened to 64 bits before the shift, so kinds numbered 32 to 63 keep their bit.
constexpr uint64_t kindBit(int32_t kind) { return uint64_t(1) << kind; }
// What software triggering finds: every kind but the pulse width of either polarity.
constexpr uint64_t kDemoTriggerKinds = (kindBit(kTriggerKindNone) - 1) & ~kindBit(kTriggerKindPulseWidthEither);
// The kinds on whose windows software triggering sets no condition.
constexpr int32_t kWindowKinds[] = {kTriggerKindInWindow, kTriggerKindOutWindow, kTriggerKindEnterWindow,
                                    kTriggerKindExitWindow};

// Every start places the signals at one random point of their period.
double randomFraction() {
  // One engine per thread needs no lock. Two 32-bit draws form one 64-bit number, scaled by 2^-64:
  // a high word of 0x80000000 with a low word of 0 gives 0.5.
  thread_local std::mt19937 engine{std::random_device{}()};
  const uint64_t high = engine();
  const uint64_t low = engine();
  return static_cast<double>((high << 32) | low) * 0x1p-64;
}

struct ChannelDefaults {
  int32_t kind;
  double amplitude;
  double offset;
  double symmetry;
  double phase;
};
// Further channels start over at the first entry: index 7 takes entry 7 % 6 = 1, the square wave
// of amplitude 5.
constexpr std::array<ChannelDefaults, 6> kChannelDefaults{{
    {hwdsSine, 2, 1, 0.5, 0},
    {hwdsSquare, 5, -1.5, 0.5, 0},
    {hwdsTriangle, 1.7, 0.4, 0.5, 23.0 / 24},
    {hwdsSquare, 5, -0.2, 0.2, 23.0 / 24},
    {hwdsTriangle, 5, 0, 1, 11.0 / 12},
    {hwdsSquare, 1, -1, 0.9, 11.0 / 12},
}};

void setBattery(BatteryState& battery, bool present) {
  if (!present) return;
  battery.hasBattery = true;
  battery.charge = 75;
  battery.timeToEmpty = -1;
  battery.timeToFull = 30;
  battery.charging = true;
  battery.chargerConnected = true;
  battery.broken = false;
}

}  // namespace

void applyDemoBattery(BatteryState& battery, bool present) { setBattery(battery, present); }

HardwareOscilloscopeDemo::HardwareOscilloscopeDemo(const DeviceInfo& deviceInfo, uint16_t channelCount,
                                                   const OscilloscopeInfoFiller& fillInfo,
                                                   const OscilloscopeVerifierFactory& createVerifier, uint16_t flags)
    : AbstractHardwareOscilloscope(channelCount),
      flags_(flags),
      channelCount_(channelCount),
      buffers_(channelCount),
      probelinkResult_(channelCount, 0) {
  getDeviceInfo() = deviceInfo;
  OscilloscopeInfo& record = info();
  // Must come before the verifier is made, because the factory is given this record.
  fillInfo(record, deviceInfo);
  setVerifier(createVerifier(record, deviceInfo.productId));
  setBattery(battery(), (flags_ & 0xFF) != 0);
  for (uint16_t n = 0; n < channelCount; ++n) {
    generators_.push_back(std::make_unique<DemoSignalGenerator>());
    rawMin_.push_back(0);
    rawZero_.push_back(0);
    rawMax_.push_back(0);
    rawType_.push_back(DataRawType{0});
  }
  // Started once nothing above can throw: a failed construction leaves no thread behind.
  thread_ = std::thread([this] { measure(); });
  {
    // The measuring thread runs from here on, so shared state is touched under the lock.
    std::unique_lock lock(stateLock_);
    channelTriggered_.assign(channelCount, false);
    idle_.wait(lock, [this] { return !starting_; });
  }

  // Evaluated before the block bit may be added below, so a record that arrives without it takes
  // its rate from the stream list.
  const int mode = (record.measureModes & kMeasureModeBlockBit) != 0 ? kMeasureModeBlock : kMeasureModeStream;
  const double rateMax = record.sampleRateMax[mode].empty() ? 0 : record.sampleRateMax[mode].front();
  for (uint16_t n = 0; n < channelCount; ++n) {
    DemoSignalGenerator& g = *generators_[n];
    const ChannelDefaults& d = kChannelDefaults[n % kChannelDefaults.size()];
    // At rateMax, 5000 samples span two periods: 500 MHz gives 200 kHz. An empty rate list gives
    // frequency 0.
    g.setFrequency(rateMax * 2 / 5000);
    g.setSignalType(d.kind);
    g.setAmplitude(d.amplitude);
    g.setOffset(d.offset);
    g.setSymmetry(d.symmetry);
    g.setPhase(d.phase);
  }

  // Software triggering offers neither the pulse width of either polarity nor
  // conditions on the window kinds, and the measuring thread fills one segment.
  if ((record.measureModes & kMeasureModeBlockBit) == 0 && record.recordLengthMax[kMeasureModeBlock] != 0)
    record.measureModes |= kMeasureModeBlockBit;
  // Outside stream mode getData reads buffer 0 only, which fits a limit of one segment.
  record.segmentCountMax = 1;
  for (ChannelInfo& channel : record.channels) {
    if (channel.bandwidths.size() > 1) channel.bandwidths = {channel.bandwidths.back()};
    channel.triggerKinds &= kDemoTriggerKinds;
    for (int32_t kind : kWindowKinds) channel.triggerConditions[kind] = 0;
  }
  eventLoop().start();
}

// The join must come before the members go, since the thread runs on this object and destroying a
// joinable std::thread terminates the program.
HardwareOscilloscopeDemo::~HardwareOscilloscopeDemo() {
  eventSignal().disconnectAll();
  eventLoop().stop();
  {
    std::lock_guard lock(stateLock_);
    // Set under the lock, so the thread cannot test the flag, miss the notification and then sleep
    // on.
    exit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

bool HardwareOscilloscopeDemo::isChannelTriggered(uint16_t channel) {
  std::lock_guard lock(stateLock_);
  return channel < channelTriggered_.size() && channelTriggered_[channel];
}

// Returns false when the previous run does not end in time; throws for a resolution outside 1 to
// 16 bits or an index outside the range tables. Arming comes last, so a throw leaves no new run
// pending.
bool HardwareOscilloscopeDemo::start(const OscilloscopeSettings& settings, bool configureOnly) {
  if (configureOnly) return true;
  {
    std::unique_lock lock(stateLock_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    if (!idle_.wait_until(lock, deadline, [this] { return !measuring_ && !armed_; })) return false;
  }
  // Drawn once per start and shared, so the channels do not each begin at a point of their own.
  const double x = randomFraction();
  const bool block = settings.measureMode == kMeasureModeBlock;
  for (uint16_t n = 0; n < channelCount_; ++n) {
    const OscilloscopeChannelSettings& c = settings.channels.at(n);
    const double range = getInfo().channels.at(n).ranges.at(static_cast<size_t>(c.coupling)).at(c.rangeIndex);
    DemoSignalGenerator& g = *generators_[n];
    if (c.coupling == kDemoCouplingOhm) {
      g.setRange(0, range);
      rawType_[n] = DataRawType::Float32;
      rawMin_[n] = rawZero_[n] = rawMax_[n] = 0;
    } else {
      g.setRange(-range, range);
      // 8 bits give UInt8 codes with zero at 128 and maximum 255; 12 bits give UInt16 with 2048
      // and 4095. The check precedes the shifts, which need a valid bit count.
      const int bits = settings.resolution;
      if (bits > 16 || bits < 1) throw std::runtime_error("Unsupported resolution");
      rawType_[n] = bits > 8 ? DataRawType::UInt16 : DataRawType::UInt8;
      rawMin_[n] = 0;
      rawZero_[n] = int64_t{1} << (bits - 1);
      rawMax_[n] = (int64_t{1} << bits) - 1;
    }
    g.setCoupling(c.coupling);
    g.setRawFormat(rawType_[n], rawMin_[n], rawZero_[n], rawMax_[n]);
    g.setSampleRate(settings.sampleRate);
    g.setStartPosition(x);

    const size_t count = block                                        ? settings.segmentCount
                         : settings.measureMode == kMeasureModeStream ? kStreamBuffers
                                                                      : 0;
    const uint64_t bytes = settings.recordLength * dataRawTypeSize(rawType_[n]);
    auto& buffers = buffers_[n];
    // Buffers of the right shape are kept, old samples included. The count test must precede
    // front(), which an empty vector does not allow.
    if (buffers.size() != count || (count > 0 && buffers.front().size() != bytes))
      buffers.assign(count, std::vector<uint8_t>(bytes, 0));
  }
  current_ = settings;

  std::lock_guard lock(stateLock_);
  // The lock was free during the setup, so the state is tested again before arming.
  if (measuring_ || armed_) return false;
  // Results and counters are reset under the same lock that sets armed_, so whoever sees the new
  // run under it also sees them cleared.
  std::fill(channelTriggered_.begin(), channelTriggered_.end(), false);
  timeoutTriggered_ = false;
  forceTriggered_ = false;
  armed_ = true;
  forceRequest_ = false;
  readBlocks_ = 0;
  producedBlocks_ = 0;
  lostSamples_ = 0;
  wake_.notify_all();
  return true;
}

uint32_t HardwareOscilloscopeDemo::stop() {
  std::unique_lock lock(stateLock_);
  if (!armed_ && !measuring_) return 1;
  // 0 means not stopped: the run is armed but not taken up, or already disarmed and still
  // measuring.
  if (!armed_ || !measuring_) return 0;
  armed_ = false;
  wake_.notify_all();
  // The wait gives up stateLock_ while it sleeps, so the measuring thread can take it and finish.
  idle_.wait(lock, [this] { return !measuring_; });
  return 1;
}

bool HardwareOscilloscopeDemo::forceTrigger() {
  std::lock_guard lock(stateLock_);
  // Refused once a trigger was found; otherwise only the request is recorded, for the measuring
  // thread to act on.
  if (!armed_ || triggered_) return false;
  forceRequest_ = true;
  wake_.notify_all();
  return true;
}

uint32_t HardwareOscilloscopeDemo::getData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) {
  const bool stream = current_.measureMode == kMeasureModeStream;
  size_t which = 0;
  if (stream) {
    std::lock_guard lock(stateLock_);
    // After 5 reads the oldest unread block is in buffer 5 % 2 = 1. The count advances only after
    // the copy, so the block still counts as unread while it is copied.
    which = readBlocks_ % kStreamBuffers;
  }
  if (buffers != nullptr) {
    for (uint16_t n = 0; n < std::min(channelCount, channelCount_); ++n) {
      if (buffers[n] == nullptr || n >= current_.channels.size() || !current_.channels[n].enabled) continue;
      if (buffers_[n].size() <= which) continue;
      const std::vector<uint8_t>& source = buffers_[n][which];
      const uint64_t size = dataRawTypeSize(rawType_[n]);
      // A request past the record copies only what the record holds.
      const uint64_t from = std::min<uint64_t>(source.size(), start * size);
      // With 2000 bytes of 2-byte samples, start 900 and length 200 give offset 1800 and 200 bytes
      // instead of 400.
      const uint64_t bytes = std::min<uint64_t>(source.size() - from, uint64_t{length} * size);
      std::memcpy(buffers[n], source.data() + from, bytes);
    }
  }
  // A read with no block unread frees no buffer.
  if (stream) {
    std::lock_guard lock(stateLock_);
    if (readBlocks_ < producedBlocks_) ++readBlocks_;
  }
  return length;
}

void HardwareOscilloscopeDemo::setStreamBlockHook(std::function<void()> hook) {
  std::lock_guard lock(stateLock_);
  streamBlockHook_ = std::move(hook);
}

uint32_t HardwareOscilloscopeDemo::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                            uint32_t* outputSize) {
  // The input's content is not read, only its presence and size. Flags of 0x0301 answer 3.
  if (code == kServiceChannelFlag) {
    if (input == nullptr || inputSize != 2 || output == nullptr || outputSize == nullptr || *outputSize != 1)
      return kIoBadArguments;
    *static_cast<uint8_t*>(output) = static_cast<uint8_t>(flags_ >> 8);
    return kIoDone;
  }
  if (code == kServiceRadioFailure) {
    // A non-zero byte switches the emulation on, zero switches it off; an output pointer of either
    // sort is refused.
    if (input == nullptr || inputSize != 1) return kIoBadArguments;
    if (output != nullptr || outputSize != nullptr) return kIoBadOutput;
    radioFailureEmulation_ = *static_cast<const uint8_t*>(input) != 0;
    return kIoDone;
  }
  return AbstractHardwareOscilloscope::objectIo(code, input, inputSize, output, outputSize);
}

}  // namespace korvex::hw

// SPDX-License-Identifier: GPL-3.0-or-later
// Arming a QV6-family measurement: front ends, ADC and clock from the
// settings and the info block's calibration, then one acquisition block and
// a short start command.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "drivers/qv6/busybee_update.h"
#include "drivers/qv6/combi_detect_cmi_qv6.h"
#include "drivers/qv6/hardware_oscilloscope_qv6.h"
#include "hardware/verifiers/qv6_verifier.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

namespace {

// Indexed by bandwidthIndex through at(), so an index above 3 throws and start() returns false.
// The bits are ORed with range and coupling bits into one front-end word.
constexpr std::array<uint32_t, 4> kBandwidthBits = {0x080000, 0x000000, 0x100000, 0x180000};
constexpr std::array<uint32_t, 9> kRangeBits = {0x8200, 0x8000, 0x8400, 0x4200, 0x4000, 0x4400, 0x2200, 0x2000, 0x2400};
constexpr uint32_t kDisabledWord = 0x082400;
constexpr uint16_t kDisabledLevel = 2048;
constexpr uint32_t kProbelinkRangeBits = 0x2400;
constexpr uint64_t kProbelinkRangeIndex = 8;
constexpr uint32_t kCombinedWord = 0x182600;
constexpr double kProbelinkSampleRate = 2000000;
constexpr uint64_t kProbelinkRecordLength = 75000;
constexpr uint8_t kRegisterProbelinkMode = 31;
constexpr uint8_t kRegisterAcquisitionBlock = 0x14;
constexpr uint8_t kRegisterRun = 0x18;
constexpr uint8_t kRegisterWirelessStream = 0x86;
constexpr uint8_t kRegisterStreamLanes = 0x23;
constexpr uint8_t kRegisterStreamPacing = 0x0F;
constexpr uint32_t kDataStartOffset = 48;
constexpr uint32_t kStreamWordsMax = 49152;

// Offsets of the info block's packed tables.
constexpr size_t kOffsets = 0;
// The four tables lie back to back, so each start is the previous start plus the previous size. A
// change to one size in QV6InfoBlock moves the tables after it.
constexpr size_t kFineGains = QV6InfoBlock::kOffsetsSize;
constexpr size_t kHalfSpans = kFineGains + QV6InfoBlock::kFineGainsSize;
constexpr size_t kFullScales = kHalfSpans + QV6InfoBlock::kHalfSpansSize;

// Read-only view of the packed tables. It keeps a reference to the byte vector, so the vector must
// outlive it. Each read is checked twice, against the size of its own table and against the
// vector, so a short block throws instead of reading into a neighbour.
class CalibrationTables {
 public:
  explicit CalibrationTables(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  // Takes an entry number and doubles it to a byte position, unlike halfSpan16, where the caller
  // passes the byte position itself.
  uint16_t offset(size_t entry) const { return u16(kOffsets, QV6InfoBlock::kOffsetsSize, 2 * entry); }
  uint8_t fineGain(size_t at) const { return u8(kFineGains, QV6InfoBlock::kFineGainsSize, at); }
  uint16_t halfSpan8(size_t at) const { return u8(kHalfSpans, QV6InfoBlock::kHalfSpansSize, at); }
  uint16_t halfSpan16(size_t at) const { return u16(kHalfSpans, QV6InfoBlock::kHalfSpansSize, at); }
  uint8_t fullScale(size_t at) const { return u8(kFullScales, QV6InfoBlock::kFullScalesSize, at); }

 private:
  uint8_t u8(size_t table, size_t size, size_t at) const {
    if (at >= size) throw std::out_of_range("calibration table index");
    return bytes_.at(table + at);
  }
  uint16_t u16(size_t table, size_t size, size_t at) const {
    // Low byte first. The check on at + 1 also rejects a value that would straddle the end of the
    // table.
    return static_cast<uint16_t>(u8(table, size, at) | u8(table, size, at + 1) << 8);
  }
  const std::vector<uint8_t>& bytes_;
};

// Pair index of two active channels: (0,1) 0, (0,2) 1, (0,3) 2, (1,2) 3, (1,3) 4, (2,3) 5.
size_t pairIndex(uint16_t first, uint16_t second) {
  // The channels must be in ascending order: (2,1) or (1,1) finds -1 and throws. activeChannels_
  // is filled in rising order, which meets this.
  static constexpr int8_t kPairs[4][4] = {{-1, 0, 1, 2}, {-1, -1, 3, 4}, {-1, -1, -1, 5}, {-1, -1, -1, -1}};
  const int8_t p = kPairs[first & 3][second & 3];
  if (p < 0) throw std::runtime_error("Should not happen!");
  return static_cast<size_t>(p);
}

// Rounds up, so 10 samples at 4 per word need 3 words. The divisor must not be zero.
uint64_t ceilDiv(uint64_t x, uint64_t d) { return (x + d - 1) / d; }

// -1 within 2^-52, relative for magnitudes of 1 and more.
bool waitsForever(double timeout) {
  // NaN gives false, because a comparison with NaN is false.
  return std::fabs(timeout + 1) <= std::ldexp(1.0, -52) * std::max(1.0, std::fabs(timeout));
}

bool isFiniteOrThrow(double x) {
  if (!std::isfinite(x)) throw std::invalid_argument("value not finite");
  return true;
}

}  // namespace

// Drops what the previous run left behind. start() calls it before any check, so the old status is
// gone even when the new start fails, and activeChannels_ is empty before it is refilled.
void HardwareOscilloscopeQV6::clearRunStatus() {
  activeChannels_.clear();
  triggeredSeen_ = false;
  channelTriggered_.fill(false);
  triggerStatus_ = 0;
  endPointer_ = 0;
  triggerSampleMask_ = 0;
  validPreSampleCount_ = 0;
  triggerSampleOffset_ = 0;
  inputFinePositions_.fill(0);
  pipelineDelay_ = 0;
  triggerAcknowledged_.exchange(false);
}

// Works in a fixed order: clock, ADC mode, channels, acquisition block, run command, because later
// steps read members that earlier ones set. A std::exception on the way becomes a false result,
// and hardware already programmed by then is not rolled back.
bool HardwareOscilloscopeQV6::start(const OscilloscopeSettings& settings, bool configureOnly) {
  bool streamStarted = false;
  try {
    clearRunStatus();
    const bool probelink = settings.probelinkTest;
    if (probelink) {
      uint32_t idle = 0;
      // Moves the state from 0 to 1 and leaves any other value as it is.
      probelinkPending_.compare_exchange_strong(idle, 1);
    }
    if (settings.channels.size() != kChannelCount) throw std::invalid_argument("channel list");
    uint32_t channelMask = 0;
    for (uint16_t c = 0; c < kChannelCount; ++c)
      if (settings.channels[c].enabled) {
        activeChannels_.push_back(c);
        channelMask |= 1u << c;
      }
    const size_t active = activeChannels_.size();

    uint8_t runByte = 0;
    bool role = false;
    if (!probelink && getCombineMode() == kCombineModeCable) {
      runByte |= 0x10;
      role = getCombineOption1();
      if (role) runByte |= 0x20;
    }
    // Set on each start, also with role false, so an output enabled by an earlier combined run is
    // switched off again.
    if (CombiDetectCMIQV6* detect = getCombiDetect()) detect->setLinkOutput(role);

    const double sampleRate = probelink ? kProbelinkSampleRate : settings.sampleRate;
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // rates; the second test refuses infinity.
    if (!(sampleRate > 0) || !std::isfinite(sampleRate)) throw std::invalid_argument("sample rate");
    uint8_t resolution = settings.resolution;
    if (probelink && (resolution == 8 || resolution == 16)) resolution = 14;

    const auto verifier = std::dynamic_pointer_cast<HardwareOscilloscopeVerifyQV6>(getVerifier());
    if (!verifier) throw std::runtime_error("Should not happen!");
    // The chosen mode selects the calibration tables, the fine gains and the resolution code
    // below, so it must be known before any channel is programmed.
    const auto [adcMode, clockMode] = verifier->chooseQV6ConverterMode(resolution, sampleRate, true);
    const auto& frequencies = getInfo().clockSourceFrequencies;
    const double sourceFrequency =
        settings.clockSourceFrequencyIndex < frequencies.size() ? frequencies[settings.clockSourceFrequencyIndex] : 0;
    if (setClock(static_cast<uint32_t>(clockMode), static_cast<uint32_t>(settings.clockSource), sourceFrequency,
                 settings.clockOutput != 0))
      adcMode_ = kAdcModeNone;
    const bool adcReprogrammed = setAdcMode(adcMode, channelMask);
    adcRunMode_ = adcMode;
    sampleRate_ = sampleRate;

    const CalibrationTables tables(infoBlock_.tables);
    std::array<int8_t, 8> gains{};
    // Copies signed trims, so a stored byte 0xFF becomes -1. An absent channel gets zeros and its
    // table position is not read.
    const auto copyGains = [&](size_t to, size_t count, size_t at, bool present) {
      for (size_t k = 0; k < count; ++k) gains[to + k] = present ? static_cast<int8_t>(tables.fineGain(at + k)) : 0;
    };
    const bool hasFirst = active >= 1;
    const bool hasSecond = active >= 2;
    const size_t c1 = hasFirst ? activeChannels_[0] : 0;
    const size_t c2 = hasSecond ? activeChannels_[1] : 0;
    // Modes 0 and 3 take eight trims from one channel, modes 1 and 4 four from each of two. In
    // mode 1 the first channel uses 32 + 4 * c1, at most 44 to 47, and the second 44 + 4 * c2. As
    // c2 is at least 1, that begins at 48 and the ranges do not overlap. Mode 4 follows the same
    // pattern from 92.
    switch (adcMode) {
      case 0: copyGains(0, 8, 8 * c1, hasFirst); break;
      case 3: copyGains(0, 8, 60 + 8 * c1, hasFirst); break;
      case 1: copyGains(0, 4, 32 + 4 * c1, hasFirst), copyGains(4, 4, 44 + 4 * c2, hasSecond); break;
      case 4: copyGains(0, 4, 92 + 4 * c1, hasFirst), copyGains(4, 4, 104 + 4 * c2, hasSecond); break;
      default: break;
    }
    interleavePair_ = adcMode == 0 || adcMode == 3   ? std::array<uint16_t, 2>{16, 8}
                      : adcMode == 1 || adcMode == 4 ? std::array<uint16_t, 2>{8, 4}
                                                     : std::array<uint16_t, 2>{0, 0};
    setAdcFineGains(gains);

    resolution_ = resolution;
    // Number of bits by which the resolution falls short of 16: 14 bits give 2, 12 bits give 4.
    // Data of 8 bits has its own raw type and is not shifted.
    postShift_ = resolution == 8 ? 0 : static_cast<uint8_t>(16 - resolution);
    dataRawType_ = resolution == 8 ? DataRawType::UInt8 : DataRawType::UInt16;

    // One full-scale code serves the whole ADC, so the last enabled channel decides it. Disabled
    // channels return -1 and are passed over; with no channel enabled the code is 32.
    int32_t adcCode = -1;
    for (uint16_t c = 0; c < kChannelCount; ++c) {
      const ChannelProgram program = programChannel(c, settings, resolution);
      if (program.adcCode >= 0) adcCode = program.adcCode;
    }
    setAdcFullScale(static_cast<uint8_t>(adcCode >= 0 ? adcCode : 32), adcReprogrammed);

    const bool block = settings.measureMode == kMeasureModeBlock;
    // A timeout of practically zero means no waiting for a trigger. NaN also fails the comparison
    // and leaves the trigger off.
    triggerActive_ = !probelink && block && std::fabs(settings.triggerTimeout) >= 1e-12;
    // Clock, ADC and front ends are already programmed here, while the run's lengths, the
    // acquisition block and the run command are left alone.
    if (configureOnly) return true;

    measureMode_ = settings.measureMode;
    streamMeasureMode_ = settings.measureMode;
    uint64_t recordLength = kProbelinkRecordLength;
    uint64_t preSamples = 0;
    int64_t delay = 0;
    int64_t valid = 0;
    if (!probelink) {
      recordLength = settings.recordLength;
      isFiniteOrThrow(settings.preSampleRatio);
      isFiniteOrThrow(settings.triggerDelay);
      // A record of 10000 samples with ratio 0.25 gives 2500 pre-samples. The finite checks come
      // first so that NaN does not reach the rounding.
      preSamples = static_cast<uint64_t>(roundSaturated(static_cast<double>(recordLength) * settings.preSampleRatio, 0,
                                                        std::numeric_limits<int32_t>::max()));
      delay = roundSaturated(sampleRate * settings.triggerDelay, std::numeric_limits<int64_t>::min(),
                             std::numeric_limits<int64_t>::max());
      const auto q = static_cast<int64_t>(preSamples);
      // With 2500 pre-samples and a delay of 1000 samples, 1500 must be held before the trigger is
      // accepted; from a delay of 2500 on, none are needed.
      if (settings.presamplesValid) valid = delay == 0 ? q : (delay < q ? q - delay : 0);
    }
    double rate = sampleRate;
    if (!block) {
      // A factor of 0 means the stream cannot run, and nothing has been started yet that would
      // need stopping. The rate is stored again afterwards because the check may have adjusted it.
      streamFactor_ = verifyStreamRate(rate, recordLength, resolution, settings);
      if (streamFactor_ == 0) return false;
      sampleRate_ = rate;
    }
    recordLength_ = recordLength;
    preSampleCount_ = preSamples;
    requiredPreSamples_ = valid;
    delaySamples_ = delay;

    controller_->writeRegister8(kRegisterWirelessStream, getCombineMode() == kCombineModeWireless && !block ? 1 : 0);

    QV6AcquisitionBlock acquisition{};
    static constexpr std::array<uint8_t, 6> kResolutionCodes = {0, 0, 0, 3, 3, 6};
    // Modes 0 to 2 give 0, modes 3 and 4 give 3, mode 5 gives 6. A 16-bit run uses 14 whatever the
    // mode.
    acquisition[0x09] = resolution == 16 ? 14 : kResolutionCodes.at(static_cast<size_t>(adcMode));
    acquisition[0x0A] = static_cast<uint8_t>(active);
    const uint32_t perWord = qv6SamplesPerWord(active);
    acquisition[0x0E] = static_cast<uint8_t>(perWord);
    acquisition[0x0F] = 1;

    const QV6SampleClock clock = qv6SampleClock(adcMode, rate, activeChannels_, !block);
    writeSampleClock(acquisition, clock);
    clockSubDivider_ = clock.subDivider;
    decimationStep_ = clock.decimationStep;

    dataStartOffset_ = kDataStartOffset;
    // A delay saturated at the 64-bit limits must not wrap the sum.
    int64_t postSamples = 0;
    if (__builtin_add_overflow(delay, static_cast<int64_t>(recordLength - preSamples), &postSamples))
      postSamples = delay > 0 ? std::numeric_limits<int64_t>::max() : 0;
    // A negative delay longer than the rest of the record would make the count negative, which
    // must not reach the unsigned division below.
    postSamples = std::max<int64_t>(postSamples, 0);
    // Lengths are sent in words, rounded up. At 4 samples per word, 8500 samples after the trigger
    // become 2125 + 26 = 2151.
    putU32(acquisition, 0x26, static_cast<uint32_t>(ceilDiv(static_cast<uint64_t>(postSamples), perWord) + 26));
    // At 4 samples per word and 1500 required pre-samples this is 12 + 375 + 9 = 396.
    putU32(acquisition, 0x2A,
           static_cast<uint32_t>(kDataStartOffset / perWord + ceilDiv(static_cast<uint64_t>(valid), perWord) + 9));
    if (block) {
      const double timeout = settings.triggerTimeout;
      uint8_t control = active <= 1 ? 9 : active == 2 ? 10 : 11;
      // Bit 0x04 stays clear for a timeout of -1 outside the probelink test, which waits for a
      // trigger without limit. One channel with a finite timeout gives 9 | 4 = 13.
      if (probelink || std::isnan(timeout) || !waitsForever(timeout)) control |= 0x04;
      acquisition[0x33] = control;
      if (timeout > 0 && !probelink) {
        // The timeout is counted in words: 1 MHz, 4 samples per word and 1 ms give 250. The clamp
        // keeps a very short timeout at 1 and a long or infinite one within 32 bits.
        const double words = std::trunc(sampleRate / perWord * timeout);
        putU32(acquisition, 0x2F, static_cast<uint32_t>(std::clamp(words, 1.0, 4294967295.0)));
      }
      if (triggerActive_) buildTriggerRecords(acquisition, settings);
    }

    const double postTime =
        (1 - settings.preSampleRatio) * static_cast<double>(settings.recordLength) / sampleRate + settings.triggerDelay;
    if (block)
      transferMode_ = triggerActive_ && postTime > 1e-4 ? 3 : 1;
    else
      transferMode_ = active == 0 ? 0 : 4;
    acquisition[0x0B] = transferMode_;

    if (!block) {
      // The stream is started before the run command is sent. The flag is set after the call
      // returns, so the handler below stops a stream that did start.
      const uint32_t chunk = startDataStream(rate, recordLength, 10, 32);
      streamStarted = true;
      const uint64_t packet = std::max<uint16_t>(getMaxPacketSize(), 1);
      // Half a chunk is rounded up to full USB packets, then capped. A chunk of 10000 with
      // 1024-byte packets gives 5120, stored as 2560, or as 1280 at 8 bits.
      const uint64_t bytes = std::min<uint64_t>(ceilDiv(chunk / 2, packet) * packet, kStreamWordsMax);
      putU32(acquisition, 0x00, static_cast<uint32_t>(bytes / (resolution == 8 ? 4 : 2)));
    }

    for (size_t k = 0; k < settings.triggerOutputs.size() && k < 2; ++k)
      if (settings.triggerOutputs[k].enabled) {
        // The low nibble enables the output and the high nibble marks event 4, so the second
        // output with that event yields 0x22.
        acquisition[0x0D] |= static_cast<uint8_t>(1u << k);
        if (settings.triggerOutputs[k].event == 4) acquisition[0x0D] |= static_cast<uint8_t>(0x10u << k);
      }
    for (size_t k = 0; k < settings.triggerInputs.size() && k < 2; ++k)
      if (settings.triggerInputs[k].enabled) {
        acquisition[0x6E] |= static_cast<uint8_t>(1u << k);
        if (settings.triggerInputs[k].kind == kTriggerKindRising) acquisition[0x6E] |= static_cast<uint8_t>(0x10u << k);
        // Updated for enabled inputs; a disabled one keeps the kind from an earlier run.
        triggerInputKinds_[k] = settings.triggerInputs[k].kind;
      }
    acquisition[0x6F] = getCombineOption4() ? 1 : 0;
    writeAcquisitionBlock(acquisition);
    // Must follow the block write, since this sets the device running. Cable combination with the
    // role set gives 0x32 in block mode.
    arm(settings, static_cast<uint8_t>(runByte | (block ? 0x02 : 0x0E)));
    probelinkRun_ = probelink;
    return true;
  } catch (const std::exception&) {
    // A stream left running would feed a measurement nobody started.
    if (streamStarted) stopDataStream();
    return false;
  }
}

// Turns one channel's settings into a front-end word and level, and records the raw-value range
// and RunChannel that levelCode() needs later. It relies on activeChannels_ and adcRunMode_ being
// set. The returned ADC code is -1 for a disabled channel.
HardwareOscilloscopeQV6::ChannelProgram HardwareOscilloscopeQV6::programChannel(uint16_t c,
                                                                                const OscilloscopeSettings& settings,
                                                                                uint8_t resolution) {
  const OscilloscopeChannelSettings& cs = settings.channels[c];
  const bool option4 = getCombineOption4();
  const uint16_t combinedLevel = c % 2 == 0 ? 0 : 4095;
  if (!cs.enabled) {
    setChannelFrontEnd(c, option4 ? combinedLevel : kDisabledLevel, kDisabledWord);
    streamChannels_[c].enabled = false;
    return {kDisabledWord, kDisabledLevel, -1};
  }
  const bool probelink = settings.probelinkTest;
  const ChannelInfo& info = getInfo().channels.at(c);
  const uint32_t bandwidth = kBandwidthBits.at(cs.bandwidthIndex);
  const uint32_t dc = cs.coupling == 0 || cs.coupling == 4 ? 0x800 : 0;
  // Coupling 4 selects resistance measurement, which the probelink test overrides with its own
  // fixed range.
  const bool ohm = cs.coupling == 4 && !probelink;
  RunChannel run;
  uint32_t word = 0;
  if (probelink) {
    word = bandwidth | kProbelinkRangeBits | dc;
    run.rangeIndex = kProbelinkRangeIndex;
  } else if (!ohm) {
    word = bandwidth | kRangeBits.at(cs.rangeIndex) | dc;
    run.rangeIndex = cs.rangeIndex;
  } else {
    run.resistance = info.ranges[4].at(cs.rangeIndex);
    const bool differential = info.isDifferential;
    // A resistance range is measured on a voltage range. From here on v, not the user's range
    // index, picks the range bits, the full scale and the calibration cells.
    const uint32_t v = ohmRangeIndex(cs.rangeIndex, differential);
    const uint32_t f = ohmCalibrationPoint(cs.rangeIndex, differential);
    const bool plain = !differential || cs.earthlockEnabled;
    const uint32_t source = plain ? (f == 1 ? 0x008 : 0x100) : (f == 1 ? 0x048 : 0x120);
    word = bandwidth | kRangeBits.at(v) | 0x800 | source;
    run.rangeIndex = v;
    run.point = f;
    run.fullScale = info.ranges[0].at(v);
    run.circuit = !differential         ? QV6OhmCircuit::Single
                  : cs.earthlockEnabled ? QV6OhmCircuit::DifferentialEarthlock
                                        : QV6OhmCircuit::Differential;
    // Without a known record kind run.ohm stays false, and levelCode() then treats the level as
    // linear.
    if (infoBlock_.ohmKind == 1 || infoBlock_.ohmKind == 2) {
      run.ohm = true;
      const QV6OhmFactors factors = ohmFactors(infoBlock_.ohmRecords[c], f);
      // The returned source code is kept because levelCode() derives the actual source values from
      // it.
      run.ohmSourceCode = setOhmCurrent(c, ohmSourceValue(run.circuit, factors, run.fullScale, run.resistance));
    }
  }
  // Replaces the whole word, so bandwidth, range and coupling bits are dropped, while the
  // calibration lookups below still use the chosen range.
  if (option4) word = kCombinedWord;

  const CalibrationTables tables(infoBlock_.tables);
  const size_t b = cs.bandwidthIndex;
  const size_t r = run.rangeIndex;
  // Tables run by channel, then bandwidth, then range, 144 cells in all. Channel 1, bandwidth 2,
  // range 3 is 36 + 18 + 3 = 57.
  const size_t cell = 36 * size_t{c} + 9 * b + r;
  const size_t position =
      static_cast<size_t>(std::find(activeChannels_.begin(), activeChannels_.end(), c) - activeChannels_.begin());
  const bool single = activeChannels_.size() == 1;
  const auto pair = [&] {
    // The two-channel tables have no entry for three or four channels, so modes 1 and 4 with that
    // many make the start fail.
    if (activeChannels_.size() != 2) throw std::runtime_error("Should not happen!");
    return pairIndex(activeChannels_[0], activeChannels_[1]);
  };
  uint16_t level = 0;
  uint32_t halfSpan = 0;
  int32_t adcCode = -1;
  switch (adcRunMode_) {
    case 0:
      level = tables.offset(9 * size_t{c} + r);
      halfSpan = tables.halfSpan8(cell);
      adcCode = tables.fullScale(cell);
      break;
    case 1:
      if (single) {
        level = tables.offset(36 + 9 * size_t{c} + r);
        halfSpan = tables.halfSpan8(144 + cell);
        adcCode = tables.fullScale(144 + cell);
      } else {
        const size_t p = pair();
        const bool first = position == 0;
        // The second channel is at least 1, so base 63 reaches entry 72 at the lowest, just after
        // the 36 entries shared by the single and first-channel cases.
        level = tables.offset((first ? 36 : 63) + 9 * size_t{c} + r);
        // Each pair has 72 cells, 36 for its first channel and 36 for its second. Pair 1, second
        // channel, bandwidth 2, range 3 is 324 + 72 + 18 + 3 = 417.
        halfSpan = tables.halfSpan8((first ? 288 : 324) + 72 * p + 9 * b + r);
        adcCode = tables.fullScale(288 + p);
      }
      break;
    case 2:
      level = tables.offset(99 + 9 * size_t{c} + r);
      halfSpan = tables.halfSpan8(720 + cell);
      adcCode = tables.fullScale(294);
      break;
    case 3:
      level = tables.offset(135 + cell);
      // Half spans are two bytes wide from mode 3 on, hence the doubled cell number.
      halfSpan = tables.halfSpan16(864 + 2 * cell);
      adcCode = tables.fullScale(295 + cell);
      break;
    case 4:
      if (single) {
        level = tables.offset(279 + cell);
        halfSpan = tables.halfSpan16(1152 + 2 * cell);
        adcCode = tables.fullScale(439 + cell);
      } else {
        const size_t p = pair();
        const bool first = position == 0;
        level = tables.offset((first ? 279 : 387) + cell);
        halfSpan = tables.halfSpan16((first ? 1440 : 1512) + 2 * (72 * p + 9 * b + r));
        adcCode = tables.fullScale(583 + p);
      }
      break;
    case 5:
      level = tables.offset(531 + cell);
      halfSpan = tables.halfSpan16(2304 + 2 * cell);
      // One stored span serves several resolutions. A value of 6000 becomes 24000 at 16 bits and
      // 1500 at 12 bits, and is otherwise used as it stands.
      if (resolution == 16)
        halfSpan *= 4;
      else if (resolution == 12)
        halfSpan >>= 2;
      adcCode = tables.fullScale(589);
      break;
    default: throw std::runtime_error("Should not happen!");
  }

  // Raw values are unsigned with zero at mid-scale, 8192 for 14 bits, and the span reaches equally
  // far to both sides.
  const int64_t zero = int64_t{1} << (resolution - 1);
  rawValueMin_[c] = zero - halfSpan;
  rawValueZero_[c] = zero;
  rawValueMax_[c] = zero + halfSpan;
  run.halfSpan = static_cast<uint16_t>(std::min<uint32_t>(halfSpan, 0xFFFF));
  run.earthlock = cs.earthlockEnabled;
  runChannels_[c] = run;
  streamChannels_[c].coupling = cs.coupling == 4 && probelink ? 0 : cs.coupling;

  setChannelFrontEnd(c, option4 ? combinedLevel : level, word);
  if (probelink)
    controller_->i2cWrite2(static_cast<uint8_t>(kBusyBeeChannelAddress + c), kRegisterProbelinkMode,
                           info.isDifferential && !cs.earthlockEnabled ? 3 : 1);
  streamChannels_[c].enabled = true;
  return {word, level, adcCode};
}

// Maps a fraction of the range, 0.5 being zero, to a 16-bit level independent of resolution. At 14
// bits with half span 6400, fraction 1 gives 0.5 * 6400 / 8192 + 0.5 = 0.890625, or 58368. The
// channel must have been programmed first, as the zero value is a divisor.
uint16_t HardwareOscilloscopeQV6::levelCode(uint16_t channel, double fraction) const {
  const RunChannel& run = runChannels_[channel];
  if (run.ohm) {
    const QV6OhmRecord& record = infoBlock_.ohmRecords[channel];
    const QV6OhmFactors factors = ohmFactors(record, run.point);
    // Resistance is not linear in voltage, so the level is converted to ohms, then to the expected
    // voltage, then back to a fraction of the voltage range.
    const double volts = ohmVoltage(run.circuit, factors, ohmValueB(record, run.ohmSourceCode),
                                    ohmValueG(record, run.ohmSourceCode), fraction * run.resistance);
    fraction = volts / run.fullScale * 0.5 + 0.5;
  }
  const double zero = static_cast<double>(rawValueZero_[channel]);
  return static_cast<uint16_t>(roundSaturated(((fraction - 0.5) * run.halfSpan / zero + 0.5) * 65536, 0, 0xFFFF));
}

// Builds one 11-byte record per triggering channel and copies them into four slots from 0x34 to
// 0x5F. Channels without a trigger leave zeros. Levels go through levelCode(), so programChannel()
// must have run for this measurement.
void HardwareOscilloscopeQV6::buildTriggerRecords(QV6AcquisitionBlock& block, const OscilloscopeSettings& settings) {
  std::array<std::array<uint8_t, 11>, kChannelCount> records{};
  for (uint16_t c = 0; c < kChannelCount; ++c) {
    const OscilloscopeChannelSettings& cs = settings.channels[c];
    if (!cs.enabled || !cs.triggerEnabled) continue;
    const QV6ChannelTrigger trigger{
        c, cs.triggerKind, cs.triggerCondition, cs.triggerLevels, cs.triggerHystereses, cs.triggerTimes};
    records[c] = applyChannelTrigger(block, trigger, activeChannels_.size(), sampleRate_,
                                     [&](double fraction) { return levelCode(c, fraction); });
  }
  for (size_t slot = 0; slot < 4; ++slot) {
    size_t source = slot;
    // With one active channel all four slots repeat its record; with two, slots 0 and 1 take the
    // first and 2 and 3 the second. Otherwise slot and channel numbers match.
    if (activeChannels_.size() == 1)
      source = activeChannels_[0];
    else if (activeChannels_.size() == 2)
      source = activeChannels_[slot < 2 ? 0 : 1];
    std::copy(records[source].begin(), records[source].end(), block.begin() + 0x34 + 11 * slot);
  }
}

void HardwareOscilloscopeQV6::writeAcquisitionBlock(const QV6AcquisitionBlock& block) {
  // An identical block is not sent again. The copy is updated after the write returns, so it must
  // be invalidated through acquisitionBlockKnown_ if the registers are lost.
  if (!acquisitionBlockKnown_ || block != acquisitionBlock_)
    controller_->writeRegisters(kRegisterAcquisitionBlock, block.data(), block.size());
  acquisitionBlock_ = block;
  acquisitionBlockKnown_ = true;
}

void HardwareOscilloscopeQV6::arm(const OscilloscopeSettings& settings, uint8_t runByte) {
  QV6CommandBlock command;
  if (settings.measureMode == kMeasureModeBlock) {
    // The run register is cleared before the new run byte is written, with the four bytes at 0x19
    // zeroed in between. All three writes travel in one command.
    command.registerWrite(kRegisterRun, 0x00).registerWrite(0x19, {0, 0, 0, 0}, 1).registerWrite(kRegisterRun, runByte);
  } else {
    static constexpr std::array<uint8_t, 5> kLanes = {0, 0, 1, 3, 3};
    const size_t active = activeChannels_.size();
    controller_->writeRegister8(kRegisterStreamLanes, kLanes.at(active));
    // Lanes and pacing are written directly, ahead of the command that starts the run. Three
    // channels need their own pacing, which also depends on the sample width.
    controller_->writeRegister32(kRegisterStreamPacing,
                                 active == 3 ? (resolution_ == 8 ? 49944400u : 49650960u) : 66428176u);
    command.registerWrite(0x13, 0x02).registerWrite(0x13, 0x82).registerWrite(kRegisterRun, runByte);
  }
  // Throwing lets start() stop a running stream and report false.
  if (!controller_->sendCommand(command.bytes().data(), command.bytes().size())) throw std::runtime_error("cmd failed");
}

}  // namespace korvex::hw

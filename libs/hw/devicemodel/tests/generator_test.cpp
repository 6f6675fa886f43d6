/*
 * Pins down which settings a generator offers for each signal type and mode, how requests are
 * clamped or refused, and what is passed to the hardware. Tests build a Rig from adjustable
 * capabilities, change settings through the Generator, and read the results from it or from the
 * fake's call log. Some changes are sent only while the output is on and others at once, so an
 * empty log is as much a result as a filled one. Settings depend on each other: a new type,
 * frequency or inversion can move values that were set earlier.
 */
#include "devicemodel/generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "devicemodel/generator_modes.h"
#include "devicemodel/raw_samples.h"
#include "hardware/tests/fake_generator_hardware.h"

namespace korvex::hw {
namespace {

using Fill = std::function<void(GeneratorInfo&)>;

// Holds the two objects separately, so a test can destroy the generator and still read what the
// hardware recorded.
struct Rig {
  std::shared_ptr<FakeGeneratorHardware> hardware;
  std::shared_ptr<Generator> generator;
};

// The adjust hook runs after the typical values are filled in, so it names only the fields that
// differ. The Generator is built last because it takes its starting settings from these
// capabilities.
Rig makeRig(const Fill& adjust = {}) {
  auto hardware = std::make_shared<FakeGeneratorHardware>([&](GeneratorInfo& info) {
    fillTypicalGenerator(info);
    if (adjust) adjust(info);
  });
  auto generator = std::make_shared<Generator>(hardware);
  return {hardware, generator};
}

// Reads the byte buffer as 16-bit samples; memcpy avoids any alignment or aliasing concern. The
// byte count has to be even, since the vector gets size / 2 elements while the copy takes all
// bytes.
std::vector<uint16_t> storedSamples(const Generator& generator) {
  std::vector<uint16_t> samples(generator.getData().size() / 2);
  std::memcpy(samples.data(), generator.getData().data(), generator.getData().size());
  return samples;
}

// Compares whole names, so an entry that carries an index, such as "setTriggerOutput 1", is found
// only with that index. The local copy keeps begin() and end() on one container.
bool called(FakeGeneratorHardware& hardware, const std::string& operation) {
  const auto names = hardware.operations();
  return std::find(names.begin(), names.end(), operation) != names.end();
}

TEST(GeneratorModel, StartsFromItsCapabilities) {
  Rig rig = makeRig();
  const Generator& g = *rig.generator;
  EXPECT_EQ(g.getSignalType(), kSignalSine);
  EXPECT_EQ(g.getFrequencyMode(), kFrequencyModeSignal);
  EXPECT_EQ(g.getMode(), kModeContinuous);
  EXPECT_EQ(g.getBurstCount(), 0U);  // only readable in burst count mode
  EXPECT_DOUBLE_EQ(g.getAmplitude(), 1);
  EXPECT_DOUBLE_EQ(g.getFrequency(), 1000);
  EXPECT_DOUBLE_EQ(g.getOffset(), 0);
  EXPECT_DOUBLE_EQ(g.getSymmetry(), 0.5);
  EXPECT_TRUE(g.getAmplitudeAutoRanging());
  EXPECT_FALSE(g.getOutputOn());
  // 0x8000 is the middle of the unsigned 16-bit range, so this is a zero waveform of two samples,
  // held although the starting type is a sine.
  EXPECT_EQ(storedSamples(g), (std::vector<uint16_t>{0x8000, 0x8000}));
  EXPECT_TRUE(rig.hardware->calls().empty());
}

TEST(GeneratorModel, AnArbitraryOnlyGeneratorStartsArbitrary) {
  Rig rig = makeRig([](GeneratorInfo& info) {
    // Both fields are bit sets indexed by the constants. With a single bit in each, sine and
    // signal frequency are not on offer and the start values have to follow what is left.
    info.signalTypes = 1U << kSignalArbitrary;
    info.frequencyModes[kSignalArbitrary] = 1U << kFrequencyModeSample;
  });
  const Generator& g = *rig.generator;
  EXPECT_EQ(g.getSignalType(), kSignalArbitrary);
  EXPECT_EQ(g.getFrequencyMode(), kFrequencyModeSample);
  EXPECT_EQ(g.getDataLength(), 2U);
  EXPECT_DOUBLE_EQ(g.getFrequency(), 1000);
}

TEST(GeneratorModel, SettingsATypeLacksReadNeutral) {
  Rig rig = makeRig();
  Generator& g = *rig.generator;
  g.setOffset(2);
  g.setSignalType(kSignalDc);
  EXPECT_DOUBLE_EQ(g.getSymmetry(), 0.5);
  EXPECT_DOUBLE_EQ(g.getOffset(), 2);
  EXPECT_DOUBLE_EQ(g.getAmplitude(), 0);
  EXPECT_DOUBLE_EQ(g.getFrequency(), 0);
  EXPECT_EQ(g.getFrequencyMode(), kFrequencyModeNone);
  EXPECT_DOUBLE_EQ(g.getPhaseMax(), 0);
  EXPECT_EQ(g.getDataLength(), 0U);
  // Bit 0 may stay set for DC; all other mode bits have to be clear.
  EXPECT_EQ(g.getModesEx(kSignalDc, kFrequencyModeSignal) & ~uint64_t{1}, 0U);
  // Back to sine: the stored amplitude and frequency were kept.
  g.setSignalType(kSignalSine);
  EXPECT_DOUBLE_EQ(g.getAmplitude(), 1);
  EXPECT_DOUBLE_EQ(g.getFrequency(), 1000);
}

TEST(GeneratorModel, ModesFollowTheTypeAndTheFrequencyMode) {
  Rig rig = makeRig();
  struct Case {
    int32_t type;
    int32_t frequencyMode;
    uint64_t modes;
  };
  // The result depends on both inputs. For arbitrary, the sample frequency adds bits 8 and 9
  // (0xCFF becomes 0xFFF), while a sine has no sample frequency and gets 0. DC gives 0x001 whether
  // a frequency mode is named or not.
  const Case cases[] = {
      {kSignalSine, kFrequencyModeSignal, 0xCFF},      {kSignalSine, kFrequencyModeSample, 0},
      {kSignalDc, kFrequencyModeSignal, 0x001},        {kSignalDc, kFrequencyModeNone, 0x001},
      {kSignalNoise, kFrequencyModeSignal, 0x009},     {kSignalArbitrary, kFrequencyModeSignal, 0xCFF},
      {kSignalArbitrary, kFrequencyModeSample, 0xFFF}, {kSignalPulse, kFrequencyModeSignal, 0x0FF},
      {kSignalTypeNone, kFrequencyModeSignal, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rig.generator->getModesEx(c.type, c.frequencyMode), c.modes) << c.type << " " << c.frequencyMode;
  }
  // The instrument's own modes narrow every entry.
  Rig continuousOnly = makeRig([](GeneratorInfo& info) { info.modes = 0x009; });
  // 0xFFF from the table above, masked with the instrument's 0x009, leaves 0x009.
  EXPECT_EQ(continuousOnly.generator->getModesEx(kSignalArbitrary, kFrequencyModeSample), 0x009U);
}

TEST(GeneratorModel, InitialDataLengthShowsOnePeriodWell) {
  struct Case {
    int32_t type;
    double symmetry;
    uint64_t length;
  };
  // The length grows as the symmetry leaves the middle: a sine needs 65536 samples at 0.5 but
  // 262144 at 0.1, and the same at 0.9, its mirror image. A triangle doubles from 32768 to 65536
  // at 0.25.
  const Case cases[] = {
      {kSignalSine, 0.5, 65536},  {kSignalTriangle, 0.5, 32768},  {kSignalSine, 0.1, 262144},
      {kSignalSine, 0.9, 262144}, {kSignalTriangle, 0.25, 65536}, {kSignalSquare, 0.5, 1024},
      {kSignalDc, 0.5, 2},        {kSignalNoise, 0.5, 262144},    {kSignalArbitrary, 0.5, 1024},
      {kSignalPulse, 0.5, 1024},
  };
  for (const Case& c : cases) EXPECT_EQ(initialDataLength(c.type, c.symmetry), c.length) << c.type << " " << c.symmetry;
}

TEST(GeneratorModel, ASingleRangeNeverAutoRanges) {
  Rig rig = makeRig([](GeneratorInfo& info) { info.amplitudeRanges = {12}; });
  EXPECT_FALSE(rig.generator->getAmplitudeAutoRanging());
  // With one range there is nothing to choose between, so the request has no effect.
  rig.generator->setAmplitudeAutoRanging(true);
  EXPECT_FALSE(rig.generator->getAmplitudeAutoRanging());
  EXPECT_DOUBLE_EQ(rig.generator->getAmplitudeMax(), 12);
}

TEST(GeneratorModel, ObjectIoAnswersTheCapabilityCodes) {
  Rig rig = makeRig();
  Generator& g = *rig.generator;
  double value = -1;
  // size states the capacity of the output buffer. Four bytes cannot hold a double, so the call
  // fails and has to leave value at -1. It is set afresh before the next calls because it is
  // passed by address and may be changed.
  uint32_t size = 4;
  EXPECT_EQ(g.objectIo(74, nullptr, 0, &value, &size), kIoBadOutput);
  EXPECT_EQ(value, -1);
  size = 8;
  EXPECT_EQ(g.objectIo(74, nullptr, 0, &value, &size), kIoDone);
  EXPECT_DOUBLE_EQ(value, 2e-8);
  size = 8;
  EXPECT_EQ(g.objectIo(75, nullptr, 0, &value, &size), kIoDone);
  EXPECT_DOUBLE_EQ(value, 8e-9);
  uint8_t limited = 0;
  size = 1;
  EXPECT_EQ(g.objectIo(73, nullptr, 0, &limited, &size), kIoDone);
  EXPECT_EQ(limited, 1);
  EXPECT_EQ(size, 1U);
  // This code takes no input, so handing it some is an error even though the output buffer fits.
  EXPECT_EQ(g.objectIo(73, &limited, 1, &limited, &size), kIoBadArguments);
  EXPECT_EQ(g.objectIo(0x7654321, nullptr, 0, nullptr, nullptr), kIoUnknownCode);
}

TEST(GeneratorSetters, AmplitudeFollowsTheVerifierAndTheRanges) {
  Rig rig = makeRig();
  Generator& g = *rig.generator;
  // A negative amplitude is refused and the old 1 V stays, whereas one that is too large is
  // clamped.
  g.setAmplitude(-1);
  EXPECT_DOUBLE_EQ(g.getAmplitude(), 1);
  g.setAmplitude(100);  // above every range: the last range, the maximum
  EXPECT_DOUBLE_EQ(g.getAmplitude(), 12);
  EXPECT_DOUBLE_EQ(g.getAmplitudeRange(), 12);
  g.setAmplitude(1);
  EXPECT_DOUBLE_EQ(g.getAmplitudeRange(), 1.2);
  // A fixed range bounds the amplitude.
  g.setAmplitudeRange(0.1);
  // Asking for 0.1 selected the 0.12 range, switched auto ranging off and pulled the amplitude
  // down from 1 to 0.12.
  EXPECT_FALSE(g.getAmplitudeAutoRanging());
  EXPECT_DOUBLE_EQ(g.getAmplitudeRange(), 0.12);
  EXPECT_DOUBLE_EQ(g.getAmplitude(), 0.12);
  EXPECT_DOUBLE_EQ(g.getAmplitudeMax(), 0.12);
  // Offset 8 V in a ±12 V window leaves a 4 V swing.
  g.setAmplitudeAutoRanging(true);
  g.setOffset(8);
  g.setAmplitude(6);
  EXPECT_DOUBLE_EQ(g.getAmplitude(), 4);
}

TEST(GeneratorSetters, ReselectingTheCurrentRangeOnlySwitchesAutoRangingOff) {
  Rig rig = makeRig();
  Generator& g = *rig.generator;
  g.setOutputOn(true);
  rig.hardware->clearCalls();
  g.setAmplitudeRange(12);  // auto ranging chose 1.2 for 1 V ...
  EXPECT_TRUE(called(*rig.hardware, "setAmplitude"));
  rig.hardware->clearCalls();
  g.setAmplitudeAutoRanging(true);
  g.setAmplitude(10);  // ... and now 12, the range asked for next
  rig.hardware->clearCalls();
  // The range is 12 already, so only the auto ranging flag changes and nothing is sent, although
  // the output is on.
  g.setAmplitudeRange(12);
  EXPECT_FALSE(g.getAmplitudeAutoRanging());
  EXPECT_TRUE(rig.hardware->calls().empty());
}

TEST(GeneratorSetters, ApplyOnlyWhileTheOutputIsOn) {
  Rig rig = makeRig();
  Generator& g = *rig.generator;
  g.setFrequency(2000);
  EXPECT_DOUBLE_EQ(g.getFrequency(), 2000);
  EXPECT_TRUE(rig.hardware->calls().empty());
  g.setOutputOn(true);
  g.setFrequency(3000);
  // The 2000 Hz set while the output was off caused no call of its own; the log holds the
  // switch-on and the later 3000 Hz.
  const auto calls = rig.hardware->calls();
  ASSERT_EQ(calls.size(), 2U);
  EXPECT_EQ(calls[0].operation, "setOutputOn");
  EXPECT_EQ(calls[1].operation, "setFrequency");
  EXPECT_DOUBLE_EQ(calls[1].settings.frequency[kFrequencyModeSignal], 3000);
  g.setFrequency(1e9);  // clamped to the sine maximum
  EXPECT_DOUBLE_EQ(g.getFrequency(), 5e6);
  // Zero is refused rather than raised to a minimum, so the clamped 5 MHz stays.
  g.setFrequency(0);
  EXPECT_DOUBLE_EQ(g.getFrequency(), 5e6);
}

TEST(GeneratorSetters, FrequencyModeChangeReachesTheHardwareAlways) {
  Rig rig = makeRig();
  Generator& g = *rig.generator;
  g.setSignalType(kSignalArbitrary);
  g.setFrequencyMode(kFrequencyModeSample);
  EXPECT_EQ(g.getFrequencyMode(), kFrequencyModeSample);
  // The settings hold one frequency per frequency mode, so the switch brings up the sample
  // frequency instead of the 1 kHz signal frequency.
  EXPECT_DOUBLE_EQ(g.getFrequency(), 240e6);
  // Unlike a plain frequency change, this one is sent while the output is still off.
  ASSERT_TRUE(called(*rig.hardware, "setFrequency"));
  EXPECT_FALSE(g.getOutputOn());
}

TEST(GeneratorSetters, ATypeWithoutTheFrequencyModeMovesToItsLowestFirst) {
  Rig rig = makeRig();
  Generator& g = *rig.generator;
  g.setSignalType(kSignalArbitrary);
  g.setFrequencyMode(kFrequencyModeSample);
  g.setMode(kModeBurstSampleCount);
  EXPECT_EQ(g.getMode(), kModeBurstSampleCount);
  // The frequency mode has to move before the run mode is checked, because the permitted run modes
  // depend on it. Checked the other way round, the burst sample count would be judged against a
  // frequency mode the sine does not have.
  g.setSignalType(kSignalSine);
  EXPECT_EQ(g.getFrequencyMode(), kFrequencyModeSignal);
  EXPECT_EQ(g.getMode(), kModeContinuous);  // burst sample counts need the sample frequency
  g.setMode(kModeBurstSampleCount);
  EXPECT_EQ(g.getMode(), kModeContinuous);
}

TEST(GeneratorSetters, EdgeTimesShrinkTogetherWhenThePeriodShrinks) {
  Rig rig = makeRig();
  Generator& g = *rig.generator;
  g.setSignalType(kSignalPulse);
  g.setFrequency(1e5);
  // The width comes before the edge times because their limit depends on it.
  g.setWidth(4e-6);
  g.setLeadingEdgeTime(3e-6);
  g.setTrailingEdgeTime(1e-6);
  ASSERT_DOUBLE_EQ(g.getLeadingEdgeTime(), 3e-6);
  ASSERT_DOUBLE_EQ(g.getTrailingEdgeTime(), 1e-6);
  // At 200 kHz the width stays 4 us and the gap is 1 us: edges may sum to 1.6 us.
  g.setFrequency(2e5);
  EXPECT_DOUBLE_EQ(g.getWidth(), 4e-6);
  // Both edges shrink by the same factor, which keeps their 3:1 ratio: the sum of 4 us has to
  // become 1.6 us, a factor of 0.4, so 3 us turns into 1.2 us and 1 us into 0.4 us.
  EXPECT_NEAR(g.getLeadingEdgeTime(), 1.2e-6, 1e-15);
  EXPECT_NEAR(g.getTrailingEdgeTime(), 0.4e-6, 1e-15);
  // The maximum is what the other edge leaves over: 1.6 us less the trailing 0.4 us.
  EXPECT_NEAR(g.getLeadingEdgeTimeMax(), 1.2e-6, 1e-15);
}

TEST(GeneratorSetters, SettingsATypeLacksStayUnchanged) {
  Rig rig = makeRig();
  Generator& g = *rig.generator;
  g.setPhase(0.25);
  EXPECT_DOUBLE_EQ(g.getPhase(), 0.25);
  for (const int32_t type : {kSignalDc, kSignalNoise}) {
    g.setSignalType(type);
    // This value has to be dropped, not stored for later: back at sine the phase must be the
    // earlier 0.25.
    g.setPhase(0.75);
    EXPECT_DOUBLE_EQ(g.getPhase(), 0) << type;
  }
  g.setSignalType(kSignalSine);
  EXPECT_DOUBLE_EQ(g.getPhase(), 0.25);
  g.setWidth(1e-3);  // not a pulse
  g.setSignalType(kSignalPulse);
  EXPECT_DOUBLE_EQ(g.getWidth(), 1e-6);
}

TEST(GeneratorSetters, BurstCountsOnlyInTheirModes) {
  Rig rig = makeRig();
  Generator& g = *rig.generator;
  g.setBurstCount(7);
  EXPECT_EQ(g.getBurstCount(), 0U);
  g.setMode(kModeBurstCount);
  // Reads 1 and not 7, so the count given outside burst count mode was not kept.
  EXPECT_EQ(g.getBurstCount(), 1U);
  g.setBurstCount(0);
  EXPECT_EQ(g.getBurstCount(), 1U);
  g.setBurstCount(1000000);
  EXPECT_EQ(g.getBurstCount(), 65535U);
  g.setSignalType(kSignalArbitrary);
  g.setFrequencyMode(kFrequencyModeSample);
  g.setMode(kModeBurstSampleCount);
  // Requests beyond the limits are clamped: 1 rises to 4, and 1000 falls to 100.
  g.setBurstSampleCount(1);
  EXPECT_EQ(g.getBurstSampleCount(), 4U);
  g.setBurstSampleCount(1000);
  EXPECT_EQ(g.getBurstSampleCount(), 100U);
}

TEST(GeneratorSetters, BurstSegmentsDivideTheWaveformEvenWithoutASampleMinimum) {
  // An instrument that states no minimum sample count per segment.
  Rig rig = makeRig([](GeneratorInfo& info) { info.burstSampleCountMin = 0; });
  Generator& g = *rig.generator;
  g.setSignalType(kSignalArbitrary);
  std::vector<uint16_t> waveform(12, 0x8000);
  ASSERT_TRUE(g.setDataRaw(waveform.data(), waveform.size()));
  g.setMode(kModeBurstSegmentCount);
  EXPECT_EQ(g.getBurstSegmentCountMin(), 1U);
  // The stated minimum of 0 works like one sample per segment, so 12 samples allow 12 / 1 = 12
  // segments.
  EXPECT_EQ(g.getBurstSegmentCountMax(), 12U);
  g.setBurstSegmentCount(5);
  // Segments have to divide the waveform evenly. 12 samples do not split into 5, so the count
  // drops to 4 segments of 3 samples.
  EXPECT_EQ(g.getBurstSegmentCount(), 4U);
  g.setBurstSegmentCount(0);
  EXPECT_EQ(g.getBurstSegmentCount(), 1U);
  // The result follows the mode passed in, not the generator's own: continuous mode has no
  // segments, hence 0, though the generator is in segment mode.
  EXPECT_EQ(g.verifyBurstSegmentCountEx(5, kModeContinuous, kSignalArbitrary, 0, 1000, 12), 0U);
}

TEST(GeneratorSetters, AnUncontrollableGeneratorChangesNothing) {
  Rig rig = makeRig();
  Generator& g = *rig.generator;
  rig.hardware->setControllable(false);
  g.setAmplitude(2);
  g.setFrequency(5000);
  g.setSignalType(kSignalSquare);
  g.setOutputOn(true);
  // The starting values are still there: without control the model does not move ahead of the
  // hardware.
  EXPECT_DOUBLE_EQ(g.getAmplitude(), 1);
  EXPECT_DOUBLE_EQ(g.getFrequency(), 1000);
  EXPECT_EQ(g.getSignalType(), kSignalSine);
  EXPECT_FALSE(g.getOutputOn());
  EXPECT_FALSE(g.start());
  EXPECT_FALSE(g.setData(nullptr, 0));
  EXPECT_TRUE(rig.hardware->calls().empty());
}

TEST(GeneratorSetters, InvertingReachesTheHardwareAndReverifiesTheOffset) {
  Rig rig = makeRig();
  Generator& g = *rig.generator;
  g.setSignalType(kSignalPulse);
  g.setAmplitude(6);
  g.setOffset(-8);  // a pulse leaves a negative offset downwards only when inverted
  EXPECT_DOUBLE_EQ(g.getOffset(), -8);
  g.setOutputInvert(true);
  // The output was not switched on in this test, so inversion is sent regardless of the output
  // state.
  EXPECT_TRUE(called(*rig.hardware, "setOutputInvert"));
  // Inversion turns the pulse round, so it now needs its 6 V on the other side of the offset. In
  // the ±12 V window the lowest offset is -12 + 6 = -6, and -8 is moved there.
  EXPECT_DOUBLE_EQ(g.getOffset(), -6);
}

std::vector<uint16_t> loadFloats(Generator& g, const std::vector<float>& values) {
  // Stays an EXPECT because a fatal assertion cannot be used in a function that returns a value.
  EXPECT_TRUE(g.setData(values.data(), values.size()));
  return storedSamples(g);
}

TEST(GeneratorData, FloatsAreNormalisedToFullScale) {
  // With all 16 bits in use no low bits are cleared, so the exact scaled values can be compared.
  Rig rig = makeRig([](GeneratorInfo& info) { info.resolution = 16; });
  Generator& g = *rig.generator;
  g.setSignalType(kSignalArbitrary);
  // The largest magnitude, 0.5, is scaled to full scale: 0.5 becomes 65535, and -0.25 becomes
  // minus one half, which lies at 16384, midway between 0 and the centre 32768.
  EXPECT_EQ(loadFloats(g, {0.5f, -0.25f}), (std::vector<uint16_t>{65535, 16384}));
  // All zeros have no peak to scale by and have to come out as the centre value.
  EXPECT_EQ(loadFloats(g, {0, 0, 0}), (std::vector<uint16_t>(3, 32768)));
  EXPECT_EQ(g.getDataLength(), 3U);
  const float broken[] = {1, std::numeric_limits<float>::quiet_NaN()};
  // One NaN rejects the whole array, and the three samples stored before stay in place.
  EXPECT_FALSE(g.setData(broken, 2));
  EXPECT_EQ(g.getDataLength(), 3U);
}

TEST(GeneratorData, RawDataIsCheckedFittedAndMasked) {
  Rig rig = makeRig([](GeneratorInfo& info) { info.dataLengthMin = 4; });
  Generator& g = *rig.generator;
  g.setSignalType(kSignalArbitrary);
  const std::vector<uint16_t> four = {0x1237, 0x2000, 0x3001, 0xFFFF};
  ASSERT_TRUE(g.setDataRaw(four.data(), four.size()));
  // 14 bits: the two lowest bits are cleared.
  EXPECT_EQ(storedSamples(g), (std::vector<uint16_t>{0x1234, 0x2000, 0x3000, 0xFFFC}));
  const std::vector<uint16_t> tooLong(65537, 0x8000);
  // Too many samples are refused instead of being shortened, and the four stored ones remain.
  EXPECT_FALSE(g.setDataRaw(tooLong.data(), tooLong.size()));
  EXPECT_EQ(g.getDataLength(), 4U);
  // Two samples are stretched to the verified four.
  const std::vector<uint16_t> two = {0, 4000};
  ASSERT_TRUE(g.setDataRaw(two.data(), two.size()));
  std::vector<uint16_t> expected(4);
  ASSERT_TRUE(resampleLinear(DataRawType::UInt16, two.data(), 2, expected.data(), 4));
  // The mask comes after the resampling, since interpolation can set low bits again.
  for (auto& sample : expected) sample &= 0xFFFC;
  EXPECT_EQ(storedSamples(g), expected);
  // No samples: a zero waveform of the shortest length.
  ASSERT_TRUE(g.setDataRaw(nullptr, 100));
  EXPECT_EQ(storedSamples(g), (std::vector<uint16_t>(4, 32768)));
}

TEST(GeneratorData, DataReachesTheHardwareOnlyForTheArbitraryType) {
  Rig rig = makeRig();
  Generator& g = *rig.generator;
  const std::vector<uint16_t> waveform = {0x1000, 0x2000, 0x3000};
  // Naming the type allows waveform data to be stored while a sine is selected; the call without a
  // type goes by the current one.
  ASSERT_TRUE(g.setDataRaw(waveform.data(), waveform.size(), kSignalArbitrary));
  EXPECT_FALSE(g.setDataRaw(waveform.data(), waveform.size()));  // sine has no data
  EXPECT_TRUE(rig.hardware->calls().empty());
  ASSERT_TRUE(g.start());
  const auto calls = rig.hardware->calls();
  ASSERT_EQ(calls.size(), 1U);
  // No setData call was made before, so the stored length shows up in the settings recorded with
  // start.
  EXPECT_EQ(calls[0].settings.dataLength, 3U);
  g.setSignalType(kSignalArbitrary);
  ASSERT_TRUE(g.setDataRaw(waveform.data(), waveform.size()));
  EXPECT_TRUE(called(*rig.hardware, "setData"));
}

TEST(GeneratorData, ARawTypeOtherThanU16CannotBeFilled) {
  Rig rig = makeRig([](GeneratorInfo& info) { info.dataRawType = 3; });
  Generator& g = *rig.generator;
  g.setSignalType(kSignalArbitrary);
  const std::vector<float> values = {0.5f, -0.5f};
  // An unsupported raw type raises an exception instead of returning false, even for a null
  // pointer. Both calls leave the two starting samples alone.
  EXPECT_THROW(g.setData(values.data(), values.size()), std::invalid_argument);
  EXPECT_THROW(g.setDataRaw(nullptr, 0), std::invalid_argument);
  EXPECT_EQ(g.getDataLength(), 2U);
}

TEST(GeneratorRun, GatedModesNeedAnEnabledTriggerInput) {
  Rig rig = makeRig();
  Generator& g = *rig.generator;
  g.setMode(kModeGated);
  EXPECT_FALSE(g.start());
  EXPECT_TRUE(rig.hardware->calls().empty());
  g.getTriggerInput(0)->setEnabled(true);
  EXPECT_TRUE(g.anyTriggerInputEnabled());
  EXPECT_TRUE(g.start());
  EXPECT_TRUE(g.isRunning());
  // A gated run does not count as a burst, although the generator is running.
  EXPECT_FALSE(g.isBurstActive());
}

TEST(GeneratorRun, StatusAndBurstCompletion) {
  Rig rig = makeRig();
  Generator& g = *rig.generator;
  std::vector<Event> events;
  g.setEventCallback([&](Event event, uint32_t) { events.push_back(event); });
  EXPECT_EQ(g.getStatus(), 1U);

  ASSERT_TRUE(g.start());  // continuous
  rig.hardware->setStatus(kGeneratorStatusRunning);
  // Once started, the status follows the hardware: 2 while it runs and 0 when it reports none, as
  // opposed to 1 before the start.
  EXPECT_EQ(g.getStatus(), 2U);
  rig.hardware->setStatus(kGeneratorStatusNone);
  EXPECT_EQ(g.getStatus(), 0U);
  rig.hardware->completeBurst();
  // In continuous mode a completed burst is reported to the application but does not end the run.
  EXPECT_TRUE(g.isRunning());
  EXPECT_EQ(events, std::vector<Event>{Event::BurstCompleted});

  g.setMode(kModeBurstCount);
  ASSERT_TRUE(g.start());
  rig.hardware->setStatus(kGeneratorStatusWaitingForTrigger);
  EXPECT_EQ(g.getStatus(), 8U | 4U);
  EXPECT_TRUE(g.isBurstActive());
  // In burst count mode the same notice ends the run, which clears both status bits and brings the
  // status back to 1.
  rig.hardware->completeBurst();
  EXPECT_FALSE(g.isRunning());
  EXPECT_FALSE(g.isBurstActive());
  EXPECT_EQ(g.getStatus(), 1U);
}

TEST(GeneratorRun, RefusalsLeaveTheStateAsItWas) {
  Rig rig = makeRig();
  Generator& g = *rig.generator;
  rig.hardware->refuse("setOutputOn");
  g.setOutputOn(true);
  // The model adopts the new state only if the hardware accepts it.
  EXPECT_FALSE(g.getOutputOn());
  rig.hardware->refuse("start");
  EXPECT_FALSE(g.start());
  EXPECT_FALSE(g.isRunning());
  rig.hardware->refuse("stop");
  EXPECT_FALSE(g.stop());
}

TEST(GeneratorRun, TriggerOutputsReachTheHardware) {
  Rig rig = makeRig();
  Generator& g = *rig.generator;
  TriggerOutput* output = g.getTriggerOutput(0);
  ASSERT_NE(output, nullptr);
  EXPECT_FALSE(output->trigger());  // not set to the manual event
  // Event 5 is the manual event here, which trigger() requires. The setting is sent at once,
  // without the output being on.
  output->setEvent(5);
  rig.hardware->setTriggerAnswer(true);
  EXPECT_TRUE(output->trigger());
  const auto calls = rig.hardware->calls();
  // Two calls show that the first trigger() failed without reaching the hardware. The log names
  // the output 1, although its index in the model is 0.
  ASSERT_EQ(calls.size(), 2U);
  EXPECT_EQ(calls[0].operation, "setTriggerOutput 1");
  EXPECT_EQ(calls[0].settings.triggerOutputs.at(0).event, 5);
  EXPECT_EQ(calls[1].operation, "triggerOutputManual 1");
}

TEST(GeneratorRun, DestructionSwitchesTheOutputOffAndStops) {
  Rig rig = makeRig();
  rig.generator->setOutputOn(true);
  rig.generator->start();
  rig.hardware->clearCalls();
  rig.generator.reset();
  // The order counts: the output goes off before the run is stopped.
  EXPECT_EQ(rig.hardware->operations(), (std::vector<std::string>{"setOutputOn", "stop"}));
  // The generator has to give up its own reference, leaving the one in the rig.
  EXPECT_EQ(rig.hardware.use_count(), 1);
}

}  // namespace
}  // namespace korvex::hw

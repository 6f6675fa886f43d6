// SPDX-License-Identifier: GPL-3.0-or-later
// The typed settings of a generator: fixed-point forms with ties to even, the clamps of
// symmetry and phase, the period's zero cases, the amplitude's lower limit and the settings
// held without a device.
#include "generator/tests/test_generator_device.h"

#include "generator/fg_fixed_point.h"
#include "generator/fg_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The expected integers show the scale: 1000 gives 0x3E8 shifted left by 24 bits, 1 V gives 2^32,
// and 0.5 as a fraction gives 2^51, half of 2^52. 16777216 is 2^24, so the two small frequencies
// lie exactly half a unit between integers: 0.5 units goes down to 0 and 1.5 units goes up to 2.
// Values beyond int64_t stop at its limits, and NaN becomes 0 instead of reaching an undefined
// float-to-integer conversion.
TEST(GeneratorFixedPoint, RoundsToNearestWithTiesToEvenAndSaturates) {
  struct Case {
    double value;
    int bits;
    int64_t expected;
  } const cases[] = {
      {1000, fg::kFrequencyBits, 0x3E8000000},
      {1, fg::kVoltageBits, 0x100000000},
      {0.5, fg::kFractionBits, 0x8000000000000},
      // Halves go to the even neighbour, never away from zero.
      {2.5, 0, 2},
      {3.5, 0, 4},
      {-2.5, 0, -2},
      {0.5 / 16777216.0, fg::kFrequencyBits, 0},
      {1.5 / 16777216.0, fg::kFrequencyBits, 2},
      {1e300, fg::kFrequencyBits, std::numeric_limits<int64_t>::max()},
      {-1e300, fg::kFrequencyBits, std::numeric_limits<int64_t>::min()},
      {std::nan(""), fg::kVoltageBits, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ToFixedPoint(c.value, c.bits), c.expected) << c.value << " " << c.bits;
  EXPECT_DOUBLE_EQ(FromFixedPoint(0x3E8000000, fg::kFrequencyBits), 1000);
}

class GeneratorSettings : public ::testing::Test {
 protected:
  ComPtr<TTestGeneratorDevice> device{NewObject<TTestGeneratorDevice>()};
  TFGSettings* settings = device->CurrentSettings();

  // Returns the raw integer the device holds after a write, not an entry of its write log. The log
  // is emptied on the way, so writes of one case don't pile up into the next.
  int64_t Written(TSettingIndex setting) {
    device->writes.clear();
    return device->values[setting];
  }
};

// The cases run in order on one device, so values of earlier cases remain. A period goes out as
// its reciprocal in the frequency setting: 0.001 s is written as 1000 Hz. Enumerations go out as
// one bit, 1 << value, which makes gstPulse 64 and bmGated 8. Symmetry is clamped to 0..1 and
// phase at -1, while a negative amplitude passes with its sign.
TEST_F(GeneratorSettings, TypedWritesReachTheDeviceInFixedPointAndClampedWhereTheyMust) {
  struct Case {
    const char* what;
    void (*write)(TFGSettings*);
    TSettingIndex setting;
    int64_t expected;
  } const cases[] = {
      {"symmetry above 1", [](TFGSettings* s) { s->SetSymmetry(1.5); }, fgs::Symmetry, int64_t(1) << 52},
      {"symmetry below 0", [](TFGSettings* s) { s->SetSymmetry(-0.25); }, fgs::Symmetry, 0},
      {"phase below -1", [](TFGSettings* s) { s->SetPhase(-3); }, fgs::Phase, -(int64_t(1) << 32)},
      {"frequency", [](TFGSettings* s) { s->SetFrequency(1000); }, fgs::Frequency, 0x3E8000000},
      {"period", [](TFGSettings* s) { s->SetPeriod(0.001); }, fgs::Frequency, 0x3E8000000},
      {"amplitude", [](TFGSettings* s) { s->SetAmplitude(-0.5); }, fgs::Amplitude, -(int64_t(1) << 31)},
      {"width", [](TFGSettings* s) { s->SetWidth(1e-6); }, fgs::Width, std::llround(1e-6 * 4503599627370496.0)},
      {"signal type", [](TFGSettings* s) { s->SetSignalType(gstPulse); }, fgs::SignalType, 64},
      {"burst mode", [](TFGSettings* s) { s->SetBurstMode(bmGated); }, fgs::BurstMode, 8},
      {"mode", [](TFGSettings* s) { s->SetMode(gmSampleFrequency); }, fgs::Mode, 2},
      {"start", [](TFGSettings* s) { s->Start(); }, fgs::Start, -1},
  };
  for (const Case& c : cases) {
    c.write(settings);
    EXPECT_EQ(Written(c.setting), c.expected) << c.what;
  }
}

TEST_F(GeneratorSettings, PeriodsOfAZeroFrequencyAreZeroAndAZeroPeriodChangesNothing) {
  settings->SetFrequency(2000);
  // Drops the entry of SetFrequency, so that the emptiness check below sees nothing but what
  // SetPeriod(0) does.
  device->writes.clear();
  settings->SetPeriod(0);
  EXPECT_TRUE(device->writes.empty());
  EXPECT_DOUBLE_EQ(settings->GetFrequency(), 2000);
  EXPECT_DOUBLE_EQ(settings->GetPeriod(), 0.0005);

  device->values[fgs::Frequency] = 0;
  device->values[fgs::FrequencyMin] = 0;
  device->values[fgs::FrequencyMax] = 0;
  // The values above were changed in the device behind the settings' back. Invalidating all bits
  // makes the getters read them again instead of answering with the earlier 2000 Hz. The periods
  // must then be exactly 0, not the infinity that 1 / 0.0 would give.
  settings->Invalidate(~TSettingMask(0));
  EXPECT_EQ(settings->GetPeriod(), 0);
  EXPECT_EQ(settings->GetPeriodMin(), 0);
  EXPECT_EQ(settings->GetPeriodMax(), 0);
}

TEST_F(GeneratorSettings, AmplitudeMinimumIsTheNegativeMaximumOnlyForASymmetricalRange) {
  // Raw voltage with 32 fraction bits, so this is 12 V. It is set before the first read of the
  // amplitude limits.
  device->values[fgs::AmplitudeMax] = int64_t(12) << 32;
  EXPECT_EQ(settings->GetAmplitudeMin(), 0);
  // The flag takes effect without an invalidation: the next call already returns -12 instead of 0.
  settings->FHasSymmetricalAmplitudeRange = true;
  EXPECT_EQ(settings->GetAmplitudeMin(), -12);
}

TEST_F(GeneratorSettings, FailedReadsGiveZeroAndTheFirstEnumerationValue) {
  device->values[fgs::SignalType] = 8;
  device->values[fgs::Amplitude] = int64_t(3) << 32;
  settings->Invalidate(~TSettingMask(0));
  EXPECT_EQ(settings->GetSignalType(), gstDC);
  // The device still holds 8 (gstDC) and 3 V but now refuses to give them. The second invalidation
  // is needed so that the reads meet the refusal; the getters then have to fall back to gstSine
  // and 0 instead of repeating the last good values.
  device->refused = {fgs::SignalType, fgs::Amplitude};
  settings->Invalidate(~TSettingMask(0));
  EXPECT_EQ(settings->GetSignalType(), gstSine);
  EXPECT_EQ(settings->GetAmplitude(), 0);
}

// No device stands behind this object, so a value read back can come from nowhere but the object
// itself. Support is reported as all 64 bits set, which leaves no setting refused as unsupported.
TEST(GeneratorSettingsVirtual, HoldsEveryValueAndSupportsEverything) {
  const ComPtr<TFGSettingsVirtual> stored(NewObject<TFGSettingsVirtual>());
  EXPECT_EQ(stored->GetNativeSupportsSet(), ~uint64_t(0));
  stored->SetFrequency(440);
  stored->SetSignalType(gstSquare);
  EXPECT_DOUBLE_EQ(stored->GetFrequency(), 440);
  EXPECT_EQ(stored->GetSignalType(), gstSquare);
  EXPECT_EQ(stored->SaveMask(), fgs::kSaveMask);
}

}  // namespace

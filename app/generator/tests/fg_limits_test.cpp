// SPDX-License-Identifier: GPL-3.0-or-later
// Capability records: the model named in a path, the limits with their defaults, the native
// support masks they give, and the list writers that turn masks back into record text.
#include "generator/fg_fixed_point.h"
#include "generator/fg_limits.h"

#include "core/resources/mem_ini_file.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Parses record text into generator limits and checks what follows from them: native support
// masks, sizes of waveforms and available burst modes. The helper takes a record through an
// in-memory INI file, so a test can state just the keys it cares about, and an empty record gives
// the defaults. GeneratorTypeRecord supplies the record of a built-in model, here gtQV5, which
// serves as the fully equipped counterpart. Frequencies are compared with 24 fraction bits and
// amplitudes and offsets with 32.
TGeneratorLimits LimitsOfRecord(const QString& text) {
  TMemIniFile ini{QString()};
  ini.SetText(text);
  return ReadGeneratorLimits(ini);
}

// Matching starts at the first character: "QV3 and QV5" gives QV3, and "/LibKorvex/QV5" gives none
// although a model name occurs in it. Text after the name, as in "M8834-30", does no harm.
TEST(GeneratorRecord, ThePathNamesTheModelSharingTheLongestLeadingPart) {
  struct Case {
    const char* path;
    TGeneratorType expected;
  } const cases[] = {
      {"QV5", gtQV5},
      {"RZ5", gtRZ5},
      {"QV805", gtQV805},
      {"QV3 and QV5", gtQV3},
      {"/LibKorvex/QV5", gtNone},
      {"nothing", gtNone},
      {"M8834-30", gtM8834},
      {"", gtNone},
  };
  for (const Case& c : cases) EXPECT_EQ(GeneratorTypeOfPath(QString::fromLatin1(c.path)), c.expected) << c.path;
}

TEST(GeneratorRecord, MasksFollowTheRecord) {
  struct Case {
    const char* what;
    QString record;
    uint64_t readable, writable;
  } const cases[] = {
      {"QV5", GeneratorTypeRecord(gtQV5), 0xFBFFFFEF, 0xDB86557C},
      {"defaults", QString(), 0xC9FFFFEF, 0x0106557C},
      {"DC only", QStringLiteral("[Generator]\nSignalTypes=DC\n"), 0xC9FFFFEF, 0x0104407C},
      {"no burst count", QStringLiteral("[Generator]\nBurstCountMax=0\n"), 0xC9FFFF2F, 0x0006553C},
  };
  // Against the defaults, "DC only" keeps the readable mask and loses the writable bits 8, 10, 12
  // and 17. A maximum burst count of 0 takes bits 6 and 7 from the readable mask and bits 6 and 24
  // from the writable one.
  for (const Case& c : cases) {
    const TGeneratorNativeMasks masks = GeneratorNativeMasks(LimitsOfRecord(c.record));
    EXPECT_EQ(masks.readable, c.readable) << c.what;
    EXPECT_EQ(masks.writable, c.writable) << c.what;
  }
}

TEST(GeneratorRecord, QV5LimitsAreEvaluatedWithPrefixesAndTiesToEven) {
  const TGeneratorLimits limits = LimitsOfRecord(GeneratorTypeRecord(gtQV5));
  EXPECT_EQ(limits.Modes, 3u);
  // arModes holds, per signal type, a mask of the modes it can run in: noise has the sample
  // frequency alone and DC has no mode at all.
  EXPECT_EQ(limits.arModes[gstNoise], 1u << gmSampleFrequency);
  EXPECT_EQ(limits.arModes[gstDC], 0u);
  EXPECT_EQ(limits.nBurstModesNative, 0x3FF);
  EXPECT_EQ(limits.nBurstSampleCountMax, 4294967295);
  EXPECT_EQ(limits.dwSignalTypes, 0x7Fu);
  EXPECT_EQ(limits.narFrequencyMax[gmSignalFrequency], int64_t(40000000) << 24);
  EXPECT_EQ(limits.nSignalFrequencyPulseMax, int64_t(10000000) << 24);
  // With 24 fraction bits this is 120e6 * 2^24 / 2^32 = 120e6 / 256 = 468750, so no rounding is
  // involved.
  EXPECT_EQ(limits.narFrequencyMin[gmSampleFrequency], ToFixedPoint(120e6 / 4294967296.0, fg::kFrequencyBits));
  // 1e-6 * 2^24 is about 16.78 and rounds to 17; cutting off the fraction would give 16.
  EXPECT_EQ(limits.narFrequencyMin[gmSignalFrequency], std::llround(1e-6 * 16777216));
  // The prefix M counts in thousands, not in 1024s: 64 M is 64000000.
  EXPECT_EQ(limits.narDataSizeMax[gmSampleFrequency], 64 * 1000 * 1000);
  EXPECT_FALSE(limits.barIsDataSizePowerOfTwo[gmSignalFrequency]);
  EXPECT_TRUE(limits.barIsDataSizeMultipleOfFour[gmSampleFrequency]);
  EXPECT_EQ(limits.narDataSizeLimitsStart[gmSignalFrequency], 1024);
  EXPECT_DOUBLE_EQ(limits.dEdgeTimeMin, 8e-9);
  EXPECT_TRUE(limits.bHasOutputInvert && limits.bHasPhase && limits.bHasEdgeTime);
}

TEST(GeneratorRecord, DefaultsApplyAndModesTheRecordDoesNotAllowKeepZeroLimits) {
  const TGeneratorLimits defaults = LimitsOfRecord(QString());
  EXPECT_EQ(defaults.nBurstCountMax, 65535);
  EXPECT_EQ(defaults.nBurstModesNative, 0x3);
  EXPECT_EQ(defaults.narFrequencyMax[gmSampleFrequency], int64_t(50000000) << 24);
  // Without a pulse maximum of its own the record takes over the general signal frequency maximum.
  EXPECT_EQ(defaults.nSignalFrequencyPulseMax, defaults.narFrequencyMax[gmSignalFrequency]);
  EXPECT_EQ(defaults.nAmplitudeMax, int64_t(12) << 32);
  EXPECT_EQ(defaults.nOffsetMin, -(int64_t(12) << 32));
  EXPECT_TRUE(defaults.barIsDataSizePowerOfTwo[gmSampleFrequency]);

  const TGeneratorLimits sampleOnly =
      LimitsOfRecord(QStringLiteral("[Generator]\nModes=SAM\nBurstCountMax=0\nSignalFrequencyMax=5M\n"));
  EXPECT_EQ(sampleOnly.Modes, 1u << gmSampleFrequency);
  // The record does give SignalFrequencyMax=5M, but Modes=SAM excludes the signal frequency mode,
  // so the key has no effect and the limit stays 0.
  EXPECT_EQ(sampleOnly.narFrequencyMax[gmSignalFrequency], 0);
  EXPECT_EQ(sampleOnly.narDataSizeMax[gmSignalFrequency], 0);
  // BurstCountMax=0 leaves bit 0, the disabled mode, out of the default 0x3.
  EXPECT_EQ(sampleOnly.nBurstModesNative, 0x1);

  const TGeneratorLimits pulseCapped =
      LimitsOfRecord(QStringLiteral("[Generator]\nSignalFrequencyMax=1M\nSignalFrequencyPulseMax=5M\nUnknown=x\n"
                                    "SignalTypes=sine;PULSE;Wobble\nAmplitudeMin=-5\nAmplitudeMax=5\n"));
  // The 5M asked for pulses is cut to the 1M that holds for signals in general.
  EXPECT_EQ(pulseCapped.nSignalFrequencyPulseMax, int64_t(1000000) << 24);
  // Names are matched without regard to case, and the unknown "Wobble" is passed over, as is the
  // unknown key.
  EXPECT_EQ(pulseCapped.dwSignalTypes, (1u << gstSine) | (1u << gstPulse));
  // The minimum -5 must become the exact mirror of the maximum 5 in fixed point, with no rounding
  // difference between the signs.
  EXPECT_EQ(pulseCapped.nAmplitudeMin, -pulseCapped.nAmplitudeMax);
}

TEST(GeneratorRecord, AMalformedNumberRaisesAnErrorNamingIt) {
  try {
    // "14+" is an expression without its right operand. It must raise an error and not quietly
    // count as 14 or as the default.
    LimitsOfRecord(QStringLiteral("[Generator]\nResolution=14+\n"));
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("Resolution=14+")), -1) << e.what();
  }
}

TEST(GeneratorRecord, ListWritersJoinTheNamesOfTheSetBitsInOrder) {
  EXPECT_EQ(GeneratorModesText(3), QStringLiteral("SIG;SAM"));
  // 0x301 has bits 0, 8 and 9 set. The names follow the bit order with no separator at the end,
  // and an empty mask gives an empty text.
  EXPECT_EQ(GeneratorBurstModesText(0x301), QStringLiteral("Disabled;SampleCount;SampleCountOutput"));
  EXPECT_EQ(GeneratorSignalTypesText(0x48), QStringLiteral("DC;Pulse"));
  EXPECT_EQ(GeneratorSignalTypesText(0), QString());
}

}  // namespace

namespace {

TEST(GeneratorDataSize, SizesFollowTheLimitsAndTheRulesOfTheMode) {
  const TGeneratorLimits defaults = LimitsOfRecord(QString());
  const TGeneratorLimits qv5 = LimitsOfRecord(GeneratorTypeRecord(gtQV5));
  struct Case {
    const TGeneratorLimits* limits;
    int64_t in, out;
  } const cases[] = {
      {&defaults, 3000, 4096},     {&defaults, 1000, 1024},
      {&defaults, 1024, 1024},     {&defaults, 0, 2},
      {&defaults, 300000, 262144}, {&qv5, 4097, 4096},
      {&qv5, 1000, 1000},          {&qv5, 1023, 1023},
      {&qv5, 1026, 1024},          {&qv5, int64_t(1) << 40, 64000000},
  };
  // The defaults demand powers of two: 3000 becomes 4096, and 0 becomes the smallest size, 2. QV5
  // accepts any size up to its start of 1024 and multiples of four beyond: 1023 stays, 1026
  // becomes 1024 and 4097 becomes 4096. 2^40 ends at the maximum of 64000000.
  for (const Case& c : cases) {
    int64_t n = c.in;
    // The result tells whether n was changed, so a size that already fits must return false.
    EXPECT_EQ(VerifyGeneratorDataSize(*c.limits, n, gmSignalFrequency), c.in != c.out) << c.in;
    EXPECT_EQ(n, c.out) << c.in;
  }
}

TEST(GeneratorDataSize, AHugeMaximumGivesItsLimitInsteadOfOverflowing) {
  const TGeneratorLimits huge = LimitsOfRecord(QStringLiteral("[Generator]\nDataSizeMaxSig=9223372036854775807\n"));
  // Just above 2^62, the next power of two is 2^63, which int64_t cannot hold; the limit has to be
  // applied instead.
  int64_t n = (int64_t(1) << 62) + 1;
  VerifyGeneratorDataSize(huge, n, gmSignalFrequency);
  EXPECT_EQ(n, huge.narDataSizeMax[gmSignalFrequency]);
  EXPECT_EQ(n, INT64_MAX);
}

TEST(GeneratorDataSize, StandardSignalsHaveTheirPeriodLength) {
  const TGeneratorLimits qv5 = LimitsOfRecord(GeneratorTypeRecord(gtQV5));
  const TGeneratorLimits defaults = LimitsOfRecord(QString());
  struct Case {
    const TGeneratorLimits* limits;
    TGeneratorSignalType type;
    TGeneratorMode mode;
    double symmetry;
    // A sine at 14 bits takes ceil(pi * 2^14) = 51472 samples on QV5; the defaults raise that to
    // the power of two 65536. A sine of symmetry 0 and noise take the maximum, while DC needs no
    // more than 2.
    int64_t expected;
  } const cases[] = {
      {&qv5, gstSine, gmSignalFrequency, 0.5, 51472},  // ceil(pi * 16384)
      {&defaults, gstSine, gmSignalFrequency, 0.5, 65536}, {&qv5, gstTriangle, gmSignalFrequency, 0.75, 65536},
      {&qv5, gstSine, gmSignalFrequency, 0, 64000000},     {&qv5, gstDC, gmSignalFrequency, 0.5, 2},
      {&qv5, gstNoise, gmSampleFrequency, 0.5, 64000000},  {&qv5, gstSquare, gmSignalFrequency, 0.1, 1024},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StandardGeneratorDataSize(*c.limits, c.type, c.mode, 14, c.symmetry), c.expected) << int(c.type);
}

}  // namespace

namespace {

TEST(GeneratorBurstModes, SampleCountsOnlyForArbitraryWaveformsAtASampleFrequency) {
  const TGeneratorLimits qv5 = LimitsOfRecord(GeneratorTypeRecord(gtQV5));
  const TGeneratorLimits noCount = LimitsOfRecord(QStringLiteral("[Generator]\nBurstCountMax=0\n"));
  struct Case {
    const TGeneratorLimits* limits;
    TGeneratorSignalType type;
    TGeneratorMode mode;
    uint64_t expected;
  } const cases[] = {
      {&qv5, gstSine, gmSignalFrequency, 0xFF},       {&qv5, gstArbitrary, gmSignalFrequency, 0xFF},
      {&qv5, gstArbitrary, gmSampleFrequency, 0x3FF}, {&qv5, gstNoise, gmSampleFrequency, 0x9},
      {&qv5, gstDC, gmSignalFrequency, 0x1},          {&noCount, gstSine, gmSignalFrequency, 0x1},
  };
  // Bits 8 and 9 are the two sample count modes: 0x3FF has them, 0xFF does not. DC and a record
  // without a burst count are left with bit 0, no burst.
  for (const Case& c : cases) EXPECT_EQ(AvailableBurstModes(*c.limits, c.type, c.mode), c.expected) << int(c.type);
}

}  // namespace

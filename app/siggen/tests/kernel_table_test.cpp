// SPDX-License-Identifier: GPL-3.0-or-later
// Every pair of the kernel table, and the types outside it. Each row is checked against the same
// reference blocks: waves, phase carry, range set-up, saturation, rounding and noise draws.
#include "arrays/data_exceptions.h"
#include "core/objects/exception.h"
#include "arrays/element_dispatch.h"
#include "siggen/signal_phase.h"
#include "signal_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// vtUndefined: blocks without modulation values.
const TKXVarType kModulationTypes[] = {vtUndefined, vtUInt8, vtUInt16, vtUInt32,  vtUInt64, vtInt8,
                                       vtInt16,     vtInt32, vtInt64,  vtFloat32, vtFloat64};
const TKXVarType kOutputTypes[] = {vtUInt8, vtUInt16, vtUInt32,  vtInt8,   vtInt16,
                                   vtInt32, vtInt64,  vtFloat32, vtFloat64};

bool IsFloat(TKXVarType t) { return t == vtFloat32 || t == vtFloat64; }
bool IsUnsigned(TKXVarType t) { return t == vtUInt8 || t == vtUInt16 || t == vtUInt32; }

// Elements of a type, as raw bytes, with a guard pattern after them.
std::vector<uint8_t> ElementsOf(TKXVarType type, const std::vector<double>& values) {
  std::vector<uint8_t> bytes(values.size() * 8 + 8, 0xA5);
  DispatchNumber(type, [&](auto t) {
    using T = decltype(t);
    for (size_t i = 0; i < values.size(); ++i) {
      const T v = T(values[i]);
      std::memcpy(bytes.data() + i * sizeof(T), &v, sizeof(T));
    }
  });
  return bytes;
}

double ElementAt(const std::vector<uint8_t>& bytes, TKXVarType type, size_t i) {
  double value = 0;
  DispatchNumber(type, [&](auto t) {
    decltype(t) v;
    std::memcpy(&v, bytes.data() + i * sizeof(v), sizeof(v));
    value = double(v);
  });
  return value;
}

// One call of the row for (modulation, output) on count samples; without modulation values the
// same step comes from the frequency, with them from values of 1 times the modulation.
struct TRowCall {
  TRowCall(TKXVarType AModulation, TKXVarType AOutput, TSoftGeneratorSignalType AType)
      : modulation(AModulation), output(AOutput), type(AType) {}

  TKXVarType modulation, output;
  TSoftGeneratorSignalType type;
  double step = 0.25, phase = 0, amplitude = 20, offset = 50, noise = 0;
  double rangeMin = 0, rangeMax = 0;
  int32_t count = 4;

  std::vector<uint8_t> samples;
  double phaseAfter = 0, rangeMinAfter = 0, rangeMaxAfter = 0;

  void Run() {
    const bool modulated = modulation != vtUndefined;
    const std::vector<uint8_t> ones =
        ElementsOf(modulated ? modulation : vtUInt8, std::vector<double>(size_t(count), 1));
    samples.assign(size_t(count) * 8 + 8, 0xA5);
    phaseAfter = phase;
    rangeMinAfter = rangeMin;
    rangeMaxAfter = rangeMax;
    SignalKernelFor(modulation, output)(modulated ? ones.data() : nullptr, samples.data(), count, &rangeMinAfter,
                                        &rangeMaxAfter, type, modulated ? step : 0, modulated ? 0 : step, &phaseAfter,
                                        amplitude, offset, 0.5, noise);
  }
  double At(size_t i) const { return ElementAt(samples, output, i); }
  bool WroteOnlyItsElements() const {
    for (size_t b = size_t(count) * size_t(VarTypeSize(output)); b < samples.size(); ++b)
      if (samples[b] != 0xA5) return false;
    return true;
  }
};

std::string PairName(TKXVarType modulation, TKXVarType output) {
  return (modulation == vtUndefined ? QStringLiteral("none") : VarTypeName(modulation)).toStdString() + " -> " +
         VarTypeName(output).toStdString();
}

// The draws a call takes from the shared generator: after it, the next draw is found in the
// sequence the seed gives.
int DrawsTakenBy(TRowCall call) {
  constexpr int kLongest = 16;
  SeedSignalRandom(99);
  TSignalArgs draw;
  draw.type = sgstNoise;
  draw.offset = 0.5;
  draw.amplitude = 0.5;  // a noise from 0 to 1 stores its draws unchanged
  const std::vector<double> sequence = RunKernel<double>(vtUndefined, vtFloat64, draw, kLongest).samples;
  SeedSignalRandom(99);
  call.Run();
  const double next = RunKernel<double>(vtUndefined, vtFloat64, draw, 1).samples[0];
  for (int k = 0; k < kLongest; ++k)
    if (sequence[size_t(k)] == next) return k;
  return -1;
}

// Reference blocks around 50 with amplitude 20, a quarter cycle per sample, symmetry 0.5. A row
// with modulation values advances before its first sample, so it shows the plain block one
// sample on.
TEST(SignalKernelTable, EveryPairGeneratesTheReferenceWavesAndCarriesThePhase) {
  struct Wave {
    TSoftGeneratorSignalType type;
    double values[5];
    double phaseAfter;  // after four samples: one cycle
  };
  const Wave waves[] = {
      {sgstSine, {50, 70, 50, 30, 50}, kTwoPi},
      {sgstTriangle, {50, 70, 50, 30, 50}, 1},
      {sgstSquare, {70, 70, 30, 30, 70}, 1},
  };
  for (TKXVarType modulation : kModulationTypes) {
    for (TKXVarType output : kOutputTypes) {
      SCOPED_TRACE(PairName(modulation, output));
      const int shift = modulation == vtUndefined ? 0 : 1;
      for (const Wave& w : waves) {
        TRowCall call{modulation, output, w.type};
        call.Run();
        for (int i = 0; i < 4; ++i)
          EXPECT_NEAR(call.At(size_t(i)), w.values[i + shift], 1e-9) << "signal " << int(w.type) << " sample " << i;
        EXPECT_TRUE(call.WroteOnlyItsElements()) << "signal " << int(w.type);
        EXPECT_NEAR(call.phaseAfter, w.phaseAfter, 1e-12) << "signal " << int(w.type);
        EXPECT_EQ(call.rangeMinAfter, 0);
        EXPECT_EQ(call.rangeMaxAfter, 0);
      }
    }
  }
}

TEST(SignalKernelTable, EveryPairSetsUpItsRangeAndSaturates) {
  for (TKXVarType modulation : kModulationTypes) {
    for (TKXVarType output : kOutputTypes) {
      SCOPED_TRACE(PairName(modulation, output));
      const bool isFloat = IsFloat(output);
      // Integer rows take the ceiling and floor and write them back; float rows keep the range.
      const double lower = isFloat ? -0.5 : 0, upper = isFloat ? 100.5 : 100;
      for (auto [offset, fill] : {std::pair{200.0, upper}, std::pair{-200.0, lower}}) {
        TRowCall call{modulation, output, sgstSine};
        call.rangeMin = -0.5;
        call.rangeMax = 100.5;
        call.offset = offset;
        call.phase = 0.3;
        call.Run();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(call.At(size_t(i)), fill) << offset;
        EXPECT_EQ(call.rangeMinAfter, lower);
        EXPECT_FALSE(std::signbit(call.rangeMinAfter) && !isFloat) << "the ceiling of -0.5 is written back as 0";
        EXPECT_EQ(call.rangeMaxAfter, upper);
        EXPECT_EQ(call.phaseAfter, 0.3) << "a filled block leaves the phase";
        // A saturated block is filled whatever the signal type; an unsaturated one is checked.
        call.type = TSoftGeneratorSignalType(4);
        EXPECT_NO_THROW(call.Run());
      }
      TRowCall inside{modulation, output, TSoftGeneratorSignalType(4)};
      inside.rangeMin = -0.5;
      inside.rangeMax = 100.5;
      try {
        inside.Run();
        ADD_FAILURE() << "an unsupported signal type inside the range must raise";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), isFloat ? "WrkSignalGeneratorRaw_DoGenerate_F : Unsupported signal type."
                                       : "WrkSignalGeneratorRaw_DoGenerate_I : Unsupported signal type.");
      }
      EXPECT_EQ(inside.rangeMinAfter, lower) << "limits are written back before the type is checked";
    }
  }
}

TEST(SignalKernelTable, EveryPairRoundsHalvesToEvenAndKeepsToItsType) {
  for (TKXVarType modulation : kModulationTypes) {
    for (TKXVarType output : kOutputTypes) {
      SCOPED_TRACE(PairName(modulation, output));
      // The square's levels 2.5 and -1.5: to even in integer rows, the unsigned ones held at 0.
      TRowCall call{modulation, output, sgstSquare};
      call.offset = 0.5;
      call.amplitude = 2;
      call.step = 0.25;
      call.Run();
      const double high = IsFloat(output) ? 2.5 : 2;
      const double low = IsFloat(output) ? -1.5 : IsUnsigned(output) ? 0 : -2;
      const int shift = modulation == vtUndefined ? 0 : 1;
      const double expected[] = {high, high, low, low, high};
      for (int i = 0; i < 4; ++i) EXPECT_EQ(call.At(size_t(i)), expected[i + shift]) << i;
    }
  }
}

TEST(SignalKernelTable, EveryPairTakesItsNoiseDrawsInSampleOrder) {
  struct Path {
    TSoftGeneratorSignalType type;
    double noise;
    int draws;  // for four samples
  };
  const Path paths[] = {
      {sgstSine, 0, 4},   {sgstSine, 1, 4},   {sgstTriangle, 0, 0}, {sgstTriangle, 1, 4},
      {sgstSquare, 0, 0}, {sgstSquare, 1, 4}, {sgstNoise, 0, 4},
  };
  for (TKXVarType modulation : kModulationTypes) {
    for (TKXVarType output : kOutputTypes) {
      SCOPED_TRACE(PairName(modulation, output));
      for (const Path& p : paths) {
        TRowCall call{modulation, output, p.type};
        call.noise = p.noise;
        EXPECT_EQ(DrawsTakenBy(call), p.draws) << "signal " << int(p.type) << " noise " << p.noise;
      }
      TRowCall saturated{modulation, output, sgstSine};
      saturated.rangeMax = 10;
      EXPECT_EQ(DrawsTakenBy(saturated), 0);

      // The noise signal spreads its draws over [offset - amplitude, offset + amplitude).
      SeedSignalRandom(5);
      TSignalArgs unit;
      unit.type = sgstNoise;
      unit.offset = 0.5;
      unit.amplitude = 0.5;
      const std::vector<double> draws = RunKernel<double>(vtUndefined, vtFloat64, unit, 4).samples;
      SeedSignalRandom(5);
      TRowCall noise{modulation, output, sgstNoise};
      noise.Run();
      for (int i = 0; i < 4; ++i) {
        const double v = 30 + draws[size_t(i)] * 40;
        EXPECT_NEAR(noise.At(size_t(i)), IsFloat(output) ? v : std::nearbyint(v), output == vtFloat32 ? 1e-5 : 0);
      }
    }
  }
}

// A square of one sample with modulation 1 and no frequency moves its phase by the value read.
TEST(SignalKernelTable, EveryModulationTypeReadsItsElementsExactly) {
  struct Case {
    TKXVarType type;
    std::vector<uint8_t> bytes;
    double value;
  };
  const Case cases[] = {
      {vtUInt8, {0x80}, 128},
      {vtInt8, {0x80}, -128},
      {vtUInt16, {0xFF, 0xFF}, 65535},
      {vtInt16, {0x00, 0x80}, -32768},
      {vtUInt32, {0xFF, 0xFF, 0xFF, 0xFF}, 4294967295.0},
      {vtInt32, {0x00, 0x00, 0x00, 0x80}, -2147483648.0},
      {vtUInt64, {0, 0, 0, 0, 0, 0, 0, 0x80}, 9.223372036854775808e18},
      {vtUInt64, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1.8446744073709552e19},
      {vtInt64, {0, 0, 0, 0, 0, 0, 0, 0x80}, -9.223372036854775808e18},
      {vtFloat32, {0x00, 0x00, 0xC0, 0x3F}, 1.5},
      {vtFloat64, {0, 0, 0, 0, 0, 0, 0xC0, 0xBF}, -0.125},
  };
  for (const Case& c : cases) {
    for (TKXVarType output : kOutputTypes) {
      SCOPED_TRACE(PairName(c.type, output));
      std::vector<uint8_t> out(16);
      double lo = 0, hi = 0, phase = 0;
      SignalKernelFor(c.type, output)(c.bytes.data(), out.data(), 1, &lo, &hi, sgstSquare, 1, 0, &phase, 1, 0, 0.5, 0);
      EXPECT_EQ(phase, c.value);
    }
  }
}

TEST(SignalKernelTable, RejectsTypesOutsideTheTableBeforeGenerating) {
  for (TKXVarType in : {vtBool8, vtBool16, vtIndex32, vtIndexFloat64, vtSection32, vtIKXData, vtRecord}) {
    EXPECT_THROW(SignalKernelFor(in, vtInt16), EKXDUnsupportedInputDataType) << int(in);
    EXPECT_FALSE(IsSignalModulationType(in)) << int(in);
  }
  for (TKXVarType in : kModulationTypes) EXPECT_TRUE(IsSignalModulationType(in)) << int(in);
  for (TKXVarType out : {vtUndefined, vtBool8, vtUInt64, vtIndex64, vtSectionFloat64})
    EXPECT_THROW(SignalKernelFor(vtFloat64, out), EKXDUnsupportedOutputDataType) << int(out);
}

}  // namespace

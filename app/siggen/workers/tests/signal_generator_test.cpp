// SPDX-License-Identifier: GPL-3.0-or-later
// The signal generator in value units: the raw type, range and scaling it derives from its
// settings, blocks shown in values, and its range errors.
#include "siggen/workers/signal_generator.h"

#include "data/tests/data_test_helpers.h"
#include "objectmodel/values/math_errors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TKXDataPtr TimeBase() {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1);
  return factory->Build();
}

struct TRawSetup {
  TKXVarType type;
  double rawMin, rawMax;  // the range of the raw data
  double gain, offset;    // value = raw x gain + offset; 1 and 0: the samples are values
};

// The raw generator's set-up, and the scaling that the empty result shows.
TRawSetup RawSetupOf(TWorkerSignalGenerator& generator) {
  const TKXDataPtr empty = generator.GetEmptyResult();
  ComPtr<IKXDataScaled> scaled;
  double gain = 1, offset = 0;
  GetPlainDataGainOffset(empty, scaled, gain, offset);
  const TWorkerSignalGeneratorRaw& raw = *generator.WorkerSignalGeneratorRaw();
  return {raw.DataType(), raw.RangeMin(), raw.RangeMax(), gain, offset};
}

TEST(SignalGenerator, DerivesTheRawTypeRangeAndScaling) {
  struct Case {
    const char* name;
    int32_t resolution;
    int64_t rawMin, rawMax;
    bool reachable;
    double rangeMin, rangeMax;
    TRawSetup want;
  };
  const Case cases[] = {
      {"8 bits over -4..4", 8, 0, 0, true, -4, 4, {vtUInt8, 0, 255, 0.03125, -4}},
      {"8 bits over -128..128: signed codes are the values", 8, 0, 0, true, -128, 128, {vtInt8, -128, 128, 1, 0}},
      {"12 bits over 0..1", 12, 0, 0, true, 0, 1, {vtUInt16, 0, 4095, 1.0 / 4096, 0}},
      {"40 bits", 40, 0, 0, true, -1, 1, {vtUInt64, 0, 0x1p40 - 1, 0x1p-39, -1}},
      {"64 bits", 64, 0, 0, true, 0, 0x1p64, {vtUInt64, 0, 0x1p64, 1, 0}},
      {"raw 0..1000, 1000 not reachable", 0, 0, 1000, false, 0, 10, {vtUInt16, 0, 999, 0.01, 0}},
      {"raw -100..100", 0, -100, 100, true, -1, 1, {vtInt8, -100, 100, 0.01, 0}},
      {"raw 0..0: float values", 0, 0, 0, true, -2, 2, {vtFloat32, -2, 2, 1, 0}},
      {"resolution beyond 64 bits: float values", 65, 0, 0, true, -2, 2, {vtFloat32, -2, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto generator = NewData<TWorkerSignalGenerator>();
    generator->SetResolution(c.resolution);
    generator->SetRawMin(c.rawMin);
    generator->SetRawMax(c.rawMax);
    generator->SetIsRangeMaxReachable(c.reachable);
    generator->SetRangeMin(c.rangeMin);
    generator->SetRangeMax(c.rangeMax);
    const TRawSetup got = RawSetupOf(*generator);
    EXPECT_EQ(got.type, c.want.type);
    EXPECT_EQ(got.rawMin, c.want.rawMin);
    EXPECT_EQ(got.rawMax, c.want.rawMax);
    // Small integer codes are shown through a single-precision view of gain and offset.
    EXPECT_NEAR(got.gain, c.want.gain, std::fabs(c.want.gain) * 1e-7);
    EXPECT_NEAR(got.offset, c.want.offset, 1e-7);
  }
}

TEST(SignalGenerator, ShowsRawBlocksInValues) {
  // 8 bits over -4..4: amplitude 2 around 0 are the codes 64 and 192 around 128.
  const auto generator = NewData<TWorkerSignalGenerator>();
  generator->SetResolution(8);
  generator->SetRangeMin(-4);
  generator->SetRangeMax(4);
  generator->SetAmplitude(2);
  generator->SetUnit_(QStringLiteral("V"));
  generator->SetSignalType(sgstSquare);
  generator->SetFrequency(0.25);
  generator->SetDataLength(4);
  generator->SetAutoIncrementLow(true);
  const TKXDataPtr block = generator->Process(TimeBase());
  EXPECT_EQ(Values(block), (std::vector<double>{2, 2, -2, -2}));
  EXPECT_EQ(QueryAs<IKXDataNumeric>(block)->GetUnit(), "V");
  ComPtr<IKXDataScaled> scaled;
  const TKXDataPtr raw = GetPlainData(block, scaled);
  EXPECT_EQ(Values(raw), (std::vector<double>{192, 192, 64, 64}));
  EXPECT_EQ(QueryAs<IKXDataNumeric>(raw)->GetUnit(), kUnknownUnit);
  EXPECT_EQ(generator->LowIndex(), 4) << "read back from the raw generator";

  // Levels in codes: amplitude and noise divided by the gain, the offset counted from the range's low end.
  generator->SetOffset(1);
  generator->SetNoiseAmplitude(0.5);
  generator->GetEmptyResult();
  const TWorkerSignalGeneratorRaw& settings = *generator->WorkerSignalGeneratorRaw();
  EXPECT_EQ(settings.Amplitude(), 64);
  EXPECT_EQ(settings.Offset(), 160);
  EXPECT_EQ(settings.NoiseAmplitude(), 16);
  EXPECT_EQ(settings.Unit_(), kUnknownUnit);
  generator->SetOffset(0);
  generator->SetNoiseAmplitude(0);

  // Without resolution or raw range the samples are the values themselves.
  generator->SetResolution(0);
  const TKXDataPtr values = generator->Process(TimeBase());
  EXPECT_EQ(QueryAs<IKXDataScaled>(values), nullptr);
  EXPECT_EQ(values->GetArray()->GetElementType(), vtFloat32);
  EXPECT_EQ(Values(values), (std::vector<double>{2, 2, -2, -2}));
}

TEST(SignalGenerator, AutomaticRangeFollowsAmplitudeAndOffset) {
  const auto generator = NewData<TWorkerSignalGenerator>();
  generator->SetAutoDetermineRange(true);
  generator->SetAmplitude(-2);
  generator->SetOffset(1);
  generator->GetEmptyResult();
  EXPECT_EQ(generator->RangeMin(), -1);
  EXPECT_EQ(generator->RangeMax(), 3);
  // With noise the range stays as set.
  generator->SetNoiseAmplitude(0.5);
  generator->SetOffset(10);
  generator->GetEmptyResult();
  EXPECT_EQ(generator->RangeMin(), -1);
  EXPECT_EQ(generator->RangeMax(), 3);
}

class TWorkerSignalGeneratorOfChannel : public TWorkerSignalGenerator {
 public:
  QString ClassName() const override { return QStringLiteral("TWorkerSignalGeneratorOfChannel"); }
};

TEST(SignalGenerator, RangeErrorsNameTheClass) {
  struct Case {
    double rangeMin, rangeMax;
    int64_t rawMin, rawMax;
    const char* message;
  };
  const Case cases[] = {
      {5, 1, 0, 0, "%1 : RangeMax must be bigger than RangeMin."},
      {0, 1, 10, 5, "%1 : RawMax must be bigger than RawMin, or both must be zero."},
      // Equal raw ends span no codes; the gain would divide by zero.
      {0, 1, 7, 7, "%1 : RawMax must be bigger than RawMin, or both must be zero."},
  };
  const ComPtr<TWorkerSignalGenerator> generators[] = {NewData<TWorkerSignalGenerator>(),
                                                       NewData<TWorkerSignalGeneratorOfChannel>()};
  for (const auto& generator : generators) {
    for (const Case& c : cases) {
      generator->SetRangeMin(c.rangeMin);
      generator->SetRangeMax(c.rangeMax);
      generator->SetRawMin(c.rawMin);
      generator->SetRawMax(c.rawMax);
      generator->SetDataLength(4);
      const QString want = QString::fromLatin1(c.message).arg(generator->ClassName());
      for (bool empty : {false, true}) {
        try {
          if (empty)
            generator->GetEmptyResult();
          else
            generator->Process(TimeBase());
          ADD_FAILURE() << want.toStdString();
        } catch (const Exception& e) {
          EXPECT_EQ(e.Message(), want);
        }
      }
    }
  }
}

TEST(SignalGenerator, RawSamplesBeyondTheRawGeneratorsTypesAreRefused) {
  // 40 bits need 64-bit unsigned codes, for which no kernel exists.
  const auto generator = NewData<TWorkerSignalGenerator>();
  generator->SetResolution(40);
  generator->SetRangeMin(-1);
  generator->SetRangeMax(1);
  generator->SetDataLength(4);
  EXPECT_THROW(generator->Process(TimeBase()), EKXDUnsupportedOutputDataType);
  // A resolution over a range of nothing has no gain to divide by.
  generator->SetResolution(8);
  generator->SetRangeMin(0);
  generator->SetRangeMax(0);
  generator->SetAmplitude(1);
  EXPECT_THROW(generator->Process(TimeBase()), EZeroDivide);
}

}  // namespace

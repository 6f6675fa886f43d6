/*
 * Checks how a generator turns a waveform into device data: 32-bit floats scaled so that the
 * largest magnitude becomes 1. SetData feeds the device data directly, while SetDataArbitrary
 * keeps the given object and passes it on when the signal type is arbitrary. LockData and
 * UnlockData lend out a float buffer of the arbitrary length and store it as the waveform when
 * changes are reported. The tests make their own generators, so no waveform passes from one test
 * to the next, and read the outcome back through FloatSamples.
 */
#include "generator/valid_fg_kxdata.h"

#include "core/objects/exception.h"
#include "core/resources/mem_ini_file.h"
#include "data/tests/data_test_helpers.h"
#include "generator/tests/test_application.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class TKXDataTestFG : public TValidFGKXData {
 public:
  explicit TKXDataTestFG(QString record = {}) : TValidFGKXData(QString()), FRecord(std::move(record)) {}

 protected:
  void AdjustInitINI(TMemIniFile& ini) override {
    // An empty record leaves the ini text as the base class prepared it.
    if (!FRecord.isEmpty()) ini.SetText(FRecord);
  }

 private:
  QString FRecord;
};

ComPtr<TKXDataTestFG> MakeKXDataTestFG(const QString& record = {}) {
  // The application object has to exist before the generator is made.
  EnsureGeneratorTestApplication();
  return ComPtr<TKXDataTestFG>(NewObject<TKXDataTestFG>(record));
}

// Counts the reports of new device data (bit 62) and of a new arbitrary waveform (bit 63).
struct TWaveformChangeCounter {
  int data = 0, arbitrary = 0;
  // Static, because the handler is registered as a plain function with an object pointer; self
  // brings the counter back. One mask may carry both bits, and then both counts rise.
  static void Record(void* self, IInterface*, uint64_t mask) {
    auto* counter = static_cast<TWaveformChangeCounter*>(self);
    counter->data += (mask >> 62) & 1;
    counter->arbitrary += (mask >> 63) & 1;
  }
};

// Missing data, a missing array and any element type but 32-bit float all give an empty vector, so
// a wrong type shows up as a wrong size. The samples are copied before the data pointer is
// released.
std::vector<float> FloatSamples(const TKXDataPtr& data) {
  const ComPtr<IArrayNew> array = data ? data->GetArray() : nullptr;
  if (!array || array->GetElementType() != vtFloat32) return {};
  const auto* samples = static_cast<const float*>(array->GetDataPointer());
  std::vector<float> values(samples, samples + array->GetLength());
  array->ReleaseDataPointer();
  return values;
}

// The scaling may be folded into the conversion, which rounds once more.
bool WithinOneFloatStep(float value, float expected) {
  // The targets 2 and -2 lie outside the expected range of -1 to 1, so the two calls give the next
  // float above and the next one below.
  return value == expected || value == std::nextafter(expected, 2.f) || value == std::nextafter(expected, -2.f);
}

TKXDataPtr DoubleWaveform(const std::vector<double>& values) { return NumericOf<double>(vtFloat64, values); }

void SetArbitraryType(TKXDataTestFG& generator) { generator.CurrentSettings()->SetSignalType(gstArbitrary); }

}  // namespace

TEST(GeneratorKXData, TheSameLiveDataIsPreparedOnce) {
  const auto generator = MakeKXDataTestFG();
  TWaveformChangeCounter counter;
  generator->CurrentSettings()->AddChangeHandler({&counter, &TWaveformChangeCounter::Record});
  const TKXDataPtr waveform = DoubleWaveform({0, 2, -4, 1});
  generator->SetData(waveform);
  // Holding the first result keeps its address taken, so a second conversion could not come back
  // at the same address and pass the comparison below.
  const TKXDataPtr prepared = generator->Data();
  generator->SetData(waveform);
  // The counter is destroyed before the generator, so its handler must go first. Removal names the
  // same pair of object and function as the registration.
  generator->CurrentSettings()->RemoveChangeHandler({&counter, &TWaveformChangeCounter::Record});
  EXPECT_EQ(counter.data, 1);
  EXPECT_EQ(generator->Data(), prepared) << "no second conversion";
  // The peak is the magnitude of -4, so 0, 2, -4, 1 become 0, 0.5, -1, 0.25.
  EXPECT_EQ(FloatSamples(prepared), (std::vector<float>{0, 0.5f, -1, 0.25f}));
}

TEST(GeneratorKXData, NewDataAtTheAddressOfFreedDataIsPrepared) {
  // Freed and made again at once, a set of the same class tends to take the freed address.
  const auto generator = MakeKXDataTestFG();
  // Reuse of an address is likely but not certain, hence several attempts. The test keeps no
  // reference to the sets it passes. The two shapes alternate: {3, -6} gives 0.5, -1 and {6, -3}
  // gives 1, -0.5, so a result left over from the previous set cannot match.
  for (int16_t attempt = 1; attempt <= 8; ++attempt) {
    generator->SetData(NumericOf<int16_t>(vtInt16, {attempt, int16_t(-2 * attempt)}));
    EXPECT_EQ(FloatSamples(generator->Data()), (std::vector<float>{0.5f, -1})) << attempt;
    generator->SetData(NumericOf<int16_t>(vtInt16, {int16_t(2 * attempt), int16_t(-attempt)}));
    EXPECT_EQ(FloatSamples(generator->Data()), (std::vector<float>{1, -0.5f})) << attempt;
  }
}

TEST(GeneratorKXData, TheArbitraryWaveformReachesTheDeviceDataWithTheArbitraryType) {
  const auto generator = MakeKXDataTestFG();
  const TKXDataPtr waveform = DoubleWaveform({1, -1, 0.5, 0});
  generator->SetDataArbitrary(waveform);
  // The arbitrary waveform is handed back as the very object that was given, not as its converted
  // form.
  EXPECT_EQ(generator->GetDataArbitrary(), waveform);
  EXPECT_FALSE(generator->Data()) << "the sine type leaves the device data alone";
  SetArbitraryType(*generator);
  EXPECT_EQ(FloatSamples(generator->Data()), (std::vector<float>{1, -1, 0.5f, 0}));

  // Data of another waveform prepared while the type was not arbitrary stay when it returns.
  const auto swept = MakeKXDataTestFG();
  swept->SetDataArbitrary(waveform);
  // Two samples against the waveform's four: the size alone tells which of them the device data
  // came from after the switch of type.
  const TKXDataPtr sweep = DoubleWaveform({0.25, -0.5});
  swept->SetData(sweep);
  SetArbitraryType(*swept);
  EXPECT_EQ(FloatSamples(swept->Data()), (std::vector<float>{0.5f, -1}));
}

TEST(GeneratorKXData, PreparesLengthsScalingAndBases) {
  std::vector<double> ramp(1000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = double(i) - 500;
  std::vector<float> held(1024);
  // The integer division picks the source sample to hold: j = 0 and 1 both take sample 0, j = 2
  // takes sample 1, and j = 1023 takes sample 999. The divisor is 500 because the ramp runs from
  // -500 to 499, so the first two values are -1.
  for (size_t j = 0; j < held.size(); ++j) held[j] = float(ramp[j * 1000 / 1024] / 500);
  struct Case {
    const char* name;
    TKXDataPtr data;
    std::vector<float> expected;
    int64_t dataSize;
  } cases[] = {
      {"all zero stays unscaled", DoubleWaveform({0, 0, 0, 0}), {0, 0, 0, 0}, 4},
      {"int16 to peak 1", NumericOf<int16_t>(vtInt16, {100, -200, 50, 0}), {0.5f, -1, 0.25f, 0}, 4},
      {"1000 samples held to 1024", DoubleWaveform(ramp), held, 1024},
      {"1000 samples on a time base held to 1024", NumericOf<double>(vtFloat64, ramp, 0, LinearBase(0, 1e-3)), held,
       1024},
      {"on a time base",
       NumericOf<double>(vtFloat64, {1, -2, 0.5, 0}, 0, LinearBase(0, 1e-3)),
       {0.5f, -1, 0.25f, 0},
       4},
      {"explicit positions on a linear base",
       NumericOf<double>(vtFloat64, {2, -4}, 0, IndexData({0, 2}, LinearBase()), kDataContinuous),
       {0.5f, 0.5f, -1},
       2},
  };
  for (const Case& c : cases) {
    const auto generator = MakeKXDataTestFG();
    generator->SetData(c.data);
    const std::vector<float> prepared = FloatSamples(generator->Data());
    // An ASSERT, since the loop below indexes both vectors by the prepared size.
    ASSERT_EQ(prepared.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < prepared.size(); ++i)
      EXPECT_TRUE(WithinOneFloatStep(prepared[i], c.expected[i])) << c.name << " " << i << ": " << prepared[i];
    EXPECT_EQ(generator->DataSize(), c.dataSize) << c.name;
  }
}

TEST(GeneratorKXData, RefusesSamplesThatAreNotFiniteAndKeepsTheWaveform) {
  const auto generator = MakeKXDataTestFG();
  // With the arbitrary type set, the waveform also reaches the device data, so the loop can check
  // that a refusal leaves both untouched.
  SetArbitraryType(*generator);
  const TKXDataPtr waveform = DoubleWaveform({1, -1});
  generator->SetDataArbitrary(waveform);
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    // The bad sample stands last here and first in the next call. The exception must come before
    // anything is replaced, as the second round expects the same waveform again.
    EXPECT_THROW(generator->SetDataArbitrary(DoubleWaveform({0.5, bad})), Exception);
    EXPECT_THROW(generator->SetData(DoubleWaveform({bad, 0.5})), Exception);
    EXPECT_EQ(generator->GetDataArbitrary(), waveform);
    EXPECT_EQ(FloatSamples(generator->Data()), (std::vector<float>{1, -1}));
  }
  // A set without samples gives size 0.
  generator->SetData(NewData<TKXDataNumeric>());
  // Unlike a set with bad samples, an empty one is accepted and clears the earlier device data.
  EXPECT_EQ(generator->DataSize(), 0);
  EXPECT_FALSE(generator->Data());
}

TEST(GeneratorKXData, LocksABufferOfTheArbitraryLength) {
  const auto generator = MakeKXDataTestFG();
  TFGSettings* settings = generator->CurrentSettings();
  SetArbitraryType(*generator);
  // A start value other than 0 proves that LockData writes the count even when it returns null.
  uint32_t count = 7;
  settings->SetDataSizeArbitrary(0);
  EXPECT_EQ(generator->LockData(count), nullptr);
  EXPECT_EQ(count, 0u);
  generator->UnlockData(false);

  settings->SetDataSizeArbitrary(128);
  float* samples = generator->LockData(count);
  ASSERT_NE(samples, nullptr);
  ASSERT_EQ(count, 128u);
  for (uint32_t i = 0; i < count; ++i) samples[i] = float(i % 7) - 3;
  generator->UnlockData(false);

  settings->SetDataSizeArbitrary(64);
  // The earlier unlock reported no changes, yet the written values are still in the buffer,
  // unscaled from -3 to 3. A shorter length shows the first 64 of them.
  const float* first = generator->LockData(count);
  ASSERT_EQ(count, 64u);
  for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(first[i], float(i % 7) - 3) << "the first samples of the copy";
  generator->UnlockData(false);

  settings->SetDataSizeArbitrary(256);
  // After growing, only the pointer and the count are checked; the contents of the larger buffer
  // are left open.
  EXPECT_NE(generator->LockData(count), nullptr);
  EXPECT_EQ(count, 256u) << "a new copy of the new size";
  generator->UnlockData(false);
}

TEST(GeneratorKXData, AnUnlockWithChangesStoresTheWaveformScaledToPeakOne) {
  const auto generator = MakeKXDataTestFG();
  SetArbitraryType(*generator);
  generator->CurrentSettings()->SetDataSizeArbitrary(8);
  uint32_t count = 0;
  float* samples = generator->LockData(count);
  ASSERT_EQ(count, 8u);
  const float written[] = {-3, -2, -1, 0, 1, 2, 3, 1.5f};
  // Exactly eight floats are copied, which the check of count above makes sure will fit. Their
  // peak is 3, so 1.5 is stored as 0.5.
  std::copy(std::begin(written), std::end(written), samples);
  generator->UnlockData(true);
  const std::vector<float> expected{-1, -2.f / 3, -1.f / 3, 0, 1.f / 3, 2.f / 3, 1, 0.5f};
  const std::vector<float> stored = FloatSamples(generator->GetDataArbitrary());
  ASSERT_EQ(stored.size(), expected.size());
  for (size_t i = 0; i < stored.size(); ++i) EXPECT_FLOAT_EQ(stored[i], expected[i]) << i;
  // The arbitrary type was set before the lock, so the stored waveform goes on to the device data
  // as well.
  EXPECT_EQ(FloatSamples(generator->Data()).size(), 8u);
}

TEST(GeneratorKXData, TakesDataDroppedOnTheGenerator) {
  const auto generator = MakeKXDataTestFG();
  ComPtr<IFunctionGenerator> asGenerator = QueryAs<IFunctionGenerator>(generator.get());
  ASSERT_TRUE(asGenerator);
  EXPECT_TRUE(QueryAs<IAWG>(generator.get()));
  EXPECT_TRUE(QueryAs<IAwgOld>(generator.get()));
  const TKXDataPtr waveform = DoubleWaveform({0, 1});
  // The loader gets only the IFunctionGenerator interface and has to find its way to the arbitrary
  // waveform from there. The arbitrary length follows the data, here two samples.
  EXPECT_TRUE(LoadGeneratorData(asGenerator.get(), waveform));
  EXPECT_EQ(generator->GetDataArbitrary(), waveform);
  EXPECT_EQ(generator->CurrentSettings()->GetDataSizeArbitrary(), 2u);
}

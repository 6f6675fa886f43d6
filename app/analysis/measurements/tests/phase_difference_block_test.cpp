/*
 * Feeds pairs of synthetic sines with a known lag into the phase block and checks its value, unit,
 * status, levels and stored settings. Most tests build their inputs with PhaseSine and connect
 * them through TPhasePair, first A and then B, because the order of connection decides which input
 * is the reference. The block measures while it is being connected and again after each setter, so
 * the tests read the value straight after a call, with no explicit start. Expected values follow
 * from the phase given to the sine, with tolerances that fit the sampling, the noise or the width
 * of a level bin.
 */
#include "analysis/measurements/phase_difference_block.h"

#include "analysis/measurements/phase_crossings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/unit_constants.h"
#include "processing/tests/chunk_round_trip.h"
#include "services/tests/scoped_ui_texts.h"
#include "signals/outputs.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

// sin(2 pi f t - phase) + noise of the given RMS: a phase of +90 degrees lags by a quarter period.
ComPtr<TBufferSource> PhaseSine(double rate, double frequency, double phaseDegrees, int64_t count, double noise = 0,
                                uint32_t seed = 1) {
  // The seed fixes the noise, so a run can be repeated; two inputs need different seeds, or they
  // would carry the same noise.
  std::mt19937 random(seed);
  // A normal distribution requires a deviation above zero, so 1 stands in when there is no noise;
  // it is then never drawn from.
  std::normal_distribution<double> white(0, noise > 0 ? noise : 1);
  std::vector<double> x(static_cast<size_t>(count));
  // The phase is subtracted, so a positive one delays the sine: at 1 MHz and 1 kHz a period has
  // 1000 samples, and 90 degrees moves the rising crossing 250 samples later.
  for (int64_t i = 0; i < count; ++i)
    x[size_t(i)] =
        std::sin(2 * M_PI * frequency * double(i) / rate - phaseDegrees * M_PI / 180) + (noise > 0 ? white(random) : 0);
  ComPtr<TBufferSource> source = Float64Source(x, -2, 2);
  source->SetSampleFrequency(rate);
  return source;
}

// Owns a block and both of its sources, so that a test can still disconnect or compare them after
// construction. The checks in the constructor are EXPECT, since ASSERT returns from the function
// and cannot be used in a constructor.
struct TPhasePair {
  ComPtr<TIOPhaseDiff> Block = MakeForThisTest<TIOPhaseDiff>(nullptr);
  ComPtr<TBufferSource> A, B;
  TPhasePair(ComPtr<TBufferSource> a, ComPtr<TBufferSource> b) : A(std::move(a)), B(std::move(b)) {
    EXPECT_EQ(Block->ConnectSource(A.get()), connect_result::Done);
    EXPECT_EQ(Block->ConnectSource(B.get()), connect_result::Done);
  }
};

// The unit texts the blocks compare with are read from the text table once.
class PhaseDifference : public testing::Test {
 protected:
  void SetUp() override { InitUnitTexts(); }
};

// Runs from -179 to 178 degrees in steps of 17 and so stays off ±180, where the two signs describe
// the same lag. One pair serves all four units, which also shows that SetUnit converts the value
// without new data.
TEST_F(PhaseDifference, MeasuresEveryPhaseInEveryUnit) {
  // At 1 MHz neighbouring samples are 0.36 degrees apart and at 48 kHz 7.5 degrees, both far more
  // than the tolerance, so the crossings must be located between samples. The coarser sampling
  // gets the wider tolerance.
  const struct {
    double Rate;
    int64_t Count;
    double ToleranceDegrees;
  } samplings[] = {{1e6, 10000, 1e-5}, {48e3, 4800, 0.01}};
  // PerDegree turns the tolerance in degrees into the unit under test. For the cosine it is the
  // steepest slope, π/180 per degree, reached at 90 degrees; elsewhere the cosine changes less, so
  // the bound still holds.
  const struct {
    QString Unit;
    std::function<double(double)> FromDegrees;
    double PerDegree;  // the largest change of the value for one degree
  } units[] = {{UnitDegree, [](double d) { return d; }, 1},
               {UnitRadian, [](double d) { return d * M_PI / 180; }, M_PI / 180},
               {UnitPiRadian, [](double d) { return d / 180; }, 1.0 / 180},
               {UnitEmpty, [](double d) { return std::cos(d * M_PI / 180); }, M_PI / 180}};
  for (const auto& sampling : samplings)
    for (double phase = -179; phase <= 179; phase += 17) {
      TPhasePair pair(PhaseSine(sampling.Rate, 1000, 0, sampling.Count),
                      PhaseSine(sampling.Rate, 1000, phase, sampling.Count));
      for (const auto& unit : units) {
        pair.Block->SetUnit(unit.Unit);
        ASSERT_TRUE(pair.Block->HasValue()) << phase << " " << pair.Block->Status().toStdString();
        EXPECT_NEAR(pair.Block->Value(), unit.FromDegrees(phase), sampling.ToleranceDegrees * unit.PerDegree)
            << "phase " << phase << " at " << sampling.Rate << " in '" << unit.Unit.toStdString() << "'";
      }
    }
}

TEST_F(PhaseDifference, AQuarterPeriodLaterIsNinetyDegreesAndSwappedMinusNinety) {
  TPhasePair pair(PhaseSine(1e6, 1000, 0, 5000), PhaseSine(1e6, 1000, 90, 5000));
  EXPECT_NEAR(pair.Block->Value(), 90, 1e-6);
  EXPECT_EQ(pair.Block->Status(), QStringLiteral("90.00") + UnitDegree);
  EXPECT_EQ(pair.Block->GetInputName(0, 0, {}), QStringLiteral("A"));
  EXPECT_EQ(pair.Block->GetInputName(1, 0, {}), QStringLiteral("B"));
  EXPECT_TRUE(pair.Block->InterfaceItems()->InterfaceItemObjectOf(QStringLiteral("SwapInputs"))->GetEnabled());
  // After the swap input 0 holds the former B, and the same delay is seen from the other side, so
  // the sign turns while the size stays.
  pair.Block->SwapInputs();
  EXPECT_EQ(pair.Block->GetSource(0).get(), static_cast<ISource*>(pair.B.get()));
  EXPECT_NEAR(pair.Block->Value(), -90, 1e-6);
  pair.Block->SetUnit(UnitRadian);
  EXPECT_NEAR(pair.Block->Value(), -M_PI / 2, 1e-8);
  // The output range follows the unit: in radians it spans one full turn, from -π to π.
  EXPECT_EQ(pair.Block->GetOutputObj(0)->GetMinVal(), -M_PI);
  EXPECT_EQ(pair.Block->GetOutputObj(0)->GetMaxVal(), M_PI);
  // The empty unit selects cos φ, which is 0 at -90 degrees just as at 90, so the sign of the
  // phase is lost here.
  pair.Block->SetUnit(UnitEmpty);
  EXPECT_NEAR(pair.Block->Value(), 0, 1e-8);
}

// Noise of 0.01 on a unit sine shifts a single crossing by about 0.01 rad, or 0.57 degrees. The
// record holds 100 periods, and the mean over their crossings brings the error below the allowed
// 0.5 degrees.
TEST_F(PhaseDifference, AutomaticLevelsHoldInWhiteNoiseOfOnePercent) {
  for (double phase : {-150.0, -30.0, 45.0, 170.0}) {
    TPhasePair pair(PhaseSine(1e5, 1000, 0, 10000, 0.01, 7), PhaseSine(1e5, 1000, phase, 10000, 0.01, 8));
    ASSERT_TRUE(pair.Block->HasValue()) << phase;
    EXPECT_NEAR(pair.Block->Value(), phase, 0.5);
    EXPECT_TRUE(pair.Block->AutoDetectLevels());
  }
}

TEST_F(PhaseDifference, LongRecordsFindEachInputsOwnLevelsAndTheSamePhase) {
  // From 2^20 samples on the two inputs are searched on two threads; one sample fewer, on one.
  // B lies half a unit higher, so its level must come from its own samples; both levels come
  // from 50 bins over the scale of -2 to 2, so they are found to within a bin of 0.08.
  std::vector<double> phases;
  for (int64_t count : {int64_t(1) << 20, (int64_t(1) << 20) - 1}) {
    std::vector<double> higher(static_cast<size_t>(count));
    // One thousandth of a turn per sample is 1 kHz at the rate of 1 MHz set below, and π/3 is the
    // lag of 60 degrees expected from the block.
    for (int64_t i = 0; i < count; ++i) higher[size_t(i)] = 0.5 + std::sin(2 * M_PI * 1e-3 * double(i) - M_PI / 3);
    ComPtr<TBufferSource> b = Float64Source(higher, -2, 2);
    b->SetSampleFrequency(1e6);
    TPhasePair pair(PhaseSine(1e6, 1000, 0, count), b);
    ASSERT_TRUE(pair.Block->HasValue()) << count << " " << pair.Block->Status().toStdString();
    EXPECT_NEAR(pair.Block->LevelA(), 0, 0.08) << count;
    EXPECT_NEAR(pair.Block->LevelB(), 0.5, 0.08) << count;
    // A level that is 0.08 off the middle of a unit sine moves its crossing by about 0.08 rad, or
    // 4.6 degrees, hence the wide tolerance of 5.
    EXPECT_NEAR(pair.Block->Value(), 60, 5) << count;
    phases.push_back(pair.Block->Value());
  }
  // Both lengths must agree far more closely than either has to match 60 degrees, so the way the
  // levels are searched may not influence the result.
  EXPECT_NEAR(phases[0], phases[1], 1e-3);
}

TEST_F(PhaseDifference, FrequenciesApartByMoreThanATenthOfAPercentGiveTheirStatusInstead) {
  const TScopedUITexts texts({{KXID_PHASE_NO_PERIOD, QStringLiteral("no period")},
                              {KXID_PHASE_FREQUENCY_MISMATCH, QStringLiteral("A at %s, B at %s")}});
  // 1000.5 Hz is 0.05 percent above 1000 Hz and still gives a phase; the 1002 Hz of the next pair
  // is 0.2 percent above and does not.
  TPhasePair close(PhaseSine(1e6, 1000, 0, 20000), PhaseSine(1e6, 1000.5, 30, 20000));
  EXPECT_TRUE(close.Block->HasValue());
  TPhasePair apart(PhaseSine(1e6, 1000, 0, 20000), PhaseSine(1e6, 1002, 30, 20000));
  EXPECT_FALSE(apart.Block->HasValue());
  // The frequency of B in the text is the measured one, which need not be exactly 1002 Hz. The
  // expectation therefore derives it from the crossings, using the level and hysteresis that the
  // block itself found.
  EXPECT_EQ(apart.Block->Status(),
            QStringLiteral("A at %1, B at %2")
                .arg(FloatToEngString(1000, 6, 3, 0) + UnitHertz,
                     FloatToEngString(1 / CrossingPeriod(RisingCrossingTimes(apart.B->Samples<double>(), 20000,
                                                                             apart.Block->LevelB(),
                                                                             apart.Block->HysteresisB(), 0, 1e6)),
                                      6, 3, 0) +
                         UnitHertz));
  // A constant input has no rising crossing and thus no period, which is reported with a text of
  // its own instead of a frequency mismatch.
  TPhasePair flat(PhaseSine(1e6, 1000, 0, 20000), Float64Source(std::vector<double>(20000, 0.5), -2, 2));
  EXPECT_FALSE(flat.Block->HasValue());
  EXPECT_EQ(flat.Block->Status(), QStringLiteral("no period"));
  close.Block->SetLevelA(std::nan(""));  // a NaN level crosses nothing
  EXPECT_FALSE(close.Block->HasValue());
  EXPECT_EQ(close.Block->Status(), QStringLiteral("no period"));
}

TEST_F(PhaseDifference, TakesTwoTimeSourcesOfFloat64AndMeasuresNothingWithOne) {
  TPhasePair pair(PhaseSine(1e6, 1000, 0, 5000), PhaseSine(1e6, 1000, 10, 5000));
  // Both inputs are taken, so a third source is refused even though its type would fit.
  EXPECT_NE(pair.Block->ConnectSource(PhaseSine(1e6, 1000, 0, 50).get()), connect_result::Done);
  ComPtr<TBufferSource> int16(NewObject<TBufferSource>(nullptr));
  int16->SetDataTypeSI(dtInt16);
  int16->SetDataSize(100);
  const auto lone = MakeForThisTest<TIOPhaseDiff>(nullptr);
  EXPECT_NE(lone->ConnectSource(int16.get()), connect_result::Done);
  ASSERT_EQ(lone->ConnectSource(pair.A.get()), connect_result::Done);
  EXPECT_FALSE(lone->HasValue());
  EXPECT_TRUE(lone->Status().isEmpty());
  EXPECT_FALSE(lone->InterfaceItems()->InterfaceItemObjectOf(QStringLiteral("SwapInputs"))->GetEnabled());
  ASSERT_TRUE(pair.Block->HasValue());
  // Losing one input must clear both the value and the status, so that no result of the former
  // pair remains.
  pair.Block->DisconnectSource(pair.B.get());
  EXPECT_FALSE(pair.Block->HasValue());
  EXPECT_TRUE(pair.Block->Status().isEmpty());
}

// A level of 0.25 delays the rising crossing of a unit sine by asin 0.25, about 14.5 degrees. With
// it in A alone and B at 0, the lag of 60 would read about 45.5, so the value is checked only once
// B has the same level.
TEST_F(PhaseDifference, LevelsByHandSwitchTheDetectionOffAndBadHysteresesAreIgnored) {
  TPhasePair pair(PhaseSine(1e6, 1000, 0, 5000), PhaseSine(1e6, 1000, 60, 5000));
  pair.Block->SetLevelA(0.25);
  EXPECT_FALSE(pair.Block->AutoDetectLevels());
  EXPECT_EQ(pair.Block->LevelA(), 0.25);
  pair.Block->SetHysteresisB(0.05);
  // Neither a negative number nor NaN replaces the hysteresis; the last good value of 0.05 stays.
  for (double bad : {-0.1, std::nan("")}) {
    pair.Block->SetHysteresisB(bad);
    EXPECT_EQ(pair.Block->HysteresisB(), 0.05);
  }
  pair.Block->SetLevelB(0.25);
  EXPECT_NEAR(pair.Block->Value(), 60, 1e-4);  // the same level in both keeps the delay
}

TEST_F(PhaseDifference, StoresItsSettingsInThePhdfChunkWithoutSwitchingTheDetection) {
  const auto block = MakeForThisTest<TIOPhaseDiff>(nullptr);
  block->SetLevelA(0.5);
  block->SetLevelB(-0.25);
  block->SetHysteresisA(0.02);
  block->SetHysteresisB(0.005);
  // This has to come last, because each of the setters above switches the detection off. With no
  // source connected, the detection has no samples from which to replace the levels set by hand.
  block->SetAutoDetectLevels(true);
  auto loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->LevelA(), 0.5);
  EXPECT_EQ(loaded->LevelB(), -0.25);
  EXPECT_EQ(loaded->HysteresisA(), 0.02);
  EXPECT_EQ(loaded->HysteresisB(), 0.005);
  EXPECT_TRUE(loaded->AutoDetectLevels());  // the levels loaded after it did not switch it off
  // Another size is ignored; any non-zero switch loads as on.
  for (uint32_t size : {33u, 35u, 34u}) {
    // Writes a PHDF record by hand with 1.5 in its first eight bytes, the level of A, and a switch
    // at offset 32, behind the room of four doubles. Only 34 bytes are accepted; with 33 or 35,
    // level A keeps its default of 0 and the detection its default of on.
    loaded = RoundTrip(block.get(), [size](TIFFHelper& h) {
      std::vector<uint8_t> bytes(size, 0);
      const double level = 1.5;
      std::memcpy(bytes.data(), &level, 8);
      bytes[32] = 1;
      h.Write("PHDF", bytes.data(), size);
    });
    EXPECT_EQ(loaded->LevelA(), size == 34 ? 1.5 : 0) << size;
    EXPECT_TRUE(loaded->AutoDetectLevels()) << size;
  }
}

}  // namespace

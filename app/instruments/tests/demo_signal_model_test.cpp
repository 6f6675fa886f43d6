/*
 * Compares the firing times and levels computed for demo signals with values worked out by hand. A
 * table of signals and triggers goes through DemoChannelTriggerTime, which gives a time at or
 * after T0, or -1 when the trigger never fires. Further tests check the model's levels and
 * crossings. The last one passes such per-channel times to CombineDemoTriggerTimes, where -1 keeps
 * its meaning.
 */
#include "instruments/demo_signal_model.h"

#include "signals/settings/trigger_enums.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The kind is a bit position in the trigger's mask. Widening the 1 before the shift keeps
// positions above 30 in range.
constexpr int64_t Bit(TTriggerKind kind) { return int64_t(1) << kind; }

TDemoSignal Sine() { return {dkSine, 10, 2, 1, 0.5, 0, 0}; }
// Swings 5 around -1.5, so its levels are 3.5 and -6.5. Symmetry is the high share of a period:
// 0.2 at 10 Hz is high for the first 0.02 s of each 0.1 s.
TDemoSignal Square(double symmetry) { return {dkBlock, 10, 5, -1.5, symmetry, 0, 0}; }

struct TTriggerCase {
  const char* name;
  TDemoSignal signal;
  TDemoChannelTrigger trigger;
  double T0;
  double expected;  // -1 never
};

void PrintTo(const TTriggerCase& c, std::ostream* os) { *os << c.name; }

class DemoTriggerTable : public ::testing::TestWithParam<TTriggerCase> {};

TEST_P(DemoTriggerTable, FiresAtTheClosedForm) {
  const TTriggerCase& c = GetParam();
  const TDemoSignalModel model(c.signal, 1);
  EXPECT_NEAR(DemoChannelTriggerTime(model, c.trigger, c.T0), c.expected, 1e-9) << c.name;
}

// Sine 1 + 2 sin(2 pi 10 t): it rises through 1 at whole periods, through 2 at asin(0.5)/(2 pi)/10.
const double kSineAt2 = std::asin(0.5) / (2 * M_PI) / 10;

// asin(0.5) is a twelfth of a turn, so kSineAt2 is 0.1 / 12, about 0.00833 s. The pulse cases
// start at 0.013, inside a high phase; the pulse ending at 0.02 does not count, and the next one,
// from 0.1 to 0.12, is judged by its width of 0.02.
INSTANTIATE_TEST_SUITE_P(
    Cases, DemoTriggerTable,
    ::testing::Values(
        TTriggerCase{"rising above the peak never fires", Sine(), {Bit(tkRisingEdge), 3.5, 0, 0.1, 0, 1, 0}, 0.05, -1},
        TTriggerCase{
            "rising through the mean at the next period", Sine(), {Bit(tkRisingEdge), 1, 0, 0.1, 0, 1, 0}, 0.05, 0.1},
        TTriggerCase{"rising through 2", Sine(), {Bit(tkRisingEdge), 2, 0, 0.1, 0, 1, 0}, 0.05, 0.1 + kSineAt2},
        TTriggerCase{"falling through 2", Sine(), {Bit(tkFallingEdge), 2, 0, 0.1, 0, 1, 0}, 0, 0.05 - kSineAt2},
        TTriggerCase{"square of symmetry 0.2 rises at the next whole period",
                     Square(0.2),
                     {Bit(tkRisingEdge), 0, 0, 0.1, 0, 1, 0},
                     0.013,
                     0.1},
        TTriggerCase{"square of symmetry 0.2 falls 0.2 periods later",
                     Square(0.2),
                     {Bit(tkFallingEdge), 0, 0, 0.1, 0, 1, 0},
                     0.013,
                     0.02},
        TTriggerCase{"positive pulse shorter than its condition fires at its end",
                     Square(0.2),
                     {Bit(tkPulsePositive), 0, 0, 0.1, 0, 2, 0.05},
                     0.013,
                     0.12},
        TTriggerCase{"positive pulse longer than the shorter condition never fires",
                     Square(0.2),
                     {Bit(tkPulsePositive), 0, 0, 0.1, 0, 2, 0.01},
                     0.013,
                     -1},
        TTriggerCase{"kind outside the simulated ones never fires",
                     Sine(),
                     {Bit(tkRuntPulseEither), 1, 0, 0.1, 0, 1, 0},
                     0,
                     -1}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(DemoSignalModel, ConstantAndACSquaresSitAtTheirLevels) {
  // With symmetry 0 the square stays at -1.5 - 5 and even High() gives that level; with symmetry 1
  // Low() gives -1.5 + 5.
  EXPECT_DOUBLE_EQ(TDemoSignalModel(Square(0), 1).High(), -6.5);
  EXPECT_DOUBLE_EQ(TDemoSignalModel(Square(1), 1).Low(), 3.5);
  // AC coupling removes the mean; a constant square has none left.
  EXPECT_DOUBLE_EQ(TDemoSignalModel(Square(0), 2).High(), 0);
  // The mean is -1.5 + 1 - 4 = -4.5, so removing it moves the centre from -1.5 to 3.
  EXPECT_DOUBLE_EQ(TDemoSignalModel(Square(0.2), 2).Centre(), -(5 * 0.2 - 5 * 0.8));
  EXPECT_DOUBLE_EQ(TDemoSignalModel(Sine(), 8).Centre(), 0);
}

TEST(DemoSignalModel, CrossingsLieOnTheWaveform) {
  for (TDemoSignalKind kind : {dkSine, dkTriangle})
    for (double symmetry : {0.5, 0.2, 0.9}) {
      const TDemoSignalModel model({kind, 7, 2, 1, symmetry, 0.3, 0}, 1);
      // The waveform spans -1 to 3, so each of these levels is really crossed.
      for (double level : {-0.9, 0.0, 1.0, 2.5}) {
        const double t = model.Cross(0.01, level);
        ASSERT_GE(t, 0.01);
        EXPECT_NEAR(model.ValueAt(t), level, 1e-9) << kind << " " << symmetry << " " << level;
      }
    }
}

}  // namespace

namespace {

struct TCombineCase {
  std::vector<double> times;
  // Bit i selects channel i: 3 names channels 0 and 1, and 4 a third channel that a list of two
  // times lacks.
  uint32_t sourceOr, sourceAnd;
  double timeOut, expected;
};

TEST(DemoTriggerCombination, AndWaitsForTheLastOrTakesTheFirstTimeOutCaps) {
  const TCombineCase cases[] = {
      {{0.2, 0.3}, 0, 3, -1, 0.3},     // AND: the later
      {{0.2, 0.3}, 3, 0, -1, 0.2},     // OR: the earlier
      {{0.2, -1}, 0, 3, -1, -1},       // AND with a channel that never fires
      {{0.2, -1}, 0, 3, 0.15, 0.15},   // ... fires at the time-out
      {{0.4, -1}, 1, 2, -1, 0.4},      // OR beats an AND that never fires
      {{0.4, 0.5}, 0, 0, 0.1, 0.1},    // no channel source: only the time-out
      {{0.4, 0.5}, 4, 0, -1, -1},      // a source bit beyond the channels
      {{0.05, 0.5}, 1, 0, 0.1, 0.05},  // the trigger before the time-out
  };
  for (const TCombineCase& c : cases)
    EXPECT_EQ(CombineDemoTriggerTimes(c.times, c.sourceOr, c.sourceAnd, c.timeOut), c.expected)
        << c.sourceOr << "/" << c.sourceAnd << " " << c.timeOut;
}

}  // namespace

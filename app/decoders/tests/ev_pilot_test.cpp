// SPDX-License-Identifier: GPL-3.0-or-later
// The control pilot of an EV charger: offered current from the duty cycle, the vehicle's state
// from the voltage levels of 2 ms windows.

#include "decoders/pwm/ev_pilot_workers.h"
#include "decoder_test_data.h"

#include "data/array_services.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A reported state with the sample position it is reported at, so that a test checks when a state
// comes as well as which.
struct TEVStateEntry {
  TEVState State;
  int64_t At;
  bool operator==(const TEVStateEntry&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. A failure then reads as the state's number and position.
void PrintTo(const TEVStateEntry& e, std::ostream* os) { *os << int(e.State) << "@" << e.At; }

// Pairs each state with its position in the result's base. A null result and an empty one both
// give an empty list, so tests using this cannot tell them apart.
std::vector<TEVStateEntry> EVStatesOf(const TKXDataPtr& result) {
  std::vector<TEVStateEntry> out;
  if (!result) return out;
  const ComPtr<IArrayNew> states = result->GetArray();
  const int64_t n = data_arrays::ArrayCount(states.get());
  if (n == 0) return out;
  // The base has one position for each array item, which the loop relies on when it indexes both
  // with `i`.
  const std::vector<int64_t> at = Indexes(result->GetBase());
  const data_arrays::TArrayData items(states.get());
  for (int64_t i = 0; i < n; ++i) out.push_back({items.As<TEVState>()[i], at[size_t(i)]});
  return out;
}

// A pilot at 1 MS/s: 1 kHz PWM, `high` volts for 25 % of each period, `low` volts for the rest.
TKXDataPtr PilotSignal(int64_t samples, double high, double low) {
  std::vector<double> volts(static_cast<size_t>(samples));
  // A period is 1000 samples of 1 µs. Equal `high` and `low` make a steady level without any
  // edges.
  for (int64_t i = 0; i < samples; ++i) volts[size_t(i)] = i % 1000 < 250 ? high : low;
  return CutRecord(SignalOf(vtFloat64, volts, 1e-6), {})[0];
}

}  // namespace

TEST(EVPilot, OffersTheCurrentOfTheDutyCycle) {
  // From 0.1 to 0.85 the current is 60 times the duty, so 0.85 gives 51. Above that it is (100 *
  // duty - 64) * 2.5, so 0.86 gives 55 and 0.96 gives 80. It stays at 80 up to 0.97; beyond that,
  // and below 0.1, nothing is offered.
  const std::vector<std::pair<double, double>> cases = {
      {0.1, 6},   {0.5, 30},  {0.85, 51}, {0.86, 55}, {0.95, 77.5}, {0.96, 80},
      {0.97, 80}, {0.971, 0}, {0.09, 0},  {0, 0},     {1, 0},
  };
  for (const auto& [duty, amperes] : cases) EXPECT_NEAR(EVChargerAvailableCurrent(duty), amperes, 1e-9) << duty;
  // An undefined duty stays undefined instead of turning into 0, which would mean that no current
  // is offered.
  EXPECT_TRUE(std::isnan(EVChargerAvailableCurrent(NAN)));

  const auto worker = NewData<TWorkerDutyCycleToEVChargerAvailableCurrent>();
  const TKXDataPtr result = worker->Process(SignalOf(vtFloat64, std::vector<double>{0.1, 0.5}));
  ASSERT_TRUE(result);
  EXPECT_EQ(Values(result), (std::vector<double>{6, 30}));
  // The worker takes duty cycles as Float64; Float32 gives a null result and is not converted.
  EXPECT_FALSE(worker->Process(SignalOf(vtFloat32, std::vector<float>{0.1f})));
}

TEST(EVPilot, ReadsEveryStateAtItsLevelBounds) {
  struct TCase {
    double High, Low;
    TEVState State;
  };
  // 11 V still is A and 10 V already is B, with 10.5 V between them undetermined. At 9 V the low
  // level decides: -12 V is B, while -8 V means the diode was not detected.
  const std::vector<TCase> cases = {
      {12, 12, TEVState::evsA_NotConnected},
      {11, 11, TEVState::evsA_NotConnected},
      {10.5, 10.5, TEVState::evsUndetermined},
      {10, 10, TEVState::evsB_Connected},
      {9, -12, TEVState::evsB_Connected},
      {9, -8, TEVState::evsEVDiodeNotDetected},
      {6, 0, TEVState::evsC_VehicleReady},
      {3, -12, TEVState::evsD_VehicleReadyVentilationRequired},
      {0, 0, TEVState::evsE_UtilityPowerUnavailable},
      {-12, -12, TEVState::evsF_ChargerUnavailable},
  };
  for (const TCase& c : cases) {
    // The state is reported when it changes, so each case needs a worker that has reported nothing
    // yet.
    const auto worker = NewData<TWorkerEVState>();
    // One entry at the first window boundary (2000 samples at 1 MS/s) and none after it.
    EXPECT_EQ(EVStatesOf(worker->Process(PilotSignal(10000, c.High, c.Low))),
              (std::vector<TEVStateEntry>{{c.State, 2000}}))
        << c.High << " " << c.Low;
  }
}

// Windows run on over the parts of a stream, also when each part is shorter than a window.
TEST(EVPilot, WindowsSpanTheBlocksOfAStream) {
  std::vector<double> volts(12000, 12.0);
  // 12 V for three whole windows, then PWM from 6000 on. The window ending at 6000 is still A and
  // adds nothing; the one ending at 8000 is the first with 9 V and -12 V, hence B at 8000.
  for (size_t i = 6000; i < volts.size(); ++i) volts[i] = i % 1000 < 250 ? 9 : -12;
  std::vector<int64_t> cuts;
  // Each part is 1000 samples, half a window, so no window can be completed from one part alone.
  for (int64_t at = 1000; at < 12000; at += 1000) cuts.push_back(at);
  const auto worker = NewData<TWorkerEVState>();
  std::vector<TEVStateEntry> states;
  for (const TKXDataPtr& part : CutRecord(SignalOf(vtFloat64, volts, 1e-6), cuts)) {
    const std::vector<TEVStateEntry> got = EVStatesOf(worker->Process(part));
    states.insert(states.end(), got.begin(), got.end());
  }
  EXPECT_EQ(states,
            (std::vector<TEVStateEntry>{{TEVState::evsA_NotConnected, 2000}, {TEVState::evsB_Connected, 8000}}));
}

TEST(EVPilot, ABlockShorterThanAWindowGivesNoStateAndAResetReportsAgain) {
  const auto worker = NewData<TWorkerEVState>();
  // 1999 samples are one short of the 2000 of a window.
  EXPECT_TRUE(EVStatesOf(worker->Process(PilotSignal(1999, 12, 12))).empty());
  worker->InvalidateCache();
  // 4000 samples hold two windows of the same state, and the second adds no entry. The 1999
  // samples before the reset must not count towards the first.
  EXPECT_EQ(EVStatesOf(worker->Process(PilotSignal(4000, 12, 12))).size(), 1u);
  // The reset also drops the state last reported; otherwise the same level would be no change and
  // give no entry.
  worker->InvalidateCache();
  EXPECT_EQ(EVStatesOf(worker->Process(PilotSignal(4000, 12, 12))).size(), 1u);
  // Values passed without an index base give a null result, as there is no time to measure windows
  // with.
  EXPECT_FALSE(worker->Process(CustomOf(ArrayOf(vtFloat64, std::vector<double>{1}))));
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The control-pilot chain and block: current and state from a generated pilot voltage, as one
// record and as a stream of short blocks, and the two outputs of the block.

#include "decoders/decoder_registration.h"
#include "decoders/pwm/ev_pilot_block.h"
#include "decoders/pwm/ev_pilot_chain_worker.h"
#include "decoders/pwm/ev_state.h"
#include "decoder_test_data.h"
#include "pilot_capture_generator.h"

#include "processing/tests/worker_block_test_helpers.h"
#include "workers/bridges/source2.h"

#include "data/array_services.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/type_info.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The readings of a whole run, joined over its parts. The two lists have separate lengths: a
// current comes per period, a state when it changes.
struct TPilotReadings {
  std::vector<double> Amperes;
  std::vector<TEVState> States;
};

// Appends to what earlier parts gave. Either result may be null, since a short part need not
// complete a period or bring a new state.
void AddPilotReadings(TPilotReadings& AOut, const TKXDataPtr& ACurrent, const TKXDataPtr& AStates) {
  if (ACurrent) {
    const std::vector<double> a = Values(ACurrent);
    AOut.Amperes.insert(AOut.Amperes.end(), a.begin(), a.end());
  }
  const ComPtr<IArrayNew> states = AStates ? AStates->GetArray() : nullptr;
  const int64_t n = data_arrays::ArrayCount(states.get());
  // Without states there is nothing to copy, and no raw access to the array is opened.
  if (n == 0) return;
  const data_arrays::TArrayData items(states.get());
  // The array holds the enumeration values one after the other, so they are copied as one range of
  // `TEVState`.
  AOut.States.insert(AOut.States.end(), items.As<TEVState>(), items.As<TEVState>() + n);
}

// The pilot in blocks of ABlockSamples (0: one record), through one chain.
TPilotReadings ReadPilot(const TPilotCapture& capture, int64_t ABlockSamples = 0) {
  // The copy gives the samples the double type that `vtFloat64` below calls for.
  std::vector<double> volts(capture.Volts.begin(), capture.Volts.end());
  const TKXDataPtr whole = SignalOf(vtFloat64, volts, 1 / capture.SampleRate);
  std::vector<int64_t> cuts;
  // Cuts lie strictly inside the record: 2500 samples in blocks of 1000 are cut at 1000 and 2000.
  // The test for a block size above 0 also keeps the loop from running forever with a step of 0.
  for (int64_t at = ABlockSamples; ABlockSamples > 0 && at < int64_t(volts.size()); at += ABlockSamples)
    cuts.push_back(at);
  // One chain takes the parts in order, because periods and voltage windows can reach over a cut.
  const auto chain = NewData<TWorkerEVChargerControlPilot>();
  TPilotReadings out;
  for (const TKXDataPtr& part : CutRecord(whole, cuts)) {
    // New pointers for each part, so a part without a result cannot leave the previous one to be
    // added twice.
    TKXDataPtr current, states;
    chain->Process(part, {&current, &states});
    AddPilotReadings(out, current, states);
  }
  return out;
}

}  // namespace

TEST(EVPilotChain, CurrentAndStateOfAGeneratedPilot) {
  struct TCase {
    std::vector<TPilotSegment> Segments;
    double Amperes;  // of every complete period
    std::vector<TEVState> States;
  };
  // Up to a duty of 0.85 the current is 60 A times the duty: 0.25 gives 15, 0.5 gives 30 and 0.16
  // gives 9.6. The duty 0.9 is on the steeper line above, (90 - 64) * 2.5 = 65.
  const TCase cases[] = {
      {{{'B', 0.25, false, 0.01}}, 15, {TEVState::evsB_Connected}},
      {{{'C', 0.5, false, 0.01}}, 30, {TEVState::evsC_VehicleReady}},
      {{{'B', 0.9, true, 0.01}}, 65, {TEVState::evsEVDiodeNotDetected}},
      {{{'A', 0.25, false, 0.005}, {'C', 0.16, false, 0.01}, {'D', 0.16, false, 0.01}},
       9.6,
       {TEVState::evsA_NotConnected, TEVState::evsC_VehicleReady, TEVState::evsD_VehicleReadyVentilationRequired}},
  };
  for (const TCase& c : cases) {
    const TPilotCapture capture = GeneratePilotCapture(c.Segments);
    // The record whole, then in two block sizes; neither the states nor the last current may
    // depend on the cuts.
    for (int64_t block : {int64_t(0), int64_t(1000), int64_t(700)}) {
      const TPilotReadings r = ReadPilot(capture, block);
      EXPECT_EQ(r.States, c.States) << c.Segments[0].State << " blocks " << block;
      // Asserted, because `back()` on an empty vector is undefined.
      ASSERT_FALSE(r.Amperes.empty()) << c.Segments[0].State << " blocks " << block;
      // A's 12 V PWM has no current of its own; the last state's duty holds at the end.
      EXPECT_NEAR(r.Amperes.back(), c.Amperes, 1e-6) << c.Segments[0].State << " blocks " << block;
    }
  }
  // F and E hold one level: no periods, one state.
  const TPilotReadings f = ReadPilot(GeneratePilotCapture({{'F', 0, false, 0.01}}), 1000);
  // The record comes in blocks of 1000 samples, and an unchanged state must still be reported
  // once, not once per block.
  EXPECT_EQ(f.States, (std::vector<TEVState>{TEVState::evsF_ChargerUnavailable}));
}

TEST(EVPilotBlock, TwoOutputsTheirEmptyResultsAndTheStateTexts) {
  RegisterDecoderClasses();
  const auto block = MakeForThisTest<TIOEVChargerControlPilot>(nullptr);
  EXPECT_EQ(block->SignalClass().ClassGUID, KxGuid("{7F7E778E-4B49-4E97-BD56-448CE98D5AC6}"));
  ASSERT_EQ(block->GetOutputCount(), 2);
  const auto chain = NewData<TWorkerEVChargerControlPilot>();
  // Output 0 is the current and output 1 the states, in the order `Process` fills them. An index
  // past these gives null.
  const TKXDataPtr current = chain->GetEmptyResult(0), states = chain->GetEmptyResult(1);
  ASSERT_TRUE(current && states);
  EXPECT_EQ(current->GetArray()->GetElementType(), vtFloat64);
  // The states are enumeration values, so their array names no numeric element type, unlike the
  // current's.
  EXPECT_EQ(states->GetArray()->GetElementType(), vtUndefined);
  EXPECT_FALSE(chain->GetEmptyResult(2));
  const PTypeInfo type = TypeInfoOf<TEVState>()->enumeration;
  EXPECT_TRUE(EnumItemAliasInfo().HasAliases(type));
  // Bad input gives no results and raises nothing.
  TKXDataPtr a, b;
  EXPECT_NO_THROW(chain->Process(nullptr, {&a, &b}));
}

TEST(EVPilotBlock, PublishesTheCurrentAndTheStatesOfItsSource) {
  const TPilotCapture capture = GeneratePilotCapture({{'A', 1, false, 0.005}, {'C', 0.5, false, 0.01}});
  const std::vector<double> volts(capture.Volts.begin(), capture.Volts.end());
  // With no cuts the record comes back as a single part, which the feeder then offers as its data.
  const auto feeder = Feeder(CutRecord(SignalOf(vtFloat64, volts, 1e-6), {})[0]);
  const auto block = MakeForThisTest<TIOEVChargerControlPilot>(nullptr);
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  TPilotReadings r;
  // The order in which the two arguments are evaluated is not fixed in C++, so the readings must
  // be the same whichever output is asked first.
  AddPilotReadings(r, QueryAs<ISource2>(block->GetOutput(0))->GetData(),
                   QueryAs<ISource2>(block->GetOutput(1))->GetData());
  EXPECT_EQ(r.States, (std::vector<TEVState>{TEVState::evsA_NotConnected, TEVState::evsC_VehicleReady}));
  ASSERT_FALSE(r.Amperes.empty());
  // The last segment has a duty of 0.5, and 0.5 * 60 A is 30 A.
  EXPECT_NEAR(r.Amperes.back(), 30, 1e-6);
}

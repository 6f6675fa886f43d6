/*
 * Feeds synthetic tooth wheel and pressure signals straight into the crankshaft worker and checks
 * its angles, its settings and the state it keeps between calls. The first tests cover levels,
 * presets and property reports, the next ones the W pattern and streams cut into parts. The last
 * group adds a pressure signal, whose peaks pick one engine cycle, cut the output to it and set
 * the offset. That group needs the config option of its fixture, and its expected indices follow
 * from the default of four skipped peaks.
 */
#include "processing/pulse/crankshaft_angle_worker.h"

#include "processing/pulse/edge_detection_worker.h"
#include "processing/tests/pulse_test_signals.h"

#include "core/resources/tests/app_environment.h"

#include <gtest/gtest.h>

namespace {

ComPtr<TWorkerCrankshaftAngle> Crankshaft() {
  return ComPtr<TWorkerCrankshaftAngle>(NewObject<TWorkerCrankshaftAngle>());
}

// Without a pressure signal the list has one entry, not a second one that is null.
TKXDataPtr RunCrank(TWorkerCrankshaftAngle* w, const TKXDataPtr& crank, const TKXDataPtr& pressure = nullptr) {
  return pressure ? w->Process(TKXDataList{crank, pressure}) : w->Process(TKXDataList{crank});
}

TEST(CrankshaftAngleWorker, AutomaticLevelsComeFromTheFirstPart) {
  const auto w = Crankshaft();
  EXPECT_EQ(w->TDC(), BTDC);
  RunCrank(w.get(), SignalOnAxis(ToothWheel(60, 2, 20, 1), kDataContinuous));
  EXPECT_NEAR(w->Level(), 2.5, 0.2);
  // The wheel's detected level is 2.5 and its hysteresis a tenth of that.
  EXPECT_NEAR(w->Hysteresis(), 0.25, 0.02);
  EXPECT_TRUE(w->AutoDetectLevels());
  const double level = w->Level();
  std::vector<double> louder = ToothWheel(60, 2, 20, 1);
  for (double& v : louder) v *= 1.8;
  // This signal is 1.8 times as large and isn't marked as a continuation, yet the level stays: the
  // detection runs once and then keeps its result until it is switched on anew.
  RunCrank(w.get(), SignalOnAxis(louder));
  EXPECT_EQ(w->Level(), level);
  // Switching the detection off and on detects again.
  w->SetAutoDetectLevels(false);
  w->SetAutoDetectLevels(true);
  RunCrank(w.get(), SignalOnAxis(louder));
  // The level follows the scaling: 2.5 times 1.8 is 4.5.
  EXPECT_NEAR(w->Level(), 4.5, 0.3);
}

TEST(CrankshaftAngleWorker, PresetsSetTheirRowAndFollowTheSettings) {
  const auto w = Crankshaft();
  std::vector<QString> changes;
  w->SetOnPropertyChanged([&](TKXDataWorker*, const QString& name) { changes.push_back(name); });
  w->SetPreset(wcapHall_12V_60m2);
  EXPECT_EQ(w->Level(), 7);
  EXPECT_EQ(w->Hysteresis(), 2);
  EXPECT_EQ(w->PulsesPerRevolution(), 60);
  EXPECT_EQ(w->PulsesPerGap(), 2);
  EXPECT_FALSE(w->AutoDetectLevels());
  EXPECT_EQ(w->Preset(), wcapHall_12V_60m2);
  // Only the last name is checked, so the row's own values may be reported before it in whatever
  // order.
  EXPECT_EQ(changes.back(), "Preset");
  // The preset is worked out from the current values. Level 6 with hysteresis 2 matches no row, so
  // it becomes custom without anyone setting it.
  w->SetLevel(6);
  EXPECT_EQ(w->Preset(), wcapCustom);
  w->SetLevel(3);
  // Pulses 60 and gap 2 are still there from the first preset, so level 3 and hysteresis 1
  // complete the 5 V row.
  w->SetHysteresis(1);
  EXPECT_EQ(w->Preset(), wcapHall_5V_60m2);  // back on a row of the table
  // Levels that are detected can't belong to a row, so switching the detection on is enough to
  // leave the preset.
  w->SetAutoDetectLevels(true);
  EXPECT_EQ(w->Preset(), wcapCustom);
}

TEST(CrankshaftAngleWorker, NegativeHysteresisAndSkipPeaksAreIgnored) {
  const auto w = Crankshaft();
  w->SetHysteresis(-1);
  w->SetSkipPeaks(-3);
  EXPECT_EQ(w->Hysteresis(), 2);
  EXPECT_EQ(w->SkipPeaks(), 4);
  EXPECT_TRUE(w->AutoDetectLevels());  // an ignored value leaves the detection on
  // A value written as it stands is given all the same.
  for (const bool level : {true, false}) {
    w->SetAutoDetectLevels(true);
    // The setters must not return early on an equal value, or the detection would stay on and
    // later replace a level the user has confirmed.
    level ? w->SetLevel(w->Level()) : w->SetHysteresis(w->Hysteresis());
    EXPECT_FALSE(w->AutoDetectLevels()) << level;
  }
}

TEST(CrankshaftAngleWorker, InnerChangesAreReportedUnderTheWorkersNames) {
  const auto w = Crankshaft();
  std::vector<QString> changes;
  w->SetOnPropertyChanged([&](TKXDataWorker*, const QString& name) { changes.push_back(name); });
  w->SetTDCOffset(10);
  w->SetTDC(ATDC);
  w->SetAngleModulo(720);
  // The whole list is compared, so each change has to be reported exactly once, in the order of
  // the calls.
  EXPECT_EQ(changes, (std::vector<QString>{"TDCOffset", "TDC", "AngleModulo"}));
}

TEST(CrankshaftAngleWorker, WPattern) {
  // The pairs fit the distance between 180 and the angle's remainder by 360. 540 leaves 180 and
  // gives 0. A negative angle keeps its sign, so -90 lies 270 away, and results stay within 0 to
  // 180 only for angles from zero up.
  const std::pair<double, double> cases[] = {{0, 180}, {180, 0}, {360, 180}, {90, 90}, {-90, 270}, {540, 0}};
  for (const auto& [angle, w] : cases) EXPECT_DOUBLE_EQ(WPattern(angle), w) << angle;
  const auto worker = Crankshaft();
  worker->SetOutputWPattern(true);
  const TKXDataPtr out = RunCrank(worker.get(), SignalOnAxis(ToothWheel(60, 2, 20, 2)));
  const auto ranged = QueryAs<IKXDataRanged>(out);
  ASSERT_TRUE(ranged);
  EXPECT_EQ(ranged->GetMax(), 180);
}

// The inner detector keeps its level state and edge numbering over the parts of a stream.
TEST(CrankshaftAngleWorker, StreamPartsCarryTheDetectorState) {
  const auto w = Crankshaft();
  // A preset fixes the levels. With detection on, they would depend on the first part and the
  // comparison with the whole signal would not hold.
  w->SetPreset(wcapHall_5V_60m2);
  const std::vector<double> x = ToothWheel(60, 2, 20, 2);
  const size_t cut = 1230;  // inside a high half
  RunCrank(w.get(), SignalOnAxis({x.begin(), x.begin() + cut}, kDataContinuous));
  // The count of edges so far is kept to show that the second part carries on from it and doesn't
  // start over.
  const int64_t edges = w->EdgeDetector().Cache().nNextLow;
  EXPECT_EQ(w->EdgeDetector().Cache().LastValue, tsTrue);
  const TKXDataPtr second = RunCrank(
      w.get(), SignalOnAxis({x.begin() + cut, x.end()}, kDataContinuous | kDataContinuation, 0, 10, int64_t(cut)));
  ASSERT_TRUE(second);
  // The second part is given its position in the stream as its low index, and the angles must keep
  // that index.
  EXPECT_EQ(second->GetArray()->GetLow(), int64_t(cut));
  const ComPtr<TWorkerDetectEdges> whole(NewObject<TWorkerDetectEdges>());
  // The worker's level 3 with hysteresis 1 means thresholds half the hysteresis to either side,
  // 3.5 and 2.5. The reference detector takes them directly and sees the signal uncut.
  whole->SetHighLevel(3.5);
  whole->SetLowLevel(2.5);
  whole->Process(SignalOnAxis(x, kDataContinuous));
  EXPECT_EQ(w->EdgeDetector().Cache().nNextLow, whole->Cache().nNextLow);
  EXPECT_GT(w->EdgeDetector().Cache().nNextLow, edges);
}

class CrankshaftPressure : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    WriteFile(ConfigIni(), "[AppConfig]\nIO.CrankshaftAngle.PressureInput=1\n");
    InitializeAppConfig();
  }
  // No block is involved here, so the synchronising that a block enables along with its second
  // source is switched on by hand. SkipPeaks keeps its default of 4.
  ComPtr<TWorkerCrankshaftAngle> Worker() {
    auto w = Crankshaft();
    w->SetPreset(wcapHall_5V_60m2);
    w->SetTDC(ATDC);
    w->SetAngleModulo(720);
    w->SetSyncInputsEnabled(true);
    return w;
  }
};

TEST_F(CrankshaftPressure, TheFifthAndSixthPeaksDefineTheCycleStartingAtAngleZero) {
  // Six revolutions give about 7200 samples, with pressure peaks at 500, 1500 and so on every
  // 1000. Four are skipped, so the fifth at 4500 and the sixth at 5500 bound the cycle.
  const std::vector<double> crank = ToothWheel(60, 2, 20, 6);
  const auto n = int64_t(crank.size());
  const auto w = Worker();
  const TKXDataPtr out =
      RunCrank(w.get(), SignalOnAxis(crank), SignalOnAxis(PressurePeaks(n, 500, 1000), kDataFinal, 0, 1000));
  ASSERT_TRUE(out);
  const ComPtr<IArrayNew> values = out->GetArray();
  EXPECT_EQ(values->GetLow(), 4500);
  EXPECT_EQ(values->GetHigh(), 5500);
  const double first = Values(out)[0];
  // The angle wraps at 720, so a start just below 720 is as good as one just above 0. The smaller
  // distance is tested.
  EXPECT_LT(std::min(first, 720 - first), 1e-6);
  EXPECT_NE(w->TDCOffset(), 0);
  // The time axis has to be cut along with the values, or they would be drawn at the wrong
  // positions.
  EXPECT_EQ(out->GetBase()->GetArray()->GetLow(), 4500);
}

TEST_F(CrankshaftPressure, FewerThanTwoCountedPeaksLeaveTheAngleUncut) {
  // Three revolutions are about 3600 samples, with peaks at 500, 1500, 2500 and 3500. All four are
  // skipped, which leaves none to bound a cycle.
  const std::vector<double> crank = ToothWheel(60, 2, 20, 3);
  const auto n = int64_t(crank.size());
  const TKXDataPtr out =
      RunCrank(Worker().get(), SignalOnAxis(crank), SignalOnAxis(PressurePeaks(n, 500, 1000), kDataFinal, 0, 1000));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->GetArray()->GetLength(), n);
}

// Peak indices used to be read from the angle data unchecked: a pressure input longer than the
// crank signal read outside it.
TEST_F(CrankshaftPressure, APeakBeyondTheAngleDataEndsTheSearch) {
  // Four revolutions hold about 4800 samples. The fifth peak at 4500 is inside, the sixth at 5500
  // is not, so no complete cycle is found.
  const std::vector<double> crank = ToothWheel(60, 2, 20, 4);
  const auto n = int64_t(crank.size());
  const auto w = Worker();
  w->SetSyncInputsEnabled(false);  // inputs of different lengths reach the worker as they are
  const TKXDataPtr out =
      RunCrank(w.get(), SignalOnAxis(crank), SignalOnAxis(PressurePeaks(3 * n, 500, 1000), kDataFinal, 0, 1000));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->GetArray()->GetLength(), n);
  // One usable peak isn't enough to set the offset, so it remains untouched.
  EXPECT_EQ(w->TDCOffset(), 0);
}

}  // namespace

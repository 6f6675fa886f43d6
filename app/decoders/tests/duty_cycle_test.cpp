// SPDX-License-Identifier: GPL-3.0-or-later
// Duty cycle per period from the edges of a PWM signal, behind the edge detector as in use.

#include "decoders/pwm/edges_to_duty_cycle_worker.h"
#include "decoder_test_data.h"

#include "data/array_services.h"
#include "processing/pulse/edge_detection_worker.h"

#include <gtest/gtest.h>

namespace {

// A PWM signal at 1 MS/s: active for `high` samples of every `period`, from `phase` on.
TKXDataPtr PWMSignal(int64_t samples, int64_t period, int64_t high, int64_t phase = 0) {
  std::vector<double> volts(static_cast<size_t>(samples));
  for (int64_t i = 0; i < samples; ++i) volts[size_t(i)] = ((i + phase) % period) < high ? 1.0 : 0.0;
  return SignalOf(vtFloat64, volts, 1e-6);
}

struct TDutyValues {
  std::vector<double> Values;
  std::vector<int64_t> Bounds;  // begin of the first period, then each period's end
};

// Runs the parts of a record through one edge detector and one duty-cycle worker.
TDutyValues DutyCycleOf(TWorkerEdgesToDutyCycle& worker, const std::vector<TKXDataPtr>& parts,
                        std::vector<TKXDataPtr>* outputs = nullptr) {
  const auto edges = NewData<TWorkerDetectEdges>();
  edges->SetHighLevel(0.6);
  edges->SetLowLevel(0.4);
  TDutyValues out;
  for (const TKXDataPtr& part : parts) {
    const TKXDataPtr result = worker.Process(edges->Process(part));
    if (outputs) outputs->push_back(result);
    if (!result) continue;
    const std::vector<double> values = Values(result);
    out.Values.insert(out.Values.end(), values.begin(), values.end());
    const std::vector<int64_t> bounds = Indexes(result->GetBase());
    if (!bounds.empty()) {
      if (!out.Bounds.empty()) {
        EXPECT_EQ(out.Bounds.back(), bounds.front());  // the periods follow one another
        out.Bounds.pop_back();
      }
      out.Bounds.insert(out.Bounds.end(), bounds.begin(), bounds.end());
    }
  }
  return out;
}

std::vector<int64_t> Steps(int64_t from, int64_t step, int count) {
  std::vector<int64_t> v;
  for (int i = 0; i < count; ++i) v.push_back(from + i * step);
  return v;
}

}  // namespace

TEST(DutyCycle, MeasuresEveryPeriodFromRisingToRisingEdge) {
  struct TCase {
    const char* Name;
    double Period;
    std::vector<int64_t> Cuts;
    std::vector<int64_t> Bounds;
  };
  const std::vector<TCase> cases = {
      {"no period: the incomplete first period is dropped", 0, {}, Steps(1000, 1000, 9)},
      {"a period reports the first period ending at the first rising edge", 0.001, {}, Steps(0, 1000, 10)},
      {"a period split over two parts is measured once", 0, {1500}, Steps(1000, 1000, 9)},
      {"in many parts", 0.001, {700, 1500, 2100, 2200, 5000}, Steps(0, 1000, 10)},
  };
  for (const TCase& c : cases) {
    const auto worker = NewData<TWorkerEdgesToDutyCycle>();
    worker->SetPeriod(c.Period);
    const TDutyValues out = DutyCycleOf(*worker, CutRecord(PWMSignal(10000, 1000, 250), c.Cuts));
    EXPECT_EQ(out.Bounds, c.Bounds) << c.Name;
    EXPECT_EQ(out.Values, std::vector<double>(c.Bounds.size() - 1, 0.25)) << c.Name;
  }
}

TEST(DutyCycle, KeepsTheTimeBaseOfAPeriodOverThePartBorder) {
  const auto worker = NewData<TWorkerEdgesToDutyCycle>();
  std::vector<TKXDataPtr> outputs;
  DutyCycleOf(*worker, CutRecord(PWMSignal(10000, 1000, 250), {1500}), &outputs);
  ASSERT_EQ(outputs.size(), 2u);
  ASSERT_TRUE(outputs[1]);
  const ComPtr<IArrayNew> time = outputs[1]->GetBase()->GetBase()->GetArray();
  EXPECT_EQ(time->GetLow(), 0);          // from the first part's samples on
  EXPECT_EQ(time->GetHigh(), 9000 - 1);  // up to the end of the last period
}

TEST(DutyCycle, ReportsAStuckLevelOncePerPeriod) {
  struct TCase {
    const char* Name;
    double Level;
    double Period;
    std::vector<double> Values;
  };
  const std::vector<TCase> cases = {
      {"stuck active", 1, 0.001, std::vector<double>(9, 1)},
      {"stuck inactive", 0, 0.001, std::vector<double>(9, 0)},
      {"no edges without a period waits for ever", 1, 0, {}},
  };
  for (const TCase& c : cases) {
    const auto worker = NewData<TWorkerEdgesToDutyCycle>();
    worker->SetPeriod(c.Period);
    const TDutyValues out =
        DutyCycleOf(*worker, CutRecord(SignalOf(vtFloat64, std::vector<double>(10000, c.Level), 1e-6), {}));
    EXPECT_EQ(out.Values, c.Values) << c.Name;
    if (!c.Values.empty()) {
      EXPECT_EQ(out.Bounds, Steps(0, 1000, 10)) << c.Name;
    }
  }
}

TEST(DutyCycle, AutoPeriodTimesOutAtTheSmallerOfTheLimitAndThePeriod) {
  // Regular 1 kHz at 25 % until the rising edge at 3000, then the next rise only at 4700.
  std::vector<double> volts(8000, 0.0);
  for (int64_t rise : {0, 1000, 2000, 3000, 4700, 5700, 6700})
    for (int64_t i = rise; i < rise + 250; ++i) volts[size_t(i)] = 1;
  const auto worker = NewData<TWorkerEdgesToDutyCycle>();
  worker->SetAutoPeriod(true);
  worker->SetPeriod(0.002);
  const TDutyValues out = DutyCycleOf(*worker, CutRecord(SignalOf(vtFloat64, volts, 1e-6), {}));
  // 1.5 × the measured 1000 samples: the period after 3000 times out at 4000, not at 4700.
  ASSERT_GE(out.Bounds.size(), 4u);
  EXPECT_EQ(std::vector<int64_t>(out.Bounds.begin() + 1, out.Bounds.begin() + 4),
            (std::vector<int64_t>{2000, 3000, 4000}));
  EXPECT_EQ(out.Values[2], 0.25);
}

TEST(DutyCycle, RefusesANaNPeriodAndInputThatIsNotEdges) {
  const auto worker = NewData<TWorkerEdgesToDutyCycle>();
  worker->SetPeriod(0.001);
  worker->SetPeriod(std::nan(""));
  EXPECT_EQ(worker->Period(), 0.001);
  EXPECT_FALSE(worker->Process(PWMSignal(100, 10, 5)));
  const TKXDataPtr empty = worker->GetEmptyResult();
  EXPECT_EQ(empty->GetArray()->GetElementType(), vtFloat64);
  EXPECT_EQ(empty->GetBase()->GetArray()->GetElementType(), vtIndex32);
}

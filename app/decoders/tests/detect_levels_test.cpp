#include "decoders/levels/detect_levels_worker.h"

#include "decoders/tests/decoder_test_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

std::vector<TSection64> RunsOf(const TKXDataPtr& data) { return data ? Sections(data) : std::vector<TSection64>{}; }

template <class T>
TKXDataPtr Typed(TKXVarType type, const std::vector<double>& v, int64_t low = 0) {
  std::vector<T> samples;
  for (double x : v) samples.push_back(T(x));
  return SignalOf(type, samples, 1, low);
}

TKXDataPtr TypedSignal(TKXVarType type, const std::vector<double>& v, int64_t low) {
  switch (type) {
    case vtInt8: return Typed<int8_t>(type, v, low);
    case vtInt16: return Typed<int16_t>(type, v, low);
    case vtInt32: return Typed<int32_t>(type, v, low);
    case vtInt64: return Typed<int64_t>(type, v, low);
    case vtUInt8: return Typed<uint8_t>(type, v, low);
    case vtUInt16: return Typed<uint16_t>(type, v, low);
    case vtUInt32: return Typed<uint32_t>(type, v, low);
    case vtFloat32: return Typed<float>(type, v, low);
    default: return Typed<double>(type, v, low);
  }
}

std::vector<TSection64> Shifted(std::vector<TSection64> runs, int64_t by) {
  for (TSection64& r : runs) r = {r.nBegin + by, r.nEnd + by};
  return runs;
}

// 2 begins a run at level 1.7 and only a 0 ends it (hysteresis down to 0.7): 1 keeps a run.
const std::vector<double> kHysteresisSamples = {0, 2, 1, 2, 0, 1, 2, 2, 0, 2};

TEST(DetectLevels, EveryKernelFindsTheSameRunsInBothModes) {
  // Samples from index 2^31 on need the wide sections: each element type has a kernel for both.
  for (const int64_t low : {int64_t(0), (int64_t(1) << 31) + 3}) {
    const TKXVarType sections = low ? vtSection64 : vtSection32;
    for (TKXVarType type : {vtInt8, vtInt16, vtInt32, vtInt64, vtUInt8, vtUInt16, vtUInt32, vtFloat32, vtFloat64}) {
      const TKXDataPtr high = TWorkerDetectLevels::Perform(TypedSignal(type, kHysteresisSamples, low), 1.7, 0.7);
      EXPECT_EQ(RunsOf(high), Shifted({{1, 3}, {6, 7}, {9, 9}}, low)) << int(type);
      EXPECT_EQ(high->GetArray()->GetElementType(), sections);
      // Active below 0.7 until the signal reaches 1.7 again.
      const TKXDataPtr lowMode = TWorkerDetectLevels::Perform(TypedSignal(type, kHysteresisSamples, low), 0.7, 1.7);
      EXPECT_EQ(RunsOf(lowMode), Shifted({{0, 0}, {4, 5}, {8, 8}}, low)) << int(type);
    }
  }
}

TEST(DetectLevels, LevelsBeyondTheElementTypeNeitherWrapNorClamp) {
  // 200 would wrap to -56 in 8 bits and make every sample active.
  EXPECT_TRUE(RunsOf(TWorkerDetectLevels::Perform(Typed<int8_t>(vtInt8, {100, 120, 127, 0}), 200, 150)).empty());
  EXPECT_EQ(RunsOf(TWorkerDetectLevels::Perform(Typed<uint8_t>(vtUInt8, {0, 255, 3}), -10, -20)),
            (std::vector<TSection64>{{0, 2}}));
  EXPECT_TRUE(RunsOf(TWorkerDetectLevels::Perform(Typed<uint16_t>(vtUInt16, {65535, 0}), 70000, NAN)).empty());
}

TEST(DetectLevels, ALevelBetweenTwoCodesIsAThresholdBetweenThem) {
  // Logic codes of 0 and 1 give the runs the same values as floating point give, at every level
  // between them with every hysteresis that leaves a code on each side, in both modes: a level is
  // never rounded onto a code (0.55 and 0.45 rounded would be 1 and 0, which no sample falls below).
  const std::vector<double> codes = {0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0};
  const std::vector<TSection64> ones = {{1, 2}, {4, 4}, {7, 9}}, zeros = {{0, 0}, {3, 3}, {5, 6}, {10, 10}};
  for (TKXVarType type : {vtInt8, vtInt16, vtInt32, vtInt64, vtUInt8, vtUInt16, vtUInt32, vtFloat32, vtFloat64})
    for (int tenths = 1; tenths <= 9; ++tenths)
      for (const double hysteresis : {0.0, 0.1, 0.2}) {
        const double level = tenths / 10.0, upper = level + hysteresis / 2, lower = level - hysteresis / 2;
        if (!(lower > 0 && upper <= 1)) continue;
        const TKXDataPtr signal = TypedSignal(type, codes, 0);
        EXPECT_EQ(RunsOf(TWorkerDetectLevels::Perform(signal, upper, lower)), ones)
            << int(type) << " " << level << " " << hysteresis;
        // Equal levels are the high mode.
        if (hysteresis > 0) {
          EXPECT_EQ(RunsOf(TWorkerDetectLevels::Perform(signal, lower, upper)), zeros)
              << int(type) << " " << level << " " << hysteresis;
        }
      }
  // A level between 2 and 3 is reached by 3 alone.
  EXPECT_EQ(RunsOf(TWorkerDetectLevels::Perform(Typed<int16_t>(vtInt16, {1, 2, 3, 2}), 2.5, NAN)),
            (std::vector<TSection64>{{2, 2}}));
}

TEST(DetectLevels, LevelsBetweenTheSameTwoCodesKeepTheirDirection) {
  // 0.65 and 0.85 lie between the codes 0 and 1: an active-low pair still finds the 0 runs.
  const std::vector<double> codes = {1, 0, 0, 1, 1, 0, 1};
  for (TKXVarType type : {vtInt8, vtInt16, vtInt32, vtInt64, vtUInt8, vtUInt16, vtUInt32, vtFloat32, vtFloat64}) {
    EXPECT_EQ(RunsOf(TWorkerDetectLevels::Perform(TypedSignal(type, codes, 0), 0.65, 0.85)),
              (std::vector<TSection64>{{1, 2}, {5, 5}}))
        << int(type);
    EXPECT_EQ(RunsOf(TWorkerDetectLevels::Perform(TypedSignal(type, codes, 0), 0.85, 0.65)),
              (std::vector<TSection64>{{0, 0}, {3, 4}, {6, 6}}))
        << int(type);
  }
}

TEST(DetectLevels, NaNSamplesNeitherBeginNorEndARun) {
  const TKXDataPtr runs =
      TWorkerDetectLevels::Perform(SignalOf(vtFloat64, std::vector<double>{NAN, 1, NAN, 0, NAN}), 0.5, NAN);
  EXPECT_EQ(RunsOf(runs), (std::vector<TSection64>{{1, 2}}));
}

TEST(DetectLevels, ANegativeGainKeepsTheRunsOfThePhysicalValues) {
  // Physical values -raw + 10: raw 10 is 0 V, raw 0 is 10 V.
  const TKXDataPtr raw = Typed<int16_t>(vtInt16, {10, 0, 0, 10, 0});
  const TKXDataPtr scaled = ScaleData(raw, -1, 10, QStringLiteral("V"));
  EXPECT_EQ(RunsOf(TWorkerDetectLevels::Perform(scaled, 6, 4)), (std::vector<TSection64>{{1, 2}, {4, 4}}));
}

TEST(DetectLevels, AStreamGivesTheRunsOfTheWholeRecordWithContinuingIndexes) {
  const std::vector<double> samples = {0, 1, 1, 0, 0, 1, 1, 1, 1, 0, 1, 0, 0, 1, 1};
  const TKXDataPtr whole = SignalOf(vtFloat64, samples);
  const std::vector<TSection64> expected = RunsOf(TWorkerDetectLevels::Perform(whole, 0.5, NAN));
  ASSERT_EQ(expected.size(), 4u);
  // Inside a run, on a run's last sample, on its ending sample, empty parts, one part per sample.
  const std::vector<std::vector<int64_t>> cuts = {
      {7}, {3}, {9}, {5, 9}, {6, 6, 6}, {15}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}};
  for (const auto& cut : cuts) {
    const ComPtr<TWorkerDetectLevels> worker = NewData<TWorkerDetectLevels>();
    worker->SetActiveLevel(0.5);
    worker->SetInactiveLevel(0.5);
    std::vector<TSection64> runs;
    int64_t nextLow = 0;
    for (const TKXDataPtr& part : CutRecord(whole, cut)) {
      const TKXDataPtr out = worker->Process(part);
      if (!out) continue;
      EXPECT_EQ(out->GetArray()->GetLow(), nextLow);
      nextLow = out->GetArray()->GetHigh() + 1;
      for (const TSection64& r : RunsOf(out)) runs.push_back(r);
    }
    EXPECT_EQ(runs, expected) << cut.size();
  }
}

TEST(DetectLevels, ARunOverAWholePartIsEmittedWithThePartInWhichItEnds) {
  const TKXDataPtr whole = SignalOf(vtFloat64, std::vector<double>{0, 1, 1, 1, 1, 0});
  const auto parts = CutRecord(whole, {2, 4});
  const ComPtr<TWorkerDetectLevels> worker = NewData<TWorkerDetectLevels>();
  worker->SetActiveLevel(0.5);
  worker->SetInactiveLevel(0.5);
  EXPECT_TRUE(RunsOf(worker->Process(parts[0])).empty());
  EXPECT_FALSE(worker->Process(parts[1]));  // active throughout
  EXPECT_EQ(RunsOf(worker->Process(parts[2])), (std::vector<TSection64>{{1, 4}}));
}

TEST(DetectLevels, APartAboveTwoToTheThirtyOneGivesWideSections) {
  const int64_t low = (int64_t(1) << 31) + 5;
  const TKXDataPtr part = NumericOf(vtUInt8, std::vector<uint8_t>{0, 1, 0}, low, LinearBase(), kDataFinal);
  const TKXDataPtr runs = TWorkerDetectLevels::Perform(part, 0.7, NAN);
  EXPECT_EQ(runs->GetArray()->GetElementType(), vtSection64);
  EXPECT_EQ(RunsOf(runs), (std::vector<TSection64>{{low + 1, low + 1}}));
}

// Byte samples are scanned over bit masks of 64 samples; the same values as UInt16 take the
// sample-by-sample kernel. Runs of 1 to 300 samples, cuts anywhere, both modes, levels on and beside
// the values and beyond the byte range.
TEST(DetectLevels, ByteSamplesGiveTheRunsOfTheSameValuesInSixteenBits) {
  std::mt19937 rng(87);
  std::vector<double> samples;
  while (samples.size() < 20000) {
    const double v = rng() % 4 == 0 ? double(uint8_t(rng())) : double(rng() % 3);
    samples.insert(samples.end(), 1 + (rng() % 8 == 0 ? rng() % 300 : rng() % 6), v);
  }
  const TKXDataPtr bytes = Typed<uint8_t>(vtUInt8, samples), wide = Typed<uint16_t>(vtUInt16, samples);
  const struct {
    double active, inactive;
  } levels[] = {{1, 1}, {1.5, 0.5}, {0.5, 1.5}, {2, 2}, {255, 0}, {300, -5}, {-5, 300}, {0, 0}, {127.5, 128}};
  for (const auto& l : levels) {
    for (int round = 0; round < 4; ++round) {
      std::vector<int64_t> cuts;
      for (int k = 0; k < round * 3; ++k) cuts.push_back(int64_t(rng() % samples.size()));
      std::sort(cuts.begin(), cuts.end());
      const ComPtr<TWorkerDetectLevels> narrow = NewData<TWorkerDetectLevels>(), plain = NewData<TWorkerDetectLevels>();
      for (const auto& w : {narrow, plain}) {
        w->SetActiveLevel(l.active);
        w->SetInactiveLevel(l.inactive);
      }
      const auto narrowParts = CutRecord(bytes, cuts), wideParts = CutRecord(wide, cuts);
      for (size_t p = 0; p < narrowParts.size(); ++p)
        ASSERT_EQ(RunsOf(narrow->Process(narrowParts[p])), RunsOf(plain->Process(wideParts[p])))
            << l.active << " " << l.inactive << " part " << p;
    }
  }
}

TEST(DetectLevels, RefusesInputItCannotScan) {
  EXPECT_THROW(TWorkerDetectLevels::Perform(SectionData({{0, 1}}, LinearBase()), 1, NAN), EKXDUnsupportedInputData);
  EXPECT_THROW(TWorkerDetectLevels::Perform(NumericOf(vtUInt64, std::vector<uint64_t>{1}), 1, NAN),
               EKXDUnsupportedInputDataType);
  EXPECT_THROW(NewData<TWorkerDetectLevels>()->SetActiveLevel(INFINITY), Exception);
}

}  // namespace

// A part scanned in pieces side by side gives the runs of one scan, wherever the pieces begin:
// inside a run, inside a gap, between the two levels of the hysteresis, at NaN samples; and the
// run left open at a part's end goes on in the next part, in pieces too.
TEST(DetectLevels, APartScannedInPiecesGivesTheRunsOfOneScan) {
  std::mt19937 random(178);
  std::vector<double> samples;
  for (int i = 0; i < 3000; ++i) {
    // Runs and gaps of 1 to 40 samples, some of them between the levels or NaN.
    const double level = (i % 2) ? 2 : 0;
    const int length = 1 + int(random() % 40);
    for (int k = 0; k < length; ++k) samples.push_back(random() % 9 == 0 ? 1 : random() % 97 == 0 ? NAN : level);
  }
  // A long stretch between the levels, where no piece can begin.
  samples.insert(samples.begin() + 20000, 9000, 1.0);
  const int64_t n = int64_t(samples.size());
  for (TKXVarType type : {vtUInt8, vtInt16, vtFloat32, vtFloat64}) {
    // An integer record holds no NaN: there its samples lie between the levels.
    std::vector<double> values = samples;
    if (type != vtFloat32 && type != vtFloat64)
      for (double& x : values) x = std::isnan(x) ? 1.0 : x;
    const TKXDataPtr whole = TypedSignal(type, values, 0);
    for (const auto& levels : {std::pair{1.7, 0.7}, std::pair{0.7, 1.7}, std::pair{1.5, 1.5}}) {
      const double active = levels.first, inactive = levels.second;  // a lambda captures no binding
      for (const std::vector<int64_t>& cuts : {std::vector<int64_t>{}, std::vector<int64_t>{n / 3, n / 3 + 1, n / 2}}) {
        const auto scan = [&](int64_t APieceSamples, int32_t AThreads, bool AReversed) {
          const auto worker = NewData<TWorkerDetectLevels>();
          worker->SetActiveLevel(active);
          worker->SetInactiveLevel(inactive);
          TSideBySide reversed = [](int32_t tasks, const std::function<void(int32_t)>& run) {
            for (int32_t t = tasks - 1; t >= 0; --t) run(t);
          };
          worker->SetScanPieces(APieceSamples, AThreads, AReversed ? reversed : TSideBySide());
          std::vector<TSection64> runs;
          std::vector<int64_t> lows;
          for (const TKXDataPtr& part : CutRecord(whole, cuts)) {
            const TKXDataPtr out = worker->Process(part);
            if (!out) continue;
            lows.push_back(out->GetArray()->GetLow());
            for (const TSection64& r : RunsOf(out)) runs.push_back(r);
          }
          return std::pair{runs, lows};
        };
        const auto expected = scan(0, 1, false);
        ASSERT_GT(expected.first.size(), 1000u);
        for (const auto& [pieceSamples, threads, reversed] :
             {std::tuple{1, 1 << 20, false}, std::tuple{1, 1 << 20, true}, std::tuple{7, 1000, true},
              std::tuple{500, 9, false}}) {
          SCOPED_TRACE(testing::Message() << int(type) << " " << active << " " << cuts.size() << " " << pieceSamples);
          EXPECT_EQ(scan(pieceSamples, threads, reversed), expected);
        }
      }
    }
  }
}

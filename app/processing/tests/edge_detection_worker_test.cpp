#include "processing/pulse/edge_detection_worker.h"

#include "data/tests/data_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

struct TEdges {
  std::vector<int64_t> positions;
  std::vector<bool> rising;
  int64_t low = 0;
};

TEdges EdgesOf(const TKXDataPtr& polarity) {
  TEdges e;
  const ComPtr<IArrayNew> values = polarity->GetArray();
  e.low = values->GetLow();
  for (int64_t i = values->GetLow(); i <= values->GetHigh(); ++i) {
    TWordBool b;
    values->GetItemRaw(i, &b);
    e.rising.push_back(bool(b));
  }
  e.positions = Indexes(polarity->GetBase());
  return e;
}

ComPtr<TWorkerDetectEdges> Detector(double high = 2, double low = 0.8) {
  ComPtr<TWorkerDetectEdges> w(NewObject<TWorkerDetectEdges>());
  w->SetHighLevel(high);
  w->SetLowLevel(low);
  return w;
}

template <class T>
TKXDataPtr Part(TKXVarType type, const std::vector<T>& x, int64_t low, uint32_t flags) {
  return NumericOf(type, x, low, LinearBase(), flags);
}

TEST(DetectEdges, HysteresisFindsAlternatingEdgesWithTheirPolarity) {
  const auto w = Detector();
  const TEdges e = EdgesOf(w->Process(Part<double>(vtFloat64, {0, 1, 2.5, 1, 2.5, 0.5, 0.8, 3}, 10, kDataFinal)));
  EXPECT_EQ(e.positions, (std::vector<int64_t>{10, 12, 15, 17}));
  EXPECT_EQ(e.rising, (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(e.low, 0);
}

TEST(DetectEdges, UndefinedStartRecordsTheFirstDecisiveSample) {
  struct Case {
    std::vector<double> x;
    std::vector<int64_t> positions;
    bool firstRising;
  };
  const Case cases[] = {
      {{2, 0, 2}, {0, 1, 2}, true},     // starts high: a rising edge on the first sample
      {{1, 1, 0.8, 5}, {2, 3}, false},  // between the levels until a decisive sample
      {{1.5, 1, 1.9}, {}, false},       // never decisive: no edge
  };
  for (const Case& c : cases) {
    const auto w = Detector();
    const TEdges e = EdgesOf(w->Process(Part<double>(vtFloat64, c.x, 0, kDataFinal)));
    EXPECT_EQ(e.positions, c.positions);
    if (!e.rising.empty()) {
      EXPECT_EQ(e.rising[0], c.firstRising);
    }
  }
}

TEST(DetectEdges, SwappedLevelsAndNegativeGainInvertThePolarity) {
  const auto swapped = Detector(0.8, 2);
  EXPECT_EQ(EdgesOf(swapped->Process(Part<double>(vtFloat64, {0, 3, 0}, 0, kDataFinal))).rising,
            (std::vector<bool>{true, false, true}));
  // Raw -3 is physical +3 with gain -1: a rising edge in physical terms.
  const auto scaled = ScaleData(Part<double>(vtFloat64, {0, -3, 0}, 0, kDataFinal), -1, 0, "V");
  const TEdges e = EdgesOf(Detector()->Process(scaled));
  EXPECT_EQ(e.positions, (std::vector<int64_t>{0, 1, 2}));
  EXPECT_EQ(e.rising, (std::vector<bool>{false, true, false}));
}

TEST(DetectEdges, ALevelBetweenTwoCodesIsAThresholdBetweenThem) {
  // Logic codes of 0 and 1 give the edges floating point give at every level between them with
  // every hysteresis that leaves a code on each side, swapped levels too: a level is never rounded
  // onto a code (0.3 and 0.1 rounded would both be 0, which every sample reaches).
  const std::vector<uint8_t> codes = {0, 1, 1, 0, 1, 0, 0, 1};
  const std::vector<double> values(codes.begin(), codes.end());
  for (int tenths = 1; tenths <= 9; ++tenths)
    for (const double hysteresis : {0.0, 0.1, 0.2}) {
      const double level = tenths / 10.0, upper = level + hysteresis / 2, lower = level - hysteresis / 2;
      if (!(lower >= 0 && upper <= 1)) continue;
      for (const bool swapped : {false, true}) {
        const auto logic = swapped ? Detector(lower, upper) : Detector(upper, lower);
        const TEdges e = EdgesOf(logic->Process(Part<uint8_t>(vtUInt8, codes, 0, kDataFinal)));
        EXPECT_EQ(e.positions, (std::vector<int64_t>{0, 1, 3, 4, 5, 7})) << level << " " << hysteresis;
        const auto floats = swapped ? Detector(lower, upper) : Detector(upper, lower);
        EXPECT_EQ(e.rising, EdgesOf(floats->Process(Part<double>(vtFloat64, values, 0, kDataFinal))).rising)
            << level << " " << hysteresis;
      }
    }
}

TEST(DetectEdges, EqualLevelsGiveAnEdgeAtEverySampleOnTheLevel) {
  const auto w = Detector(1, 1);
  EXPECT_EQ(EdgesOf(w->Process(Part<double>(vtFloat64, {1, 1, 1}, 0, kDataFinal))).positions,
            (std::vector<int64_t>{0, 1, 2}));
}

TEST(DetectEdges, IntegerLevelsAreClampedAndLieBetweenCodes) {
  // Only a 3 reaches 2.5 and only a 0 falls to 0.5. A level above the maximum is reached only by 127.
  EXPECT_EQ(EdgesOf(Detector(2.5, 0.5)->Process(Part<int8_t>(vtInt8, {0, 2, 3, 1, 0}, 0, kDataFinal))).positions,
            (std::vector<int64_t>{0, 2, 4}));
  EXPECT_EQ(EdgesOf(Detector(1000, 0)->Process(Part<int8_t>(vtInt8, {0, 126, 127}, 0, kDataFinal))).positions,
            (std::vector<int64_t>{0, 2}));
  EXPECT_EQ(EdgesOf(Detector(3.5, -1e30)->Process(Part<uint16_t>(vtUInt16, {0, 3, 4}, 0, kDataFinal))).positions,
            (std::vector<int64_t>{0, 2}));
  // The full 64-bit ranges take levels beyond them without an undefined conversion.
  EXPECT_EQ(EdgesOf(Detector(1e300, -1e300)
                        ->Process(Part<int64_t>(
                            vtInt64, {std::numeric_limits<int64_t>::min(), 0, std::numeric_limits<int64_t>::max()}, 0,
                            kDataFinal)))
                .positions,
            (std::vector<int64_t>{0, 2}));
  EXPECT_EQ(EdgesOf(Detector(1e300, 1)->Process(
                        Part<uint64_t>(vtUInt64, {0, std::numeric_limits<uint64_t>::max()}, 0, kDataFinal)))
                .positions,
            (std::vector<int64_t>{0, 1}));
}

TEST(DetectEdges, NoNumberNeverReachesALevel) {
  const double nan = std::nan("");
  EXPECT_EQ(
      EdgesOf(Detector()->Process(Part<float>(vtFloat32, {float(nan), 3, float(nan), 0}, 0, kDataFinal))).positions,
      (std::vector<int64_t>{1, 3}));
  EXPECT_TRUE(EdgesOf(Detector(nan, 0)->Process(Part<int16_t>(vtInt16, {0, 5, 0}, 0, kDataFinal))).positions.empty());
}

TEST(DetectEdges, UnsupportedInputIsRejectedAndKeepsTheState) {
  const auto w = Detector();
  EXPECT_THROW(w->Process(IndexData({1, 2}, LinearBase())), EKXDUnsupportedInputData);
  EXPECT_EQ(w->Cache().nNextSectionLow, 0);
}

TEST(DetectEdges, AnEmptyPartAdvancesTheSectionNumber) {
  // Numeric data without samples (a source that has not measured yet) has no edges either.
  const auto noSamples = NewData<TKXDataNumeric>();
  noSamples->SetFlags(kDataFinal);
  EXPECT_EQ(Detector()->Process(noSamples)->GetArray()->GetLength(), 0);
  const auto w = Detector();
  const TKXDataPtr result = w->Process(Part<double>(vtFloat64, {}, 0, kDataContinuous));
  EXPECT_EQ(result->GetArray()->GetLength(), 0);
  EXPECT_EQ(w->Cache().nNextSectionLow, 1);
}

TEST(DetectEdges, TheResultChainsPolarityPositionsAndSection) {
  const TKXDataPtr polarity = Detector()->Process(Part<double>(vtFloat64, {0, 3}, 0, kDataContinuous | kDataFinal));
  EXPECT_EQ(polarity->GetArray()->GetElementType(), vtBool16);
  EXPECT_EQ(polarity->GetFlags(), kDataFinal | kDataContinuous);
  const TKXDataPtr positions = polarity->GetBase();
  EXPECT_EQ(positions->GetArray()->GetElementType(), vtIndex32);
  const TKXDataPtr section = positions->GetBase();
  EXPECT_EQ(section->GetArray()->GetLength(), 1);
  EXPECT_EQ(section->GetFlags(), kDataFinal);
}

// Stream parts split at random points give the edges of the whole, numbered on.
TEST(DetectEdges, SplitStreamsEqualTheWhole) {
  std::mt19937 rng(7);
  std::vector<int16_t> x(5000);
  for (size_t i = 0; i < x.size(); ++i) x[i] = int16_t(1000 * std::sin(0.037 * double(i)) + int(rng() % 300) - 150);
  const TEdges whole = EdgesOf(Detector(200, -200)->Process(Part(vtInt16, x, 0, kDataFinal)));
  ASSERT_GT(whole.positions.size(), 20u);
  for (int round = 0; round < 20; ++round) {
    std::vector<size_t> cuts{0, x.size()};
    for (int k = 0; k < 5; ++k) cuts.push_back(rng() % x.size());
    std::sort(cuts.begin(), cuts.end());
    const auto w = Detector(200, -200);
    TEdges joined;
    for (size_t p = 0; p + 1 < cuts.size(); ++p) {
      const uint32_t flags = (p > 0 ? kDataContinuation : 0) | (p + 2 == cuts.size() ? kDataFinal : 0);
      const TEdges e = EdgesOf(w->Process(
          Part(vtInt16, std::vector<int16_t>(x.begin() + cuts[p], x.begin() + cuts[p + 1]), int64_t(cuts[p]), flags)));
      EXPECT_EQ(e.low, int64_t(joined.positions.size()));
      joined.positions.insert(joined.positions.end(), e.positions.begin(), e.positions.end());
      joined.rising.insert(joined.rising.end(), e.rising.begin(), e.rising.end());
    }
    EXPECT_EQ(joined.positions, whole.positions);
    EXPECT_EQ(joined.rising, whole.rising);
    // The final part resets: the next block starts numbering at 0 again.
    EXPECT_EQ(w->Cache().nNextLow, 0);
  }
}

// Byte samples take a search over bit masks of 64 samples; the same values as UInt16 take the
// sample-by-sample search. Runs of 1 to 300 samples, cuts anywhere, levels on and beside the values
// (both types clamp levels to their own range, so none lies beyond the bytes').
TEST(DetectEdges, ByteSamplesGiveTheEdgesOfTheSameValuesInSixteenBits) {
  std::mt19937 rng(88);
  std::vector<uint8_t> bytes;
  while (bytes.size() < 20000) {
    const uint8_t v = rng() % 4 == 0 ? uint8_t(rng()) : uint8_t(rng() % 3);
    bytes.insert(bytes.end(), 1 + (rng() % 8 == 0 ? rng() % 300 : rng() % 6), v);
  }
  const std::vector<uint16_t> wide(bytes.begin(), bytes.end());
  const struct {
    double high, low;
  } levels[] = {{1, 1}, {1.5, 0.5}, {2, 0}, {0.5, 1.5}, {255, 0}, {255, 255}, {128, 127}, {0, 0}};
  for (const auto& l : levels) {
    for (int round = 0; round < 4; ++round) {
      std::vector<size_t> cuts{0, bytes.size()};
      for (int k = 0; k < round * 3; ++k) cuts.push_back(rng() % bytes.size());
      std::sort(cuts.begin(), cuts.end());
      const auto narrow = Detector(l.high, l.low), plain = Detector(l.high, l.low);
      for (size_t p = 0; p + 1 < cuts.size(); ++p) {
        const uint32_t flags = (p > 0 ? kDataContinuation : 0) | (p + 2 == cuts.size() ? kDataFinal : 0);
        const auto from = std::ptrdiff_t(cuts[p]), to = std::ptrdiff_t(cuts[p + 1]);
        const TEdges e = EdgesOf(narrow->Process(
            Part(vtUInt8, std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + to), from, flags)));
        const TEdges expected = EdgesOf(
            plain->Process(Part(vtUInt16, std::vector<uint16_t>(wide.begin() + from, wide.begin() + to), from, flags)));
        ASSERT_EQ(e.positions, expected.positions) << l.high << " " << l.low << " cut at " << from;
        ASSERT_EQ(e.rising, expected.rising);
        ASSERT_EQ(e.low, expected.low);
      }
    }
  }
}

TEST(DetectEdges, PerformRunsOnce) {
  EXPECT_EQ(EdgesOf(TWorkerDetectEdges::Perform(Part<double>(vtFloat64, {0, 5, 0}, 0, kDataFinal), 4, 1)).positions,
            (std::vector<int64_t>{0, 1, 2}));
}

}  // namespace

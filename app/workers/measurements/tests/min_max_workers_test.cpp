/*
 * Tests the minimum, maximum and top-top workers side by side on the same inputs. Results are read
 * in two ways: as physical values through their scaling, and as raw items of the plain array below
 * it, which shows the element type and any rounding. The stream tests feed one worker part by
 * part, so extremes of an unfinished section must carry over between calls until its last sample
 * arrives. The last test covers a memo object that is in effect for as long as it exists and must
 * not change any result.
 */
#include "workers/measurements/min_max_workers.h"

#include "objectmodel/values/math_errors.h"
#include "workers/measurements/tests/measurement_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// topTop is the distance from the minimum to the maximum.
struct Extremes {
  TKXDataPtr min, max, topTop;
};

Extremes Measure(const TKXDataPtr& data, const TKXDataPtr& sections = nullptr) {
  // The braces evaluate from left to right, so the minimum is searched first, then the maximum,
  // then both for top-top. Under a memo the later searches can thus meet what an earlier one left.
  return {TCustomWorkerDataTrigger::Perform<TWorkerMin>(data, sections),
          TCustomWorkerDataTrigger::Perform<TWorkerMax>(data, sections),
          TCustomWorkerDataTrigger::Perform<TWorkerTopTop>(data, sections)};
}

// Looks below the scaling, since the element type of interest is that of the stored raw items.
TKXVarType RawType(const TKXDataPtr& data) {
  ComPtr<IKXDataScaled> scaled;
  return GetPlainData(data, scaled)->GetArray()->GetElementType();
}

// T must match the stored element type, because the item is copied as raw bytes without
// conversion. A result with fewer than index + 1 items must not be asked for.
template <class T>
T RawItem(const TKXDataPtr& data, int64_t index) {
  ComPtr<IKXDataScaled> scaled;
  T item{};
  GetPlainData(data, scaled)->GetArray()->GetItemRaw(index, &item);
  return item;
}

TEST(MinMaxWorkers, ExtremesOfEveryElementTypeInTheirOwnType) {
  struct Case {
    TKXDataPtr data;
    double min, max, topTop;
    TKXVarType topTopType;
  };
  // The distance of signed samples can exceed their own type: 127 - (-128) = 255 needs uint8_t. So
  // 8 to 32 bit signed types give the unsigned type of the same width, int64_t gives double, and
  // the others keep their type.
  const Case cases[] = {
      {BlockOf<int8_t>(vtInt8, {-128, 5, 127}), -128, 127, 255, vtUInt8},
      {BlockOf<int16_t>(vtInt16, {-32768, 0, 32767}), -32768, 32767, 65535, vtUInt16},
      {BlockOf<int32_t>(vtInt32, {7, -2147483647 - 1, 9}), -2147483648.0, 9, 2147483657.0, vtUInt32},
      {BlockOf<int64_t>(vtInt64, {-5, 1000, 3}), -5, 1000, 1005, vtFloat64},
      {BlockOf<uint8_t>(vtUInt8, {9, 200, 1}), 1, 200, 199, vtUInt8},
      {BlockOf<uint16_t>(vtUInt16, {9, 60000, 1}), 1, 60000, 59999, vtUInt16},
      {BlockOf<uint32_t>(vtUInt32, {4000000000u, 3}), 3, 4000000000.0, 3999999997.0, vtUInt32},
      {BlockOf<float>(vtFloat32, {0.5f, -2.25f}), -2.25, 0.5, 2.75, vtFloat32},
      {BlockOf<double>(vtFloat64, {1e300, -1e-300}), -1e-300, 1e300, 1e300, vtFloat64},
  };
  for (const Case& c : cases) {
    const TKXVarType type = c.data->GetArray()->GetElementType();
    const Extremes e = Measure(c.data);
    EXPECT_EQ(ValuesOf(e.min), (std::vector<double>{c.min})) << VarTypeName(type).toStdString();
    EXPECT_EQ(ValuesOf(e.max), (std::vector<double>{c.max})) << VarTypeName(type).toStdString();
    EXPECT_EQ(ValuesOf(e.topTop), (std::vector<double>{c.topTop})) << VarTypeName(type).toStdString();
    EXPECT_EQ(RawType(e.min), type);
    EXPECT_EQ(RawType(e.topTop), c.topTopType) << VarTypeName(type).toStdString();
  }
}

TEST(MinMaxWorkers, UnsignedSixtyFourBitSamplesAreMeasured) {
  // This is above 2^63: compared as signed numbers it would be negative and would come out as the
  // minimum.
  const uint64_t big = 3ull << 62;
  const Extremes e = Measure(BlockOf<uint64_t>(vtUInt64, {1ull << 62, 4096, big}));
  EXPECT_EQ(RawType(e.min), vtUInt64);
  EXPECT_EQ(RawItem<uint64_t>(e.min, 0), 4096u);
  EXPECT_EQ(RawItem<uint64_t>(e.max, 0), big);
  EXPECT_EQ(RawItem<uint64_t>(e.topTop, 0), big - 4096);
  // The largest sample reads back as the type's limit.
  const Extremes top = Measure(BlockOf<uint64_t>(vtUInt64, {0, UINT64_MAX}));
  // UINT64_MAX has no exact double, the nearest being 2^64, so the raw item is compared here and
  // not the value read as a double.
  EXPECT_EQ(RawItem<uint64_t>(top.max, 0), UINT64_MAX);
  EXPECT_EQ(RawItem<uint64_t>(top.topTop, 0), UINT64_MAX);
}

TEST(MinMaxWorkers, ScalingIsCarriedAsAViewAndANegativeGainSwapsTheRawExtremes) {
  for (const double gain : {0.5, -0.5}) {
    const TKXDataPtr data = ScaleData(BlockOf<int16_t>(vtInt16, {-4, 10, 2}), gain, 3, QStringLiteral("V"));
    const Extremes e = Measure(data);
    // The raw extremes -4 and 10 become 1 and 8 with the gain 0.5, but 5 and -2 with -0.5, where
    // the physical minimum comes from the largest raw sample.
    const double a = -4 * gain + 3, b = 10 * gain + 3;
    EXPECT_EQ(ValuesOf(e.min), (std::vector<double>{std::min(a, b)})) << gain;
    EXPECT_EQ(ValuesOf(e.max), (std::vector<double>{std::max(a, b)})) << gain;
    // The raw distance 14 times the size of the gain is 7 for both signs; the offset cancels out.
    EXPECT_EQ(ValuesOf(e.topTop), (std::vector<double>{7})) << gain;
    EXPECT_EQ(RawType(e.min), vtInt16);
    ComPtr<IKXDataScaled> scaled;
    GetPlainData(e.min, scaled);
    // The result keeps raw int16_t items under the input's gain and offset, rather than converted
    // values.
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->GetGain(), gain);
    EXPECT_EQ(scaled->GetOffset(), 3);
  }
}

TEST(MinMaxWorkers, AZeroGainRaisesTheDivisionError) {
  // With a gain of 0 each sample reads as 3, and no raw item can be worked back from that value.
  const TKXDataPtr data = ScaleData(BlockOf<int16_t>(vtInt16, {1, 2}), 0, 3, QStringLiteral("V"));
  const auto min = NewData<TWorkerMin>();
  EXPECT_THROW(min->Process({data}), EZeroDivide);
  const auto topTop = NewData<TWorkerTopTop>();
  EXPECT_THROW(topTop->Process({data}), EZeroDivide);
}

TEST(MinMaxWorkers, NonNumericSamplesAreRejectedByMinimumAndMaximum) {
  // The items are stored in 16 bits like those of vtUInt16, so it is the declared type and not the
  // width that leads to the rejection.
  const TKXDataPtr flags = BlockOf<uint16_t>(vtBool16, {0, 0xFFFF});
  const auto max = NewData<TWorkerMax>();
  try {
    max->Process({flags});
    FAIL() << "no error";
  } catch (const EKXDUnsupportedInputDataType& e) {
    // The text goes on after the colon, so the fixed beginning is what is compared.
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Unsupported input data type: "))) << e.Message().toStdString();
  }
}

TEST(MinMaxWorkers, NoSectionGivesAnEmptyResultWithTheInputRange) {
  auto ranged = NewData<TKXDataRanged>();
  ranged->SetArray(ArrayOf<double>(vtFloat64, {1, 2}));
  ranged->SetBase(CropData(Axis(), 0, 2, 1, kExtendToNeighbour, kExtendToNeighbour));
  ranged->SetFlags(kDataFinal);
  ranged->SetMin(-2);
  ranged->SetMax(6);
  // The section 0..49 needs 50 samples and the data have 2, so it never completes.
  const TKXDataPtr tooShort = PositionsOn({0, 50});
  const Extremes e = Measure(ranged, tooShort);
  for (const TKXDataPtr& r : {e.min, e.max, e.topTop}) {
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetArray()->GetLength(), 0);
    EXPECT_EQ(r->GetFlags(), kDataContinuous | kDataFinal);
  }
  EXPECT_EQ(QueryAs<IKXDataRanged>(e.min)->GetMin(), -2);
  EXPECT_EQ(QueryAs<IKXDataRanged>(e.max)->GetMax(), 6);
  EXPECT_EQ(QueryAs<IKXDataRanged>(e.topTop)->GetMin(), 0);
  // The largest possible distance within the range -2..6 is 6 - (-2) = 8, and the smallest is 0.
  EXPECT_EQ(QueryAs<IKXDataRanged>(e.topTop)->GetMax(), 8);
}

TEST(MinMaxWorkers, StreamSplitAnywhereGivesTheExtremesOfTheWhole) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> value(-30000, 30000);
  std::vector<int16_t> samples(300);
  for (auto& x : samples) x = int16_t(value(rng));
  // A gain and offset without an exact binary form: the carried extremes go through physical
  // units and back into raw codes.
  const double gain = 0.1, offset = 0.05;
  const auto scaled = [&](const TKXDataPtr& d) { return ScaleData(d, gain, offset, QStringLiteral("V")); };
  const std::vector<int32_t> positions{0, 1, 30, 31, 100, 170, 290, 300};
  const TKXDataPtr sections = PositionsOn(positions);
  const auto whole = Measure(scaled(BlockOf(vtInt16, samples)), sections);
  const std::vector<double> min = ValuesOf(whole.min), max = ValuesOf(whole.max), topTop = ValuesOf(whole.topTop);
  ASSERT_EQ(min.size(), positions.size() - 1);
  for (size_t k = 0; k + 1 < positions.size(); ++k) {
    // The end iterator is exclusive, so the next section's first sample stays out of this one.
    const auto [lo, hi] = std::minmax_element(samples.begin() + positions[k], samples.begin() + positions[k + 1]);
    EXPECT_EQ(RawItem<int16_t>(whole.min, int64_t(k)), *lo);
    EXPECT_EQ(RawItem<int16_t>(whole.max, int64_t(k)), *hi);
    // Two samples can lie up to 60000 apart, which int16_t cannot hold but uint16_t can.
    EXPECT_EQ(RawItem<uint16_t>(whole.topTop, int64_t(k)), uint16_t(*hi - *lo));
  }
  // The first list cuts right at section starts. The second cuts one sample later, so a part ends
  // with the first sample of a section and a single value has to be carried over.
  std::vector<std::vector<size_t>> cutLists{{1, 30, 31, 100}, {2, 32, 101, 171}};
  for (int round = 0; round < 40; ++round) cutLists.push_back(RandomCuts(rng, samples.size(), 1 + round % 10));
  for (size_t round = 0; round < cutLists.size(); ++round) {
    const auto parts = StreamOf(vtInt16, samples, cutLists[round]);
    // New workers for each list of cuts, so that nothing held from one stream reaches the next.
    const ComPtr<TCustomWorkerDataTrigger> workers[] = {NewData<TWorkerMin>(), NewData<TWorkerMax>(),
                                                        NewData<TWorkerTopTop>()};
    const std::vector<double>* expected[] = {&min, &max, &topTop};
    for (int w = 0; w < 3; ++w) {
      std::vector<TKXDataPtr> outputs;
      for (size_t k = 0; k < parts.size(); ++k)
        outputs.push_back(workers[w]->Process({scaled(parts[k]), k ? nullptr : sections}));
      // Compared exactly, unlike the means: an extreme is picked and not summed, so the cuts may
      // not change even its last bit.
      EXPECT_EQ(Collect(outputs), *expected[w]) << "round " << round << " worker " << w;
    }
  }
}

TEST(MinMaxWorkers, AStartedSectionIsForgottenAfterInvalidateCache) {
  const TKXDataPtr sections = PositionsOn({0, 4, 8});
  const auto parts = StreamOf<double>(vtFloat64, {5, 6, 7, 8, 1, 9, 9, 9}, {5});
  const auto worker = NewData<TWorkerMin>();
  // The first part completes 0..3 with the minimum 5 and already starts 4..7 with the sample 1,
  // which decides the next result.
  EXPECT_EQ(ValuesOf(worker->Process({parts[0], sections})), (std::vector<double>{5}));
  EXPECT_EQ(ValuesOf(worker->Process({parts[1], nullptr})), (std::vector<double>{1}));

  const auto forgetful = NewData<TWorkerMin>();
  forgetful->Process({parts[0], sections});
  // This drops the started extreme but not the sections: the call below passes null for them and
  // still gets a value for 4..7.
  forgetful->InvalidateCache();
  // The sample 1 was folded into the cache and released; only 9, 9, 9 are left of the section.
  EXPECT_EQ(ValuesOf(forgetful->Process({parts[1], nullptr})), (std::vector<double>{9}));
}

TEST(MinMaxWorkers, ANaNExtremeOnlyStaysWhenItComesFirst) {
  const double nan = std::nan("");
  const TKXDataPtr sections = PositionsOn({0, 4});
  // The cut at 2 sets the first two samples, held from the first call, against the last two, which
  // arrive with the second.
  const auto run = [&](const std::vector<double>& samples) {
    const auto worker = NewData<TWorkerMin>();
    const auto parts = StreamOf(vtFloat64, samples, {2});
    worker->Process({parts[0], sections});
    return ValuesOf(worker->Process({parts[1], nullptr}));
  };
  // A comparison with NaN is false, so the NaN samples cannot displace the held 1. For the same
  // reason a held NaN is not displaced by 3 or 1 in the next run.
  EXPECT_EQ(run({3, 1, nan, nan}), (std::vector<double>{1}));
  const auto first = run({nan, nan, 3, 1});
  ASSERT_EQ(first.size(), 1u);
  // NaN is not equal to itself, so this result cannot be checked with EXPECT_EQ.
  EXPECT_TRUE(std::isnan(first[0]));
}

TEST(MinMaxWorkers, SectionsWithoutValueAreLeftOutOfAnOwnSectionBase) {
  // Samples every 2 axis units, sections given on the finer axis: the section 4..3 is empty.
  const TKXDataPtr coarseAxis = CropData(LinearBase(0, 2), 0, 5, 1, kExtendToNeighbour, kExtendToNeighbour);
  const TKXDataPtr data = NumericOf<double>(vtFloat64, {3, 1, 7, 5, 0}, 0, coarseAxis);
  const TKXDataPtr sections = IndexData({0, 4, 4, 8}, LinearBase(0, 1));
  const TKXDataPtr result = TCustomWorkerDataTrigger::Perform<TWorkerMax>(data, sections);
  ASSERT_TRUE(result);
  // The samples lie at 0, 2, 4, 6 and 8. The section 0..3 takes 3 and 1, 4..7 takes 7 and 5, and
  // the sample at 8 belongs to none.
  EXPECT_EQ(ValuesOf(result), (std::vector<double>{3, 7}));
  // The base has to lose the empty section too, or the value 7 would be paired with the section
  // 4..3.
  EXPECT_EQ(Sections(result->GetBase()), (std::vector<TSection64>{{0, 3}, {4, 7}}));

  // In a stream such results are numbered on without a gap.
  const auto worker = NewData<TWorkerMax>();
  const TKXDataPtr first = worker->Process({CropData(data, 0, 3, 1, 0, 0), sections});
  const TKXDataPtr second = worker->Process({CropData(data, 3, 2, 1, 0, 0), nullptr});
  ASSERT_TRUE(first && second);
  EXPECT_EQ(ValuesOf(first), (std::vector<double>{3}));
  // The 7 came with the first part as the start of 4..7 and was carried over; the second part adds
  // only the 5 to that section.
  EXPECT_EQ(ValuesOf(second), (std::vector<double>{7}));
  EXPECT_EQ(second->GetArray()->GetLow(), first->GetArray()->GetHigh() + 1);
}

}  // namespace

namespace {

// Bitwise equality of measured values, NaN included.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  // Comparing with == would fail on equal NaN values and would take -0.0 for 0.0. The sizes are
  // checked first so that memcmp does not read past the shorter list.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(MinMaxWorkers, APieceExtremesMemoGivesWhatEachSearchGivesAloneAndForgetsWhenItEnds) {
  const double nan = std::nan("");
  const TKXDataPtr sections = PositionsOn({0, 2, 5, 7});
  // The sets contain what a remembered search could get wrong: NaN in first place, zeros of both
  // signs in one section, the limits of a type, and uint64_t values above 2^63.
  const std::vector<TKXDataPtr> sets = {
      BlockOf<double>(vtFloat64, {nan, 3, -0.0, 0.0, 7, nan, -1e300, 2}),
      BlockOf<float>(vtFloat32, {1.5f, -2.5f, 0.0f, -0.0f, 9, 4, 3, -8}),
      BlockOf<int16_t>(vtInt16, {-32768, 5, 7, 32767, 0, 1, 2, 3}),
      BlockOf<uint64_t>(vtUInt64, {~0ull, 1, 2, 3, 1ull << 63, 4, 5, 6}),
  };
  for (const TKXDataPtr& data : sets) {
    // The null entry measures the data as one section, the other one cuts them into 0..1, 2..4 and
    // 5..6, leaving sample 7 out.
    for (const TKXDataPtr& s : {TKXDataPtr(), sections}) {
      // Has to run before the memo is created, as it is the reference without one. The memo then
      // ends with each pass of the loop, so the next reference is again taken without it.
      const Extremes alone = Measure(data, s);
      const TPieceExtremesMemo memo;
      const Extremes remembered = Measure(data, s);
      EXPECT_TRUE(SameBits(ValuesOf(remembered.min), ValuesOf(alone.min)));
      EXPECT_TRUE(SameBits(ValuesOf(remembered.max), ValuesOf(alone.max)));
      EXPECT_TRUE(SameBits(ValuesOf(remembered.topTop), ValuesOf(alone.topTop)));
    }
  }
  // A buffer written again after the memo ended is searched again.
  const auto block = BlockOf<double>(vtFloat64, {4, 5, 6});
  {
    // The inner braces end the memo before the samples are changed below; its lifetime is what
    // limits how long a found extreme is reused.
    const TPieceExtremesMemo memo;
    EXPECT_EQ(ValuesOf(TCustomWorkerDataTrigger::Perform<TWorkerMax>(block, nullptr)), (std::vector<double>{6}));
  }
  // Writes into the same array, so an extreme still remembered for it would give 6 instead of 60.
  static_cast<double*>(block->GetArray()->GetDataPointer())[2] = 60;
  block->GetArray()->ReleaseDataPointer();
  EXPECT_EQ(ValuesOf(TCustomWorkerDataTrigger::Perform<TWorkerMax>(block, nullptr)), (std::vector<double>{60}));
}

}  // namespace

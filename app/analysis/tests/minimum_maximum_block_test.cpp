/*
 * Delivers records to a block that holds the minimum or maximum of each sample, and to the record
 * counting it is built on. A delivery overwrites the one source buffer and announces a finished
 * record; the block then combines it with the held values, which can first fall off towards the
 * new ones. The count, the stop flag, the expand flag and changes of the source decide whether a
 * record is combined, ignored or starts afresh. Settings and held values are also saved and loaded
 * again.
 */
#include "analysis/records/minimum_maximum_block.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "processing/tests/chunk_round_trip.h"
#include "signals/outputs.h"
#include "signals/tests/hide_at_end.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A source that delivers records of equal length one after the other.
struct THoldFixture {
  ComPtr<TBufferSource> source = Float64Source({0, 0, 0}, -10, 10);
  ComPtr<TIOMinimumMaximum> block = MakeForThisTest<TIOMinimumMaximum>(nullptr);

  // Connecting does not count as a record: after two deliveries the count is 2, and the source's
  // initial zeros do not pull a minimum down to 0.
  THoldFixture(TMinimumMaximum mode, double factor) {
    source->SetSampleFrequency(1000);
    block->SetMode(mode);
    block->SetFallOffFactor(factor);
    block->ConnectSource(source.get());
  }
  void Deliver(const std::vector<double>& record) {
    // The size is set just when it differs, since a new size is itself a reason for the hold to
    // restart.
    if (int64_t(record.size()) != source->GetDataSize()) source->SetDataSize(int64_t(record.size()));
    std::copy(record.begin(), record.end(), source->Samples<double>());
    source->Changed(change::NewData | change::FinalPart);
  }
};

TEST(MinimumMaximumHold, RecordsCombinePerModeAndFallOff) {
  const double nan = std::nan("");
  struct Case {
    const char* what;
    TMinimumMaximum mode;
    double factor;
    std::vector<std::vector<double>> records;
    std::vector<double> expected;
  };
  // A held value first moves towards the new sample by the factor, then the larger or smaller of
  // the two wins. With 0.5 a held 4 against 0 becomes 2 and then 1; with 0.25 a held 0 against 4
  // becomes 1 in minimum mode. Factor 0 holds without loss and factor 1 follows the record. At
  // factor 0 a NaN sample leaves the held value alone.
  const Case cases[] = {
      {"max", mmMax, 0, {{1, 2, 3}, {3, 1, 2}}, {3, 2, 3}},
      {"min", mmMin, 0, {{1, 2, 3}, {3, 1, 2}}, {1, 1, 2}},
      {"max falling off", mmMax, 0.5, {{4, 4, 4}, {0, 0, 8}}, {2, 2, 8}},
      {"max falling off twice", mmMax, 0.5, {{4, 4, 4}, {0, 0, 0}, {0, 0, 0}}, {1, 1, 1}},
      {"min falling off", mmMin, 0.25, {{0, 0, 0}, {4, -4, 0}}, {1, -4, 0}},
      {"following", mmMax, 1, {{4, 4, 4}, {1, 2, 3}}, {1, 2, 3}},
      {"NaN held", mmMax, 0, {{1, 2, 3}, {nan, nan, 5}}, {1, 2, 5}},
  };
  for (const Case& c : cases) {
    THoldFixture f(c.mode, c.factor);
    for (const auto& record : c.records) f.Deliver(record);
    EXPECT_EQ(f.block->Data(), c.expected) << c.what;
  }
  THoldFixture falling(mmMax, 0.5);
  falling.Deliver({1, 2, 3});
  falling.Deliver({nan, 2, 3});
  // Falling off calculates with the new sample, so a NaN gets into the result. It needs isnan, as
  // a NaN does not equal itself.
  EXPECT_TRUE(std::isnan(falling.block->Data()[0])) << "a NaN with fall-off";
}

TEST(MinimumMaximumHold, TheFactorIsClamped) {
  const auto block = MakeForThisTest<TIOMinimumMaximum>(nullptr);
  block->SetFallOffFactor(1.5);
  EXPECT_EQ(block->FallOffFactor(), 1);
  block->SetFallOffFactor(-1);
  EXPECT_EQ(block->FallOffFactor(), 0);
  block->SetFallOffFactor(0.2);
  // A NaN cannot be clamped into 0 to 1, so the factor set before it stays.
  block->SetFallOffFactor(std::nan(""));
  EXPECT_EQ(block->FallOffFactor(), 0.2);
}

TEST(MinimumMaximumHold, ANewModeClearsAndStartsAgain) {
  THoldFixture f(mmMax, 0);
  f.Deliver({1, 5, 3});
  f.Deliver({2, 1, 1});
  EXPECT_EQ(f.block->CurrentCount(), 2u);
  f.block->SetMode(mmMin);
  // Clearing sets the values to 0 but keeps the length of 3.
  EXPECT_EQ(f.block->Data(), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(f.block->CurrentCount(), 0u);
  // Combined with the cleared zeros, a minimum would stay at 0; 4, 5, 6 shows that they take no
  // part.
  f.Deliver({4, 5, 6});
  EXPECT_EQ(f.block->Data(), (std::vector<double>{4, 5, 6})) << "the next record is the first";
  f.block->SetFallOffFactor(0.5);
  EXPECT_EQ(f.block->Data(), (std::vector<double>{4, 5, 6})) << "a new factor keeps the values";
}

TEST(MinimumMaximumHold, SourcesThatAreNotFloat64AreIgnored) {
  THoldFixture f(mmMax, 0);
  f.Deliver({1, 2, 3});
  f.source->SetDataTypeSI(0x8000 | 0x80000);
  f.source->Changed(change::NewData);
  // The notification neither clears the held values nor adds to them.
  EXPECT_EQ(f.block->Data(), (std::vector<double>{1, 2, 3}));
}

TEST(MinimumMaximumHold, SettingsRoundTripThroughTheirChunk) {
  const auto block = MakeForThisTest<TIOMinimumMaximum>(nullptr);
  block->SetMode(mmMin);
  block->SetFallOffFactor(0.05);
  auto loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->Mode(), mmMin);
  EXPECT_EQ(loaded->FallOffFactor(), 0.05);

  struct Case {
    const char* what;
    TChunkEdit edit;
    TMinimumMaximum mode;
    double factor;
  };
  // Builds a chunk of 16 bytes with the mode in bytes 0 to 3 and the factor in bytes 8 to 15; the
  // bytes between stay 0.
  const auto record = [](uint32_t mode, double factor) {
    return [mode, factor](TIFFHelper& h) {
      uint8_t bytes[16] = {};
      std::memcpy(bytes, &mode, 4);
      std::memcpy(bytes + 8, &factor, 8);
      h.Write("MIMA", bytes, 16);
    };
  };
  // The saved block has mmMin and 0.05, so these results come from the edited chunk or from
  // defaults. A missing chunk gives mmMax and 0. A short one still supplies its mode, where 0
  // means mmMin, but no factor. A factor of 3 is clamped to 1, and a NaN leaves 0.
  const Case cases[] = {
      {"missing", [](TIFFHelper& h) { h.Remove("MIMA"); }, mmMax, 0},
      {"short", [](TIFFHelper& h) { h.Write("MIMA", "\0\0\0\0", 4); }, mmMin, 0},
      {"any non-zero mode", record(7, 0.5), mmMax, 0.5},
      {"factor above 1", record(0, 3), mmMin, 1},
      {"NaN factor", record(0, std::nan("")), mmMin, 0},
  };
  for (const Case& c : cases) {
    loaded = RoundTrip(block.get(), c.edit);
    EXPECT_EQ(loaded->Mode(), c.mode) << c.what;
    EXPECT_EQ(loaded->FallOffFactor(), c.factor) << c.what;
  }
}

// The record-keeping base, seen through the hold.
TEST(RecordSaver, CountsAreLimitedAndTheStatusShowsThem) {
  const auto block = MakeForThisTest<TIOMinimumMaximum>(nullptr);
  EXPECT_EQ(block->Count(), 8u);
  EXPECT_EQ(block->Status(), "0 / 8");
  // The count is kept within 1 to 100000.
  block->SetCount(0);
  EXPECT_EQ(block->Count(), 1u);
  block->SetCount(200000);
  EXPECT_EQ(block->Count(), 100000u);
  block->SetCurrentCount(50);
  block->SetCount(10);
  EXPECT_EQ(block->CurrentCount(), 10u) << "a lower count cuts the current one";
  // The current count cannot be raised above the count either.
  block->SetCurrentCount(20);
  EXPECT_EQ(block->CurrentCount(), 10u);
}

TEST(RecordSaver, StoppingAfterTheCountIgnoresFurtherRecords) {
  THoldFixture f(mmMax, 0);
  f.block->SetCount(4);
  f.block->SetStopAfterCount(true);
  for (double v : {1.0, 2.0, 3.0, 4.0}) f.Deliver({v, v, v});
  EXPECT_EQ(f.block->Status(), "4 / 4 (" + UIString(KXID_STOPPED) + ")");
  EXPECT_FALSE(f.block->AcceptsData());
  // The count of 4 has been reached, so this 9 must not appear in the data.
  f.Deliver({9, 9, 9});
  EXPECT_EQ(f.block->Data(), (std::vector<double>{4, 4, 4}));
  f.block->SetStopAfterCount(false);
  // Had the hold carried on, the maximum of 4 would have remained; 2 shows a new start.
  f.Deliver({2, 2, 2});
  EXPECT_EQ(f.block->Data(), (std::vector<double>{2, 2, 2})) << "restarts with the next record";
  EXPECT_EQ(f.block->CurrentCount(), 1u);
}

TEST(RecordSaver, ChangesOfTimingOrSizeRestart) {
  struct Case {
    const char* what;
    std::function<void(TBufferSource*)> change;
    bool restarts;
  };
  const Case cases[] = {
      {"sample frequency", [](TBufferSource* s) { s->SetSampleFrequency(2000); }, true},
      {"unit", [](TBufferSource* s) { s->SetUnit("A"); }, true},
      {"pre-samples", [](TBufferSource* s) { s->SetPreSamples(1); }, true},
      {"equivalent unit", [](TBufferSource* s) { s->SetUnit("V"); }, false},
      {"colour", [](TBufferSource* s) { s->SetColor(0x123456); }, false},
  };
  for (const Case& c : cases) {
    THoldFixture f(mmMax, 0);
    // The unit is set before the first record, so the case that sets "V" again changes nothing.
    f.source->SetUnit("V");
    f.Deliver({1, 5, 3});
    f.Deliver({2, 1, 1});
    c.change(f.source.get());
    // A record of zeros cannot raise a maximum, so 2, 5, 3 means the hold went on and 0, 0, 0
    // means it restarted.
    f.Deliver({0, 0, 0});
    EXPECT_EQ(f.block->Data(), (c.restarts ? std::vector<double>{0, 0, 0} : std::vector<double>{2, 5, 3})) << c.what;
    EXPECT_EQ(f.block->CurrentCount(), c.restarts ? 1u : 3u) << c.what;
  }
  THoldFixture resized(mmMax, 0);
  resized.Deliver({1, 5, 3});
  resized.Deliver({0, 0, 0, 7});
  EXPECT_EQ(resized.block->Data(), (std::vector<double>{0, 0, 0, 7}));
}

TEST(RecordSaver, OnlyExpandGrowsWithTheSourcesSamples) {
  THoldFixture f(mmMax, 0);
  f.block->SetOnlyExpand(true);
  f.Deliver({1, 5, 3});
  // The first three values are combined with the held ones, while 7 and 8 have no counterpart and
  // are taken as they are.
  f.Deliver({0, 0, 0, 7, 8});
  EXPECT_EQ(f.block->Data(), (std::vector<double>{1, 5, 3, 7, 8}));
  // A shorter record updates the two values it covers; 3, 7, 8 stay.
  f.Deliver({9, 9});
  EXPECT_EQ(f.block->Data(), (std::vector<double>{9, 9, 3, 7, 8})) << "never shrinks";
  f.block->SetOnlyExpand(false);
  // Switching the flag off brings the data back to the source's current size of 2.
  EXPECT_EQ(f.block->Data().size(), 2u);
}

TEST(RecordSaver, SettingsAndHeldValuesRoundTrip) {
  THoldFixture f(mmMax, 0);
  f.block->SetCount(16);
  f.block->SetOnlyExpand(true);
  f.Deliver({1, 5, 3});
  f.Deliver({2, 1, 1});
  auto loaded = RoundTrip(f.block.get());
  EXPECT_EQ(loaded->Count(), 16u);
  EXPECT_EQ(loaded->CurrentCount(), 2u);
  EXPECT_TRUE(loaded->OnlyExpand());
  EXPECT_EQ(loaded->Data(), (std::vector<double>{2, 5, 3}));

  loaded = RoundTrip(f.block.get(), [](TIFFHelper& h) { h.Remove("SAIO"); });
  EXPECT_EQ(loaded->Count(), 8u);
  EXPECT_EQ(loaded->CurrentCount(), 0u);
  EXPECT_FALSE(loaded->OnlyExpand());
  // This chunk ends after the expand flag and the count. Both are read, and the current count
  // falls back to 0.
  loaded = RoundTrip(f.block.get(), [](TIFFHelper& h) {
    const int32_t onlyExpandAndCount[2] = {-1, 3};
    h.Write("SAIO", onlyExpandAndCount, 8);
  });
  EXPECT_TRUE(loaded->OnlyExpand());
  EXPECT_EQ(loaded->Count(), 3u);
  EXPECT_EQ(loaded->CurrentCount(), 0u);
  EXPECT_EQ(loaded->Mode(), mmMax) << "loading does not clear through the mode";
}

TEST(RecordSaver, OneRecordWithASourceIsSavedWithoutSamples) {
  THoldFixture f(mmMax, 0);
  f.Deliver({1, 5, 3});
  // The two round trips differ in the third argument: with it the held samples do not come back,
  // without it they do.
  EXPECT_NE(RoundTrip(f.block.get(), TChunkEdit{}, 0x2000)->Data(), (std::vector<double>{1, 5, 3}));
  EXPECT_EQ(RoundTrip(f.block.get())->Data(), (std::vector<double>{1, 5, 3}));
  const auto empty = MakeForThisTest<TIOMinimumMaximum>(nullptr);
  // A block that never had a source loads with no data at all.
  EXPECT_TRUE(RoundTrip(empty.get())->Data().empty());
}

}  // namespace

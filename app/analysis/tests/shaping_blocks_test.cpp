/*
 * Puts a synthetic source in front of a block and reads back its samples, range, start value and
 * unit, for a block that compares samples with a reference and for one that shifts a record along
 * the time axis. Connecting the source makes the block compute, and later changes to the block or
 * the source are expected to show at the output without reconnecting. The storage tests send a
 * configured block through RoundTrip, in some cases with an edit that removes or rewrites the
 * stored chunk before it is loaded. Tests that compare unit texts keep a TUnitTextsForTests alive
 * for their whole body.
 */
#include "analysis/shaping/comparator_block.h"
#include "analysis/shaping/deskew_block.h"

#include "analysis/tests/unit_texts_for_tests.h"
#include "processing/tests/chunk_round_trip.h"
#include "signals/outputs.h"
#include "signals/tests/hide_at_end.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// NaN fails both "higher" and "lower", so it takes the result of an unmet comparison: the expected
// rows below all end in 0.
const double kNaNSample = std::nan("");

// Snapping is turned off so that the output range can be compared with exact numbers instead of
// the nearest standard range.
ComPtr<TIOComparator> UnsnappedComparator() {
  auto block = MakeForThisTest<TIOComparator>(nullptr);
  block->GetOutputObj(0)->SetOutputRangeSnapToStd(false);
  return block;
}

TEST(Comparator, SamplesByModeAndComparison) {
  const std::vector<double> x{-1, -0.5, 0, 0.5, 1, kNaNSample};
  struct Case {
    TComparatorMode mode;
    TComparatorComparison comparison;
    std::vector<double> expected;
  };
  // The reference is left at 0. Value mode passes a sample that meets the comparison and puts the
  // reference in place of one that does not; binary mode gives 1 or 0. The sample 0 equals the
  // reference: binary mode counts it as higher (1) and not as lower (0).
  const Case cases[] = {
      {cmValue, ccHigherThan, {0, 0, 0, 0.5, 1, 0}},
      {cmValue, ccLowerThan, {-1, -0.5, 0, 0, 0, 0}},
      {cmBinary, ccHigherThan, {0, 0, 1, 1, 1, 0}},
      {cmBinary, ccLowerThan, {1, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto source = Float64Source(x, -1, 1);
    const auto block = UnsnappedComparator();
    block->SetMode(c.mode);
    block->SetComparison(c.comparison);
    ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done);
    EXPECT_EQ(block->Data(), c.expected) << c.mode << " " << c.comparison;
  }
}

TEST(Comparator, ValueRangeSpansTheSourceRangeAndTheReference) {
  struct Case {
    double sourceLow, sourceHigh, reference, expectedLow, expectedHigh;
  };
  // The range runs from the smaller of source low and reference to the larger of source high and
  // reference: 0 .. 1 with reference 2 gives 0 .. 2, with reference -3 it gives -3 .. 1.
  const Case cases[] = {{-1, 1, 0, -1, 1}, {0, 1, 2, 0, 2}, {0, 1, -3, -3, 1}};
  for (const Case& c : cases) {
    const auto source = Float64Source({0.25}, c.sourceLow, c.sourceHigh);
    const auto block = UnsnappedComparator();
    // Set before connecting, because it is the connection that works out the range from source and
    // reference.
    block->SetReference(c.reference);
    block->ConnectSource(source.get());
    EXPECT_EQ(block->GetOutput(0)->GetMinVal(), c.expectedLow) << c.reference;
    EXPECT_EQ(block->GetOutput(0)->GetMaxVal(), c.expectedHigh) << c.reference;
  }
}

TEST(Comparator, ANewReferenceRecomputesTheSamplesButNotTheRange) {
  const auto source = Float64Source({-1, 0.5, 1}, -1, 1);
  const auto block = UnsnappedComparator();
  block->ConnectSource(source.get());
  // -1 and 0.5 are not above 0.75 and become 0.75; 1 passes unchanged.
  block->SetReference(0.75);
  EXPECT_EQ(block->Data(), (std::vector<double>{0.75, 0.75, 1}));
  EXPECT_EQ(block->GetOutput(0)->GetMinVal(), -1);
  // A new source range does make the block work out its own range again. The reference 0.75 now
  // lies above the source's high of 0.5 and so becomes the upper limit.
  source->SetMinMaxVal(-2, 0.5, true);
  EXPECT_EQ(block->GetOutput(0)->GetMinVal(), -2);
  EXPECT_EQ(block->GetOutput(0)->GetMaxVal(), 0.75);
}

TEST(Comparator, BinaryModeKeepsItsRangeAndEmptyUnit) {
  const TUnitTextsForTests units;
  const auto source = Float64Source({-1, 2}, -5, 5);
  source->SetUnit("A");
  // Built without UnsnappedComparator, since the snapping flag itself is checked at the end.
  const auto block = MakeForThisTest<TIOComparator>(nullptr);
  block->ConnectSource(source.get());
  EXPECT_EQ(block->GetOutput(0)->GetUnit(), "A");
  EXPECT_EQ(block->ReferenceUnit(), "A");
  block->SetMode(cmBinary);
  const auto expectBinary = [&](const char* when) {
    EXPECT_EQ(block->GetOutput(0)->GetMinVal(), 0) << when;
    EXPECT_EQ(block->GetOutput(0)->GetMaxVal(), 1) << when;
    EXPECT_EQ(block->GetOutput(0)->GetUnit(), "") << when;
  };
  expectBinary("switched");
  EXPECT_EQ(block->Data(), (std::vector<double>{0, 1}));
  // Neither change may reach the output while the mode is binary. The unit is not lost, though:
  // the return to value mode shows "W", not the "A" from before.
  source->SetMinMaxVal(-50, 50, true);
  source->SetUnit("W");
  expectBinary("after the source changed");
  block->SetMode(cmValue);
  EXPECT_EQ(block->GetOutput(0)->GetUnit(), "W");
  EXPECT_TRUE(block->GetOutputObj(0)->GetOutputRangeSnapToStd());
  EXPECT_EQ(MakeForThisTest<TIOComparator>(nullptr)->ReferenceUnit(), "V") << "without a source";
}

TEST(Comparator, SettingsRoundTripThroughTheirChunk) {
  const auto block = MakeForThisTest<TIOComparator>(nullptr);
  // All three settings differ from their defaults, so a field that was not stored or not loaded
  // would show.
  block->SetMode(cmBinary);
  block->SetComparison(ccLowerThan);
  block->SetReference(-2.5);
  auto loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->Mode(), cmBinary);
  EXPECT_EQ(loaded->Comparison(), ccLowerThan);
  EXPECT_EQ(loaded->Reference(), -2.5);

  // A short record fills only its leading fields; ordinals outside the enumerations keep the
  // defaults; a missing record keeps them all.
  loaded = RoundTrip(block.get(), [](TIFFHelper& h) {
    // Four bytes cover the mode alone. Comparison and reference come back as defaults, not as the
    // ccLowerThan and -2.5 that the block held when it was saved.
    const uint32_t mode = 1;
    h.Write("COMP", &mode, 4);
  });
  EXPECT_EQ(loaded->Mode(), cmBinary);
  EXPECT_EQ(loaded->Comparison(), ccHigherThan);
  EXPECT_EQ(loaded->Reference(), 0);
  loaded = RoundTrip(block.get(), [](TIFFHelper& h) {
    uint8_t record[16] = {};
    // The two ordinals take the first eight bytes of the record, mode before comparison; the rest
    // stays zero.
    const uint32_t bad[2] = {7, 9};
    std::memcpy(record, bad, 8);
    h.Write("COMP", record, 16);
  });
  EXPECT_EQ(loaded->Mode(), cmValue);
  EXPECT_EQ(loaded->Comparison(), ccHigherThan);
  loaded = RoundTrip(block.get(), [](TIFFHelper& h) { h.Remove("COMP"); });
  EXPECT_EQ(loaded->Mode(), cmValue);
  EXPECT_EQ(loaded->Reference(), 0);
}

// The rate may be 0 or negative here: the tests use that for a source whose rate cannot convert
// between samples and seconds.
ComPtr<TBufferSource> DeskewInput(double rate, double start = 0) {
  auto source = Float64Source({1, 2, 3}, -5, 5);
  source->SetSampleFrequency(rate);
  source->SetStartVal(start);
  return source;
}

TEST(Deskew, TheSkewMovesTheStartValueOnly) {
  struct Case {
    TIODeskewMode mode;
    double skew, rate, sourceStart, expectedStart;
  };
  // In time mode the skew is added as seconds: 0.5 - 0.002 = 0.498. In sample mode it is divided
  // by the rate first: 1000 / 1e6 = 0.001. With rate 0 there is nothing to divide by, and the
  // start stays at 0.25.
  const Case cases[] = {
      {IODeskewMode_Time, 0.001, 1e6, 0, 0.001},
      {IODeskewMode_Time, -0.002, 1e6, 0.5, 0.498},
      {IODeskewMode_Sample, 1000, 1e6, 0, 0.001},
      {IODeskewMode_Sample, 1000, 0, 0.25, 0.25},
  };
  for (const Case& c : cases) {
    const auto source = DeskewInput(c.rate, c.sourceStart);
    const auto block = MakeForThisTest<TIODeskew>(nullptr);
    block->SetMode(c.mode);
    block->SetSkew(c.skew);
    ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done);
    EXPECT_DOUBLE_EQ(block->GetOutput(0)->GetStartVal(), c.expectedStart) << c.mode << " " << c.skew;
    EXPECT_EQ(block->Data(), (std::vector<double>{1, 2, 3}));
  }
}

// A mode switch converts the number so that the shift in seconds stays the same: 0.001 s at 1e6
// samples per second becomes 1000 samples, and back. That needs a rate, so without one the number
// is kept and merely changes its meaning.
TEST(Deskew, SwitchingTheModeKeepsTheShift) {
  const auto block = MakeForThisTest<TIODeskew>(nullptr);
  block->SetSkew(0.001);
  block->SetMode(IODeskewMode_Sample);
  EXPECT_EQ(block->Skew(), 0.001) << "without a source the number stays";
  // Back to seconds before the source arrives, so that the next switch starts from 0.001 s and not
  // from 0.001 samples.
  block->SetMode(IODeskewMode_Time);

  const auto source = DeskewInput(1e6);
  block->ConnectSource(source.get());
  block->SetMode(IODeskewMode_Sample);
  EXPECT_DOUBLE_EQ(block->Skew(), 1000);
  EXPECT_DOUBLE_EQ(block->GetOutput(0)->GetStartVal(), 0.001);
  block->SetMode(IODeskewMode_Time);
  EXPECT_DOUBLE_EQ(block->Skew(), 0.001);

  const auto still = DeskewInput(0);
  const auto unrated = MakeForThisTest<TIODeskew>(nullptr);
  unrated->SetSkew(5);
  unrated->ConnectSource(still.get());
  unrated->SetMode(IODeskewMode_Sample);
  EXPECT_EQ(unrated->Skew(), 5) << "a source without a rate converts nothing";
}

TEST(Deskew, DecimalsAndUnitOfTheSkew) {
  const TUnitTextsForTests units;
  struct Case {
    double rate;
    int32_t decimals;
  };
  // The decimals are enough to show one sample period: 1 / 44100 is about 0.000023 and needs 5, 1
  // / 0.5 = 2 needs none. A rate of zero or below has no period and gives 3, the same as no
  // source. Skews in samples are shown whole.
  const Case cases[] = {{1e6, 6}, {44100, 5}, {0.5, 0}, {0, 3}, {-10, 3}};
  for (const Case& c : cases) {
    const auto source = DeskewInput(c.rate);
    const auto block = MakeForThisTest<TIODeskew>(nullptr);
    block->ConnectSource(source.get());
    EXPECT_EQ(block->SkewDecimalCount(), c.decimals) << c.rate;
    EXPECT_EQ(block->SkewUnit(), "s");
    block->SetMode(IODeskewMode_Sample);
    EXPECT_EQ(block->SkewDecimalCount(), 0) << c.rate;
    EXPECT_EQ(block->SkewUnit(), "Sa");
  }
  EXPECT_EQ(MakeForThisTest<TIODeskew>(nullptr)->SkewDecimalCount(), 3) << "without a source";
}

TEST(Deskew, OnlyTimeSignalsConnect) {
  // The rate is a usable one, which leaves the domain as the reason for the refusal.
  const auto spectrum = DeskewInput(1000);
  spectrum->SetDomain(dmFrequency);
  EXPECT_FALSE(MakeForThisTest<TIODeskew>(nullptr)->Compatible(spectrum.get()));
}

TEST(Deskew, TheStoredSkewWinsOverTheConvertedOne) {
  const auto source = DeskewInput(1e6);
  const auto block = MakeForThisTest<TIODeskew>(nullptr);
  block->ConnectSource(source.get());
  block->SetSkew(0.002);
  // Converts 0.002 s to 2000 samples. Loading restores both mode and skew, and the result must be
  // this stored 2000, not a number converted once more.
  block->SetMode(IODeskewMode_Sample);
  auto loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->Mode(), IODeskewMode_Sample);
  EXPECT_DOUBLE_EQ(loaded->Skew(), 2000);

  struct Case {
    const char* what;
    TChunkEdit edit;
  };
  // A DSKW record that ends after four bytes leaves both fields at their defaults, whereas a short
  // COMP record still sets the fields it covers.
  const Case keepDefaults[] = {
      {"missing", [](TIFFHelper& h) { h.Remove("DSKW"); }},
      {"short", [](TIFFHelper& h) { h.Write("DSKW", "\1\0\0\0", 4); }},
  };
  for (const Case& c : keepDefaults) {
    loaded = RoundTrip(block.get(), c.edit);
    EXPECT_EQ(loaded->Mode(), IODeskewMode_Time) << c.what;
    EXPECT_EQ(loaded->Skew(), 0) << c.what;
  }
  loaded = RoundTrip(block.get(), [](TIFFHelper& h) {
    // The record is packed: four bytes of mode, then the skew at offset 4 with no padding, hence
    // the memcpy. The two fields are judged apart, so a bad mode falls back to time while the skew
    // of 0.5 is kept.
    uint8_t record[12] = {9};
    const double skew = 0.5;
    std::memcpy(record + 4, &skew, 8);
    h.Write("DSKW", record, 12);
  });
  EXPECT_EQ(loaded->Mode(), IODeskewMode_Time) << "an ordinal outside the enumeration";
  EXPECT_EQ(loaded->Skew(), 0.5);
}

}  // namespace

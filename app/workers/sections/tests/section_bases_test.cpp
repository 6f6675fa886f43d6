/*
 * Checks the classes that divide a data stream into sections, from explicit positions or sections,
 * a linear axis, a single growing range or the span of a set of triggers. PrepareAndRead drives
 * them all: Prepare receives the available data range, and the sections and the pre-aggregate
 * section are read between Access and UnAccess. Streaming cases append a block, read it and then
 * call ClearProcessedSections, so that the next round starts with what was still incomplete.
 * Sections include both ends, and one whose end is its start minus one is empty.
 */
#include "workers/sections/section_bases.h"

#include "data/data_join.h"
#include "data/tests/data_test_helpers.h"
#include "workers/sections/empty_sections.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<TBaseSections> Explicit(const TKXDataPtr& source) {
  std::unique_ptr<TBaseSections> sections;
  EXPECT_TRUE(TBaseSections::TryCreate<TBaseSectionsExplicit>(source, sections));
  return sections;
}

struct Prepared {
  bool ok = false;
  std::vector<TSection64> sections;
  TSection64 preAggregate = EmptySection64;
};

// Copies what was read, so the result outlives the access. A refused Prepare returns before
// Access, with ok false and no sections. Nothing is cleared here; a caller that streams does that
// itself.
Prepared PrepareAndRead(TBaseSections& s, int64_t begin, int64_t end, TDataBlockType next) {
  Prepared p;
  p.ok = s.Prepare(begin, end, false, next);
  if (!p.ok) return p;
  s.Access();
  for (int32_t i = 0; i < s.GetSectionCount(); ++i) p.sections.push_back(s.GetSection(i));
  p.preAggregate = s.GetPreAggregateSection();
  s.UnAccess();
  return p;
}

TKXDataPtr Positions64(const std::vector<int64_t>& p, uint32_t flags = kDataFinal) {
  return CustomOf(ArrayOf(vtIndex64, p), LinearBase(), flags);
}

TEST(SectionBases, PositionsGiveSectionsUpToTheBufferedEnd) {
  for (const bool wide : {false, true}) {
    const TKXDataPtr source = wide ? Positions64({10, 20, 30}) : IndexData({10, 20, 30}, LinearBase());
    auto s = Explicit(source);
    // With data up to 25 only 10..19 is complete, since the next section would end at 29. The
    // pre-aggregate section starts at 20 and ends at the next position itself, 30.
    Prepared p = PrepareAndRead(*s, 0, 25, dbtStream);
    EXPECT_EQ(p.sections, (std::vector<TSection64>{{10, 19}}));
    EXPECT_EQ(p.preAggregate, (TSection64{20, 30}));
    ASSERT_TRUE(s->GetSectionsBase());
    // The base holds the start positions of the complete sections only, so 20 is not in it yet.
    EXPECT_EQ(Indexes(s->GetSectionsBase()), (std::vector<int64_t>{10}));
    s->ClearProcessedSections();
    // After clearing, 20 is the first position held, and data up to 29 is just enough to complete
    // 20..29. The pre-aggregate section is then empty and placed at 30.
    p = PrepareAndRead(*s, 0, 29, dbtStream);
    EXPECT_EQ(p.sections, (std::vector<TSection64>{{20, 29}}));
    EXPECT_EQ(p.preAggregate, (TSection64{30, 29}));

    auto again = Explicit(source);
    p = PrepareAndRead(*again, 0, 29, dbtStream);
    EXPECT_EQ(p.sections, (std::vector<TSection64>{{10, 19}, {20, 29}}));
  }
  auto past = Explicit(IndexData({10, 20, 30}, LinearBase()));
  past->Prepare(0, 100, false, dbtStream);
  past->Access();
  EXPECT_THROW(past->GetSection(2), EKXDIndexOutOfBounds) << "three positions make two sections";
  past->UnAccess();
  EXPECT_THROW(past->GetSection(0), Exception) << "read outside Access";

  auto single = Explicit(IndexData({7}, LinearBase()));
  // One position has no successor to end its section, so only an empty pre-aggregate section at 7
  // results.
  const Prepared p = PrepareAndRead(*single, 0, 100, dbtStream);
  EXPECT_TRUE(p.sections.empty());
  EXPECT_EQ(p.preAggregate, (TSection64{7, 6}));
}

TEST(SectionBases, ExplicitSectionsCountOnlyCompleteOnes) {
  const TKXDataPtr source = SectionData({{0, 9}, {10, 19}, {20, 29}}, LinearBase());
  // Here the source gives the ends, so the incomplete section is handed on unchanged as 20..29.
  Prepared p = PrepareAndRead(*Explicit(source), 0, 25, dbtStream);
  EXPECT_EQ(p.sections, (std::vector<TSection64>{{0, 9}, {10, 19}}));
  EXPECT_EQ(p.preAggregate, (TSection64{20, 29}));
  p = PrepareAndRead(*Explicit(source), 0, 40, dbtStream);
  EXPECT_EQ(p.sections.size(), 3u);
  // With all sections complete the pre-aggregate section is empty and follows the last end, 29.
  EXPECT_EQ(p.preAggregate, (TSection64{30, 29}));
  // A trailing empty section is not counted.
  p = PrepareAndRead(*Explicit(SectionData({{0, 9}, {10, 19}, {30, 29}}, LinearBase())), 0, 40, dbtStream);
  EXPECT_EQ(p.sections, (std::vector<TSection64>{{0, 9}, {10, 19}}));
}

TEST(SectionBases, NewBlocksDropPositionsBeforeTheData) {
  // A block starting at 15 discards position 10, and with it the section 10..19. If no position is
  // left, as with a start at 31, Prepare fails.
  Prepared p = PrepareAndRead(*Explicit(IndexData({10, 20, 30}, LinearBase())), 15, 40, dbtBlock);
  EXPECT_EQ(p.sections, (std::vector<TSection64>{{20, 29}}));
  EXPECT_FALSE(PrepareAndRead(*Explicit(IndexData({10, 20, 30}, LinearBase())), 31, 40, dbtBlock).ok);
  p = PrepareAndRead(*Explicit(IndexData({10, 20, 30}, LinearBase())), 15, 40, dbtStream);
  EXPECT_EQ(p.sections.size(), 2u) << "a continuing stream keeps what it holds";
}

TEST(SectionBases, StreamOfPositionsMatchesTheWholeSource) {
  // Positions arriving in blocks give the same sections as all at once.
  const std::vector<int32_t> all = {3, 11, 20, 24, 40, 41, 57, 70};
  std::vector<TSection64> whole;
  {
    auto s = Explicit(IndexData(all, LinearBase()));
    whole = PrepareAndRead(*s, 0, 100, dbtStream).sections;
  }
  // The last position of a block stays open until the next block arrives: 11 ends 3..10 in the
  // first round and starts 11..19 in the second.
  const std::vector<std::vector<int32_t>> blocks = {{3, 11}, {20}, {24, 40, 41}, {57, 70}};
  std::unique_ptr<TBaseSections> s;
  std::vector<TSection64> streamed;
  const TKXDataPtr axis;  // the blocks are joined element by element; their axis plays no part
  int64_t low = 0, dataEnd = 0;
  for (size_t b = 0; b < blocks.size(); ++b) {
    // The first block opens the stream without the continuation flag and only the last one carries
    // the final flag, which GetStreamEnd reports at the end.
    const uint32_t flags = (b > 0 ? kDataContinuation : 0u) | (b + 1 == blocks.size() ? kDataFinal : 0u);
    // low counts the positions sent so far, so the element indexes run on from block to block.
    const TKXDataPtr block = IndexData(blocks[b], axis, flags, low);
    low += int64_t(blocks[b].size());
    if (!s)
      s = Explicit(block);
    else
      ASSERT_TRUE(s->AppendBase(block));
    dataEnd = blocks[b].back() + 5;
    const Prepared p = PrepareAndRead(*s, 0, b + 1 == blocks.size() ? 100 : dataEnd, dbtStream);
    streamed.insert(streamed.end(), p.sections.begin(), p.sections.end());
    s->ClearProcessedSections();
  }
  EXPECT_EQ(streamed, whole);
  EXPECT_TRUE(s->GetStreamEnd());
}

TEST(SectionBases, LinearAxisMakesOneSectionPerSample) {
  const TKXDataPtr axis = CropDataFromTo(LinearBase(0, 0.5), 100, 199, 0, 0, 0);
  std::unique_ptr<TBaseSections> s;
  ASSERT_TRUE(TBaseSections::TryCreate<TBaseSectionsLinear>(axis, s));
  // The axis covers samples 100..199, so data from 0 to 149 gives 50 sections, 100 to 149, and
  // sample 150 is the pre-aggregate section.
  Prepared p = PrepareAndRead(*s, 0, 149, dbtStream);
  ASSERT_EQ(p.sections.size(), 50u);
  EXPECT_EQ(p.sections[7], (TSection64{107, 107}));
  EXPECT_EQ(p.preAggregate, (TSection64{150, 150}));
  // The count follows the range given to this call: data ending at 90 lies before the axis,
  // although the previous call gave 50 sections.
  EXPECT_EQ(PrepareAndRead(*s, 0, 90, dbtStream).sections.size(), 0u);
  // A new block starts at its own first sample, 120, which leaves 11 sections up to 130. A block
  // beyond sample 199 is refused.
  p = PrepareAndRead(*s, 120, 130, dbtBlock);
  EXPECT_EQ(p.sections.front(), (TSection64{120, 120}));
  EXPECT_EQ(p.sections.size(), 11u);
  EXPECT_FALSE(PrepareAndRead(*s, 250, 260, dbtBlock).ok);
}

TEST(SectionBases, TryCreateRefusesForeignSources) {
  std::unique_ptr<TBaseSections> s;
  // Positions are no linear axis and plain floating-point values are neither positions nor
  // sections; in both cases the pointer stays null.
  EXPECT_FALSE(TBaseSections::TryCreate<TBaseSectionsLinear>(IndexData({1, 2}, LinearBase()), s));
  EXPECT_FALSE(s);
  EXPECT_FALSE(TBaseSections::TryCreate<TBaseSectionsExplicit>(NumericOf(vtFloat64, std::vector<double>{1, 2}), s));
  EXPECT_FALSE(s);
}

TEST(SectionBases, SingleSectionGrowsOverAStream) {
  TBaseSectionsSingle s;
  const uint32_t kinds[] = {0, kDataContinuation, kDataContinuation | kDataFinal};
  for (int b = 0; b < 3; ++b) {
    ASSERT_TRUE(s.AppendBaseFromData(NumericOf(vtInt16, std::vector<int16_t>(100, 1), b * 100, nullptr, kinds[b])));
    const Prepared p = PrepareAndRead(s, 0, 1000, dbtStream);
    // The section starts at 0 again in every round, even after clearing, and grows to 99, 199 and
    // 299. The range of 1000 given to Prepare does not stretch it past the data.
    EXPECT_EQ(p.sections, (std::vector<TSection64>{{0, b * 100 + 99}})) << b;
    EXPECT_TRUE(s.GetLastSectionIncomplete());
    EXPECT_TRUE(s.GetStreamEnd());
    s.ClearProcessedSections();
  }
  TBaseSectionsSingle lone;
  ASSERT_TRUE(lone.AppendBaseFromData(NumericOf(vtInt16, std::vector<int16_t>(100, 1))));
  // Prepared as a block rather than a stream, the same kind of section counts as complete.
  EXPECT_EQ(PrepareAndRead(lone, 0, 1000, dbtBlock).sections, (std::vector<TSection64>{{0, 99}}));
  EXPECT_FALSE(lone.GetLastSectionIncomplete());
  EXPECT_FALSE(lone.AppendBaseFromData(nullptr));
}

TEST(SectionBases, ClippedSectionRunsFromTheFirstToTheLastTrigger) {
  for (const TKXVarType type : {vtIndex32, vtIndex64}) {
    // Gives the same triggers as 32-bit or 64-bit positions, since both element types must be
    // accepted.
    const auto triggers = [&](std::vector<int32_t> p, int64_t low, uint32_t flags) -> TKXDataPtr {
      const TKXDataPtr axis = CropDataFromTo(LinearBase(), 0, 99, 0, 0, 0);
      if (type == vtIndex32) return IndexData(p, axis, flags, low);
      return CustomOf(ArrayOf(vtIndex64, std::vector<int64_t>(p.begin(), p.end()), low), axis, flags);
    };
    TBaseSectionsSingleClipped s;
    // One trigger marks a start but no end, so the call returns false. The trigger is still
    // remembered: 15 becomes the start once 40 and 70 arrive, and 40, lying between, has no
    // effect.
    EXPECT_FALSE(s.AppendBaseFromTriggers(triggers({15}, 0, 0)));
    ASSERT_TRUE(s.GetSectionsBase()) << "an empty section set is held";
    EXPECT_EQ(Sections(s.GetSectionsBase()).size(), 0u);
    ASSERT_TRUE(s.AppendBaseFromTriggers(triggers({40, 70}, 1, kDataContinuation)));
    EXPECT_EQ(PrepareAndRead(s, 0, 100, dbtStream).sections, (std::vector<TSection64>{{15, 70}}));
    EXPECT_TRUE(s.GetLastSectionIncomplete());
  }
  TBaseSectionsSingleClipped wrong;
  EXPECT_THROW(wrong.AppendBaseFromTriggers(SectionData({{1, 2}}, LinearBase())), EKXDUnsupportedInputDataType);
}

}  // namespace

/*
 * Tests the conversion of data on sections to data on single positions at three levels: the
 * worker's results, the block's settings through a save and load, and the display text of one
 * interface item. The helpers build a two-element input and read the resulting positions back as
 * doubles, so integer and floating positions compare alike.
 */
#include "decoders/sections/base_section_to_index.h"

#include "decoders/tests/decoder_test_data.h"
#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/worker_block_test_helpers.h"

#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// There are two values, so the sections passed in must be two as well.
TKXDataPtr ElementsOnSections(const ComPtr<IArrayNew>& sections) {
  return NumericOf(vtUInt16, std::vector<uint16_t>{7, 9}, 0, CustomOf(sections, LinearBase(0, 1e-6)), kDataFinal);
}

std::vector<double> IndexPositions(const TKXDataPtr& data) {
  std::vector<double> out;
  const ComPtr<IArrayNew> a = data->GetBase()->GetArray();
  for (int64_t i = a->GetLow(); i <= a->GetHigh(); ++i) {
    double v = 0;
    // Each pass adds one position: a floating one is read raw and added at the end of the pass,
    // others are added in the else branch.
    if (a->GetElementType() == vtIndexFloat64)
      a->GetItemRaw(i, &v);
    else
      out.push_back(double(ReadSectionItem(a.get(), i).nBegin));
    if (a->GetElementType() == vtIndexFloat64) out.push_back(v);
  }
  return out;
}

}  // namespace

TEST(BaseSectionToIndex, PositionsLieAtTheBeginTheEndOrAFractionOfEachSection) {
  struct Case {
    double position;
    std::vector<double> expected;
  };
  const auto sections = ArrayOf(vtSection32, std::vector<TSection32>{{100, 199}, {200, 299}});
  // The end of a section is inclusive, so position 1 of 100 to 199 is 199. Halfway lies 149.5, and
  // the expected 150 would catch a result cut down to 149.
  for (const Case& c : {Case{0, {100, 200}}, Case{1, {199, 299}}, Case{0.5, {150, 250}}}) {
    SCOPED_TRACE(c.position);
    const auto worker = NewData<TWorkerBaseSectionToIndex>();
    worker->SetPosition(c.position);
    const TKXDataPtr out = worker->Process(ElementsOnSections(sections));
    EXPECT_EQ(out->GetBase()->GetArray()->GetElementType(), vtIndex32);
    EXPECT_EQ(IndexPositions(out), c.expected);
    EXPECT_EQ(Values(out), (std::vector<double>{7, 9}));
    EXPECT_TRUE(out->GetFlags() & kDataContinuous);
  }
  const auto floats = ArrayOf(vtSectionFloat64, std::vector<TSectionFloat64>{{1.0, 2.0}});
  const auto worker = NewData<TWorkerBaseSectionToIndex>();
  worker->SetPosition(0.25);
  // Both 1.5 and NaN must be refused, leaving the 0.25 set before them.
  worker->SetPosition(1.5);
  worker->SetPosition(std::nan(""));
  EXPECT_EQ(worker->Position(), 0.25);
  const TKXDataPtr out =
      worker->Process(NumericOf(vtUInt16, std::vector<uint16_t>{7}, 0, CustomOf(floats, LinearBase()), kDataFinal));
  // Floating sections are not rounded: 1.0 plus a quarter of the length 1.0 is 1.25.
  EXPECT_EQ(IndexPositions(out), (std::vector<double>{1.25}));
  // A base that already holds single positions has no sections to convert and must be reported by
  // an exception.
  EXPECT_THROW(worker->Process(NumericOf(vtUInt16, std::vector<uint16_t>{7}, 0, IndexData({3}, LinearBase()))),
               EKXDUnsupportedInputBase);
}

TEST(BaseSectionToIndex, TheBlockKeepsItsSettingsInIniTextWithEitherSeparator) {
  const auto block = MakeForThisTest<TIOBaseSectionToIndex>(nullptr);
  block->IndexWorker()->SetPosition(0.5);
  // Both settings are moved away from the values a fresh block has, 0 and true, so a setting lost
  // in the round trip shows.
  block->IndexWorker()->SetContinuous(false);
  QByteArray stored;
  const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) {
    stored.resize(qsizetype(h.GetSize("INI ")));
    h.Read("INI ", stored.data(), uint32_t(stored.size()));
  });
  EXPECT_TRUE(stored.contains("Position=0.5")) << stored.toStdString();
  EXPECT_EQ(loaded->IndexWorker()->Position(), 0.5);
  EXPECT_FALSE(loaded->IndexWorker()->Continuous());
  struct Case {
    const char* text;
    double position;
    bool continuous;
  };
  // In turn: a decimal comma with the keys in another order, a missing key that leaves its
  // default, a position out of range that leaves 0, and text that is no INI at all, which leaves
  // both defaults.
  for (const Case& c : {Case{"[Properties]\nContinuous=0\nPosition=0,25\n", 0.25, false},
                        Case{"[Properties]\nPosition=0.75\n", 0.75, true}, Case{"[Properties]\nPosition=7\n", 0, true},
                        Case{"\x01\x02 not ini", 0, true}}) {
    SCOPED_TRACE(c.text);
    const auto fresh = MakeForThisTest<TIOBaseSectionToIndex>(nullptr);
    // The callback replaces the saved chunk with the case's text, so the loaded block reads that
    // instead of its own settings.
    const auto read =
        RoundTrip(fresh.get(), [&](TIFFHelper& h) { h.Write("INI ", c.text, uint32_t(std::strlen(c.text))); });
    EXPECT_EQ(read->IndexWorker()->Position(), c.position);
    EXPECT_EQ(read->IndexWorker()->Continuous(), c.continuous);
  }
}

// The texts of the resource file beside the binary, as the program loads them at start-up. They
// stay loaded: the binary's other tests read them too.
class BaseSectionToIndexTexts : public ::testing::Test {
 protected:
  void SetUp() override { InitializeKXStrings(); }
};

// One text serves the continuous modes: set-up, EMI measuring, section-to-index, and the burst
// mode "disabled", whose output runs continuously.
TEST_F(BaseSectionToIndexTexts, TheContinuousItemReadsContinuous) {
  const auto block = MakeForThisTest<TIOBaseSectionToIndex>(nullptr);
  TKxInterfaceItemObject* item = block->InterfaceItems()->InterfaceItemObjectOf("Continuous");
  // An assertion rather than an expectation, because the next line dereferences the item.
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetItemDisplayName().toStdString(), "Continuous");
}

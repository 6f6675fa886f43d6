/*
 * Drives the processing block built around a CAN value extractor: which settings it shows, what it
 * stores and when it calculates again. TCANValueIO creates its worker through the factory passed
 * to the base class, and the tests change settings on that worker through Can(). They then look at
 * the block from outside, at its interface items, at a stored and reloaded copy or at the output
 * data, to see that block and worker stay in step.
 */
#include "processing/extractors/value_extractor_blocks.h"

#include "processing/tests/can_value_extractor.h"
#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/worker_block_test_helpers.h"

#include <gtest/gtest.h>

namespace {

// A CAN extractor that leaves the element order out of the user's reach.
class TCANValueExtractorNoOrder : public TCANValueExtractor {
 public:
  // Returns the base's published description in place of the one TCANValueExtractor has, and the
  // block builds its items from what is published.
  const TPublishedClass* PublishedClass() const override { return TCustomWorkerBasicValueExtractor::PublishedClass(); }
};

template <class W>
class TCANValueIO : public TCustomBasicValueExtractorIO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5B0E7C14-6A2D-4F39-9C81-D3E42A6F7B05}");
  static constexpr const char* kClassName = "TCANValueIO";
  explicit TCANValueIO(IInterface* controller)
      : TCustomBasicValueExtractorIO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<W>()); }) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TCANValueIO>(); }
  bool SupportsInputElementType(const TKxElementTypeInfo* AType) const override {
    return AType == TypeInfoOf<TCANMessage>();
  }
  // The cast is unchecked, so W must be TCANValueExtractor or derive from it.
  TCANValueExtractor* Can() const { return static_cast<TCANValueExtractor*>(Worker()); }
  // False for a hidden item and for a missing one alike; Has tells the two apart.
  bool Shows(const char* item) const {
    TKxInterfaceItemObject* object = InterfaceItems()->InterfaceItemObjectOf(item);
    return object && object->GetVisible();
  }
  bool Has(const char* item) const { return InterfaceItems()->InterfaceItemObjectOf(item) != nullptr; }
};
using TCANIO = TCANValueIO<TCANValueExtractor>;

// One block goes through all rows, so each row starts from the settings the rows before left.
// Choosing cveFloat after bteExpression therefore still shows the formula, and cvcGainOffset shows
// Gain and Offset while cveCustom keeps the extraction settings hidden.
TEST(ValueExtractorBlocks, ShowOnlyTheSettingsThatMatter) {
  const auto block = MakeForThisTest<TCANIO>(nullptr);
  struct Step {
    std::function<void(TCANValueExtractor*)> change;
    bool bits, offset, order, formula, scaling;
  } const steps[] = {
      {[](TCANValueExtractor*) {}, true, false, true, false, false},
      {[](TCANValueExtractor* w) { w->SetBitsToExtract(bte16Bits); }, true, true, true, false, false},
      {[](TCANValueExtractor* w) { w->SetBitsToExtract(bteExpression); }, true, false, false, true, false},
      {[](TCANValueExtractor* w) { w->SetExtractor(cveFloat); }, true, false, false, true, false},
      {[](TCANValueExtractor* w) { w->SetExtractor(cveCustom); }, false, false, false, false, false},
      {[](TCANValueExtractor* w) { w->SetConverter(cvcGainOffset); }, false, false, false, false, true},
      {[](TCANValueExtractor* w) { w->SetConverter(cvcNone); }, false, false, false, false, false},
  };
  int n = 0;
  for (const Step& s : steps) {
    s.change(block->Can());
    EXPECT_EQ(block->Shows("BitsToExtract"), s.bits) << n;
    EXPECT_EQ(block->Shows("ByteOffset"), s.offset) << n;
    EXPECT_EQ(block->Shows("Endianness"), s.order) << n;
    EXPECT_EQ(block->Shows("ExtractionFormula"), s.formula) << n;
    EXPECT_EQ(block->Shows("Gain"), s.scaling) << n;
    EXPECT_EQ(block->Shows("Offset"), s.scaling) << n;
    ++n;
  }
  // These two stay visible even with cveCustom and cvcNone in force, or the user could not choose
  // anything else.
  EXPECT_TRUE(block->Shows("Extractor"));
  EXPECT_TRUE(block->Shows("Converter"));
}

TEST(ValueExtractorBlocks, AWorkerThatDoesNotPublishTheOrderGivesNoItemForIt) {
  const auto block = MakeForThisTest<TCANValueIO<TCANValueExtractorNoOrder>>(nullptr);
  EXPECT_FALSE(block->Has("Endianness"));
  EXPECT_TRUE(block->Has("ByteOffset"));
  EXPECT_TRUE(block->Shows("BitsToExtract"));
}

TEST(ValueExtractorBlocks, TheSettingsAreStoredWithTheBlock) {
  const auto block = MakeForThisTest<TCANIO>(nullptr);
  block->Can()->SetExtractor(cveInteger);
  block->Can()->SetBitsToExtract(bteExpression);
  block->Can()->SetExtractionFormula("2 1");
  block->Can()->SetEndianness(enMSB);
  block->Can()->SetConverter(cvcGainOffset);
  block->Can()->SetGain(2.5);
  block->Can()->SetOffset(-1);
  const auto copy = RoundTrip(block.get());
  TCANValueExtractor* w = copy->Can();
  EXPECT_EQ(w->GetExtractor(), cveInteger);
  EXPECT_EQ(w->GetBitsToExtract(), bteExpression);
  EXPECT_EQ(w->GetExtractionFormula(), "2 1");
  EXPECT_EQ(w->GetEndianness(), enMSB);
  EXPECT_EQ(w->GetConverter(), cvcGainOffset);
  EXPECT_EQ(w->GetGain(), 2.5);
  EXPECT_EQ(w->GetOffset(), -1);
  // A new block hides both items, so their showing proves that visibility was worked out again
  // from the loaded settings.
  EXPECT_TRUE(copy->Shows("ExtractionFormula"));
  EXPECT_TRUE(copy->Shows("Gain"));
}

TEST(ValueExtractorBlocks, ASettingChangeExtractsTheFramesAgain) {
  const auto feeder = Feeder(CanFrames({CanFrame({0x12, 0x34}), CanFrame({0x56, 0x78})}));
  const auto block = MakeForThisTest<TCANIO>(nullptr);
  block->Can()->SetBitsToExtract(bte16Bits);
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  EXPECT_EQ(Values(block->WorkerOutput(0)->GetData()), (std::vector<double>{0x3412, 0x7856}));
  // No reconnecting and no explicit run follows; the setter alone must make the worker read the
  // connected frames again, now with 0x12 as the high byte.
  block->Can()->SetEndianness(enMSB);
  EXPECT_EQ(Values(block->WorkerOutput(0)->GetData()), (std::vector<double>{0x1234, 0x5678}));
}

}  // namespace

/*
 * Drives the histogram block through its own setters and through its worker, and checks that the
 * two agree on the mode, on which of bin width and bin count reads 0, and on when the range item
 * is enabled. The recorder attaches one listener per item name, so a test changes a setting and
 * then takes the names reported since the last take. The stream test counts samples around a call
 * that drops the counts, and the storage test sends a block through a save and a load.
 */
#include "analysis/histogram/histogram_block.h"

#include "objectmodel/items/item_events.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/range_variant.h"
#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/worker_block_test_helpers.h"
#include "workers/histogram/histogram_worker.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

namespace {

// Records which of the named items report a change.
class THistogramItemReports {
 public:
  // The handlers capture this and the bare name pointer, so the recorder has to stay where it was
  // built and the names have to outlive it, as string literals do.
  THistogramItemReports(TIOHistogram* block, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      TKxInterfaceItemObject* item = block->InterfaceItems()->InterfaceItemObjectOf(QString::fromLatin1(name));
      FListeners.push_back(std::make_unique<TKxChangedEventSinkSingle>(item->OwnUnknown()));
      FListeners.back()->OnChangedHandler = [this, name](auto*) { FReported << QString::fromLatin1(name); };
    }
  }
  // Hands over the names in the order they were reported and leaves the list empty, so a call
  // covers only the changes since the one before.
  QStringList Take() { return std::exchange(FReported, {}); }

 private:
  std::vector<std::unique_ptr<TKxChangedEventSinkSingle>> FListeners;
  QStringList FReported;
};

bool RangeEnabled(TIOHistogram* block) {
  return block->InterfaceItems()->InterfaceItemObjectOf(QStringLiteral("Range"))->GetEnabled();
}

TEST(HistogramBlock, ANewBlockCountsIntoTwoHundredFiftySixBinsOverAnAutomaticRange) {
  const auto block = MakeForThisTest<TIOHistogram>(nullptr);
  EXPECT_TRUE(block->AutoRange());
  EXPECT_FALSE(RangeEnabled(block.get()));
  EXPECT_EQ(block->HistogramWorker()->Mode(), hmFixedDataSize);
  EXPECT_EQ(block->BinWidth(), 0);
  EXPECT_EQ(block->DataSize(), 256);
}

TEST(HistogramBlock, BinWidthAndBinCountSwitchTheModeAndOnlyOneReadsNonZero) {
  const auto block = MakeForThisTest<TIOHistogram>(nullptr);
  TWorkerHistogram* worker = block->HistogramWorker();
  THistogramItemReports reports(block.get(), {"BinWidth", "DataSize", "AutoRange", "Range"});
  // Two items change at once: BinWidth goes from 0 to 0.5 and DataSize from 256 to 0. Both report,
  // the two range items stay silent.
  block->SetBinWidth(0.5);
  EXPECT_EQ(worker->Mode(), hmFixedBinWidth);
  EXPECT_EQ(block->BinWidth(), 0.5);
  EXPECT_EQ(block->DataSize(), 0);
  EXPECT_EQ(reports.Take(), (QStringList{"BinWidth", "DataSize"}));
  // Zero acts as a switch here, not as a width: the count mode returns with the 256 bins the
  // worker had kept.
  block->SetBinWidth(0);
  EXPECT_EQ(worker->Mode(), hmFixedDataSize);
  EXPECT_EQ(block->DataSize(), 256);
  EXPECT_EQ(worker->BinWidth(), 0.5);  // kept for the next switch
  block->SetDataSize(0);
  EXPECT_EQ(worker->Mode(), hmFixedBinWidth);
  EXPECT_EQ(block->BinWidth(), 0.5);
  block->SetDataSize(1000);
  EXPECT_EQ(block->DataSize(), 1000);
  // Counts and widths the worker refuses leave its own.
  for (int64_t bad : {int64_t(1048577), int64_t(1) << 32 | 5, int64_t(-3)}) {  // one bin past the most, not a text ID
    // The second value has bit 32 set and 5 in its low half. Cut to 32 bits it would pass as 5
    // bins, so the worker's 1000 shows that the whole number was judged.
    block->SetDataSize(bad);
    EXPECT_EQ(worker->DataSize(), 1000) << bad;
  }
  block->SetBinWidth(-1);
  EXPECT_EQ(worker->BinWidth(), 0.5);
}

TEST(HistogramBlock, TheAutomaticRangeDisablesTheRangeWhoseWorkerChangesAreReportedAsIt) {
  const auto block = MakeForThisTest<TIOHistogram>(nullptr);
  TWorkerHistogram* worker = block->HistogramWorker();
  THistogramItemReports reports(block.get(), {"AutoRange", "Range"});
  block->SetAutoRange(false);
  EXPECT_FALSE(worker->AutoRangeMin());
  EXPECT_FALSE(worker->AutoRangeMax());
  EXPECT_TRUE(RangeEnabled(block.get()));
  EXPECT_TRUE(reports.Take().contains("AutoRange"));
  worker->SetAutoRangeMin(true);  // one end automatic again is not an automatic range
  EXPECT_TRUE(RangeEnabled(block.get()));
  worker->SetAutoRangeMax(true);
  EXPECT_FALSE(RangeEnabled(block.get()));
  // Discards what the switching above reported, so that the next check sees only the change of the
  // upper end.
  reports.Take();
  // The worker has one property per end of the range and the block one item for both, so a change
  // of either end has to appear as Range.
  worker->SetRangeMax(7);
  EXPECT_EQ(reports.Take(), QStringList{"Range"});
  block->SetRange(VarRangeCreate(-2, 3));
  EXPECT_EQ(worker->RangeMin(), -2);
  EXPECT_EQ(worker->RangeMax(), 3);
  for (const QVariant& bad : {QVariant(4.0), QVariant(QStringLiteral("no range")), QVariant()}) {
    block->SetRange(bad);
    EXPECT_EQ(worker->RangeMin(), -2);
    EXPECT_EQ(worker->RangeMax(), 3);
  }
}

TEST(HistogramBlock, ClearDuringAStreamRestartsTheCountsWithTheNextPart) {
  const auto feeder = Feeder(Samples({0.5}));
  const auto block = MakeForThisTest<TIOHistogram>(nullptr);
  block->SetAutoRange(false);
  // All samples fed below lie between 0 and 4, so the sum of the counts equals the number of
  // samples counted.
  block->SetRange(VarRangeCreate(0, 4));
  block->SetDataSize(4);
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  const auto total = [&] {
    const TKXDataPtr h = QueryAs<ISource2>(block->GetOutput(0))->GetData();
    const std::vector<double> counts = h ? Values(h) : std::vector<double>();
    return std::accumulate(counts.begin(), counts.end(), 0.0);
  };
  // Without kDataContinuation this part opens a new record, so the sample present at connection is
  // not in the total: 3 + 2 = 5.
  feeder->Feed(Samples({0.5, 1.5, 2.5}, kDataContinuous));
  feeder->Feed(Samples({0.5, 1.5}, kDataContinuous | kDataContinuation));
  EXPECT_EQ(total(), 5);
  block->Clear();
  // The part still continues the same stream, yet only its one sample is counted, because Clear
  // dropped the five before it.
  feeder->Feed(Samples({3.5}, kDataContinuous | kDataContinuation));
  EXPECT_EQ(total(), 1);
}

TEST(HistogramBlock, StoresItsSettingsAsItsItems) {
  const auto block = MakeForThisTest<TIOHistogram>(nullptr);
  block->SetBinWidth(0.2);
  block->SetAutoRange(false);
  block->SetRange(VarRangeCreate(-1, 1));
  // Set on the worker, as the block has no setter for it; it has to survive storage too.
  block->HistogramWorker()->SetNormalize(true);
  auto loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->BinWidth(), 0.2);
  EXPECT_EQ(loaded->DataSize(), 0);
  EXPECT_FALSE(loaded->AutoRange());
  EXPECT_TRUE(RangeEnabled(loaded.get()));
  EXPECT_EQ(loaded->HistogramWorker()->RangeMin(), -1);
  EXPECT_EQ(loaded->HistogramWorker()->RangeMax(), 1);
  EXPECT_TRUE(loaded->HistogramWorker()->Normalize());
  // Turns both choices round, so the second trip checks that the count mode and the automatic
  // range are stored as well.
  block->SetDataSize(64);
  block->SetAutoRange(true);
  loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->DataSize(), 64);
  EXPECT_EQ(loaded->BinWidth(), 0);
  EXPECT_TRUE(loaded->AutoRange());
}

}  // namespace

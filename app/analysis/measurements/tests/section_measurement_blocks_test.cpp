/*
 * Runs the same checks over the RMS, minimum, maximum and top-top blocks by way of a table that
 * pairs each block with its worker. A feeder supplies an offset sine, the block computes on
 * connection and on each change of a trigger setting, and the result is read from its first
 * output. Where the behaviour belongs to the common base, such as a second source, level units or
 * storage, a single block type stands for the family.
 */
#include "analysis/measurements/section_measurement_blocks.h"

#include "objectmodel/items/item_list_object.h"
#include "objectmodel/values/unit_constants.h"
#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/worker_block_test_helpers.h"
#include "workers/measurements/min_max_workers.h"
#include "workers/measurements/variance_workers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Ten periods of an offset sine in ampere, 100 samples each, on a millisecond axis.
TKXDataPtr OffsetSineInAmpere() {
  // The sine starts 0.3 rad into its period, at 0.5 + 2 sin 0.3, about 1.09, so the record begins
  // between two crossings of its mean of 0.5 and not on one.
  std::vector<double> samples(1000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5 + 2 * std::sin(2 * M_PI * double(i) / 100 + 0.3);
  const auto data = NumericOf(vtFloat64, samples, 0, LinearBase(0, 1e-3));
  data->SetUnit(UnitAmpere);
  return data;
}

// Holds factories instead of finished objects, so each test gets fresh blocks and workers that
// carry no settings over from an earlier one.
struct TSectionBlockKind {
  const char* Name;
  std::function<ComPtr<TCustomWorkerDataTriggerMISO>()> MakeBlock;
  std::function<ComPtr<TCustomWorkerDataTrigger>()> MakeWorker;
};

// The lambdas return pointers to the common base classes, which lets four unrelated pairs of types
// share one table.
template <class B, class W>
TSectionBlockKind SectionBlockKind(const char* name) {
  return {name, [] { return ComPtr<TCustomWorkerDataTriggerMISO>(MakeForThisTest<B>(nullptr)); },
          [] { return ComPtr<TCustomWorkerDataTrigger>(NewData<W>()); }};
}

// The table is a local static, built on the first call and then shared by the tests, so callers
// may keep references into it.
const std::vector<TSectionBlockKind>& SectionBlockKinds() {
  static const std::vector<TSectionBlockKind> kinds = {
      SectionBlockKind<TIORMS, TWorkerRMS>("RMS"), SectionBlockKind<TIOMinimum, TWorkerMin>("minimum"),
      SectionBlockKind<TIOMaximum, TWorkerMax>("maximum"), SectionBlockKind<TIOTopTop, TWorkerTopTop>("top-top")};
  return kinds;
}

bool ItemVisible(TCustomWorkerDataTriggerMISO* block, const char* item) {
  return block->InterfaceItems()->InterfaceItemObjectOf(QString::fromLatin1(item))->GetVisible();
}

TKXDataPtr OutputData(TCustomWorkerDataTriggerMISO* block) { return QueryAs<ISource2>(block->GetOutput(0))->GetData(); }

// The unit texts the blocks compare with are read from the text table once.
class SectionMeasurementBlocks : public testing::Test {
 protected:
  void SetUp() override { InitUnitTexts(); }
};

// The expected result comes from a separate worker given the same signal and mode, so this checks
// how the block drives its worker and passes data on, not the arithmetic itself. Equality can be
// exact because both sides run the same calculation.
TEST_F(SectionMeasurementBlocks, GiveWhatTheirWorkerGivesInEverySingleInputMode) {
  const TKXDataPtr signal = OffsetSineInAmpere();
  for (const TSectionBlockKind& kind : SectionBlockKinds()) {
    const auto feeder = Feeder(signal);
    const auto block = kind.MakeBlock();
    ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done) << kind.Name;
    for (auto mode : {cwdtsimAll, cwdtsimTrimmed, cwdtsimPerPeriod, cwdtsimPerChunk}) {
      // The source is already connected, so a change of mode alone has to recompute the output.
      block->TriggerWorker()->SetSingleInputMode(mode);
      // A new worker for each mode keeps the expectation free of earlier modes, while the worker
      // in the block goes through them one after another.
      const auto worker = kind.MakeWorker();
      worker->SetSingleInputMode(mode);
      // Matches the state of the block, whose detection is on from the start; otherwise the two
      // could cut the signal at different levels.
      worker->SetAutoDetectLevels(true);
      const TKXDataPtr expected = worker->Process(TKXDataList{signal});
      const TKXDataPtr result = OutputData(block.get());
      ASSERT_TRUE(expected && result) << kind.Name << " mode " << int(mode);
      EXPECT_EQ(Values(result), Values(expected)) << kind.Name << " mode " << int(mode);
      EXPECT_EQ(GetDataUnit(result), UnitAmpere) << kind.Name;
    }
  }
}

TEST_F(SectionMeasurementBlocks, ShowTheTriggerItemsOnlyWhereTheSectionsComeFromTriggersInTheOneInput) {
  for (const TSectionBlockKind& kind : SectionBlockKinds()) {
    const auto block = kind.MakeBlock();
    EXPECT_EQ(block->GetMaxSourceCount(), 1) << kind.Name;
    EXPECT_EQ(block->TriggerWorker()->GetSingleInputMode(), cwdtsimPerPeriod) << kind.Name;
    EXPECT_TRUE(block->TriggerWorker()->GetAutoDetectLevels()) << kind.Name;
    const auto feeder = Feeder(OffsetSineInAmpere());
    ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
    // These blocks take one source by default, so the second is turned away by the limit and the
    // first stays connected.
    EXPECT_EQ(block->ConnectSource(Feeder(OffsetSineInAmpere())->Source()), connect_result::LimitReached) << kind.Name;
    const struct {
      TCustomWorkerDataTriggerSingleInputMode Mode;
      bool TriggerItemsVisible;
    } cases[] = {{cwdtsimPerPeriod, true}, {cwdtsimAll, false}, {cwdtsimTrimmed, true}, {cwdtsimPerChunk, false}};
    // The cases alternate between visible and hidden, so every step has to change the three
    // trigger items and none can pass on what the previous step left. The mode item stays visible
    // throughout, or the user could not switch back.
    for (const auto& c : cases) {
      block->TriggerWorker()->SetSingleInputMode(c.Mode);
      EXPECT_TRUE(ItemVisible(block.get(), "SingleInputMode")) << kind.Name;
      for (const char* item : {"Level", "Hysteresis", "AutoDetectLevels"})
        EXPECT_EQ(ItemVisible(block.get(), item), c.TriggerItemsVisible)
            << kind.Name << " " << item << " mode " << int(c.Mode);
      EXPECT_TRUE(block->InterfaceItems()->InterfaceItemObjectOf(QStringLiteral("Level"))->GetAdvanced());
    }
  }
}

TEST_F(SectionMeasurementBlocks, WithASecondSourceTheSectionsComeFromItAndTheTriggerItemsHide) {
  const auto block = MakeForThisTest<TIORMS>(nullptr);
  // Must precede the connections, since the default limit of one would refuse the second source.
  block->SetMaxSourceCount(2);  // the base's rule, for the blocks of this family that take two
  const TKXDataPtr signal = OffsetSineInAmpere();
  // The section positions are sample indices on the base of the signal itself, so 100, 300 and 600
  // refer to the same time axis.
  const auto data = Feeder(signal), sections = Feeder(IndexData({100, 300, 600}, signal->GetBase()));
  ASSERT_EQ(block->ConnectSource(data->Source()), connect_result::Done);
  ASSERT_EQ(block->ConnectSource(sections->Source()), connect_result::Done);
  for (const char* item : {"SingleInputMode", "Level", "Hysteresis", "AutoDetectLevels"})
    EXPECT_FALSE(ItemVisible(block.get(), item)) << item;
  // Back to one source, the mode is still the default per period, which uses triggers, so all four
  // items reappear.
  block->DisconnectSource(sections->Source());
  for (const char* item : {"SingleInputMode", "Level", "Hysteresis", "AutoDetectLevels"})
    EXPECT_TRUE(ItemVisible(block.get(), item)) << item;
}

// The unit is read both from the getter and from the published property, once before a source is
// connected and once with it. Disconnecting must restore the volt and not leave the ampere of the
// former source.
TEST_F(SectionMeasurementBlocks, LevelUnitsFollowTheSourceAndAreTheVoltWithout) {
  const auto block = MakeForThisTest<TIOTopTop>(nullptr);
  EXPECT_EQ(block->GetLevelUnit(), UnitVolt);
  EXPECT_EQ(GetPublishedPropertyValue(block.get(), QStringLiteral("HysteresisUnit")).toString(), UnitVolt);
  const auto feeder = Feeder(OffsetSineInAmpere());
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  EXPECT_EQ(block->GetLevelUnit(), UnitAmpere);
  EXPECT_EQ(GetPublishedPropertyValue(block.get(), QStringLiteral("HysteresisUnit")).toString(), UnitAmpere);
  block->DisconnectSource(feeder->Source());
  EXPECT_EQ(block->GetLevelUnit(), UnitVolt);
}

TEST_F(SectionMeasurementBlocks, StoreTheFourTriggerSettingsAndLoadPerChunkWithoutAStoredMode) {
  const auto block = MakeForThisTest<TIOMaximum>(nullptr);
  TCustomWorkerDataTrigger* worker = block->TriggerWorker();
  // Every setting differs from that of a new block, so a value that was not stored would show.
  // 0.25 and 0.125 are exact in binary, which allows comparison by equality.
  worker->SetSingleInputMode(cwdtsimTrimmed);
  worker->SetLevel(0.25);  // switches the detection off
  worker->SetHysteresis(0.125);
  const auto loaded = RoundTrip(block.get());
  const TCustomWorkerDataTrigger* l = loaded->TriggerWorker();
  EXPECT_EQ(l->GetSingleInputMode(), cwdtsimTrimmed);
  // The level and hysteresis getters are not const, hence the casts on the const pointer.
  EXPECT_EQ(const_cast<TCustomWorkerDataTrigger*>(l)->GetLevel(), 0.25);
  EXPECT_EQ(const_cast<TCustomWorkerDataTrigger*>(l)->GetHysteresis(), 0.125);
  EXPECT_FALSE(l->GetAutoDetectLevels());
  // A block stored without its mode, as older files hold it.
  block->InterfaceItems()->UnRegisterInterfaceItem(QStringLiteral("SingleInputMode"));
  // With the item unregistered the mode is not saved, and loading then falls back to per chunk.
  // This differs on purpose from a newly made block, checked next, which starts per period; making
  // the two defaults equal would change how such stored blocks behave.
  EXPECT_EQ(RoundTrip(block.get())->TriggerWorker()->GetSingleInputMode(), cwdtsimPerChunk);
  EXPECT_EQ(MakeForThisTest<TIOMaximum>(nullptr)->TriggerWorker()->GetSingleInputMode(), cwdtsimPerPeriod);
}

}  // namespace

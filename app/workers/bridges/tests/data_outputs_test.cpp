/*
 * Checks how output objects hold a data set, announce its changes, settle its unit and range, and
 * offer it as a raw sample buffer. The tests feed an output with small voltage sets, then read
 * back the held set or the recorded change words. What was announced is seen by a listener
 * connected to the output, so it has to be connected before the calls it is meant to record.
 */
#include "workers/bridges/tests/bridge_test_helpers.h"
#include "workers/bridges/data_outputs.h"

#include "data/data_crop.h"
#include "data/data_queries.h"
#include "signals/events/source_events.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

template <class T>
ComPtr<T> MakeOutput() {
  return ComPtr<T>(NewObject<T>(nullptr));
}

// The callback captures this, so a log has to stay where it was built while connected.
// Disconnecting in the destructor body happens while the changes vector still exists, so no late
// event can write into a destroyed member.
struct ChangeLog {
  TSourceEventsSingleSink sink;
  std::vector<uint32_t> changes;
  explicit ChangeLog(TCustomSignal* signal) {
    sink.OnChangedEvent = [this](void*, IInterface*, uint32_t c) { changes.push_back(c); };
    sink.Connect(signal->OwnUnknown());
  }
  ~ChangeLog() { sink.Disconnect(); }
};

ComPtr<TKXDataRanged> Volts(const std::vector<double>& values, uint32_t flags = kDataFinal,
                            const QString& unit = QStringLiteral("V")) {
  auto data = RangedOf<double>(vtFloat64, values, -10, 10, 0, flags);
  data->SetBase(CropData(LinearAxis(0, 0.001), 0, int64_t(values.size()), 1, 0, 0));
  data->SetUnit(unit);
  return data;
}

TEST(DataOutput, ChangeCarriesThePartFlags) {
  const auto output = MakeOutput<TKXDataOutputBase>();
  ChangeLog log(output.get());
  const TKXDataPtr part = Volts({1, 2}, kDataContinuation);
  output->SetData(part);
  output->SetData(part);  // already held: nothing
  output->SetData(Volts({1, 2}, kDataFinal));
  output->ClearData();
  output->ClearData();
  // Five calls give three changes: the repeated set and the second clear are silent. The top bit
  // is common to all; 0x40000000 comes with the continuation part and 0x20000000 with the final
  // one.
  EXPECT_EQ(log.changes, (std::vector<uint32_t>{0xC0000000, 0xA0000000, 0x80000000}));
  EXPECT_FALSE(output->GetData());
  const auto source2 = QueryAs<ISource2Internal>(static_cast<ISource*>(output.get()));
  ASSERT_TRUE(source2);
  source2->SetData(part);
  EXPECT_TRUE(SameDataObject(source2->GetData().get(), part.get()));
}

TEST(DataOutput, NewDataTakesOrGetsTheUnit) {
  const auto output = MakeOutput<TKXDataOutputBase>();
  output->SetNewData(Volts({1}, kDataFinal, QStringLiteral("mV")));
  EXPECT_EQ(output->GetUnit(), QStringLiteral("mV"));

  const auto locked = MakeOutput<TKXDataOutputBase>();
  locked->SetUnitEx(QStringLiteral("V"), true);
  locked->SetUnitLocked(true);
  locked->SetNewData(Volts({1}, kDataFinal, QStringLiteral("mV")));
  // A locked output keeps V and puts it on the incoming mV set, while the unlocked output above
  // took over mV.
  EXPECT_EQ(GetDataUnit(locked->GetData()), QStringLiteral("V"));
  EXPECT_EQ(locked->GetUnit(), QStringLiteral("V"));

  const auto fixed = MakeOutput<TKXDataOutputBase>();
  fixed->SetMinMaxVal(-1, 1, true);
  fixed->SetOutputRangeFixed(true);
  fixed->SetNewData(Volts({0.5}));
  double min = 0, max = 0;
  ASSERT_TRUE(TryGetDataRange(fixed->GetData(), min, max, false));
  // The output's fixed -1..1 replaces the -10..10 that Volts gave the set.
  EXPECT_EQ(min, -1);
  EXPECT_EQ(max, 1);

  ChangeLog log(output.get());
  // A null new set is ignored: no change is announced and the earlier mV set stays held. Emptying
  // an output takes ClearData.
  output->SetNewData(nullptr);
  EXPECT_TRUE(log.changes.empty());
  EXPECT_TRUE(output->GetData());
}

TEST(DataOutput, ForcedUnitReachesOnlyAHeldBlock) {
  const auto output = MakeOutput<TKXDataOutput>();
  output->SetUnitLocked(true);
  output->SetData(Volts({1}, kDataContinuation));
  output->SetUnitEx(QStringLiteral("A"), true);
  EXPECT_EQ(GetDataUnit(output->GetData()), QStringLiteral("V"));  // a stream part stays
  output->SetData(Volts({1}, kDataFinal));
  // The same unit is given once more, now that a final block is held, and this time it reaches the
  // set.
  output->SetUnitEx(QStringLiteral("A"), true);
  EXPECT_EQ(GetDataUnit(output->GetData()), QStringLiteral("A"));
}

TEST(DualOutput, OffersTheSetAsAFloat64Buffer) {
  const auto output = MakeOutput<TKXDataOutputDual>();
  EXPECT_EQ(output->SignalClass().ClassGUID, TKXDataOutputDual::kClassGUID);
  output->SetData(Volts({1, 2, 3}));
  EXPECT_EQ(output->GetDataTypeSI(), dtFloat64);
  EXPECT_EQ(output->GetDataSize(), 3);
  auto* samples = static_cast<double*>(output->GetDataPointer());
  ASSERT_TRUE(samples);
  EXPECT_EQ(std::vector<double>(samples, samples + 3), (std::vector<double>{1, 2, 3}));
  samples[0] = 99;  // the same buffer comes back, not refilled
  EXPECT_EQ(static_cast<double*>(output->GetDataPointer())[0], 99);

  const auto sections = NewData<TKXCustomData>();
  const std::vector<int32_t> index{1, 2};
  sections->SetArray(TKXArray::CreateOfRaw(vtInt32, index.data(), 2, 0));
  output->SetData(sections);
  // A bare Int32 index array is no set of sample values, so no sample type is reported for it.
  EXPECT_EQ(output->GetDataTypeSI(), 0u);
  output->ClearData();
  EXPECT_EQ(output->GetDataSize(), 0);
  EXPECT_FALSE(output->GetDataPointer());
}

}  // namespace

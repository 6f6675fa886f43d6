// SPDX-License-Identifier: GPL-3.0-or-later
// A worker output saved into a chunk file and loaded into a new output gives the same data set
// back, read by the workers' chunk data loader from the value chunks that the source storage wrote.

#include "workers/bridges/tests/bridge_test_helpers.h"
#include "workers/bridges/data_outputs.h"
#include "workers/trigger_position/trigger_positions_worker.h"

#include "core/iff/iff_file_open.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "signals/custom_mimo.h"
#include "signals/custom_sink.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

class DataOutputRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("output.kxs"));
  }

  void Save(TKXDataOutputDual* output) {
    ComPtr<TIFFStream> iff = OpenIFFFile(path, fmCreate);
    PChunkItem chunk = iff->Root();
    bool parent = true;
    output->SaveToIFFStream(iff.get(), chunk, parent, 0);
  }
  uint32_t Load(TKXDataOutputDual* output, uint32_t options) {
    ComPtr<TIFFStream> iff = OpenIFFFile(path);
    return output->LoadFromIFFStream(iff.get(), iff->GetChunk(iff->Root(), 0), options);
  }

  QTemporaryDir dir;
  QString path;
};

TEST_F(DataOutputRoundTrip, SavedResultComesBackAsADataSet) {
  const std::vector<double> values{0.5, -0.25, 1.0, 2.75};
  auto result = RangedOf<double>(vtFloat64, values, -10, 10);
  result->SetBase(CropData(LinearAxis(0, 0.001), 0, 4, 1, 0, 0));
  result->SetUnit(QStringLiteral("V"));
  ComPtr<TKXDataOutputDual> saved(NewObject<TKXDataOutputDual>(nullptr));
  saved->SetNewData(result);
  Save(saved.get());

  ComPtr<TKXDataOutputDual> loaded(NewObject<TKXDataOutputDual>(nullptr));
  EXPECT_EQ(Load(loaded.get(), 0) & 0x1000, 0u);
  const auto data = QueryAs<IKXDataNumeric>(loaded->GetData());
  ASSERT_TRUE(data);
  const ComPtr<IArrayNew> array = data->GetArray();
  ASSERT_EQ(array->GetLength(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(data->GetValue(array->GetLow() + i), values[size_t(i)]) << i;
  EXPECT_EQ(loaded->GetUnit(), QStringLiteral("V"));
  EXPECT_EQ(loaded->GetDataSize(), 4);
  const auto* samples = static_cast<const double*>(loaded->GetDataPointer());
  ASSERT_TRUE(samples);
  EXPECT_EQ(std::vector<double>(samples, samples + 4), values);

  // Loading without sample data leaves the output empty and says so.
  ComPtr<TKXDataOutputDual> bare(NewObject<TKXDataOutputDual>(nullptr));
  EXPECT_NE(Load(bare.get(), 0x1000) & 0x1000, 0u);
  EXPECT_FALSE(bare->GetData());
}

// A record length beyond the stored samples is a damaged record: nothing is loaded, and the
// output offers no buffer for that length.
TEST_F(DataOutputRoundTrip, ADamagedRecordLengthLoadsNoData) {
  auto result = RangedOf<double>(vtFloat64, {0.5, -0.25, 1.0, 2.75}, -10, 10);
  result->SetBase(CropData(LinearAxis(0, 0.001), 0, 4, 1, 0, 0));
  ComPtr<TKXDataOutputDual> saved(NewObject<TKXDataOutputDual>(nullptr));
  saved->SetNewData(result);
  Save(saved.get());
  {
    ComPtr<TIFFStream> iff = OpenIFFFile(path, fmOpenReadWrite);
    TIFFHelper(iff.get(), iff->GetChunk(iff->Root(), 0)).WriteInt64("DASI", int64_t(1) << 20);
  }
  ComPtr<TKXDataOutputDual> loaded(NewObject<TKXDataOutputDual>(nullptr));
  EXPECT_NE(Load(loaded.get(), 0) & 0x1000, 0u);
  EXPECT_FALSE(loaded->GetData());
  EXPECT_FALSE(loaded->GetDataPointer());
}

// Loading into an output that already shows a shorter set: the buffer it had handed out is not
// the one the load fills.
TEST_F(DataOutputRoundTrip, LoadIntoAnOutputWithAShorterBuffer) {
  const std::vector<double> values{0.5, -0.25, 1.0, 2.75, 3.5, -1.5};
  auto result = RangedOf<double>(vtFloat64, values, -10, 10);
  result->SetBase(CropData(LinearAxis(0, 0.001), 0, int64_t(values.size()), 1, 0, 0));
  ComPtr<TKXDataOutputDual> saved(NewObject<TKXDataOutputDual>(nullptr));
  saved->SetNewData(result);
  Save(saved.get());

  ComPtr<TKXDataOutputDual> loaded(NewObject<TKXDataOutputDual>(nullptr));
  auto shorter = RangedOf<double>(vtFloat64, {1.0}, -10, 10);
  shorter->SetBase(CropData(LinearAxis(0, 0.001), 0, 1, 1, 0, 0));
  loaded->SetNewData(shorter);
  ASSERT_TRUE(loaded->GetDataPointer());
  EXPECT_EQ(Load(loaded.get(), 0) & 0x1000, 0u);
  ASSERT_EQ(loaded->GetDataSize(), int64_t(values.size()));
  const auto* samples = static_cast<const double*>(loaded->GetDataPointer());
  ASSERT_TRUE(samples);
  EXPECT_EQ(std::vector<double>(samples, samples + values.size()), values);
}

// Samples of 8-, 12- and 16-bit results are stored as codes of 8 or 16 bits when they lie on
// that grid (a 12-bit result keeps 16-bit steps) and as floats otherwise; either way they come
// back within half a storage step, also at the top of the range.
TEST_F(DataOutputRoundTrip, ResultsOfEveryResolutionComeBackWithinHalfAStorageStep) {
  constexpr double kLow = -10, kHigh = 10;
  const struct { uint32_t resolution, storageBits; } kWidths[] = {{8, 8}, {12, 16}, {16, 16}};
  for (const auto& w : kWidths) {
    const double levels = std::ldexp(1.0, int(w.storageBits));
    const double step = (kHigh - kLow) / levels;
    for (const double stepsOff : {0.0, 0.3}) {
      std::vector<double> values;
      for (const double code : {0.0, 1.0, 7.0, levels / 2 + 3, levels * 3 / 4 + 5, levels - 9, levels - 3, levels - 2})
        values.push_back(kLow + (code + stepsOff) * step);
      auto result = RangedOf<double>(vtFloat64, values, kLow, kHigh);
      result->SetBase(CropData(LinearAxis(0, 0.001), 0, int64_t(values.size()), 1, 0, 0));
      result->SetResolution(w.resolution);
      ComPtr<TKXDataOutputDual> saved(NewObject<TKXDataOutputDual>(nullptr));
      saved->SetNewData(result);
      Save(saved.get());

      ComPtr<TKXDataOutputDual> loaded(NewObject<TKXDataOutputDual>(nullptr));
      Load(loaded.get(), 0);
      const auto data = QueryAs<IKXDataNumeric>(loaded->GetData());
      ASSERT_TRUE(data) << w.resolution;
      const ComPtr<IArrayNew> array = data->GetArray();
      ASSERT_EQ(array->GetLength(), int32_t(values.size())) << w.resolution;
      for (int32_t i = 0; i < array->GetLength(); ++i)
        EXPECT_NEAR(data->GetValue(array->GetLow() + i), values[size_t(i)], step / 2)
            << w.resolution << " bits, " << stepsOff << " steps off, sample " << i;
    }
  }
}

// A processing block with one worker output: it measures the period of its input with the
// trigger worker and shows the samples of the last full period.
class TPeriodBlock : public TCustomMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5E2B8C41-07D3-4F6A-9B1E-C4A7D2F90E36}");
  static constexpr const char* kClassName = "TPeriodBlock";
  explicit TPeriodBlock(IInterface* controller) : TCustomMIMO(controller) {
    InsertOutput(NewObject<TKXDataOutputDual>(this));
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TPeriodBlock>(); }
  TKXDataOutputDual* Output() const { return static_cast<TKXDataOutputDual*>(GetOutputObj(0)); }

  void Run(const TKXDataPtr& AInput) {
    const TKXDataPtr events = FTrigger->Process(AInput);
    const ComPtr<IArrayNew> positions = events->GetBase()->GetArray();
    ASSERT_GE(positions->GetLength(), 2);
    const int64_t from = ReadIndexItem(positions.get(), positions->GetHigh() - 1);
    const int64_t to = ReadIndexItem(positions.get(), positions->GetHigh());
    Output()->SetNewData(CropDataFromTo(AInput, from, to - 1, 1, 0, 0));
  }

 private:
  ComPtr<TWorkerTriggerPositions> FTrigger{NewObject<TWorkerTriggerPositions>()};
};

TEST_F(DataOutputRoundTrip, ProcessingResultSavedWithItsBlockComesBack) {
  // Int16 samples in millivolts on a 10 kHz time axis, with 5 pre-samples.
  std::vector<int16_t> raw;
  for (int i = 0; i < 400; ++i) raw.push_back(int16_t(std::lrint(20000 * std::sin(i * 0.1))));
  auto samples = RangedOf<int16_t>(vtInt16, raw, -32768, 32767, -5);
  samples->SetBase(CropData(LinearAxis(0, 1e-4), -5, 400, 1, 0, 0));
  samples->SetResolution(16);
  const TKXDataPtr input = ScaleData(samples, 0.001, 0, QStringLiteral("V"));

  ComPtr<TPeriodBlock> block(NewObject<TPeriodBlock>(nullptr));
  block->Run(input);
  const TKXDataPtr result = block->Output()->GetData();
  ASSERT_TRUE(result);
  {
    ComPtr<TIFFStream> iff = OpenIFFFile(path, fmCreate);
    PChunkItem chunk = iff->Root();
    bool parent = true;
    block->SaveToIFFStream(iff.get(), chunk, parent, 0);
  }
  // The result's samples were stored from its codes: the output holds no Float64 copy of them.
  EXPECT_FALSE(block->Output()->HasFloatCopy());
  ComPtr<TPeriodBlock> loaded(NewObject<TPeriodBlock>(nullptr));
  {
    ComPtr<TIFFStream> iff = OpenIFFFile(path);
    loaded->LoadFromIFFStream(iff.get(), iff->GetChunk(iff->Root(), 0), 0);
  }
  const TKXDataPtr restored = loaded->Output()->GetData();
  ASSERT_TRUE(restored);
  const auto before = QueryAs<IKXDataNumeric>(result), after = QueryAs<IKXDataNumeric>(restored);
  const ComPtr<IArrayNew> was = result->GetArray(), is = restored->GetArray();
  ASSERT_EQ(is->GetLength(), was->GetLength());
  EXPECT_EQ(after->GetUnit(), QStringLiteral("V"));
  // The storage may code the samples anew; they come back within one step of their range.
  double low = 0, high = 0;
  ASSERT_TRUE(TryGetDataRange(restored, low, high, false));
  const double step = (high - low) / 65535;
  for (int32_t i = 0; i < is->GetLength(); ++i)
    EXPECT_NEAR(after->GetValue(is->GetLow() + i), before->GetValue(was->GetLow() + i), step) << i;
  // On the same time axis: the restored samples start at the period's first time.
  const auto axis = QueryAs<IKXDataLinear>(restored->GetBase());
  ASSERT_TRUE(axis);
  const double firstTime = 1e-4 * double(was->GetLow());
  EXPECT_NEAR(axis->GetStart() + axis->GetDelta() * double(is->GetLow()), firstTime, 1e-12);
  EXPECT_DOUBLE_EQ(axis->GetDelta(), 1e-4);
}

// A sink that only listens, as a graph or a meter does.
class TListener : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{8C0F3D52-6B1E-4A97-B2D4-19E7A5C3F604}");
  static constexpr const char* kClassName = "TListener";
  explicit TListener(IInterface* controller) : TCustomSink(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TListener>(); }
};

TEST_F(DataOutputRoundTrip, ResultOfAnOutputThatFeedsASinkComesBack) {
  ComPtr<TPeriodBlock> block(NewObject<TPeriodBlock>(nullptr));
  ComPtr<TListener> listener(NewObject<TListener>(nullptr));
  ASSERT_EQ(block->Output()->ConnectSink(listener.get()), 0u);
  const std::vector<double> values{0.5, -0.25, 1.0, 2.75};
  auto result = RangedOf<double>(vtFloat64, values, -10, 10);
  result->SetBase(CropData(LinearAxis(0, 0.001), 0, 4, 1, 0, 0));
  block->Output()->SetNewData(result);
  EXPECT_EQ(block->Output()->GetDataTypeSI(), uint32_t(dtFloat64));
  {
    ComPtr<TIFFStream> iff = OpenIFFFile(path, fmCreate);
    PChunkItem chunk = iff->Root();
    bool parent = true;
    block->SaveToIFFStream(iff.get(), chunk, parent, 0);
  }
  ComPtr<TPeriodBlock> loaded(NewObject<TPeriodBlock>(nullptr));
  {
    ComPtr<TIFFStream> iff = OpenIFFFile(path);
    loaded->LoadFromIFFStream(iff.get(), iff->GetChunk(iff->Root(), 0), 0);
  }
  const auto data = QueryAs<IKXDataNumeric>(loaded->Output()->GetData());
  ASSERT_TRUE(data);
  const ComPtr<IArrayNew> array = data->GetArray();
  ASSERT_EQ(array->GetLength(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(data->GetValue(array->GetLow() + i), values[size_t(i)]) << i;
  block->Output()->DisconnectSinks();
}

}  // namespace

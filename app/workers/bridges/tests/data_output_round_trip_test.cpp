// A worker output saved into a chunk file and loaded into a new output gives the same data set
// back, read by a chunk data loader from the value chunks that the source storage wrote.

#include "workers/bridges/tests/bridge_test_helpers.h"
#include "workers/bridges/data_outputs.h"
#include "workers/bridges/source_data_cache.h"

#include "core/iff/iff_file_open.h"
#include "core/iff/iff_stream.h"
#include "data/data_crop.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

namespace {

// Reads the stored samples with the source storage of a Float64 source and hands them on as a
// data set, as the workers' chunk data loader does.
TKXDataPtr LoadStoredSamples(TIFFStream* AIFF, PChunkItem AChunk) {
  ComPtr<TBufferSource> reader(NewObject<TBufferSource>(nullptr));
  reader->SetDataTypeSI(dtFloat64);
  reader->LoadFromIFFStream(AIFF, AChunk, 0);
  TSourceDataBaseCache cache;
  return cache.GetSourceData(reader.get(), false, false, nullptr, false);
}

class DataOutputRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("output.kxs"));
    SetDataChunkLoader(LoadStoredSamples);
  }
  void TearDown() override { SetDataChunkLoader(nullptr); }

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

}  // namespace

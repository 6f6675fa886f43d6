// SPDX-License-Identifier: GPL-3.0-or-later
// The source record of a trace: a source's description, its warning bits, what a data
// collector has collected, and a record's codes.
#include "arrays/kx_array.h"
#include "core/routines/raw_data_types.h"
#include "data/data_factory.h"
#include "data/data_queries.h"
#include "data/kx_data.h"
#include "graph/drawarrays/draw_array_builder.h"
#include "graph/drawarrays/tests/draw_columns_probe.h"
#include "graph/graph_source_data.h"
#include "signals/tests/graph_test_objects.h"
#include "workers/bridges/source2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A collector whose samples lie in memory the test can see. The buffer holds 1000 doubles, the
// size Collector() reports, so expected data pointers can be written as the buffer's start plus an
// offset in samples.
class TBufferedCollector : public graph_test::TCollector {
 public:
  using TCollector::TCollector;
  void* GetDataPointer() override { return buffer.data(); }
  std::vector<double> buffer = std::vector<double>(1000);
};

class GetSourceDataTest : public graph_test::GraphTest {
 protected:
  // Builds a collector of 1000 Float64 samples with 100 pre-samples, of which ACollected count as
  // collected. The last three arguments decide where in the buffer those samples lie.
  ComPtr<TBufferedCollector> Collector(int64_t ACollected, TDataCollectorFillMode AFill, TDataCollectorFullOption AFull,
                                       bool AWrapped) {
    ComPtr<TBufferedCollector> c = made(ComPtr<TBufferedCollector>(NewObject<TBufferedCollector>(nullptr)));
    c->SetDataTypeSI(dtFloat64);
    c->SetDataSize(1000);
    c->SetPreSamples(100);
    c->samples = ACollected;
    c->fillMode = AFill;
    c->fullOption = AFull;
    c->wrapped = AWrapped;
    return c;
  }
};

TEST_F(GetSourceDataTest, CollectorsShowWhatTheyCollected) {
  // Each case has 250 of 1000 samples collected. Filled from the right, they occupy the end: the
  // data starts at 1000 - 250 = 750, and the 100 pre-samples become 100 + 250 - 1000 = -650. A
  // wrapped overwriting buffer is shown whole, with the gap at 250 where new samples meet old
  // ones. The other two show the first 250 samples and no gap, which is -1.
  const struct {
    const char* name;
    TDataCollectorFillMode fill;
    TDataCollectorFullOption full;
    bool wrapped;
    int64_t dataSize, offset, preSamples, gap;
  } cases[] = {
      {"right to left", fmRightToLeft, foStop, false, 250, 750, 100 + 250 - 1000, -1},
      {"overwritten and wrapped", fmLeftToRight, foOverwrite, true, 1000, 0, 100, 250},
      {"overwriting, not wrapped", fmLeftToRight, foOverwrite, false, 250, 0, 100, -1},
      {"left to right", fmLeftToRight, foStop, true, 250, 0, 100, -1},
  };
  for (const auto& c : cases) {
    const auto collector = Collector(250, c.fill, c.full, c.wrapped);
    TSourceData d;
    // Both warning bits are set here and must come out as both clip flags; the next test passes 0
    // and expects neither.
    GetSourceData(collector.get(), 8 | 16, d, false);
    EXPECT_EQ(d.DataSize, c.dataSize) << c.name;
    EXPECT_EQ(d.pData, collector->buffer.data() + c.offset) << c.name;
    EXPECT_EQ(d.PreSamples, c.preSamples) << c.name;
    EXPECT_EQ(d.GapPosition, c.gap) << c.name;
    EXPECT_EQ(d.dwType, dtFloat64) << c.name;
    EXPECT_TRUE(d.MinClipped && d.MaxClipped) << c.name;
  }
}

// A collector that reports more samples than its buffer holds shows its buffer only.
TEST_F(GetSourceDataTest, CollectedCountStaysWithinTheBuffer) {
  // A negative count and one five times the buffer's size. The bounds below are checked on the
  // pointers as well, because filling from the right computes the start from the count: 1000 -
  // 5000 would lie before the buffer.
  for (const int64_t collected : {int64_t(-5), int64_t(5000)}) {
    const auto collector = Collector(collected, fmRightToLeft, foStop, false);
    TSourceData d;
    GetSourceData(collector.get(), 0, d, false);
    EXPECT_GE(d.DataSize, 0);
    EXPECT_LE(d.DataSize, 1000);
    EXPECT_GE(static_cast<const double*>(d.pData), collector->buffer.data());
    EXPECT_LE(static_cast<const double*>(d.pData) + d.DataSize, collector->buffer.data() + 1000);
    EXPECT_FALSE(d.MinClipped || d.MaxClipped);
  }
}

// A source that holds its block as a data set, as an instrument channel does, and counts the
// asks for the Float64 copy of its block.
class TRecordSource : public TCustomSource, public virtual ISource2 {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6E2B7C14-3A9D-4F58-B1E0-2C7D9A4F6B83}");
  static constexpr const char* kClassName = "TRecordSource";
  explicit TRecordSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TRecordSource>(); }
  TKXDataPtr GetData() override { return record; }
  void* GetDataPointer() override {
    ++floatCopies;
    return values.data();
  }
  TKXDataPtr record;
  std::vector<double> values;
  int floatCopies = 0;

 protected:
  // Answers for ISource2 itself and leaves every other interface to the base class.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ISource2::IID) return Provide<ISource2>(this, obj);
    return TCustomSource::GetOwnInterface(iid, obj);
  }
};

// A record of 16-bit codes under a gain and offset, as a desktop stores one, is drawn from its
// codes: the same columns as from its values, and no Float64 copy of it is asked for.
TEST_F(GetSourceDataTest, ARecordOfScaledCodesIsDrawnFromItsCodes) {
  constexpr double kGain = 0.001, kOffset = 0.25;
  std::vector<int16_t> codes;
  // Scatters the codes over the 16-bit range in a repeatable way. The product wraps as unsigned
  // arithmetic and its low 16 bits are shifted down by 32768: 0 gives -32768, 1 gives 31153 -
  // 32768 = -1615. The multiplier is odd, so the 1000 codes all differ.
  for (int i = 0; i < 1000; ++i) codes.push_back(int16_t((i * 2654435761u) % 65536 - 32768));
  const ComPtr<TRecordSource> source = made(ComPtr<TRecordSource>(NewObject<TRecordSource>(nullptr)));
  auto raw = NewData<TKXDataNumeric>();
  raw->SetArray(TKXArray::CreateOfRaw(vtInt16, codes.data(), int32_t(codes.size()), 0));
  source->record = ScaleData(raw, kGain, kOffset, QStringLiteral("V"));
  // The same gain and offset as the record's, so both forms describe one signal: code -32768 is
  // -32.518 in either.
  for (const int16_t code : codes) source->values.push_back(code * kGain + kOffset);
  // The source calls itself Float64 although its record holds 16-bit codes, so dtInt16 below can
  // come only from the record.
  source->SetDataTypeSI(dtFloat64);
  source->SetDataSize(int64_t(codes.size()));
  source->SetSampleFrequency(1000);

  TSourceData fromCodes, fromValues;
  GetSourceData(source.get(), 0, fromCodes, true);
  EXPECT_EQ(fromCodes.dwType, dtInt16);
  EXPECT_EQ(source->floatCopies, 0);
  GetSourceData(source.get(), 0, fromValues, false);
  EXPECT_EQ(fromValues.dwType, dtFloat64);
  EXPECT_EQ(source->floatCopies, 1);

  constexpr int kWidth = 300, kHeight = 200;
  std::vector<int64_t> columns[2];
  int k = 0;
  // The first pass fills columns[0] from the codes, the second columns[1] from the values, each
  // with 300 pairs of Min and Max. They must match exactly, so scaling the codes may not shift a
  // column by even one pixel.
  for (const TSourceData* d : {&fromCodes, &fromValues}) {
    TDrawArrayInput in;
    in.Source = d;
    in.Height = kHeight;
    in.HasBottomScale = in.HasValueScale = true;
    in.Bottom = LinearScale(0, 1);
    in.Value = LinearScale(-33, 33);
    TDrawColumnsProbe probe(kWidth);
    BuildDrawColumns(in, probe.Out());
    for (int c = 0; c < kWidth; ++c) {
      columns[k].push_back(probe[c].Min);
      columns[k].push_back(probe[c].Max);
    }
    ++k;
  }
  EXPECT_EQ(columns[0], columns[1]);
}

}  // namespace

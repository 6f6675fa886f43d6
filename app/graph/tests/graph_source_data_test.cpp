// The source record of a trace: a source's description, its warning bits, and what a data
// collector has collected.
#include "core/routines/raw_data_types.h"
#include "graph/graph_source_data.h"
#include "signals/tests/graph_test_objects.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TBufferedCollector : public graph_test::TCollector {
 public:
  using TCollector::TCollector;
  void* GetDataPointer() override { return buffer.data(); }
  std::vector<double> buffer = std::vector<double>(1000);
};

class GetSourceDataTest : public graph_test::GraphTest {
 protected:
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
    GetSourceData(collector.get(), 8 | 16, d);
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
  for (const int64_t collected : {int64_t(-5), int64_t(5000)}) {
    const auto collector = Collector(collected, fmRightToLeft, foStop, false);
    TSourceData d;
    GetSourceData(collector.get(), 0, d);
    EXPECT_GE(d.DataSize, 0);
    EXPECT_LE(d.DataSize, 1000);
    EXPECT_GE(static_cast<const double*>(d.pData), collector->buffer.data());
    EXPECT_LE(static_cast<const double*>(d.pData) + d.DataSize, collector->buffer.data() + 1000);
    EXPECT_FALSE(d.MinClipped || d.MaxClipped);
  }
}

}  // namespace

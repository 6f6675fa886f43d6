// SPDX-License-Identifier: GPL-3.0-or-later
// A source joining a time graph whose traces record through a data collector: the user may let it
// be recorded the same way, through a collector of the same record length.
#include "graph/collector_sources.h"
#include "graph/sink_line.h"
#include "graph/tests/shown_graph_fixture.h"
#include "signals/outputs.h"

namespace {

using graph_test::ShownGraph;

// A data collector: a block whose one output holds `size` samples at the rate it is given.
class TFakeCollector : public TCustomMIMO, public virtual IDataCollector {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{9D3B1E40-6A2C-4F7E-8B15-2C4D6E8F0A31}");
  static constexpr const char* kClassName = "TFakeCollector";
  explicit TFakeCollector(IInterface* controller) : TCustomMIMO(controller) {
    SetMaxSourceCount(1);
    AddOutput(dtInt16);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TFakeCollector>(); }
  int64_t GetOutputDataSize(TCustomOutput*) override { return size; }
  int64_t GetSamplesInBuffer() override { return size; }
  TDataCollectorFillMode GetFillMode() override { return fmLeftToRight; }
  TDataCollectorFullOption GetFullOption() override { return foStop; }
  bool GetWrapped() override { return false; }
  // Records `seconds` at fs.
  void Record(double seconds, double fs) {
    size = int64_t(seconds * fs);
    GetOutputObj(0)->SetSampleFrequency(fs);
  }
  int64_t size = 0;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IDataCollector::IID) return Provide<IDataCollector>(this, obj);
    return TCustomMIMO::GetOwnInterface(iid, obj);
  }
};

struct CollectorSources : ShownGraph {
  // A collector recording `seconds` of the source at fs.
  ComPtr<TFakeCollector> Collector(ISource* source, double seconds, double fs = 1000) {
    auto collector = hide(ComPtr<TFakeCollector>(NewObject<TFakeCollector>(nullptr)));
    EXPECT_EQ(collector->ConnectSource(source), connect_result::Done);
    collector->Record(seconds, fs);
    return collector;
  }
  // A graph whose first trace records one second through a collector.
  void RecordingGraph() {
    recorded = Collector(Source().get(), 1.0);
    ASSERT_TRUE(graph.Add(recorded->GetOutput(0).get(), TAlign::alLeft));
  }
  ComPtr<TFakeCollector> recorded;
};

TEST_F(CollectorSources, OnYesANewSourceIsRecordedThroughACopyOfTheCollector) {
  RecordingGraph();
  const auto plain = Source();
  TSinkLine* line = graph.AddEx(plain.get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  EXPECT_EQ(answers->asked, 1);
  EXPECT_TRUE(answers->lastText.contains("\n"));
  const ComPtr<ISource> shown = line->GetSource(0);
  ASSERT_FALSE(SameObject(shown.get(), plain.get()));
  auto* copy = dynamic_cast<TFakeCollector*>(QueryAs<IMIMO>(shown.get()).get());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, recorded.get());
  EXPECT_TRUE(copy->GetAutoCreated());
  EXPECT_TRUE(SameObject(copy->GetSource(0).get(), plain.get()));
  hide(ComPtr<IInterface>(QueryAs<IInterface>(copy)));
}

TEST_F(CollectorSources, OnNoTheSourceItselfIsShown) {
  RecordingGraph();
  answers->answer = mrNo;
  const auto plain = Source();
  TSinkLine* line = graph.AddEx(plain.get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  EXPECT_EQ(answers->asked, 1);
  EXPECT_TRUE(SameObject(line->GetSource(0).get(), plain.get()));
  EXPECT_EQ(plain->GetSinkCount(), 1);
}

TEST_F(CollectorSources, ACollectorOfTheSameRecordLengthAlreadyFedIsTaken) {
  RecordingGraph();
  const auto plain = Source();
  const auto shorter = Collector(plain.get(), 0.5);
  const auto same = Collector(plain.get(), 1.0, 2000);  // as many seconds at another rate
  TSinkLine* line = graph.AddEx(plain.get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  EXPECT_TRUE(SameObject(line->GetSource(0).get(), same->GetOutput(0).get()));
  EXPECT_EQ(plain->GetSinkCount(), 2) << "no copy was made";
}

TEST_F(CollectorSources, NothingIsAskedWithoutARecordToFollow) {
  // No collector behind the traces.
  ASSERT_TRUE(graph.Add(Source().get(), TAlign::alLeft));
  const auto plain = Source();
  TSinkLine* line = graph.AddEx(plain.get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  EXPECT_TRUE(SameObject(line->GetSource(0).get(), plain.get()));

  // A collector without rate holds no record length.
  graph.DeleteLines();
  const auto empty = Collector(Source().get(), 0, 0);
  ASSERT_TRUE(graph.Add(empty->GetOutput(0).get(), TAlign::alLeft));
  ASSERT_TRUE(graph.AddEx(Source().get(), TAlign::alLeft));

  // A source that is recorded already is shown as it is.
  graph.DeleteLines();
  RecordingGraph();
  const auto other = Collector(Source().get(), 2.0);
  TSinkLine* recordedLine = graph.AddEx(other->GetOutput(0).get(), TAlign::alLeft);
  ASSERT_TRUE(recordedLine);
  EXPECT_TRUE(SameObject(recordedLine->GetSource(0).get(), other->GetOutput(0).get()));
  EXPECT_EQ(answers->asked, 0);
}

TEST(CollectorFeeds, AreFollowedThroughFirstInputs) {
  THideAtEnd hide;
  const auto source = hide(graph_test::Source());
  const auto collector = hide(ComPtr<TFakeCollector>(NewObject<TFakeCollector>(nullptr)));
  const auto block = hide(graph_test::Block());
  ASSERT_EQ(collector->ConnectSource(source.get()), connect_result::Done);
  ASSERT_EQ(block->ConnectSource(collector->GetOutput(0).get()), connect_result::Done);
  EXPECT_FALSE(IsFedByDataCollector(source.get()));
  EXPECT_TRUE(IsFedByDataCollector(collector->GetOutput(0).get()));
  EXPECT_TRUE(IsFedByDataCollector(block->GetOutput(0).get()));
  EXPECT_FALSE(IsFedByDataCollector(nullptr));
}

}  // namespace

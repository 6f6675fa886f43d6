// Pins, leads and bus bars of the diagram's shapes in step with the signal graph.

#include "scheme/scheme_objects.h"

#include "objectmodel/routines/general_routines.h"
#include "signals/source_sink.h"
#include "signals/tests/graph_test_objects.h"

#include <gtest/gtest.h>

using namespace graph_test;

namespace {

class SchemeShapes : public GraphTest {
 protected:
  TSchemeShapes shapes;
};

TEST_F(SchemeShapes, InputPinsFollowTheSinksLimit) {
  struct Case {
    int32_t maxSources, sources, pins;
    bool more;
  };
  const Case cases[] = {{0, 0, 2, true}, {0, 3, 4, true}, {2, 0, 2, false}, {2, 2, 2, false}, {8, 3, 4, true}, {8, 8, 8, false}};
  for (const Case& c : cases) {
    const ComPtr<TSink> sink = Sink(c.maxSources);
    for (int i = 0; i < c.sources; ++i) sink->ConnectSource(Source().get());
    const TObjectShape* shape = shapes.Add(sink.get());
    EXPECT_EQ(shape->PinsInCount(), c.pins) << c.maxSources << " / " << c.sources;
    EXPECT_EQ(shape->PinsInMore(), c.more) << c.maxSources << " / " << c.sources;
    EXPECT_EQ(shape->PinsOutCount(), 0);
    EXPECT_FALSE(shape->SimpleInput());
  }
}

TEST_F(SchemeShapes, FewerInputPinsDeselectEveryPinAndInvalidateTheLevels) {
  const ComPtr<TSource> a = Source(), b = Source();
  const ComPtr<TSink> sink = Sink();
  sink->ConnectSource(a.get());
  sink->ConnectSource(b.get());
  TObjectShape* shape = shapes.Add(sink.get());
  ASSERT_EQ(shape->PinsInCount(), 3);
  shape->GetPinIn(0)->SetSelected(true);
  shape->GetPinIn(0)->Lead()->SetSelected(true);
  sink->DisconnectSourceByIndex(1);
  shapes.LevelsValid = true;
  shape->Sync();
  EXPECT_EQ(shape->PinsInCount(), 2);
  EXPECT_FALSE(shape->GetPinIn(0)->Selected());
  EXPECT_FALSE(shape->GetPinIn(0)->Lead()->Selected());
  EXPECT_FALSE(shapes.LevelsValid);
}

TEST_F(SchemeShapes, BusBarPicksUpTheLeadsOfShapesSyncedBefore) {
  const ComPtr<TSource> source = Source();
  const ComPtr<TSink> first = Sink(), second = Sink();
  first->ConnectSource(source.get());
  second->ConnectSource(source.get());
  const TObjectShape* firstShape = shapes.Add(first.get());
  const TObjectShape* secondShape = shapes.Add(second.get());
  ASSERT_TRUE(firstShape->GetPinIn(0)->Lead());
  EXPECT_FALSE(firstShape->GetPinIn(0)->Lead()->BusBar());
  const TObjectShape* sourceShape = shapes.Add(source.get());
  ASSERT_EQ(sourceShape->PinsOutCount(), 1);
  const TBusBar* bar = sourceShape->GetPinOut(0)->BusBar();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->LeadsCount(), 2);
  EXPECT_EQ(firstShape->GetPinIn(0)->Lead()->BusBar(), bar);
  EXPECT_EQ(secondShape->GetPinIn(0)->Lead()->BusBar(), bar);
  EXPECT_FALSE(secondShape->GetPinIn(1)->Lead());
}

TEST_F(SchemeShapes, LastSinkGoneFreesTheBusBarAndItsLeads) {
  const ComPtr<TSource> source = Source();
  const ComPtr<TSink> sink = Sink();
  sink->ConnectSource(source.get());
  const TObjectShape* sourceShape = shapes.Add(source.get());
  const TObjectShape* sinkShape = shapes.Add(sink.get());
  ASSERT_TRUE(sinkShape->GetPinIn(0)->Lead());
  EXPECT_EQ(sinkShape->GetPinIn(0)->Lead()->BusBar(), sourceShape->GetPinOut(0)->BusBar());
  sinkShape->GetPinIn(0)->Lead()->SetSelected(true);
  sink->DisconnectSources();
  shapes.LayoutValid = true;
  shapes.SyncAll();
  EXPECT_FALSE(sourceShape->GetPinOut(0)->BusBar());
  EXPECT_FALSE(sinkShape->GetPinIn(0)->Lead());
  EXPECT_FALSE(shapes.LayoutValid);
}

TEST_F(SchemeShapes, FreeingTheSourceShapeReleasesTheLeadsOfItsBar) {
  const ComPtr<TSource> source = Source();
  const ComPtr<TSink> sink = Sink();
  sink->ConnectSource(source.get());
  shapes.Add(source.get());
  const TObjectShape* sinkShape = shapes.Add(sink.get());
  ASSERT_TRUE(sinkShape->GetPinIn(0)->Lead()->BusBar());
  sinkShape->GetPinIn(0)->SetSelected(true);
  shapes.Delete(0);
  ASSERT_TRUE(sinkShape->GetPinIn(0)->Lead());
  EXPECT_FALSE(sinkShape->GetPinIn(0)->Lead()->BusBar());
  EXPECT_FALSE(sinkShape->GetPinIn(0)->Selected());
}

TEST_F(SchemeShapes, ProcessingBlockHasPinsOnBothSides) {
  const ComPtr<TSource> source = Source();
  const ComPtr<TBlock> single = Block(1), pair = Block(2);
  single->ConnectSource(source.get());
  pair->ConnectSource(QueryAs<ISourceContainer>(single.get())->GetOutput(0).get());
  shapes.Add(source.get());
  const TObjectShape* singleShape = shapes.Add(single.get());
  const TObjectShape* pairShape = shapes.Add(pair.get());
  EXPECT_EQ(singleShape->PinsOutCount(), 1);
  EXPECT_EQ(pairShape->PinsOutCount(), 2);
  EXPECT_FALSE(pairShape->SimpleOutput());
  EXPECT_TRUE(singleShape->GetPinOut(0)->BusBar());
  EXPECT_FALSE(pairShape->GetPinOut(0)->BusBar());
  EXPECT_EQ(pairShape->GetPinIn(0)->Lead()->BusBar(), singleShape->GetPinOut(0)->BusBar());
  const TObjectShape* sourceShape = shapes.Get(0);
  EXPECT_EQ(sourceShape->PinsInCount(), 0);
  EXPECT_TRUE(sourceShape->SimpleInput());
}

TEST_F(SchemeShapes, SelectionListPutsHighestInputsFirstAcrossSinks) {
  const ComPtr<TSource> a = Source(), b = Source(), c = Source();
  const ComPtr<TSink> first = Sink(), second = Sink();
  first->ConnectSource(a.get());
  first->ConnectSource(b.get());
  second->ConnectSource(a.get());
  second->ConnectSource(b.get());
  second->ConnectSource(c.get());
  const TObjectShape* sourceShape = shapes.Add(a.get());
  shapes.Add(b.get());
  shapes.Add(c.get());
  const TObjectShape* firstShape = shapes.Add(first.get());
  const TObjectShape* secondShape = shapes.Add(second.get());
  shapes.Get(0)->SetSelected(true);
  sourceShape->GetPinOut(0)->BusBar()->SetSelected(true);
  firstShape->GetPinIn(0)->Lead()->SetSelected(true);
  firstShape->GetPinIn(1)->Lead()->SetSelected(true);
  secondShape->GetPinIn(2)->SetSelected(true);
  const QList<ComPtr<IInterface>> want = {ComPtr<IInterface>(second->GetInput(2).get()),
                                          ComPtr<IInterface>(first->GetInput(1).get()),
                                          ComPtr<IInterface>(first->GetInput(0).get()), Unknown(a.get()),
                                          ComPtr<IInterface>(static_cast<ISource*>(a.get()))};
  const QList<ComPtr<IInterface>> got = shapes.GetSelectionList();
  ASSERT_EQ(got.size(), want.size());
  for (qsizetype i = 0; i < got.size(); ++i) EXPECT_TRUE(SameInterface(got[i].get(), want[i].get())) << i;
  EXPECT_EQ(shapes.GetSelection().front(), shapes.Get(0));
}

}  // namespace

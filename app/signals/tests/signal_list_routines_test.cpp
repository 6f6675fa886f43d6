/*
 * Tests the queries that work on lists of graph objects: who feeds whom, what kinds of entries a
 * selection holds, whether sources share a time base, how many samples are valid, and how
 * containers expand into outputs. Lists hold identity pointers, so the entries can be compared
 * directly with what the routines return. Most tests change one property at a time on objects
 * already in a list and ask again, so the order of the steps matters.
 */
#include "signals/signal_list_routines.h"
#include "signals/tests/graph_test_objects.h"

#include "objectmodel/values/unit_constants.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace graph_test;

namespace {

using GraphQueries = GraphTest;
using SelectionTests = GraphTest;
using SharedTimeBase = GraphTest;
using SampleCounts = GraphTest;
using Logarithmic = GraphTest;
using ExpandedSources = GraphTest;

// A sink that also answers as a proxy, needed for the case where an entry is of one class and yet
// not a free signal.
class TProxySink : public TCustomSink, public virtual IProxy {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{C41D2E70-1F5A-4B8C-9E3D-6A7B8C9D0E15}");
  static constexpr const char* kClassName = "TProxySink";
  explicit TProxySink(IInterface* controller) : TCustomSink(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TProxySink>(); }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IProxy::IID) return Provide<IProxy>(this, obj);
    return TCustomSink::GetOwnInterface(iid, obj);
  }
};

// Converts each entry to its identity pointer, so that a list built from outputs or sources equals
// one filled by the routines under test.
TInterfaceList List(std::initializer_list<IInterface*> entries) {
  TInterfaceList list;
  for (IInterface* e : entries) list.append(Unknown(e));
  return list;
}

IInterface* U(TCustomSignal* s) { return s->OwnUnknown(); }

// channel -> block -> line, and a second channel feeding the line directly.
struct TChain {
  // These calls reach the free factories, since this struct is not part of the fixture, so nothing
  // else hides the objects. The constructor leaves the second channel unconnected, and a test
  // attaches it where needed.
  ComPtr<TSource> channel = Source(), other = Source();
  ComPtr<TBlock> block = Block();
  ComPtr<TSink> line = Sink(0);
  TChain() {
    block->ConnectSource(channel.get());
    line->ConnectSource(block->GetOutput(0).get());
  }
  // Deletes the objects explicitly, because the connections would otherwise keep them alive. The
  // members still hold their references during the loop, so the pointers stay valid.
  ~TChain() {
    for (TCustomSignal* s : std::initializer_list<TCustomSignal*>{channel.get(), other.get(), block.get(), line.get()})
      s->Delete();
  }
};

// The last argument restricts the search to direct connections: the channel reaches the line
// through the block and is found with false, but not with true. The block's output is a direct
// source. A null source or container gives false.
TEST_F(GraphQueries, SourceInputOfWalksUpstreamThroughBlocks) {
  TChain g;
  EXPECT_TRUE(IsSourceInputOf(g.channel.get(), g.line.get(), false));
  EXPECT_FALSE(IsSourceInputOf(g.channel.get(), g.line.get(), true));
  EXPECT_TRUE(IsSourceInputOf(g.block->GetOutput(0).get(), g.line.get(), true));
  EXPECT_FALSE(IsSourceInputOf(g.other.get(), g.line.get(), false));
  EXPECT_FALSE(IsSourceInputOf(nullptr, g.line.get(), false));
  EXPECT_TRUE(ContainerFeedsSink(g.block.get(), g.line.get(), true));
  EXPECT_FALSE(ContainerFeedsSink(nullptr, g.line.get(), false));
}

TEST_F(GraphQueries, ConnectedToPassesOnlyAutomaticallyCreatedBlocks) {
  TChain g;
  EXPECT_FALSE(IsSourceConnectedTo(g.channel.get(), g.line.get(), false));  // the block is the user's
  g.block->SetAutoCreated(true);
  EXPECT_TRUE(IsSourceConnectedTo(g.channel.get(), g.line.get(), false));
  g.line->ConnectSource(g.other.get());  // two sources: the single-source chain is broken
  EXPECT_FALSE(IsSourceConnectedTo(g.channel.get(), g.line.get(), false));
  // With the last argument true, a sink with several sources is accepted, and both channels count
  // as connected.
  EXPECT_TRUE(IsSourceConnectedTo(g.channel.get(), g.line.get(), true));
  EXPECT_TRUE(IsSourceConnectedTo(g.other.get(), g.line.get(), true));
  // Takes the line back to a single source, so that the next failure comes from the block's two
  // sources.
  g.line->DisconnectSource(g.other.get());
  g.block->ConnectSource(g.other.get());  // a block on the way with two sources
  EXPECT_FALSE(IsSourceConnectedTo(g.channel.get(), g.line.get(), false));
}

// Runs one table of selections through four predicates. An empty list fails all of them. A block
// without outputs still counts as a source but has none to offer, and the output of a block is a
// source but not free, as it belongs to its block.
TEST_F(SelectionTests, KindsOfEntries) {
  auto source = Source(), source2 = Source();
  auto sink = Sink();
  auto emptyBlock = Block(0), block = Block(1);
  ComPtr<TProxySink> proxy(NewObject<TProxySink>(nullptr));
  const TInterfaceList none;
  struct TCase {
    const char* name;
    TInterfaceList list;
    bool areSources, haveSources, sameClass, free;
  };
  const TCase cases[] = {
      {"empty", none, false, false, false, false},
      {"sources", List({U(source.get()), U(source2.get())}), true, true, true, true},
      {"block without outputs", List({U(emptyBlock.get())}), true, false, true, true},
      {"source and block", List({U(source.get()), U(block.get())}), true, true, false, true},
      {"sink", List({U(sink.get())}), false, false, true, true},
      {"output of a block", List({block->GetOutput(0).get()}), true, true, true, false},
      {"proxy", List({U(proxy.get())}), false, false, true, false},
  };
  for (const TCase& c : cases) {
    // Names the failing row, since the expectations are shared by all cases.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AllAreSources(c.list), c.areSources);
    EXPECT_EQ(AllHaveSources(c.list), c.haveSources);
    EXPECT_EQ(AllSameSignalClass(c.list), c.sameClass);
    EXPECT_EQ(AllAreFreeSignals(c.list), c.free);
  }
}

TEST_F(SharedTimeBase, DomainDecidesWhatIsCompared) {
  auto a = Source(), b = Source();
  for (TSource* s : {a.get(), b.get()}) {
    s->SetSampleFrequency(1e6);
    s->SetDataSize(1000);
  }
  const TInterfaceList pair = List({U(a.get()), U(b.get())});
  EXPECT_TRUE(SourcesShareTimeBase(pair));
  // The list refers to the objects themselves, so this change shows up in it without rebuilding.
  // Sample rate and size still match, and the differing pre-samples alone break the match.
  b->SetPreSamples(10);
  EXPECT_FALSE(SourcesShareTimeBase(pair));
  EXPECT_FALSE(SameTimeBase(a.get(), b.get()));
  EXPECT_TRUE(SameTimeBase(a.get(), a.get()));
  for (TSource* s : {a.get(), b.get()}) s->SetDomain(dmFrequency);
  EXPECT_TRUE(SourcesShareTimeBase(pair));  // pre-samples do not count for spectra
  b->SetBinsPerHz(2);
  EXPECT_FALSE(SourcesShareTimeBase(pair));
  b->SetBinsPerHz(0);
  // The bins are set back first, so that the start values decide the result. Both are NaN, and as
  // NaN compares unequal even to itself, the pair no longer matches.
  b->SetStartVal(std::nan(""));
  a->SetStartVal(std::nan(""));
  EXPECT_FALSE(SourcesShareTimeBase(pair));  // NaN equals nothing

  EXPECT_TRUE(SourcesShareTimeBase(List({U(a.get())})));
  // A single source trivially shares its time base, but an empty list does not.
  EXPECT_FALSE(SourcesShareTimeBase({}));
  auto block = Block(2);
  EXPECT_TRUE(OutputsShareTimeBase(block.get()));
  EXPECT_FALSE(OutputsShareTimeBase(nullptr));
}

// A collector filling from left to right holds the samples counted so far, 1000 of 5000. Once it
// has wrapped in overwrite mode the whole buffer is valid, and filling from right to left gives
// the full 5000 even without wrapping.
TEST_F(SampleCounts, CollectorsCountWhatTheyHold) {
  ComPtr<TCollector> collector(NewObject<TCollector>(nullptr));
  collector->SetDataSize(5000);
  collector->samples = 1000;
  EXPECT_EQ(ValidSampleCount(collector.get()), 1000);
  collector->fullOption = foOverwrite;
  EXPECT_EQ(ValidSampleCount(collector.get()), 1000);
  collector->wrapped = true;
  EXPECT_EQ(ValidSampleCount(collector.get()), 5000);
  collector->fillMode = fmRightToLeft;
  collector->wrapped = false;
  EXPECT_EQ(ValidSampleCount(collector.get()), 5000);

  auto plain = Source();
  plain->SetDataSize(3000);
  // Returns the collector to 1000 valid samples, so the maximum of 3000 must come from the plain
  // source, which counts its full data size.
  collector->fillMode = fmLeftToRight;
  EXPECT_EQ(MaxValidSampleCount(List({U(collector.get()), U(plain.get())})), 3000);
  EXPECT_EQ(MaxValidSampleCount({}), 0);
}

TEST_F(Logarithmic, DistributionOrUnit) {
  auto source = Source();
  source->SetUnit(UnitVolt);
  EXPECT_FALSE(IsLogarithmicSource(source.get()));
  source->SetUnit(UnitDecibel);
  EXPECT_TRUE(IsLogarithmicSource(source.get()));
  // Back to a linear unit, so that the distribution alone has to make the source logarithmic.
  source->SetUnit(UnitVolt);
  source->SetDataDistribution(2);
  EXPECT_TRUE(IsLogarithmicSource(source.get()));
}

// The sink drops out, the block is replaced in place by its two outputs, and the channel stays as
// it is. The comparison also checks the order of the entries.
TEST_F(ExpandedSources, ReplacesContainersByTheirOutputsAndSkipsTheRest) {
  auto channel = Source();
  auto block = Block(2);
  auto sink = Sink();
  TInterfaceList to;
  AddSourcesExpanded(List({U(sink.get()), U(block.get()), U(channel.get())}), to);
  EXPECT_EQ(to, List({block->GetOutput(0).get(), block->GetOutput(1).get(), U(channel.get())}));
}

TEST_F(ExpandedSources, CountsASourceOnceAndAContainerByItsOutputs) {
  auto channel = Source();
  auto block = Block(2);
  auto empty = Block(0);
  auto sink = Sink();
  EXPECT_EQ(CountSourcesInList({}), 0);
  EXPECT_EQ(CountSourcesInList(List({U(sink.get()), U(empty.get())})), 0);
  // The sink adds 0, the block 2 and the channel 1, which makes 3.
  EXPECT_EQ(CountSourcesInList(List({U(sink.get()), U(block.get()), U(channel.get())})), 3);
}

}  // namespace

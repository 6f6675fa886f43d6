/*
 * Checks how a combiner derives its own inputs and outputs from its members: a member sink counts
 * when something outside feeds it, and a member source counts when it feeds something outside.
 * Connections between two members stay hidden. The tests compare these lists after adding,
 * removing and rebuilding, and count the notices sent when the outputs change.
 */
#include "signals/signal_combiner.h"
#include "signals/tests/graph_test_objects.h"
#include "signals/tests/test_signal.h"

#include <gtest/gtest.h>

using namespace graph_test;

namespace {

using SignalCombiner = GraphTest;

// Unlike the fixture's objects, a combiner is not registered for hiding, so it lives as long as
// the caller's pointer.
ComPtr<TCustomSignalCombiner> Combiner() {
  return ComPtr<TCustomSignalCombiner>(NewObject<TCustomSignalCombiner>(nullptr));
}

// Counts how often the combiner reports changed outputs.
struct TOutputChanges {
  ChangeLog log;
  explicit TOutputChanges(TCustomSignal* s) : log(s) {}
  // Log entries look like "changed " followed by a number, and the prefix is 8 characters long.
  // The number is a bit mask, so a notice that combines several changes still counts once.
  int Count() const {
    int n = 0;
    for (const std::string& e : log.log)
      if (e.rfind("changed ", 0) == 0 && (std::stoul(e.substr(8)) & change::Outputs)) ++n;
    return n;
  }
};

TEST_F(SignalCombiner, ListsWhatCrossesItsBorder) {
  auto a = Source(), x = Source();
  auto b = Sink(0);
  b->ConnectSource(a.get());
  b->ConnectSource(x.get());
  auto combiner = Combiner();
  combiner->Add(a.get());
  combiner->Add(b.get());
  ASSERT_EQ(combiner->GetSinkCount(), 1);  // fed from outside by x
  EXPECT_EQ(combiner->GetSink(0).get(), static_cast<ISink*>(b.get()));
  EXPECT_EQ(combiner->GetOutputCount(), 0);  // a feeds only inside

  auto outside = Sink(0);
  TOutputChanges changes(combiner.get());
  outside->ConnectSource(a.get());
  combiner->RebuildInOutputLists();
  ASSERT_EQ(combiner->GetOutputCount(), 1);
  EXPECT_EQ(combiner->GetOutput(0).get(), static_cast<ISource*>(a.get()));
  EXPECT_EQ(changes.Count(), 1);
  combiner->RebuildInOutputLists();  // same number of outputs: no notice
  EXPECT_EQ(changes.Count(), 1);

  // Outputs are counted by source, not by connection: a now feeds both b and the outside sink, yet
  // the count stays 1. No sink is left among the members.
  combiner->Remove(static_cast<ISink*>(b.get()));  // a now feeds b outside as well
  EXPECT_EQ(combiner->GetSinkCount(), 0);
  EXPECT_EQ(combiner->GetOutputCount(), 1);
}

// A block is listed once as a sink, however many outputs it has, while its outputs are judged one
// by one.
TEST_F(SignalCombiner, BlocksContributeTheirInputAndOutputs) {
  auto channel = Source();
  auto block = Block(2);
  auto line = Sink(0), other = Sink(0);
  block->ConnectSource(channel.get());
  line->ConnectSource(block->GetOutput(0).get());
  other->ConnectSource(block->GetOutput(1).get());
  auto combiner = Combiner();
  combiner->Add(block.get());
  combiner->Add(line.get());
  ASSERT_EQ(combiner->GetSinkCount(), 1);
  EXPECT_EQ(combiner->GetSink(0).get(), static_cast<ISink*>(block.get()));
  ASSERT_EQ(combiner->GetOutputCount(), 1);  // output 0 feeds the member line only
  EXPECT_EQ(combiner->GetOutput(0).get(), block->GetOutput(1).get());
}

TEST_F(SignalCombiner, UpdateBracketRebuildsOnceAtTheEnd) {
  auto combiner = Combiner();
  auto outside = Sink(0);
  std::vector<ComPtr<TSource>> sources;
  for (int i = 0; i < 5; ++i) {
    sources.push_back(Source());
    outside->ConnectSource(sources.back().get());
  }
  // Attached before the bracket opens, so a notice sent too early would be counted too.
  TOutputChanges changes(combiner.get());
  combiner->BeginUpdate();
  combiner->BeginUpdate();
  for (const auto& s : sources) combiner->Add(s.get());
  combiner->EndUpdate();
  // The brackets nest: after two begins, the first end still leaves the list empty, and the second
  // rebuilds it with all 5 outputs and one notice.
  EXPECT_EQ(combiner->GetOutputCount(), 0);
  combiner->EndUpdate();
  EXPECT_EQ(combiner->GetOutputCount(), 5);
  EXPECT_EQ(changes.Count(), 1);
  combiner->Add(sources[0].get());  // a second count changes nothing
  EXPECT_EQ(changes.Count(), 1);
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The object tree hearing the changes of the objects it shows: 10^5 data changes, which no node
// shows, to a tree of 2000 nodes (100 processing blocks with 19 outputs each) against the same
// changes to a bare listener; and 10^3 renames, each of which a node follows.
#include "services/object_tree.h"

#include "signals/custom_mimo.h"
#include "signals/events/source_events.h"
#include "signals/outputs.h"
#include "signals/signal.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kTreeBlocks = 100, kTreeOutputsPerBlock = 19, kTreeDataChanges = 100000, kTreeRenames = 1000;

// A block that takes one source and shows its outputs as its own children.
class TBenchBlock : public TCustomMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6E0B9A31-7C42-4D15-8F3E-2A9C1B7D5E60}");
  static constexpr const char* kClassName = "TBenchBlock";
  explicit TBenchBlock(IInterface* controller) : TCustomMIMO(controller) {
    SetMaxSourceCount(1);
    for (int i = 0; i < kTreeOutputsPerBlock; ++i) outputs.push_back(AddOutput(0x80));
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TBenchBlock>(); }
  std::vector<TCustomOutput*> outputs;
};

// The blocks, hidden at the end so that they and their listeners go.
struct TBenchGraph {
  TBenchGraph() {
    for (int i = 0; i < kTreeBlocks; ++i) blocks.emplace_back(NewObject<TBenchBlock>(nullptr));
  }
  ~TBenchGraph() {
    for (const ComPtr<TBenchBlock>& block : blocks) block->Hide();
  }
  template <class Visit>
  void ForEachSignal(Visit visit) const {
    for (const ComPtr<TBenchBlock>& block : blocks) {
      visit(block->OwnUnknown());
      for (TCustomOutput* output : block->outputs) visit(output->OwnUnknown());
    }
  }
  // Round robin over the outputs, as measured data arrives.
  void ChangeData() const {
    for (int i = 0; i < kTreeDataChanges; ++i)
      blocks[size_t(i % kTreeBlocks)]->outputs[size_t(i / kTreeBlocks % kTreeOutputsPerBlock)]->Changed(
          change::NewData | change::DataSize);
  }
  std::vector<ComPtr<TBenchBlock>> blocks;
};

void ObjectTreeDataChanges(benchmark::State& state) {
  TBenchGraph graph;
  TVTObjectTree tree;
  for (const ComPtr<TBenchBlock>& block : graph.blocks) tree.Add(block->OwnUnknown());
  for (auto _ : state) graph.ChangeData();
  state.SetItemsProcessed(int64_t(state.iterations()) * kTreeDataChanges);
}

void BareListenerDataChanges(benchmark::State& state) {
  TBenchGraph graph;
  TSourceEventsMultiSink listener;
  listener.SetWaitOnAll(false);
  listener.OnChangedEvent = [](void*, IInterface*, uint32_t) {};
  graph.ForEachSignal([&](IInterface* signal) { listener.Connect(signal); });
  for (auto _ : state) graph.ChangeData();
  state.SetItemsProcessed(int64_t(state.iterations()) * kTreeDataChanges);
  listener.DisconnectAll();
}

void ObjectTreeRenames(benchmark::State& state) {
  TBenchGraph graph;
  TVTObjectTree tree;
  for (const ComPtr<TBenchBlock>& block : graph.blocks) tree.Add(block->OwnUnknown());
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int i = 0; i < kTreeRenames; ++i)
      graph.blocks[size_t(i % kTreeBlocks)]->SetName(QStringLiteral("Block %1.%2").arg(i).arg(round));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kTreeRenames);
}

BENCHMARK(ObjectTreeDataChanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BareListenerDataChanges)->Unit(benchmark::kMillisecond);
BENCHMARK(ObjectTreeRenames)->Unit(benchmark::kMillisecond);

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// Ordering objects along the signal flow: the list routine and the Sort entry of the add-object
// menu, which orders the scheme.

#include "main/object_list_sort.h"

#include "core/resources/tests/app_environment.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "instruments/demo_hw.h"
#include "main/main_form.h"
#include "main/object_panel.h"
#include "main/param_strings.h"
#include "main/tests/fake_generator.h"
#include "scheme/object_scheme.h"
#include "services/app_settings.h"
#include "services/available_signals_menu.h"
#include "signals/active_signals.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/tests/graph_test_objects.h"

#include <QAction>

#include <gtest/gtest.h>

#include <memory>

namespace {

using graph_test::Unknown;

// Each test gets its own window. The demo instrument, the fake generator and the hidden-at-end
// objects are members so that TearDown can take them down in a fixed order, even after a failed
// ASSERT has left the test early.
class ObjectListSort : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitAppParamStrings({Path("work/lumetra")});
    SetConsoleMode(true);
    form = std::make_unique<TLMSMainForm>();
  }
  // The active signals are cleared and the made objects hidden while the window still exists. The
  // instrument and the generator are hidden after it has gone. Both pointers stay null in a test
  // that makes neither, hence the checks.
  void TearDown() override {
    ActiveSignals().Clear();
    made.HideAll();
    form.reset();
    if (scope) scope->HideNotify();
    if (generator) generator->HideNotify();
    SetConsoleMode(false);
    AppEnvironmentTest::TearDown();
  }
  // The channel count goes in as settings text, so Scope(2) builds an instrument with channels 0
  // and 1. The member keeps the reference and the returned pointer is borrowed. A second call
  // would replace the instrument held here.
  IInstrument* Scope(int channels) {
    scope = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=%1").arg(channels)));
    return static_cast<IInstrument*>(scope.get());
  }
  // Scope() must have run before, as the member is dereferenced without a check.
  ComPtr<ISource> Channel(int32_t i) const {
    return QueryAs<ISource>(static_cast<IInstrument*>(scope.get())->GetChannel(i).get());
  }
  // The pointer carries no reference of its own, so it serves for comparing while the graph keeps
  // its proxy.
  IInterface* GraphProxy() const { return Unknown(form->View()->GetGraph(0)->SinkProxy()).get(); }

  std::unique_ptr<TLMSMainForm> form;
  THideAtEnd made;
  ComPtr<TDemoHW> scope;
  ComPtr<TFakeGenerator> generator;
};

// Ranks: instruments, sources that feed others, sources without sinks, sinks, other objects, generators; the
// objects each one feeds follow it at once, and a graph's trace stands for the graph's proxy.
TEST_F(ObjectListSort, EachObjectOfHighestRankIsFollowedByWhatItFeeds) {
  IInstrument* instrument = Scope(2);
  generator = ComPtr<TFakeGenerator>(NewObject<TFakeGenerator>());
  const auto meter = made(graph_test::Sink()), lone = made(graph_test::Sink()), last = made(graph_test::Sink());
  const auto block = made(graph_test::Block());
  const auto feeder = made(graph_test::Source()), idle = made(graph_test::Source());
  const ComPtr<TKXObject> other(NewObject<TKXObject>(nullptr));
  ASSERT_EQ(meter->ConnectSource(Channel(0).get()), connect_result::Done);
  ASSERT_TRUE(form->View()->GetGraph(0)->Add(Channel(1).get(), TAlign::alLeft));
  ASSERT_EQ(block->ConnectSource(feeder.get()), connect_result::Done);
  ASSERT_EQ(last->ConnectSource(block->GetOutput(0).get()), connect_result::Done);

  const ComPtr<IInterface> g = Unknown(static_cast<IFunctionGenerator*>(generator.get())), m = Unknown(meter.get()),
                           p(GraphProxy()), l = Unknown(lone.get()), s = Unknown(last.get()), b = Unknown(block.get()),
                           x = Unknown(static_cast<IKXObject*>(other.get())), i = Unknown(idle.get()),
                           f = Unknown(feeder.get()), scopeObject = Unknown(instrument);
  // The generator stands first and the instrument last, the reverse of their ranks, and the fed
  // objects s and b stand before their feeder f.
  TInterfaceList list{g, m, p, l, s, b, x, i, f, scopeObject};
  SortObjectList(list);
  // Channel 0 feeds m and the trace of channel 1 stands for p, so both follow the instrument. Then
  // f brings b, and b brings s. The idle source i, the unfed sink l, the plain object x and the
  // generator g follow by rank.
  const TInterfaceList expected{scopeObject, m, p, f, b, s, i, l, x, g};
  ASSERT_EQ(list.size(), expected.size());
  for (qsizetype k = 0; k < list.size(); ++k) EXPECT_TRUE(SameObject(list[k].get(), expected[k].get())) << k;

  // A trace whose graph's proxy is not in the list is passed over.
  TInterfaceList alone{l, Unknown(instrument)};
  // The instrument still feeds the meter and the graph here, but neither is in this list, so the
  // two entries just change places.
  SortObjectList(alone);
  EXPECT_TRUE(SameObject(alone[0].get(), instrument));
  EXPECT_TRUE(SameObject(alone[1].get(), l.get()));
}

TEST_F(ObjectListSort, TheSortEntryPutsTheSchemeIntoSignalFlowOrder) {
  TObjectScheme* scheme = ObjectSchemeOf(*form);
  const auto meter = made(graph_test::Sink());
  const auto block = made(graph_test::Block());
  const auto source = made(graph_test::Source());
  ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done);
  ASSERT_EQ(meter->ConnectSource(block->GetOutput(0).get()), connect_result::Done);
  // The objects go in against the signal flow, sink first, so the order found later must come from
  // the Sort entry.
  for (ISignal* object : std::initializer_list<ISignal*>{meter.get(), block.get(), source.get()})
    ActiveSignals().Add(object);
  ASSERT_EQ(scheme->GetObjectsCount(), 4);  // the graph's proxy came with the window
  EXPECT_TRUE(SameObject(scheme->GetObject(0).get(), GraphProxy()));

  AvailableSignalsMenuOf(*form)->SortItem()->trigger();
  // The source brings the block and the block brings the meter. The graph shows no trace, so its
  // proxy is an unfed sink and moves from index 0 to index 3.
  const std::vector<IInterface*> expected{Unknown(source.get()).get(), Unknown(block.get()).get(),
                                          Unknown(meter.get()).get(), GraphProxy()};
  ASSERT_EQ(scheme->GetObjectsCount(), 4);
  for (int32_t k = 0; k < 4; ++k) EXPECT_TRUE(SameObject(scheme->GetObject(k).get(), expected[size_t(k)])) << k;
}

}  // namespace

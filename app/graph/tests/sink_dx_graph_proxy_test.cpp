/*
 * Checks the sink that stands for a graph: sources connected to the proxy become lines of the
 * graph, and a proxy that outlives its graph refuses them. It also covers the replaceable factory
 * behind the proxies and the order in which a view registers its objects.
 */
#include "graph/sink_dx_graph_proxy.h"

#include "core/objects/hide_object.h"
#include "core/objects/object_references.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "graph/dx_view.h"
#include "graph/phase_cursors_settings.h"
#include "core/resources/kx_strings.h"
#include "graph/sink_line.h"
#include "objectmodel/values/text_format.h"
#include "signals/object_register.h"
#include "signals/tests/graph_test_objects.h"

#include <gtest/gtest.h>

namespace {

struct ProxyTest : ::testing::Test {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  TDXGraph& graph = *view.GetGraph(0);
  // Declared last and so destroyed first, while the window and its graph still exist.
  THideAtEnd hide;

  ComPtr<graph_test::TSource> Source(uint32_t type = dtInt16) {
    auto source = hide(graph_test::Source());
    source->SetDataTypeSI(type);
    return source;
  }
};

TEST_F(ProxyTest, SourcesConnectedToTheProxyBecomeTracesOfTheGraph) {
  ISink* proxy = graph.SinkProxy();
  ASSERT_NE(proxy, nullptr);
  EXPECT_TRUE(QueryAs<IProxy>(proxy));
  auto source = Source();
  EXPECT_EQ(proxy->ConnectSource(source.get()), connect_result::Done);
  ASSERT_EQ(graph.LineCount(), 1);
  EXPECT_EQ(graph.GetLine(0)->GetSource(0).get(), source.get());
  // Neither an Int64 source nor a null one may leave a line behind, so the count stays at 1.
  EXPECT_EQ(proxy->ConnectSource(Source(dtInt64).get()), connect_result::NotCompatible);
  EXPECT_EQ(proxy->ConnectSource(nullptr), connect_result::NoObject);
  EXPECT_EQ(graph.LineCount(), 1);
}

TEST_F(ProxyTest, AGraphThatGoesUnbindsAndHidesItsProxy) {
  TDXGraph* second = view.CreateEmptyGraph(-1);
  // This reference keeps the proxy alive past the deletion of its graph, so that it can still be
  // asked.
  const ComPtr<TSinkDXGraphProxy> proxy(dynamic_cast<TSinkDXGraphProxy*>(second->SinkProxy()));
  ASSERT_TRUE(proxy);
  EXPECT_EQ(proxy->DXGraph(), second);
  auto* holder = new TObjectRef(proxy.get());
  delete second;
  EXPECT_EQ(proxy->DXGraph(), nullptr);
  EXPECT_FALSE(holder->HasRef());  // told to hide: holders drop it
  holder->Free();
  EXPECT_EQ(proxy->ConnectSource(Source().get()), connect_result::NotCompatible);
}

TEST_F(ProxyTest, TheFactoryMakesTheProxiesOfNewGraphs) {
  int made = 0;
  const TSinkDXGraphProxyFactory previous = SetSinkDXGraphProxyFactory([&made] {
    ++made;
    return ComPtr<TSinkDXGraphProxy>(NewObject<TSinkDXGraphProxy>(nullptr));
  });
  // The fixture's own graph is older than this factory, so just the graph made here is counted.
  view.CreateEmptyGraph(-1);
  // Put back before the test returns, since the lambda refers to the local variable made.
  SetSinkDXGraphProxyFactory(previous);
  EXPECT_EQ(made, 1);
}

class TRegister : public TInterfacedObject, public virtual IObjectRegister {
 public:
  // Stores bare pointers without keeping a reference; the graphs keep the objects alive during the
  // comparison.
  void RegisterObject(IInterface* AObject) override { objects.push_back(QueryAs<IInterface>(AObject).get()); }
  std::vector<IInterface*> objects;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid != IObjectRegister::IID) return TInterfacedObject::GetOwnInterface(iid, obj);
    *obj = static_cast<IObjectRegister*>(this);
    // The caller receives a counted reference along with the pointer and releases it later.
    _AddRef();
    return true;
  }
};

TEST_F(ProxyTest, TheViewRegistersPhaseCursorSettingsAndTracesGraphByGraph) {
  TDXGraph& second = *view.CreateEmptyGraph(-1);
  TSinkLine* a = graph.AddSource(Source().get());
  TSinkLine* b = graph.AddSource(Source().get());
  TSinkLine* c = second.AddSource(Source().get());
  const ComPtr<TRegister> record(NewObject<TRegister>());
  view.RegisterObjects(record.get());
  // One object can have a different address for each interface, so both sides of the comparison
  // are reduced to the IInterface pointer.
  const auto id = [](IInterface* object) { return QueryAs<IInterface>(object).get(); };
  EXPECT_EQ(record->objects, (std::vector<IInterface*>{id(graph.PhaseCursorsSettings()), id(a), id(b),
                                                       id(second.PhaseCursorsSettings()), id(c)}));
  // The name carries the graph's position counted from one, hence 2 for the second graph.
  EXPECT_EQ(second.PhaseCursorsSettings()->GetName(), FormatText(UIString(KXID_PHASE_CURSORS), {2}));
}

}  // namespace

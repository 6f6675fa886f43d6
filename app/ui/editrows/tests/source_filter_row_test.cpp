/*
 * Checks the row that switches an IIR filter on and off for a channel and opens the filter's
 * settings. The row keeps no switch state of its own choosing: it shows On while it knows a filter
 * among the channel's sinks, whether it made that filter or found it, and follows changes of those
 * sinks. SetUp registers TFilterBlock as the filter class and hooks the object edit form, so
 * blocks the row creates or opens are collected in opened. The graph tests add a main graph view
 * and check which graph and side receive the output of a new filter.
 */
#include "ui/editrows/source_filter_row.h"
#include "ui/sourcerows/main_graph_view.h"

#include "coregui/uibase/object_edit_form_hooks.h"
#include "core/resources/kx_strings.h"
#include "graph/coupled_scale.h"
#include "graph/dock_layout.h"
#include "graph/dx_view.h"
#include "graph/sink_line.h"
#include "signals/active_signals.h"
#include "signals/processing_class_guids.h"
#include "signals/signal_registry.h"
#include "signals/tests/graph_test_objects.h"

#include <QLabel>
#include <QToolButton>

namespace {

constexpr uint32_t kInt16 = 0x800;

// An IIR filter block as the analysis area registers it: one input, one output.
class TFilterBlock : public graph_test::TBlock, public virtual IIOFilterIIR {
 public:
  // The same id is used in SetUp to register the factory, so a request for an IIR filter produces
  // this block.
  static constexpr QUuid kClassGUID = class_guids::IOFilterIIR;
  static constexpr const char* kClassName = "TFilterBlock";
  explicit TFilterBlock(IInterface* controller) : graph_test::TBlock(controller) {
    // With a single input the block filters one channel at a time, and reconnecting input 0 takes
    // it away from the previous one.
    SetMaxSourceCount(1);
    // A sample type graphs draw.
    dynamic_cast<TCustomSource*>(GetOutput(0).get())->SetDataTypeSI(0x80000);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TFilterBlock>(); }
  // The filter parameters are fixed placeholders: the tests look at how the block is found,
  // connected and deleted, not at what it computes.
  TFilterIIRResponse GetResponse() override { return 0; }
  TFilterIIRAlgorithm GetAlgorithm() override { return FilterIIRAlgorithm_Butterworth; }
  uint8_t GetOrder() override { return 1; }
  double GetCutoffFrequency() override { return 0; }
  double GetCenterFrequency() override { return 0; }
  double GetBandwidth() override { return 0; }
  double GetPassbandRipple() override { return 0; }
  double GetStopbandAttenuation() override { return 0; }
  bool GetFreqZ(int32_t, bool, bool, TIOFilterIIR_FreqZ&) override { return false; }
  bool GetZPK(TIOFilterIIR_ZPK&) override { return false; }
  TMultiCastEvent<IIOFilterIIR*>& OnChanged() override { return changed; }
  void ChangedEventAdd(const TChangedHandler& h) override {
    // The typed Invoke pointer is stored as a plain function pointer and has to be cast back to
    // its own type before it is called. Removal needs only Method, so a handler is identified by
    // that alone.
    changed.TMultiCastEventBase::Add(h.Method, reinterpret_cast<void (*)()>(h.Invoke));
  }
  void ChangedEventRemove(const TChangedHandler& h) override { changed.TMultiCastEventBase::Remove(h.Method); }
  void Delete() override { graph_test::TBlock::Delete(); }
  TMultiCastEvent<IIOFilterIIR*> changed;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    // Answers for the filter interface before handing other ids to the base. Without this,
    // QueryAs<IIOFilterIIR> would depend on a base class that does not implement it.
    if (iid == IIOFilterIIR::IID) return Provide<IIOFilterIIR>(this, obj);
    return graph_test::TBlock::GetOwnInterface(iid, obj);
  }
};

class SourceFilterRowTest : public graph_test::GraphTest {
 protected:
  void SetUp() override {
    AvailableSignals().AddSignal(class_guids::IOFilterIIR,
                                 [](const QUuid&) { return ComPtr<ISignal>(NewObject<TFilterBlock>(nullptr)); },
                                 QStringLiteral("IIR filter"), 3, -1, {});
    // Stands in for the settings window. Each object is kept with a reference, so a block stays
    // alive for inspection even after the row has let go of it, until opened is cleared.
    SetObjectEditFormHooks(
        {.Show = [this](IInterface* object, bool) { opened.push_back(ComPtr<IInterface>(object)); }});
    channel->SetDataTypeSI(kInt16);
    parent.resize(400, 300);
  }
  void TearDown() override {
    // The hook captures this fixture, so it is removed first. The row is deleted before the
    // collected objects are hidden, so it no longer reacts to their going; deleting it also takes
    // it out of parent, which will not delete it again. A test that made no row deletes a null
    // pointer, which does nothing.
    SetObjectEditFormHooks({});
    SetMainGraphView(nullptr);
    delete row;
    for (const ComPtr<IInterface>& object : opened)
      if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(object.get())) hide->HideNotify();
  }
  ComPtr<TFilterBlock> Filter() { return made(ComPtr<TFilterBlock>(NewObject<TFilterBlock>(nullptr))); }
  TSourceFilterEditRowFrame* Row() {
    row = TSourceFilterEditRowFrame::CreateControl(channel.get(), &parent);
    return row;
  }
  // The block the row made, as its settings window was opened for it.
  ComPtr<IMIMO> Made() const { return opened.empty() ? nullptr : QueryAs<IMIMO>(opened.back().get()); }

  QWidget parent;
  ComPtr<graph_test::TSource> channel = Source();
  std::vector<ComPtr<IInterface>> opened;
  TSourceFilterEditRowFrame* row = nullptr;
};

TEST_F(SourceFilterRowTest, AChannelThatFeedsAFilterShowsItOnAtOnce) {
  auto filter = Filter();
  // Connected before the row exists, so no change of the sinks will announce the filter: the row
  // has to search the existing sinks when it is created.
  ASSERT_EQ(filter->ConnectSource(channel.get()), connect_result::Done);
  Row();
  EXPECT_TRUE(row->sbOn->isChecked());
  EXPECT_FALSE(row->sbOff->isChecked());
  EXPECT_TRUE(row->sbSettings->isEnabled());
  row->sbSettings->click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(SameObject(opened[0].get(), static_cast<IMIMO*>(filter.get())));
  // Leaves TearDown nothing to hide, as this filter was made by the test and not by the row.
  opened.clear();
}

TEST_F(SourceFilterRowTest, AnotherFilterIsAdoptedOnlyAfterTheKnownOneIsGone) {
  Row();
  EXPECT_TRUE(row->sbOff->isChecked());
  EXPECT_FALSE(row->sbSettings->isEnabled());
  auto first = Filter();
  first->ConnectSource(channel.get());
  EXPECT_TRUE(SameObject(row->Filter().get(), static_cast<IMIMO*>(first.get())));
  auto second = Filter();
  second->ConnectSource(channel.get());
  // A second filter on the same channel does not displace the first, so the settings button keeps
  // pointing at the same block.
  EXPECT_TRUE(SameObject(row->Filter().get(), static_cast<IMIMO*>(first.get())));

  // The known one going away disconnects it: that change of the channel's sinks finds the other.
  first->HideNotify();
  first.reset();
  EXPECT_TRUE(SameObject(row->Filter().get(), static_cast<IMIMO*>(second.get())));
  EXPECT_TRUE(row->sbOn->isChecked());
  second->HideNotify();
  EXPECT_FALSE(row->Filter());
  EXPECT_TRUE(row->sbOff->isChecked());
}

TEST_F(SourceFilterRowTest, AFilterReconnectedToAnotherSourceIsForgotten) {
  auto filter = Filter();
  filter->ConnectSource(channel.get());
  Row();
  auto other = Source();
  // The filter lives on with another source. The row must let go because of the lost connection,
  // not because the block was destroyed.
  ASSERT_EQ(filter->ReconnectSource(0, other.get()), connect_result::Done);
  EXPECT_FALSE(row->Filter());
  EXPECT_TRUE(row->sbOff->isChecked());
}

TEST_F(SourceFilterRowTest, OnMakesAFilterOfTheChannelAndOffDeletesIt) {
  Row();
  // Taken after the row is made, so the difference of one below belongs to the click alone.
  const int32_t liveBefore = ActiveSignals().Count();
  row->sbOn->click();
  const ComPtr<IMIMO> made = Made();
  ASSERT_TRUE(made);
  EXPECT_TRUE(QueryAs<IIOFilterIIR>(made.get()));
  EXPECT_TRUE(SameObject(made->GetSource(0).get(), channel.get()));
  // A filter made by the switch is marked as created automatically, and its output takes a colour
  // derived from its source's.
  EXPECT_TRUE(QueryAs<IKXObject>(made.get())->GetAutoCreated());
  EXPECT_EQ(dynamic_cast<TCustomSource*>(made->GetOutput(0).get())->GetColorMode(), cmVariantOfSource);
  EXPECT_EQ(ActiveSignals().Count(), liveBefore + 1);
  EXPECT_TRUE(row->sbOn->isChecked());
  EXPECT_TRUE(row->sbSettings->isEnabled());
  // On again changes nothing.
  row->sbOn->click();
  EXPECT_EQ(opened.size(), 1u);

  // Both made and opened still hold the block here. Off must therefore disconnect it from the
  // channel explicitly and cannot rely on the last reference going away.
  row->sbOff->click();
  EXPECT_FALSE(row->Filter());
  EXPECT_EQ(channel->GetSinkCount(), 0);
  EXPECT_TRUE(row->sbOff->isChecked());
  EXPECT_FALSE(row->sbSettings->isEnabled());
}

TEST_F(SourceFilterRowTest, WithoutAFilterClassOnMakesNothing) {
  Row();
  // Without a channel there is nothing to filter: On creates no block, opens no window, and the
  // switch falls back to Off.
  row->SetSource(nullptr);
  row->sbOn->click();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(row->sbOff->isChecked());
}

TEST_F(SourceFilterRowTest, TheFilterOutputGoesToTheGraphOfTheChannelsTraceOnItsSide) {
  QWidget window;
  auto* view = new TDXView(&window);
  SetMainGraphView(view);
  TDXGraph* first = view->GetGraph(0);
  TDXGraph* second = view->CreateEmptyGraph(-1);
  // The selection deliberately points at the other graph, which shows that the graph already
  // drawing the channel takes precedence over the selected one.
  view->SetSelectedGraph(first);
  TSinkLine* trace = second->Add(channel.get(), TAlign::alRight);
  ASSERT_NE(trace, nullptr);
  Row();
  row->sbOn->click();
  ASSERT_TRUE(Made());
  ASSERT_EQ(second->LineCount(), 2);
  TSinkLine* added = second->GetLine(1);
  EXPECT_TRUE(SameObject(added->GetSource(0).get(), Made()->GetOutput(0).get()));
  EXPECT_EQ(added->GetScale(0)->Position(), opRight);
  EXPECT_EQ(first->LineCount(), 0);
  row->sbOff->click();
  trace->DisconnectSources();
}

TEST_F(SourceFilterRowTest, WithoutATraceTheOutputGoesToTheSelectedGraphOrANewOne) {
  QWidget window;
  auto* view = new TDXView(&window);
  SetMainGraphView(view);
  view->SetSelectedGraph(view->GetGraph(0));
  Row();
  row->sbOn->click();
  EXPECT_EQ(view->GetGraph(0)->LineCount(), 1);
  // Deletes the first filter, so the next click on On has to make a new one and choose a graph
  // again.
  row->sbOff->click();

  view->SetSelectedGraph(nullptr);
  const int32_t graphs = view->GraphCount();
  row->sbOn->click();
  EXPECT_EQ(view->GraphCount(), graphs + 1);
  // Indexes start at 0, so the old count is the index of the graph that was appended.
  EXPECT_EQ(view->GetGraph(graphs)->LineCount(), 1);
  row->sbOff->click();
}

TEST_F(SourceFilterRowTest, TheSwitchesShareTheEditorColumn) {
  Row();
  row->resize(320, row->height());
  row->SetLeftWidth(100);
  // The editor column begins one pixel left of the given width. On spans 99 to 169, Off follows
  // without a gap up to 239, and after 2 pixels the settings button runs from 241 to 313.
  EXPECT_EQ(row->sbOn->geometry().left(), 99);
  EXPECT_EQ(row->sbOn->width(), 70);
  EXPECT_EQ(row->sbOff->geometry().left(), 169);
  EXPECT_EQ(row->sbOff->width(), 70);
  EXPECT_EQ(row->sbSettings->geometry().left(), 241);
  EXPECT_EQ(row->sbSettings->width(), 72);
}

}  // namespace

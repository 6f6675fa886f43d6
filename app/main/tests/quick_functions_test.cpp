// SPDX-License-Identifier: GPL-3.0-or-later
// Quick functions on the demo instrument: channel choice, axis sides, math channels and bus
// decoders made by class through stand-ins and shown in the program's data grid, their toggling
// and recognition, and the enabled states.

#include "main/quick_functions.h"

#include "arrays/kx_array.h"
#include "buselements/datagrid/data_grid_form.h"
#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/sink_data_grid.h"
#include "buselements/element_classes.h"
#include "buselements/translators/standard_element_translators.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/resources/small_controls.h"
#include "data/data_factory.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/coupled_scale.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "instruments/demo_hw.h"
#include "main/main_form.h"
#include "main/math_dialog.h"
#include "main/quick_decoders.h"
#include "main/quick_serial_records.h"
#include "decoders/uart/serial_analyzer_block.h"
#include "decoders/uart/serial_decoder_worker.h"
#include "main/quick_transient.h"
#include "main/param_strings.h"
#include "core/resources/kx_strings.h"
#include "objectmodel/values/unit_constants.h"
#include "scheme/data_collector.h"
#include "coregui/uibase/dialog_presenter.h"
#include "core/objects/common_interfaces.h"
#include "core/objects/object_references.h"
#include "services/app_settings.h"
#include "services/settingspages/quick_functions_frame.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/decoder_interfaces.h"
#include "signals/processing_class_guids.h"
#include "signals/settings/scope_settings.h"
#include "signals/settings/trigger_interfaces.h"
#include "signals/signal_registry.h"
#include "signals/tests/graph_test_objects.h"
#include "signals/tests/signal_registry_of_this_test.h"
#include "workers/bridges/data_outputs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <cmath>
#include <memory>

namespace {

// The two arithmetic blocks as the quick functions see them.
template <class Kind>
class TMathStandIn : public graph_test::TBlock, public virtual Kind {
 public:
  explicit TMathStandIn(IInterface* controller) : TBlock(controller) {
    dynamic_cast<TCustomSource*>(GetOutput(0).get())->SetDataTypeSI(0x80000);
  }
  void SetOperationMask(uint32_t value) override { mask = value; }
  uint32_t GetOperationMask() override { return mask; }
  uint32_t mask = 0;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == Kind::IID) return Provide<Kind>(this, obj);
    if (iid == ICustomMath::IID) return Provide<ICustomMath>(this, obj);
    return TBlock::GetOwnInterface(iid, obj);
  }
};

void RegisterMathStandIns() {
  AvailableSignals().AddSignal(
      kIOAddSubtractClass, [](const QUuid&) { return ComPtr<ISignal>(NewObject<TMathStandIn<IAddSubtract>>(nullptr)); },
      "Add/subtract", 3, 264, {});
  AvailableSignals().AddSignal(
      kIOMultiplyDivideClass,
      [](const QUuid&) { return ComPtr<ISignal>(NewObject<TMathStandIn<IMultiplyDivide>>(nullptr)); },
      "Multiply/divide", 3, 301, {});
}

// A decoder known by its mark, whose output holds what it decoded: one number per second.
constexpr int32_t kDecodedCount = 3;

template <class Marker>
class TDecoderStandIn : public graph_test::TBlock, public virtual Marker {
 public:
  explicit TDecoderStandIn(IInterface* controller) : TBlock(controller, 0) {
    auto* output = NewObject<TKXDataOutput>(this);
    InsertOutput(output);
    const auto base = CreateDataFactory(nullptr);
    base->SetDelta(1);
    base->SetUnit(QStringLiteral("s"));
    const auto decoded = NewData<TKXDataNumeric>();
    std::vector<double> values(kDecodedCount, 7.0);
    decoded->SetArray(TKXArray::CreateOfRaw(vtFloat64, values.data(), kDecodedCount, 0));
    decoded->SetBase(base->Build());
    output->SetNewData(decoded);
  }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == Marker::IID) return Provide<Marker>(this, obj);
    return TBlock::GetOwnInterface(iid, obj);
  }
};

// The data collector: its size is what the quick function asks for.
class TCollectorStandIn : public graph_test::TBlock, public virtual IDataCollector, public virtual ILoadable {
 public:
  explicit TCollectorStandIn(IInterface* controller) : TBlock(controller) {
    dynamic_cast<TCustomSource*>(GetOutput(0).get())->SetDataTypeSI(0x80000);
  }
  int64_t GetSamplesInBuffer() override { return 0; }
  TDataCollectorFillMode GetFillMode() override { return fmLeftToRight; }
  TDataCollectorFullOption GetFullOption() override { return foStop; }
  bool GetWrapped() override { return false; }
  int64_t GetCapacity() override { return size; }
  void SetDataSize(int64_t samples) override { size = samples; }
  void Clear() override {}
  void LoadDataArray(const void*, uint32_t, uint32_t, uint32_t, double, double) override {}
  int64_t size = 0;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IDataCollector::IID) return Provide<IDataCollector>(this, obj);
    if (iid == ILoadable::IID) return Provide<ILoadable>(this, obj);
    return TBlock::GetOwnInterface(iid, obj);
  }
};

// The collector class behind the collector's identity: the stand-in, or the program's own.
std::function<ComPtr<ISignal>()>& CollectorMaker() {
  static std::function<ComPtr<ISignal>()> make = [] { return ComPtr<ISignal>(NewObject<TCollectorStandIn>(nullptr)); };
  return make;
}

template <class Kind>
void RegisterStandIn(const QUuid& classGuid, uint32_t kind) {
  AvailableSignals().AddSignal(classGuid, [](const QUuid&) { return ComPtr<ISignal>(NewObject<Kind>(nullptr)); },
                               "Stand-in", kind, 0, {});
}

void RegisterDecoderStandIns() {
  RegisterStandIn<TDecoderStandIn<IIOCANDecoder>>(class_guids::IOCANDecoder, 3);
  RegisterStandIn<TDecoderStandIn<IIOI2CAnalyzer>>(class_guids::IOI2CAnalyzer, 3);
  RegisterStandIn<TDecoderStandIn<IIOSerialAnalyzer>>(class_guids::IOSerialAnalyzer, 3);
  // The program's own grid, under the class the quick functions ask for.
  AvailableSignals().AddLocalSignal(SignalClassOf<TSinkDataGrid>(), "Data grid", signal_kind::Sink, 365);
  if (ElementTranslatorClasses().ClassesOf(int32_t(vtFloat64)).isEmpty())
    ElementTranslatorClasses().Add(int32_t(vtFloat64), TranslatorClassOf<TElementTranslatorNumeric>());
  AvailableSignals().AddSignal(class_guids::IODataCollector, [](const QUuid&) { return CollectorMaker()(); },
                               "Stand-in", 3, 0, {});
}

// Answers every message with one button, counts them and keeps the last one's text.
class TAnsweringPresenter : public TDialogPresenter {
 public:
  explicit TAnsweringPresenter(int32_t answer) : answer(answer) {}
  int32_t ShowMessage(TMessageRequest& request) override {
    ++asked;
    lastText = request.Text;
    request.Checked = false;
    return answer;
  }
  bool ExecuteDialog(QDialog&) override { return false; }
  int32_t answer;
  int asked = 0;
  QString lastText;
};

class QuickFunctions : public AppEnvironmentTest {
 protected:
  // The stand-ins go in under the program's class GUIDs, where the first registration wins.
  TSignalRegistryOfThisTest registry;
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitAppParamStrings({Path("work/lumetra")});
    SetConsoleMode(true);
    form = std::make_unique<TLMSMainForm>();
    form->View()->resize(600, 400);
  }
  void TearDown() override {
    SetDialogPresenter(nullptr);
    form.reset();
    for (auto& hw : demos) hw->HideNotify();
    demos.clear();
    SetConsoleMode(false);
    AppEnvironmentTest::TearDown();
    ReadQuickFunctionsOptions(TMemIniFile(QString()));
  }
  // The section as the settings file holds it, read as at start-up.
  void StoreQuickOptions(const QByteArray& section) {
    WriteFile(ConfigIni(), section);
    TAppIniAccess ini;
    ReadQuickFunctionsOptions(*ini);
  }
  ComPtr<TDemoHW> Demo(int channels) {
    demos.push_back(ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=%1").arg(channels))));
    return demos.back();
  }
  IInstrument* Instrument(const ComPtr<TDemoHW>& hw) { return static_cast<IInstrument*>(hw.get()); }
  TKXAction* Action(int32_t entry) { return form->FindAction(QStringLiteral("FAcQuickFunctions%1").arg(entry)); }
  TDXGraph* Graph(int32_t index) { return form->View()->GetGraph(index); }
  std::shared_ptr<TAnsweringPresenter> Answer(int32_t answer) {
    auto presenter = std::make_shared<TAnsweringPresenter>(answer);
    SetDialogPresenter(presenter);
    return presenter;
  }
  static ComPtr<ISink> OnlySinkOf(ISource* source) {
    return source && source->GetSinkCount() == 1 ? source->GetSink(0) : nullptr;
  }
  static ComPtr<ISource> Output(ISink* block) { return QueryAs<IMIMO>(block)->GetOutput(0); }

  std::unique_ptr<TLMSMainForm> form;
  std::vector<ComPtr<TDemoHW>> demos;
};

TEST_F(QuickFunctions, WithoutTheirClassesOrAnInstrumentTheFunctionsStayDisabled) {
  EXPECT_TRUE(Action(0)->isEnabled());
  for (int32_t entry = 1; entry < kQuickFunctionCount; ++entry) EXPECT_FALSE(Action(entry)->isEnabled()) << entry;
  SetActiveInstrument(*form, Instrument(Demo(2)));
  EXPECT_TRUE(Action(1)->isEnabled());
  EXPECT_TRUE(Action(2)->isEnabled());
  EXPECT_FALSE(Action(10)->isEnabled());
  EXPECT_FALSE(Action(6)->isEnabled());
  SetActiveInstrument(*form, Instrument(Demo(1)));
  EXPECT_FALSE(Action(2)->isEnabled());
  EXPECT_FALSE(form->FindAction("FAcMathFunctionRoot")->isEnabled());
}

TEST_F(QuickFunctions, ChannelsAreChosenByTheirEnabledStateAndTheMaximum) {
  // The demo's channels are off until a measurement puts a setting in force.
  IInstrument* four = Instrument(Demo(4));
  EXPECT_EQ(SelectQuickChannels(four, {true, 8}), std::vector<int32_t>{0});
  EXPECT_EQ(SelectQuickChannels(four, {false, 3}), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(SelectQuickChannels(four, {false, 16}), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_TRUE(SelectQuickChannels(nullptr, {false, 16}).empty());
}

TEST(QuickChannelSide, TheLowerHalfOfTheChannelsGoesLeft) {
  struct Case {
    int32_t channel, count;
    TAlign side;
  };
  const Case cases[] = {{0, 4, TAlign::alLeft},  {1, 4, TAlign::alLeft}, {2, 4, TAlign::alRight},
                        {3, 4, TAlign::alRight}, {0, 3, TAlign::alLeft}, {1, 3, TAlign::alLeft},
                        {2, 3, TAlign::alRight}, {0, 1, TAlign::alLeft}, {1, 2, TAlign::alRight}};
  for (const Case& c : cases) EXPECT_EQ(QuickChannelSide(c.channel, c.count), c.side) << c.channel << "/" << c.count;
}

TEST_F(QuickFunctions, ATimeGraphShowsTheEnabledChannelsOnTheirSides) {
  IInstrument* four = Instrument(Demo(4));
  SetActiveInstrument(*form, four);
  ExecuteQuickFunction(*form, 1);
  TDXGraph* graph = form->View()->SelectedGraph();
  ASSERT_TRUE(graph);
  EXPECT_EQ(graph->LineCount(), 1);  // none enabled: channel 1 alone
  StoreQuickOptions("[Quick functions]\nOnly use enabled channels=0\n");
  ExecuteQuickFunction(*form, 1);
  TDXGraph* second = form->View()->SelectedGraph();
  ASSERT_NE(second, graph);
  ASSERT_EQ(second->LineCount(), 4);
  const std::vector<TAlign> sides = {TAlign::alLeft, TAlign::alLeft, TAlign::alRight, TAlign::alRight};
  for (int32_t i = 0; i < 4; ++i) {
    TSinkLine* line = second->GetLine(i);
    bool left = false;
    for (int k = 0; k < second->LeftScales().ScaleCount(); ++k)
      left = left || second->LeftScales().Scales(k) == static_cast<TCustomScale*>(line->GetScale(0));
    EXPECT_EQ(left, sides[size_t(i)] == TAlign::alLeft) << i;
  }
}

// As on an oscilloscope's XY mode: channel 1 across, channel 2 up. An XY trace's first source is
// its vertical one, so the entry gave channel 1 the vertical axis.
TEST_F(QuickFunctions, AnXYGraphShowsChannel1AcrossAndChannel2Up) {
  InitializeKXStrings();
  InitUnitTexts();  // by their base in seconds the channels' records are time records
  IInstrument* two = Instrument(Demo(2));
  SetActiveInstrument(*form, two);
  ExecuteQuickFunction(*form, 2);
  TDXGraph* graph = form->View()->SelectedGraph();
  ASSERT_TRUE(graph);
  EXPECT_EQ(graph->GraphType(), gtXY);
  ASSERT_EQ(graph->LineCount(), 1);
  TSinkLine* line = graph->GetLine(0);
  ASSERT_EQ(line->GetSourceCount(), 2);
  EXPECT_TRUE(SameObject(line->GetSource(1).get(), QueryAs<ISource>(two->GetChannel(0).get()).get())) << "horizontal";
  EXPECT_TRUE(SameObject(line->GetSource(0).get(), QueryAs<ISource>(two->GetChannel(1).get()).get())) << "vertical";
}

TEST_F(QuickFunctions, MoreThanEightChannelsPutTheGraphsSideScalesOnTabs) {
  StoreQuickOptions("[Quick functions]\nOnly use enabled channels=0\nMax number of channels=16\n");
  for (const int channels : {8, 9}) {
    SetActiveInstrument(*form, Instrument(Demo(channels)));
    for (const int32_t entry : {1, 3}) {
      ExecuteQuickFunction(*form, entry);
      TDXGraph* graph = form->View()->SelectedGraph();
      ASSERT_TRUE(graph);
      const bool tabbed = channels > 8;
      EXPECT_EQ(graph->LeftScales().Tabbed(), tabbed) << channels << " channels, entry " << entry;
      EXPECT_EQ(graph->RightScales().Tabbed(), tabbed) << channels << " channels, entry " << entry;
    }
  }
  ExecuteQuickFunction(*form, 0);
  EXPECT_FALSE(form->View()->SelectedGraph()->LeftScales().Tabbed()) << "a new empty graph stays as it is";
}

TEST_F(QuickFunctions, AMathChannelIsShownByTheFirstRunAndRemovedByTheSecond) {
  RegisterMathStandIns();
  IInstrument* two = Instrument(Demo(2));
  SetActiveInstrument(*form, two);
  ASSERT_TRUE(Action(10)->isEnabled());
  ExecuteQuickFunction(*form, 10);
  const ComPtr<IMIMO> block = FindQuickMathObject(two, 10);
  ASSERT_TRUE(block);
  EXPECT_EQ(QueryAs<ICustomMath>(block.get())->GetOperationMask(), 2u);
  EXPECT_EQ(QueryAs<IKXObject>(block.get())->GetAlias(), Action(10)->text());
  EXPECT_TRUE(Action(10)->isChecked());
  EXPECT_TRUE(GraphShows(Graph(0), block->GetOutput(0).get()));
  EXPECT_FALSE(FindQuickMathObject(two, 9));
  EXPECT_FALSE(FindQuickMathObject(two, 11));

  ExecuteQuickFunction(*form, 10);
  EXPECT_FALSE(Action(10)->isChecked());
  EXPECT_EQ(Graph(0)->LineCount(), 0);
  EXPECT_FALSE(FindQuickMathObject(two, 10));
}

TEST_F(QuickFunctions, AMathObjectMadeElsewhereIsRecognisedAndShownOnlyOnce) {
  RegisterMathStandIns();
  IInstrument* two = Instrument(Demo(2));
  SetActiveInstrument(*form, two);
  THideAtEnd hide;
  auto block = hide(QueryAs<IMIMO>(AvailableSignals().CreateSignal(kIOMultiplyDivideClass).get()));
  QueryAs<ICustomMath>(block.get())->SetOperationMask(1);
  block->ConnectSource(QueryAs<ISource>(two->GetChannel(0).get()).get());
  block->ConnectSource(QueryAs<ISource>(two->GetChannel(1).get()).get());
  EXPECT_EQ(FindQuickMathObject(two, 14).get(), block.get());
  UpdateQuickFunctionsChecked(*form);
  EXPECT_FALSE(Action(14)->isChecked());

  // The graph that shows both channels takes the output; a second call adds nothing.
  TDXGraph* other = form->View()->CreateEmptyGraph(-1);
  other->Add(QueryAs<ISource>(two->GetChannel(0).get()).get(), TAlign::alLeft);
  other->Add(QueryAs<ISource>(two->GetChannel(1).get()).get(), TAlign::alRight);
  ConnectIOToGraph(*form->View(), block.get());
  ConnectIOToGraph(*form->View(), block.get());
  EXPECT_EQ(other->LineCount(), 3);
  EXPECT_EQ(Graph(0)->LineCount(), 0);
  UpdateQuickFunctionsChecked(*form);
  EXPECT_TRUE(Action(14)->isChecked());
}

TEST_F(QuickFunctions, TheMathDialogMakesChannelsTheQuickFunctionsRecognise) {
  RegisterMathStandIns();
  IInstrument* two = Instrument(Demo(2));
  SetActiveInstrument(*form, two);
  TFrmMath dialog(two, form->View(), form.get());
  ASSERT_EQ(dialog.cbSource1->count(), 2);
  EXPECT_EQ(dialog.cbOperation->count(), 4);
  EXPECT_EQ(dialog.cbSource2->currentIndex(), 1);
  dialog.cbOperation->setCurrentIndex(1);
  ASSERT_TRUE(dialog.CreateMathChannel());
  const ComPtr<IMIMO> block = FindQuickMathObject(two, 10);
  ASSERT_TRUE(block);
  EXPECT_EQ(QueryAs<IKXObject>(block.get())->GetAlias(),
            dialog.cbSource1->itemText(0) + " - " + dialog.cbSource2->itemText(1));
  UpdateQuickFunctionsChecked(*form);
  EXPECT_TRUE(Action(10)->isChecked());
}

TEST_F(QuickFunctions, OtherMathChannelsAreListedWhileTheyLive) {
  RegisterMathStandIns();
  IInstrument* two = Instrument(Demo(2));
  SetActiveInstrument(*form, two);
  TFrmMath dialog(two, form->View(), form.get());
  dialog.cbSource1->setCurrentIndex(1);
  dialog.cbSource2->setCurrentIndex(0);
  dialog.cbOperation->setCurrentIndex(2);
  ASSERT_TRUE(dialog.CreateMathChannel());
  UpdateQuickFunctionsChecked(*form);
  QMenu* menu = form->FindAction("FAcMathFunctionRoot")->menu();
  ASSERT_TRUE(menu);
  QAction* entry = menu->actions().last();
  EXPECT_EQ(entry->text(), dialog.cbSource1->itemText(1) + " \u00D7 " + dialog.cbSource2->itemText(0));
  EXPECT_TRUE(entry->isChecked());
  const int before = int(menu->actions().size());
  // Its command disconnects the block, which goes for want of sources.
  entry->trigger();
  UpdateQuickFunctionsChecked(*form);
  EXPECT_EQ(int(menu->actions().size()), before - 1);
}

TEST_F(QuickFunctions, ACANDecoderOnChannel1ShowsInAGridAndGoesWithTheSecondRun) {
  RegisterDecoderStandIns();
  IInstrument* two = Instrument(Demo(2));
  SetActiveInstrument(*form, two);
  ASSERT_TRUE(Action(kQuickCANEntry)->isEnabled());
  const auto presenter = Answer(mrNo);
  const ComPtr<ISource> channel1 = QueryAs<ISource>(two->GetChannel(0).get());

  ExecuteQuickFunction(*form, kQuickCANEntry);
  EXPECT_EQ(presenter->asked, 1);
  const ComPtr<ISink> decoder = OnlySinkOf(channel1.get());
  ASSERT_TRUE(QueryAs<IIOCANDecoder>(decoder.get()));
  EXPECT_TRUE(QueryAs<IKXObject>(decoder.get())->GetAutoCreated());
  const ComPtr<ISink> grid = OnlySinkOf(Output(decoder.get()).get());
  ASSERT_TRUE(QueryAs<ISinkDataGrid>(grid.get()));
  // The program's grid, in its own window, lists what the decoder put out.
  auto* shown = dynamic_cast<TSinkDataGrid*>(grid.get());
  ASSERT_TRUE(shown && shown->Form() && shown->Frame());
  EXPECT_TRUE(shown->Form()->isVisible());
  EXPECT_EQ(shown->Frame()->Rows().RowCount(), kDecodedCount);
  EXPECT_EQ(QuickDecoderReferences(*form, kQuickCANEntry).Count(), 2);
  EXPECT_TRUE(Action(kQuickCANEntry)->isChecked());

  // Switching off disconnects the decoder: it and its grid go.
  ExecuteQuickFunction(*form, kQuickCANEntry);
  EXPECT_EQ(channel1->GetSinkCount(), 0);
  EXPECT_EQ(QuickDecoderReferences(*form, kQuickCANEntry).Count(), 0);
  EXPECT_FALSE(Action(kQuickCANEntry)->isChecked());
}

TEST_F(QuickFunctions, ACANDecoderOfTheChannelDifferenceReusesWhatExists) {
  RegisterMathStandIns();
  RegisterDecoderStandIns();
  IInstrument* two = Instrument(Demo(2));
  SetActiveInstrument(*form, two);
  const auto presenter = Answer(mrYes);
  ExecuteQuickFunction(*form, kQuickCANEntry);
  // Yes decodes the difference, so that is what the question offers.
  EXPECT_TRUE(presenter->lastText.contains(QStringLiteral("difference of channel 1 and channel 2")))
      << presenter->lastText.toStdString();
  const ComPtr<IMIMO> difference = FindQuickMathObject(two, 10);
  ASSERT_TRUE(difference);
  const ComPtr<ISink> decoder = OnlySinkOf(difference->GetOutput(0).get());
  ASSERT_TRUE(QueryAs<IIOCANDecoder>(decoder.get()));
  const ComPtr<ISink> grid = OnlySinkOf(Output(decoder.get()).get());
  auto* shown = dynamic_cast<TSinkDataGrid*>(grid.get());
  ASSERT_TRUE(shown && shown->Form());
  shown->Form()->hide();

  // Run as a switch-on again: the difference, the decoder and the grid are all reused, and the
  // grid's window comes to the front.
  Action(kQuickCANEntry)->setChecked(false);
  ExecuteQuickFunction(*form, kQuickCANEntry);
  EXPECT_EQ(FindQuickMathObject(two, 10).get(), difference.get());
  EXPECT_EQ(OnlySinkOf(difference->GetOutput(0).get()).get(), decoder.get());
  EXPECT_EQ(OnlySinkOf(Output(decoder.get()).get()).get(), grid.get());
  ASSERT_TRUE(shown->Form());
  EXPECT_TRUE(shown->Form()->isVisible());
  EXPECT_EQ(QuickDecoderReferences(*form, kQuickCANEntry).Count(), 3);
}

TEST_F(QuickFunctions, AnI2CAnalyzerTakesTheFirstTwoChannels) {
  RegisterDecoderStandIns();
  SetActiveInstrument(*form, Instrument(Demo(1)));
  EXPECT_FALSE(Action(kQuickI2CEntry)->isEnabled());
  ExecuteQuickFunction(*form, kQuickI2CEntry);
  EXPECT_EQ(QuickDecoderReferences(*form, kQuickI2CEntry).Count(), 0);

  IInstrument* two = Instrument(Demo(2));
  SetActiveInstrument(*form, two);
  ASSERT_TRUE(Action(kQuickI2CEntry)->isEnabled());
  // Through the action as a click runs it: on, then off.
  Action(kQuickI2CEntry)->trigger();
  const ComPtr<ISink> analyzer = OnlySinkOf(QueryAs<ISource>(two->GetChannel(0).get()).get());
  ASSERT_TRUE(QueryAs<IIOI2CAnalyzer>(analyzer.get()));
  ASSERT_EQ(analyzer->GetSourceCount(), 2);
  EXPECT_TRUE(SameObject(analyzer->GetSource(1).get(), QueryAs<ISource>(two->GetChannel(1).get()).get()));
  EXPECT_TRUE(Action(kQuickI2CEntry)->isChecked());
  Action(kQuickI2CEntry)->trigger();
  EXPECT_FALSE(Action(kQuickI2CEntry)->isChecked());
  EXPECT_EQ(QuickDecoderReferences(*form, kQuickI2CEntry).Count(), 0);
}

TEST_F(QuickFunctions, SerialAnalyzersOfTheConsideredChannelsShareOneGrid) {
  RegisterDecoderStandIns();
  StoreQuickOptions("[Quick functions]\nMax number of channels=3\n");
  IInstrument* four = Instrument(Demo(4));
  SetActiveInstrument(*form, four);
  ASSERT_TRUE(Action(kQuickSerialEntry)->isEnabled());
  ExecuteQuickFunction(*form, kQuickSerialEntry);
  // The channels are used whether enabled or not.
  ComPtr<ISink> grid;
  for (int32_t channel = 0; channel < 3; ++channel) {
    const ComPtr<ISink> analyzer = OnlySinkOf(QueryAs<ISource>(four->GetChannel(channel).get()).get());
    ASSERT_TRUE(QueryAs<IIOSerialAnalyzer>(analyzer.get())) << channel;
    const ComPtr<ISink> shown = OnlySinkOf(Output(analyzer.get()).get());
    if (!grid) grid = shown;
    EXPECT_EQ(shown.get(), grid.get()) << channel;
  }
  EXPECT_EQ(QueryAs<ISource>(four->GetChannel(3).get())->GetSinkCount(), 0);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->GetSourceCount(), 3);
  auto* shown = dynamic_cast<TSinkDataGrid*>(grid.get());
  ASSERT_TRUE(shown && shown->Frame());
  EXPECT_EQ(shown->Frame()->Rows().RowCount(), 3 * kDecodedCount);
  EXPECT_TRUE(Action(kQuickSerialEntry)->isChecked());

  // Another active instrument feeds none of them: the entry is no longer checked.
  SetActiveInstrument(*form, Instrument(Demo(2)));
  EXPECT_FALSE(Action(kQuickSerialEntry)->isChecked());
  SetActiveInstrument(*form, four);
  EXPECT_TRUE(Action(kQuickSerialEntry)->isChecked());
  grid = nullptr;

  ExecuteQuickFunction(*form, kQuickSerialEntry);
  for (int32_t channel = 0; channel < 3; ++channel)
    EXPECT_EQ(QueryAs<ISource>(four->GetChannel(channel).get())->GetSinkCount(), 0) << channel;
  EXPECT_EQ(QuickDecoderReferences(*form, kQuickSerialEntry).Count(), 0);
  EXPECT_FALSE(Action(kQuickSerialEntry)->isChecked());
}

// A record too short for the words of the serial analyzers is lengthened only when the user
// agrees, asked as the CAN decoder asks about the difference: 50 µs at 100 MHz hold no word of
// 9600 Bd, twenty of which last 20.83 ms.
TEST_F(QuickFunctions, SerialAnalyzersAskBeforeTheyLengthenTheRecords) {
  InitUnitTexts();  // as the program's start-up does: the question gives its durations in seconds
  AvailableSignals().AddLocalSignal(SignalClassOf<TIOSerialAnalyzer>(), "Serial analyzer", signal_kind::InputOutput,
                                    369);
  AvailableSignals().AddLocalSignal(SignalClassOf<TSinkDataGrid>(), "Data grid", signal_kind::Sink, 365);
  for (const int32_t answer : {mrNo, mrYes}) {
    SCOPED_TRACE(answer == mrYes ? "yes" : "no");
    IInstrument* scope = Instrument(Demo(1));
    SetActiveInstrument(*form, scope);
    const ComPtr<IInstrumentSettings> next = scope->GetNextInstrumentSettings();
    next->SetMode(mmBlock);
    next->SetSampleFrequency(1e8);
    next->SetDataSize(5000);
    ASSERT_EQ(next->GetSampleFrequency(), 1e8);
    ASSERT_EQ(next->GetDataSize(), 5000);
    const auto presenter = Answer(answer);
    Action(kQuickSerialEntry)->trigger();

    ASSERT_TRUE(QueryAs<IIOSerialAnalyzer>(OnlySinkOf(QueryAs<ISource>(scope->GetChannel(0).get()).get()).get()));
    EXPECT_EQ(presenter->asked, 1);
    for (const char* said : {"lasts 50 µs", "last 20.83 ms", "Lengthen the records"})
      EXPECT_TRUE(presenter->lastText.contains(QString::fromUtf8(said)))
          << said << " in " << presenter->lastText.toStdString();
    const double seconds = double(next->GetDataSize()) / next->GetSampleFrequency();
    if (answer == mrYes) {
      EXPECT_GE(seconds, 20 * 10 / 9600.0);
    } else {
      EXPECT_EQ(next->GetSampleFrequency(), 1e8);
      EXPECT_EQ(next->GetDataSize(), 5000);
    }
    // Records that hold the words ask nothing.
    Action(kQuickSerialEntry)->trigger();
    next->SetSampleFrequency(1e6);
    next->SetDataSize(100000);
    Action(kQuickSerialEntry)->trigger();
    EXPECT_EQ(presenter->asked, 1);
    Action(kQuickSerialEntry)->trigger();
  }
}

// A quick entry's object may go while the window frees its children (a grid's window among them,
// freed before the entries' references): the window then is one no longer, and the entry's check
// mark is left alone.
TEST_F(QuickFunctions, AnEntrysObjectThatGoesWithTheWindowLeavesTheWindowAlone) {
  RegisterDecoderStandIns();
  const ComPtr<ISink> analyzer = QueryAs<ISink>(AvailableSignals().CreateSignal(class_guids::IOSerialAnalyzer).get());
  ASSERT_TRUE(analyzer);
  class THidesWithTheWindow : public QObject {
   public:
    THidesWithTheWindow(QObject* window, ComPtr<ISink> object) : QObject(window), FObject(std::move(object)) {}
    ~THidesWithTheWindow() override { QueryAs<IHideNotify>(FObject.get())->HideNotify(); }

   private:
    ComPtr<ISink> FObject;
  };
  new THidesWithTheWindow(form.get(), analyzer);
  TObjectReferences& references = QuickDecoderReferences(*form, kQuickSerialEntry);
  references.Add(analyzer.get());
  ASSERT_EQ(references.Count(), 1);
  form.reset();
}

TEST_F(QuickFunctions, TransientRecordingStreamsIntoCollectorsUntilSwitchedOff) {
  RegisterDecoderStandIns();
  IInstrument* two = Instrument(Demo(2));
  SetActiveInstrument(*form, two);
  TKXAction* action = Action(kQuickTransientEntry);
  ASSERT_TRUE(action->isEnabled());
  EXPECT_FALSE(action->isChecked());
  const ComPtr<ISource> channel1 = QueryAs<ISource>(two->GetChannel(0).get());

  // A refusal changes nothing.
  const auto refusing = Answer(mrCancel);
  ExecuteQuickFunction(*form, kQuickTransientEntry);
  EXPECT_EQ(refusing->asked, 1);
  EXPECT_EQ(two->GetNextInstrumentSettings()->GetMode(), mmBlock);
  EXPECT_EQ(channel1->GetSinkCount(), 0);

  Answer(mrOk);
  ExecuteQuickFunction(*form, kQuickTransientEntry);
  EXPECT_EQ(two->GetNextInstrumentSettings()->GetMode(), mmStream);
  EXPECT_TRUE(action->isChecked());
  const ComPtr<ISink> collector = OnlySinkOf(channel1.get());
  ASSERT_TRUE(QueryAs<IDataCollector>(collector.get()));
  // An hour at the rate of the stream, not at the block rate still in force until it starts (an
  // hour at 100 MHz, which the collector cut to its largest size, 5000 s of the 10 kHz stream).
  const double streamRate = two->GetNextInstrumentSettings()->GetSampleFrequency();
  ASSERT_NE(streamRate, two->GetInstrumentSettings()->GetSampleFrequency());
  const auto* standIn = dynamic_cast<TCollectorStandIn*>(collector.get());
  ASSERT_TRUE(standIn);
  EXPECT_EQ(standIn->size, std::llround(3600 * streamRate));
  TDXGraph* graph = form->View()->SelectedGraph();
  ASSERT_TRUE(graph);
  ASSERT_EQ(graph->LineCount(), 1);  // channel 1 alone: none is enabled
  EXPECT_TRUE(GraphShows(graph, Output(collector.get()).get()));

  // Off: block mode again, the collector and the graph it alone filled go.
  ExecuteQuickFunction(*form, kQuickTransientEntry);
  EXPECT_EQ(two->GetNextInstrumentSettings()->GetMode(), mmBlock);
  EXPECT_FALSE(action->isChecked());
  EXPECT_EQ(channel1->GetSinkCount(), 0);
  const int32_t graphs = form->View()->GraphCount();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form->View()->GraphCount(), graphs - 1);
}

TEST_F(QuickFunctions, TransientRecordingStreamsIntoTheProgramsCollector) {
  RegisterDecoderStandIns();
  const auto standIn = CollectorMaker();
  CollectorMaker() = [] { return ComPtr<ISignal>(NewObject<TIODataCollector>(nullptr)); };
  const auto restore = qScopeGuard([&] { CollectorMaker() = standIn; });
  InitUnitTexts();  // as the start-up does: the collector takes only time signals, told by their unit
  IInstrument* two = Instrument(Demo(2));
  SetActiveInstrument(*form, two);
  Answer(mrOk);
  ExecuteQuickFunction(*form, kQuickTransientEntry);
  const ComPtr<ISource> channel1 = QueryAs<ISource>(two->GetChannel(0).get());
  const ComPtr<ISink> sink = OnlySinkOf(channel1.get());
  auto* collector = dynamic_cast<TIODataCollector*>(sink.get());
  ASSERT_TRUE(collector);
  // An hour of the stream (10 kHz here), not the largest size it holds, which an hour at the block
  // rate still in force asked for.
  const int64_t hour = std::llround(3600 * two->GetNextInstrumentSettings()->GetSampleFrequency());
  ASSERT_LT(hour, collector->DataSizeMax());
  EXPECT_EQ(collector->GetCapacity(), hour) << "an hour of the stream";
  EXPECT_EQ(collector->GetFillMode(), fmLeftToRight);
  EXPECT_EQ(collector->GetSamplesInBuffer(), 0);
  TDXGraph* graph = form->View()->SelectedGraph();
  ASSERT_TRUE(graph);
  EXPECT_TRUE(GraphShows(graph, Output(sink.get()).get()));

  ExecuteQuickFunction(*form, kQuickTransientEntry);
  EXPECT_EQ(channel1->GetSinkCount(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

TEST_F(QuickFunctions, SerialAnalyzersLengthenBlockRecordsToTwentyWordsOfTheSlowest) {
  // A record shorter than a word holds none: the records grow to twenty words of the slowest
  // framing, at the sample frequency in force or, where the longest record is too short for
  // them, at the highest listed frequency at which it is not; records that hold them, and
  // streams, stay. Where analyzers decode the trigger's channel, only theirs count: another
  // channel's analyzer reads whatever rate its signal has.
  struct Case {
    const char* name;
    TMeasuringMode mode;
    double frequency;
    int64_t before;
    double rates[2];
    TSerialParityKind parity;
    TSerialStopBitKind stop;
    double wordBits;          // of the slower analyzer; 0: the record stays
    bool onChannels = false;  // analyzer i decodes channel i; the trigger is on channel 1
  };
  const Case kCases[] = {
      {"9600 8N1 after the automatic set-up", mmBlock, 5e6, 5000, {9600, 0}, spNone, sbOne, 10},
      {"the slower of two", mmBlock, 5e6, 5000, {115200, 9600}, spNone, sbOne, 10},
      {"the trigger's channel", mmBlock, 5e6, 5000, {9600, 800}, spNone, sbOne, 10, true},
      {"9600 7E2", mmBlock, 5e6, 5000, {9600, 0}, spEven, sbTwo, 11},
      {"longer than the longest record", mmBlock, 1e8, 5000, {9600, 0}, spNone, sbOne, 10},
      {"already twenty words", mmBlock, 5e6, 30000, {115200, 0}, spNone, sbOne, 0},
      {"a stream", mmStream, 1e4, 5000, {9600, 0}, spNone, sbOne, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    IInstrument* scope = Instrument(Demo(2));
    const ComPtr<IInstrumentSettings> next = scope->GetNextInstrumentSettings();
    next->SetMode(c.mode);
    next->SetSampleFrequency(c.frequency);
    next->SetDataSize(c.before);
    ASSERT_EQ(next->GetSampleFrequency(), c.frequency);
    ASSERT_EQ(next->GetDataSize(), c.before);
    if (c.onChannels) QueryAs<IInstrumentTrigger>(scope)->GetNextSettings()->SetSourceOR(1);
    std::vector<ComPtr<ISink>> analyzers;
    for (int32_t i = 0; i < 2; ++i) {
      const double rate = c.rates[i];
      if (rate == 0) continue;
      const auto analyzer = ComPtr<TIOSerialAnalyzer>(NewObject<TIOSerialAnalyzer>(nullptr));
      if (c.onChannels) {
        ASSERT_EQ(analyzer->ConnectSource(QueryAs<ISource>(scope->GetChannel(i).get()).get()), connect_result::Done);
      }
      analyzer->SerialWorker()->SetBaudrate(rate);
      analyzer->SerialWorker()->SetDataBitCount(c.parity == spNone ? 8 : 7);
      analyzer->SerialWorker()->SetParityKind(c.parity);
      analyzer->SerialWorker()->SetStopBitKind(c.stop);
      analyzers.push_back(ComPtr<ISink>(analyzer.get()));
    }
    analyzers.push_back(ComPtr<ISink>(NewObject<graph_test::TBlock>(nullptr)));  // no analyzer: passed over
    LengthenRecordsForSerialWords(scope, analyzers);
    if (c.wordBits == 0) {
      EXPECT_EQ(next->GetSampleFrequency(), c.frequency);
      EXPECT_EQ(next->GetDataSize(), c.before);
      continue;
    }
    const double twentyWords = kQuickSerialRecordWords * c.wordBits / 9600;  // seconds
    const double f = next->GetSampleFrequency();
    const double longest = double(next->GetDataSizeMax());
    if (c.frequency * twentyWords <= longest) {
      EXPECT_EQ(f, c.frequency);
    } else {
      // The highest listed frequency at which the longest record holds the words.
      EXPECT_LT(f, c.frequency);
      EXPECT_LE(f * twentyWords, longest);
      for (int32_t i = 0; i < next->GetSampleFrequencyCount(); ++i)
        if (next->GetSampleFrequencies(i) > f && next->GetSampleFrequencies(i) < c.frequency) {
          EXPECT_GT(next->GetSampleFrequencies(i) * twentyWords, longest) << next->GetSampleFrequencies(i);
        }
    }
    // The shortest record that holds the twenty words.
    EXPECT_GE(double(next->GetDataSize()), f * twentyWords);
    EXPECT_LT(double(next->GetDataSize()) - 1, f * twentyWords);
  }
}

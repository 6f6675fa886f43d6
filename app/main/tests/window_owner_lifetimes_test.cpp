// SPDX-License-Identifier: GPL-3.0-or-later
// Every object that owns a window of its own survives, while it works, each way its window or its
// sources can go: the window closed by the window manager, its sources disconnected, the object
// deleted, its last reference released, its instrument removed (also while one of its channels is
// still held), File > Exit and a desktop loaded over it; a grid also while it adds a part or
// filters, when the window manager's close arrives inside its look at Escape and the program's
// messages wait for its end. The sanitizer build also checks that nothing freed is touched on any
// of these ways.

#include "main/tests/loading_fixture.h"

#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/filters/data_grid_filter.h"
#include "buselements/datagrid/sink_data_grid.h"
#include "core/objects/object_references.h"
#include "core/platform/message_queue.h"
#include "coregui/resources/small_controls.h"
#include "decoders/analyzers/i2c_analyzer_sink.h"
#include "decoders/analyzers/serial_analyzer_sink.h"
#include "generator/demo_fg.h"
#include "graph/drawarrays/draw_list.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "main/desktop_writer.h"
#include "main/graph_sink_proxy.h"
#include "main/queued_frees.h"
#include "main/quick_objects.h"
#include "objectmodel/values/unit_constants.h"
#include "processing/selfcomputing/fft_block.h"
#include "signals/devices/custom_device.h"
#include "signals/settings/trigger_interfaces.h"
#include "ui/triggerforms/trigger_form_attachments.h"
#include "workers/bridges/source2.h"
#include "sinks/diskwriter/disk_writer_sink.h"
#include "sinks/meters/sink_meter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

namespace {

// An object at work and the windows that appeared with it. The program's list of objects holds
// it; the test holds it only where no one else does.
struct TWorkingObject {
  ComPtr<IInterface> Held;
  TObjectRef Weak;
  // A channel that someone still holds after its instrument has gone.
  ComPtr<IChannel> HeldChannel;
  std::vector<QPointer<QWidget>> Windows;
  ComPtr<IInterface> Object() const { return Held ? Held : Weak.IFace(); }
};

ComPtr<ISource> FirstChannel(IInstrument* scope) { return QueryAs<ISource>(scope->GetChannel(0).get()); }

struct TObjectCase {
  const char* name;
  // Makes the object connected to the instrument's first channel and puts it to work.
  std::function<ComPtr<IInterface>(IInstrument* scope, TLMSMainForm& form, const QString& folder)> make;
  // A long operation the object is in while the transition is asked; none for most.
  std::function<void(IInterface* object)> work = {};
  // Objects that are no signals are held by what made them: their instrument, or the device
  // list, which the test stands in for.
  bool heldByItsInstrument = false;
};

// A grid adding a part looks at Escape every 1024 rows.
constexpr int64_t kRowsBetweenLooks = 1024;

ComPtr<IInterface> CollectingGrid(IInstrument* scope) {
  const ComPtr<TSinkDataGrid> grid(NewObject<TSinkDataGrid>(nullptr, true));
  grid->Frame()->SetCollect(true);
  grid->ConnectSource(FirstChannel(scope).get());
  return QueryAs<IInterface>(static_cast<ISink*>(grid.get()));
}

TSinkDataGrid* GridOf(IInterface* object) { return dynamic_cast<TSinkDataGrid*>(QueryAs<ISink>(object).get()); }

ComPtr<IInterface> GraphInItsOwnWindow(TDXGraph* graph) {
  graph->MoveToOwnForm(nullptr);
  return QueryAs<IInterface>(graph->SinkProxy());
}

// The instrument that feeds the object measures on and on: its records go on arriving while the
// transition is made.
void MeasureOnAndOn(IInterface* object) {
  const ComPtr<ISink> sink = QueryAs<ISink>(object);
  const ComPtr<IChannel> channel =
      sink && sink->GetSourceCount() > 0 ? QueryAs<IChannel>(sink->GetSource(0).get()) : nullptr;
  if (const ComPtr<IInstrument> instrument = channel ? channel->GetInstrument() : nullptr)
    instrument->RequestMeasurements(-1);
}

// The grid filters its rows, more than between two looks at Escape.
std::function<void(IInterface*)> FilterWork(TFilterMode mode, const char* text) {
  return [mode, text](IInterface* object) {
    TSinkDataGrid* grid = GridOf(object);
    if (!grid || !grid->Frame()) return;
    TDataGridFrame* frame = grid->Frame();
    EXPECT_GT(frame->Rows().RowCount(), kRowsBetweenLooks);
    frame->SetFilter(true);
    TDataGridFilter& filter = frame->RowFilter();
    filter.SetMode(mode);
    filter.SetText(QString::fromUtf8(text));
    filter.UpdateFiltering();
    EXPECT_TRUE(filter.Valid()) << filter.SyntaxError().toStdString() << filter.EvalError().toStdString();
  };
}

const TObjectCase kObjects[] = {
    {"MeterLogging",
     [](IInstrument* scope, TLMSMainForm&, const QString&) {
       const ComPtr<TSinkMeter> meter(NewObject<TSinkMeter>(nullptr));
       meter->ConnectSource(FirstChannel(scope).get());
       // As its menu entry does: the folder is asked for (the fixture answers) and the entries follow.
       meter->StartLogToDisk();
       EXPECT_TRUE(meter->LogToDiskEnabled());
       return QueryAs<IInterface>(static_cast<ISink*>(meter.get()));
     }},
    {"GridCollecting", [](IInstrument* scope, TLMSMainForm&, const QString&) { return CollectingGrid(scope); }},
    {"GridAddingALargePart", [](IInstrument* scope, TLMSMainForm&, const QString&) { return CollectingGrid(scope); },
     [](IInterface* object) {
       TSinkDataGrid* grid = GridOf(object);
       if (!grid || !grid->Frame() || grid->GetSourceCount() == 0) return;
       // Only the record is held: the instrument and its channels may go while the grid adds.
       uint64_t id = 0;
       TKXDataPtr record;
       {
         const ComPtr<ISource> source = grid->GetSource(0);
         id = TSinkDataGrid::SourceIdOf(source.get());
         record = QueryAs<ISource2>(source.get())->GetData();
       }
       TDataGridRows& rows = grid->Frame()->Rows();
       const int64_t before = rows.RowCount();
       ASSERT_TRUE(grid->Frame()->Add(record, id));
       EXPECT_GT(rows.RowCount() - before, kRowsBetweenLooks);
     }},
    {"DiskWriterWriting",
     [](IInstrument* scope, TLMSMainForm&, const QString& folder) {
       const ComPtr<TSinkDiskWriter> writer(NewObject<TSinkDiskWriter>(nullptr));
       writer->SetBaseFileName(folder + QStringLiteral("/rec"));
       writer->ConnectSource(FirstChannel(scope).get());
       writer->ShowControlWindow();
       return QueryAs<IInterface>(static_cast<ISink*>(writer.get()));
     }},
    {"SerialAnalyzerDecoding",
     [](IInstrument* scope, TLMSMainForm&, const QString&) {
       const ComPtr<TSinkSerialAnalyzer> analyzer(NewObject<TSinkSerialAnalyzer>(nullptr));
       analyzer->ConnectSource(FirstChannel(scope).get());
       return QueryAs<IInterface>(static_cast<ISink*>(analyzer.get()));
     }},
    {"I2CAnalyzerDecoding",
     [](IInstrument* scope, TLMSMainForm&, const QString&) {
       const ComPtr<TSinkI2CAnalyzer> analyzer(NewObject<TSinkI2CAnalyzer>(nullptr));
       analyzer->ConnectSource(FirstChannel(scope).get());
       analyzer->ConnectSource(QueryAs<ISource>(scope->GetChannel(1).get()).get());
       return QueryAs<IInterface>(static_cast<ISink*>(analyzer.get()));
     }},
    {"GraphWithValueWindowMeasuring",
     [](IInstrument* scope, TLMSMainForm& form, const QString&) {
       TDXGraph* graph = form.View()->CreateEmptyGraph(-1);
       graph->AddSource(FirstChannel(scope).get());
       graph->MoveToOwnForm(nullptr);
       graph->SetShowValueWindow(true);
       return QueryAs<IInterface>(graph->SinkProxy());
     }},
    {"GridTextFiltering", [](IInstrument* scope, TLMSMainForm&, const QString&) { return CollectingGrid(scope); },
     FilterWork(fmText, "no row holds this")},
    // A Lua filter looks at Escape from inside the script.
    {"GridLuaFiltering", [](IInstrument* scope, TLMSMainForm&, const QString&) { return CollectingGrid(scope); },
     FilterWork(fmLuaExpression, "local s = 0 for i = 1, 30 do s = s + i end return s > 0")},
    {"SpectrumMeasuring",
     [](IInstrument* scope, TLMSMainForm& form, const QString&) {
       const ComPtr<TIOFFT> fft(NewObject<TIOFFT>(nullptr));
       EXPECT_EQ(fft->ConnectSource(FirstChannel(scope).get()), connect_result::Done);
       TDXGraph* graph = form.View()->CreateEmptyGraph(-1);
       graph->Add(QuickOutput0(fft.get()).get(), TAlign::alLeft);
       GraphInItsOwnWindow(graph);
       return QueryAs<IInterface>(static_cast<IMIMO*>(fft.get()));
     },
     MeasureOnAndOn},
    {"XYGraphWithValueWindowMeasuring",
     [](IInstrument* scope, TLMSMainForm& form, const QString&) {
       TDXGraph* graph = form.View()->CreateEmptyGraph(-1);
       graph->SetGraphType(gtXY);
       graph->Add(FirstChannel(scope).get(), QueryAs<ISource>(scope->GetChannel(1).get()).get(), TAlign::alLeft);
       const ComPtr<IInterface> proxy = GraphInItsOwnWindow(graph);
       graph->SetShowValueWindow(true);
       return proxy;
     },
     MeasureOnAndOn},
    {"TriggerWindow",
     [](IInstrument* scope, TLMSMainForm&, const QString&) {
       const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(scope->GetChannel(0).get());
       ShowTriggerPropertiesForm(trigger.get(), false);
       return QueryAs<IInterface>(trigger.get());
     },
     {},
     true},
    {"GeneratorRunning",
     [](IInstrument*, TLMSMainForm&, const QString&) {
       const ComPtr<TDemoFG> generator(NewObject<TDemoFG>(QStringLiteral("QV5")));
       const ComPtr<IFGSettings> settings = generator->GetCurrent();
       settings->SetOutputOn(true);
       settings->Start();
       EXPECT_TRUE(settings->GetEnabled());
       generator->ShowControlForm();
       return QueryAs<IInterface>(static_cast<IFunctionGenerator*>(generator.get()));
     }},
};

struct TTransitionCase {
  const char* name;
  // Whether the object is listed in the program's objects, which hold a reference to it.
  bool listed;
  // Whether the object's windows are gone afterwards (others stay with the program).
  bool windowsGo;
  // Asked through events, which a grid's look at Escape lets through (the window manager's
  // closes, queued calls); else through the program's messages, which wait for the look's end.
  bool askedByEvent;
  std::function<void(TWorkingObject& working, ComPtr<IInstrument>& scope, std::unique_ptr<TLMSMainForm>& form,
                     const QString& desktop)>
      ask;
  // What the program does once its loop has returned.
  std::function<void(std::unique_ptr<TLMSMainForm>& form)> after = {};
};

void DisconnectSources(IInterface* object) {
  if (const auto sink = QueryAs<ISink>(object)) sink->DisconnectSources();
}

// As the device list lets an instrument go: it is told, then released.
void RemoveInstrument(ComPtr<IInstrument>& instrument) {
  if (const auto hide = QueryAs<IHideNotify>(instrument.get())) hide->HideNotify();
  instrument.reset();
}

const TTransitionCase kTransitions[] = {
    {"WindowClosed", true, true, true,
     [](TWorkingObject& working, auto&, auto&, const QString&) {
       for (const QPointer<QWidget>& window : working.Windows)
         if (window && window->windowHandle()) QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);
     }},
    {"SourcesDisconnected", true, false, false,
     [](TWorkingObject& working, auto&, auto&, const QString&) { DisconnectSources(working.Object().get()); }},
    {"Deleted", true, false, false,
     [](TWorkingObject& working, auto&, auto&, const QString&) {
       if (const auto hide = QueryAs<IHide>(working.Object().get())) hide->Hide();
     }},
    {"SourcesDisconnectedAndLastReferenceReleased", false, false, false,
     [](TWorkingObject& working, auto&, auto&, const QString&) {
       DisconnectSources(working.Object().get());
       working.Held.reset();
     }},
    {"InstrumentRemoved", true, false, false,
     [](TWorkingObject&, ComPtr<IInstrument>& scope, auto&, const QString&) { RemoveInstrument(scope); }},
    // As the hardware library's removal of an instrument arrives: a queued call.
    {"InstrumentRemovedByTheLibrary", true, false, true,
     [](TWorkingObject&, ComPtr<IInstrument>& scope, auto&, const QString&) {
       QMetaObject::invokeMethod(
           QCoreApplication::instance(),
           [removed = std::exchange(scope, {})] {
             if (const auto hide = QueryAs<IHideNotify>(removed.get())) hide->HideNotify();
           },
           Qt::QueuedConnection);
     }},
    {"InstrumentRemovedWhileAChannelIsHeld", true, false, false,
     [](TWorkingObject& working, ComPtr<IInstrument>& scope, auto&, const QString&) {
       working.HeldChannel = scope->GetChannel(0);
       RemoveInstrument(scope);
     }},
    {"FileExit", true, false, false,
     [](TWorkingObject&, auto&, std::unique_ptr<TLMSMainForm>& form, const QString&) {
       form->FindAction(QStringLiteral("FAcExit"))->trigger();
     },
     // As the program ends: the window goes, then the objects it let go.
     [](std::unique_ptr<TLMSMainForm>& form) {
       form.reset();
       SendQueuedFrees();
     }},
    {"DesktopLoadedOverIt", true, false, false,
     [](TWorkingObject&, auto&, std::unique_ptr<TLMSMainForm>& form, const QString& desktop) {
       LoadSwitchedFile(*form, desktop, QStringLiteral("l"), false);
     }},
};

class WindowOwnerLifetime : public LoadingTest,
                            public ::testing::WithParamInterface<std::tuple<TObjectCase, TTransitionCase>> {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    // As the start-up does: records based on seconds are time records, which a spectrum takes.
    InitUnitTexts();
    InstallGraphSinkProxy();
    ASSERT_TRUE(folder.isValid());
    desktop = folder.filePath(QStringLiteral("empty.kxs"));
    presenter->OnDialog = [this](QDialog& dialog) {
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      if (!files) return false;
      files->setDirectory(folder.path());
      files->selectFile(folder.path());
      return true;
    };
    SaveDesktopToFile(*form, desktop, QString(), 0, false);
  }
  void TearDown() override {
    if (form) ClearWorkspace(*form);
    Drain();
    LoadingTest::TearDown();
  }
  // As the program's loop does: outside a running loop Qt deletes no window that asked for it.
  static void Drain() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SendQueuedFrees();
  }
  QTemporaryDir folder;
  QString desktop;
};

TEST_P(WindowOwnerLifetime, SurvivesTheTransitionWhileAtWork) {
  const TObjectCase& object = std::get<0>(GetParam());
  const TTransitionCase& transition = std::get<1>(GetParam());
  ComPtr<IInstrument> scope = CreateDemoScope(2);
  const QWidgetList before = QApplication::topLevelWidgets();
  TWorkingObject working;
  working.Held = object.make(scope.get(), *form, folder.path());
  ASSERT_TRUE(working.Held);
  working.Weak.SetIFace(working.Held.get());
  if (transition.listed) {
    const ComPtr<ISignal> signal = QueryAs<ISignal>(working.Held.get());
    if (signal) ActiveSignals().Add(signal.get());
    if (signal || object.heldByItsInstrument) working.Held.reset();
  }
  for (QWidget* window : QApplication::topLevelWidgets())
    if (!before.contains(window) && window->isVisible()) working.Windows.emplace_back(window);
  ASSERT_FALSE(working.Windows.empty());
  ASSERT_TRUE(MeasureOnce(scope.get()));
  Drain();

  const auto ask = [&] { transition.ask(working, scope, form, desktop); };
  TMessageWindow program([&](const TMessage&) {
    ask();
    return 0;
  });
  if (transition.askedByEvent)
    ask();
  else
    ASSERT_TRUE(PostMessage(program.Handle(), kWmUser));
  if (object.work) object.work(working.Object().get());
  Drain();
  if (transition.after) transition.after(form);
  Drain();
  if (transition.windowsGo) {
    for (const QPointer<QWidget>& window : working.Windows) {
      EXPECT_TRUE(!window || !window->isVisible()) << window->metaObject()->className();
    }
  }
  // A device's window holds the device until either goes; the device list, which the test stands
  // in for, lets the device go as it closes it.
  if (const auto device = QueryAs<IKXDevice>(working.Object().get()))
    if (const auto hide = QueryAs<IHideNotify>(device.get())) hide->HideNotify();
}

std::string CellName(const ::testing::TestParamInfo<std::tuple<TObjectCase, TTransitionCase>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(ObjectsStatesTransitions, WindowOwnerLifetime,
                         ::testing::Combine(::testing::ValuesIn(kObjects), ::testing::ValuesIn(kTransitions)),
                         CellName);

}  // namespace

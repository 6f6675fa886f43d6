// SPDX-License-Identifier: GPL-3.0-or-later
// Oscilloscopes arriving in the main window: tree, graph and automatic start, the graph rules,
// arrival while a desktop loads, the active instrument, closing, the recording-index offer,
// the open-device menu and the combination of instruments.

#include "main/tests/arrival_fixture.h"
#include "main/tests/closed_device_item.h"

#include "binding/combi_hw.h"
#include "binding/libkorvex_api.h"
#include "core/resources/data_collector_folder.h"
#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/own_action_manager.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "main/desktop_file_info.h"
#include "main/desktop_info_chunks.h"
#include "main/instrument_arrival.h"
#include "main/instrument_combination.h"
#include "main/instrument_dock.h"
#include "main/object_panel.h"
#include "objectmodel/routines/general_routines.h"
#include "services/app_settings.h"
#include "signals/custom_source.h"
#include "signals/events/source_events.h"
#include "signals/signal_interfaces.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/toolbar_classes_registration.h"
#include "toolbars/toolbar_dock.h"

#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>

namespace {

const QString kInstrument = QStringLiteral("Instrument");

// Counts the name changes (0x10000000) the channels of an instrument report.
class TChannelChanges {
 public:
  // Connects one sink to every channel. The callbacks keep a pointer to this object, so it must
  // stay where it was created.
  explicit TChannelChanges(IInstrument* instrument) {
    for (uint32_t i = 0; i < instrument->GetChannelCount(); ++i) {
      sinks.push_back(std::make_unique<TSourceEventsSingleSink>());
      sinks.back()->OnChangedEvent = [this](void*, IInterface*, uint32_t changes) {
        // Counts per channel: one refresh of an instrument with two channels adds 2. Other bits in
        // the same notification do not matter.
        if (changes & 0x10000000) ++count;
      };
      sinks.back()->Connect(instrument->GetChannel(int32_t(i)).get());
    }
  }
  // Disconnects the sinks so that a later change of a channel does not reach a counter that is
  // gone.
  ~TChannelChanges() {
    for (const auto& sink : sinks) sink->Disconnect();
  }
  int count = 0;
  std::vector<std::unique_ptr<TSourceEventsSingleSink>> sinks;
};

// Returns a plain pointer while the reference taken for it ends here, so it is valid only as long
// as the instrument keeps the channel. It is null if the channel is no source.
ISource* Channel(IInstrument* instrument, int32_t index) {
  return dynamic_cast<ISource*>(instrument->GetChannel(index).get());
}

// The graph that shows the instrument's first channel; null when none does.
TDXGraph* GraphOf(TDXView* view, IInstrument* instrument) {
  // Looks a graph up by its content, because its position depends on how many graphs were made
  // before.
  for (int32_t g = 0; g < view->GraphCount(); ++g)
    if (GraphShows(view->GetGraph(g), Channel(instrument, 0))) return view->GetGraph(g);
  return nullptr;
}

// Compares the scales by identity: the line counts as left if its scale is one of the left scales
// of this graph.
bool OnLeftScale(TDXGraph* graph, TSinkLine* line) {
  for (int k = 0; k < graph->LeftScales().ScaleCount(); ++k)
    if (graph->LeftScales().Scales(k) == static_cast<TCustomScale*>(line->GetScale(0))) return true;
  return false;
}

}  // namespace

TEST_F(ArrivalTest, OpeningAnInstrumentMakesAGraphWithItsFirstChannelAndStartsIt) {
  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  ASSERT_TRUE(scope);
  // The window has an empty graph from the start. The first instrument uses it, so the count stays
  // at 1.
  ASSERT_EQ(form->View()->GraphCount(), 1);
  TDXGraph* graph = form->View()->GetGraph(0);
  ASSERT_EQ(graph->LineCount(), 1);
  EXPECT_TRUE(GraphShows(graph, Channel(scope.get(), 0)));
  EXPECT_TRUE(Measuring(scope.get()));
  EXPECT_TRUE(SameInterface(ActiveInstrument(*form).get(), scope.get()));
  ASSERT_TRUE(IsInObjectTree(*form, scope.get()));
  EXPECT_EQ(ObjectTreeChildCount(*form, nullptr), 1);  // under the instruments
  EXPECT_EQ(GetTreeColor(*form, scope.get()), kTreeColorBlue);
  EXPECT_TRUE(form->FindAction("FAcInstrumentsInfo")->isEnabled());
  EXPECT_TRUE(traces.contains("InstrumentArrival(" + InstrumentShortName(scope.get()) + ")"))
      << traces.join(", ").toStdString();
}

// A desktop makes its instruments while the window shows: the new page is laid out only later.
TEST_F(ArrivalTest, AnInstrumentOpenedWhileTheWindowShowsGetsADockAsHighAsItsToolbars) {
  RegisterToolbarClasses();
  form->show();
  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  ASSERT_TRUE(scope);
  // Several rounds, since handling one layout event can post the next.
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  TInstrumentDock& docks = InstrumentDock(*form);
  ASSERT_EQ(docks.Count(), 1);
  // Rules out an empty page, for which the comparison of heights below would say little.
  EXPECT_GT(docks.Dock(0)->sizeHint().height(), 0);
  EXPECT_EQ(docks.TabControl()->height(), docks.Dock(0)->sizeHint().height() + 4);
}

TEST_F(ArrivalTest, StartAfterOpeningOffLeavesTheInstrumentIdle) {
  // Stored before the instrument opens, because the automatic start belongs to the opening.
  SetIni(kInstrument, "Start after opening", "0");
  const ComPtr<IInstrument> scope = CreateDemoScope(1);
  EXPECT_FALSE(Measuring(scope.get()));
  EXPECT_EQ(form->View()->GetGraph(0)->LineCount(), 1);
}

TEST_F(ArrivalTest, TheFirstHalfOfTheShownChannelsGoLeftTheRestRight) {
  struct Case {
    int channels;
    const char* shown;
    std::vector<TAlign> sides;
  };
  // The side depends on how many channels the instrument has, not on how many are shown: with
  // seven channels and three shown, all three lie in the first half and go left. An odd count
  // rounds up, so a single channel goes left. The second row asks for more channels than exist and
  // gets two.
  const Case cases[] = {
      {4, "4", {TAlign::alLeft, TAlign::alLeft, TAlign::alRight, TAlign::alRight}},
      {2, "4", {TAlign::alLeft, TAlign::alRight}},
      {7, "3", {TAlign::alLeft, TAlign::alLeft, TAlign::alLeft}},
      // Fewer than one channel counts as one.
      {1, "-2", {TAlign::alLeft}},
  };
  // Each case adds an instrument with a graph of its own, so the limit has to be above the number
  // of cases.
  SetIni(kInstrument, "Instruments in graph", "10");
  for (const Case& c : cases) {
    SetIni(kInstrument, "Channels in graph", c.shown);
    const ComPtr<IInstrument> scope = CreateDemoScope(c.channels);
    TDXGraph* graph = GraphOf(form->View(), scope.get());
    if (c.sides.empty()) {
      EXPECT_FALSE(graph) << c.channels;
      continue;
    }
    ASSERT_TRUE(graph) << c.channels;
    ASSERT_EQ(graph->LineCount(), int32_t(c.sides.size())) << c.channels;
    // Lines are in channel order, so line i is compared with side i. A line that is not on a left
    // scale counts as right.
    for (size_t i = 0; i < c.sides.size(); ++i)
      EXPECT_EQ(OnLeftScale(graph, graph->GetLine(int32_t(i))), c.sides[i] == TAlign::alLeft) << c.channels << " " << i;
  }
}

TEST_F(ArrivalTest, InstrumentsInGraphLimitsTheGraphsMadeForNewInstruments) {
  // Two graphs may exist: the second instrument gets a new graph, the third none.
  const ComPtr<IInstrument> first = CreateDemoScope(1);
  const ComPtr<IInstrument> second = CreateDemoScope(1);
  const ComPtr<IInstrument> third = CreateDemoScope(1);
  EXPECT_EQ(form->View()->GraphCount(), 2);
  EXPECT_TRUE(GraphOf(form->View(), first.get()));
  EXPECT_TRUE(GraphOf(form->View(), second.get()));
  EXPECT_FALSE(GraphOf(form->View(), third.get()));
  // With a limit of 0 a new instrument gets no graph, but it is still started: the limit concerns
  // only the display.
  SetIni(kInstrument, "Instruments in graph", "0");
  const ComPtr<IInstrument> fourth = CreateDemoScope(1);
  EXPECT_FALSE(GraphOf(form->View(), fourth.get()));
  EXPECT_TRUE(Measuring(fourth.get()));
}

TEST_F(ArrivalTest, AnInstrumentArrivingWhileADesktopLoadsGetsItsNodeButNoGraphAndNoStart) {
  // Setting the flag by hand replaces a real loading of a desktop; it has to be on during the
  // whole arrival and off again afterwards.
  LoadState(*form).FLoadingDeskTop = true;
  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  LoadState(*form).FLoadingDeskTop = false;
  EXPECT_TRUE(IsInObjectTree(*form, scope.get()));
  EXPECT_EQ(form->View()->GetGraph(0)->LineCount(), 0);
  EXPECT_FALSE(Measuring(scope.get()));
  // Becoming the active instrument does not depend on the flag, unlike the graph and the start.
  EXPECT_TRUE(SameInterface(ActiveInstrument(*form).get(), scope.get()));
}

TEST_F(ArrivalTest, TheActiveInstrumentAloneIsMarkedAndClosingTheLastDisablesTheInformation) {
  const ComPtr<IInstrument> first = CreateDemoScope(1);
  const ComPtr<IInstrument> second = CreateDemoScope(1);
  SetActiveInstrument(*form, first.get());
  EXPECT_EQ(GetTreeColor(*form, first.get()), kTreeColorBlue);
  SetActiveInstrument(*form, second.get());
  EXPECT_EQ(GetTreeColor(*form, first.get()), kNoTreeColor);
  EXPECT_EQ(GetTreeColor(*form, second.get()), kTreeColorBlue);
  // Null is a valid argument and means that no instrument is active: the mark goes and the
  // information action is disabled, although both instruments are still open.
  SetActiveInstrument(*form, nullptr);
  EXPECT_EQ(GetTreeColor(*form, second.get()), kNoTreeColor);
  EXPECT_FALSE(form->FindAction("FAcInstrumentsInfo")->isEnabled());
  // Makes the first one active and closes it last, so at the end no open instrument is left to
  // take over.
  SetActiveInstrument(*form, first.get());
  DeviceListItemOf(second.get())->Close();
  DeviceListItemOf(first.get())->Close();
  // Lets work that the closing has queued run before the state is checked.
  QCoreApplication::processEvents();
  EXPECT_FALSE(ActiveInstrument(*form));
  EXPECT_FALSE(form->FindAction("FAcInstrumentsInfo")->isEnabled());
  // The test still holds a reference, so the pointer can be looked up although the device is
  // closed.
  EXPECT_FALSE(IsInObjectTree(*form, first.get()));
}

TEST_F(ArrivalTest, TheDockFollowsTheActiveInstrument) {
  const ComPtr<IInstrument> first = CreateDemoScope(1);
  const ComPtr<IInstrument> second = CreateDemoScope(1);
  TInstrumentDock& dock = InstrumentDock(*form);
  ASSERT_EQ(dock.Count(), 2);
  // The page of the active instrument is selected, and only its shortcuts work.
  const auto shown = [&dock](IInstrument* active) {
    // An instrument without a page has the index -1. It is tested below because a tab control
    // without a selection reports -1 too, and the two would seem to match.
    const int32_t index = dock.IndexOf(active);
    bool onlyItsShortcuts = true;
    for (int32_t i = 0; i < dock.Count(); ++i)
      onlyItsShortcuts = onlyItsShortcuts && dock.ActionList(i)->ShortCutsEnabled() == (i == index);
    return index >= 0 && dock.TabControl()->currentIndex() == index && onlyItsShortcuts;
  };
  SetActiveInstrument(*form, second.get());
  EXPECT_TRUE(shown(second.get()));
  SetActiveInstrument(*form, first.get());
  EXPECT_TRUE(shown(first.get()));
  {
    // With its signals blocked, the tab control changes its page without telling the window. The
    // first instrument is still active while the page of the second is shown.
    const QSignalBlocker quiet(dock.TabControl());
    dock.TabControl()->setCurrentIndex(dock.IndexOf(second.get()));
  }
  // The active instrument does not change here, so leaving early for an unchanged value would keep
  // the wrong page.
  SetActiveInstrument(*form, first.get());
  EXPECT_TRUE(shown(first.get())) << "the same again still selects its tab";
}

TEST_F(ArrivalTest, ASecondOpenInstrumentRefreshesBothAndClosingBackToOneRefreshesTheRest) {
  const ComPtr<IInstrument> first = CreateDemoScope(1);
  // Connected only after the first instrument has arrived, so its own arrival is not counted.
  TChannelChanges firstChanges(first.get());
  const ComPtr<IInstrument> second = CreateDemoScope(2);
  // The first instrument has one channel, so a single refresh counts as 1. The channels of the
  // second are not watched.
  EXPECT_EQ(firstChanges.count, 1);
  firstChanges.count = 0;
  DeviceListItemOf(second.get())->Close();
  // Going from two open instruments to one refreshes the remaining one again.
  EXPECT_EQ(firstChanges.count, 1);
  firstChanges.count = 0;
  DeviceListItemOf(first.get())->Close();
  EXPECT_EQ(firstChanges.count, 0);  // the last one closed: nobody to refresh
}

TEST_F(ArrivalTest, ClosingAnInstrumentTracesItsRemovalAndDropsTheHandlers) {
  const ComPtr<IInstrument> scope = CreateDemoScope(1);
  // Taken before the closing, so the expected trace does not depend on what a closed instrument
  // still reports.
  const QString name = InstrumentShortName(scope.get());
  DeviceListItemOf(scope.get())->Close();
  EXPECT_TRUE(traces.contains("InstrumentRemoval(" + name + ")"));
  // A change after closing reaches no window: no toolbars are built for it again.
  dynamic_cast<TCustomSettings*>(scope->GetInstrumentSettings().get())->Changed(kInstrumentToolbarsChanged);
  EXPECT_EQ(InstrumentDock(*form).IndexOf(scope.get()), -1);
}

TEST_F(ArrivalTest, ASettingsChangeOfBitTwoRebuildsTheToolbars) {
  const ComPtr<IInstrument> scope = CreateDemoScope(1);
  TInstrumentDock& dock = InstrumentDock(*form);
  ASSERT_EQ(dock.Count(), 1) << "an opened instrument gets its toolbars";
  const QList<TKxSpTBXToolbar*> built = dock.Dock(0)->Toolbars();
  ASSERT_FALSE(built.isEmpty());
  // A QPointer becomes null when its object is deleted, so the check below can tell that the old
  // toolbars are gone. The plain pointers in built dangle by then, and only their number is used.
  const QList<QPointer<TKxSpTBXToolbar>> before(built.begin(), built.end());
  dynamic_cast<TCustomSettings*>(scope->GetInstrumentSettings().get())->Changed(kInstrumentToolbarsChanged);
  ASSERT_EQ(dock.Count(), 1) << "rebuilt in place";
  for (const QPointer<TKxSpTBXToolbar>& toolbar : before) EXPECT_FALSE(toolbar) << "the old toolbars are gone";
  EXPECT_EQ(dock.Dock(0)->Toolbars().size(), built.size());
  // A change without a bit the window reacts to is reported as not handled.
  EXPECT_FALSE(InstrumentSettingsChanged(*form, scope->GetInstrumentSettings().get(), 0x8));
}

TEST_F(ArrivalTest, TheRecordingIndexIsOfferedAfterAStreamingRunOfADesktopThatAsksForIt) {
  // Without the automatic start no measurement interferes with the modes and run ends that the
  // cases set by hand.
  SetIni(kInstrument, "Start after opening", "0");
  const ComPtr<IInstrument> scope = OpenDemo("QV3");
  const QString folder = Path("work/recordings");
  SetIni("DataCollector", "UseUserAutoSavePath", "1");
  SetIni("DataCollector", "UserAutoSavePath", folder);
  // 2024-03-05 06:07:08, days since 1899-12-30.
  const double when = 45356 + (6 * 3600 + 7 * 60 + 8) / 86400.0;
  // The name is the start of the run written as date and time: 06:07:08 becomes 060708, with
  // leading zeros.
  const QString index = folder + "/20240305_060708.kxidx";
  EXPECT_EQ(RecordingIndexFileName(folder, when), index);
  // A folder that already ends in a slash gives the same name, without a second slash.
  EXPECT_EQ(RecordingIndexFileName(folder + "/", when), index);
  WriteFile(index, "[Ch1]\nFileCount=3\n");
  presenter->Answer = [](const QString&) { return mrNo; };  // asked, not loaded
  // The settings that report the run's end, in the run's mode.
  ISettings* settings = scope->GetNextInstrumentSettings().get();

  struct Case {
    bool stream, ask;
    double dateTime;
    bool offered;
  };
  // Only the first case meets all the conditions. Each of the others drops one: the streaming
  // mode, the wish of the desktop to be asked, or the start time, where 0 matches no recording.
  for (const Case c : {Case{true, true, when, true}, Case{false, true, when, false}, Case{true, false, when, false},
                       Case{true, true, 0, false}}) {
    presenter->Messages.clear();
    scope->GetNextInstrumentSettings()->SetMode(c.stream ? mmStream : mmBlock);
    DesktopFileInfoEx(*form).bAskLoadIDX = c.ask;
    dynamic_cast<TCustomSource*>(Channel(scope.get(), 0))->SetDateTime(c.dateTime);
    EXPECT_EQ(InstrumentSettingsChanged(*form, settings, kInstrumentRunEnded), c.offered) << c.stream << c.ask;
    // The return value tells at once whether the offer is made, but the question itself comes from
    // the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter->Messages.size(), c.offered ? 1 : 0) << c.stream << c.ask << c.dateTime;
  }
}

TEST_F(ArrivalTest, TheOpenDeviceMenuListsTheClosedDevicesOfTheKinds) {
  const ComPtr<IInstrument> open = CreateDemoScope(1);
  // The opened demo instrument is already in the list at position 0, so these three follow at 1, 2
  // and 3.
  GetDeviceList().Items().Add(new TClosedDeviceItem(DeviceKindBit(dkScope), "Scope A", 7, true));
  GetDeviceList().Items().Add(new TClosedDeviceItem(DeviceKindBit(dkGenerator), "Generator B", 8, true));
  GetDeviceList().Items().Add(
      new TClosedDeviceItem(DeviceKindBit(dkScope) | DeviceKindBit(dkGenerator), "Both C", 9, false));
  QMenu scopes, none;
  FillOpenDeviceMenu(&scopes, DeviceKindBit(dkScope));
  QStringList captions;
  // Marks disabled entries with a dash. Both C is created with false as its last argument and
  // therefore appears in the menu but cannot be chosen.
  for (QAction* entry : scopes.actions()) captions << entry->text() + (entry->isEnabled() ? "" : " -");
  EXPECT_EQ(captions, QStringList({"Scope A (7)", "Both C (9) -"}));
  EXPECT_TRUE(scopes.menuAction()->isEnabled());
  // The entry carries the position in the device list, not in the menu: Scope A is the first entry
  // but has the position 1.
  EXPECT_EQ(scopes.actions().first()->data().toInt(), 1);
  // No device in the list has this kind bit, so the menu stays empty and its own action is
  // disabled.
  FillOpenDeviceMenu(&none, 4);
  EXPECT_TRUE(none.actions().isEmpty());
  EXPECT_FALSE(none.menuAction()->isEnabled());
  OpenDeviceMenuItemClick(99);  // past the list: nothing
}

TEST_F(ArrivalTest, ACombinationHidesItsMembersAndOrdersThemBySerialNumber) {
  const ComPtr<IInstrument> a = OpenDemo("QV3");
  const ComPtr<IInstrument> b = OpenDemo("QV3");
  // Given in the order b, a, the reverse of opening, so the order inside the combination has to
  // come from the serial numbers.
  std::vector<TInstrumentList> groups = {{ComPtr<IInterface>(b.get()), ComPtr<IInterface>(a.get())}};
  const std::vector<ComPtr<IInstrument>> made = CreateCombinedInstruments(*form, groups);
  ASSERT_EQ(made.size(), 1u);
  const ComPtr<ICombiInstrument> combination = QueryAs<ICombiInstrument>(made[0].get());
  ASSERT_EQ(combination->GetInstrumentCount(), 2);
  EXPECT_LE(combination->GetInstrument(0)->GetNumber(), combination->GetInstrument(1)->GetNumber());
  // The combination offers the channels of all its members.
  EXPECT_EQ(made[0]->GetChannelCount(), a->GetChannelCount() + b->GetChannelCount());
  EXPECT_FALSE(IsInObjectTree(*form, a.get()));
  EXPECT_TRUE(IsInObjectTree(*form, made[0].get()));  // it arrived through the device list
  // The trace names the members in the order they were given, not in the order of their numbers.
  EXPECT_TRUE(traces.contains("CreateCombiInstrument(" + InstrumentShortName(b.get()) + "," +
                              InstrumentShortName(a.get()) + ")"))
      << traces.join(", ").toStdString();
}

namespace {

// An instrument of the hardware library as far as combining goes: a handle and a number.
class TLibraryDevice : public TKXObject, public virtual ILibKorvexDevice {
 public:
  explicit TLibraryDevice(uint32_t handle) : TKXObject(nullptr), FHandle(handle) {}
  uint32_t Handle() override { return FHandle; }
  TCustomLibKorvexBattery* Battery() override { return nullptr; }

 protected:
  // Combining reaches a device through its interfaces, so the two of the library are offered here
  // and all others are left to the base class.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ILibKorvexDevice::IID) return Provide<ILibKorvexDevice>(this, obj);
    if (iid == ILibKorvexObject::IID) return Provide<ILibKorvexObject>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }

 private:
  uint32_t FHandle;
};

// Global because the library calls through a plain function pointer, which cannot carry a
// reference to a local list.
std::vector<std::vector<uint32_t>> gCombineCalls;
uint32_t RefuseToCombine(const korvex_hw_handle* handles, uint32_t count) {
  // Copies the handles, since the array belongs to the caller and need not outlive the call.
  gCombineCalls.emplace_back(handles, handles + count);
  // A handle of 0 stands for no device, which is how the library refuses.
  return 0;
}

}  // namespace

TEST_F(ArrivalTest, TheLibraryIsAskedOnceWithTheHandlesInSerialNumberOrderAndARefusalFallsBack) {
  // The list is shared by the process and may hold calls from an earlier run of the test.
  gCombineCalls.clear();
  TLibKorvexApiOverride library(LibKorvex().devicelist_create_combined_device, &RefuseToCombine);
  auto device = [](uint32_t number, uint32_t handle) {
    const ComPtr<TLibraryDevice> made(NewObject<TLibraryDevice>(handle));
    made->SetNumber(number);  // after construction, which draws a number of its own
    return ComPtr<IInterface>(static_cast<ILibKorvexDevice*>(made.get()));
  };
  // The numbers 30, 10, 20 come with the handles 3, 1, 2. Sorted by number to 10, 20, 30 they give
  // the handles 1, 2, 3, which is the one call expected below.
  std::vector<TInstrumentList> groups = {{device(30, 3), device(10, 1), device(20, 2)}};
  EXPECT_TRUE(CreateCombinedInstruments(*form, groups).empty());  // nothing the application can combine either
  EXPECT_EQ(gCombineCalls, (std::vector<std::vector<uint32_t>>{{1, 2, 3}}));
  // A member of another origin: the library is not asked.
  gCombineCalls.clear();
  const ComPtr<IInstrument> demo = OpenDemo("QV3");
  // The demo instrument has no handle of the library, so one such member is enough to keep the
  // whole group from it.
  EXPECT_FALSE(TryCombineInHardwareLibrary({device(5, 9), ComPtr<IInterface>(demo.get())}));
  EXPECT_TRUE(gCombineCalls.empty());
}

TEST_F(ArrivalTest, InstrumentsOpenedBeforeTheWindowIsReadyJoinItAtTheDeferredStartup) {
  // Closes the window of the fixture first, so that the instrument opens while no window exists to
  // receive it.
  form.reset();
  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  form = std::make_unique<TLMSMainForm>();
  EXPECT_FALSE(IsInObjectTree(*form, scope.get()));  // still initialising
  QElapsedTimer clock;
  clock.start();
  while (form->Initializing() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(IsInObjectTree(*form, scope.get()));
  EXPECT_TRUE(SameInterface(ActiveInstrument(*form).get(), scope.get()));
  EXPECT_TRUE(GraphShows(form->View()->GetGraph(0), Channel(scope.get(), 0)));
  // Joining late has the same results as an arrival in a finished window: tree node, active
  // instrument, graph and start.
  EXPECT_TRUE(Measuring(scope.get()));
}

TEST_F(ArrivalTest, ClosingTheActiveInstrumentMakesAnotherOpenOneActive) {
  const ComPtr<IInstrument> first = CreateDemoScope(1);
  const ComPtr<IInstrument> second = CreateDemoScope(1);
  SetActiveInstrument(*form, second.get());
  // Closes the active instrument while another is still open, so the activity has to pass on
  // instead of ending.
  DeviceListItemOf(second.get())->Close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(SameInterface(ActiveInstrument(*form).get(), first.get()));
  EXPECT_EQ(GetTreeColor(*form, first.get()), kTreeColorBlue);
  EXPECT_TRUE(form->FindAction("FAcInstrumentsInfo")->isEnabled());
}

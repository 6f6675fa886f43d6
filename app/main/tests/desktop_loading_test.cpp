/*
 * Loads desktop files into a main window and checks what becomes of instruments, generators,
 * signal objects, graphs and window settings, both the stored ones and those open before. A test
 * writes its file chunk by chunk through WriteDesktop or saves the real window with
 * SaveDesktopToFile, then calls Load and looks at the open instruments, the active signals, the
 * view or the messages the presenter collected. Two small signal classes, registered in SetUp,
 * stand for stored objects; the source has a static hook that lets a test look into a load under
 * way or break it. The device list, the signal list and that hook outlive single objects, so tests
 * empty them where leftovers would change a result.
 */
#include "main/tests/loading_fixture.h"
#include "main/tests/generator_window.h"

#include "binding/device_list_item_unknown_origin.h"
#include "binding/device_locations.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/tasks/string_poster.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/own_form.h"
#include "generator/valid_fg.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "main/demo_device_info.h"
#include "main/desktop_file_info.h"
#include "main/desktop_writer.h"
#include "main/device_settings_loading.h"
#include "signals/connection_list.h"
#include "signals/custom_sink.h"
#include "signals/custom_source.h"
#include "signals/signal_group.h"
#include "signals/signal_registry.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <stdexcept>

namespace {

// Source that can be stored in a desktop and that calls the test back while it is read.
class TDeskSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{2B7E6C1A-5D94-4F3E-A1C8-7E0D9B4F6A21}");
  static constexpr const char* kClassName = "TDeskSource";
  explicit TDeskSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TDeskSource>(); }
  // Called whenever a stored source is read, in the middle of its desktop's load.
  static inline std::function<void()> OnLoad;

 protected:
  // The hook runs after the base class has read its data. An exception thrown by it leaves through
  // this method into the desktop's load, which is how a test makes a load fail midway.
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override {
    const uint32_t result = TCustomSource::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
    if (OnLoad) OnLoad();
    return result;
  }
};

// Sink for the wiring test. A maximum of 0 does not refuse sources here: the test connects two of
// them.
class TDeskSink : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{2B7E6C1A-5D94-4F3E-A1C8-7E0D9B4F6A22}");
  static constexpr const char* kClassName = "TDeskSink";
  explicit TDeskSink(IInterface* controller) : TCustomSink(controller) { SetMaxSourceCount(0); }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TDeskSink>(); }
};

// Identity that no class is registered under; it differs from the two above in its last digit.
const QUuid kUnknownClass = KxGuid("{2B7E6C1A-5D94-4F3E-A1C8-7E0D9B4F6A2F}");

class DesktopLoadingTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    AvailableSignals().AddLocalSignal(SignalClassOf<TDeskSource>(), "Desk source", signal_kind::Source, 0);
    AvailableSignals().AddLocalSignal(SignalClassOf<TDeskSink>(), "Desk sink", signal_kind::Sink, 0);
  }
  void TearDown() override {
    // The hook is static and may hold a lambda with references to a finished test's local
    // variables, so it must not stay set for the next test.
    TDeskSource::OnLoad = nullptr;
    LoadingTest::TearDown();
  }
  // Two stored instruments of 2 and 4 channels, made as demo instruments and dropped again;
  // withSource: a source object stored after them.
  QString TwoInstrumentDesktop(const QString& name, bool running, bool withSource = false) {
    const ComPtr<IInstrument> a = CreateDemoScope(2), b = CreateDemoScope(4);
    // Requested before saving, so that the file stores the instruments as measuring.
    if (running) a->RequestMeasurements(-1), b->RequestMeasurements(-1);
    const QString path = WriteDesktop(name, [&](TIFFStream* file, PChunkItem desk) {
      SaveInstrument(a.get(), file, desk);
      SaveInstrument(b.get(), file, desk);
      if (!withSource) return;
      const ComPtr<TDeskSource> source(NewObject<TDeskSource>(nullptr));
      // SaveToIFFStream gets the chunk by reference and may change it, so it works on a copy and
      // desk stays the parent.
      PChunkItem chunk = desk;
      bool parent = true;
      source->SaveToIFFStream(file, chunk, parent, 0);
      source->Hide();
    });
    // Done after the file is written, so the stored state keeps what running asked for.
    a->SetSetting4(0);
    b->SetSetting4(0);
    // With the list emptied, the instruments found after a load must have been made by that load.
    // The events are processed so that work still queued for the dropped ones does not reach into
    // it.
    GetDeviceList().Items().Clear();
    QCoreApplication::processEvents();
    return path;
  }
  // Counts the messages that match the two texts joined as one; either text alone is not counted.
  int DemoInformationShown() const {
    return int(presenter->Messages.count(
        TextOfIDs({KXID_NO_INSTRUMENT_WAS_FOUND, KXID_A_DEMO_INSTRUMENT_MEASURES_IN_ITS_PLACE})));
  }
};

TEST_F(DesktopLoadingTest, WithNothingConnectedEveryStoredInstrumentBecomesADemoInstrument) {
  const QString desktop = TwoInstrumentDesktop("demo.kxs", false);
  EXPECT_TRUE(Load(desktop, QStringLiteral("d")));
  const std::vector<ComPtr<IInstrument>> open = GetOpenInstruments();
  // The list was emptied when the file was made, so these two are new, in the order they were
  // stored: 2 channels, then 4.
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0]->GetChannelCount(), 2u);
  EXPECT_EQ(open[1]->GetChannelCount(), 4u);
  QCoreApplication::processEvents();
  // One message covers both instruments, not one for each.
  EXPECT_EQ(DemoInformationShown(), 1) << presenter->Messages.join(" | ").toStdString();
}

TEST_F(DesktopLoadingTest, ADesktopWithoutInstrumentsStopsTheOpenOnes) {
  const ComPtr<IInstrument> open = CreateDemoScope(2);
  open->RequestMeasurements(-1);
  // The function writes nothing, so the desktop has no instrument chunk at all.
  const QString desktop = WriteDesktop("empty.kxs", [](TIFFStream*, PChunkItem) {});
  EXPECT_TRUE(Load(desktop, QStringLiteral("d")));
  EXPECT_FALSE(InstrumentIsMeasuring(open.get()));
  // The instrument is stopped but stays open.
  EXPECT_EQ(GetOpenInstruments().size(), 1u);
}

// A generator that the desktop does not store is released: its window closes, its output goes off.
TEST_F(DesktopLoadingTest, ADesktopWithoutGeneratorsReleasesTheOpenOnes) {
  const ComPtr<TValidFG> generator(NewObject<TValidFG>(QStringLiteral("QV5")));
  // The cast picks one interface of the generator, through which it is handed on as IInterface.
  GetDeviceList().Items().Add(new TDeviceListItemUnknownOrigin(
      ComPtr<IInterface>(static_cast<IFunctionGenerator*>(generator.get())), DeviceLocationDemo()));
  const auto windowShown = [&generator] { return GeneratorWindowShown(generator.get()); };
  generator->GetCurrent()->SetOutputOn(true);
  generator->ShowControlForm();
  // Window and output are checked as on before the load, so that finding both off afterwards is
  // the load's doing.
  ASSERT_TRUE(windowShown());
  ASSERT_TRUE(generator->GetCurrent()->GetOutputOn());
  EXPECT_TRUE(Load(WriteDesktop("no generator.kxs", [](TIFFStream*, PChunkItem) {}), QStringLiteral("d")));
  QCoreApplication::processEvents();
  EXPECT_FALSE(windowShown());
  EXPECT_FALSE(generator->GetCurrent()->GetOutputOn());
  generator->HideNotify();
}

TEST_F(DesktopLoadingTest, InstrumentsStartOnlyWhenTheWholeDesktopIsLoaded) {
  // The source is stored behind both instruments, so when its hook runs the two have already been
  // read.
  const QString desktop = TwoInstrumentDesktop("running.kxs", true, true);
  // Both variables start with values that fail the checks below, so the test cannot pass if the
  // hook never runs.
  int waiting = -1;
  bool measuringMeanwhile = true;
  TDeskSource::OnLoad = [&] {
    waiting = int(LoadState(*form).FInstrumentsToStartAfterLoadingDesktop.size());
    // Cleared first, then set again by any instrument found measuring at this moment.
    measuringMeanwhile = false;
    for (const ComPtr<IInstrument>& instrument : GetOpenInstruments())
      measuringMeanwhile = measuringMeanwhile || InstrumentIsMeasuring(instrument.get());
  };
  EXPECT_TRUE(Load(desktop, QStringLiteral("d")));
  // Both running instruments are queued while the source is read; after the load the queue is
  // empty and they measure.
  EXPECT_EQ(waiting, 2);
  EXPECT_FALSE(measuringMeanwhile);
  for (const ComPtr<IInstrument>& instrument : GetOpenInstruments())
    EXPECT_TRUE(InstrumentIsMeasuring(instrument.get()));
  EXPECT_FALSE(LoadState(*form).FLoadingDeskTop);
  EXPECT_TRUE(LoadState(*form).FInstrumentsToStartAfterLoadingDesktop.empty());
}

TEST_F(DesktopLoadingTest, AFailedDesktopLeavesNothingWaitingToStart) {
  // As the source comes last, two instruments are already waiting when it throws, so there is
  // something to clean up.
  const QString desktop = TwoInstrumentDesktop("failing.kxs", true, true);
  TDeskSource::OnLoad = [] { throw std::runtime_error("damaged"); };
  EXPECT_FALSE(Load(desktop, QStringLiteral("d")));
  // The text of the exception reaches the user as the first message.
  EXPECT_EQ(presenter->Messages.value(0), "damaged");
  EXPECT_FALSE(LoadState(*form).FLoadingDeskTop);
  EXPECT_TRUE(LoadState(*form).FInstrumentsToStartAfterLoadingDesktop.empty());
  // A later settings load starts its instrument at once again.
  GetOpenInstruments()[0]->RequestMeasurements(-1);
  // Written while the instrument measures; it is stopped after that, so measuring again can only
  // come from the settings load.
  const QString running = WriteInstrumentFile("again.kxs", GetOpenInstruments()[0].get());
  GetOpenInstruments()[0]->SetSetting4(0);
  EXPECT_TRUE(Load(running, QStringLiteral("s0")));
  EXPECT_TRUE(InstrumentIsMeasuring(GetOpenInstruments()[0].get()));
}

// The object left out is named in the debug log, with the reason.
TEST_F(DesktopLoadingTest, StoredObjectsAreWiredAgainAroundAClassThatCannotBeMade) {
  const ComPtr<TDeskSource> first(NewObject<TDeskSource>(nullptr)), lost(NewObject<TDeskSource>(nullptr));
  const ComPtr<TDeskSink> sink(NewObject<TDeskSink>(nullptr));
  first->SetAlias("first");
  sink->SetAlias("sink");
  // The sink gets a source that will load and one that will not, so one of its two connections
  // must be dropped.
  ASSERT_EQ(sink->ConnectSource(first.get()), connect_result::Done);
  ASSERT_EQ(sink->ConnectSource(lost.get()), connect_result::Done);
  const ComPtr<TCustomSignalGroup> group(NewObject<TCustomSignalGroup>(nullptr));
  // The group takes the objects in the same order as they are written below, with the lost one
  // first. Leaving it out therefore shifts the places of both others.
  for (ISignal* member :
       {static_cast<ISignal*>(lost.get()), static_cast<ISignal*>(first.get()), static_cast<ISignal*>(sink.get())})
    group->Add(member);
  const QString desktop = WriteDesktop("objects.kxs", [&](TIFFStream* file, PChunkItem desk) {
    for (ISignal* member :
         {static_cast<ISignal*>(lost.get()), static_cast<ISignal*>(first.get()), static_cast<ISignal*>(sink.get())}) {
      PChunkItem chunk = desk;
      bool parent = true;
      member->SaveToIFFStream(file, chunk, parent, 0);
      // After the save, chunk is the object's own chunk, so this replaces the class identity of
      // that object alone.
      if (member == lost.get()) TIFFHelper(file, chunk).WriteGUID(iffid::CLID, kUnknownClass);
    }
    TMSMOConnectionList::CreateFromMSMO(group.get()).SaveToIFFStream(*file, desk, true);
  });
  // The group and the objects are taken away before the load, so that the signals found later are
  // the loaded ones.
  group->Clear();
  for (IHide* object :
       {static_cast<IHide*>(sink.get()), static_cast<IHide*>(first.get()), static_cast<IHide*>(lost.get())})
    object->Hide();

  // Must come before the load, or the lines posted by it would have nowhere to wait.
  InitializeStringPoster();
  EXPECT_TRUE(Load(desktop, QStringLiteral("d")));
  // The lines posted during the load wait for the consumer and reach it as it is set.
  QStringList debugLog;
  StringPoster->SetConsumer([&](const QStringList& lines) { debugLog += lines; });
  FinalizeStringPoster();
  // The log counts stored objects from 1, and the lost object was stored first.
  EXPECT_TRUE(
      debugLog.contains(QStringLiteral("The desktop's stored object 1 (\"SRC \", class "
                                       "{2B7E6C1A-5D94-4F3E-A1C8-7E0D9B4F6A2F}) was not loaded: no class "
                                       "of that identity is registered.")))
      << debugLog.join(u'\n').toStdString();
  // Two of three objects remain: stored objects 2 and 3 are now signals 0 and 1.
  ASSERT_EQ(ActiveSignals().Count(), 2);
  const ComPtr<ISource> loadedFirst = QueryAs<ISource>(ActiveSignals().GetSignal(0).get());
  const ComPtr<ISink> loadedSink = QueryAs<ISink>(ActiveSignals().GetSignal(1).get());
  ASSERT_TRUE(loadedFirst && loadedSink);
  EXPECT_EQ(loadedFirst->GetAlias(), "first");
  // The connection to the lost source is gone, and the other one leads to the loaded first source
  // although that source has moved up a place.
  ASSERT_EQ(loadedSink->GetSourceCount(), 1);
  EXPECT_TRUE(SameObject(loadedSink->GetSource(0).get(), loadedFirst.get()));
  // Runs from the end, so an object that leaves the list does not shift those still to be hidden.
  for (int32_t i = ActiveSignals().Count() - 1; i >= 0; --i)
    if (const ComPtr<IHide> hide = QueryAs<IHide>(ActiveSignals().GetSignal(i).get())) hide->Hide();
}

TEST_F(DesktopLoadingTest, TheSummaryOfAStoredInstrumentNamesItsHighestEnabledChannel) {
  const ComPtr<IInstrument> instrument = CreateDemoScope(4);
  // Switches the channels in order, one flag for each, saves the instrument and returns the
  // summary read back from it.
  auto summary = [&](std::initializer_list<bool> enabled) {
    int32_t i = 0;
    for (bool on : enabled) instrument->GetChannel(i++)->GetNextChannelSettings()->SetEnabled(on);
    TDemoDeviceChunkInfo info;
    WriteDesktop("summary.kxs", [&](TIFFStream* file, PChunkItem desk) {
      SaveInstrument(instrument.get(), file, desk);
      // Read while the file is still open for writing; the instrument is the first thing stored,
      // so desk->pDeeper is its chunk.
      ReadDemoDeviceChunkInfo(file, desk->pDeeper, info);
    });
    return info;
  };
  // Channels 0 and 2 are on, so the highest index is 2; with none on it is -1. The channel count
  // below stays 4 with a single channel on, as it counts all channels.
  EXPECT_EQ(summary({true, false, true, false}).nHighestActiveChannelIndex, 2);
  EXPECT_EQ(summary({false, false, false, false}).nHighestActiveChannelIndex, -1);
  EXPECT_EQ(summary({false, false, false, true}).dwChannelCount, 4u);
}

TEST_F(DesktopLoadingTest, ADesktopOfCombinedInstrumentsOffersToCombineOpenInstrumentsThatMakeIt) {
  // The identity stored for each member below is made of this entry's two numbers: 0x51 in the
  // upper 32 bits and 0x41 in the lower.
  SetClassicInstrumentTable({{"QC4", 0x41, 0x51, 13}});
  // A combined instrument of two coupled four-channel instruments.
  const QString desktop = WriteDesktop("combined.kxs", [](TIFFStream* file, PChunkItem desk) {
    // A combined instrument is an instrument chunk that holds one more instrument chunk for each
    // member. Its channel count of 8 is the sum of the two members' 4.
    PChunkItem combined = file->AddStdChunkIn(desk, iffid::RIFF, iffid::INST);
    TIFFHelper(file, combined).WriteUInt64(TFourChars("DVID"), 2);
    TIFFHelper(file, combined).WriteDWORD(iffid::OCNT, 8);
    for (const uint32_t number : {11u, 12u}) {
      TIFFHelper member(file, file->AddStdChunkIn(combined, iffid::RIFF, iffid::INST));
      member.WriteUInt64(TFourChars("DVID"), uint64_t(0x51) << 32 | 0x41);
      member.WriteDWORD(iffid::OCNT, 4);
      member.WriteDWORD(iffid::NUM, number);
    }
  });
  // The three texts joined by line breaks must match the shown message exactly, as it is looked up
  // as a whole.
  const QString question =
      TextOfIDs({KXID_DESKTOP_HOLDS_COMBINED_INSTRUMENT, KXID_CONNECTED_INSTRUMENTS_CAN_COMBINE, KXID_COMBINE_THEM_NOW},
                QStringLiteral("\r\n"));
  const ComPtr<IInstrument> a = CreateDemoScope(4), b = CreateDemoScope(4);
  EXPECT_TRUE(Load(desktop, QStringLiteral("d")));
  EXPECT_FALSE(presenter->Messages.contains(question)) << "demo instruments have no coupling board";
  // The instruments now get other device IDs; nothing else changes between the two loads, so the
  // question comes from these.
  DeviceListItemOf(a.get())->ID = 13;
  DeviceListItemOf(b.get())->ID = 20;
  EXPECT_TRUE(Load(desktop, QStringLiteral("d")));
  EXPECT_EQ(presenter->Messages.count(question), 1);
  // The two instruments are still open separately after the question.
  EXPECT_EQ(GetOpenInstruments().size(), 2u);
  // The table is set through a free function and not held by the fixture, so it is emptied again
  // for the tests that follow.
  SetClassicInstrumentTable({});
}

TEST_F(DesktopLoadingTest, AnOlderDesktopGetsOneGraphPerStoredGraph) {
  TDXView& view = *form->View();
  ASSERT_EQ(view.GraphCount(), 1);
  // The graph chunks are empty: their number alone decides how many graphs the view gets.
  const QString three = WriteDesktop("three.kxs", [](TIFFStream* file, PChunkItem desk) {
    for (int i = 0; i < 3; ++i) file->AddStdChunkIn(desk, iffid::RIFF, iffid::GRPH);
  });
  EXPECT_TRUE(Load(three, QStringLiteral("d")));
  EXPECT_EQ(view.GraphCount(), 3);
  const QString one = WriteDesktop(
      "one.kxs", [](TIFFStream* file, PChunkItem desk) { file->AddStdChunkIn(desk, iffid::RIFF, iffid::GRPH); });
  // Loading must also take graphs away: the view goes from three back to one.
  EXPECT_TRUE(Load(one, QStringLiteral("d")));
  EXPECT_EQ(view.GraphCount(), 1);
}

TEST_F(DesktopLoadingTest, GraphsOfAnOlderDesktopGoBackIntoTheirOwnWindows) {
  TDXView& view = *form->View();
  ASSERT_EQ(view.GraphCount(), 1);
  // Stored at twice the screen's density: the bounds come back halved.
  const auto graph = [](TIFFStream* file, PChunkItem desk, bool ownWindow) {
    TIFFHelper helper(file, file->AddStdChunkIn(desk, iffid::RIFF, iffid::GRPH));
    // Left, top, right and bottom. At 192 dots per inch against 96 they halve to 100, 120, 500,
    // 420, which is the rectangle at 100,120 of 400 × 300 checked below.
    const int32_t bounds[4] = {200, 240, 1000, 840};
    helper.Write(iffid::RECT, bounds, sizeof bounds);
    helper.WriteWord(TFourChars("SPPI"), 192);
    helper.WriteDWORD(TFourChars("WIND"), ownWindow ? 1 : 0);
  };
  const QString desktop = WriteDesktop("windows.kxs", [&](TIFFStream* file, PChunkItem desk) {
    graph(file, desk, true);
    graph(file, desk, false);
    graph(file, desk, true);
  });
  // With as many graphs as stored ones nothing moves.
  const QString single =
      WriteDesktop("single.kxs", [&](TIFFStream* file, PChunkItem desk) { graph(file, desk, true); });
  EXPECT_TRUE(Load(single, QStringLiteral("d")));
  ASSERT_EQ(view.GraphCount(), 1);
  // The stored graph asks for its own window, but as the only graph it stays in the view.
  EXPECT_FALSE(view.GetGraph(0)->IsGraphOnOwnForm());

  // Loaded twice: the windows of the first load go with it.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_TRUE(Load(desktop, QStringLiteral("d")));
    ASSERT_EQ(view.GraphCount(), 3);
    // The view's only graph leaves it for its window once another graph keeps the view.
    EXPECT_TRUE(view.GetGraph(0)->IsGraphOnOwnForm());
    EXPECT_FALSE(view.GetGraph(1)->IsGraphOnOwnForm());
    EXPECT_TRUE(view.GetGraph(2)->IsGraphOnOwnForm());
    EXPECT_EQ(view.GetGraph(2)->window()->geometry(), QRect(100, 120, 400, 300));
  }
  // The windows of the graphs the second load cleared went with them.
  int32_t windows = 0;
  // Counts the graph windows of the whole application, so a window left by the first pass would be
  // found here although the view no longer knows it.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (const auto* own = qobject_cast<TOwnForm*>(window)) {
      ++windows;
      EXPECT_TRUE(own->findChild<TDXGraph*>()) << "an empty graph window was left";
    }
  // Two of the three stored graphs ask for a window; windows kept from the first pass would make
  // it four.
  EXPECT_EQ(windows, 2);
  // Damaged bounds leave the window's place to the platform.
  const QString damaged = WriteDesktop("damaged.kxs", [&](TIFFStream* file, PChunkItem desk) {
    // An ordinary graph goes first, so that the damaged one is not the only graph and can leave
    // the view.
    graph(file, desk, false);
    TIFFHelper helper(file, file->AddStdChunkIn(desk, iffid::RIFF, iffid::GRPH));
    // Right and bottom lie before left and top: the width would be -600 and the height -400.
    const int32_t bounds[4] = {500, 500, -100, 100};
    helper.Write(iffid::RECT, bounds, sizeof bounds);
    helper.WriteDWORD(TFourChars("WIND"), 1);
  });
  EXPECT_TRUE(Load(damaged, QStringLiteral("d")));
  ASSERT_EQ(view.GraphCount(), 2);
  EXPECT_TRUE(view.GetGraph(1)->IsGraphOnOwnForm());
  // The graph still gets its window, but the corner from the damaged bounds is not used.
  EXPECT_NE(view.GetGraph(1)->window()->geometry().topLeft(), QPoint(500, 500));
}

TEST_F(DesktopLoadingTest, ATruncatedDesktopIsReportedOrLoadedAsFarAsItGoes) {
  QFile whole(TwoInstrumentDesktop("whole.kxs", false));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  // The cuts fall inside the first chunk's header, right after it, a little further on, in the
  // middle of the data and 3 bytes before the end.
  for (qsizetype cut :
       {qsizetype(4), qsizetype(12), qsizetype(40), bytes.size() / 3, bytes.size() / 2, bytes.size() - 3}) {
    QFile part(Path("work/cut.kxs"));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly | QIODevice::Truncate));
    part.write(bytes.left(cut));
    part.close();
    // Emptied for each cut, or a message from an earlier one would hide a failure that reports
    // nothing.
    presenter->Messages.clear();
    const bool loaded = Load(part.fileName(), QStringLiteral("d"));
    EXPECT_TRUE(loaded || !presenter->Messages.isEmpty()) << "a failure is reported, cut at " << cut;
    // Whatever the outcome, the window must not stay in its loading state.
    EXPECT_FALSE(LoadState(*form).FLoadingDeskTop);
  }
}

TEST_F(DesktopLoadingTest, ALaidOutDesktopBuildsOneGraphPerStoredGraphInItsLayout) {
  TDXView& view = *form->View();
  ASSERT_TRUE(view.CreateEmptyGraph(-1));
  // Marks the second graph alone, so that settings given to the wrong graph are noticed.
  view.GetGraph(1)->SetShowZeroH(true);
  const QString desktop = Path("work/layout.kxs");
  SaveDesktopToFile(*form, desktop, {}, 0, false);
  // After saving, a third graph is added and the mark removed, so both the count and the setting
  // must come from the file.
  ASSERT_TRUE(view.CreateEmptyGraph(-1));
  view.GetGraph(1)->SetShowZeroH(false);
  EXPECT_TRUE(Load(desktop, QStringLiteral("d")));
  ASSERT_EQ(view.GraphCount(), 2);
  EXPECT_EQ(view.GraphsInsideCount(), 2);
  EXPECT_FALSE(view.GetGraph(0)->ShowZeroH());
  EXPECT_TRUE(view.GetGraph(1)->ShowZeroH()) << "each graph takes its stored settings";
}

TEST_F(DesktopLoadingTest, ALaidOutDesktopPlacesTheGraphTheWorkspaceKeptAsANewOne) {
  TDXView& view = *form->View();
  ASSERT_TRUE(view.CreateEmptyGraph(-1));
  view.GetGraph(0)->SetShowZeroH(true);
  const QString desktop = Path("work/kept graph.kxs");
  SaveDesktopToFile(*form, desktop, {}, 0, false);
  // The opposite of what was stored, so the graph must really read its settings again.
  view.GetGraph(0)->SetShowZeroH(false);
  TDXGraph* kept = view.GetGraph(0);

  EXPECT_TRUE(Load(desktop, QStringLiteral("d")));
  ASSERT_EQ(view.GraphCount(), 2);
  // Compares addresses: the first graph must be the same object as before the load, not an equal
  // one.
  ASSERT_EQ(view.GetGraph(0), kept) << "the graph the cleared workspace keeps is not made anew";
  EXPECT_TRUE(kept->ShowZeroH()) << "it takes the first stored graph's settings";
  EXPECT_FALSE(view.GetGraph(1)->ShowZeroH());
  EXPECT_EQ(view.GraphsInsideCount(), 2);
  for (int32_t g = 0; g < view.GraphCount(); ++g) EXPECT_FALSE(view.GetGraph(g)->isHidden()) << g;
  EXPECT_NE(kept->parentWidget(), view.GetGraph(1)) << "in its stored place beside the other";
}

TEST_F(DesktopLoadingTest, TheWindowLearnsTheDesktopsDescriptionSaveOptionsAndTemplateSettings) {
  // The name is taken from the window's own table, so the settings written below address the same
  // toolbar that ToolbarShown(2) asks for.
  const QString toolbar = QString::fromLatin1(kMainToolbarNames[2]);
  auto fill = [&toolbar](TIFFStream* file, PChunkItem desk) {
    PChunkItem description = file->AddStdChunkIn(desk, iffid::RIFF, iffid::DESC);
    const QString text = QStringLiteral("Bench");
    // The description's chunk is named by a language identifier instead of letters: bytes 0x09,
    // 0x04 are 0x0409 in little-endian order, US English.
    TFourChars english;
    english.c[0] = char(0x09);
    english.c[1] = char(0x04);
    // The size is in bytes, two for each UTF-16 unit: "Bench" takes 10, with no terminating zero.
    file->WriteChunkIn(description, english, text.utf16(), uint32_t(text.size() * 2), false);
    TIFFHelper helper(file, desk);
    helper.WriteDWORD(iffid::SAVO, 7);
    helper.WriteAnsiString(iffid::TINI, "[Main toolbars]\r\n" + toolbar.toLatin1() + "=0\r\n");
  };
  const auto info = [this] {
    const TKXFileInfo& desktop = DesktopFileInfo(*form);
    return QStringLiteral("%1|%2|%3|%4")
        .arg(QFileInfo(desktop.wsFileName).fileName(), desktop.wsDescription)
        .arg(desktop.dwSaveOptions)
        .arg(desktop.bIsHiddenFile);
  };
  // The toolbar has to be visible first, or finding it hidden after the load would prove nothing.
  ASSERT_TRUE(form->ToolbarShown(2));
  EXPECT_TRUE(Load(WriteDesktop("bench.kxs", fill), QStringLiteral("d")));
  EXPECT_EQ(info(), "bench.kxs|Bench|7|0");
  EXPECT_FALSE(form->ToolbarShown(2)) << "the desktop's template settings hide the toolbar";
  EXPECT_TRUE(Load(WriteDesktop("bench.kxf", fill), QStringLiteral("l")));
  // The same content under the other extension and load option gives the same description and save
  // options, but the file now counts as hidden.
  EXPECT_EQ(info(), "bench.kxf|Bench|7|1");
}

}  // namespace

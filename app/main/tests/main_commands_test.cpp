// SPDX-License-Identifier: GPL-3.0-or-later
// The window placement switch, reference switches, the desktop's title and recent files, dropped
// files and the standalone-instruments monitor lock.

#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/sink_line.h"
#include "main/desktop_file_info.h"
#include "main/desktop_writer.h"
#include "main/dropped_files.h"
#include "main/main_commands.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "main/reference_switches.h"
#include "main/standalone_monitor_lock.h"
#include "main/stored_devices.h"
#include "main/window_placement.h"
#include "services/recent_files.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"
#include "signals/tests/graph_test_objects.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The two areas differ by 40 in height so that the table can tell them apart. Percentages refer to
// the work area: 50% centred gives a top of (1000 - 500) / 2 = 250. The limits refer to the
// desktop: a window pushed up from below ends at 1040, hence its top of 840.
const QRect kWorkArea(0, 0, 1600, 1000);
const QRect kDesktop(0, 0, 1600, 1040);

// before holds the bounds passed in and after those expected back; ok is the expected return
// value.
struct PlacementCase {
  const char* spec;
  QRect before;
  bool ok;
  QRect after;
};
// Two values are a size, centred; four are left, top, width and height. On an axis where the
// window leaves the desktop, the size becomes 300 wide or 200 high and the window is set against
// that edge: 1500 + 400 exceeds 1600, so left becomes 1600 - 300 = 1300. The other axis keeps its
// values, even a height of 100. Unreadable values give false, three values give true, and both
// leave the bounds as they were.
const PlacementCase kPlacements[] = {
    {"50%,50%", {10, 10, 300, 300}, true, {400, 250, 800, 500}},
    {"full", {10, 10, 300, 300}, true, kWorkArea},
    {"FULL", {10, 10, 300, 300}, true, kWorkArea},
    {"10,20,640,480", {0, 0, 100, 100}, true, {10, 20, 640, 480}},
    {"25%,10%,50%,50%", {0, 0, 100, 100}, true, {400, 100, 800, 500}},
    {"10,10,x,20", {5, 6, 700, 500}, false, {5, 6, 700, 500}},
    {"10%%,20", {5, 6, 700, 500}, false, {5, 6, 700, 500}},
    {"-200,10,100,100", {0, 0, 100, 100}, true, {0, 10, 300, 100}},
    {"1500,10,400,100", {0, 0, 100, 100}, true, {1300, 10, 300, 100}},
    {"10,-50,100,100", {0, 0, 100, 100}, true, {10, 0, 100, 200}},
    {"10,1000,400,100", {0, 0, 100, 100}, true, {10, 840, 400, 200}},
    {"1,2,3", {5, 6, 700, 500}, true, {5, 6, 700, 500}},
};

TEST(WindowPlacement, SpecificationsGiveBoundsOnTheDesktop) {
  for (const PlacementCase& c : kPlacements) {
    // The bounds are both input and output, so each row works on a copy.
    QRect bounds = c.before;
    EXPECT_EQ(PlacementBounds(QString::fromLatin1(c.spec), kWorkArea, kDesktop, bounds), c.ok) << c.spec;
    EXPECT_EQ(bounds, c.after) << c.spec;
  }
}

// A view with three graphs that notes the references requested from them. The view belongs to its
// parent window, so the reference member needs no delete; hide is declared after the window and
// therefore goes before the view does.
struct ReferenceSwitches : ::testing::Test {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  THideAtEnd hide;
  // Graph index and line index, both from 0; a line of -1 stands for all lines of the graph.
  QList<std::pair<int32_t, int32_t>> requested;

  void SetUp() override {
    // The view may already have graphs of its own, so the loop below fills it up to three instead
    // of adding three.
    view.resize(600, 400);
    while (view.GraphCount() < 3) view.CreateEmptyGraph(-1);
    // The graph's index is captured by value, because the signal itself carries just the line.
    for (int32_t g = 0; g < view.GraphCount(); ++g)
      QObject::connect(view.GetGraph(g), &TDXGraph::ReferenceRequested, [this, g](int32_t line) {
        requested.append({g, line});
      });
  }
  void AddLine(int32_t graph) {
    auto source = hide(graph_test::Source());
    source->SetDataTypeSI(0x80000);
    view.GetGraph(graph)->NewLine()->ConnectSource(source.get());
  }
};

TEST_F(ReferenceSwitches, SpecificationsNameGraphsAndLines) {
  TReferenceSpec spec;
  ASSERT_TRUE(ParseReferenceSpec("all,1", 3, spec));
  EXPECT_EQ(spec.graphs, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(spec.line, 0);
  ASSERT_TRUE(ParseReferenceSpec("2,A", 3, spec));
  EXPECT_EQ(spec.graphs, std::vector<int32_t>{1});
  EXPECT_EQ(spec.line, -1);
  for (const char* bad : {"0,1", "4,1", "1,0", "1", "1,2,3", "x,1", "1,x", ""})
    EXPECT_FALSE(ParseReferenceSpec(QString::fromLatin1(bad), 3, spec)) << bad;
}

TEST_F(ReferenceSwitches, CreateRefReachesEveryGraphThatHasTheLine) {
  AddLine(0);
  AddLine(2);
  AddLine(2);
  // Graph 0 has one line, graph 1 none and graph 2 two, so the second line exists in graph 2
  // alone; the others are passed over without an error.
  ApplyCreateRef(view, "all,2");
  EXPECT_EQ(requested, (QList<std::pair<int32_t, int32_t>>{{2, 1}}));
  requested.clear();
  ApplyCreateRef(view, "all,1");
  EXPECT_EQ(requested, (QList<std::pair<int32_t, int32_t>>{{0, 0}, {2, 0}}));
  requested.clear();
  // "3,all" makes a single request with line -1, not one for each line. The invalid "0,1" after it
  // adds nothing.
  ApplyCreateRef(view, "3,all");
  ApplyCreateRef(view, "0,1");
  EXPECT_EQ(requested, (QList<std::pair<int32_t, int32_t>>{{2, -1}}));
}

TEST_F(ReferenceSwitches, SwitchesAreTakenOutOfTheParametersDeletionsFirst) {
  AddLine(1);
  TParamStrings params;
  // The one line is in graph 1, so "2,1" gives the request {1, 0} and "1,1" finds no line in graph
  // 0. The switches go together with their values, while "-l" and its file remain.
  params.SetText("lumetra\n-CreateRef\n2,1\n-DeleteRef\n2,a\n-CreateRef\n1,1\n-l\nx.kxs");
  ApplyReferenceSwitches(params, view);
  EXPECT_EQ(params.Items(), QStringList({"lumetra", "-l", "x.kxs"}));
  EXPECT_EQ(requested, (QList<std::pair<int32_t, int32_t>>{{1, 0}}));
}

class MainCommandsTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitAppParamStrings({Path("work/lumetra"), "-console"});
  }
  void TearDown() override {
    // The recorder holds a pointer to this fixture, so it is taken away before anything else can
    // leave a trace.
    TUsageStatistics::SetRecorder(nullptr);
    // A legacy data file loads into a demo instrument made for it.
    for (const ComPtr<IInstrument>& instrument : GetOpenInstruments()) instrument->SetSetting4(0);
    GetDeviceList().Items().Clear();
    form.reset();
    AppEnvironmentTest::TearDown();
  }
  TLMSMainForm& Create() {
    form = std::make_unique<TLMSMainForm>();
    return *form;
  }
  // The files that a drop hands to the window's loader, by the extensions its traces name.
  void RecordDroppedFiles() {
    // Stays in force until TearDown. Traces that don't concern dropped files are ignored.
    TUsageStatistics::SetRecorder([this](TUsageTraceKind, const QString& name, const QVariant&) {
      if (name.startsWith("MainForm.DropFile")) dropped << name;
    });
  }
  std::unique_ptr<TLMSMainForm> form;
  QStringList dropped;
};

TEST_F(MainCommandsTest, TheTitleAndRecentFilesFollowTheDesktopFile) {
  TLMSMainForm& window = Create();
  const QString file = Path("work/bench.kxs");
  SetDesktopFileInfo(window, file, "desc", 3, false);
  EXPECT_EQ(window.windowTitle(), window.SoftwareName() + " - " + file);
  EXPECT_TRUE(window.FindAction("FAcReload")->isEnabled());
  EXPECT_EQ(DesktopFileInfo(window).dwSaveOptions, 3u);
  // value(0) gives an empty string for an empty list, so a missing entry fails the check instead
  // of stopping the program.
  EXPECT_EQ(window.RecentFiles().Items().value(0), file);
  // Read afresh from the disk while the window is still open: the list is written when it changes,
  // not just at closing.
  EXPECT_EQ(TMemIniFile(ConfigIni()).ReadSections().contains("Recent files"), true);

  // The last argument marks a template: the title shows the name without its folder, Reload stays
  // off and the recent files keep their single entry.
  SetDesktopFileInfo(window, Path("work/templates/scope.kxt"), QString(), 0, true);
  EXPECT_EQ(window.windowTitle(), window.SoftwareName() + " - scope.kxt");
  EXPECT_FALSE(window.FindAction("FAcReload")->isEnabled());
  EXPECT_EQ(window.RecentFiles().Items().size(), 1);
  SetDesktopFileInfo(window, QString(), QString(), 0, false);
  EXPECT_EQ(window.windowTitle(), window.SoftwareName());
}

TEST(DesktopCaption, SwitchesCCAndTitleOverrideTheFileName) {
  TParamStrings params;
  // "-title" replaces the path by its value, "-CC" leaves the software name alone, and a "-title"
  // with nothing after it falls back to the path.
  params.SetText("lumetra\n-title\nBench 4");
  EXPECT_EQ(DesktopCaption("Lumetra v1", "/d/a.kxs", false, params), "Lumetra v1 - Bench 4");
  params.SetText("lumetra\n-CC");
  EXPECT_EQ(DesktopCaption("Lumetra v1", "/d/a.kxs", false, params), "Lumetra v1");
  params.SetText("lumetra\n-title\n");
  EXPECT_EQ(DesktopCaption("Lumetra v1", "/d/a.kxs", false, params), "Lumetra v1 - /d/a.kxs");
}

TEST_F(MainCommandsTest, DroppedFilesOfKnownKindsAreLoadedOthersSkipped) {
  TLMSMainForm& window = Create();
  // b.dat has its .geg file beside it and a.DAT has none, so a.DAT leaves no trace of loading. The
  // recorded names keep the case of the extension, as ".KXS" shows.
  WriteFile(Path("work/a.DAT"), "data");
  WriteFile(Path("work/b.dat"), "data");
  WriteFile(Path("work/b.geg"), "x");
  // A desktop, which a drop loads as the window's desktop.
  const QString settings = Path("work/s.") + UIString(KXID_SETTINGS_FILE_EXTENSION).toUpper();
  SaveDesktopToFile(window, settings, QStringLiteral("dropped"), 0, false);
  // Saving may have made the file the window's desktop; clearing that means the name and
  // description checked at the end come from the drop.
  SetDesktopFileInfo(window, QString(), QString(), 0, false);
  RecordDroppedFiles();
  LoadDroppedFiles(window, {Path("work/a.DAT"), Path("work/b.dat"), Path("work/notes.txt"), settings});
  EXPECT_EQ(dropped, QStringList({"MainForm.DropFile(.dat)", "MainForm.DropFile(.KXS)"}));
  EXPECT_EQ(DesktopFileInfo(window).wsFileName, settings);
  EXPECT_EQ(DesktopFileInfo(window).wsDescription, "dropped");
}

TEST_F(MainCommandsTest, FilesDroppedOnTheWindowAreLoadedWithTheirLinksResolved) {
  TLMSMainForm& window = Create();
  RecordDroppedFiles();
  // A measurement the legacy import takes: its header names the device and a channel.
  WriteFile(Path("work/b.dat"), "[SCOPE]\n0,0,1\n");
  WriteFile(Path("work/b.geg"),
            "[Common]\nActive device=Oscilloscope\n[Mode]\nMeasureMode=Ch1\n[Horizontal]\nRecordLength=1\n");
  WriteFile(Path("work/b.desktop"),
            "[Desktop Entry]\nType=Link\nURL=" + QUrl::fromLocalFile(Path("work/b.dat")).toEncoded() + "\n");
  // The events below keep just a pointer to the data, so it has to outlive them.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Path("work/b.desktop")), QUrl("https://example.org/c.dat")});
  // Qt delivers a drop after an accepted drag enter. Here the drop is sent directly and would
  // arrive anyway, so the acceptance is checked separately.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  EXPECT_EQ(dropped, QStringList{"MainForm.DropFile(.dat)"}) << "the link's file, not the web address";
  EXPECT_EQ(DesktopFileInfo(window).wsFileName, Path("work/b.dat")) << "loaded as a legacy setting";
}

TEST(StandaloneMonitorLock, OnlyOneHolderAtATimeAndTheFileStays) {
  QTemporaryDir dir;
  const QString name = dir.filePath("StandaloneInstrumentsMonitor.kxm.lock");
  {
    // Two objects in one process compete for the same file, so the lock has to exclude more than
    // other processes.
    TStandaloneMonitorLock first(name), second(name);
    EXPECT_TRUE(first.Lock());
    EXPECT_FALSE(second.Lock());
    try {
      // Ensure throws when the lock can't be had, and does nothing more for the object that
      // already holds it.
      second.Ensure();
      ADD_FAILURE() << "the lock is held elsewhere";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), UIString(KXID_THE_STANDALONE_INSTRUMENTS_ARE_IN));
    }
    EXPECT_NO_THROW(first.Ensure());
  }
  EXPECT_TRUE(QFileInfo::exists(name));
  // The file is still there but its holder has gone, so its mere existence doesn't block a new
  // lock. The braces keep the second declaration from being read as a function.
  TStandaloneMonitorLock later(name), unnamed{QString()};
  EXPECT_TRUE(later.Lock());
  // Without a file name there is nothing to lock, yet the attempt is remembered.
  EXPECT_FALSE(unnamed.Lock());
  EXPECT_TRUE(unnamed.Tried());
}

TEST(StandaloneMonitorLock, MakesItsFolderWhenItHasGone) {
  QTemporaryDir dir;
  // The temporary folder has no AutoSave folder, so Lock has to make it before it can make the
  // file.
  const QString name = dir.filePath("AutoSave/StandaloneInstrumentsMonitor.kxm.lock");
  TStandaloneMonitorLock lock(name);
  EXPECT_TRUE(lock.Lock());
  EXPECT_TRUE(QFileInfo::exists(name));
}

}  // namespace

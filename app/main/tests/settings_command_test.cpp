// SPDX-License-Identifier: GPL-3.0-or-later
// The Settings command: its page tree, the window's bounds and INI, and what applying a page of
// each class does to the main window. Frames that this program does not build yet are stand-ins.

#include "main/settings_command.h"

#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/image_list_groups.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/resources/small_controls.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/settings_frame.h"
#include "coregui/uibase/settings_frame_registry.h"
#include "coregui/uibase/settings_frame_values.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/graph_general_options.h"
#include "graph/graph_schemes.h"
#include "graph/graph_settings.h"
#include "instrumentmanager/devices/device_loading_frame.h"
#include "instrumentmanager/devices/devices_registration.h"
#include "instruments/control_default_settings.h"
#include "instruments/control_interfaces.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "main/stored_devices.h"
#include "services/app_settings.h"
#include "services/settingspages/color_list_frames.h"
#include "services/settingspages/graph_appearance_frame.h"
#include "services/hide_panel.h"
#include "services/settingspages/settings_page.h"
#include "services/settingspages/linked_settings_frame.h"
#include "services/settingspages/settings_window.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

class TGeneralStandIn : public TSettingsFrame, public TAppGeneralFrameValues {
 public:
  int32_t GetIconSize() const override { return iconSize; }
  int32_t GetShowObjectTreeIndex() const override { return showIndex; }
  int32_t iconSize = 16;
  int32_t showIndex = 1;
};

// Offers its own settings object through the values interface, so a test can set one colour in it
// and look for that colour in the graphs.
class TAppearanceStandIn : public TSettingsFrame, public TGraphAppearanceFrameValues {
 public:
  TAppearanceStandIn() : scheme(nullptr) {}
  const TGraphSettings& GetScheme() const override { return scheme; }
  TGraphSettings scheme;
};

class SettingsCommand : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitAppParamStrings({Path("work/lumetra")});
    SetConsoleMode(true);
    InstallSettingsCommand();
    form = std::make_unique<TLMSMainForm>();
    form->View()->resize(600, 400);
    // The recorder holds this fixture's pointer and outlives the form, so TearDown has to put the
    // previous one back before the fixture is destroyed.
    previousRecorder = TUsageStatistics::SetRecorder(
        [this](TUsageTraceKind, const QString& name, const QVariant&) { traces << name; });
  }
  void TearDown() override {
    TUsageStatistics::SetRecorder(previousRecorder);
    for (const QString& name : standIns) UnregisterSettingsFrameClass(name);
    for (const ComPtr<IInstrument>& instrument : GetOpenInstruments()) instrument->SetSetting4(0);
    GetDeviceList().Items().Clear();
    form.reset();
    QCoreApplication::processEvents();
    SetConsoleMode(false);
    AppEnvironmentTest::TearDown();
  }
  // Registers a stand-in frame under the class name; setUp prepares each frame made.
  template <typename Frame>
  void StandIn(const char* className, std::function<void(Frame&)> setUp = {}) {
    standIns << QString::fromLatin1(className);
    // The factory keeps a copy of setUp and runs it when the window makes the frame, which is
    // after StandIn has returned. What setUp captures must therefore still be valid then; the
    // tests capture by value or nothing.
    RegisterSettingsFrameClass(QString::fromLatin1(className), [setUp] {
      auto* frame = new Frame;
      if (setUp) setUp(*frame);
      return frame;
    });
  }
  // Runs the command; inside the window the page of that frame class is shown and applied.
  void ApplyPage(const char* frameClass) {
    // The callback runs while the trigger below is still in progress, so the effects can be
    // checked as soon as ApplyPage returns. Its false result ends the window without OK: what a
    // test sees afterwards comes from Apply, not from accepting the window.
    presenter->OnDialog = [frameClass](QDialog& dialog) {
      auto& window = dynamic_cast<TSettingsWindow&>(dialog);
      TSettingsFrame* frame = window.ShowPage(FindPage(window.RootPage(), QString::fromLatin1(frameClass)));
      if (frame) window.ApplyClick();
      return false;
    };
    form->FindAction("FAcSettings")->trigger();
  }
  // Searches depth first and looks at a page before its children, so the first match from the top
  // is returned, or null if no page has the class.
  static TSettingsPage* FindPage(TSettingsPage* page, const QString& frameClass) {
    if (page->FrameClass() == frameClass) return page;
    for (int32_t i = 0; i < page->Count(); ++i)
      if (TSettingsPage* found = FindPage(page->Child(i), frameClass)) return found;
    return nullptr;
  }
  // The first page below the root that has sub-pages and no frame of its own.
  static TSettingsPage* FirstGroupingPage(TSettingsPage* page) {
    for (int32_t i = 0; i < page->Count(); ++i) {
      TSettingsPage* child = page->Child(i);
      // A grouping page without sub-pages is passed over, since it would have no links to show.
      if (child->IsGrouping() && child->Count() > 0) return child;
      if (TSettingsPage* found = FirstGroupingPage(child)) return found;
    }
    return nullptr;
  }
  // Adds graphs until there are at least count of them and returns all that the view holds, which
  // can be more than count if it had more already. The pointers are good for as long as the form's
  // view keeps its graphs.
  std::vector<TDXGraph*> Graphs(int32_t count) {
    while (form->View()->GraphCount() < count) form->View()->CreateEmptyGraph(-1);
    std::vector<TDXGraph*> graphs;
    for (int32_t g = 0; g < form->View()->GraphCount(); ++g) graphs.push_back(form->View()->GetGraph(g));
    return graphs;
  }

  TScopedDialogPresenter presenter;
  std::unique_ptr<TLMSMainForm> form;
  QStringList standIns;
  QStringList traces;
  TUsageTraceRecorder previousRecorder;
};

// Leaves out the page it is given: a root with two children, one of which has three pages below
// it, gives (1 + 3) + (1 + 0) = 5.
int32_t CountPages(const TSettingsPage& page) {
  int32_t count = 0;
  for (int32_t i = 0; i < page.Count(); ++i) count += 1 + CountPages(*page.Child(i));
  return count;
}

// Climbs from the page to the root and leaves the root out, as it has no parent. A page without a
// frame class appears by its caption, which is why expected paths contain UI strings. A null page
// gives an empty path, so a page that FindPage misses shows up as a mismatch and not as a crash.
QString PathOf(const TSettingsPage* page) {
  QStringList parts;
  for (; page && page->Parent(); page = page->Parent())
    parts.prepend(page->FrameClass().isEmpty() ? page->Caption() : page->FrameClass());
  return parts.join('/');
}

TEST_F(SettingsCommand, ThePageTreeHoldsEveryPageUnderItsParent) {
  const std::unique_ptr<TSettingsPage> root = BuildSettingsPageTree();
  EXPECT_EQ(root->Caption(), UIString(KXID_SETTINGS_10015B));
  // The root is not among the 33, and a page added to or taken from the tree changes this number.
  EXPECT_EQ(CountPages(*root), 33);
  QStringList top;
  for (int32_t i = 0; i < root->Count(); ++i) top << PathOf(root->Child(i));
  // Compares whole lists, so the order of the top pages counts as well as their presence.
  EXPECT_EQ(top, QStringList({"TAppGeneralFrame", "TInstrumentsFrame", "TSetGraphGeneral", UIString(KXID_METER),
                              "TDataCollectorFrame", "TAppUpdatesFrame"}));
  const std::pair<const char*, QString> kPaths[] = {
      {"TAnswersFrame", "TAppGeneralFrame/TAnswersFrame"},
      {"TToolbarFrameChannel", "TInstrumentsFrame/TScopeControlFrame/TToolbarSizeInstrumentFrame/TToolbarFrameChannel"},
      {"TToolbarFrameGeneratorBottom",
       "TInstrumentsFrame/" + UIString(KXID_GENERATORS) + "/TToolbarSizeGeneratorFrame/TToolbarFrameGeneratorBottom"},
      {"TGeneratorSweepFrame", "TInstrumentsFrame/" + UIString(KXID_GENERATORS) + "/TGeneratorSweepFrame"},
      {"TCursorWindowStdMeasurementsFrame",
       "TSetGraphGeneral/" + UIString(KXID_SHOW_VALUE_WINDOW) + "/TCursorWindowStdMeasurementsFrame"},
      {"TMeterStdMeasurementsFrame", UIString(KXID_METER) + "/TMeterStdMeasurementsFrame"},
  };
  for (const auto& [frameClass, path] : kPaths) EXPECT_EQ(PathOf(FindPage(root.get(), frameClass)), path) << frameClass;
  EXPECT_EQ(FindPage(root.get(), "TToolbarFrameInstrument")->Caption(), UIString(KXID_SETTINGS));
}

TEST_F(SettingsCommand, TheGeneratorLoadingPageComesFromTheDeviceAreasStartUp) {
  RegisterInstrumentManagerDeviceClasses();
  // Becomes true inside the dialog callback alone, so the test also fails if the command opens no
  // window or the page's frame is of another class.
  bool shown = false;
  presenter->OnDialog = [&shown](QDialog& dialog) {
    auto& window = dynamic_cast<TSettingsWindow&>(dialog);
    TSettingsPage* page = FindPage(window.RootPage(), "TGeneratorLoadingFrame");
    EXPECT_EQ(PathOf(page), "TInstrumentsFrame/" + UIString(KXID_GENERATORS) + "/TGeneratorLoadingFrame");
    shown = qobject_cast<TGeneratorLoadingFrame*>(window.ShowPage(page)) != nullptr;
    return false;
  };
  form->FindAction("FAcSettings")->trigger();
  EXPECT_TRUE(shown);
}

TEST_F(SettingsCommand, TheWindowKeepsItsBoundsAndTheINIIsWrittenAfterIt) {
  WriteFile(ConfigIni(), "[Settings window]\nLeft=40\nTop=50\nWidth=700\nHeight=480\n");
  // The form already exists here, so an INI opened during its start-up has to be let go before the
  // window can take its bounds from the file just written.
  FinalizeAppIni();
  presenter->OnDialog = [](QDialog& dialog) {
    auto& window = dynamic_cast<TSettingsWindow&>(dialog);
    EXPECT_EQ(window.size(), QSize(700, 480));
    // A page that only groups others shows the links of its sub-pages.
    TSettingsPage* group = FirstGroupingPage(window.RootPage());
    EXPECT_NE(group, nullptr);
    if (group) {
      EXPECT_NE(qobject_cast<TLinkedSettingsFrame*>(window.ShowPage(group)), nullptr);
    }
    // Showing the update page makes its frame, which OK then saves; the check for the Enabled
    // value at the end depends on this.
    EXPECT_NE(window.ShowPage(FindPage(window.RootPage(), "TAppUpdatesFrame")), nullptr);
    // Resized before accepting, to a size other than the 700 x 480 loaded, so that finding 640 x
    // 420 in the file proves a fresh save.
    window.resize(640, 420);
    window.accept();  // OK
    return window.result() == QDialog::Accepted;
  };
  form->FindAction("FAcSettings")->trigger();
  EXPECT_EQ(presenter->Dialogs, 1);
  EXPECT_TRUE(traces.contains("MainMenu.Tools.Settings"));
  // Reads the file anew from disk, so values that were changed in memory but never written would
  // not pass.
  const TMemIniFile saved(ConfigIni());
  EXPECT_EQ(saved.ReadInteger("Settings window", "Width", 0), 640);
  EXPECT_EQ(saved.ReadInteger("Settings window", "Height", 0), 420);
  EXPECT_TRUE(saved.ValueExists("CheckForUpdates", "Enabled"));  // the update page was saved on OK
}

TEST_F(SettingsCommand, TheGeneralPageMinimisesTheSidePanelForItsThirdAndFourthChoice) {
  // Indexed by the page's choice: 0 and 1 leave the panel open, 2 and 3 minimise it. Each round
  // starts from the other state, so a page that did nothing would fail in all four.
  const bool kMinimised[] = {false, false, true, true};
  for (int32_t index = 0; index < 4; ++index) {
    form->HidePanel()->SetMinimized(index < 2);  // the opposite of what the page asks
    StandIn<TGeneralStandIn>("TAppGeneralFrame", [index](TGeneralStandIn& frame) {
      frame.showIndex = index;
      frame.iconSize = 32;
      frame.SetCanApply(true);
    });
    ApplyPage("TAppGeneralFrame");
    EXPECT_EQ(form->HidePanel()->Minimized(), kMinimised[index]) << index;
  }
  EXPECT_EQ(ToolbarImageLists().Width(), ScaleImageSize(32));
  // Menus get a smaller size than the toolbars: the page's 32 gives 32 there and 24 here, both
  // scaled for the screen.
  EXPECT_EQ(MenuImageLists().Width(), ScaleImageSize(24));
  // The image lists belong to the program and not to the form, so the size is set back for the
  // tests that follow.
  ApplyToolbarIconSize(16);
}

TEST_F(SettingsCommand, GraphPagesReachEveryGraph) {
  const std::vector<TDXGraph*> graphs = Graphs(2);
  ASSERT_NE(GraphDisplayAppearance, nullptr);
  const TColor savedBackground = GraphDisplayAppearance->BackGndColor();
  StandIn<TAppearanceStandIn>("TGraphDisplayAppearanceFrame",
                              [](TAppearanceStandIn& frame) { frame.scheme.SetBackGndColor(0x123456); });
  ApplyPage("TGraphDisplayAppearanceFrame");
  EXPECT_EQ(GraphDisplayAppearance->BackGndColor(), 0x123456u);
  // The page's scheme has to arrive in two places, the shared appearance above and the settings
  // that each existing graph holds.
  for (TDXGraph* graph : graphs) EXPECT_EQ(graph->Settings().BackGndColor(), 0x123456u);
  GraphDisplayAppearance->SetBackGndColor(savedBackground);

  const QString savedColors = GraphColorPool().ColorsString();
  GraphColorPool().SetColorsString("$0000FF;$00FF00");
  // A plain frame carries no colours of its own, so the two colours the graphs receive can come
  // only from the pool filled above.
  StandIn<TSettingsFrame>("TSourceColorListFrame");
  ApplyPage("TSourceColorListFrame");
  for (TDXGraph* graph : graphs) EXPECT_EQ(graph->LineColors().ColorsString(), "$0000FF;$00FF00");
  GraphColorPool().SetColorsString(savedColors);

  // Apply comes before OK has saved the page: the size applied is the graph option's, not the INI's.
  {
    TAppIniAccess ini;
    ini->WriteInteger("GraphGeneral", "IconSize", 32);
    ini->UpdateFile();
  }
  // With 32 in the INI and 64 in the option, the size of the view's image list tells which of the
  // two was applied.
  const int32_t savedIconSize = std::exchange(GraphIconSize, 64);
  StandIn<TSettingsFrame>("TSetGraphGeneral");
  ApplyPage("TSetGraphGeneral");
  EXPECT_EQ(form->View()->ImageListList().Width(), ScaleImageSize(64));
  EXPECT_EQ(form->View()->ImageListList().Height(), ScaleImageSize(64));
  GraphIconSize = savedIconSize;
}

// The real pages: a scheme chosen on the display page reaches every graph on Apply and goes
// again on Cancel; the trace colour page's lists reach the graphs' line colours.
TEST_F(SettingsCommand, TheAppearancePagesRecolourTheGraphsOnApplyAndCancel) {
  const std::vector<TDXGraph*> graphs = Graphs(2);
  TColor applied = 0;
  presenter->OnDialog = [&](QDialog& dialog) {
    auto& window = dynamic_cast<TSettingsWindow&>(dialog);
    auto* page = dynamic_cast<TGraphDisplayAppearanceFrame*>(
        window.ShowPage(FindPage(window.RootPage(), QStringLiteral("TGraphDisplayAppearanceFrame"))));
    if (!page) return false;
    page->ChooseScheme(page->IndexOfScheme(QStringLiteral("Display: Arctic")));
    window.ApplyClick();
    // Has to be read between Apply and Cancel, because Cancel takes the scheme back. If the page
    // could not be shown, applied keeps its 0.
    applied = graphs.back()->Settings().BackGndColor();
    page->Cancel();
    return false;
  };
  form->FindAction("FAcSettings")->trigger();
  EXPECT_EQ(applied, GraphSchemeArctic->BackGndColor());
  // Cancel restores what the graphs had before Apply, which here is the Night scheme.
  for (TDXGraph* graph : graphs) EXPECT_EQ(graph->Settings().BackGndColor(), GraphSchemeNight->BackGndColor());

  presenter->OnDialog = [&](QDialog& dialog) {
    auto& window = dynamic_cast<TSettingsWindow&>(dialog);
    auto* page = dynamic_cast<TSourceColorListFrame*>(
        window.ShowPage(FindPage(window.RootPage(), QStringLiteral("TSourceColorListFrame"))));
    if (!page) return false;
    page->ChooseScheme(page->IndexOfScheme(QStringLiteral("Light")));
    window.ApplyClick();
    return false;
  };
  form->FindAction("FAcSettings")->trigger();
  for (TDXGraph* graph : graphs) EXPECT_TRUE(graph->LineColors().ColorsString().startsWith("$800080;$FF0000;"));
  // The pool is shared by the whole program, so a fixed list replaces the colours that this test's
  // page chose.
  GraphColorPool().SetColorsString("$FF00FF;$FF8000;$008000;$0080FF;$8080FF;$808000;$008080;$8000FF");
}

TEST_F(SettingsCommand, TheScopeControlPageGivesTheDefaultsToEveryOpenInstrument) {
  const ComPtr<IInstrument> first = CreateDemoScope(2), second = CreateDemoScope(1);
  const double savedRate = ControlDefaults().MaxFrameRate();
  // 20 frames a second give an interval of 1000 / 20 = 50 ms, the value expected from both
  // instruments below.
  ControlDefaults().SetMaxFrameRate(20);
  StandIn<TSettingsFrame>("TScopeControlFrame");
  ApplyPage("TScopeControlFrame");
  // Put back before the instruments are read, so the 50 must be what Apply stored in each of them
  // and not the default in force at that moment.
  ControlDefaults().SetMaxFrameRate(savedRate);
  for (const ComPtr<IInstrument>& instrument : {first, second})
    EXPECT_EQ(QueryAs<IControl>(instrument.get())->GetControlSettings()->GetInterval(), 50u);
}

TEST_F(SettingsCommand, AFailingApplyIsReportedAndTheINIIsStillWritten) {
  // Takes the place of the handler for this class name, so the exception is thrown in the middle
  // of the window's Apply.
  RegisterFrameApplyHandler("TDataCollectorFrame",
                            [](TLMSMainForm&, TSettingsFrame*) { throw Exception(QStringLiteral("apply failed")); });
  StandIn<TSettingsFrame>("TDataCollectorFrame");
  ApplyPage("TDataCollectorFrame");
  // The handler outlives the test, so an empty one replaces it. This comes before the ASSERT,
  // which leaves the function when it fails and would skip the clean-up.
  RegisterFrameApplyHandler("TDataCollectorFrame", {});
  ASSERT_EQ(presenter->Messages.size(), 1);
  EXPECT_TRUE(presenter->Messages[0].contains("apply failed"));
  // The section is there although Apply threw: the exception ended as a message, and the command
  // went on to write the window's bounds.
  EXPECT_TRUE(TMemIniFile(ConfigIni()).SectionExists("Settings window"));
}

TEST_F(SettingsCommand, FramesOfOtherClassesChangeNothing) {
  const std::vector<TDXGraph*> graphs = Graphs(1);
  const QString colors = graphs[0]->LineColors().ColorsString();
  form->HidePanel()->SetMinimized(false);
  // The frame offers the general page's values, and its index 2 would minimise the panel under the
  // name TAppGeneralFrame. Registered under another name it must have no effect, which shows that
  // the class name selects the apply step and not the interface a frame implements.
  StandIn<TGeneralStandIn>("TMeterAppearanceFrame", [](TGeneralStandIn& frame) { frame.showIndex = 2; });
  ApplyPage("TMeterAppearanceFrame");
  EXPECT_FALSE(form->HidePanel()->Minimized());
  EXPECT_EQ(graphs[0]->LineColors().ColorsString(), colors);
  // A page class without an effect on the main window is passed over silently and not reported as
  // an error.
  EXPECT_TRUE(presenter->Messages.isEmpty());
}

}  // namespace

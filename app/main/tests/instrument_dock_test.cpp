// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument dock with demo instruments of 1 to 10 channels: toolbar rows and positions and
// their INI overrides, channel tabs, couplings, the quick-setup toolbar, text size, rebuilds,
// combined instruments and instruments that go away.
#include "main/tests/instrument_dock_fixture.h"

#include "binding/libkorvex_api.h"
#include "core/resources/app_folders.h"
#include "coregui/objects/image_list_groups.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/resources/small_controls.h"
#include "coregui/routines/colour_routines.h"
#include "coregui/uibase/own_action_manager.h"
#include "graph/dx_view.h"
#include "main/quick_functions.h"
#include "signals/signal_interfaces.h"
#include "signals/source_sink.h"
#include "toolbars/channel_images.h"
#include "toolbars/scope_list_items.h"
#include "toolbars/scope_name_item.h"
#include "toolbars/toolbar_classes_registration.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabBar>
#include <QToolBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

namespace {

using TPlaces = std::map<int32_t, std::pair<int32_t, int32_t>>;

TEST_F(InstrumentDockTest, ChannelToolbarsStandInRowsOfTwoBelowTheInstrumentToolbar) {
  WriteIni("[AppConfig]\nGeneral.QuickSetup=0\n");
  struct Case {
    int32_t channels;
    TPlaces places;
  };
  const Case cases[] = {
      {1, {{0, {0, 0}}, {1, {1, 0}}}},
      {2, {{0, {0, 0}}, {1, {1, 0}}, {2, {1, 10000}}}},
      {4, {{0, {0, 0}}, {1, {1, 0}}, {2, {2, 1}}, {3, {1, 10000}}, {4, {2, 10001}}}},
  };
  for (const Case& c : cases) {
    const ComPtr<IInstrument> instrument = Docked(c.channels);
    const int32_t index = Dock().IndexOf(instrument.get());
    ASSERT_GE(index, 0);
    EXPECT_EQ(Places(Dock().Dock(index)), c.places) << c.channels;
    EXPECT_EQ(Dock().ChannelTabs(index), nullptr);
  }
}

TEST_F(InstrumentDockTest, StoredRowsAndPositionsOfTheChannelCountWinAndBadOnesAreIgnored) {
  WriteIni(
      "[AppConfig]\nGeneral.QuickSetup=0\n"
      "[InstrumentDockbar 4]\nToolbar0 row=2\nToolbar1 row=3\nToolbar1 position=50\nToolbar2 row=-1\n"
      "Toolbar3 position=abc\nToolbar4 position=-7\n"
      "[InstrumentDockbar 2]\nToolbar1 row=9\n");
  const ComPtr<IInstrument> instrument = Docked(4);
  EXPECT_EQ(Places(Dock().Dock(0)),
            TPlaces({{0, {2, 0}}, {1, {3, 50}}, {2, {2, 1}}, {3, {1, 10000}}, {4, {2, 10001}}}));
}

TEST_F(InstrumentDockTest, MoreThanSixChannelsAreGroupedOnTabsOfSixWithFixedPlaces) {
  WriteIni("[AppConfig]\nGeneral.QuickSetup=0\n[InstrumentDockbar 7]\nToolbar1 row=5\nToolbar1 position=70\n");
  struct Case {
    int32_t channels;
    QStringList captions;
    TPlaces second;
  };
  const Case cases[] = {
      {7, {"Ch1 .. Ch6", "Ch7"}, {{7, {0, 0}}}},
      {8, {"Ch1 .. Ch6", "Ch7, Ch8"}, {{7, {0, 0}}, {8, {0, 10000}}}},
      {10, {"Ch1 .. Ch6", "Ch7 .. Ch10"}, {{7, {0, 0}}, {8, {1, 1}}, {9, {0, 10000}}, {10, {1, 10001}}}},
  };
  for (const Case& c : cases) {
    const ComPtr<IInstrument> instrument = Docked(c.channels);
    const int32_t index = Dock().IndexOf(instrument.get());
    QTabWidget* tabs = Dock().ChannelTabs(index);
    ASSERT_NE(tabs, nullptr) << c.channels;
    EXPECT_EQ(TabCaptions(tabs), c.captions);
    EXPECT_EQ(Places(TabDock(tabs, 0)),
              TPlaces({{1, {0, 0}}, {2, {1, 1}}, {3, {2, 2}}, {4, {0, 10000}}, {5, {1, 10001}}, {6, {2, 10002}}}))
        << c.channels;
    EXPECT_EQ(Places(TabDock(tabs, 1)), c.second) << c.channels;
    // The instrument's own dock keeps only the instrument toolbar.
    EXPECT_EQ(Places(Dock().Dock(index)), TPlaces({{0, {0, 0}}}));
    EXPECT_EQ(tabs->currentIndex(), 0);
  }
}

TEST_F(InstrumentDockTest, ChannelToolbarsShowTheLayoutsItemsOfTheirChannel) {
  WriteIni("[AppConfig]\nGeneral.QuickSetup=0\n");
  const ComPtr<IInstrument> instrument = Docked(2);
  TKxSpTBXToolbar* second = ToolbarOfTag(Dock().Dock(0), 2);
  QStringList names;
  for (QAction* item : second->Items().Items())
    if (!IsSeparatorItem(item)) names << item->objectName();
  EXPECT_EQ(names, QStringList({"Ch1_TItemScopeName", "Ch1_ScopeCoupling", "Ch1_TItemScopeLabelRange",
                                "Ch1_TActionScopeRangeUp"}));
  EXPECT_EQ(second->Items().Item(0)->text(), "Ch2");  // the channel's short name and number
  QStringList instrumentNames;
  for (QAction* item : ToolbarOfTag(Dock().Dock(0), 0)->Items().Items())
    if (!IsSeparatorItem(item)) instrumentNames << item->objectName();
  EXPECT_EQ(instrumentNames,
            QStringList({"TActionScopeStart", "TActionScopeAutoSetup", "TItemScopeLabelTimePerDiv",
                         "TItemScopeLabelSampleFrequency", "TItemScopeLabelDataSize", "TItemTriggerLabelPresamples",
                         "TItemTriggerLabelSource", "TItemScopeBattery"}));
}

TEST_F(InstrumentDockTest, AStoredLayoutSkipsNamesOfNoItemAndAnUnknownLayoutNameGivesTheDefault) {
  WriteIni(
      "[AppConfig]\nGeneral.QuickSetup=0\n[Toolbars]\nChannel=Mine\nInstrument=Nowhere\n"
      "[Toolbar.Channel]\nMine=Bogus,TItemScopeName,,\"Odd name\",TItemScopeName,TActionScopeRangeUp\n");
  const ComPtr<IInstrument> instrument = Docked(1);
  QStringList channel;
  for (QAction* item : ToolbarOfTag(Dock().Dock(0), 1)->Items().Items()) channel << item->objectName();
  EXPECT_EQ(channel, QStringList({"Ch0_TItemScopeName", "Ch0_TActionScopeRangeUp"}));
  QStringList instrumentItems;
  for (QAction* item : ToolbarOfTag(Dock().Dock(0), 0)->Items().Items())
    if (!IsSeparatorItem(item)) instrumentItems << item->objectName();
  EXPECT_EQ(instrumentItems.first(), "TActionScopeStart");
  EXPECT_EQ(instrumentItems.last(), "TItemScopeBattery");
}

TEST_F(InstrumentDockTest, ADCACPairOfCouplingsGivesTheToggleActionAndOtherCouplingsTheItem) {
  WriteIni("[AppConfig]\nGeneral.QuickSetup=0\n");
  const ComPtr<IInstrument> instrument =
      Demo(QStringLiteral("[Scope]\r\nChannelCount=4\r\n[Ch1]\r\nCouplings=DCV;ACV\r\n[Ch2]\r\nCouplings=DCA;ACA\r\n"
                          "[Ch3]\r\nCouplings=DCV;ACV;OHM\r\n[Ch4]\r\nCouplings=DCV\r\n"));
  AddInstrumentToolbars(Form(), instrument.get());
  const bool toggle[] = {true, true, false, false};
  for (int32_t k = 0; k < 4; ++k) {
    const QAction* coupling =
        ToolbarOfTag(Dock().Dock(0), k + 1)->Items().Find(QStringLiteral("Ch%1_ScopeCoupling").arg(k));
    ASSERT_NE(coupling, nullptr) << k;
    if (toggle[k]) {
      const auto* item = qobject_cast<const TTBActionItem*>(coupling);
      ASSERT_NE(item, nullptr) << k;
      EXPECT_NE(qobject_cast<TActionScopeCouplingDCACToggle*>(item->Action()), nullptr) << k;
    } else {
      EXPECT_NE(qobject_cast<const TItemScopeCouplings*>(coupling), nullptr) << k;
    }
  }
}

TEST_F(InstrumentDockTest, TheQuickSetupToolbarFollowsTheConfigurationAndItsSetting) {
  struct Case {
    const char* ini;
    bool templates, exists, shown;
  };
  // Without a templates folder the load-template command is hidden.
  for (const Case& c :
       {Case{"", true, true, true}, Case{"[Toolbars]\nInstrumentShowQuickSetup=0\n", true, true, false},
        Case{"[AppConfig]\nGeneral.QuickSetup=0\n", true, false, false}, Case{"", false, false, false}}) {
    form.reset();
    WriteIni(c.ini);
    QDir(GetAppFolders().MeasurementTemplates()).removeRecursively();
    if (c.templates) QDir().mkpath(GetAppFolders().MeasurementTemplates());
    const ComPtr<IInstrument> instrument = Docked(2);
    TKxSpTBXToolbar* quick = ToolbarOfTag(Dock().Dock(0), -1);
    EXPECT_EQ(quick != nullptr, c.exists) << c.ini;
    if (!quick) continue;
    EXPECT_EQ(!quick->isHidden(), c.shown) << c.ini;
    EXPECT_EQ(quick->DockRow(), 1);
    ASSERT_EQ(quick->Items().Count(), 1);
    EXPECT_EQ(qobject_cast<TTBActionItem*>(quick->Items().Item(0))->Action(),
              static_cast<QAction*>(Form().FindAction(QStringLiteral("FAcLoadMeasurementTemplate"))));
  }
}

TEST_F(InstrumentDockTest, TheToolbarFontFollowsTheTextSizeRoundedHalvesToEven) {
  const QFont saved = QApplication::font();
  QFont font = saved;
  font.setPointSize(10);
  QApplication::setFont(font);
  struct Case {
    const char* size;
    double points;
  };
  for (const Case& c : {Case{"125", 12}, Case{"135", 14}, Case{"100", 10}, Case{"junk", 10}, Case{"-20", 10}}) {
    form.reset();
    WriteIni(QByteArray("[Toolbars]\nInstrument toolbar text size=") + c.size + "\n");
    const ComPtr<IInstrument> instrument = Docked(1);
    EXPECT_EQ(ToolbarOfTag(Dock().Dock(0), 0)->font().pointSizeF(), c.points) << c.size;
    EXPECT_EQ(ToolbarOfTag(Dock().Dock(0), 1)->font().pointSizeF(), c.points) << c.size;
  }
  QApplication::setFont(saved);
}

TEST_F(InstrumentDockTest, ASecondInstrumentShowsTheTabStripAndEveryListKeepsOneEntryPerInstrument) {
  const ComPtr<IInstrument> first = Docked(2);
  QTabWidget* tabs = Dock().TabControl();
  EXPECT_FALSE(tabs->isHidden());
  EXPECT_TRUE(tabs->tabBar()->isHidden());
  const ComPtr<IInstrument> second = Docked(7);
  EXPECT_EQ(tabs->count(), 2);
  EXPECT_FALSE(tabs->tabBar()->isHidden());
  EXPECT_EQ(tabs->tabText(1),
            second->GetName(0, TNameFlags(nfNoNumber)) + " (" + QString::number(second->GetNumber()) + ")");
  EXPECT_EQ(Dock().Count(), 2);
  EXPECT_EQ(Dock().InstrumentReferences().Count(), 2);
  EXPECT_EQ(Dock().ChannelReferences().Count(), 9);
  // The last one built is active: its tab is selected and only its shortcuts work.
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_TRUE(Dock().ActionList(1)->ShortCutsEnabled());
  EXPECT_FALSE(Dock().ActionList(0)->ShortCutsEnabled());
  // Choosing a tab makes its instrument active.
  tabs->setCurrentIndex(0);
  EXPECT_EQ(ActiveInstrument(Form()).get(), first.get());
  EXPECT_TRUE(Dock().ActionList(0)->ShortCutsEnabled());
  EXPECT_FALSE(Dock().ActionList(1)->ShortCutsEnabled());
  // Building again adds no entry.
  AddInstrumentToolbars(Form(), first.get());
  EXPECT_EQ(Dock().Count(), 2);
  EXPECT_EQ(Dock().ChannelReferences().Count(), 9);
}

TEST_F(InstrumentDockTest, ARebuildReplacesToolbarsItemsActionsAndChannelTabs) {
  WriteIni("[AppConfig]\nGeneral.QuickSetup=0\n");
  const ComPtr<IInstrument> instrument = Docked(7);
  const int32_t items = Dock().UserItems(0)->Count() + Dock().Dock(0)->Toolbars().size();
  const qsizetype actions = Dock().ActionList(0)->Actions().size();
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0) ClearInstrumentToolbars(Form(), instrument.get());
    AddInstrumentToolbars(Form(), instrument.get());
    EXPECT_EQ(TabCaptions(Dock().ChannelTabs(0)), QStringList({"Ch1 .. Ch6", "Ch7"}));
    EXPECT_EQ(Dock().Dock(0)->Toolbars().size(), 1);
    EXPECT_EQ(Dock().UserItems(0)->Count() + Dock().Dock(0)->Toolbars().size(), items);
    EXPECT_EQ(Dock().ActionList(0)->Actions().size(), actions);
    EXPECT_EQ(Dock().ChannelReferences().Count(), 7);
  }
  ClearInstrumentToolbars(Form(), instrument.get());
  EXPECT_EQ(Dock().Count(), 1);
  EXPECT_EQ(Dock().UserItems(0)->Count(), 0);
  EXPECT_TRUE(Dock().ActionList(0)->Actions().isEmpty());
  EXPECT_EQ(Dock().ChannelReferences().Count(), 0);
}

TEST_F(InstrumentDockTest, HidingTheOnlyInstrumentHidesTheTabControl) {
  const ComPtr<IInstrument> instrument = Docked(4);
  Hide(instrument.get());
  EXPECT_EQ(Dock().Count(), 0);
  EXPECT_EQ(Dock().TabControl()->count(), 0);
  EXPECT_TRUE(Dock().TabControl()->isHidden());
  EXPECT_EQ(Dock().InstrumentReferences().Count(), 0);
  EXPECT_EQ(Dock().ChannelReferences().Count(), 0);
  EXPECT_EQ(ActiveInstrument(Form()), nullptr);
}

TEST_F(InstrumentDockTest, HidingTheActiveInstrumentMakesTheOtherOpenOneActive) {
  const ComPtr<IInstrument> first = Docked(2);
  const ComPtr<IInstrument> second = Docked(4);
  ASSERT_EQ(ActiveInstrument(Form()).get(), second.get());
  Hide(second.get());
  EXPECT_EQ(ActiveInstrument(Form()).get(), first.get());
  EXPECT_EQ(Dock().Count(), 1);
  EXPECT_TRUE(Dock().TabControl()->tabBar()->isHidden());
  // Hiding one that is not active leaves the active one.
  const ComPtr<IInstrument> third = Docked(1);
  SetActiveInstrument(Form(), first.get());
  Hide(third.get());
  EXPECT_EQ(ActiveInstrument(Form()).get(), first.get());
  EXPECT_EQ(Dock().IndexOf(first.get()), 0);
}

// A combined instrument of the hardware library as far as the dock asks.
class TCombinedDemo : public TDemoHW, public virtual ILibKorvexDevice {
 public:
  using TDemoHW::TDemoHW;
  uint32_t GetKind() override { return 2; }
  uint32_t Handle() override { return 0; }
  TCustomLibKorvexBattery* Battery() override { return nullptr; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ILibKorvexDevice::IID || iid == ILibKorvexObject::IID) return Provide<ILibKorvexDevice>(this, obj);
    return TDemoHW::GetOwnInterface(iid, obj);
  }
};

struct TCombinedLibrary {
  static inline korvex_hw_handle item = 0;
  static inline int closed = 0;
  static korvex_hw_handle ItemBySerial(uint32_t) { return item; }
  static uint32_t Members(korvex_hw_handle, uint32_t* buffer, uint32_t length) {
    const uint32_t serials[] = {31001, 30555};
    for (uint32_t i = 0; buffer && i < length && i < 2; ++i) buffer[i] = serials[i];
    return 2;
  }
  static uint32_t Shortest(korvex_hw_handle, uint32_t serial, char* buffer, uint32_t length) {
    const char* name = serial == 31001 ? "QV5" : "QV6";
    if (buffer && length > 3) std::strcpy(buffer, name);
    return 3;
  }
  static uint16_t Channels(korvex_hw_handle, uint32_t) { return 4; }
  static void Close(korvex_hw_handle) { ++closed; }
};

TEST_F(InstrumentDockTest, ACombinedInstrumentGroupsItsChannelsByMemberOrBySixWithoutItsListItem) {
  WriteIni("[AppConfig]\nGeneral.QuickSetup=0\n");
  TLibKorvexApi& api = LibKorvex();
  TLibKorvexApiOverride a(api.devicelist_get_item_by_serial_number, &TCombinedLibrary::ItemBySerial);
  TLibKorvexApiOverride b(api.devicelistitem_get_contained_serial_numbers, &TCombinedLibrary::Members);
  TLibKorvexApiOverride c(api.devicelistitemcombined_get_name_shortest, &TCombinedLibrary::Shortest);
  TLibKorvexApiOverride d(api.devicelistitemcombined_get_oscilloscope_channel_count, &TCombinedLibrary::Channels);
  TLibKorvexApiOverride e(api.object_close, &TCombinedLibrary::Close);
  struct Case {
    korvex_hw_handle item;
    QStringList captions;
    int closed;
  };
  const Case cases[] = {
      {55, {"Ch1 .. Ch4: QV5(31001)", "Ch5 .. Ch8: QV6(30555)"}, 1},
      {0, {"Ch1 .. Ch6", "Ch7, Ch8"}, 0},
  };
  for (const Case& c : cases) {
    TCombinedLibrary::item = c.item;
    TCombinedLibrary::closed = 0;
    const ComPtr<TCombinedDemo> demo(NewObject<TCombinedDemo>(QStringLiteral("[Scope]\r\nChannelCount=8")));
    AddInstrumentToolbars(Form(), static_cast<IInstrument*>(demo.get()));
    const int32_t index = Dock().IndexOf(static_cast<IInstrument*>(demo.get()));
    QTabWidget* tabs = Dock().ChannelTabs(index);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(TabCaptions(tabs), c.captions);
    EXPECT_EQ(TCombinedLibrary::closed, c.closed);
    if (c.item != 0) {
      EXPECT_EQ(Places(TabDock(tabs, 1)), TPlaces({{5, {0, 0}}, {6, {1, 1}}, {7, {0, 10000}}, {8, {1, 10001}}}));
    }
    Hide(static_cast<IInstrument*>(demo.get()));
  }
}

TEST_F(InstrumentDockTest, TheTabControlsFitTheirContent) {
  const ComPtr<IInstrument> instrument = Docked(7);
  QTabWidget* tabs = Dock().ChannelTabs(0);
  const int32_t rows = std::max(TabDock(tabs, 0)->RowsHeight(), TabDock(tabs, 1)->RowsHeight());
  EXPECT_EQ(tabs->widget(1)->height(), 4 + rows);
  EXPECT_EQ(tabs->height(), 4 + rows + tabs->tabBar()->sizeHint().height());
  const int32_t expected = 4 + Dock().Dock(0)->sizeHint().height() + tabs->height();
  EXPECT_EQ(Dock().TabControl()->height(), expected);
}

TEST_F(InstrumentDockTest, ToolbarsThatGrowResizeTheTabControlsAroundThem) {
  const ComPtr<IInstrument> instrument = Docked(7);
  Form().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
  QTabWidget* tabs = Dock().ChannelTabs(0);
  const int32_t before = tabs->height();
  TKxSpTBXToolbar* bar = ToolbarOfTag(TabDock(tabs, 0), 1);
  QFont font = bar->font();
  font.setPointSizeF(font.pointSizeF() * 3);
  bar->setFont(font);
  QCoreApplication::processEvents();
  const int32_t rows = std::max(TabDock(tabs, 0)->RowsHeight(), TabDock(tabs, 1)->RowsHeight());
  EXPECT_GT(tabs->height(), before);
  EXPECT_EQ(tabs->height(), 4 + rows + tabs->tabBar()->sizeHint().height());
  EXPECT_EQ(Dock().TabControl()->height(), 4 + Dock().Dock(0)->sizeHint().height() + tabs->height());
}

TEST_F(InstrumentDockTest, ItemsTakeTheInstrumentToolbarIconsAndABatteryDemoShowsAFullBattery) {
  const ComPtr<IInstrument> plain = Docked(2);
  const ComPtr<IInstrument> powered = Demo("RZ4D");
  AddInstrumentToolbars(Form(), powered.get());
  TPNGImageList& images = Dock().InstrumentToolbarImages();
  EXPECT_GT(images.Count(), 100);
  bool grouped = false;
  for (int i = 0; i < InstrumentToolbarImageLists().Count(); ++i)
    grouped = grouped || InstrumentToolbarImageLists().ImageList(i) == &images;
  EXPECT_TRUE(grouped);  // sized with the instrument toolbars' setting

  TKxSpTBXToolbar* bar = ToolbarOfTag(Dock().Dock(1), 0);
  EXPECT_EQ(bar->iconSize(), QSize(images.Width(), images.Height()));
  auto* battery = qobject_cast<TItemScopeBattery*>(bar->Items().Find("TItemScopeBattery"));
  ASSERT_TRUE(battery);
  EXPECT_TRUE(battery->isVisible());
  EXPECT_EQ(battery->text(), "100 %");
  EXPECT_FALSE(battery->icon().isNull());
  auto* none = qobject_cast<TItemScopeBattery*>(ToolbarOfTag(Dock().Dock(0), 0)->Items().Find("TItemScopeBattery"));
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->isVisible());  // a model without battery
}

TEST_F(InstrumentDockTest, ChannelNameItemsShowTheirChannelsSymbolInItsColour) {
  const ComPtr<IInstrument> instrument = Docked(2);
  auto images = [&] { return Dock().Dock(0)->findChildren<TEMFImageListChannels*>(); };
  ASSERT_EQ(images().size(), 1);
  TEMFImageListChannels* list = images().front();
  ASSERT_EQ(list->Count(), 2);
  for (int32_t k = 0; k < 2; ++k) {
    const ComPtr<ISource> channel = QueryAs<ISource>(instrument->GetChannel(k).get());
    const QImage& symbol = list->Image(k);
    // The connector's ring takes the channel's colour.
    EXPECT_EQ(symbol.pixelColor(symbol.width() / 2, symbol.height() / 4).rgb(), ToQColor(channel->GetColor()).rgb());
    auto* name = qobject_cast<TItemScopeName*>(
        ToolbarOfTag(Dock().Dock(0), k + 1)->Items().Find(QStringLiteral("Ch%1_TItemScopeName").arg(k)));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->ImageIndex(), k);
    EXPECT_FALSE(name->icon().isNull());
  }
  EXPECT_NE(list->Image(0), list->Image(1));  // two colours
  // A rebuild makes the list anew; the old one goes with the old items.
  ClearInstrumentToolbars(Form(), instrument.get());
  EXPECT_TRUE(images().isEmpty());
  AddInstrumentToolbars(Form(), instrument.get());
  EXPECT_EQ(images().size(), 1);
}

TEST_F(InstrumentDockTest, TheHookDockStandsBetweenTheInstrumentDocksAndTheGraphs) {
  const ComPtr<IInstrument> instrument = Docked(2);
  auto* hookDock = Form().findChild<QToolBar*>("FHookDock");
  ASSERT_TRUE(hookDock);
  hookDock->show();
  Form().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
  QCoreApplication::processEvents();
  const QWidget* tabs = Dock().TabControl();
  ASSERT_EQ(hookDock->parentWidget(), tabs->parentWidget());
  EXPECT_GT(hookDock->y(), tabs->geometry().bottom());
  EXPECT_LT(hookDock->geometry().bottom(), Form().View()->y());
}

TEST_F(InstrumentDockTest, RebuildTimeOfATenChannelDock) {
  const ComPtr<IInstrument> instrument = Docked(10);
  QElapsedTimer timer;
  constexpr int kRuns = 10;
  timer.start();
  for (int i = 0; i < kRuns; ++i) {
    ClearInstrumentToolbars(Form(), instrument.get());
    AddInstrumentToolbars(Form(), instrument.get());
  }
  const double ms = double(timer.nsecsElapsed()) / 1e6 / kRuns;
  RecordProperty("RebuildMilliseconds", QString::number(ms, 'f', 2).toStdString());
  std::cout << "Rebuild of a 10-channel dock: " << ms << " ms\n";
  EXPECT_EQ(TabCaptions(Dock().ChannelTabs(0)), QStringList({"Ch1 .. Ch6", "Ch7 .. Ch10"}));
}

}  // namespace

TEST_F(InstrumentDockTest, TheDockRunsTheRealActionsOnTheDemoInstrument) {
  ClearToolbarClasses();
  RegisterToolbarClasses();
  WriteIni("[AppConfig]\nGeneral.QuickSetup=0\n");
  const ComPtr<IInstrument> instrument = Docked(2);
  TKxSpTBXToolbar* instrumentBar = ToolbarOfTag(Dock().Dock(0), 0);
  for (const char* name : {"TActionScopeStart", "TActionScopeOneShot", "TActionScopeAutoSetup"}) {
    const auto* item = qobject_cast<const TTBActionItem*>(instrumentBar->Items().Find(QLatin1String(name)));
    ASSERT_NE(item, nullptr) << name;
    EXPECT_FALSE(item->icon().isNull()) << name << " shows its image of the instrument toolbar icons";
    EXPECT_TRUE(item->isEnabled()) << name;
  }
  // A channel's button writes the channel's next settings.
  QAction* rangeDown = nullptr;
  for (QAction* action : Dock().ActionList(0)->Actions())
    if (action->objectName() == QLatin1String("Ch1_TActionScopeRangeDown")) rangeDown = action;
  ASSERT_NE(rangeDown, nullptr);
  const ComPtr<IChannelSettings> next = instrument->GetChannel(1)->GetNextChannelSettings();
  const double before = next->GetRange();
  rangeDown->trigger();
  EXPECT_LT(next->GetRange(), before);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The menus of the toolbar items, filled for each item class from the shared popup menu, and a
// channel name item that is clicked or dragged.
#include "main/tests/instrument_dock_fixture.h"

#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/sink_line.h"
#include "instrumentui/instrument_menus.h"
#include "main/object_menu.h"
#include "signals/object_drag.h"
#include "signals/settings/trigger_interfaces.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Looks up toolbar items by name, has the form's menu object open their menus, and compares the
// entry texts with those of a menu filled directly by the expected builder. Texts writes a dash
// for a separator, so order and grouping count in a comparison. There is one popup menu, refilled
// by the next opening, so a case must read its texts before it opens another. The last two cases
// click on widgets, which needs the window shown first.
QStringList Texts(const QList<QAction*>& actions) {
  QStringList texts;
  for (QAction* action : actions) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return texts;
}

class ToolbarItemMenusTest : public InstrumentDockTest {
 protected:
  void SetUp() override {
    InstrumentDockTest::SetUp();
    // The settings are written before Docked runs, so that docking the instrument already finds
    // them.
    WriteIni("[AppConfig]\nGeneral.QuickSetup=0\n[Toolbars]\nInstrument=Advanced\n");
    instrument = Docked(2);
  }
  // Searches the toolbars of the first dock and takes the first match; an item that is on none of
  // them is looked for among the user items. The result can be null for an unknown name, which
  // callers have to expect.
  QAction* PoolItem(const QString& name) {
    for (TKxSpTBXToolbar* bar : Dock().Dock(0)->Toolbars())
      if (QAction* item = bar->Items().Find(name)) return item;
    return Dock().UserItems(0)->Find(name);
  }
  TToolbarItemMenus& Menus() { return ToolbarItemMenus(Form()); }
  // Opens the item's menu and returns its texts. The list is empty when the item is not found,
  // which also records a failure, and when ShowItemMenu reports that it showed nothing. The popup
  // stays open afterwards, so hiding it is left to the caller.
  QStringList Shown(const QString& name, int32_t part = 0) {
    QAction* item = PoolItem(name);
    EXPECT_NE(item, nullptr) << name.toStdString();
    if (!item || !Menus().ShowItemMenu(item, part)) return {};
    return Texts(Menus().PopupMenu()->actions());
  }
  ComPtr<IInstrument> instrument;
};

TEST_F(ToolbarItemMenusTest, EachItemClassShowsTheMenuOfItsSetting) {
  auto reference = [](auto build) {
    QMenu menu;
    build(&menu);
    return Texts(menu.actions());
  };
  IInterface* scope = instrument.get();
  const ComPtr<IChannel> channel = instrument->GetChannel(0);
  // A row names an item, the part of it that is asked, and the builder call that gives the
  // expected entries. The part tells the labels of a panel apart: for TItemScopePanelSizeFreqRes
  // part 0 expects selector 4, as the data size label does, and part 1 selector 3, as the sample
  // frequency label does.
  struct Case {
    const char* item;
    int32_t part;
    std::function<void(QMenu*)> build;
  };
  const Case cases[] = {
      {"TItemScopeLabelSampleFrequency", 0, [&](QMenu* m) { BuildInstrumentMenu(m, scope, 3, 0); }},
      {"TItemScopeLabelDataSize", 0, [&](QMenu* m) { BuildInstrumentMenu(m, scope, 4, 0); }},
      {"TItemScopeLabelMeasurementTime", 0, [&](QMenu* m) { BuildInstrumentMenu(m, scope, 11, 0); }},
      {"TItemScopeLabelTimePerDiv", 0, [&](QMenu* m) { BuildInstrumentMenu(m, scope, 12, 0); }},
      {"TItemScopeLabelResolution", 0, [&](QMenu* m) { BuildInstrumentMenu(m, scope, 6, 0); }},
      {"Ch0_TItemScopeLabelRange", 0, [&](QMenu* m) { BuildInstrumentMenu(m, channel.get(), 9, 0); }},
      {"Ch0_TItemScopeLabelUnitPerDiv", 0, [&](QMenu* m) { BuildInstrumentMenu(m, channel.get(), 10, 0); }},
      {"TItemTriggerLabelPresamples", 0, [&](QMenu* m) { BuildTriggerMenu(m, scope, 1, 0); }},
      {"TItemTriggerLabelTimeOut", 0, [&](QMenu* m) { BuildTriggerMenu(m, scope, 4, 0); }},
      {"TItemScopePanelSizeFreqRes", 0, [&](QMenu* m) { BuildInstrumentMenu(m, scope, 4, 0); }},
      {"TItemScopePanelSizeFreqRes", 1, [&](QMenu* m) { BuildInstrumentMenu(m, scope, 3, 0); }},
      {"TItemTriggerPanelTimeOutSrc", 0, [&](QMenu* m) { BuildTriggerMenu(m, scope, 4, 0); }},
      {"TItemTriggerPreSamplesKnob", 0, [&](QMenu* m) { BuildTriggerMenu(m, scope, 1, 0); }},
      // Without trigger inputs no trigger-input sub-menu follows the source list.
      {"TItemTriggerLabelSource", 0, [&](QMenu* m) { BuildTriggerMenu(m, scope, 5, 0); }},
      {"TItemTriggerPanelTimeOutSrc", 1, [&](QMenu* m) { BuildTriggerMenu(m, scope, 5, 0); }},
  };
  // The trigger source rows compare with the bare BuildTriggerMenu result, which fits only while
  // the instrument has no trigger inputs, so the test stops here if it has them.
  ASSERT_EQ(QueryAs<ITriggerInputs>(instrument.get()), nullptr);
  for (const Case& c : cases) {
    const QStringList expected = reference(c.build);
    // Shown gives an empty list on failure, so an empty expectation would match a menu that never
    // opened.
    EXPECT_FALSE(expected.isEmpty()) << c.item;
    EXPECT_EQ(Shown(c.item, c.part), expected) << c.item << " part " << c.part;
    EXPECT_TRUE(Menus().PopupMenu()->isVisible()) << c.item;
    // Without this the popup of one row would still be visible in the next, and its visibility
    // check would prove nothing.
    Menus().PopupMenu()->hide();
  }
  // The time-base panel offers the three time-base settings as property menus.
  EXPECT_EQ(Shown("TItemScopePanelTimebase").size(), 3);
}

TEST_F(ToolbarItemMenusTest, LabelClicksPanelLabelsAndTheKnobsRightClickOpenTheMenus) {
  QMenu* popup = Menus().PopupMenu();
  PoolItem("TItemScopeLabelDataSize")->trigger();
  const QStringList dataSize = Texts(popup->actions());
  EXPECT_FALSE(dataSize.isEmpty());
  EXPECT_TRUE(popup->isVisible());
  // A panel's second label is its second part; the shared menu loses the entries of before.
  auto* panel = qobject_cast<TInstrumentPanelItem*>(PoolItem("TItemScopePanelSizeFreqRes"));
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->OnLabelClick);
  panel->OnLabelClick(panel, 1);
  QMenu frequency;
  BuildInstrumentMenu(&frequency, instrument.get(), 3, 0);
  EXPECT_EQ(Texts(popup->actions()), Texts(frequency.actions()));
  bool handled = false;
  // A label index of -1 is expected to give the data size menu, the one that part 0 has. The flag
  // goes in as false, so true shows that the handler took the click.
  panel->OnLabelContextPopup(panel, -1, QPoint(), handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(Texts(popup->actions()), dataSize);
  auto* knob = qobject_cast<TKxToolbarItem*>(PoolItem("TItemTriggerPreSamplesKnob"));
  ASSERT_TRUE(knob && knob->OnContextPopup);
  knob->OnContextPopup(knob);
  QMenu preSamples;
  BuildTriggerMenu(&preSamples, instrument.get(), 1, 0);
  EXPECT_EQ(Texts(popup->actions()), Texts(preSamples.actions()));
}

TEST_F(ToolbarItemMenusTest, ItemsWhoseBuilderGivesNothingShowNoMenu) {
  // The couplings item has a menu of its own, not one of the shared menu.
  for (const char* name : {"Ch0_TItemScopeCouplings", "Ch1_TItemScopeCouplings"}) {
    EXPECT_FALSE(Menus().ShowItemMenu(PoolItem(name), 0)) << name;
    EXPECT_TRUE(Menus().PopupMenu()->actions().isEmpty()) << name;
    EXPECT_FALSE(Menus().PopupMenu()->isVisible()) << name;
  }
}

TEST_F(ToolbarItemMenusTest, ObjectMenusComeFromTheObjectMenuOfTheTree) {
  const auto treeMenu = [this](IInterface* object) {
    QMenu menu;
    FillObjectPopupMenu(Form(), &menu, {ComPtr<IInterface>(object)}, QString());
    return Texts(menu.actions());
  };
  const QStringList instrumentMenu = treeMenu(instrument.get());
  ASSERT_FALSE(instrumentMenu.isEmpty());
  EXPECT_EQ(Shown("TItemScopeLabelName"), instrumentMenu);
  EXPECT_EQ(Shown("TItemScopePanelNameSerial"), instrumentMenu);
  // A right click on the channel's name item shows the channel's object menu where it was pressed.
  TDragToolBar* bar = static_cast<TDragToolBar*>(ToolbarOfTag(Dock().Dock(0), 2));
  Form().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
  QWidget* name = bar->widgetForAction(bar->Items().Find("Ch1_TItemScopeName"));
  ASSERT_NE(name, nullptr);
  QTest::mouseClick(name, Qt::RightButton);
  const QStringList channelMenu = treeMenu(QueryAs<IInterface>(instrument->GetChannel(1).get()).get());
  // If the two lists were equal, the next check could not tell the channel's menu from the
  // instrument's.
  EXPECT_NE(channelMenu, instrumentMenu);
  EXPECT_EQ(Texts(Menus().PopupMenu()->actions()), channelMenu);
  // QTest clicks the centre of a widget when no position is given, so that point in global
  // coordinates is the expected one.
  EXPECT_EQ(Menus().MouseDownPosition(), name->mapToGlobal(name->rect().center()));
}

TEST_F(ToolbarItemMenusTest, ClickingTheNameTogglesTheChannelInTheActiveGraphAndDraggingCarriesIt) {
  TDXView* view = Form().View();
  TDXGraph* graph = view->CreateEmptyGraph(-1);
  // The click acts on the selected graph, so the selection has to come before it; the new graph
  // starts without lines, and one click makes the count 1.
  view->SetSelectedGraph(graph);
  TDragToolBar* bar = static_cast<TDragToolBar*>(ToolbarOfTag(Dock().Dock(0), 1));
  Form().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
  QWidget* name = bar->widgetForAction(bar->Items().Find("Ch0_TItemScopeName"));
  ASSERT_NE(name, nullptr);
  QTest::mouseClick(name, Qt::LeftButton);
  ASSERT_EQ(graph->LineCount(), 1);
  EXPECT_TRUE(SameObject(graph->GetLine(0)->GetSource(0).get(), instrument->GetChannel(0).get()));
  // A drag carries the channel and leaves the graph as it is.
  const std::shared_ptr<TObjectDrag> drag = Menus().ChannelToolbarStartDrag(bar);
  ASSERT_NE(drag, nullptr);
  ASSERT_EQ(drag->GetObjectCount(), 1);
  EXPECT_TRUE(SameObject(drag->GetObject(0).get(), instrument->GetChannel(0).get()));
  Menus().ChannelToolbarEndDrag(bar, true);
  EXPECT_EQ(graph->LineCount(), 1);
  // A second click takes it out again; a press beside the name item is left to the items.
  QTest::mouseClick(name, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(graph->LineCount(), 0);
  QWidget* range = bar->widgetForAction(bar->Items().Find("Ch0_TItemScopeLabelRange"));
  ASSERT_NE(range, nullptr);
  EXPECT_FALSE(Menus().ChannelToolbarMouseDown(bar, Qt::LeftButton, range->mapToGlobal(range->rect().center())));
}

}  // namespace

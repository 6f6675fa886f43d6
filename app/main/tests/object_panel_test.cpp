// SPDX-License-Identifier: GPL-3.0-or-later
// The side panel's views: widths per view, the menus of the tree and scheme, the placing of new
// objects and one order in the tree, the scheme and the active-object list.

#include "main/object_panel.h"

#include "buselements/bus_element_registration.h"
#include "buselements/extractors/element_value_extractor.h"
#include "buselements/extractors/value_extractor_objects.h"

#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/bound_menu_items.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/dx_graph.h"
#include "graph/sink_line.h"
#include "graph/dx_view.h"
#include "instruments/demo_hw.h"
#include "main/main_form.h"
#include "main/object_menu.h"
#include "main/param_strings.h"
#include "main/quick_functions.h"
#include "main/tests/closed_device_item.h"
#include "objectmodel/routines/general_routines.h"
#include "scheme/object_scheme.h"
#include "scheme/scrollbared_object_scheme.h"
#include "services/app_settings.h"
#include "services/available_signals_menu.h"
#include "services/hide_panel.h"
#include "services/object_tree.h"
#include "signals/active_signals.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_registry.h"
#include "signals/tests/graph_test_objects.h"
#include "signals/tests/signal_registry_of_this_test.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSplitter>
#include <QStandardItem>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Drives a real main window through its side panel and checks that the tree, the scheme and the
// list of active signals agree afterwards. The fixture registers three test classes (meter,
// generator, block) and then builds the window; helpers add demo instruments and sources and read
// the scheme back as a plain order. Tests call the panel's handlers directly, trigger menu
// entries, or send a mouse event, then compare positions, widths and enabled states. The active
// signals and the device list are shared by the whole process, so what a test puts there is
// emptied again. The point (-1, -1) below stands for a menu opened by keyboard, which has no mouse
// position.
const QPoint kKeyboard(-1, -1);

class ObjectPanel : public AppEnvironmentTest {
 protected:
  // The menus list the registered classes: those of this test alone, whatever ran before.
  TSignalRegistryOfThisTest ownRegistry;
  // The parameter strings, console mode and test classes are set before the window is built, so
  // its constructor already runs with them. The fixed size of the scheme, 200 by 300, matters to
  // tests that pass points in it, such as (10, 290) near its lower edge.
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitAppParamStrings({Path("work/lumetra")});
    SetConsoleMode(true);
    RegisterTestClasses();
    form = std::make_unique<TLMSMainForm>();
    form->resize(800, 600);
    ObjectSchemeOf(*form)->resize(200, 300);
  }
  // Undoes SetUp from the inside out: the signals leave the active list while the window still
  // exists to follow it, then the window goes, and the demo instruments are hidden and released
  // last because the window's views refer to them until then.
  void TearDown() override {
    ActiveSignals().Clear();
    form.reset();
    for (auto& hw : demos) hw->HideNotify();
    demos.clear();
    SetConsoleMode(false);
    AppEnvironmentTest::TearDown();
  }
  // Nothing but the window keeps a new object alive, as with the program's own classes.
  static void RegisterTestClasses() {
    // The factories ignore the class id they are given, since each is registered for a single
    // class, and make a new object at every call. Menu entries find their caption here, so the
    // texts must match those the tests pass to Entry.
    AvailableSignals().AddSignal(graph_test::TSink::kClassGUID,
                                 [](const QUuid&) { return ComPtr<ISignal>(graph_test::Sink().get()); }, "Test meter",
                                 signal_kind::Sink, -1, {});
    AvailableSignals().AddSignal(graph_test::TSource::kClassGUID,
                                 [](const QUuid&) { return ComPtr<ISignal>(graph_test::Source().get()); },
                                 "Test generator", signal_kind::Source, -1, {});
    AvailableSignals().AddSignal(graph_test::TBlock::kClassGUID,
                                 [](const QUuid&) { return ComPtr<ISignal>(graph_test::Block().get()); }, "Test block",
                                 signal_kind::InputOutput, -1, {});
  }
  // Makes an instrument from settings text, so Demo(2) reads "ChannelCount=2" in the section
  // "[Scope]", and adds it to the panel. The reference kept in demos lets tests use the returned
  // raw pointer until TearDown.
  IInstrument* Demo(int channels) {
    demos.push_back(ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=%1").arg(channels))));
    auto* instrument = static_cast<IInstrument*>(demos.back().get());
    AddToObjectPanel(*form, instrument);
    return instrument;
  }
  // Adding to the active signals is enough to bring the source into the tree and the scheme; no
  // call to AddToObjectPanel is needed, unlike for an instrument. The result is already the
  // IInterface pointer, so it can be compared with SchemeOrder without going through U.
  ComPtr<IInterface> NewSource() {
    const ComPtr<ISignal> source(graph_test::Source().get());
    ActiveSignals().Add(source.get());
    return QueryAs<IInterface>(source.get());
  }
  // The scheme's objects but the graphs, which join it with the window.
  std::vector<IInterface*> SchemeOrder() const {
    // The pointers in the result hold no reference. They are good for comparing, and for use as
    // long as the window or the test keeps the objects.
    std::vector<IInterface*> order;
    TObjectScheme* scheme = ObjectSchemeOf(*form);
    for (int32_t i = 0; i < scheme->GetObjectsCount(); ++i) {
      const ComPtr<IInterface> object = scheme->GetObject(i);
      bool graph = false;
      // A graph is known in the scheme by its sink proxy, not by the graph itself, so each object
      // is compared with the proxies of all graphs in the view.
      for (int32_t g = 0; g < form->View()->GraphCount(); ++g)
        graph = graph || SameObject(object.get(), form->View()->GetGraph(g)->SinkProxy());
      if (!graph) order.push_back(object.get());
    }
    return order;
  }
  // Searches depth first and compares a submenu's own caption before its entries. The text must
  // match exactly, and null means that neither the menu nor a submenu has it, which tests use to
  // show that a class is not offered.
  static QAction* Entry(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
      if (action->text() == text) return action;
      if (action->menu())
        if (QAction* inner = Entry(action->menu(), text)) return inner;
    }
    return nullptr;
  }
  std::unique_ptr<TLMSMainForm> form;
  std::vector<ComPtr<TDemoHW>> demos;
};

// Asks for the IInterface pointer, the one form in which two pointers to the same object can be
// compared directly. An IInstrument pointer and a scheme entry may differ in address although they
// are one object. The result holds no reference.
IInterface* U(IInterface* object) { return QueryAs<IInterface>(object).get(); }

TEST_F(ObjectPanel, EachViewKeepsItsWidthAndDisablesItsCommand) {
  THidePanel* panel = form->HidePanel();
  TKXAction* treeView = form->FindAction("FAcSignalTreeView");
  TKXAction* schemeView = form->FindAction("FAcSignalSchemeView");
  // 250 is set while the tree is shown, so it belongs to the tree. The switch to the scheme must
  // put it aside and not carry it over.
  panel->SetMaximizedSize(250);
  schemeView->trigger();
  EXPECT_EQ(GetObjectViewMode(*form), ovmScheme);
  // The scheme has had no width of its own so far and therefore opens at its default.
  EXPECT_EQ(panel->MaximizedSize(), ObjectPanelDefaultWidth(*form, ovmScheme));
  EXPECT_TRUE(treeView->isEnabled());
  EXPECT_FALSE(schemeView->isEnabled());
  EXPECT_TRUE(ObjectTreeOf(*form)->isHidden());
  // Now 400 belongs to the scheme. Going back to the tree must give 250, and the scheme again 400,
  // which shows that each view's width survives the other's.
  panel->SetMaximizedSize(400);
  treeView->trigger();
  EXPECT_EQ(panel->MaximizedSize(), 250);
  EXPECT_FALSE(treeView->isEnabled());
  EXPECT_TRUE(schemeView->isEnabled());
  SetObjectViewMode(*form, ovmScheme);
  EXPECT_EQ(panel->MaximizedSize(), 400);
  // The same mode again changes nothing.
  panel->SetMaximizedSize(410);
  // Had this call gone through the whole switch, it could have brought back the stored 400 in
  // place of the 410 just set.
  SetObjectViewMode(*form, ovmScheme);
  EXPECT_EQ(panel->MaximizedSize(), 410);
}

TEST_F(ObjectPanel, ThePanelsStripAndViewsShowOnlyWhileThePanelIsOpen) {
  THidePanel* panel = form->HidePanel();
  auto* strip = panel->findChild<QToolBar*>("FHidePanelToolBar");
  ASSERT_NE(strip, nullptr);
  TKXAction* show = form->FindAction("FAcViewObjectTree");
  // Without a stored choice the panel starts folded, and a desktop may open it.
  EXPECT_TRUE(panel->Minimized());
  EXPECT_TRUE(strip->isHidden());
  EXPECT_FALSE(show->isChecked());
  // The command works as a toggle: it opens the folded panel, and the choice is stored along with
  // it.
  show->trigger();
  EXPECT_FALSE(panel->Minimized());
  EXPECT_FALSE(strip->isHidden());
  EXPECT_FALSE(ObjectTreeOf(*form)->isHidden());
  EXPECT_EQ(GetShowObjectTree(), sotAlwaysSetFileOverrides);
  SetObjectViewMode(*form, ovmScheme);
  // This folds the panel directly and not by the command. The command's check mark and the stored
  // choice must follow all the same, or the next trigger would start from a wrong state.
  panel->SetMinimized(true);
  EXPECT_TRUE(strip->isHidden());
  EXPECT_TRUE(ObjectTreeOf(*form)->isHidden());
  // The scheme is the current view here, so its own hiding is what the folding has to bring about;
  // the tree was hidden by the change of view already.
  EXPECT_TRUE(form->findChild<TScrollbaredObjectScheme*>()->isHidden());
  EXPECT_FALSE(show->isChecked());
  EXPECT_EQ(GetShowObjectTree(), sotNeverSetFileOverrides);
}

TEST_F(ObjectPanel, TheGraphsBeginRightBesideThePanelOrItsBar) {
  // Only the layouts run: the window's start-up messages stay queued.
  const auto layOut = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); };
  // The room between the panel and the graph area, beyond the splitter's handle.
  const auto gap = [&](TLMSMainForm& window) {
    window.resize(1000, 600);
    window.show();
    layOut();
    THidePanel* panel = window.HidePanel();
    auto* splitter = qobject_cast<QSplitter*>(panel->parentWidget());
    // Without a splitter as parent the answer is -1, which fails the comparison with 0 instead of
    // passing for a good layout.
    if (!splitter) return -1;
    // Both edges are mapped to window coordinates, since the panel and the graph view may have
    // different parents. With the panel ending at 200, the view must begin at 200 plus the
    // handle's width for the gap to be 0.
    const int panelEnd = panel->mapTo(&window, QPoint(panel->width(), 0)).x();
    return window.View()->mapTo(&window, QPoint(0, 0)).x() - panelEnd - splitter->handleWidth();
  };
  // A window that starts with the tree shown, then folded by the view command and by a desktop.
  {
    // The block ends the access to the settings before the window below is built.
    TAppIniAccess ini;  // the choice reaches the file, which the window reads
    SetShowObjectTree(sotAlways);
    ini->UpdateFile();
  }
  // A second window is needed because the fixture's one was built before the choice was stored.
  // Resizing and showing it happens inside gap, so each call of gap also brings the layout up to
  // date before the width is read.
  TLMSMainForm shown;
  THidePanel* panel = shown.HidePanel();
  ASSERT_FALSE(panel->Minimized());
  EXPECT_EQ(gap(shown), 0);
  EXPECT_EQ(panel->width(), 200);
  shown.FindAction("FAcViewObjectTree")->trigger();
  ASSERT_TRUE(panel->Minimized());
  EXPECT_EQ(gap(shown), 0);
  EXPECT_EQ(panel->width(), 12);  // the bar in its frame
  shown.FindAction("FAcViewObjectTree")->trigger();
  EXPECT_EQ(gap(shown), 0);
  EXPECT_EQ(panel->width(), 200);
  // Folding without the command must give back the room just as the command does: 12 pixels remain
  // of the 200.
  panel->SetMinimized(true);  // as a desktop that hides the tree does
  EXPECT_EQ(gap(shown), 0);
  EXPECT_EQ(panel->width(), 12);  // the bar in its frame
  // A folded start shows the bar only.
  EXPECT_EQ(gap(*form), 0);
  EXPECT_EQ(form->HidePanel()->width(), 12);
  // The width the user gives the open panel in the splitter is the one kept and restored.
  panel->SetMinimized(false);
  // Stands in for a drag of the handle. The two sizes add up to the window's width of 1000, and
  // the 320 must reach the panel as its open width.
  qobject_cast<QSplitter*>(panel->parentWidget())->setSizes({320, 680});
  EXPECT_EQ(panel->MaximizedSize(), 320);
  // Folding shrinks the panel to its bar, and that small width must not replace the 320. Opening
  // again gives 320, neither 12 nor the first 200.
  panel->SetMinimized(true);
  panel->SetMinimized(false);
  EXPECT_EQ(gap(shown), 0);
  EXPECT_EQ(panel->width(), 320);
}

TEST_F(ObjectPanel, TheOptionalClassesStayOutOfTheMenusByDefault) {
  // A name the catalogue does not know gives null and is passed over, so the check covers those of
  // the three classes that are present.
  for (const char* name : {"TIOLowPass", "TSinkI2CAnalyzer", "TSinkSerialAnalyzer"})
    if (const TSignalClass* cls = FindCataloguedSignalClass(name)) {
      EXPECT_TRUE(IsClassHiddenFromMenus(cls->ClassGUID)) << name;
    }
  // Ordinary classes are offered.
  EXPECT_FALSE(IsClassHiddenFromMenus(graph_test::TSink::kClassGUID));
}

TEST_F(ObjectPanel, ALoadedDesktopSetsTheViewAndBothWidths) {
  // The widths come in the order tree, scheme: 180 for the tree and 640 for the scheme. The view
  // named is shown at once with its width, and the other width waits for its view.
  ApplyObjectPanelLayout(*form, ovmScheme, 180, 640);
  EXPECT_EQ(GetObjectViewMode(*form), ovmScheme);
  EXPECT_EQ(form->HidePanel()->MaximizedSize(), 640);
  // For the view not shown, the default width is now the loaded one. That is where the next switch
  // takes it from.
  EXPECT_EQ(ObjectPanelDefaultWidth(*form, ovmTree), 180);
  // An absent width leaves the known one as it is, so the tree comes up with the 180 from the
  // first call and the scheme keeps 640.
  ApplyObjectPanelLayout(*form, ovmTree, std::nullopt, std::nullopt);
  EXPECT_EQ(form->HidePanel()->MaximizedSize(), 180);
  EXPECT_EQ(ObjectPanelDefaultWidth(*form, ovmScheme), 640);
}

TEST_F(ObjectPanel, ObjectsJoinTheTreeAndTheSchemeOnce) {
  IInstrument* scope = Demo(2);
  // Demo has added the instrument already. This second call must leave one row under the
  // instruments and one shape in the scheme.
  AddToObjectPanel(*form, scope);
  const ComPtr<IInterface> source = NewSource();
  TVTObjectTree* tree = ObjectTreeOf(*form);
  EXPECT_EQ(tree->InstrumentNode()->rowCount(), 1);
  // The instrument's node has one child for each channel, two here. The channels do not appear as
  // shapes of their own in the scheme's order below.
  EXPECT_EQ(tree->FindNodeOf(scope)->rowCount(), 2);
  EXPECT_EQ(tree->FindNodeOf(source.get())->parent(), tree->SourceNode());
  EXPECT_EQ(SchemeOrder(), (std::vector<IInterface*>{U(scope), source.get()}));
}

TEST_F(ObjectPanel, TheInstrumentsNodeOffersTheInstrumentsToOpen) {
  TVTObjectTree* tree = ObjectTreeOf(*form);
  tree->SelectNode(tree->InstrumentNode());
  // Starts as true so that the false expected below has to come from the call.
  bool handled = true;
  SignalTreeContextPopup(*form, QPoint(5, 5), handled);
  EXPECT_FALSE(handled);
  QMenu* sub = tree->PopupMenu()->actions().last()->menu();
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->title(), UIString(KXID_OPEN_INSTRUMENT));
  // The submenu is there even with no instrument to open, but disabled.
  EXPECT_FALSE(sub->isEnabled());
  tree->PopupMenu()->clear();
  // The last argument tells whether the device can be opened. The three items differ in kind and
  // in that flag, so each shows one rule: offered, left out, and offered but disabled.
  GetDeviceList().Items().Add(new TClosedDeviceItem(DeviceKindBit(dkScope), "Scope", 1234, true));
  GetDeviceList().Items().Add(new TClosedDeviceItem(DeviceKindBit(dkGenerator), "Generator", 4321, true));
  GetDeviceList().Items().Add(new TClosedDeviceItem(DeviceKindBit(dkScope), "Busy scope", 5678, false));
  SignalTreeContextPopup(*form, QPoint(5, 5), handled);
  sub = tree->PopupMenu()->actions().last()->menu();
  // The list is shared by the process and is emptied before the first ASSERT, which would leave
  // the test early and let the items reach later tests. The menu's entries are already made.
  GetDeviceList().Items().Clear();
  // Two entries out of three items: the generator is left out and the busy scope stays in,
  // disabled. One entry that can be opened is enough to enable the submenu.
  ASSERT_EQ(sub->actions().size(), 2);
  EXPECT_EQ(sub->actions()[0]->text(), "Scope (1234)");
  EXPECT_TRUE(sub->isEnabled());
  EXPECT_FALSE(sub->actions()[1]->isEnabled());
}

TEST_F(ObjectPanel, TheKindNodesDropDownTheirClasses) {
  TVTObjectTree* tree = ObjectTreeOf(*form);
  TAvailableSignalsMenu* menu = AvailableSignalsMenuOf(*form);
  tree->SelectNode(tree->SinkNode());
  bool handled = true;
  SignalTreeContextPopup(*form, QPoint(5, 5), handled);
  ASSERT_TRUE(menu->LastDropDown());
  // A kind node drops down the part of the menu for its kind, which is a different menu object
  // from the whole popup.
  EXPECT_NE(menu->LastDropDown(), menu->Popup());
  EXPECT_TRUE(Entry(menu->LastDropDown(), "Test meter"));
  EXPECT_FALSE(Entry(menu->LastDropDown(), "Test generator"));
  menu->LastDropDown()->hide();
  // Nothing selected: the whole menu, by keyboard at (10, 10) of the tree.
  tree->clearSelection();
  SignalTreeContextPopup(*form, kKeyboard, handled);
  EXPECT_EQ(menu->LastDropDown(), menu->Popup());
  EXPECT_EQ(QPoint(menu->DropDownX(), menu->DropDownY()), tree->viewport()->mapToGlobal(QPoint(10, 10)));
  menu->Popup()->hide();
}

TEST_F(ObjectPanel, AnObjectMadeFromTheSchemesMenuGoesNextToTheShapeAtTheMenusPoint) {
  SetObjectViewMode(*form, ovmScheme);
  // The two declarators run from left to right, so the scheme begins with first above second.
  const ComPtr<IInterface> first = NewSource(), second = NewSource();
  TObjectScheme* scheme = ObjectSchemeOf(*form);
  TAvailableSignalsMenu* menu = AvailableSignalsMenuOf(*form);
  bool handled = true;
  SchemeContextPopup(*form, kKeyboard, handled);
  ASSERT_EQ(menu->LastDropDown(), menu->Popup());
  EXPECT_EQ(QPoint(menu->DropDownX(), menu->DropDownY()), scheme->mapToGlobal(QPoint(10, 10)));
  // (10, 10) lies on the upper half of the first shape: the new meter goes before it.
  Entry(menu->Popup(), "Test meter")->trigger();
  menu->Popup()->hide();
  // The order is now meter, first, second. A sink gets level 1, one column right of the sources.
  std::vector<IInterface*> order = SchemeOrder();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[1], first.get());
  EXPECT_EQ(scheme->GetLevel(order[0]), 1);
  // A point on the lower half of the last shape puts the new object after it.
  scheme->ClearSelection();
  // Read only now, because the meter put before the first shape may have moved the others.
  const QRect last = scheme->ShapeRect(second.get());
  SchemeContextPopup(*form, QPoint(last.left() + 40, last.bottom() - 1), handled);
  Entry(menu->Popup(), "Test generator")->trigger();
  menu->Popup()->hide();
  // The order is meter, first, second, generator. The point was inside the shape, 40 from its left
  // edge, and one pixel above its last row, so it falls in the lower half.
  order = SchemeOrder();
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[2], second.get());
  // A source stays in the sources' column whatever the point.
  EXPECT_EQ(scheme->GetLevel(order[3]), 0);
  // The tree's sources follow the scheme's order.
  TVTObjectTree* tree = ObjectTreeOf(*form);
  // Under the sources the meter does not count: first is row 0, second row 1, and the new
  // generator row 2, although it is number 3 in the scheme.
  EXPECT_EQ(tree->ObjectOf(tree->SourceNode()->child(2)).get(), order[3]);
  // Beside every shape nothing moves.
  SchemeContextPopup(*form, QPoint(10, 290), handled);
  Entry(menu->Popup(), "Test generator")->trigger();
  menu->Popup()->hide();
  EXPECT_EQ(SchemeOrder().size(), 5u);
  // The newest signal is the last in the active list, so the object stayed at the end where it
  // joined.
  EXPECT_EQ(SchemeOrder().back(), U(ActiveSignals().GetSignal(ActiveSignals().Count() - 1).get()));
  // A block with nothing at its first input takes the level the point gives: right of the meters'
  // column, the column after it.
  const QRect meter = scheme->ShapeRect(order[0]);
  // The height chooses the neighbour and the distance from the left chooses the column. This point
  // is level with the lower half of second, so the block goes after it, and two pixels right of
  // the meter, so it gets level 2.
  SchemeContextPopup(*form, QPoint(meter.right() + 2, last.bottom() - 1), handled);
  Entry(menu->Popup(), "Test block")->trigger();
  menu->Popup()->hide();
  // Meter, first, second, block and then the two generators. The block is number 3 and pushes both
  // generators down by one.
  order = SchemeOrder();
  ASSERT_EQ(order.size(), 6u);
  EXPECT_EQ(order[2], second.get());
  EXPECT_TRUE(QueryAs<IMIMO>(order[3]));
  EXPECT_EQ(scheme->GetLevel(order[3]), 2);
}

TEST_F(ObjectPanel, AnObjectMadeOnAChannelFollowsTheChannelsInstrument) {
  IInstrument* scope = Demo(1);
  const ComPtr<IInterface> other = NewSource();
  const ComPtr<IInterface> channel = QueryAs<IInterface>(scope->GetChannel(0).get());
  // A processing block is a sink as well: it goes after its source's instrument too.
  for (const char* entry : {"Test meter", "Test block"}) {
    QMenu menu;
    FillObjectPopupMenu(*form, &menu, {channel}, "ObjectTree.PopupMenu.");
    QAction* create = Entry(&menu, entry);
    ASSERT_TRUE(create) << entry;
    create->trigger();
    // After the first pass the order is instrument, meter, other. The second puts the block
    // between instrument and meter, giving four objects, so the size is only required to be at
    // least three and the newest is read at index 1 both times.
    const std::vector<IInterface*> order = SchemeOrder();
    ASSERT_GE(order.size(), 3u) << entry;
    EXPECT_EQ(order[0], U(scope)) << entry;
    EXPECT_EQ(order.back(), other.get()) << entry;
    const ComPtr<ISink> made = QueryAs<ISink>(order[1]);
    ASSERT_TRUE(made) << entry;
    // The place alone does not prove the connection, so the new object's first source is compared
    // with the channel itself.
    EXPECT_TRUE(SameObject(made->GetSource(0).get(), channel.get())) << entry;
  }
}

TEST_F(ObjectPanel, TreeNodesOfDifferentParentsFollowTheSchemeBySiblings) {
  const auto newSink = [] {
    const ComPtr<ISignal> sink(graph_test::Sink().get());
    ActiveSignals().Add(sink.get());
    return QueryAs<IInterface>(sink.get());
  };
  // The declarators run from left to right, so the scheme and the active list both begin as a, s1,
  // b, s2. In the tree, a and b are siblings under the sources, while s1 and s2 stand under the
  // sinks.
  const ComPtr<IInterface> a = NewSource(), s1 = newSink(), b = NewSource(), s2 = newSink();
  TObjectScheme* scheme = ObjectSchemeOf(*form);
  TVTObjectTree* tree = ObjectTreeOf(*form);
  // Scheme s1, b, s2, a: a's node goes after b, its last sibling before the target.
  scheme->Move(a.get(), s2.get(), false);
  // The target s2 has another parent in the tree, so a cannot be put beside it. The place is
  // worked out from the scheme, which therefore has to be moved first. The last argument is false
  // for after the target and true for before it.
  MoveTreeNodeAsInScheme(*form, a.get(), s2.get(), false);
  EXPECT_EQ(tree->FindNodeOf(a.get())->row(), 1);
  // The active list follows the full order of the scheme, sinks included: a is number 3 there but
  // row 1 in the tree.
  EXPECT_EQ(U(ActiveSignals().GetSignal(3).get()), a.get());
  // Scheme a, s1, b, s2: no sibling before the target, so a goes before the first one after it.
  scheme->Move(a.get(), s1.get(), true);
  MoveTreeNodeAsInScheme(*form, a.get(), s1.get(), true);
  EXPECT_EQ(tree->FindNodeOf(a.get())->row(), 0);
  EXPECT_EQ(U(ActiveSignals().GetSignal(0).get()), a.get());
}

TEST_F(ObjectPanel, MovingAnInstrumentInTheTreeLeavesTheActiveListAlone) {
  IInstrument* one = Demo(1);
  IInstrument* two = Demo(1);
  const ComPtr<IInterface> a = NewSource(), b = NewSource();
  TVTObjectTree* tree = ObjectTreeOf(*form);
  // The scheme goes from one, two, a, b to two, one, a, b. Instruments are not in the active list,
  // so this move has no counterpart there.
  tree->MoveObjectByUser(two, one, true);
  EXPECT_EQ(SchemeOrder()[0], U(two));
  tree->MoveObjectByUser(b.get(), a.get(), true);
  // The same sources have two numberings: b is 0 in the active list, which holds a and b, but 2 in
  // the scheme, where both instruments come first.
  EXPECT_EQ(U(ActiveSignals().GetSignal(0).get()), b.get());
  EXPECT_EQ(SchemeOrder()[2], b.get());
}

TEST_F(ObjectPanel, HoveringSetsTheHintOnlyWhenTheNodeChanges) {
  const ComPtr<IInterface> source = NewSource();
  TVTObjectTree* tree = ObjectTreeOf(*form);
  // The window is not shown, so the tree gets a size, open nodes and a layout by hand. Without
  // them NodeRect would have no real rectangle to give.
  tree->resize(200, 400);
  tree->expandAll();
  tree->doItemsLayout();
  const QPoint onSource = tree->NodeRect(tree->FindNodeOf(source.get())).center();
  SignalTreeMouseMove(*form, onSource.x(), onSource.y());
  EXPECT_EQ(tree->toolTip(),
            LetteredList({UIString(KXID_DRAG_IT_ONTO_A_GRAPH), UIString(KXID_DOUBLE_CLICK_TO_ADD_OR_REMOVE)}));
  // A marker text: if the second move over the same node set the hint again, the marker would be
  // gone.
  tree->setToolTip("unchanged");
  SignalTreeMouseMove(*form, onSource.x(), onSource.y());
  EXPECT_EQ(tree->toolTip(), "unchanged");
  const QPoint onSinks = tree->NodeRect(tree->SinkNode()).center();
  SignalTreeMouseMove(*form, onSinks.x(), onSinks.y());
  EXPECT_EQ(tree->toolTip(), UIString(KXID_RIGHT_CLICK_FOR_MORE_COMMANDS));
  const QPoint onInstruments = tree->NodeRect(tree->InstrumentNode()).center();
  SignalTreeMouseMove(*form, onInstruments.x(), onInstruments.y());
  // The hint must be emptied here, or the one from the sinks' node would stay on a node it does
  // not fit.
  EXPECT_EQ(tree->toolTip(), QString());
}

TEST_F(ObjectPanel, CopyTakesTheSelectionWhenItCanBeCopied) {
  const ComPtr<IInterface> source = NewSource();
  const QString format = QString::fromLatin1(kKXOMimeType);
  // Asks for the objects' own format with data in it, since text or an empty entry on the
  // clipboard would not mean that a copy was made.
  const auto copied = [&format] {
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    return clipboard && clipboard->hasFormat(format) && !clipboard->data(format).isEmpty();
  };
  QApplication::clipboard()->clear();
  SchemeCopy(*form);
  EXPECT_FALSE(copied()) << "nothing selected";
  // The selection is made in the scheme while the tree is still the view shown. SchemeCopy takes
  // the scheme's selection whatever the view.
  ObjectSchemeOf(*form)->SetSelected(source.get(), true);
  SchemeCopy(*form);
  EXPECT_TRUE(copied());
  PrepareAvailableSignalsMenu(*form);
  EXPECT_FALSE(AvailableSignalsMenuOf(*form)->CopyItem()->isEnabled());  // the tree's selection is empty
  // The menu's copy entry goes by the selection of the view shown, so the same selected source
  // enables it once the scheme is in front.
  SetObjectViewMode(*form, ovmScheme);
  PrepareAvailableSignalsMenu(*form);
  EXPECT_TRUE(AvailableSignalsMenuOf(*form)->CopyItem()->isEnabled());
  QApplication::clipboard()->clear();
}

TEST_F(ObjectPanel, TheAddCommandDropsDownTheWholeMenu) {
  QApplication::clipboard()->clear();  // the clipboard is the desktop's: another test may have filled it
  QStringList traces;
  const TUsageTraceRecorder previous =
      TUsageStatistics::SetRecorder([&](TUsageTraceKind, const QString& name, const QVariant&) { traces << name; });
  form->FindAction("FAcAddSignal")->trigger();
  // The recorder refers to the local list by reference, so the previous one is put back right
  // after the trigger and before any check.
  TUsageStatistics::SetRecorder(previous);
  TAvailableSignalsMenu* menu = AvailableSignalsMenuOf(*form);
  EXPECT_EQ(menu->LastDropDown(), menu->Popup());
  EXPECT_TRUE(traces.contains("AddSignal"));
  // Nothing on the clipboard in the objects' format: no paste.
  EXPECT_FALSE(menu->PasteItem()->isEnabled());
  menu->Popup()->hide();
}

// The class entries of a menu, by kind entry ("AddSink") and caption.
std::vector<std::pair<QString, QAction*>> ClassEntries(QMenu* menu) {
  std::vector<std::pair<QString, QAction*>> entries;
  for (const char* kind : {"AddSource", "AddMIMO", "AddSink"})
    if (auto* sub = menu->findChild<QMenu*>(kind))
      for (QAction* entry : sub->actions())
        if (!entry->menu() && !entry->isSeparator()) entries.emplace_back(QString::fromLatin1(kind), entry);
  return entries;
}

// An object without IControlledObject has no class to give and yields the null id.
QUuid ClassOf(IInterface* object) {
  const ComPtr<IControlledObject> controlled = QueryAs<IControlledObject>(object);
  return controlled ? controlled->GetClassGUID() : QUuid();
}

TEST_F(ObjectPanel, EveryEntryOfTheAddMenuMakesAShownObjectOfTheClassTheChannelsMenuMakes) {
  IInstrument* scope = Demo(1);
  const ComPtr<IInterface> channel = QueryAs<IInterface>(scope->GetChannel(0).get());
  TAvailableSignalsMenu* menu = AvailableSignalsMenuOf(*form);
  TVTObjectTree* tree = ObjectTreeOf(*form);
  // A new signal is added at the end of the active list, so the last one is the object the entry
  // has just made.
  const auto newest = [] { return U(ActiveSignals().GetSignal(ActiveSignals().Count() - 1).get()); };
  form->FindAction("FAcAddSignal")->trigger();
  ASSERT_EQ(menu->LastDropDown(), menu->Popup());
  const auto entries = ClassEntries(menu->Popup());
  ASSERT_EQ(entries.size(), 4u);  // the test's three classes and the window's graph
  int compared = 0;
  for (const auto& [kind, entry] : entries) {
    const QString caption = entry->text();
    // Both counts are read anew in each pass, because the objects of earlier passes stay in the
    // window.
    const int32_t before = ActiveSignals().Count(), graphs = form->View()->GraphCount();
    entry->trigger();
    // Told by its effect and not by its caption: the graph count has grown by one.
    if (form->View()->GraphCount() == graphs + 1) continue;  // a graph lives in the graph area
    ASSERT_EQ(ActiveSignals().Count(), before + 1) << caption.toStdString();
    const ComPtr<IInterface> added(newest());
    EXPECT_TRUE(tree->FindNodeOf(added.get())) << caption.toStdString();
    // The whole menu's objects start unconnected.
    const ComPtr<ISink> addedSink = QueryAs<ISink>(added.get());
    if (addedSink) {
      EXPECT_EQ(addedSink->GetSourceCount(), 0) << caption.toStdString();
    }
    // The channel's menu offers sinks and processing objects; its entry makes the same class,
    // fed by the channel.
    QMenu channelMenu;
    FillObjectPopupMenu(*form, &channelMenu, {channel}, "ObjectTree.PopupMenu.");
    QAction* same = nullptr;
    // Both the kind and the caption must agree, so an entry of the same name under another kind
    // does not count as a match.
    for (const auto& [channelKind, channelEntry] : ClassEntries(&channelMenu))
      if (channelKind == kind && channelEntry->text() == caption) same = channelEntry;
    if (kind == "AddSource") {
      EXPECT_FALSE(same);
      continue;
    }
    ASSERT_TRUE(same) << caption.toStdString();
    same->trigger();
    // Two objects per pass: with 3 signals before, the whole menu's object is number 3 and the
    // channel menu's is number 4, read below as before + 1.
    ASSERT_EQ(ActiveSignals().Count(), before + 2) << caption.toStdString();
    const ComPtr<IInterface> connected(U(ActiveSignals().GetSignal(before + 1).get()));
    EXPECT_EQ(ClassOf(connected.get()), ClassOf(added.get())) << caption.toStdString();
    EXPECT_TRUE(tree->FindNodeOf(connected.get())) << caption.toStdString();
    const ComPtr<ISink> fed = QueryAs<ISink>(connected.get());
    ASSERT_TRUE(fed && fed->GetSourceCount() == 1) << caption.toStdString();
    EXPECT_TRUE(SameObject(fed->GetSource(0).get(), channel.get())) << caption.toStdString();
    ++compared;
  }
  // Of the four entries, the graph and the generator leave the loop early, so the block and the
  // meter remain. The count guards against a loop that passes without comparing anything.
  EXPECT_EQ(compared, 2);
  menu->Popup()->hide();
}

TEST_F(ObjectPanel, ClickingAnInstrumentMakesItActiveAndAKindNodeDropsItsMenu) {
  IInstrument* scope = Demo(1);
  TVTObjectTree* tree = ObjectTreeOf(*form);
  // The click handler goes by the selected node and takes no point, so selecting the node first is
  // part of the click.
  tree->SelectNode(tree->FindNodeOf(scope));
  SignalTreeClick(*form);
  EXPECT_TRUE(SameObject(ActiveInstrument(*form).get(), scope));
  tree->SelectNode(tree->SinkNode());
  SignalTreeClick(*form);
  TAvailableSignalsMenu* menu = AvailableSignalsMenuOf(*form);
  ASSERT_TRUE(menu->LastDropDown());
  EXPECT_TRUE(Entry(menu->LastDropDown(), "Test meter"));
  menu->LastDropDown()->hide();
}

TEST_F(ObjectPanel, DoubleClicksRunTheDefaultActionOrShowTheSourcesInTheGraph) {
  IInterface* edited = nullptr;
  // The second hook records the object instead of opening a form. The hooks are reset before the
  // test goes on, as they refer to a local variable.
  SetObjectEditFormHooks(
      {[](IInterface*) { return true; }, [&](IInterface* object, bool) { edited = object; }, [](IInterface*) {}});
  const ComPtr<IInterface> source = NewSource();
  ObjectSchemeOf(*form)->SetSelected(source.get(), true);
  SchemeDblClick(*form);
  SetObjectEditFormHooks({});
  EXPECT_EQ(edited, source.get());

  IInstrument* scope = Demo(1);
  TDXGraph* graph = form->View()->GetGraph(0);
  // The double click shows the channel in the active graph, so the graph must be selected first.
  graph->SetSelected(true);
  TVTObjectTree* tree = ObjectTreeOf(*form);
  tree->SelectNode(tree->FindNodeOf(QueryAs<IInterface>(scope->GetChannel(0).get()).get()));
  SignalTreeDblClick(*form);
  ASSERT_EQ(graph->LineCount(), 1);
  EXPECT_TRUE(SameObject(graph->GetLine(0)->GetSource(0).get(), scope->GetChannel(0).get()));
}

// A double click on a channel's node shows the channel in the active graph or takes it out, rather
// than opening the channel's edit form; a node without sources (the graph's) opens its edit form.
TEST_F(ObjectPanel, ADoubleClickOnAChannelNodeAddsItToTheActiveGraphOrRemovesIt) {
  IInterface* edited = nullptr;
  SetObjectEditFormHooks(
      {[](IInterface*) { return true; }, [&](IInterface* object, bool) { edited = object; }, [](IInterface*) {}});
  IInstrument* scope = Demo(2);
  TDXGraph* graph = form->View()->GetGraph(0);
  graph->SetSelected(true);
  TVTObjectTree* tree = ObjectTreeOf(*form);
  tree->resize(200, 400);
  // Sends a real event to the viewport, so the tree's own handling of a double click is included.
  // The test above calls the handler directly and would not notice an edit opened by the view
  // itself.
  const auto doubleClick = [&](TTreeNode* node) {
    tree->SelectNode(node);
    const QPointF at = tree->NodeRect(node).center();
    QMouseEvent click(QEvent::MouseButtonDblClick, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &click);
  };
  TTreeNode* channel = tree->FindNodeOf(QueryAs<IInterface>(scope->GetChannel(0).get()).get());
  ASSERT_TRUE(channel);
  doubleClick(channel);
  EXPECT_EQ(edited, nullptr);
  ASSERT_EQ(graph->LineCount(), 1);
  EXPECT_TRUE(SameObject(graph->GetLine(0)->GetSource(0).get(), scope->GetChannel(0).get()));
  // The same click again takes the channel out, and the graph is back at no lines.
  doubleClick(channel);
  EXPECT_EQ(graph->LineCount(), 0);
  EXPECT_EQ(edited, nullptr);

  // The instrument's node stands for its channels.
  doubleClick(tree->FindNodeOf(scope));
  // The graph was empty, so both channels are added by one double click.
  EXPECT_EQ(graph->LineCount(), 2);
  EXPECT_EQ(edited, nullptr);

  // The graph's node is found by its sink proxy, and that proxy is also the object handed to the
  // edit form.
  doubleClick(tree->FindNodeOf(graph->SinkProxy()));
  EXPECT_TRUE(SameObject(edited, graph->SinkProxy()));
  SetObjectEditFormHooks({});
}

// The trigger entries of a channel's menu stand under a heading of their own.
TEST_F(ObjectPanel, TheTriggerEntriesOfAChannelsMenuHaveAHeading) {
  IInstrument* scope = Demo(1);
  const ComPtr<IInterface> channel = QueryAs<IInterface>(scope->GetChannel(0).get());
  QMenu menu;
  FillObjectPopupMenu(*form, &menu, {channel}, "ObjectTree.PopupMenu.");
  const QList<QAction*> entries = menu.actions();
  // Looks for the first entry bound to the item named "Used" and stops there; -1 means none. The
  // ASSERT below requires more than 0, as the heading is read one place before it.
  qsizetype used = -1;
  for (qsizetype i = 0; i < entries.size() && used < 0; ++i)
    if (const auto* bound = qobject_cast<TKxInterfaceItemMenuItem*>(entries[i]))
      if (bound->GetKxInterfaceItem() && bound->GetKxInterfaceItem()->GetItemName() == "Used") used = i;
  ASSERT_GT(used, 0);
  // With an empty text a plain separator would pass for the heading.
  ASSERT_FALSE(UIString(KXID_TRIGGER_10008B).isEmpty());
  EXPECT_TRUE(entries[used - 1]->isSeparator());
  EXPECT_EQ(entries[used - 1]->text(), UIString(KXID_TRIGGER_10008B));
  // A heading is a separator with a text. Counting them shows that the other separators in this
  // menu have none.
  const auto headings = std::count_if(entries.begin(), entries.end(),
                                      [](QAction* entry) { return entry->isSeparator() && !entry->text().isEmpty(); });
  EXPECT_EQ(headings, 1);
}

TEST_F(ObjectPanel, AKeyboardMenuOnASelectedNodeShowsTheObjectsEntries) {
  IInstrument* scope = Demo(1);
  TVTObjectTree* tree = ObjectTreeOf(*form);
  tree->SelectNode(tree->FindNodeOf(scope));
  // Starts as false, the opposite of the tests for the kind nodes: for an object the handler shows
  // the popup itself and reports it by true.
  bool handled = false;
  SignalTreeContextPopup(*form, kKeyboard, handled);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(tree->PopupMenu()->isVisible());
  EXPECT_TRUE(Entry(tree->PopupMenu(), UIString(KXID_AUTOMATIC_DISK_WRITER)));
  tree->PopupMenu()->hide();
}

// The element value extractor stays in the menu; the bus extractors it wraps wait for their key.
// The area's start-up runs in a process of its own, so that the other tests keep their stand-ins.
TEST_F(ObjectPanel, OnlyTheBusValueExtractorsWaitForTheirMenuKey) {
  // In this style the child process starts the test program anew and runs this test up to the
  // statement, so SetUp runs there as well and the registration stays out of the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child ends by _Exit, without TearDown or destructors. Its exit code carries the verdict,
  // and the printed line must match too, so a failure shows which of the two conditions did not
  // hold.
  EXPECT_EXIT(
      {
        RegisterBusElementClasses();
        const auto window = std::make_unique<TLMSMainForm>();
        const bool offered = !IsClassHiddenFromMenus(TIOElementValueExtractor::kClassGUID);
        const bool waiting = IsClassHiddenFromMenus(TIOCANValueExtractor::kClassGUID) &&
                             IsClassHiddenFromMenus(TIOSENTValueExtractor::kClassGUID);
        std::fprintf(stderr, "element extractor offered: %d, bus extractors waiting: %d\n", offered, waiting);
        std::_Exit(offered && waiting ? 0 : 1);
      },
      testing::ExitedWithCode(0), "element extractor offered: 1, bus extractors waiting: 1");
}

}  // namespace

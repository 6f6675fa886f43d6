// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument docks' layout commands and the dock visibility a template asks for.

#include "main/tests/instrument_dock_fixture.h"

#include "core/resources/app_ini.h"
#include "core/resources/mem_ini_file.h"
#include "main/dock_layout_commands.h"
#include "main/toolbar_schemes.h"
#include "toolbars/toolbar_layouts.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

using TPlaces = std::map<int32_t, std::pair<int32_t, int32_t>>;

// Answers "none" for a missing key, so a test can tell a deleted place from a stored 0.
QString StoredPlace(const QString& section, const char* key) {
  TAppIniAccess ini;
  return ini->ReadString(section, QString::fromLatin1(key), QStringLiteral("none"));
}

// Opens the dock's popup as a right click does and picks the entry.
void PickFromPopup(TInstrumentDock& docks, QWidget* dock, int entry) {
  // sendEvent delivers the click before it returns, so the dock has already been noted when the
  // popup is fetched and its entry triggered. Entry 0 saves the clicked dock's places and entry 1
  // resets them.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), dock->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(dock, &click);
  QMenu* popup = docks.DockPopup();
  popup->close();
  popup->actions().at(entry)->trigger();
}

// The places compared here map a toolbar's tag to its row and position. The channel count ends the
// section name, so instruments with equally many channels share one stored layout.
TEST_F(InstrumentDockTest, ADocksPlacesAreSavedForItsChannelCountAndResetToTagOrder) {
  WriteIni("[AppConfig]\nGeneral.QuickSetup=0\n");
  Docked(2);
  ToolbarOfTag(Dock().Dock(0), 2)->SetDockRow(3);
  ToolbarOfTag(Dock().Dock(0), 2)->SetDockPos(40);
  SaveInstrumentDockLayout(Form(), 0);
  EXPECT_EQ(StoredPlace("InstrumentDockbar 2", "Toolbar2 row"), "3");
  EXPECT_EQ(StoredPlace("InstrumentDockbar 2", "Toolbar2 position"), "40");
  EXPECT_EQ(StoredPlace("InstrumentDockbar 2", "Toolbar1 position"), "0");
  // The next instrument of two channels stands as saved.
  Docked(2);
  // Toolbar 2 was moved to row 3, position 40 on the first dock, and the second dock reads those
  // numbers back as {2, {3, 40}}.
  EXPECT_EQ(Places(Dock().Dock(1)), TPlaces({{0, {0, 0}}, {1, {1, 0}}, {2, {3, 40}}}));

  // A reset puts the toolbars in row 0 with the tag as position, so toolbar 2 goes from {3, 40} to
  // {0, 2}. It also deletes the stored keys, which is why the row reads "none" afterwards.
  ResetInstrumentDockLayout(Form(), 1);
  EXPECT_EQ(Places(Dock().Dock(1)), TPlaces({{0, {0, 0}}, {1, {0, 1}}, {2, {0, 2}}}));
  EXPECT_EQ(StoredPlace("InstrumentDockbar 2", "Toolbar2 row"), "none");
  // What a reset or save cannot name is left alone.
  ResetInstrumentDockLayout(Form(), 5);
  SaveInstrumentDockLayout(Form(), -1);
  // Dock 0 still has its saved places: neither the reset of dock 1 nor the two calls with an index
  // out of range reached it.
  EXPECT_EQ(Places(Dock().Dock(0)), TPlaces({{0, {0, 0}}, {1, {1, 0}}, {2, {3, 40}}}));
}

TEST_F(InstrumentDockTest, ThePopupActsOnTheDockItWasOpenedOnAndOnlyOnInstrumentDocks) {
  WriteIni("[AppConfig]\nGeneral.QuickSetup=0\n");
  Docked(2);
  Docked(7);
  ASSERT_EQ(Dock().DockPopup()->actions().size(), 2);
  // Dock 1 was added last, yet the reset must land on dock 0, where the click went.
  PickFromPopup(Dock(), Dock().Dock(0), 1);
  EXPECT_EQ(Places(Dock().Dock(0)), TPlaces({{0, {0, 0}}, {1, {0, 1}}, {2, {0, 2}}}));
  // A dock on a channel tab is none of the instrument docks: its popup saves nothing.
  PickFromPopup(Dock(), TabDock(Dock().ChannelTabs(1), 0), 0);
  EXPECT_EQ(StoredPlace("InstrumentDockbar 7", "Toolbar1 row"), "none");
  // The same entry stores a row when picked on dock 1, which shows that the "none" above came from
  // the choice of dock and not from an entry without effect.
  PickFromPopup(Dock(), Dock().Dock(1), 0);
  EXPECT_EQ(StoredPlace("InstrumentDockbar 7", "Toolbar0 row"), "0");
}

TEST_F(InstrumentDockTest, ATemplateHidesTheInstrumentDocksUntilItsLimitsAreRestored) {
  Docked(2);
  Docked(4);
  QTabWidget* tabs = Dock().TabControl();
  // Three things are hidden together: the tab control, each dock and its tab. The checks use
  // isHidden because isVisible would also be false under a window that is not shown.
  ApplyTemplateToolbarLimits(Form(), "[InstrumentDock]\nVisible=0\n");
  EXPECT_TRUE(tabs->isHidden());
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(Dock().Dock(i)->isHidden()) << i;
    EXPECT_FALSE(tabs->isTabVisible(i)) << i;
  }
  // A template without the key leaves them as they are.
  ApplyTemplateToolbarLimits(Form(), "[Main toolbars]\nFile=1\n");
  EXPECT_TRUE(tabs->isHidden());
  RestoreTemplateToolbarLimits(Form());
  EXPECT_FALSE(tabs->isHidden());
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_FALSE(Dock().Dock(i)->isHidden()) << i;
    EXPECT_TRUE(tabs->isTabVisible(i)) << i;
  }
}

}  // namespace

namespace {

TEST_F(InstrumentDockTest, AToolbarLayoutOfTheToolsMenuRebuildsEveryDockAndIsCheckedWhileInUse) {
  WriteIni("[AppConfig]\nGeneral.QuickSetup=0\n");
  Docked(2);
  const QStringList names = GetToolbarLayoutNames(QStringLiteral("Instrument"));
  ASSERT_TRUE(names.contains("Advanced"));
  const QList<QMenu*> menus = Form().findChildren<QMenu*>(QStringLiteral("InstrumentToolbarLayoutsMenu"));
  ASSERT_EQ(menus.size(), 2) << "the Tools menu and the Tools toolbar";
  ASSERT_EQ(menus[0]->actions().size(), names.size());
  const int before = ToolbarOfTag(Dock().Dock(0), 0)->Items().Count();

  // The entry is found by its index in names, so the menu must list the layouts in the order of
  // GetToolbarLayoutNames.
  QAction* advanced = menus[1]->actions().at(names.indexOf("Advanced"));
  advanced->trigger();
  EXPECT_EQ(StoredPlace("Toolbars", "Instrument"), "Advanced");
  EXPECT_EQ(StoredPlace("Toolbars", "Channel"), "Advanced");
  EXPECT_EQ(Dock().Count(), 1);
  EXPECT_NE(ToolbarOfTag(Dock().Dock(0), 0)->Items().Count(), before) << "rebuilt with the other layout";
  // The check marks are brought up to date on aboutToShow, so emitting the signal stands in for
  // opening the menu.
  emit menus[0]->aboutToShow();
  // The pointer comes from the other menu, so a checked Advanced entry passes only if both menus
  // hold the same QAction.
  for (QAction* action : menus[0]->actions())
    EXPECT_EQ(action->isChecked(), action == advanced) << action->text().toStdString();
  // A channel layout of another name leaves every entry unchecked.
  {
    TAppIniAccess ini;
    ini->WriteString("Toolbars", "Channel", "Default");
    ini->UpdateFile();
  }
  // The instrument layout is still Advanced while the channel layout is now Default; an entry is
  // checked only when both keys carry its name.
  emit menus[0]->aboutToShow();
  for (QAction* action : menus[0]->actions()) EXPECT_FALSE(action->isChecked()) << action->text().toStdString();
}

}  // namespace

/*
 * Tests the menu entries built from published properties, together with the caption style and
 * helpers they rely on. The fixture's target holds the values: triggering an entry writes to the
 * target, and a Changed call on its item list makes the bound entry reread value, checks, caption
 * and image. Usage traces are collected through a recorder installed for the duration of a test.
 * The caption tests draw entries into an image and measure where the ink ends, so they need no
 * visible menu.
 */
#include "coregui/uibase/property_menu_items.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include "coregui/objects/image_list.h"
#include "coregui/uibase/menu_captions.h"
#include "coregui/uibase/new_menu_item.h"
#include "coregui/uibase/property_menu_item.h"
#include "coregui/uibase/property_user_value.h"
#include "coregui/uibase/property_value_entries.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/items/interface_item.h"
#include "objectmodel/items/interface_item_list.h"
#include "objectmodel/items/tests/property_fixture.h"

namespace {

class PropertyMenus : public PropertyFixture {
 protected:
  void SetUp() override {
    PropertyFixture::SetUp();
    // Records a trace as name=value when a value came with it and as the bare name otherwise,
    // which is the format the expectations below compare against.
    TUsageStatistics::SetRecorder([this](TUsageTraceKind, const QString& name, const QVariant& value) {
      traces << (value.isValid() ? name + u'=' + value.toString() : name);
    });
  }
  // Recorder and editor are set through global functions and outlive a test unless reset. Their
  // lambdas capture the fixture or locals of a test body, so leaving them installed would let a
  // later test call into destroyed objects.
  void TearDown() override {
    TUsageStatistics::SetRecorder(nullptr);
    SetUserDefinedValueEditor(nullptr);
  }
  // Builds an entry outside any menu, owned by the caller and without an image list. The prefix
  // shows up in the expected traces, as in "Graph.Trigger=2".
  std::unique_ptr<TKxPropertyMenuItem> Bound(const QString& name) {
    auto entry = std::make_unique<TKxPropertyMenuItem>();
    entry->TracePrefix = QStringLiteral("Graph.");
    entry->SetKxProperty(P(name));
    return entry;
  }
  static QList<bool> Checks(const TKxPropertyMenuItem& entry) {
    QList<bool> checks;
    for (QAction* value : entry.ValueItems()) checks << value->isChecked();
    return checks;
  }
  // Separators have no useful text, so they are listed as "-" to make their position part of the
  // comparison.
  static QStringList Texts(const QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
  }
  QStringList traces;
};

TEST_F(PropertyMenus, BooleanIsACheckEntryThatTogglesTheProperty) {
  Item("Active");
  auto entry = Bound("Active");
  EXPECT_EQ(entry->menu(), nullptr);
  EXPECT_TRUE(entry->isCheckable());
  EXPECT_FALSE(entry->isChecked());
  entry->trigger();
  EXPECT_TRUE(target->active);
  EXPECT_TRUE(entry->isChecked());
  EXPECT_EQ(traces, QStringList{"PropertyMenuItem.Click.Graph.Active=true"});
  target->active = false;
  // Writing the field directly tells nobody; the entry follows once the item list announces the
  // change.
  target->items->Changed("Active");
  EXPECT_FALSE(entry->isChecked());
}

TEST_F(PropertyMenus, EnumerationEntriesSetTheValueAndFollowIt) {
  Item("Trigger");
  // The value is set before binding, so the first caption and checks must come from SetKxProperty
  // itself, without a Changed call.
  target->trigger = TTestMode::tmOff;
  auto entry = Bound("Trigger");
  ASSERT_EQ(entry->ValueItems().size(), 3);
  EXPECT_EQ(entry->text(), "Trigger\t(tmOff)");
  EXPECT_EQ(Checks(*entry), (QList<bool>{true, false, false}));
  entry->ValueItems()[2]->trigger();
  EXPECT_EQ(target->trigger, TTestMode::tmContinuous);
  // The trace carries the ordinal of the chosen member, 2 for tmContinuous, rather than its name.
  EXPECT_EQ(traces, QStringList{"Graph.Trigger=2"});
  target->items->Changed("Trigger");
  EXPECT_EQ(entry->text(), "Trigger\t(tmContinuous)");
  EXPECT_EQ(Checks(*entry), (QList<bool>{false, false, true}));
}

TEST_F(PropertyMenus, SetMembersToggleTheirBits) {
  Item("Modes");
  target->modes = 0b101;
  auto entry = Bound("Modes");
  // Entry n stands for bit n: 0b101 has bits 0 and 2 set, so the first and third entries are
  // checked.
  EXPECT_EQ(Checks(*entry), (QList<bool>{true, false, true}));
  entry->ValueItems()[0]->trigger();  // checked: its bit is cleared
  EXPECT_EQ(target->modes, 0b100u);
  entry->ValueItems()[1]->trigger();
  EXPECT_EQ(target->modes, 0b110u);
  // The traces tell clearing from setting and give the bit's index, not its mask: clearing bit 0
  // logs 0 and setting bit 1 logs 1.
  EXPECT_EQ(traces, (QStringList{"Graph.Modes.ClearBit=0", "Graph.Modes.SetBit=1"}));
  target->modes = 0b011;
  target->items->Changed("Modes");
  EXPECT_EQ(Checks(*entry), (QList<bool>{true, true, false}));
}

TEST_F(PropertyMenus, StaleSetMemberChecksNeverCarryIntoOtherMembers) {
  Item("Modes");
  target->modes = 0b101;
  auto entry = Bound("Modes");
  // The value changes without a notification: the check marks are stale.
  target->modes = 0b100;
  entry->ValueItems()[0]->trigger();  // checked, but its bit is already clear
  // Clearing has to mask the bit out. Subtracting 1 from 0b100 would give 0b011, and flipping bit
  // 0 would give 0b101.
  EXPECT_EQ(target->modes, 0b100u);
  target->modes = 0b010;
  entry->ValueItems()[1]->trigger();  // unchecked, but its bit is already set
  // Setting has to be an OR for the same reason: adding 0b010 to itself would carry into bit 2 and
  // give 0b100.
  EXPECT_EQ(target->modes, 0b010u);
}

TEST_F(PropertyMenus, PresetsWithTheUserDefinedEntry) {
  Item("Voltage")->AddAttributeKxUnit("V");
  Item("Voltage")->AddAttributeAllowedSet(QList<double>{0.5, 1, 2});
  auto entry = Bound("Voltage");
  // Three presets plus a last entry through which users give a value of their own.
  ASSERT_EQ(entry->ValueItems().size(), 4);
  EXPECT_EQ(Checks(*entry), (QList<bool>{false, true, false, false}));
  // A value that is no preset leaves the user-defined entry checked.
  target->voltage = 3;
  target->items->Changed("Voltage");
  EXPECT_EQ(Checks(*entry), (QList<bool>{false, false, false, true}));
  int asked = 0;
  // The editor replaces the dialog and writes the property itself; the entry's part is to call it
  // once when the last entry is triggered.
  SetUserDefinedValueEditor([&](IKxProperty* p, QWidget*) {
    ++asked;
    p->SetValue(7.0);
    return true;
  });
  entry->ValueItems()[3]->trigger();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(target->voltage, 7);
  entry->ValueItems()[0]->trigger();
  EXPECT_EQ(target->voltage, 0.5);
}

// The colour in the middle of an entry's icon; invalid without an icon.
QColor IconColor(const QAction& action) {
  if (action.icon().isNull()) return QColor();
  // The images are filled with a single colour, so one pixel from the middle identifies which of
  // them the icon was made from.
  return action.icon().pixmap(16, 16).toImage().pixelColor(8, 8);
}

TEST_F(PropertyMenus, ValueEntriesAndTheEntryShowThePresetImages) {
  TImageList images;
  QList<QColor> colours;
  // Thirteen images make the indexes 10 to 12 valid, and the colours differ per index: image 10 is
  // (100, 155, 128) and image 12 is (120, 135, 128). An index off by one therefore shows up as a
  // wrong colour.
  for (int i = 0; i < 13; ++i) {
    QImage image(16, 16, QImage::Format_ARGB32);
    colours << QColor::fromRgb(10 * i, 255 - 10 * i, 128);
    image.fill(colours.last());
    images.Add(image);
  }
  TKxPropertyObject* voltage = Item("Voltage");
  voltage->AddAttributeAllowedSet(QList<double>{0.5, 1, 2});
  voltage->AddAttributeIntArray(QStringLiteral("PresetImageIndexes"), {10, 11, 12});
  auto* menu = new QMenu;
  AddPropertyMenuItems(target->items, menu, 0, QString(), &images);
  ASSERT_EQ(menu->actions().size(), 1);
  auto* entry = qobject_cast<TKxPropertyMenuItem*>(menu->actions()[0]);
  ASSERT_NE(entry, nullptr);
  const QList<TKxInterfaceItemMenuItemSub*> values = entry->ValueItems();
  ASSERT_EQ(values.size(), 4);
  EXPECT_EQ(IconColor(*values[0]), colours[10]);
  EXPECT_EQ(IconColor(*values[2]), colours[12]);
  EXPECT_FALSE(IconColor(*values[3]).isValid()) << "the entry for a value of the user's own has no image";
  // The current voltage of 1 is the second preset, so the entry takes the second index, 11.
  EXPECT_EQ(entry->ImageIndex(), 11);
  EXPECT_EQ(IconColor(*entry), colours[11]);
  target->voltage = 2;
  target->items->Changed("Voltage");
  EXPECT_EQ(entry->ImageIndex(), 12);
  EXPECT_EQ(IconColor(*entry), colours[12]);
  // A value that matches no preset leaves the image as it was.
  target->voltage = 3;
  target->items->Changed("Voltage");
  EXPECT_EQ(entry->ImageIndex(), 12);
  // Bound anew to a property without value images, the entry shows none.
  Item("Trigger");
  // Rebinding must drop the old index as well as the icon; otherwise the trigger entry would keep
  // showing the voltage image 12.
  entry->SetKxProperty(P("Trigger"));
  EXPECT_EQ(entry->ImageIndex(), -1);
  EXPECT_TRUE(entry->icon().isNull());
  delete menu;
}

TEST_F(PropertyMenus, ValueImagesNeedTheirListAndLetGoOfIt) {
  TKxPropertyObject* voltage = Item("Voltage");
  voltage->AddAttributeAllowedSet(QList<double>{0.5, 1, 2});
  voltage->AddAttributeIntArray(QStringLiteral("PresetImageIndexes"), {0, 1, 2});
  auto plain = Bound("Voltage");
  // The index is worked out from the presets even without a list; the icon alone depends on one.
  EXPECT_EQ(plain->ImageIndex(), 1);
  EXPECT_TRUE(plain->icon().isNull()) << "no list, no image";
  auto images = std::make_unique<TImageList>();
  for (int i = 0; i < 3; ++i) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    images->Add(image);
  }
  // Setting the list after binding must refresh the entry and its existing value entries, with no
  // Changed call needed.
  plain->SetImages(images.get());
  EXPECT_EQ(IconColor(*plain), QColor(Qt::red));
  EXPECT_EQ(IconColor(*plain->ValueItems()[0]), QColor(Qt::red));
  // The window that owns the list may close before the menu goes.
  images.reset();
  target->voltage = 2;
  target->items->Changed("Voltage");
  // After the list is destroyed the index still follows the value to the third preset, but the
  // icon is cleared instead of being fetched through a dangling pointer.
  EXPECT_EQ(plain->ImageIndex(), 2);
  EXPECT_TRUE(plain->icon().isNull());
}

TEST_F(PropertyMenus, PropertyWithoutValuesAsksForTheUsersOwnOnClick) {
  Item("Frequency");
  auto entry = Bound("Frequency");
  EXPECT_EQ(entry->menu(), nullptr);
  int asked = 0;
  // The comma expression counts the call and then returns false, so the click is tested without
  // the property being changed.
  SetUserDefinedValueEditor([&](IKxProperty*, QWidget*) { return ++asked, false; });
  entry->trigger();
  EXPECT_EQ(asked, 1);
}

TEST_F(PropertyMenus, AnEmptyValueUnchecksEveryEntry) {
  TKxPropertyObject* any = Item("Any");
  any->AddAttributeAllowedSetVariant({1, 2});
  target->any = 2;
  auto entry = Bound("Any");
  ASSERT_FALSE(entry->ValueItems().isEmpty());
  EXPECT_TRUE(entry->ValueItems()[1]->isChecked());
  // An invalid variant differs from a value that matches no preset: the latter checks the
  // user-defined entry, as the voltage of 3 does above, while no value at all checks nothing.
  target->any = QVariant();
  target->items->Changed("Any");
  for (QAction* value : entry->ValueItems()) EXPECT_FALSE(value->isChecked()) << value->text().toStdString();
}

TEST_F(PropertyMenus, FailingChoiceIsReportedAndTheChecksStay) {
  Item("Voltage")->AddAttributeAllowedSet(QList<double>{1, 2});
  auto entry = Bound("Voltage");
  // Makes the write of 2 fail. The target then keeps 1, and the check has to stay on the entry for
  // 1 rather than move to the one clicked.
  target->failVoltage = 2;
  entry->ValueItems()[1]->trigger();  // must not throw out of the menu
  EXPECT_EQ(target->voltage, 1);
  EXPECT_TRUE(entry->ValueItems()[0]->isChecked());
}

TEST_F(PropertyMenus, ListsBecomeMenusWithCategorySeparatorsAndGroups) {
  auto add = [&](const QString& name, TUICategory category) {
    target->items->RegisterInterfaceItem(target.get(), name, QString(), category);
  };
  // Registered in ascending category order, so the reversed order expected below cannot come from
  // registration order by accident.
  add("Frequency", 1);
  add("Level", 1000);
  add("Trigger", 1001);
  add("Start", 10000);
  add("Scope.Count", 2000);
  add("Scope.Steps", 2000);
  QMenu menu;
  AddPropertyMenuItems(target->items, &menu, 0, QStringLiteral("Prefix."));
  // Shown in reverse category order. Blocks run from 1 to 1000, 1001 to 2000 and so on: 1 and
  // 1000 share one, 1000 and 1001 do not.
  QStringList texts = Texts(menu);
  // Cuts the value after the tab and the trailing dots, leaving the bare names for the comparison.
  for (QString& text : texts) text = text.section(u'\t', 0, 0).remove(QStringLiteral("..."));
  EXPECT_EQ(texts, (QStringList{"Start", "-", "Scope", "Trigger", "-", "Level", "Frequency"}));
  // Separators count as actions: index 0 is Start, 1 the separator, 2 the Scope group and 3
  // Trigger. The entry that runs an action is bold, the property entry is not.
  EXPECT_TRUE(menu.actions()[0]->font().bold());
  EXPECT_FALSE(menu.actions()[3]->font().bold());
  QMenu* group = menu.actions()[2]->menu();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->actions().size(), 2);
  EXPECT_EQ(static_cast<TKxPropertyMenuItem*>(menu.actions()[3])->TracePrefix, "Prefix.");
  // The trace prefix applies to top-level entries; those inside a group get an empty one.
  EXPECT_EQ(static_cast<TKxPropertyMenuItem*>(group->actions()[0])->TracePrefix, QString());

  menu.actions()[0]->trigger();
  EXPECT_EQ(target->starts, 1);
  // An action is traced by its bare name, with neither the prefix passed above nor a value.
  EXPECT_EQ(traces, QStringList{"Start"});
}

TEST_F(PropertyMenus, DepthDescendsIntoTheOnlyGroup) {
  for (const char* name : {"Scope.Count", "Scope.Steps"})
    target->items->RegisterInterfaceItem(target.get(), name, QString(), 0);
  QMenu flat, nested;
  // Depth 1 skips the first part of the dotted names, so Count and Steps land directly in the
  // menu. Depth 0 puts them under a "Scope" submenu.
  AddPropertyMenuItems(target->items, &flat, 1, QString());
  AddPropertyMenuItems(target->items, &nested, 0, QString());
  EXPECT_EQ(flat.actions().size(), 2);
  ASSERT_EQ(nested.actions().size(), 1);
  EXPECT_EQ(nested.actions()[0]->text(), "Scope");
}

TEST_F(PropertyMenus, GroupsWithoutMenuEntriesAreLeftOut) {
  // Items that are neither actions nor properties.
  ComPtr<TKxInterfaceItemList> list(NewObject<TKxInterfaceItemList>());
  for (const char* name : {"G.A", "G.B"}) {
    auto* item = NewObject<TCustomKxInterfaceItem>(nullptr);
    item->SetItemName(QString::fromLatin1(name));
    list->Add(static_cast<IKxInterfaceItem*>(item));
  }
  QMenu menu;
  AddPropertyMenuItems(list.get(), &menu, 0, QString());
  // Both names share the group G, but nothing in it yields an entry, so no empty submenu may
  // remain.
  EXPECT_TRUE(menu.isEmpty());
}

TEST_F(PropertyMenus, EntryLeavesItsMenuWhenTheObjectGoes) {
  Item("Trigger");
  QMenu menu;
  AddPropertyMenuItems(target->items, &menu, 0, QString());
  ASSERT_EQ(menu.actions().size(), 1);
  // Disabling and hiding change the state of an entry that stays in the menu. Clearing the list is
  // what takes it out.
  target->items->SetEnabled("Trigger", false);
  EXPECT_FALSE(menu.actions()[0]->isEnabled());
  target->items->SetVisible("Trigger", false);
  EXPECT_FALSE(menu.actions()[0]->isVisible());
  target->items->Clear();
  EXPECT_TRUE(menu.actions().isEmpty());
}

TEST(MenuCaptions, ValueWithAlternativesSplitsAtSpaceTabParenthesis) {
  struct Case {
    const char* caption;
    bool splits;
    const char* left;
    const char* right;
  };
  // The split needs a space, a tab and a parenthesis in that order. Without the space the caption
  // is an ordinary one, and a left half that is empty still counts as a split.
  const Case cases[] = {
      {"2 V \t(1 V/div | 20 mV)", true, "2 V", "(1 V/div | 20 mV)"},
      {"2 V\t(1 V/div)", false, "", ""},
      {"Mode\b(tmOff)", false, "", ""},
      {" \t(x)", true, "", "(x)"},
  };
  for (const Case& c : cases) {
    // Both outputs start with junk to prove that they are overwritten even when the caption does
    // not split.
    QString left = "stale", right = "stale";
    EXPECT_EQ(SplitValueCaption(QString::fromLatin1(c.caption), left, right), c.splits) << c.caption;
    EXPECT_EQ(left, QString::fromLatin1(c.left)) << c.caption;
    EXPECT_EQ(right, QString::fromLatin1(c.right)) << c.caption;
  }
  // Character 8 marks the right-aligned part in captions; it becomes the tab that Qt menus use for
  // that purpose.
  EXPECT_EQ(MenuItemText(QString("Mode") + QChar(8) + "(tmOff)"), "Mode\t(tmOff)");
}

TEST(MenuCaptions, ValueEntryIsAtLeastTwiceTheWiderHalf) {
  QMenu menu;
  UseValueMenuStyle(&menu);
  QStyleOptionMenuItem option;
  option.initFrom(&menu);
  option.menuItemType = QStyleOptionMenuItem::Normal;
  option.text = QStringLiteral("2 V \t(1 V/div | 20 mV/div | 500 uV/div)");
  option.font = menu.font();
  option.fontMetrics = QFontMetrics(option.font);
  // The contents size passed in is tiny, so the resulting width has to come from measuring the
  // text.
  const QSize size = menu.style()->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(10, 10), &menu);
  const int right = option.fontMetrics.horizontalAdvance(" (1 V/div | 20 mV/div | 500 uV/div)");
  // Both halves get equal room, so the wider one, here the right, sets the width for both.
  EXPECT_GE(size.width(), 2 * right);
}

// An entry drawn by the value menu style into a white 300 x 24 image.
QImage DrawnEntry(const QString& text) {
  QMenu menu;
  UseValueMenuStyle(&menu);
  QImage image(300, 24, QImage::Format_RGB32);
  image.fill(Qt::white);
  QStyleOptionMenuItem option;
  option.initFrom(&menu);
  option.menuItemType = QStyleOptionMenuItem::Normal;
  option.text = text;
  option.rect = image.rect();
  option.state = QStyle::State_Enabled;
  // Explicit black on white keeps the ink threshold in LastInk independent of the platform's
  // palette.
  option.palette.setColor(QPalette::Text, Qt::black);
  option.palette.setColor(QPalette::Window, Qt::white);
  option.font = menu.font();
  QPainter painter(&image);
  menu.style()->drawControl(QStyle::CE_MenuItem, &option, &painter, &menu);
  return image;
}

// The rightmost inked column between from and to, -1 when none.
int LastInk(const QImage& image, int from, int to) {
  // Columns are visited from left to right, so the last hit is the rightmost. Grey below 128
  // counts as ink, which ignores faint antialiased edges.
  int last = -1;
  for (int x = from; x < to; ++x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 128) last = x;
  return last;
}

// The margin is 18 pixels at 96 dpi and scales with the screen: 144 dpi gives 27. Multiplying
// before dividing keeps the integer result exact there.
int Margin() { return 18 * QMenu().logicalDpiX() / 96; }

TEST(MenuCaptions, RightPartEndsAtTheMargin) {
  const QImage image = DrawnEntry(MenuItemText(QString("Mode") + QChar(8) + "(tmOff)"));
  const int rightEnd = LastInk(image, 150, 300);
  EXPECT_LE(rightEnd, 299 - Margin());
  // Three pixels of slack allow for blank space beside the last glyph. At 96 dpi the ink must end
  // between columns 278 and 281.
  EXPECT_GE(rightEnd, 299 - Margin() - 3);
  EXPECT_GE(LastInk(image, 0, 100), 0);  // the left part is drawn too
}

TEST(MenuCaptions, ValueEntryDrawsBothHalvesRightAligned) {
  const QImage image = DrawnEntry(QStringLiteral("2 V \t(1 V/div)"));
  const int margin = Margin();
  const int leftEnd = LastInk(image, 0, 150), rightEnd = LastInk(image, 150, 300);
  EXPECT_LE(leftEnd, 299 / 2 - margin);
  // The left half ends at its own margin before the middle: at 96 dpi that is 149 - 18 = 131, with
  // the same slack down to 128.
  EXPECT_GE(leftEnd, 299 / 2 - margin - 3);
  EXPECT_LE(rightEnd, 299 - margin);
  EXPECT_GE(rightEnd, 299 - margin - 3);
}

TEST(MenuItems, NewMenuItemLeavesTheCheckMarkToItsHandler) {
  int clicks = 0;
  std::unique_ptr<QAction> item(NewMenuItemW(
      QStringLiteral("Tabbed"), QKeySequence(), true, false, [&] { ++clicks; }, 0, QStringLiteral("miTabbed")));
  EXPECT_EQ(item->text(), "Tabbed");
  EXPECT_EQ(item->objectName(), "miTabbed");
  EXPECT_TRUE(item->isChecked());
  EXPECT_FALSE(item->isEnabled());
  item->setEnabled(true);
  item->trigger();
  EXPECT_EQ(clicks, 1);
  // A checkable QAction normally flips when triggered; here the mark must survive the click, so
  // that the handler decides about it.
  EXPECT_TRUE(item->isChecked());
}

TEST(MenuItems, EndMenuClosesTheOpenMenus) {
  QMenu outer, inner;
  // Unlike exec, popup returns at once, so two menus can be open together and a single EndMenu
  // call has to close both.
  outer.popup(QPoint(10, 10));
  inner.popup(QPoint(40, 40));
  ASSERT_TRUE(outer.isVisible() && inner.isVisible());
  EndMenu();
  EXPECT_FALSE(outer.isVisible());
  EXPECT_FALSE(inner.isVisible());
}

}  // namespace

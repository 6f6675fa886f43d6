/*
 * Checks toolbar items bound to actions and properties of the object model, along with the layout
 * of their buttons and an item that stands for a QAction. A bound item takes caption, hint, check
 * marks and menu from its property; where a test sets a target field directly, it calls Changed to
 * tell the items. Triggering an item or one of its entries goes the other way, acting on the
 * target and leaving a trace under the item's prefix. The fixture records these traces and removes
 * its recorder at the end.
 */
#include "coregui/uibase/bound_toolbar_items.h"

#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/property_toolbar_item.h"
#include "coregui/uibase/property_user_value.h"
#include "coregui/uibase/tb_own_menu_item.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/items/tests/property_fixture.h"

namespace {

class ToolbarItems : public PropertyFixture {
 protected:
  void SetUp() override {
    PropertyFixture::SetUp();
    TUsageStatistics::SetRecorder([this](TUsageTraceKind, const QString& name, const QVariant& value) {
      // An action is traced with no value, so its name stands alone; a property gives name=value.
      traces << (value.isValid() ? name + u'=' + value.toString() : name);
    });
  }
  void TearDown() override {
    TUsageStatistics::SetRecorder(nullptr);
    SetUserDefinedValueEditor(nullptr);
  }
  // The toolbar is the item's parent. The property is set before the item is added, so the button
  // is made from a finished caption.
  TKxPropertyTBItem* Bound(const QString& name) {
    auto* item = new TKxPropertyTBItem(&toolbar);
    item->TracePrefix = QStringLiteral("Bar.");
    item->SetKxProperty(P(name));
    toolbar.addAction(item);
    return item;
  }
  static QList<bool> Checks(const TKxPropertyTBItem& item) {
    QList<bool> checks;
    for (QAction* value : item.ValueItems()) checks << value->isChecked();
    return checks;
  }
  QToolBar toolbar;
  QStringList traces;
};

TEST_F(ToolbarItems, ActionButtonRunsTheActionBeforeTracingIt) {
  target->items->RegisterInterfaceItem(target.get(), "Start", QString(), 0);
  TKxInterfaceItemTBItem* item = NewInterfaceItemTBItem(target->items->InterfaceItemOf("Start").get(), &toolbar);
  ASSERT_NE(dynamic_cast<TKxActionTBItem*>(item), nullptr);
  EXPECT_EQ(item->TracePrefix, QString());
  item->TracePrefix = QStringLiteral("Bar.");
  // -1 can't be a count, so it would show that no trace came; 1 shows that the action had already
  // run when it was traced.
  int startsWhenTraced = -1;
  TUsageStatistics::SetRecorder([&](TUsageTraceKind, const QString& name, const QVariant&) {
    traces << name;
    startsWhenTraced = target->starts;
  });
  item->trigger();
  EXPECT_EQ(target->starts, 1);
  EXPECT_EQ(traces, QStringList{"Bar.Start"});
  EXPECT_EQ(startsWhenTraced, 1);
}

TEST_F(ToolbarItems, OnlyActionsAndPropertiesBecomeItems) {
  Item("Trigger");
  EXPECT_NE(dynamic_cast<TKxPropertyTBItem*>(NewInterfaceItemTBItem(P("Trigger"), &toolbar)), nullptr);
  auto* plain = NewObject<TCustomKxInterfaceItem>(nullptr);
  // An interface item that is neither an action nor a property gets no toolbar item, and the
  // answer is null.
  ComPtr<IKxInterfaceItem> other(static_cast<IKxInterfaceItem*>(plain));
  EXPECT_EQ(NewInterfaceItemTBItem(other.get(), &toolbar), nullptr);
}

TEST_F(ToolbarItems, CaptionsAndHintsShowNameAndValue) {
  Item("Trigger");
  struct Case {
    bool shortCaption, separateLines;
    const char* displayName;
    const char* caption;
    const char* hint;
  };
  // A short caption is the value alone, and it wins over separate lines. DisplayName replaces the
  // property's name when it isn't empty. The hint keeps name and value on one line in all five
  // cases.
  const Case cases[] = {
      {false, false, "", "Trigger: tmSingle", "Trigger: tmSingle"},
      {true, false, "", "tmSingle", "Trigger: tmSingle"},
      {false, true, "", "Trigger:\n\rtmSingle", "Trigger: tmSingle"},
      {false, false, "Mode", "Mode: tmSingle", "Mode: tmSingle"},
      {true, true, "Mode", "tmSingle", "Mode: tmSingle"},
  };
  for (const Case& c : cases) {
    TKxPropertyTBItem* item = Bound("Trigger");
    item->DisplayName = QString::fromLatin1(c.displayName);
    item->SetShortCaption(c.shortCaption);
    item->SetSeperateLines(c.separateLines);
    // DisplayName is assigned directly, so the notification is what brings it into the texts.
    target->items->Changed("Trigger");
    EXPECT_EQ(item->text(), QString::fromLatin1(c.caption)) << c.caption;
    EXPECT_EQ(item->toolTip(), QString::fromLatin1(c.hint)) << c.caption;
  }
  // The button shows the lines without the carriage return.
  TKxPropertyTBItem* lines = Bound("Trigger");
  lines->SetSeperateLines(true);
  EXPECT_EQ(lines->iconText(), "Trigger:\ntmSingle");
  EXPECT_TRUE(TKxPropertyTBItemShortCaption().ShortCaption());
  lines->SetKxProperty(nullptr);
  EXPECT_EQ(lines->text(), QString());
  EXPECT_EQ(lines->iconText(), QString());
  EXPECT_EQ(lines->toolTip(), QString());
  EXPECT_EQ(lines->menu(), nullptr);
}

TEST_F(ToolbarItems, EmptyValuesShowADashOrTwoApostrophes) {
  Item("Any")->AddAttributeAllowedSetVariant({1, 2});
  TKxPropertyTBItem* item = Bound("Any");
  TKxPropertyTBItem* shortItem = Bound("Any");
  shortItem->SetShortCaption(true);
  // With nothing set the full caption is the bare name, while the short one and the hint show a
  // dash.
  EXPECT_EQ(item->text(), "Any");
  EXPECT_EQ(shortItem->text(), "-");
  EXPECT_EQ(item->toolTip(), "Any: -");
  // A variant holding an empty string is still valid, unlike an unset one, and is shown as two
  // apostrophes.
  target->any = QString();
  target->items->Changed("Any");
  EXPECT_EQ(item->text(), "Any");
  EXPECT_EQ(shortItem->text(), "''");
  EXPECT_EQ(item->toolTip(), "Any: ''");
}

TEST_F(ToolbarItems, BooleanIsACheckButtonThatKeepsItsCaption) {
  Item("Active");
  TKxPropertyTBItem* item = Bound("Active");
  EXPECT_EQ(item->menu(), nullptr);
  EXPECT_TRUE(item->isCheckable());
  EXPECT_EQ(item->text(), "Active");
  EXPECT_EQ(item->toolTip(), "Active: " + UIString(KXID_DISABLED));
  // Triggering flips the property as well as the mark. The caption stays Active, so the hint is
  // where the value can be read.
  item->trigger();
  EXPECT_TRUE(target->active);
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(item->text(), "Active");
  EXPECT_EQ(item->toolTip(), "Active: " + UIString(KXID_ENABLED));
  EXPECT_EQ(traces, QStringList{"Bar.Active=true"});
}

TEST_F(ToolbarItems, ValuesDropDownAndFollowTheProperty) {
  Item("Trigger");
  TKxPropertyTBItem* item = Bound("Trigger");
  ASSERT_NE(item->menu(), nullptr);
  ASSERT_EQ(item->ValueItems().size(), 3);
  EXPECT_EQ(item->ButtonOn(&toolbar)->popupMode(), QToolButton::InstantPopup);
  EXPECT_EQ(Checks(*item), (QList<bool>{false, true, false}));
  item->ValueItems()[2]->trigger();
  EXPECT_EQ(target->trigger, TTestMode::tmContinuous);
  // The trace holds the value's number, 2 for tmContinuous, not its name.
  EXPECT_EQ(traces, QStringList{"Bar.Trigger=2"});
  target->items->Changed("Trigger");
  EXPECT_EQ(Checks(*item), (QList<bool>{false, false, true}));
  EXPECT_EQ(item->text(), "Trigger: tmContinuous");
}

TEST_F(ToolbarItems, SetMembersFollowTheBitsAndToggleOnlyTheirOwn) {
  Item("Modes");
  target->modes = 0b011;
  TKxPropertyTBItem* item = Bound("Modes");
  target->modes = 0b101;
  target->items->Changed("Modes");
  EXPECT_EQ(Checks(*item), (QList<bool>{true, false, true}));
  target->modes = 0b100;  // not told: the marks are stale
  // Entry 0 is still marked from 0b101, so it asks to clear bit 0, which is already clear: the
  // value stays 0b100. Flipping the bit would have given 0b101.
  item->ValueItems()[0]->trigger();
  EXPECT_EQ(target->modes, 0b100u);
  // Entry 1 is unmarked, so bit 1 is set in the current value: 0b100 | 0b010 = 0b110. The traces
  // name the direction and the bit's number.
  item->ValueItems()[1]->trigger();
  EXPECT_EQ(target->modes, 0b110u);
  EXPECT_EQ(traces, (QStringList{"Bar.Modes.ClearBit=0", "Bar.Modes.SetBit=1"}));
}

TEST_F(ToolbarItems, ValueImagesShowTheImageOfTheCheckedValue) {
  TKxPropertyObject* voltage = Item("Voltage");
  voltage->AddAttributeAllowedSet(QList<double>{0.5, 1, 2});
  // Images pair with the allowed values by position: 0.5 has 10, 1 has 11 and 2 has 12. The item
  // shows 11 at first, so the voltage starts at 1.
  voltage->AddAttributeIntArray(QStringLiteral("PresetImageIndexes"), {10, 11, 12});
  TKxPropertyTBItem* item = Bound("Voltage");
  EXPECT_TRUE(item->UseSubItemImages());
  EXPECT_EQ(item->ImageIndex(), 11);
  target->voltage = 2;
  target->items->Changed("Voltage");
  EXPECT_EQ(item->ImageIndex(), 12);
  // A value of the user's own checks the entry for it, which has no image.
  target->voltage = 3;
  target->items->Changed("Voltage");
  EXPECT_TRUE(item->ValueItems().last()->isChecked());
  EXPECT_EQ(item->ImageIndex(), -1);
  // A property without value images keeps the image its owner gave it.
  Item("Trigger");
  TKxPropertyTBItem* plain = Bound("Trigger");
  plain->SetImageIndex(7);
  target->items->Changed("Trigger");
  EXPECT_FALSE(plain->UseSubItemImages());
  EXPECT_EQ(plain->ImageIndex(), 7);
}

TEST_F(ToolbarItems, AnEmptyValueUnchecksEveryEntry) {
  Item("Any")->AddAttributeAllowedSetVariant({1, 2});
  // Set before binding, so there is an entry to uncheck when the value is emptied.
  target->any = 2;
  TKxPropertyTBItem* item = Bound("Any");
  target->any = QVariant();
  target->items->Changed("Any");
  for (QAction* value : item->ValueItems()) EXPECT_FALSE(value->isChecked()) << value->text().toStdString();
}

TEST_F(ToolbarItems, ButtonNeverShrinksUnlessAllowed) {
  Item("Any");
  target->any = QStringLiteral("a rather long value");
  TKxPropertyTBItem* item = Bound("Any");
  auto* shrinking = new TKxPropertyTBItem(&toolbar);
  shrinking->SetAllowShrinking(true);
  shrinking->SetKxProperty(P("Any"));
  toolbar.addAction(shrinking);
  QToolButton* button = item->ButtonOn(&toolbar);
  QToolButton* other = shrinking->ButtonOn(&toolbar);
  ASSERT_TRUE(button && other);
  // Measured with the long value. Once the text is short, the normal button keeps this width as
  // its hint and the shrinking one falls below it.
  const int wide = button->sizeHint().width();
  target->any = QStringLiteral("x");
  target->items->Changed("Any");
  EXPECT_EQ(button->text(), "Any: x");
  EXPECT_EQ(button->sizeHint().width(), wide);
  EXPECT_LT(other->sizeHint().width(), wide);
}

TEST_F(ToolbarItems, ItemLeavesItsToolbarWhenTheObjectGoes) {
  Item("Trigger");
  TKxPropertyTBItem* item = Bound("Trigger");
  target->items->SetEnabled("Trigger", false);
  EXPECT_FALSE(item->isEnabled());
  target->items->SetVisible("Trigger", false);
  EXPECT_FALSE(item->isVisible());
  target->items->Clear();
  // Clear may take the item along, so the test looks at the toolbar and no longer at the item.
  EXPECT_TRUE(toolbar.actions().isEmpty());
}

// The leftmost column of the button's grab that holds a pure red pixel of its image, -1 for none.
int LeftmostRedColumnOfItemButton(QToolButton* button) {
  // Columns are the outer loop, so the first hit is the leftmost one. Only the exact red counts:
  // blended edge pixels are passed over.
  const QImage image = button->grab().toImage();
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixelColor(x, y) == QColor(Qt::red)) return x;
  return -1;
}

TEST(ToolbarItemLayout, MinimumWidthImageAndTextAndLeftAlignment) {
  QToolBar toolbar;
  toolbar.setToolButtonStyle(Qt::ToolButtonIconOnly);
  QPixmap red(16, 16);
  red.fill(Qt::red);
  struct Case {
    const char* name;
    TTBItemAlignment alignment;
    TTBItemDisplayMode mode;
    Qt::ToolButtonStyle shown;
    bool imageAtLeft;
  };
  // The default display mode follows the toolbar's style, here icon only, while image and text
  // keeps its own. The last flag tells whether the image sits at the left edge.
  const Case cases[] = {
      {"centred, toolbar's style", TTBItemAlignment::taCenter, TTBItemDisplayMode::nbdmDefault, Qt::ToolButtonIconOnly,
       false},
      {"left, toolbar's style", TTBItemAlignment::taLeftJustify, TTBItemDisplayMode::nbdmDefault,
       Qt::ToolButtonIconOnly, true},
      {"left, image and text", TTBItemAlignment::taLeftJustify, TTBItemDisplayMode::nbdmImageAndText,
       Qt::ToolButtonTextBesideIcon, true},
  };
  QList<TToolbarItem*> items;
  for (const Case& c : cases) {
    auto* item = new TToolbarItem(&toolbar);
    item->setText(QStringLiteral("Label"));
    item->setIcon(QIcon(red));
    item->SetAlignment(c.alignment);
    item->SetDisplayMode(c.mode);
    toolbar.addAction(item);
    // Set once the button exists, it still takes effect.
    item->SetMinWidth(200);
    items << item;
  }
  // Three buttons of at least 200 pixels need 600, so 800 leaves room for them all on the bar; it
  // is shown before widths and pictures are read, so that the layout has been done.
  toolbar.resize(800, 40);
  toolbar.show();
  for (int i = 0; i < items.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    QToolButton* button = items[i]->ButtonOn(&toolbar);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolButtonStyle(), c.shown);
    EXPECT_GE(button->width(), 200);
    const int column = LeftmostRedColumnOfItemButton(button);
    ASSERT_GE(column, 0);
    // A 16 pixel image centred in 200 pixels starts near (200 - 16) / 2 = 92, so a limit of 20
    // tells it from one at the left.
    EXPECT_EQ(column < 20, c.imageAtLeft) << column;
  }
  toolbar.setToolButtonStyle(Qt::ToolButtonTextOnly);
  EXPECT_EQ(items[0]->ButtonOn(&toolbar)->toolButtonStyle(), Qt::ToolButtonTextOnly);
  EXPECT_EQ(items[2]->ButtonOn(&toolbar)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

TEST(OwnMenuItem, StandsForItsActionAndDropsDownWhileItHasSubItems) {
  QToolBar toolbar;
  TTBOwnMenuItem root;
  toolbar.addAction(&root);
  EXPECT_EQ(root.menu(), nullptr);
  auto* action = new QAction(QStringLiteral("Load"));
  action->setCheckable(true);
  int runs = 0;
  QObject::connect(action, &QAction::triggered, [&] { ++runs; });
  // The sub-item mirrors the action's text and enabled state and passes its trigger on, so one
  // trigger makes one run.
  TTBOwnMenuItem* sub = root.AddSubAction(action);
  EXPECT_EQ(root.menu(), root.SubMenu());
  EXPECT_EQ(sub->text(), "Load");
  action->setEnabled(false);
  action->setText(QStringLiteral("Load..."));
  EXPECT_FALSE(sub->isEnabled());
  EXPECT_EQ(sub->text(), "Load...");
  action->setEnabled(true);
  sub->trigger();
  EXPECT_EQ(runs, 1);
  // The sub-item goes with its action, and the root is a plain item again.
  delete action;
  delete sub;
  EXPECT_EQ(root.menu(), nullptr);
  root.AddSubAction(new QAction(&root));
  EXPECT_EQ(root.menu(), root.SubMenu());
}

}  // namespace

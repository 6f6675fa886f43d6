// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger toolbar items: pre-samples, time-out and source texts, the sources of a demo
// instrument, the time-out and source panel, and the pre-samples knob's reads and writes.
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "instruments/demo_hw.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "toolbars/tests/fake_scope.h"
#include "toolbars/toolbar_classes_registration.h"
#include "toolbars/toolbar_item_classes.h"
#include "toolbars/toolbar_items.h"
#include "toolbars/trigger_items.h"
#include "toolbars/value_controls.h"

#include <QLabel>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Positions of the settings in the fake table. The same number indexes the values and, through
// SettingBit, selects the bit in the masks for readable, writable and changed settings.
constexpr TSettingIndex kPre = 3, kOut = 5, kOr = 6, kAnd = 7;
// Scales of the stored integers: a pre-sample share of 0.5 is kept as 0.5 times 2^52, a time-out
// of 0.1 seconds as 0.1 times 2^32. Powers of two keep shares such as 0.125 exact.
constexpr double k2Pow52 = 4503599627370496.0, k2Pow32 = 4294967296.0;

// Items are bound to a fake trigger whose settings table the tests fill directly. Values set
// before the binding show at once; values set later need a call of Change to reach the item.
class TriggerItemsTest : public AppEnvironmentTest {
 public:
  static void SetUpTestSuite() { InitializeKXStrings(); }
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    trigger = ComPtr<TFakeTrigger>(NewObject<TFakeTrigger>());
  }
  // What uses something goes before what it uses: the toolbar before the items placed on it, the
  // items before the trigger they are bound to. The class registry is emptied so that no
  // registration reaches the next test.
  void TearDown() override {
    toolbar.reset();
    items.clear();
    trigger = nullptr;
    ClearToolbarClasses();
    AppEnvironmentTest::TearDown();
  }
  template <class T>
  T* Bound() {
    // The fixture owns the item from here on; the returned pointer is good until TearDown clears
    // the list.
    auto* item = new T;
    items.emplace_back(item);
    item->Bind(static_cast<ITrigger*>(trigger.get()));
    return item;
  }
  // Only announces the change. The new value or mask must already be in the table, because the
  // followers read it during this call.
  void Change(TSettingIndex setting) { trigger->NextSettings().Changed(SettingBit(setting)); }

  ComPtr<TFakeTrigger> trigger;
  std::vector<std::unique_ptr<QAction>> items;
  std::unique_ptr<QToolBar> toolbar;
};

TEST_F(TriggerItemsTest, LabelsShowPreSamplesTimeOutAndSources) {
  struct TCase {
    const char* what;
    // The item class differs from row to row, so each row brings a function that calls Bound with
    // its own type.
    std::function<QAction*(TriggerItemsTest&)> make;
    std::function<void(TFakeSettingsTable&)> settings;
    // The caption is the item's text and the hint its tool tip. They are worded separately: the
    // same source reads Ch1 under a heading in one and (Ch1) in the other.
    QString caption, hint;
  } cases[] = {
      {"half the record",
       [](TriggerItemsTest& t) -> QAction* { return t.Bound<TItemTriggerLabelPresamplesValueOnly>(); },
       [](TFakeSettingsTable& s) { s.values[kPre] = int64_t(0.5 * k2Pow52); }, "50 %", "Pre-samples: 50 %"},
      {"an eighth, named", [](TriggerItemsTest& t) -> QAction* { return t.Bound<TItemTriggerLabelPresamples>(); },
       [](TFakeSettingsTable& s) { s.values[kPre] = int64_t(0.125 * k2Pow52); }, "Pre-samples:\n12.5 %",
       "Pre-samples: 12.5 %"},
      {"pre-samples unreadable", [](TriggerItemsTest& t) -> QAction* { return t.Bound<TItemTriggerLabelPresamples>(); },
       [](TFakeSettingsTable& s) { s.unreadable = SettingBit(kPre); }, "Pre-samples:\n-", "Pre-samples: -"},
      {"no time-out", [](TriggerItemsTest& t) -> QAction* { return t.Bound<TItemTriggerLabelTimeOut>(); },
       [](TFakeSettingsTable& s) { s.values[kOut] = int64_t(-1 * k2Pow32); }, "Infinite", "Time-out: Infinite"},
      {"a time-out", [](TriggerItemsTest& t) -> QAction* { return t.Bound<TItemTriggerLabelTimeOut>(); },
       [](TFakeSettingsTable& s) { s.values[kOut] = int64_t(0.1 * k2Pow32); }, "100 ms", "Time-out: 100 ms"},
      {"one source", [](TriggerItemsTest& t) -> QAction* { return t.Bound<TItemTriggerLabelSource>(); },
       [](TFakeSettingsTable& s) {
         // Sources are bits: 1 stands for Ch1 here, and 2 gives Ch2 in the panel test.
         s.values[kOr] = 1;
         s.values[kAnd] = 0;
       },
       "Force trigger:\nCh1", "Trigger: (Ch1)"},
      {"no source", [](TriggerItemsTest& t) -> QAction* { return t.Bound<TItemTriggerLabelSource>(); },
       [](TFakeSettingsTable& s) {
         s.values[kOr] = 0;
         s.values[kAnd] = 0;
       },
       "Force trigger:\nNone", "Trigger: ()"},
      {"sources unreadable", [](TriggerItemsTest& t) -> QAction* { return t.Bound<TItemTriggerLabelSource>(); },
       [](TFakeSettingsTable& s) { s.unreadable = SettingBit(kOr) | SettingBit(kAnd); }, "Force trigger:\n-",
       "Trigger: -"},
  };
  for (const TCase& c : cases) {
    // A new trigger for each row, so that an unreadable mask or a value from the row before cannot
    // show through.
    trigger = ComPtr<TFakeTrigger>(NewObject<TFakeTrigger>());
    // The settings go in before the item is made, since the labels take their first text while
    // binding.
    c.settings(trigger->next);
    QAction* item = c.make(*this);
    EXPECT_EQ(item->text(), c.caption) << c.what;
    EXPECT_EQ(item->toolTip(), c.hint) << c.what;
  }
}

TEST_F(TriggerItemsTest, LongSourcesAreCutAndTheHintKeepsThemWhole) {
  // Four sources at once make the text longer than the 20 characters a label shows.
  trigger->next.values[kOr] = 0xF;
  trigger->next.values[kAnd] = 0;
  auto* label = Bound<TItemTriggerLabelSourceValueOnly>();
  // The hint without its heading is the full source text.
  const QString whole = label->toolTip().mid(QStringLiteral("Trigger: ").size());
  // Stops the test if the text would fit, as nothing would then be cut and the checks below would
  // say nothing.
  ASSERT_GT(whole.size(), 20) << qPrintable(whole);
  EXPECT_EQ(label->text().size(), 20);
  // Only the first 15 characters are compared, which leaves open how the remaining five mark the
  // cut.
  EXPECT_TRUE(label->text().startsWith(whole.left(15))) << qPrintable(label->text());
}

TEST_F(TriggerItemsTest, PanelShowsTimeOutOverSources) {
  trigger->next.values[kOut] = int64_t(-1 * k2Pow32);
  trigger->next.values[kOr] = 2;
  trigger->next.values[kAnd] = 0;
  auto* panel = Bound<TItemTriggerPanelTimeOutSrc>();
  EXPECT_EQ(panel->Label(0)->text(), "Time-out: Infinite");
  EXPECT_EQ(panel->Label(1)->text(), "(Ch2)");
  // Takes away writing for the time-out alone. The notice that follows names setting 1, and the
  // upper label must turn grey from it while the lower one stays enabled.
  trigger->next.supportsSet &= ~SettingBit(kOut);
  Change(1);
  EXPECT_FALSE(panel->Label(0)->isEnabled());
  EXPECT_TRUE(panel->Label(1)->isEnabled());
}

TEST_F(TriggerItemsTest, DemoSourcesNameTheUsedChannels) {
  const ComPtr<TDemoHW> demo(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2")));
  const QString text = TriggerSourcesText(static_cast<IInstrument*>(demo.get()));
  // Only the brackets are checked; which channels the demo instrument uses as sources is not set
  // up here.
  EXPECT_TRUE(text.startsWith('(') && text.endsWith(')')) << qPrintable(text);
  demo->HideNotify();
}

TEST_F(TriggerItemsTest, KnobShowsAndWritesThePreSamples) {
  trigger->next.values[kPre] = int64_t(0.25 * k2Pow52);
  auto* item = Bound<TItemTriggerPreSamplesKnob>();
  toolbar = std::make_unique<QToolBar>();
  // The knob takes its size from the toolbar's icons, as checked below.
  toolbar->setIconSize(QSize(24, 24));
  toolbar->addAction(item);
  toolbar->show();
  ASSERT_EQ(item->Knobs().size(), 1);
  TSpinButton* knob = item->Knobs().first();
  EXPECT_DOUBLE_EQ(knob->Value(), 0.25);
  EXPECT_EQ(knob->size(), QSize(24, 24));
  // Forgets earlier writes, so that the count below belongs to SetValue alone.
  trigger->next.writes.clear();
  knob->SetValue(0.75);
  ASSERT_EQ(trigger->next.writes.size(), 1u);
  EXPECT_EQ(trigger->next.values[kPre], int64_t(0.75 * k2Pow52));
  // A change of the setting turns the knob, and writes nothing back.
  trigger->next.writes.clear();
  // Set in the table directly and not through a write, so the list of writes stays empty unless
  // the knob echoes the value it was given.
  trigger->next.values[kPre] = int64_t(0.5 * k2Pow52);
  Change(kPre);
  EXPECT_DOUBLE_EQ(knob->Value(), 0.5);
  EXPECT_TRUE(trigger->next.writes.empty());
  trigger->next.supportsSet &= ~SettingBit(kPre);
  Change(1);
  EXPECT_FALSE(knob->isEnabled());
  QString hint;
  knob->GetHintText(hint);
  EXPECT_TRUE(hint.startsWith("Pre-samples ")) << qPrintable(hint);
}

TEST_F(TriggerItemsTest, InstrumentTriggerItemsComeInRegistryOrderAndChannelsGetNone) {
  // The items are made from the registered classes, so the registration comes first; TearDown
  // undoes it.
  RegisterToolbarClasses();
  TTBItemContainer pool(nullptr);
  CreateTriggerToolbarItems(pool, static_cast<ITrigger*>(trigger.get()));
  QStringList names;
  for (QAction* item : pool.Items()) names << item->objectName();
  // The object names are the class names. TItemTriggerLabelSourceValueOnly, which another test
  // binds directly, is not among these six.
  EXPECT_EQ(names, QStringList({"TItemTriggerPanelTimeOutSrc", "TItemTriggerLabelPresamplesValueOnly",
                                "TItemTriggerLabelPresamples", "TItemTriggerLabelTimeOut", "TItemTriggerLabelSource",
                                "TItemTriggerPreSamplesKnob"}));
  TTBItemContainer channelPool(nullptr);
  CreateChannelTriggerToolbarItems(channelPool, static_cast<ITrigger*>(trigger.get()), 1);
  EXPECT_EQ(channelPool.Count(), 0);
}

}  // namespace

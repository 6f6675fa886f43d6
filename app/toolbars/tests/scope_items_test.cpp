// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument and channel toolbar items: their names per channel, sample captions, the value
// texts of labels and panels and what they follow, the selectors' lists, choices and pending
// changes, and the up/down steps.
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/uibase/kx_toolbar_combo_box.h"
#include "coregui/objects/image_list.h"
#include "instruments/demo_hw.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/setting_encodings.h"
#include "toolbars/scope_label_items.h"
#include "toolbars/scope_list_items.h"
#include "toolbars/scope_name_item.h"
#include "toolbars/scope_panel_items.h"
#include "toolbars/tests/fake_scope.h"
#include "toolbars/toolbar_classes_registration.h"
#include "toolbars/toolbar_item_classes.h"
#include "toolbars/toolbar_items.h"

#include <QLabel>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

namespace ss = scope_setting;

// Checks what the toolbar items show and write when they are bound to a fake scope, with the demo
// instrument used where real channels are needed. Tests put encoded values and masks into the
// fake's next settings. Items read them when they are bound, and afterwards only a signalled
// change makes them look again. Selector items get their combo box once they sit on a shown
// toolbar, so those tests go through that step before they choose an entry. The fixture owns the
// items, the toolbar and the scope, and releases them in an order that lets each go before what it
// depends on.
class ScopeItemsTest : public AppEnvironmentTest {
 public:
  // The strings are loaded once for the whole suite, whereas the unit texts are set up anew for
  // each test.
  static void SetUpTestSuite() { InitializeKXStrings(); }
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitUnitTexts();
    scope = ComPtr<TFakeScope>(NewObject<TFakeScope>());
  }
  // The toolbar goes first, while the actions it shows still exist. The items follow while the
  // scope they are bound to is still there, and the scope is released after them.
  void TearDown() override {
    toolbar.reset();
    items.clear();
    scope = nullptr;
    ClearToolbarClasses();
    AppEnvironmentTest::TearDown();
  }
  // The fixture owns the item until TearDown. It is bound to the scope of the moment: a test that
  // replaces the scope gets later items on the new one, and the earlier items stay in the list.
  template <class T>
  T* Bound() {
    auto* item = new T;
    items.emplace_back(item);
    item->Bind(static_cast<IScopeHW*>(scope.get()));
    return item;
  }
  // Announces all given settings in one mask. It is needed after each direct write to the table,
  // which by itself tells the items nothing.
  void Change(std::initializer_list<TSettingIndex> settings) {
    TSettingMask mask = 0;
    for (TSettingIndex s : settings) mask |= SettingBit(s);
    scope->NextSettings().Changed(mask);
  }
  // A shown toolbar that holds the item, so that its control gets its window.
  QWidget* Show(QAction* item) {
    if (!toolbar) toolbar = std::make_unique<QToolBar>();
    toolbar->addAction(item);
    toolbar->show();
    return toolbar->widgetForAction(item);
  }
  // The order is kept as given, which lets a test pass a list that is not ascending.
  void SetRanges(const std::vector<double>& volts) {
    std::vector<int64_t> list;
    for (double v : volts) list.push_back(RangeToSetting(v));
    scope->next.SetList(ss::Ranges, ss::RangeCount, list);
  }
  // Bandwidth entries 1 .. n, entry n the full bandwidth.
  void SetBandwidths(const std::vector<double>& hertz) {
    // Entries are counted from 1, and the index -1 holds their number. For 20 MHz and 200 MHz,
    // entry 1 is 20 MHz, entry 2 is 200 MHz and -1 gives 2.
    for (size_t i = 0; i < hertz.size(); ++i)
      scope->next.entries[{ss::Bandwidth, int64_t(i + 1)}] = HertzToSetting(hertz[i]);
    scope->next.entries[{ss::Bandwidth, -1}] = int64_t(hertz.size());
  }

  ComPtr<TFakeScope> scope;
  std::vector<std::unique_ptr<QAction>> items;
  std::unique_ptr<QToolBar> toolbar;
};

TEST_F(ScopeItemsTest, ItemsAreNamedPerChannelAndBareWhenUnbound) {
  RegisterToolbarClasses();
  const ComPtr<TDemoHW> demo(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=4")));
  auto* instrument = static_cast<IInstrument*>(demo.get());
  // The prefix carries the channel's index counted from 0, so the fourth channel gives Ch3_.
  // Without a channel the names have no prefix.
  struct TCase {
    IChannel* channel;
    QString prefix;
  } cases[] = {{instrument->GetChannel(0).get(), "Ch0_"}, {instrument->GetChannel(3).get(), "Ch3_"}, {nullptr, ""}};
  for (const TCase& c : cases) {
    TTBItemContainer pool(nullptr);
    CreateChannelToolbarItems(pool, c.channel);
    for (const char* name : {"TItemScopeName", "TItemScopeRanges", "TItemScopeRangeUpDown", "TItemScopeLabelRange",
                             "TItemScopeLabelUnitPerDiv", "TItemScopeCouplings"})
      EXPECT_NE(pool.Find(c.prefix + name), nullptr) << qPrintable(c.prefix) << name;
  }
  TTBItemContainer pool(nullptr);
  CreateInstrumentToolbarItems(pool, nullptr);
  QStringList names;
  for (QAction* item : pool.Items()) names << item->objectName();
  EXPECT_EQ(names.first(), "TItemScopeLabelName");
  EXPECT_EQ(names.last(), "TItemScopeBattery");
  // The panel with the resolution comes directly before the one without it.
  EXPECT_EQ(names.indexOf("TItemScopePanelSizeFreq"), names.indexOf("TItemScopePanelSizeFreqRes") + 1);
  demo->HideNotify();
}

TEST_F(ScopeItemsTest, UnboundItemsShowTheirSampleCaptions) {
  // Each item is made only when its row runs, and the loop owns it, since it has neither a parent
  // nor a binding. A line break in a caption puts the unit below the number.
  struct TCase {
    std::function<QAction*()> make;
    QString caption;
  } cases[] = {
      {[] { return new TItemScopeLabelSampleFrequency; }, "50 MHz"},
      {[] { return new TItemScopeLabelDataSize; }, "5000 Sa"},
      {[] { return new TItemScopeLabelMeasurementTime; }, "200\nms"},
      {[] { return new TItemScopeLabelTimePerDiv; }, "20\nms/div"},
      {[] { return new TItemScopeLabelResolution; }, "12 bits"},
      {[] { return new TItemScopeLabelBandwidth; }, "250 MHz"},
      {[] { return new TItemScopeLabelRange; }, "Range: 80 V"},
      {[] { return new TItemScopeLabelUnitPerDiv; }, "1\nV/div"},
      {[] { return new TItemScopeLabelName; }, "Instrument(12620)"},
      {[] { return new TItemScopeName; }, "Ch1"},
  };
  for (const TCase& c : cases) {
    std::unique_ptr<QAction> item(c.make());
    EXPECT_EQ(item->text(), c.caption);
    EXPECT_TRUE(item->isVisible());
  }
}

TEST_F(ScopeItemsTest, LabelsShowTheirSettingsAndDashWhenUnreadable) {
  // The settings are filled in before the item is made and bound, so each row checks the text that
  // binding alone gives. The hint holds the same value on one line, behind the name of the
  // quantity.
  struct TCase {
    const char* what;
    std::function<QAction*(ScopeItemsTest&)> make;
    std::function<void(TFakeSettingsTable&)> settings;
    QString caption, hint;
  } cases[] = {
      {"frequency", [](ScopeItemsTest& t) -> QAction* { return t.Bound<TItemScopeLabelSampleFrequency>(); },
       [](TFakeSettingsTable& s) { s.values[ss::SampleFrequency] = HertzToSetting(5e7); }, "50 MHz",
       "Sample frequency: 50 MHz"},
      {"frequency unreadable", [](ScopeItemsTest& t) -> QAction* { return t.Bound<TItemScopeLabelSampleFrequency>(); },
       [](TFakeSettingsTable& s) { s.unreadable = SettingBit(ss::SampleFrequency); }, "-", "Sample frequency: -"},
      {"record length", [](ScopeItemsTest& t) -> QAction* { return t.Bound<TItemScopeLabelDataSize>(); },
       [](TFakeSettingsTable& s) { s.values[ss::DataSize] = 20000; }, "20 kSa", "Record length: 20 kSa"},
      {"measurement time setting",
       [](ScopeItemsTest& t) -> QAction* { return t.Bound<TItemScopeLabelMeasurementTime>(); },
       [](TFakeSettingsTable& s) { s.values[ss::MeasurementTime] = SecondsToSetting(0.002); }, "2\nms",
       "Measurement time: 2 ms"},
      {"time per division from length and frequency",
       [](ScopeItemsTest& t) -> QAction* { return t.Bound<TItemScopeLabelTimePerDiv>(); },
       [](TFakeSettingsTable& s) {
         // 5000 samples at 1 MHz last 5 ms, and a tenth of that is 500 µs per division.
         s.values[ss::SampleFrequency] = HertzToSetting(1e6);
         s.values[ss::DataSize] = 5000;
       },
       "500\nµs/div", "Measurement time: 500 µs/div"},
      {"measurement time at sample frequency 0",
       [](ScopeItemsTest& t) -> QAction* { return t.Bound<TItemScopeLabelMeasurementTime>(); },
       [](TFakeSettingsTable& s) {
         // The time would be the length divided by the frequency, so a frequency of 0 has no
         // answer and shows as a dash.
         s.values[ss::SampleFrequency] = 0;
         s.values[ss::DataSize] = 5000;
       },
       "-", "Measurement time: -"},
      {"resolution", [](ScopeItemsTest& t) -> QAction* { return t.Bound<TItemScopeLabelResolution>(); },
       [](TFakeSettingsTable& s) { s.values[ss::Resolution] = 14; }, "14 bits", "Resolution: 14 bits"},
      {"range", [](ScopeItemsTest& t) -> QAction* { return t.Bound<TItemScopeLabelRange>(); },
       [](TFakeSettingsTable& s) {
         s.values[ss::Range] = RangeToSetting(8);
         s.values[ss::Coupling] = 1;
       },
       "Range:\n8 V", "Range: 8 V"},
      {"range of an unreadable coupling", [](ScopeItemsTest& t) -> QAction* { return t.Bound<TItemScopeLabelRange>(); },
       [](TFakeSettingsTable& s) {
         // The range can still be read, so its number stays. Only the unit is missing, and the
         // space before it remains in both texts.
         s.values[ss::Range] = RangeToSetting(8);
         s.unreadable = SettingBit(ss::Coupling);
       },
       "Range:\n8 ", "Range: 8 "},
      {"volts per division", [](ScopeItemsTest& t) -> QAction* { return t.Bound<TItemScopeLabelUnitPerDiv>(); },
       [](TFakeSettingsTable& s) {
         // In volts the range is divided by 4: 8 V gives 2 V per division.
         s.values[ss::Range] = RangeToSetting(8);
         s.values[ss::Coupling] = 2;
       },
       "2\nV/div", "Range: 2 V/div"},
      {"ohms per division", [](ScopeItemsTest& t) -> QAction* { return t.Bound<TItemScopeLabelUnitPerDiv>(); },
       [](TFakeSettingsTable& s) {
         // Coupling 16 is measured in ohms, where the range is divided by 8: 800 Ω gives 100 Ω per
         // division.
         s.values[ss::Range] = RangeToSetting(800);
         s.values[ss::Coupling] = 16;
       },
       "100\nΩ/div", "Range: 100 Ω/div"},
      {"full bandwidth", [](ScopeItemsTest& t) -> QAction* { return t.Bound<TItemScopeLabelBandwidth>(); },
       [](TFakeSettingsTable& s) {
         // The value equals entry 2, the last of the two and so the full bandwidth, which means
         // that no limit is on.
         s.values[ss::Bandwidth] = HertzToSetting(2e8);
         s.entries[{ss::Bandwidth, -1}] = 2;
         s.entries[{ss::Bandwidth, 1}] = HertzToSetting(2e7);
         s.entries[{ss::Bandwidth, 2}] = HertzToSetting(2e8);
       },
       "Off", "Bandwidth: Off"},
      {"limited bandwidth", [](ScopeItemsTest& t) -> QAction* { return t.Bound<TItemScopeLabelBandwidth>(); },
       [](TFakeSettingsTable& s) {
         s.values[ss::Bandwidth] = HertzToSetting(2e7);
         s.entries[{ss::Bandwidth, -1}] = 2;
         s.entries[{ss::Bandwidth, 1}] = HertzToSetting(2e7);
         s.entries[{ss::Bandwidth, 2}] = HertzToSetting(2e8);
       },
       "20 MHz", "Bandwidth: 20 MHz"},
  };
  for (const TCase& c : cases) {
    // A new fake for each row, so that no value, entry or unreadable mark is carried over from the
    // row before.
    scope = ComPtr<TFakeScope>(NewObject<TFakeScope>());
    c.settings(scope->next);
    QAction* item = c.make(*this);
    EXPECT_EQ(item->text(), c.caption) << c.what;
    EXPECT_EQ(item->toolTip(), c.hint) << c.what;
  }
}

// A record holds whole samples: the time bases that the 1-2-5 steps chose come out a fraction of
// a sample short of their step, as at the demo's clock of 50 MHz divided down. The labels show
// the step; a record further off than one sample shows its own time.
TEST_F(ScopeItemsTest, TimeLabelsShowTheStepThatTheRecordRoundedOff) {
  // Two seconds at 48828.125 Hz would take 97656.25 samples, so a record of 97656 is a quarter of
  // a sample short and counts as 2 s, or 200 ms per division. In the last row 2 s would take
  // 2000000 samples. Ten are missing, so the division shows its own 199.999 ms, while the total of
  // 1.99999 s still reads as 2 s.
  struct TCase {
    double hertz;
    int64_t length;
    QString timePerDiv, measurementTime;
  } cases[] = {
      {48828.125, 97656, "200\nms/div", "2\ns"},  // 199.999 ms/div by the record
      {19531.25, 97656, "500\nms/div", "5\ns"},  {9765.625, 97656, "1\ns/div", "10\ns"},
      {10.00002, 100000, "1\nks/div", "10\nks"},  // 999.998 s/div by the record
      {1e6, 1999990, "199.999\nms/div", "2\ns"},  // ten samples short
  };
  for (const TCase& c : cases) {
    scope = ComPtr<TFakeScope>(NewObject<TFakeScope>());
    scope->next.values[ss::SampleFrequency] = HertzToSetting(c.hertz);
    scope->next.values[ss::DataSize] = c.length;
    EXPECT_EQ(Bound<TItemScopeLabelTimePerDiv>()->text(), c.timePerDiv) << c.hertz;
    EXPECT_EQ(Bound<TItemScopeLabelMeasurementTime>()->text(), c.measurementTime) << c.hertz;
  }
  // A measurement-time setting rounded the same way, beside a readable sample frequency.
  scope = ComPtr<TFakeScope>(NewObject<TFakeScope>());
  // The frequency is needed to know how long one sample is, here 20.48 µs. The setting is 5.12 µs
  // short of 2 s, less than one sample, so the step is shown.
  scope->next.values[ss::SampleFrequency] = HertzToSetting(48828.125);
  scope->next.values[ss::MeasurementTime] = SecondsToSetting(97656 / 48828.125);
  EXPECT_EQ(Bound<TItemScopeLabelTimePerDiv>()->text(), "200\nms/div");
}

// Both labels are bound once and hear of the coupling only; the range stays at 80 and is never
// signalled. A label that listened to its range alone would keep the old unit.
TEST_F(ScopeItemsTest, RangeLabelsFollowACouplingChange) {
  scope->next.values[ss::Range] = RangeToSetting(80);
  scope->next.values[ss::Coupling] = 1;
  auto* range = Bound<TItemScopeLabelRange>();
  auto* perDiv = Bound<TItemScopeLabelUnitPerDiv>();
  ASSERT_EQ(perDiv->text(), "20\nV/div");
  // To the ohm coupling and back: the unit and the division by 8 or 4 follow at once.
  scope->next.values[ss::Coupling] = 16;
  Change({ss::Coupling});
  EXPECT_EQ(range->text(), "Range:\n80 Ω");
  EXPECT_EQ(perDiv->text(), "10\nΩ/div");
  scope->next.values[ss::Coupling] = 4;
  Change({ss::Coupling});
  EXPECT_EQ(range->text(), "Range:\n80 A");
  EXPECT_EQ(perDiv->text(), "20\nA/div");
}

TEST_F(ScopeItemsTest, VisibilityAndEnablingFollowTheMasks) {
  // The masks are cleared before the items are bound, because no change is signalled here and
  // binding is when they are read.
  scope->next.nativeGet &= ~SettingBit(ss::MeasurementTime);
  scope->next.nativeGet &= ~SettingBit(ss::DataSize);
  EXPECT_FALSE(Bound<TItemScopeLabelMeasurementTime>()->isVisible());
  EXPECT_FALSE(Bound<TItemScopeLabelDataSize>()->isVisible());
  EXPECT_TRUE(Bound<TItemScopeLabelSampleFrequency>()->isVisible());
  // All settings count as present again, so the item whose enabling is checked next is not a
  // hidden one.
  scope->next.nativeGet = ~TSettingMask(0);
  // Block mode (2) enables the measurement time, stream mode (1) does not.
  auto* time = Bound<TItemScopeLabelMeasurementTime>();
  for (const auto& [mode, enabled] : {std::pair{int64_t(2), true}, {int64_t(1), false}}) {
    scope->next.values[ss::Mode] = mode;
    Change({ss::Mode});
    EXPECT_EQ(time->isEnabled(), enabled) << mode;
  }
  auto* frequency = Bound<TItemScopeLabelSampleFrequency>();
  // A setting that cannot be set at the moment disables its label, whereas one that the instrument
  // does not have hides it.
  scope->next.supportsSet &= ~SettingBit(ss::SampleFrequency);
  Change({ss::SupportsSet});
  EXPECT_FALSE(frequency->isEnabled());
}

TEST_F(ScopeItemsTest, PanelsShowTwoValuesAndDashWhenUnreadable) {
  // The two panels write the same record length differently: one gives the plain 16384 samples,
  // the other divides by 1024 and shows 16 KiSamples.
  scope->next.values[ss::SampleFrequency] = HertzToSetting(5e7);
  scope->next.values[ss::DataSize] = 16384;
  scope->next.values[ss::Resolution] = 12;
  auto* sizeFreqRes = Bound<TItemScopePanelSizeFreqRes>();
  auto* timebase = Bound<TItemScopePanelTimebase>();
  EXPECT_EQ(sizeFreqRes->Label(0)->text(), "16384 Samples");
  EXPECT_EQ(sizeFreqRes->Label(1)->text(), "50 MHz @ 12 bits");
  EXPECT_EQ(timebase->Label(0)->text(), "Measurement time:");
  EXPECT_EQ(timebase->Label(1)->text(), "50 MHz, 16 KiSamples");
  // Frequency and resolution share one text, and a single unreadable value turns all of it into a
  // dash.
  scope->next.unreadable = SettingBit(ss::Resolution);
  Change({ss::Resolution});
  EXPECT_EQ(sizeFreqRes->Label(1)->text(), "-");
  // This replaces the mask, so the resolution can be read again. The timebase panel puts the dash
  // only in place of the length and keeps the frequency.
  scope->next.unreadable = SettingBit(ss::DataSize);
  Change({ss::DataSize});
  EXPECT_EQ(timebase->Label(1)->text(), "50 MHz, -");
}

TEST_F(ScopeItemsTest, RangeBoxReplaysChangesOnceItsWindowExistsAndWritesTheChoice) {
  // Given in ascending order, while the box lists the highest first: row 0 is 80 V and row 5 is
  // 200 mV.
  SetRanges({0.2, 0.8, 2, 8, 20, 80});
  scope->next.values[ss::Range] = RangeToSetting(8);
  scope->next.values[ss::Coupling] = 1;
  auto* ranges = Bound<TItemScopeRanges>();
  // Binding alone makes no box; that happens when the item is put on a toolbar.
  EXPECT_TRUE(ranges->Boxes().isEmpty());
  // A change before the window exists waits for it.
  scope->next.values[ss::Range] = RangeToSetting(2);
  Change({ss::Range});
  EXPECT_NE(ranges->PendingNextChanges() & SettingBit(ss::Range), 0u);
  // Creating the control replays the waiting change. The box therefore opens at 2 V and not at the
  // 8 V seen when binding, and nothing is left pending.
  Show(ranges);
  ASSERT_EQ(ranges->Boxes().size(), 1);
  TKxSpTBXComboBox* box = ranges->Boxes().first();
  EXPECT_EQ(ranges->PendingNextChanges(), 0u);
  ASSERT_EQ(box->count(), 6);
  EXPECT_EQ(box->itemText(0), "80 V");
  EXPECT_EQ(box->itemText(5), "200 mV");
  EXPECT_EQ(box->currentText(), "2 V");
  // Qt sends this signal only for a choice made by the user, so sending it by hand stands for a
  // click on the first row.
  box->activated(0);
  EXPECT_EQ(scope->next.values[ss::Range], RangeToSetting(80));
  EXPECT_EQ(box->currentText(), "80 V");
  // A coupling change refills in the new unit; an unreadable range keeps the list.
  scope->next.values[ss::Coupling] = 16;
  Change({ss::Coupling});
  EXPECT_EQ(box->itemText(0), "80 Ω");
  scope->next.unreadable = SettingBit(ss::Range);
  Change({ss::Ranges});
  EXPECT_EQ(box->count(), 6);
  // The last known choice stays selected as well, although the range cannot be read at this point.
  EXPECT_EQ(box->currentText(), "80 Ω");
}

TEST_F(ScopeItemsTest, BandwidthBoxRunsFromTheFullBandwidthDown) {
  // The box reverses the entries: row 0 is entry 2, the full bandwidth shown as Off, and row 1 is
  // entry 1 with 20 MHz.
  SetBandwidths({2e7, 2e8});
  scope->next.values[ss::Bandwidth] = HertzToSetting(2e8);
  auto* bandwidths = Bound<TItemScopeBandwidths>();
  Show(bandwidths);
  TKxSpTBXComboBox* box = bandwidths->Boxes().value(0);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(0), "Off");
  EXPECT_EQ(box->itemText(1), "20 MHz");
  EXPECT_EQ(box->currentIndex(), 0);
  // Choosing row 1 must write the frequency of entry 1 and not the row or entry number.
  box->activated(1);
  EXPECT_EQ(scope->next.values[ss::Bandwidth], HertzToSetting(2e7));
  EXPECT_EQ(box->currentIndex(), 1);
}

TEST_F(ScopeItemsTest, CouplingBoxListsTheAvailableCouplings) {
  scope->next.values[ss::Coupling] = 2;
  // The available couplings form a mask, and each set bit gives a row: bits 0, 1 and 4 make three
  // rows. The present coupling 2 is bit 1 and so selects row 1.
  scope->next.values[ss::Couplings] = 1 | 2 | 16;
  auto* couplings = Bound<TItemScopeCouplings>();
  Show(couplings);
  TKxSpTBXComboBox* box = couplings->Boxes().value(0);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->count(), 3);
  // A row carries its bit number. Row 2 holds 4, which is written back below as 1 shifted left by
  // 4, that is 16.
  EXPECT_EQ(box->itemData(2).toLongLong(), 4);
  EXPECT_EQ(box->currentIndex(), 1);
  box->activated(2);
  EXPECT_EQ(scope->next.values[ss::Coupling], 16);
  EXPECT_EQ(box->currentIndex(), 2);
  EXPECT_EQ(box->width(), CouplingImages().Height() + 22);
  // Images are looked up by bit number as well, so bit 4 follows bit 0 directly in the image list
  // although the bits between them have none of these two places.
  EXPECT_EQ(CouplingImageIndex(0), 113);
  EXPECT_EQ(CouplingImageIndex(4), 114);
}

TEST_F(ScopeItemsTest, UpDownButtonsStepToTheNeighbourAndStopAtTheEnds) {
  // At either end the step keeps the value and does not wrap round. The last row shows that a list
  // which is not ascending yields no step at all, so 2 stays 2.
  struct TCase {
    const char* what;
    std::vector<double> ranges;
    double current;
    bool up;
    double expected;
  } cases[] = {
      {"range up", {0.2, 2, 20}, 2, true, 20},
      {"range down", {0.2, 2, 20}, 2, false, 0.2},
      {"range up at the top", {0.2, 2, 20}, 20, true, 20},
      {"range down at the bottom", {0.2, 2, 20}, 0.2, false, 0.2},
      {"a list out of order finds nothing and ends", {20, 2, 0.2}, 2, true, 2},
  };
  for (const TCase& c : cases) {
    scope = ComPtr<TFakeScope>(NewObject<TFakeScope>());
    SetRanges(c.ranges);
    scope->next.values[ss::Range] = RangeToSetting(c.current);
    // Step is called directly, so neither a toolbar nor its buttons are needed.
    Bound<TItemScopeRangeUpDown>()->Step(c.up);
    EXPECT_EQ(scope->next.values[ss::Range], RangeToSetting(c.expected)) << c.what;
  }
  SetBandwidths({2e7, 2e8});
  scope->next.values[ss::Bandwidth] = HertzToSetting(2e8);
  auto* bandwidth = Bound<TItemScopeBandwidthUpDown>();
  // The full bandwidth is the top entry, so up leaves 200 MHz as it is and down goes to entry 1,
  // 20 MHz.
  bandwidth->Step(true);
  EXPECT_EQ(scope->next.values[ss::Bandwidth], HertzToSetting(2e8));
  bandwidth->Step(false);
  EXPECT_EQ(scope->next.values[ss::Bandwidth], HertzToSetting(2e7));
  // Unreadable: nothing happens.
  scope->next.writes.clear();
  scope->next.unreadable = SettingBit(ss::Bandwidth);
  bandwidth->Step(true);
  // The list of writes is checked and not the value, because writing the same value again would
  // otherwise go unnoticed.
  EXPECT_TRUE(scope->next.writes.empty());
}

TEST_F(ScopeItemsTest, ChannelNameFollowsTheChannel) {
  const ComPtr<TDemoHW> demo(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2")));
  const ComPtr<IChannel> channel = static_cast<IInstrument*>(demo.get())->GetChannel(1);
  // Made by hand, because Bound would tie it to the fake scope and this test needs a real channel.
  auto* name = new TItemScopeName;
  items.emplace_back(name);
  name->Bind(channel.get());
  // The image follows the channel's index, here 1 for the second channel.
  EXPECT_EQ(name->ImageIndex(), 1);
  EXPECT_TRUE(name->isVisible());
  const QString before = name->text();
  // Nothing is signalled by the test here: the channel itself announces its new alias, and the
  // item must pick it up.
  QueryAs<IKXObject>(channel.get())->SetAlias(QStringLiteral("Probe A"));
  EXPECT_EQ(name->text(), "Probe A") << qPrintable(before);
  // An instrument is no channel: the item hides.
  auto* other = Bound<TItemScopeName>();
  EXPECT_FALSE(other->isVisible());
  demo->HideNotify();
}

TEST_F(ScopeItemsTest, TheChannelNameIsEnabledWhileTheChannelIsOnOrCanBeSwitchedOn) {
  // A channel that is on stays enabled even if it cannot be switched, and one that is off needs to
  // be switchable. Only a channel that is off and fixed is disabled.
  struct TCase {
    int64_t on;
    bool switchable, enabled;
  } cases[] = {{1, false, true}, {0, true, true}, {0, false, false}};
  auto* name = Bound<TItemScopeName>();
  for (const TCase& c : cases) {
    scope->next.values[ss::Enabled] = c.on;
    // Only the bit for switching the channel is taken away, so no other mask can be the cause of
    // the result.
    scope->next.supportsSet = c.switchable ? ~TSettingMask(0) : ~SettingBit(ss::Enabled);
    Change({ss::Enabled});
    // An enabled action shows as such once visible; the item hides for objects that are no channel.
    name->setVisible(true);
    EXPECT_EQ(name->isEnabled(), c.enabled) << c.on << " " << c.switchable;
  }
}

}  // namespace

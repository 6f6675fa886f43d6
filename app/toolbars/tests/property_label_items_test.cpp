// SPDX-License-Identifier: GPL-3.0-or-later
// The property label items: which channels they exist for, the demo item on the application's
// demo channel (published without the group prefix) and on the hardware library's, binding once,
// the errors of channels without the property, and their place in the channel item registry.
#include "binding/tests/libkorvex_hw_fixture.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "instruments/demo_hw.h"
#include "objectmodel/items/tests/item_test_objects.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/scope_settings.h"
#include "signals/signal_interfaces.h"
#include "toolbars/property_label_items.h"
#include "toolbars/followed_settings.h"
#include "toolbars/tests/item_names.h"
#include "toolbars/toolbar_classes_registration.h"
#include "toolbars/toolbar_item_classes.h"
#include "toolbars/toolbar_items.h"

#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A channel whose "Bandwidth" is a property and whose "ProbeGain" is an action.
class TLabelItemsChannel : public TTestTarget, public virtual IScopeHW {
 public:
  // Both names are registered in the same way. What makes one a property and the other an action
  // is the published class below, through Property and Method.
  TLabelItemsChannel() {
    items->RegisterInterfaceItem(this, QStringLiteral("Bandwidth"), QStringLiteral("Bandwidth"), 5000);
    items->RegisterInterfaceItem(this, QStringLiteral("ProbeGain"), QStringLiteral("Probe gain"), 5000);
  }
  // The description is built on the first call and shared by all objects of the class, so it must
  // hold nothing that belongs to one object. The lambda takes this only to reach the base's
  // description. That call is qualified on purpose: an unqualified one would be virtual and enter
  // this same initialiser again.
  const TPublishedClass* PublishedClass() const override {
    static const TPublishedClass cls = [this] {
      TPublishedClass c(QStringLiteral("TLabelItemsChannel"), TTestTarget::PublishedClass());
      c.Publish<TLabelItemsChannel>()
          .Property("Bandwidth", &TLabelItemsChannel::Bandwidth, &TLabelItemsChannel::SetBandwidth)
          .Method("ProbeGain", &TLabelItemsChannel::InvertProbeGain);
      return c;
    }();
    return &cls;
  }
  double Bandwidth() const { return bandwidth; }
  void SetBandwidth(double value) { bandwidth = value; }
  void InvertProbeGain() {}
  // All three getters return null, so an item bound to this channel has to manage without any
  // settings object.
  ComPtr<ISettings> GetCurrent() override { return nullptr; }
  ComPtr<ISettings> GetNext() override { return nullptr; }
  ComPtr<ISettings> GetCurNext(int32_t) override { return nullptr; }

  double bandwidth = 1E8;

 protected:
  // Answers for IScopeHW here and leaves every other interface to the base class.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IScopeHW::IID) return Provide<IScopeHW>(this, obj);
    return TTestTarget::GetOwnInterface(iid, obj);
  }
};

class PropertyLabelItemsTest : public AppEnvironmentTest {
 protected:
  // The demo is told to hide while it is still referenced and is released only then. The
  // registered toolbar classes are dropped so that the next test starts without them, and the base
  // teardown runs last.
  void TearDown() override {
    if (demo) demo->HideNotify();
    demo = nullptr;
    ClearToolbarClasses();
    AppEnvironmentTest::TearDown();
  }
  // Returns a plain pointer whose temporary reference is gone on return, so the channel is reached
  // through the instrument that the demo member keeps. A second call replaces that instrument, and
  // an earlier pointer must then no longer be used. Index 1 is the second channel, hence the Ch1_
  // names in the tests.
  IChannel* DemoChannel() {
    demo = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2")));
    return static_cast<IInstrument*>(demo.get())->GetChannel(1).get();
  }

  ComPtr<TDemoHW> demo;
};

// An empty result means that binding raised nothing. Only exceptions derived from std::exception
// become text; others would end the test.
std::string ErrorOf(TKxPropertyToolbarLabelItemScope& item, IScopeHW* channel) {
  try {
    item.SetScopeHW(channel);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// The demo has no bandwidth setting, so no bandwidth item.
TEST_F(PropertyLabelItemsTest, TheDemoChannelGetsItsLabelsInRegistrationOrderAfterTheOtherChannelItems) {
  RegisterToolbarClasses();
  TTBItemContainer pool(nullptr);
  CreateChannelToolbarItems(pool, DemoChannel());
  const QStringList names = toolbartest::Names(pool);
  const QStringList labels = {"Ch1_TKxPropertyToolbarLabelItemProbe", "Ch1_TKxPropertyToolbarLabelItemProbeGain",
                              "Ch1_TKxPropertyToolbarLabelItemSignalTypeAndSourceDemo"};
  // The list must hold the three labels and at least the item they follow. The joined names in the
  // message show what was created instead.
  ASSERT_GE(names.size(), labels.size() + 1) << names.join(",").toStdString();
  // Takes the three names directly behind the unit-per-division label, so an item slipped in
  // between or a changed order fails here.
  EXPECT_EQ(names.mid(names.indexOf("Ch1_TItemScopeLabelUnitPerDiv") + 1, labels.size()), labels);
  auto* demoItem = dynamic_cast<TKxPropertyToolbarLabelItemScope*>(pool.Item(names.indexOf(labels.back())));
  ASSERT_NE(demoItem, nullptr);
  EXPECT_TRUE(demoItem->KxProperty());
  // Traced as the channel's actions are.
  EXPECT_TRUE(demoItem->TracePrefix.startsWith("InstrumentToolbar."));
  EXPECT_EQ(demoItem->TracePrefix, ActionTracePrefix(demoItem->ScopeHW()->GetNext().get()));
}

// A QV3 of the library's demo devices: its toolbar shows the demo signal as the first demo's does.
TEST_F(PropertyLabelItemsTest, TheLibrarysDemoChannelGetsTheDemoSignalItem) {
  // Declared before the device so that it is destroyed after it.
  TLibKorvexDemos library;
  const ComPtr<TLibKorvexHW> qv3 =
      TLibKorvexHW::CreateFromPath(QStringLiteral("/LibKorvex/Scp%1").arg(library.CreateDemo(kDemoQV3)));
  ASSERT_TRUE(qv3);
  RegisterToolbarClasses();
  {
    // The inner block destroys the pool and its items before the device is told to hide.
    TTBItemContainer pool(nullptr);
    CreateChannelToolbarItems(pool, qv3->LibKorvexChannel(0));
    const QStringList names = toolbartest::Names(pool);
    // The channel number in the prefix is not fixed by this test, so any number matches. The
    // anchors keep longer names from matching.
    const int index =
        names.indexOf(QRegularExpression("^Ch[0-9]+_TKxPropertyToolbarLabelItemSignalTypeAndSourceDemo$"));
    ASSERT_GE(index, 0) << names.join(",").toStdString();
    auto* item = dynamic_cast<TKxPropertyToolbarLabelItemScope*>(pool.Item(index));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->KxProperty());
    // The library publishes the property under a name of its own, which DemoItemName makes from
    // the plain one.
    EXPECT_EQ(item->KxProperty()->GetItemName(), TLibKorvexChannel::DemoItemName("DemoSignal"));
  }
  qv3->HideNotify();
}

TEST_F(PropertyLabelItemsTest, ItemsExistOnlyForChannelsWithTheirProperty) {
  const ComPtr<TLabelItemsChannel> channel(NewObject<TLabelItemsChannel>());
  IChannel* demoChannel = DemoChannel();
  struct Case {
    const char* name;
    std::unique_ptr<TKxPropertyToolbarLabelItemScope> item;
    bool onFake, onDemo;
  };
  // Probe gain shows that a matching name is not enough: the fake channel has it as an action and
  // is refused, while the demo has it as a property and is accepted. Bandwidth is the other way
  // round, since only the fake has that property.
  Case cases[] = {
      {"bandwidth", std::make_unique<TKxPropertyToolbarLabelItemBandwidth>(), true, false},
      {"probe gain is an action", std::make_unique<TKxPropertyToolbarLabelItemProbeGain>(), false, true},
      {"probe", std::make_unique<TKxPropertyToolbarLabelItemProbe>(), false, true},
      {"demo signal", std::make_unique<TKxPropertyToolbarLabelItemSignalTypeAndSourceDemo>(), false, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.item->Supports(static_cast<IScopeHW*>(channel.get())), c.onFake);
    EXPECT_EQ(c.item->Supports(demoChannel), c.onDemo);
    // No channel is simply not supported; the question raises no error.
    EXPECT_FALSE(c.item->Supports(nullptr));
  }
}

TEST_F(PropertyLabelItemsTest, AChannelWithoutThePropertyIsRefusedByName) {
  const ComPtr<TLabelItemsChannel> channel(NewObject<TLabelItemsChannel>());
  TKxPropertyToolbarLabelItemProbeGain probeGain;
  EXPECT_EQ(ErrorOf(probeGain, channel.get()),
            "TKxPropertyToolbarLabelItemProbeGain: Scope/Channel does not have property ProbeGain.");
  TKxPropertyToolbarLabelItemBandwidth bandwidth;
  // The item has no channel yet, so null is no change and passes. The same call raises further
  // down, once a channel has been set.
  EXPECT_EQ(ErrorOf(bandwidth, nullptr), "");
  EXPECT_EQ(ErrorOf(bandwidth, channel.get()), "");
  EXPECT_TRUE(bandwidth.KxProperty());
  // The same channel again changes nothing; going back to none raises.
  EXPECT_EQ(ErrorOf(bandwidth, channel.get()), "");
  EXPECT_EQ(ErrorOf(bandwidth, nullptr), "TKxPropertyToolbarLabelItemBandwidth: Scope/Channel should have properties.");
}

TEST_F(PropertyLabelItemsTest, UnboundItemsKeepTheirSampleCaptions) {
  TKxPropertyToolbarLabelItemBandwidth bandwidth;
  // Only the end of the caption is compared, because the words before it come from the string
  // resources.
  EXPECT_TRUE(bandwidth.text().endsWith(": 100 MHz"));
  EXPECT_EQ(bandwidth.ImageIndex(), 104);
  TKxPropertyToolbarLabelItemProbeGain probeGain;
  EXPECT_TRUE(probeGain.text().endsWith(": 1x"));
  EXPECT_TRUE(probeGain.SeperateLines());
  EXPECT_FALSE(probeGain.ShortCaption());
}

TEST_F(PropertyLabelItemsTest, EachItemSetsItsLayoutProperties) {
  struct Case {
    const char* name;
    std::unique_ptr<TKxPropertyToolbarLabelItemScope> item;
    TTBItemAlignment alignment;
    TTBItemDisplayMode mode;
    int imageIndex, minWidth;
    bool seperateLines;
  };
  constexpr TTBItemAlignment kLeft = TTBItemAlignment::taLeftJustify, kCentre = TTBItemAlignment::taCenter;
  constexpr TTBItemDisplayMode kBoth = TTBItemDisplayMode::nbdmImageAndText, kDefault = TTBItemDisplayMode::nbdmDefault;
  // Bandwidth is the odd one out: left aligned, with an image, a minimum width and a caption on
  // one line. The probe item shares its display mode but has no image index of its own.
  Case cases[] = {
      {"bandwidth", std::make_unique<TKxPropertyToolbarLabelItemBandwidth>(), kLeft, kBoth, 104, 90, false},
      {"probe", std::make_unique<TKxPropertyToolbarLabelItemProbe>(), kCentre, kBoth, -1, 0, true},
      {"probe gain", std::make_unique<TKxPropertyToolbarLabelItemProbeGain>(), kCentre, kDefault, -1, 0, true},
      {"demo signal", std::make_unique<TKxPropertyToolbarLabelItemSignalTypeAndSourceDemo>(), kCentre, kDefault, -1, 0,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.item->Alignment(), c.alignment);
    EXPECT_EQ(c.item->DisplayMode(), c.mode);
    EXPECT_EQ(c.item->ImageIndex(), c.imageIndex);
    EXPECT_EQ(c.item->MinWidth(), c.minWidth);
    EXPECT_EQ(c.item->SeperateLines(), c.seperateLines);
    EXPECT_FALSE(c.item->ShortCaption());
  }
}

// On an icon-only toolbar the bandwidth and probe labels still show their captions, the
// bandwidth label at least 90 pixels wide.
TEST_F(PropertyLabelItemsTest, LabelsShowTheirCaptionsOnAToolbar) {
  // Declared before the toolbar, so the channel outlives the items that are created on it.
  const ComPtr<TLabelItemsChannel> channel(NewObject<TLabelItemsChannel>());
  QToolBar toolbar;
  toolbar.setToolButtonStyle(Qt::ToolButtonIconOnly);
  auto* bandwidth = new TKxPropertyToolbarLabelItemBandwidth(&toolbar);
  bandwidth->SetScopeHW(channel.get());
  auto* probe = new TKxPropertyToolbarLabelItemProbe(&toolbar);
  // A toolbar makes the button for an action when the action is added, so the buttons are looked
  // up only afterwards. Resizing and showing come first as well, since the width is measured on a
  // toolbar that has been laid out.
  toolbar.addAction(bandwidth);
  toolbar.addAction(probe);
  toolbar.resize(400, 60);
  toolbar.show();
  QToolButton* bandwidthButton = bandwidth->ButtonOn(&toolbar);
  QToolButton* probeButton = probe->ButtonOn(&toolbar);
  ASSERT_TRUE(bandwidthButton && probeButton);
  EXPECT_GE(bandwidthButton->width(), 90);
  // The toolbar's own style is icon only, so text beside the icon proves that the item's display
  // mode wins over it.
  EXPECT_EQ(bandwidthButton->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  EXPECT_EQ(probeButton->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  EXPECT_TRUE(bandwidthButton->text().startsWith(UIString(KXID_BANDWIDTH))) << bandwidthButton->text().toStdString();
}

}  // namespace

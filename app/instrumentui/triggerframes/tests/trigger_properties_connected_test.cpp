#include "instrumentui/triggerframes/trigger_properties_frame_connected.h"

#include "core/resources/kx_strings.h"
#include "instrumentui/triggerframes/trigger_properties_frame.h"
#include "instruments/demo_hw.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/scope_settings.h"
#include "signals/settings/trigger_interfaces.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace {

class TriggerPropertiesConnected : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UIStrings) UIStrings = std::make_unique<TKXIDWideStrings>();
    frame = std::make_unique<TTriggerPropertiesFrameConnected>();
    frame->OnTriggerHiding = [this](TTriggerPropertiesFrameConnected*) { ++hidings; };
  }
  void TearDown() override {
    frame.reset();
    if (demo) demo->HideNotify();
  }

  ComPtr<IChannelTrigger> ChannelTrigger(int32_t index) { return QueryAs<IChannelTrigger>(demo->GetChannel(index)); }
  ComPtr<IChannelTriggerSettings> ChannelNext(int32_t index) { return ChannelTrigger(index)->GetNextSettings(); }
  ComPtr<ITriggerInput> FirstInput() {
    const ComPtr<ITriggerInputs> inputs = QueryAs<ITriggerInputs>(static_cast<IInstrument*>(demo.get()));
    return inputs && inputs->GetCount() > 0 ? inputs->GetInput(0) : nullptr;
  }
  TTriggerPropertiesValues& Shown() { return frame->TriggerPropertiesFrame->Values(); }
  void Bind(ITrigger* trigger) { frame->SetTrigger(trigger); }

  ComPtr<TDemoHW> demo{NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2\r\nTriggerInputCount=1"))};
  std::unique_ptr<TTriggerPropertiesFrameConnected> frame;
  int hidings = 0;
};

TEST_F(TriggerPropertiesConnected, AChannelsTriggerShowsItsSettingsInTheChannelsRangeAndUnit) {
  const ComPtr<IChannelTriggerSettings> next = ChannelNext(0);
  next->SetLevel(0.25);
  Bind(ChannelTrigger(0).get());
  EXPECT_EQ(Shown().ID(), 0u);
  EXPECT_EQ(Shown().Kinds(), next->GetKinds());
  EXPECT_EQ(Shown().Kind(), next->GetKind());
  EXPECT_DOUBLE_EQ(Shown().Level(), 0.25);
  EXPECT_TRUE(Shown().HasLevel());
  const ComPtr<IChannel> channel = QueryAs<IChannel>(demo->GetChannel(0));
  const double range = channel->GetNextChannelSettings()->GetRange();
  EXPECT_DOUBLE_EQ(Shown().RangeMin(), -range);
  EXPECT_DOUBLE_EQ(Shown().RangeMax(), range);
  EXPECT_EQ(Shown().Unit(), QueryAs<ISource>(demo->GetChannel(0))->GetUnit());
  EXPECT_DOUBLE_EQ(Shown().ProbeGain(), channel->GetProbeGain());

  channel->SetProbeGain(10);
  EXPECT_DOUBLE_EQ(Shown().ProbeGain(), 10);
  // A later change of the settings shows at once.
  next->SetLevel(0.75);
  EXPECT_DOUBLE_EQ(Shown().Level(), 0.75);
  EXPECT_EQ(frame->TriggerPropertiesFrame->Level1.Edit->text(), "75.00 %");
}

TEST_F(TriggerPropertiesConnected, EditsGoToTheNextSettingsAndShowWhatTheSettingsMadeOfThem) {
  Bind(ChannelTrigger(0).get());
  QLineEdit* edit = frame->TriggerPropertiesFrame->Level1.Edit;
  edit->setText(QStringLiteral("40"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(ChannelNext(0)->GetLevel(), 0.4);
  // Beyond the range: the settings clip it, and the frame shows the clipped level right away.
  Shown().SetLevel(1.5);
  EXPECT_DOUBLE_EQ(ChannelNext(0)->GetLevel(), 1.0);
  EXPECT_DOUBLE_EQ(Shown().Level(), 1.0);
  EXPECT_EQ(edit->text(), "100.00 %");
}

TEST_F(TriggerPropertiesConnected, ATriggerInputShowsItsKindsWithoutLevelsRangeOrUnit) {
  const ComPtr<ITriggerInput> input = FirstInput();
  ASSERT_TRUE(input);
  Bind(ChannelTrigger(0).get());
  const double rangeMax = Shown().RangeMax();
  const QString unit = Shown().Unit();
  Shown().SetProbeGain(10);
  Bind(input.get());
  EXPECT_EQ(Shown().ID(), input->GetID());
  EXPECT_EQ(Shown().Kinds(), input->GetNextSettings()->GetKinds());
  EXPECT_EQ(Shown().LevelModes(), 0);
  EXPECT_EQ(Shown().Conditions(), 0);
  EXPECT_EQ(Shown().Condition(), tcNone);
  EXPECT_DOUBLE_EQ(Shown().ProbeGain(), 1.0);
  EXPECT_EQ(Shown().RangeMax(), rangeMax);
  EXPECT_EQ(Shown().Unit(), unit);
  // The channel is let go of: its changes no longer reach the frame.
  QueryAs<IChannel>(demo->GetChannel(0))->SetProbeGain(5);
  ChannelNext(0)->SetLevel(0.3);
  EXPECT_DOUBLE_EQ(Shown().ProbeGain(), 1.0);
  EXPECT_NE(Shown().Level(), 0.3);
}

TEST_F(TriggerPropertiesConnected, BindingTheSameTriggerTwiceAddsNoSecondHandler) {
  const ComPtr<IChannelTrigger> trigger = ChannelTrigger(1);
  Bind(trigger.get());
  Bind(trigger.get());
  Bind(nullptr);
  ChannelNext(1)->SetLevel(0.9);
  EXPECT_NE(Shown().Level(), 0.9);
  EXPECT_FALSE(frame->Trigger());
}

TEST_F(TriggerPropertiesConnected, RemovingTheInstrumentUnbindsTheFrameAndSaysSoOnce) {
  Bind(ChannelTrigger(0).get());
  demo->HideNotify();
  EXPECT_EQ(hidings, 1);
  EXPECT_FALSE(frame->Trigger());
  demo.reset();
}

TEST_F(TriggerPropertiesConnected, AFrameDestroyedWhileBoundLeavesNoHandlerBehind) {
  Bind(ChannelTrigger(0).get());
  frame.reset();
  ChannelNext(0)->SetLevel(0.6);
  QueryAs<IChannel>(demo->GetChannel(0))->SetProbeGain(3);
  QueryAs<IChannel>(demo->GetChannel(0))->GetNextChannelSettings()->SetRange(1);
  EXPECT_DOUBLE_EQ(ChannelNext(0)->GetLevel(), 0.6);
}

}  // namespace

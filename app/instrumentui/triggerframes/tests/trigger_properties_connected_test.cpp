/*
 * Tests the frame that shows and edits the properties of one trigger, a channel's or an input's,
 * against a demo instrument. A test binds a trigger through Bind and compares the values in
 * Shown() with the trigger's next settings, in both directions. Two wrappers stand between the
 * frame and a channel where a test has to count change handlers or alter masks: TCountingTrigger
 * hands out TCountingTriggerSettings as its next settings, and both pass on what they don't answer
 * themselves. Several tests write to a trigger after it was unbound, to show that the frame no
 * longer listens.
 */
#include "instrumentui/triggerframes/trigger_properties_frame_connected.h"

#include "core/objects/interfaced_object.h"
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

// A channel trigger's next settings seen through a wrapper that counts the change handlers on
// them and answers chosen value masks; everything else is the real settings'.
class TCountingTriggerSettings : public TOwnInterfacedObject, public virtual IChannelTriggerSettings {
 public:
  // The masks are copied once, here. A test can then clear bits in them without touching the real
  // settings, but later changes of the real masks don't come through.
  explicit TCountingTriggerSettings(IChannelTriggerSettings* real) : TOwnInterfacedObject(nullptr), FReal(real) {
    supportsGet = real->GetSupportsGet();
    supportsSet = real->GetSupportsSet();
  }
  // Handlers added less handlers removed. It is 0 when each add had its removal, and would go
  // below 0 if one were removed too often.
  int handlers = 0;
  uint64_t supportsGet, supportsSet;

  ComPtr<IInterface> GetController() override { return FReal->GetController(); }
  uint64_t GetSupportsGet() override { return supportsGet; }
  uint64_t GetSupportsSet() override { return supportsSet; }
  uint64_t GetNativeSupportsGet() override { return FReal->GetNativeSupportsGet(); }
  uint64_t GetNativeSupportsSet() override { return FReal->GetNativeSupportsSet(); }
  HRESULT Put(uint64_t setting, int64_t n) override { return FReal->Put(setting, n); }
  HRESULT Get(uint64_t setting, int64_t& n) override { return FReal->Get(setting, n); }
  // The handler is counted and then put on the real settings, so real changes still reach the
  // frame. RemoveChangeHandler has to pass on the same way, or the real settings would go on
  // calling a handler counted as gone.
  void AddChangeHandler(const TNotifySettingMask& handler) override {
    ++handlers;
    FReal->AddChangeHandler(handler);
  }
  void RemoveChangeHandler(const TNotifySettingMask& handler) override {
    --handlers;
    FReal->RemoveChangeHandler(handler);
  }
  void HoldChanges() override { FReal->HoldChanges(); }
  void ReleaseChanges() override { FReal->ReleaseChanges(); }
  bool GetUsed() override { return FReal->GetUsed(); }
  void SetUsed(bool value) override { FReal->SetUsed(value); }
  TTriggerKind GetKind() override { return FReal->GetKind(); }
  void SetKind(TTriggerKind value) override { FReal->SetKind(value); }
  TTriggerKinds GetKinds() override { return FReal->GetKinds(); }
  int32_t GetResolution() override { return FReal->GetResolution(); }
  TTriggerLevelModes GetLevelModes() override { return FReal->GetLevelModes(); }
  TTriggerLevelMode GetLevelMode() override { return FReal->GetLevelMode(); }
  double GetLevel() override { return FReal->GetLevel(); }
  double GetLevels(int32_t index) override { return FReal->GetLevels(index); }
  double GetHysteresis() override { return FReal->GetHysteresis(); }
  double GetHysteresises(int32_t index) override { return FReal->GetHysteresises(index); }
  bool GetHysteresesSymmetrical() override { return FReal->GetHysteresesSymmetrical(); }
  double GetConditionTime() override { return FReal->GetConditionTime(); }
  double GetConditionTimes(int32_t index) override { return FReal->GetConditionTimes(index); }
  TTriggerCondition GetCondition() override { return FReal->GetCondition(); }
  TTriggerConditions GetConditions() override { return FReal->GetConditions(); }
  void SetResolution(int32_t value) override { FReal->SetResolution(value); }
  void SetLevelMode(TTriggerLevelMode value) override { FReal->SetLevelMode(value); }
  void SetLevel(double value) override { FReal->SetLevel(value); }
  void SetLevels(int32_t index, double value) override { FReal->SetLevels(index, value); }
  void SetHysteresis(double value) override { FReal->SetHysteresis(value); }
  void SetHysteresises(int32_t index, double value) override { FReal->SetHysteresises(index, value); }
  void SetHysteresesSymmetrical(bool value) override { FReal->SetHysteresesSymmetrical(value); }
  void SetConditionTime(double value) override { FReal->SetConditionTime(value); }
  void SetConditionTimes(int32_t index, double value) override { FReal->SetConditionTimes(index, value); }
  void SetCondition(TTriggerCondition value) override { FReal->SetCondition(value); }

 protected:
  // The settings interfaces are answered by the wrapper, before the real settings get a say. If
  // one of them, say IChangeNotify, went through to FReal, handlers added by way of it would
  // escape the count. Each interface is given by its own base pointer.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IChannelTriggerSettings::IID) return Provide<IChannelTriggerSettings>(this, obj);
    if (iid == ITriggerInputSettings::IID) return Provide<ITriggerInputSettings>(this, obj);
    if (iid == ITriggerSettings::IID) return Provide<ITriggerSettings>(this, obj);
    if (iid == ISettings::IID) return Provide<ISettings>(this, obj);
    if (iid == IChangeNotify::IID) return Provide<IChangeNotify>(this, obj);
    return TOwnInterfacedObject::GetOwnInterface(iid, obj) || FReal->QueryInterface(iid, obj) == S_OK;
  }

 private:
  ComPtr<IChannelTriggerSettings> FReal;
};

// A channel's trigger whose next settings are the counting wrapper; it answers everything else,
// its going away included, as the channel does.
class TCountingTrigger : public TOwnInterfacedObject, public virtual ITrigger {
 public:
  TCountingTrigger(IInterface* channel, TCountingTriggerSettings* next)
      : TOwnInterfacedObject(nullptr), FChannel(channel), FNext(next) {}
  ComPtr<ISettings> GetCurrent() override { return QueryAs<ITrigger>(FChannel.get())->GetCurrent(); }
  // Answers with the wrapper, so what the frame adds to these settings is counted. GetCurrent goes
  // to the channel's real settings instead.
  ComPtr<ISettings> GetNext() override {
    return QueryAs<ISettings>(static_cast<IChannelTriggerSettings*>(FNext.get()));
  }
  // Index 0 gives the current settings and any other index the next ones.
  ComPtr<ISettings> GetCurNext(int32_t index) override { return index == 0 ? GetCurrent() : GetNext(); }

 protected:
  // Only the trigger and its current and next pair are the wrapper's own. A query for another
  // interface may be answered by the channel; IChannelTrigger, for one, leads to the real
  // settings, past the count.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ITrigger::IID) return Provide<ITrigger>(this, obj);
    if (iid == ICurNext::IID) return Provide<ICurNext>(this, obj);
    return TOwnInterfacedObject::GetOwnInterface(iid, obj) || FChannel->QueryInterface(iid, obj) == S_OK;
  }

 private:
  ComPtr<IInterface> FChannel;
  ComPtr<TCountingTriggerSettings> FNext;
};

// Holds one demo instrument and the frame under test. The frame is declared after the instrument,
// so it is destroyed first even without TearDown.
class TriggerPropertiesConnected : public ::testing::Test {
 protected:
  void SetUp() override {
    // The string table is global and outlives the test, so it is made only when there is none yet,
    // and before the frame is built.
    if (!UIStrings) UIStrings = std::make_unique<TKXIDWideStrings>();
    frame = std::make_unique<TTriggerPropertiesFrameConnected>();
    frame->OnTriggerHiding = [this](TTriggerPropertiesFrameConnected*) { ++hidings; };
  }
  // The frame goes first, so it can unbind while the instrument exists. The instrument may be gone
  // already, as RemovingTheInstrumentUnbindsTheFrameAndSaysSoOnce lets go of it itself.
  void TearDown() override {
    frame.reset();
    if (demo) demo->HideNotify();
  }

  ComPtr<IChannelTrigger> ChannelTrigger(int32_t index) { return QueryAs<IChannelTrigger>(demo->GetChannel(index)); }
  ComPtr<IChannelTriggerSettings> ChannelNext(int32_t index) { return ChannelTrigger(index)->GetNextSettings(); }
  // Null when the instrument offers no inputs or has a count of 0; the caller has to check before
  // binding, since null would unbind the frame.
  ComPtr<ITriggerInput> FirstInput() {
    const ComPtr<ITriggerInputs> inputs = QueryAs<ITriggerInputs>(static_cast<IInstrument*>(demo.get()));
    return inputs && inputs->GetCount() > 0 ? inputs->GetInput(0) : nullptr;
  }
  // Refers into the frame, so it must not be called once a test has reset the frame.
  TTriggerPropertiesValues& Shown() { return frame->TriggerPropertiesFrame->Values(); }
  void Bind(ITrigger* trigger) { frame->SetTrigger(trigger); }

  ComPtr<TDemoHW> demo{NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2\r\nTriggerInputCount=1"))};
  std::unique_ptr<TTriggerPropertiesFrameConnected> frame;
  int hidings = 0;
};

TEST_F(TriggerPropertiesConnected, AChannelsTriggerShowsItsSettingsInTheChannelsRangeAndUnit) {
  const ComPtr<IChannelTriggerSettings> next = ChannelNext(0);
  // Written before the bind, so the 0.25 checked below must have been read by binding and not by a
  // change handler.
  next->SetLevel(0.25);
  Bind(ChannelTrigger(0).get());
  EXPECT_EQ(Shown().ID(), 0u);
  EXPECT_EQ(Shown().Kinds(), next->GetKinds());
  EXPECT_EQ(Shown().Kind(), next->GetKind());
  EXPECT_DOUBLE_EQ(Shown().Level(), 0.25);
  EXPECT_TRUE(Shown().HasLevel());
  const ComPtr<IChannel> channel = QueryAs<IChannel>(demo->GetChannel(0));
  const double range = channel->GetNextChannelSettings()->GetRange();
  // The range is one number, used to both sides of zero: a range of r is shown as -r to r.
  EXPECT_DOUBLE_EQ(Shown().RangeMin(), -range);
  EXPECT_DOUBLE_EQ(Shown().RangeMax(), range);
  EXPECT_EQ(Shown().Unit(), QueryAs<ISource>(demo->GetChannel(0))->GetUnit());
  EXPECT_DOUBLE_EQ(Shown().ProbeGain(), channel->GetProbeGain());

  // Probe gain belongs to the channel and not to the trigger settings, so this shows that the
  // frame listens to the channel too.
  channel->SetProbeGain(10);
  EXPECT_DOUBLE_EQ(Shown().ProbeGain(), 10);
  // A later change of the settings shows at once.
  next->SetLevel(0.75);
  EXPECT_DOUBLE_EQ(Shown().Level(), 0.75);
  // The level is a fraction of the range, shown in per cent: 0.75 becomes 75.00 %.
  EXPECT_EQ(frame->TriggerPropertiesFrame->Level1.Edit->text(), "75.00 %");
}

TEST_F(TriggerPropertiesConnected, EditsGoToTheNextSettingsAndShowWhatTheSettingsMadeOfThem) {
  Bind(ChannelTrigger(0).get());
  QLineEdit* edit = frame->TriggerPropertiesFrame->Level1.Edit;
  edit->setText(QStringLiteral("40"));
  // Setting the text by code does not count as an edit in Qt; the Return key is what commits it.
  // The bare 40 is taken as per cent, so the settings get 0.4.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(ChannelNext(0)->GetLevel(), 0.4);
  // Beyond the range: the settings clip it, and the frame shows the clipped level right away.
  Shown().SetLevel(1.5);
  // The 1.5 went to the settings, which made 1.0 of it, and the frame read that back. Without
  // reading back, the edit would stand at 150 % while the instrument used 100 %.
  EXPECT_DOUBLE_EQ(ChannelNext(0)->GetLevel(), 1.0);
  EXPECT_DOUBLE_EQ(Shown().Level(), 1.0);
  EXPECT_EQ(edit->text(), "100.00 %");
}

TEST_F(TriggerPropertiesConnected, ATriggerInputShowsItsKindsWithoutLevelsRangeOrUnit) {
  const ComPtr<ITriggerInput> input = FirstInput();
  ASSERT_TRUE(input);
  // A channel is bound first, so the frame holds a range and a unit that the input, having
  // neither, must leave as they are.
  Bind(ChannelTrigger(0).get());
  const double rangeMax = Shown().RangeMax();
  const QString unit = Shown().Unit();
  // Set to 10 so that the 1.0 expected after the next bind is seen to be a reset and not just the
  // value from before.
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
  // The channel's level is now 0.3; the frame would show it if a handler from the first bind were
  // left.
  EXPECT_NE(Shown().Level(), 0.3);
}

TEST_F(TriggerPropertiesConnected, BindingTheSameTriggerTwiceAddsNoSecondHandler) {
  const ComPtr<IChannelTrigger> trigger = ChannelTrigger(1);
  Bind(trigger.get());
  Bind(trigger.get());
  // One unbind has to undo both binds. Had the second added another handler, that one would
  // survive and carry the 0.9 below into the frame.
  Bind(nullptr);
  ChannelNext(1)->SetLevel(0.9);
  EXPECT_NE(Shown().Level(), 0.9);
  EXPECT_FALSE(frame->Trigger());
}

TEST_F(TriggerPropertiesConnected, RemovingTheInstrumentUnbindsTheFrameAndSaysSoOnce) {
  Bind(ChannelTrigger(0).get());
  // Tells the listeners that the instrument is going while the frame is still bound; the frame has
  // to let go of the trigger by itself and report it once.
  demo->HideNotify();
  EXPECT_EQ(hidings, 1);
  EXPECT_FALSE(frame->Trigger());
  // Gives up the test's own reference with the unbound frame still there, and leaves demo null for
  // TearDown to find.
  demo.reset();
}

TEST_F(TriggerPropertiesConnected, AFrameDestroyedWhileBoundLeavesNoHandlerBehind) {
  Bind(ChannelTrigger(0).get());
  frame.reset();
  // This write and the two after it go to the three things a bound frame depends on: the trigger
  // settings, the channel and the channel's settings. A handler left on one of them would call
  // into the destroyed frame.
  ChannelNext(0)->SetLevel(0.6);
  QueryAs<IChannel>(demo->GetChannel(0))->SetProbeGain(3);
  QueryAs<IChannel>(demo->GetChannel(0))->GetNextChannelSettings()->SetRange(1);
  EXPECT_DOUBLE_EQ(ChannelNext(0)->GetLevel(), 0.6);
}

TEST_F(TriggerPropertiesConnected, EveryHandlerOnTheSettingsIsRemovedBeforeTheTriggerIsLetGo) {
  ComPtr<TCountingTriggerSettings> next(NewObject<TCountingTriggerSettings>(ChannelNext(0).get()));
  ComPtr<TCountingTrigger> trigger(NewObject<TCountingTrigger>(demo->GetChannel(0).get(), next.get()));
  // One pointer is used for all the binds, so the second is plainly a bind of the same trigger.
  ITrigger* bound = static_cast<ITrigger*>(trigger.get());
  Bind(bound);
  EXPECT_EQ(next->handlers, 1);
  Bind(bound);
  EXPECT_EQ(next->handlers, 1);
  // Moving to another trigger must take the handler off the old settings, without an unbind in
  // between.
  Bind(ChannelTrigger(1).get());
  EXPECT_EQ(next->handlers, 0);
  Bind(bound);
  frame.reset();
  // The local reference keeps the wrapper alive past the frame, so the count can still be read.
  EXPECT_EQ(next->handlers, 0);
}

TEST_F(TriggerPropertiesConnected, RowsAreShownAndEnabledAsTheSettingsMasksSay) {
  ComPtr<TCountingTriggerSettings> next(NewObject<TCountingTriggerSettings>(ChannelNext(0).get()));
  // Clears one bit and keeps the others as the real settings have them. It is done before the
  // bind, since a change of the masks notifies nobody.
  next->supportsSet &= ~(uint64_t(1) << 11);  // the level cannot be written now
  next->supportsGet &= ~(uint64_t(1) << 12);  // no hysteresis
  ComPtr<TCountingTrigger> trigger(NewObject<TCountingTrigger>(demo->GetChannel(0).get(), next.get()));
  Bind(static_cast<ITrigger*>(trigger.get()));
  TTriggerPropertiesFrame* inner = frame->TriggerPropertiesFrame;
  // Bit 11 is still set in supportsGet, so the level is shown; being clear in supportsSet, it only
  // disables the row. The hysteresis, bit 12, is missing from supportsGet, and its rows are hidden
  // altogether.
  EXPECT_TRUE(Shown().HasLevel());
  EXPECT_FALSE(inner->Level1.Panel->isEnabled());
  EXPECT_FALSE(inner->Level1.Edit->isEnabled());
  EXPECT_FALSE(Shown().HasHysteresis());
  // Asks isHidden because the frame itself is not on screen in this test: isVisible would be false
  // for the rows that are meant to show as well.
  EXPECT_TRUE(inner->Hysteresis1.Panel->isHidden());
  EXPECT_TRUE(inner->HysteresisLevel1.Panel->isHidden());
  // The wrappers are locals and go out of scope before TearDown destroys the frame, so the frame
  // is unbound while the test still holds them.
  Bind(nullptr);
}

}  // namespace

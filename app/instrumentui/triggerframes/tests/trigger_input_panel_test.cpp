/*
 * Tests the panel that lists an instrument's trigger sources as rows, with time-out, delay and
 * force-trigger controls beside them. A test makes an instrument through NewDemo and binds it with
 * SetInstrumentTrigger; then it works a control and reads the settings, or writes the settings and
 * reads the control. The fakes answer interface queries in GetOwnInterface, so the panel reaches
 * them by the same way as the demo's own parts. Writing a fake's public field calls no handler, so
 * masks have to be chosen before the bind.
 */
#include "instrumentui/triggerframes/trigger_input_connected_frame.h"

#include "core/objects/kx_object.h"
#include "instrumentui/instrumentui_registration.h"
#include "instrumentui/triggerframes/trigger_properties_frame_connected.h"
#include "instrumentui/triggerframes/trigger_input_frame.h"
#include "instrumentui/triggerwindows/trigger_properties_form.h"
#include "instruments/demo_hw.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "ui/triggerforms/trigger_form_attachments.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A demo instrument whose first channel cannot trigger.
class TDemoWithoutFirstChannelTrigger : public TDemoHW {
 public:
  using TDemoHW::TDemoHW;
  // The rest of the instrument is left as it is, so a walk over the channels by index meets a null
  // at 0 and has to step over it. Row numbers and channel numbers then differ: row 0 is the
  // channel with index 1.
  ComPtr<IChannel> GetChannel(int32_t index) override { return index == 0 ? nullptr : TDemoHW::GetChannel(index); }
};

// A trigger input whose settings have the masks a test chooses; setting 27 tells whether the
// input may be used on its own, and fails to read when AloneStatus is negative.
class TFakeTriggerInput : public TOwnInterfacedObject,
                          public virtual ITriggerInputs,
                          public virtual ITriggerInput,
                          public virtual ITriggerInputSettings {
 public:
  TFakeTriggerInput() : TOwnInterfacedObject(nullptr) {}

  // Bit n of a mask stands for setting n, and Used is setting 2. With the default of 0 the input
  // cannot be switched on along with other sources.
  uint64_t SupportsSet = 0;
  // The answer to a read of setting 27. A 1 here keeps the row's tick box enabled even when bit 2
  // of SupportsSet is clear.
  int64_t UsableAlone = 0;
  HRESULT AloneStatus = S_OK;
  bool Used = false;
  TTriggerKind Kind = tkRisingEdge;

  // ITriggerInputs, with this one input
  int32_t GetCount() override { return 1; }
  ComPtr<ITriggerInput> GetInput(int32_t) override { return ComPtr<ITriggerInput>(this); }
  // ITriggerInput
  uint32_t GetID() override { return 0x300100; }
  QString GetName() override { return QStringLiteral("EXT 1"); }
  // Current and next settings are this same object, so what is written through the one is read
  // back through the other.
  ComPtr<ITriggerInputSettings> GetCurrentSettings() override { return ComPtr<ITriggerInputSettings>(this); }
  ComPtr<ITriggerInputSettings> GetNextSettings() override { return ComPtr<ITriggerInputSettings>(this); }
  ComPtr<ISettings> GetCurrent() override { return ComPtr<ISettings>(this); }
  ComPtr<ISettings> GetNext() override { return ComPtr<ISettings>(this); }
  ComPtr<ISettings> GetCurNext(int32_t) override { return ComPtr<ISettings>(this); }
  // ITriggerInputSettings
  void AddChangeHandler(const TNotifySettingMask& handler) override { Handlers.push_back(handler); }
  // Removes each entry equal to the handler, and does nothing when there is none. A handler added
  // twice would be gone after one removal, so a double binding shows only in the size of Handlers
  // while the panel is bound.
  void RemoveChangeHandler(const TNotifySettingMask& handler) override {
    Handlers.erase(std::remove(Handlers.begin(), Handlers.end(), handler), Handlers.end());
  }
  ComPtr<IInterface> GetController() override { return nullptr; }
  void HoldChanges() override {}
  void ReleaseChanges() override {}
  uint64_t GetSupportsGet() override { return ~uint64_t(0); }
  uint64_t GetSupportsSet() override { return SupportsSet; }
  uint64_t GetNativeSupportsGet() override { return ~uint64_t(0); }
  uint64_t GetNativeSupportsSet() override { return SupportsSet; }
  // Writing by setting number fails; the typed setters SetUsed and SetKind are the way to change
  // this fake.
  HRESULT Put(uint64_t, int64_t) override { return E_NOTIMPL; }
  // For setting 27 the value is stored even when AloneStatus is a failure. A caller that looked at
  // n and not at the result would take UsableAlone = 1 for a yes, which the third case of
  // ASourceThatCannotBeSetIsDisabled catches. For other settings n stays untouched.
  HRESULT Get(uint64_t setting, int64_t& n) override {
    if (setting != 27) return E_NOTIMPL;
    n = UsableAlone;
    return AloneStatus;
  }
  bool GetUsed() override { return Used; }
  // Writing the value already held tells nobody, which ends the round trip between a tick box and
  // its setting. The handlers are called from a copy of the list, because one of them may add or
  // remove handlers while the loop runs. The mask they get has bit 2 set, for Used.
  void SetUsed(bool value) override {
    if (value == Used) return;
    Used = value;
    for (const TNotifySettingMask& handler : std::vector<TNotifySettingMask>(Handlers))
      handler(static_cast<ITriggerInputSettings*>(this), uint64_t(1) << 2);
  }
  TTriggerKind GetKind() override { return Kind; }
  void SetKind(TTriggerKind value) override { Kind = value; }
  TTriggerKinds GetKinds() override { return 0; }

  std::vector<TNotifySettingMask> Handlers;

 protected:
  // One object plays three parts, and the interface asked for picks the part: the list of inputs,
  // the input itself or its settings. Other interfaces are left to the base class.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ITriggerInputs::IID) return Provide<ITriggerInputs>(this, obj);
    if (iid == ITriggerInput::IID || iid == ITrigger::IID || iid == ICurNext::IID)
      return Provide<ITriggerInput>(this, obj);
    if (iid == ITriggerInputSettings::IID || iid == ITriggerSettings::IID || iid == ISettings::IID ||
        iid == IChangeNotify::IID)
      return Provide<ITriggerInputSettings>(this, obj);
    return TOwnInterfacedObject::GetOwnInterface(iid, obj);
  }
};

// A demo instrument whose trigger inputs are one fake input.
class TDemoWithFakeInput : public TDemoHW {
 public:
  using TDemoHW::TDemoHW;
  // Public, so that a test can set its masks through demos.back() between NewDemo and the bind.
  ComPtr<TFakeTriggerInput> Input{NewObject<TFakeTriggerInput>()};

 protected:
  // The query for the inputs is passed on to the fake, which takes the place of the inputs TDemoHW
  // would offer. The other queries are answered as before, so the channels stay those of the demo.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ITriggerInputs::IID) return Input->QueryInterface(iid, obj) == S_OK;
    return TDemoHW::GetOwnInterface(iid, obj);
  }
};

// Instrument trigger settings with the masks a test chooses.
class TFakeInstrumentTriggerSettings : public TOwnInterfacedObject, public virtual IInstrumentTriggerSettings {
 public:
  TFakeInstrumentTriggerSettings() : TOwnInterfacedObject(nullptr) {}

  // The first mask says what can be written now, the second what the instrument has at all. They
  // are separate so that a delay can exist and yet be locked: SupportsSet 0 with bit 17 in
  // NativeSupportsSet.
  uint64_t SupportsSet = 0, NativeSupportsSet = 0;
  double TimeOut = 0.1, Delay = 0;
  // The values written by SetForceTrigger, in order. GetForceTrigger answers 0 whatever was
  // written, so this list is the way to see that a write took place.
  std::vector<int64_t> Forced;

  ComPtr<IInterface> GetController() override { return nullptr; }
  void AddChangeHandler(const TNotifySettingMask& handler) override { Handlers.push_back(handler); }
  void RemoveChangeHandler(const TNotifySettingMask& handler) override {
    Handlers.erase(std::remove(Handlers.begin(), Handlers.end(), handler), Handlers.end());
  }
  void HoldChanges() override {}
  void ReleaseChanges() override {}
  uint64_t GetSupportsGet() override { return ~uint64_t(0); }
  uint64_t GetSupportsSet() override { return SupportsSet; }
  uint64_t GetNativeSupportsGet() override { return ~uint64_t(0); }
  uint64_t GetNativeSupportsSet() override { return NativeSupportsSet; }
  HRESULT Put(uint64_t, int64_t) override { return E_NOTIMPL; }
  HRESULT Get(uint64_t, int64_t&) override { return E_NOTIMPL; }
  bool GetUsed() override { return true; }
  double GetPreSamples() override { return 0.5; }
  int64_t GetHoldOff() override { return 0; }
  int64_t GetHoldOffMax() override { return 0; }
  double GetDelay() override { return Delay; }
  double GetDelayMax() override { return 1; }
  int32_t GetResolution() override { return 0; }
  double GetTimeOut() override { return TimeOut; }
  int64_t GetSourceOR() override { return 0; }
  int64_t GetSourceAND() override { return 0; }
  int64_t GetSources() override { return 0; }
  void SetPreSamples(double) override {}
  void SetHoldOff(int64_t) override {}
  // This setter and SetTimeOut store the value without calling the handlers. A test that wants the
  // panel to hear of a change has to call them itself, as ForcingATriggerWritesZero does.
  void SetDelay(double value) override { Delay = value; }
  void SetResolution(int32_t) override {}
  void SetTimeOut(double value) override { TimeOut = value; }
  void SetSourceOR(int64_t) override {}
  void SetSourceAND(int64_t) override {}
  void SetForceTrigger(int64_t value) override { Forced.push_back(value); }
  int64_t GetForceTrigger() override { return 0; }

  std::vector<TNotifySettingMask> Handlers;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IInstrumentTriggerSettings::IID || iid == ITriggerSettings::IID || iid == ISettings::IID ||
        iid == IChangeNotify::IID)
      return Provide<IInstrumentTriggerSettings>(this, obj);
    return TOwnInterfacedObject::GetOwnInterface(iid, obj);
  }
};

// An instrument trigger part of its instrument, whose next settings are the fake ones.
class TFakeInstrumentTrigger : public TOwnInterfacedObject, public virtual IInstrumentTrigger {
 public:
  // The instrument goes to the base class, where the other fakes pass null; that ties this trigger
  // to its instrument.
  TFakeInstrumentTrigger(IInterface* instrument, TFakeInstrumentTriggerSettings* settings)
      : TOwnInterfacedObject(instrument), FSettings(settings) {}

  ComPtr<IInstrumentTriggerSettings> GetCurrentSettings() override { return FSettings; }
  ComPtr<IInstrumentTriggerSettings> GetNextSettings() override { return FSettings; }
  ComPtr<ISettings> GetCurrent() override { return FSettings; }
  ComPtr<ISettings> GetNext() override { return FSettings; }
  ComPtr<ISettings> GetCurNext(int32_t) override { return FSettings; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IInstrumentTrigger::IID || iid == ITrigger::IID || iid == ICurNext::IID)
      return Provide<IInstrumentTrigger>(this, obj);
    return TOwnInterfacedObject::GetOwnInterface(iid, obj);
  }

 private:
  ComPtr<TFakeInstrumentTriggerSettings> FSettings;
};

// A demo instrument whose trigger settings are fake ones.
class TDemoWithFakeTriggerSettings : public TDemoHW {
 public:
  // Member initialisers run before the constructor body, so Settings already holds its object when
  // the trigger is given it.
  explicit TDemoWithFakeTriggerSettings(const QString& description) : TDemoHW(description) {
    FTrigger = NewObject<TFakeInstrumentTrigger>(OwnUnknown(), Settings.get());
  }
  ComPtr<TFakeInstrumentTriggerSettings> Settings{NewObject<TFakeInstrumentTriggerSettings>()};

 protected:
  // The trigger is held by a plain pointer and has to be let go of by hand. The body runs before
  // the members are destroyed, so Settings still exists at that point. Being protected, the
  // destructor also keeps tests from putting such an instrument on the stack.
  ~TDemoWithFakeTriggerSettings() override { FTrigger->Free(); }
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    // NewDemo gets its result by this query, so the trigger a test binds is the fake one.
    if (iid == IInstrumentTrigger::IID) return Provide<IInstrumentTrigger>(FTrigger, obj);
    return TDemoHW::GetOwnInterface(iid, obj);
  }

 private:
  TFakeInstrumentTrigger* FTrigger;
};

// Gives three rows on a plain demo: rows 0 and 1 for the channels and row 2 for the input. When
// the first channel cannot trigger there are two, and the input moves up to row 1.
constexpr const char* kTwoChannelsOneInput = "[Scope]\r\nChannelCount=2\r\nTriggerInputCount=1";

// Owns the panel and the instruments of one test. The panel is declared last, so it would also be
// destroyed first if TearDown had not done so already.
class TriggerInputPanel : public ::testing::Test {
 protected:
  // The order matters: the panel goes while its instrument still exists and can take its handlers
  // back, then the windows it opened, and the instruments are told last that they are going.
  void TearDown() override {
    panel.reset();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<TTriggerWindow*>(w)) w->close();
    // Closing a window may only schedule its deletion, and no event loop runs here to carry that
    // out. This call does the pending deletions now, before the instruments go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& demo : demos) demo->HideNotify();
  }
  // Makes an instrument of type T and keeps it in demos until the test ends. The list holds the
  // base type, so a test that needs the fake inside casts demos.back() to the T it asked for, and
  // must do so before the next NewDemo. The trigger is found by a query, which lets T put its own
  // in place.
  template <class T = TDemoHW>
  ComPtr<IInstrumentTrigger> NewDemo(const char* description) {
    demos.push_back(ComPtr<TDemoHW>(NewObject<T>(QString::fromLatin1(description))));
    return QueryAs<IInstrumentTrigger>(static_cast<IInstrument*>(demos.back().get()));
  }
  // The index is the channel's number in the instrument, not its row. The channel must exist: on
  // TDemoWithoutFirstChannelTrigger, index 0 has no trigger to query.
  static ComPtr<ITriggerInputSettings> ChannelNext(IInstrumentTrigger* trigger, int index) {
    const ComPtr<IChannel> channel = QueryAs<IInstrument>(trigger)->GetChannel(index);
    return QueryAs<IChannelTrigger>(channel)->GetNextSettings();
  }
  // The index counts the inputs alone, so 0 is the first input whichever row it has.
  static ComPtr<ITriggerInputSettings> InputNext(IInstrumentTrigger* trigger, int index) {
    return QueryAs<ITriggerInputs>(trigger)->GetInput(index)->GetNextSettings();
  }
  QStringList RowNames() const {
    QStringList names;
    for (const QLabel* label : panel->TriggerInputFrame()->RowLabels()) names << label->text();
    return names;
  }
  // Rows count from 0 over channels and inputs together, leaving out channels that cannot trigger.
  // The box is looked up at each call, since a new bind replaces the rows.
  QCheckBox* Tick(int row) const { return panel->TriggerInputFrame()->RowCheckBoxes().at(size_t(row)); }

  std::vector<ComPtr<TDemoHW>> demos;
  std::unique_ptr<TTriggerInputConnectedFrame> panel = std::make_unique<TTriggerInputConnectedFrame>();
};

}  // namespace

TEST_F(TriggerInputPanel, RowsAreTheChannelsThenTheInputs) {
  const ComPtr<IInstrumentTrigger> trigger = NewDemo(kTwoChannelsOneInput);
  std::vector<int> changed;
  panel->OnInputChanged = [&](TTriggerInputConnectedFrame*, int index) { changed.push_back(index); };
  panel->SetInstrumentTrigger(trigger.get());
  const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(trigger);
  const QString input = QueryAs<ITriggerInputs>(trigger)->GetInput(0)->GetName();
  EXPECT_EQ(RowNames(), (QStringList{QueryAs<IKXObject>(instrument->GetChannel(0))->GetName(0, 11),
                                     QueryAs<IKXObject>(instrument->GetChannel(1))->GetName(0, 11), input}));
  // Binding reports each source once, which is why the callback is set before it. The index counts
  // within the source's own kind, so the input in row 2 arrives as 0.
  EXPECT_EQ(changed, (std::vector<int>{0, 1, 0}));
  // Another instrument replaces the rows; none leaves none.
  panel->SetInstrumentTrigger(NewDemo("[Scope]\r\nChannelCount=4").get());
  // Four channels and no inputs give four rows; rows added to the three old ones would make seven.
  EXPECT_EQ(RowNames().size(), 4);
  panel->SetInstrumentTrigger(nullptr);
  EXPECT_TRUE(RowNames().isEmpty());
  // Unbound, the old instrument's changes reach nobody.
  changed.clear();
  // The opposite of the present value is written, so that there is a real change to hear of.
  // Writing the same value could pass for lack of any notification.
  ChannelNext(trigger.get(), 0)->SetUsed(!ChannelNext(trigger.get(), 0)->GetUsed());
  EXPECT_TRUE(changed.empty());
}

TEST_F(TriggerInputPanel, TicksAndSettingsStayInStep) {
  const ComPtr<IInstrumentTrigger> trigger = NewDemo(kTwoChannelsOneInput);
  panel->SetInstrumentTrigger(trigger.get());
  const ComPtr<ITriggerInputSettings> ch2 = ChannelNext(trigger.get(), 1);
  // The starting state is read rather than assumed, so the test holds whether the demo has channel
  // 2 switched on or off.
  const bool before = ch2->GetUsed();
  Tick(1)->click();
  EXPECT_EQ(ch2->GetUsed(), !before);
  EXPECT_EQ(Tick(1)->isChecked(), ch2->GetUsed());
  ch2->SetUsed(before);
  EXPECT_EQ(Tick(1)->isChecked(), before) << "the instrument's change shows at once";
  // A change of something else, a level, leaves the rows alone.
  int changes = 0;
  // Set after the bind, so the reports made by binding are not counted.
  panel->OnInputChanged = [&](TTriggerInputConnectedFrame*, int) { ++changes; };
  auto* channelSettings = dynamic_cast<IChannelTriggerSettings*>(ch2.get());
  ASSERT_NE(channelSettings, nullptr);
  // Picks a level that differs from the present one: 0.25 becomes 0.75, anything else becomes
  // 0.25. The setting therefore really changes.
  channelSettings->SetLevel(channelSettings->GetLevel() == 0.25 ? 0.75 : 0.25);
  EXPECT_EQ(changes, 0);
}

TEST_F(TriggerInputPanel, EachRowKeepsItsOwnSourceWhenAChannelCannotTrigger) {
  const ComPtr<IInstrumentTrigger> trigger = NewDemo<TDemoWithoutFirstChannelTrigger>(kTwoChannelsOneInput);
  std::vector<int> changed;
  panel->OnInputChanged = [&](TTriggerInputConnectedFrame*, int index) { changed.push_back(index); };
  panel->SetInstrumentTrigger(trigger.get());
  const ComPtr<ITriggerInputSettings> ch2 = ChannelNext(trigger.get(), 1), input = InputNext(trigger.get(), 0);
  ASSERT_EQ(RowNames().size(), 2);
  // The first number is the channel's index in the instrument, 1, although its row is 0. A panel
  // that reported row numbers would give 0 and 1.
  EXPECT_EQ(changed, (std::vector<int>{1, 0})) << "channel 2, then input 1";
  // Both sources start switched off, so the click below can only switch on and it is plain which
  // of the two it reached.
  ch2->SetUsed(false);
  input->SetUsed(false);
  Tick(0)->click();
  EXPECT_TRUE(ch2->GetUsed()) << "row 0 is channel 2";
  EXPECT_FALSE(input->GetUsed());
  EXPECT_TRUE(Tick(0)->isChecked());
  EXPECT_FALSE(Tick(1)->isChecked());
  input->SetUsed(true);
  EXPECT_TRUE(Tick(1)->isChecked()) << "the input's change shows in the input's row";
  // The input sits in row 1 but is reported by its own index, 0.
  EXPECT_EQ(changed.back(), 0);
}

TEST_F(TriggerInputPanel, ASourceUsableOnlyOnItsOwnSwitchesTheOthersOff) {
  const ComPtr<IInstrumentTrigger> trigger = NewDemo<TDemoWithFakeInput>("[Scope]\r\nChannelCount=2");
  // The reference stays good for the whole test, because demos holds the instrument and the
  // instrument holds the input.
  TFakeTriggerInput& input = *static_cast<TDemoWithFakeInput*>(demos.back().get())->Input;
  input.UsableAlone = 1;  // Used cannot be written along with others (bit 2 clear)
  panel->SetInstrumentTrigger(trigger.get());
  ASSERT_EQ(RowNames().size(), 3);
  EXPECT_EQ(RowNames()[2], QStringLiteral("EXT 1"));
  // Both channels are switched on first, so that there is something for the click on the input to
  // switch off.
  ChannelNext(trigger.get(), 0)->SetUsed(true);
  ChannelNext(trigger.get(), 1)->SetUsed(true);
  // The two parts of a row answer different questions: the tick box is enabled because the input
  // can be used alone, the label is greyed because it cannot be added to the sources in use.
  EXPECT_TRUE(Tick(2)->isEnabled());
  EXPECT_FALSE(panel->TriggerInputFrame()->RowLabels()[2]->isEnabled());
  Tick(2)->click();
  EXPECT_TRUE(input.Used);
  EXPECT_FALSE(ChannelNext(trigger.get(), 0)->GetUsed());
  EXPECT_FALSE(ChannelNext(trigger.get(), 1)->GetUsed());
  EXPECT_FALSE(Tick(0)->isChecked());
  // A source usable with others is simply added.
  Tick(0)->click();
  EXPECT_TRUE(ChannelNext(trigger.get(), 0)->GetUsed());
  EXPECT_TRUE(input.Used);
}

TEST_F(TriggerInputPanel, ASourceThatCannotBeSetIsDisabled) {
  // The label follows bit 2 of supportsSet by itself. The tick box is enabled by that bit or else
  // by a setting 27 that can be read and is not 0.
  struct Case {
    uint64_t supportsSet;
    int64_t alone;
    HRESULT status;
    bool labelEnabled, tickEnabled;
  };
  // The second and third cases differ only in the result of the read: with value 1 and S_OK the
  // tick box is enabled, with value 1 and E_NOTIMPL it is not. A failed read thus counts as no.
  const Case cases[] = {
      {uint64_t(1) << 2, 0, S_OK, true, true},
      {0, 1, S_OK, false, true},
      {0, 1, E_NOTIMPL, false, false},  // setting 27 that cannot be read
      {0, 0, S_OK, false, false},
  };
  for (const Case& c : cases) {
    const ComPtr<IInstrumentTrigger> trigger = NewDemo<TDemoWithFakeInput>("[Scope]\r\nChannelCount=1");
    TFakeTriggerInput& input = *static_cast<TDemoWithFakeInput*>(demos.back().get())->Input;
    input.SupportsSet = c.supportsSet;
    input.UsableAlone = c.alone;
    input.AloneStatus = c.status;
    panel->SetInstrumentTrigger(trigger.get());
    // The one channel has row 0, so the fake input is row 1.
    EXPECT_EQ(panel->TriggerInputFrame()->RowLabels()[1]->isEnabled(), c.labelEnabled) << c.supportsSet << c.alone;
    EXPECT_EQ(Tick(1)->isEnabled(), c.tickEnabled) << c.supportsSet << c.alone << c.status;
    // Exactly one: a second handler would mean double updates, and none would leave the row out of
    // step.
    EXPECT_EQ(input.Handlers.size(), 1u);
    panel->SetInstrumentTrigger(nullptr);
    EXPECT_TRUE(input.Handlers.empty()) << "no handler stays behind";
  }
}

TEST_F(TriggerInputPanel, TimeOutAndDelayGoToTheNextSettings) {
  const ComPtr<IInstrumentTrigger> trigger = NewDemo(kTwoChannelsOneInput);
  panel->SetInstrumentTrigger(trigger.get());
  const ComPtr<IInstrumentTriggerSettings> next = trigger->GetNextSettings();
  TTriggerInputFrame* frame = panel->TriggerInputFrame();
  EXPECT_EQ(frame->TimeOut(), next->GetTimeOut());
  // Bit 5 is the time-out and bit 13 the forced trigger, both in the mask of what can be written
  // now. The delay, bit 17, is looked up in the native mask, since it asks whether the instrument
  // has one at all.
  EXPECT_EQ(frame->cbTimeOut->isEnabled(), bool(next->GetSupportsSet() & (1u << 5)));
  EXPECT_EQ(frame->btnForceTrigger->isEnabled(), bool(next->GetSupportsSet() & (1u << 13)));
  EXPECT_EQ(frame->IsDelaySupported(), bool(next->GetNativeSupportsSet() & (1u << 17)));
  // The settings may turn 0.01 into a value the instrument can do. So the check is that frame and
  // settings agree afterwards, not that either holds 0.01.
  frame->SetTimeOut(0.01);
  EXPECT_DOUBLE_EQ(next->GetTimeOut(), frame->TimeOut());
  next->SetTimeOut(1);
  EXPECT_DOUBLE_EQ(frame->TimeOut(), next->GetTimeOut());
  EXPECT_EQ(frame->cbTimeOut->currentText(), QStringLiteral("1 s"));
}

TEST_F(TriggerInputPanel, ControlsAreEnabledAsTheInstrumentLetsThemBeSet) {
  constexpr uint64_t timeOut = uint64_t(1) << 5, force = uint64_t(1) << 13, delay = uint64_t(1) << 17;
  struct Case {
    uint64_t supportsSet, nativeSupportsSet;
  };
  // The last case is the one that tells the masks apart: the delay exists natively but cannot be
  // written, so IsDelaySupported is true while cbDelay is disabled.
  const Case cases[] = {{0, 0}, {timeOut, 0}, {force, 0}, {delay, delay}, {timeOut | force | delay, delay}, {0, delay}};
  for (const Case& c : cases) {
    const ComPtr<IInstrumentTrigger> trigger = NewDemo<TDemoWithFakeTriggerSettings>(kTwoChannelsOneInput);
    TFakeInstrumentTriggerSettings& settings =
        *static_cast<TDemoWithFakeTriggerSettings*>(demos.back().get())->Settings;
    // Both masks are set before the bind, because changing these fields notifies nobody.
    settings.SupportsSet = c.supportsSet;
    settings.NativeSupportsSet = c.nativeSupportsSet;
    panel->SetInstrumentTrigger(trigger.get());
    TTriggerInputFrame* frame = panel->TriggerInputFrame();
    // The conversion to bool turns any bit into true. Without it the masked value 32 would be
    // compared with true, which counts as 1.
    EXPECT_EQ(frame->cbTimeOut->isEnabled(), bool(c.supportsSet & timeOut)) << c.supportsSet;
    EXPECT_EQ(frame->btnForceTrigger->isEnabled(), bool(c.supportsSet & force)) << c.supportsSet;
    EXPECT_EQ(frame->cbDelay->isEnabled(), bool(c.supportsSet & delay)) << c.supportsSet;
    EXPECT_EQ(frame->IsDelaySupported(), bool(c.nativeSupportsSet & delay)) << c.nativeSupportsSet;
    EXPECT_EQ(settings.Handlers.size(), 1u);
    panel->SetInstrumentTrigger(nullptr);
    EXPECT_TRUE(settings.Handlers.empty()) << "no handler stays behind";
  }
}

TEST_F(TriggerInputPanel, ForcingATriggerWritesZero) {
  const ComPtr<IInstrumentTrigger> trigger = NewDemo<TDemoWithFakeTriggerSettings>(kTwoChannelsOneInput);
  TFakeInstrumentTriggerSettings& settings = *static_cast<TDemoWithFakeTriggerSettings*>(demos.back().get())->Settings;
  // Without bit 13 the button would be disabled, and Qt ignores click() on a disabled button.
  settings.SupportsSet = uint64_t(1) << 13;
  panel->SetInstrumentTrigger(trigger.get());
  panel->TriggerInputFrame()->btnForceTrigger->click();
  // Compares the whole list, so it checks that there was one write as well as that its value was
  // 0.
  EXPECT_EQ(settings.Forced, std::vector<int64_t>{0});
  // A level-only change of the instrument's trigger touches neither time-out nor delay.
  const auto notify = [&](int setting) {
    // This runs over the list itself and not a copy, so a handler called from here must not add or
    // remove handlers.
    for (const TNotifySettingMask& handler : settings.Handlers)
      handler(static_cast<IInstrumentTriggerSettings*>(&settings), uint64_t(1) << setting);
  };
  // Written straight to the field, so the panel still shows 0.1. The change of setting 11 must
  // leave it so, and the change of setting 5 makes the panel read the 2.
  settings.TimeOut = 2;
  notify(11);
  EXPECT_DOUBLE_EQ(panel->TriggerInputFrame()->TimeOut(), 0.1);
  notify(5);
  EXPECT_DOUBLE_EQ(panel->TriggerInputFrame()->TimeOut(), 2);
}

TEST_F(TriggerInputPanel, AKindButtonOpensTheWindowOfItsRowsSource) {
  RegisterTriggerPropertiesForms();
  RegisterInstrumentUIClasses();
  const ComPtr<IInstrumentTrigger> trigger = NewDemo<TDemoWithoutFirstChannelTrigger>(kTwoChannelsOneInput);
  panel->SetInstrumentTrigger(trigger.get());
  // The channel with index 1 is the one in row 0, as the first channel has no trigger. A button
  // that took its row for a channel number would miss it.
  const ComPtr<IChannelTrigger> ch2 = QueryAs<IChannelTrigger>(QueryAs<IInstrument>(trigger)->GetChannel(1));
  ch2->GetNextSettings()->SetUsed(true);
  panel->TriggerInputFrame()->RowButtons().at(0)->click();
  // The window is found through the trigger it is attached to, so a result here shows that the
  // click made one for channel 2 and not for another source.
  const auto* attachment = TCustomObjectAttachment::TryGetFor<TFormAttachementTriggerProperties>(ch2.get());
  ASSERT_NE(attachment, nullptr);
  const auto* form = dynamic_cast<TTriggerPropertiesForm*>(attachment->TriggerForm());
  ASSERT_NE(form, nullptr);
  // Two interface pointers to one object can differ in address, so the objects are compared and
  // not the pointers.
  EXPECT_TRUE(SameObject(form->TriggerPropertiesFrameConnected->Trigger().get(), ch2.get()));
}

TEST_F(TriggerInputPanel, TheInstrumentGoingAwayUnbindsThePanelOnce) {
  const ComPtr<IInstrumentTrigger> trigger = NewDemo(kTwoChannelsOneInput);
  panel->SetInstrumentTrigger(trigger.get());
  int hidings = 0;
  panel->OnTriggerHiding = [&](TTriggerInputConnectedFrame*) { ++hidings; };
  // The panel is still bound here. TearDown calls this again on the same instrument, by which time
  // the panel is gone.
  demos.back()->HideNotify();
  EXPECT_EQ(hidings, 1);
  EXPECT_TRUE(RowNames().isEmpty());
  EXPECT_FALSE(panel->InstrumentTrigger());
}

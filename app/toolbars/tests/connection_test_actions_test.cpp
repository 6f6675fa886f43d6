// SPDX-License-Identifier: GPL-3.0-or-later
// The probe connection test on the toolbars: hidden without the test, the periodic test switched
// and kept on while the window is open, the window's tiles and remembered place, the demo's
// video offer, each channel's result and inverting the probe gain.
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "coregui/uibase/dpi_scaling.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/own_action_manager.h"
#include "coregui/uibase/usage_trace.h"
#include "instruments/control_interfaces.h"
#include "instruments/demo_hw.h"
#include "signals/settings/instrument_interfaces.h"
#include "toolbars/connection_test_actions.h"
#include "toolbars/connection_test_form.h"
#include "toolbars/connection_test_shower.h"
#include "toolbars/tests/fake_scope.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Connection-test settings: 2 Interval, 3 Connected, 4 AllChannels.
class TFakeConnectionTestSettings : public TFakeScopeSettings,
                                    public virtual IInstrumentConnectionTest,
                                    public virtual IChannelConnectionTest {
 public:
  using TFakeScopeSettings::TFakeScopeSettings;
  // The values are stored as 64-bit integers under their setting index and narrowed or turned into
  // a flag or tri-state on the way out.
  int32_t GetInterval() override { return int32_t(Value(2)); }
  void SetInterval(int32_t value) override { Put(2, value); }
  bool GetAllChannels() override { return Value(4) != 0; }
  void SetAllChannels(bool value) override { Put(4, value ? 1 : 0); }
  TTriState GetConnected() override { return TTriState(Value(3)); }

 protected:
  // One object answers for both the instrument's and the channel's interface, so the same fake can
  // be bound to either kind of action.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IInstrumentConnectionTest::IID) return Provide<IInstrumentConnectionTest>(this, obj);
    if (iid == IChannelConnectionTest::IID) return Provide<IChannelConnectionTest>(this, obj);
    return TFakeScopeSettings::GetOwnInterface(iid, obj);
  }

 private:
  int64_t Value(TSettingIndex setting) {
    // Starts at 0, so a setting that Get leaves untouched reads as off.
    int64_t n = 0;
    Get(setting, n);
    return n;
  }
};

// An instrument or channel that offers the connection test.
class TFakeTestedScope : public TFakeScope {
 public:
  // The settings object works on the table passed to it, so values written through it can be read
  // in test.values.
  TFakeTestedScope() : FTest(new TFakeConnectionTestSettings(this, test)) {
    // The starting state: periodic test off, result undefined, not all channels.
    test.values = {{2, 0}, {3, tsUndefined}, {4, 0}};
  }
  TFakeConnectionTestSettings& Test() { return *FTest; }
  // Must stay declared before FTest. Members are constructed in this order and destroyed in
  // reverse, so the table exists for the whole life of the settings object that uses it.
  TFakeSettingsTable test;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    // The two test interfaces are handed over to the settings object; other queries take the
    // ordinary route of the fake scope.
    if (iid == IInstrumentConnectionTest::IID || iid == IChannelConnectionTest::IID)
      return FTest->QueryInterface(iid, obj) == S_OK;
    return TFakeScope::GetOwnInterface(iid, obj);
  }

 private:
  // The settings object is disposed of through its own Free, not by delete, hence the custom
  // deleter.
  struct TFree {
    void operator()(TFakeConnectionTestSettings* s) const { s->Free(); }
  };
  std::unique_ptr<TFakeConnectionTestSettings, TFree> FTest;
};

// Runs the modal windows that open meanwhile by a function of the test.
class TWindowPresenter : public TDialogPresenter {
 public:
  // Has to close the dialog it is given, as ExecuteDialog does not return before that.
  std::function<void(QDialog&)> OnShown;
  std::vector<QString> messages;
  int32_t ShowMessage(TMessageRequest& request) override {
    messages.push_back(request.Text);
    // Answers yes to every message and keeps the text, so a test can count what was asked.
    return mrYes;
  }
  bool ExecuteDialog(QDialog& dialog) override {
    // exec blocks, so the callback is queued beforehand and runs inside the dialog's own event
    // loop. With the dialog as context the timer is dropped if the dialog goes first.
    QTimer::singleShot(0, &dialog, [this, &dialog] {
      if (OnShown) OnShown(dialog);
    });
    return dialog.exec() == QDialog::Accepted;
  }
};

class ConnectionTestActionsTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    presenter = std::make_shared<TWindowPresenter>();
    // Installed before a test triggers anything, so that windows and messages come to the test and
    // do not wait for a user.
    SetDialogPresenter(presenter);
    scope = ComPtr<TFakeTestedScope>(NewObject<TFakeTestedScope>());
  }
  void TearDown() override {
    // Actions are destroyed first, while the presenter is still installed and the scope they are
    // bound to still exists.
    actions.reset();
    SetDialogPresenter(nullptr);
    AppEnvironmentTest::TearDown();
  }
  // Creates an action, registers it with the manager and then binds it. Null is a valid object and
  // gives the unbound state. The returned pointer must not be used after actions.reset().
  template <class T>
  T* Bound(IInterface* object) {
    auto* action = new T;
    actions->AddAction(action);
    action->Bind(object);
    return action;
  }
  // Sends the key straight to the dialog and handles it before returning, so neither keyboard
  // focus nor the event queue matters. The tests use C to close the window.
  static void PressC(QDialog& dialog) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    QApplication::sendEvent(&dialog, &press);
  }

  std::unique_ptr<TOwnActionManager> actions = std::make_unique<TOwnActionManager>();
  std::shared_ptr<TWindowPresenter> presenter;
  ComPtr<TFakeTestedScope> scope;
};

TEST_F(ConnectionTestActionsTest, WithoutTheTestTheInstrumentActionsHideAndUnboundTheyShow) {
  // This scope does not offer the test interfaces, which is what hides both actions; being
  // unbound, as with nullptr below, does not.
  const ComPtr<TFakeScope> plain(NewObject<TFakeScope>());
  EXPECT_FALSE(Bound<TActionInstrumentConnectionTestEnable>(plain.get())->isVisible());
  EXPECT_FALSE(Bound<TActionInstrumentConnectionTestWindow>(plain.get())->isVisible());
  EXPECT_TRUE(Bound<TActionInstrumentConnectionTestEnable>(nullptr)->isVisible());
  EXPECT_TRUE(Bound<TActionInstrumentConnectionTestWindow>(nullptr)->isVisible());
  EXPECT_TRUE(Bound<TActionInstrumentConnectionTestWindow>(scope.get())->isVisible());
}

TEST_F(ConnectionTestActionsTest, EnableTogglesThePeriodicTest) {
  auto* enable = Bound<TActionInstrumentConnectionTestEnable>(scope.get());
  EXPECT_FALSE(enable->Checked());
  enable->trigger();
  // Enabling writes an interval of 1 and disabling writes 0, so the interval itself serves as the
  // on/off state.
  EXPECT_EQ(scope->test.values[2], 1);
  EXPECT_TRUE(enable->Checked());
  enable->trigger();
  EXPECT_EQ(scope->test.values[2], 0);
  EXPECT_FALSE(enable->Checked());
}

TEST_F(ConnectionTestActionsTest, TheWindowRunsThePeriodicTestOnAllChannelsAndRemembersItsPlace) {
  auto* window = Bound<TActionInstrumentConnectionTestWindow>(scope.get());
  // Starts once with the periodic test off and once with it already on at 5. In both cases it must
  // run while the window is open, and the exact earlier value must return: 0 or 5, not a default.
  for (int64_t interval : {0, 5}) {
    scope->test.values[2] = interval;
    bool checkedWhileOpen = false;
    // -1 is neither of the values a flag can take, so the check on all channels fails if the
    // callback never runs.
    int64_t intervalWhileOpen = -1, allWhileOpen = -1;
    presenter->OnShown = [&](QDialog& dialog) {
      // The state is read before PressC, because closing the window puts the settings back.
      checkedWhileOpen = window->Checked();
      intervalWhileOpen = scope->test.values[2];
      allWhileOpen = scope->test.values[4];
      dialog.setGeometry(40, 50, 300, 146);
      PressC(dialog);
    };
    // Returns only after the dialog has closed, so the locals captured by reference are filled in
    // and can be checked right away.
    window->trigger();
    EXPECT_TRUE(checkedWhileOpen);
    EXPECT_NE(intervalWhileOpen, 0) << interval;
    EXPECT_EQ(allWhileOpen, 1);
    EXPECT_EQ(scope->test.values[2], interval) << "back as it was";
    EXPECT_EQ(scope->test.values[4], 0);
    EXPECT_FALSE(window->Checked());
  }
  const TRect stored = window->FormState()->GetBoundsRect();
  // The stored bounds are edges, not sizes: right is 40 + 300 = 340 and bottom is 50 + 146 = 196.
  EXPECT_EQ(stored, (TRect{40, 50, 340, 196}));
  QRect reopened;
  // Replaced before the next trigger, since the previous callback refers to locals of the loop
  // that no longer exist.
  presenter->OnShown = [&](QDialog& dialog) {
    reopened = dialog.geometry();
    dialog.reject();
  };
  window->trigger();
  EXPECT_EQ(reopened, QRect(40, 50, 300, 146));
}

TEST_F(ConnectionTestActionsTest, TheFormStateKeepsItsBoundsAndReadsWhatIsThere) {
  // Declared before the IFF stream that is built on it, so it is destroyed after that stream.
  TMemoryStream memory;
  const ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  const ComPtr<TFormState> saved(NewObject<TFormState>());
  saved->SetBoundsRect({10, 20, 310, 166});
  PChunkItem chunk = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "CTFS");
  bool parent = false;
  saved->SaveToIFFStream(iff.get(), chunk, parent, 0);
  const ComPtr<TFormState> loaded(NewObject<TFormState>());
  // Read into a second, fresh state from the same chunk, so that equal bounds can come from the
  // stored data alone.
  loaded->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(loaded->GetBoundsRect(), saved->GetBoundsRect());
  // Without "SPPI" the place counts as saved at 96 pixels per inch; a short "RECT" is no place.
  const int32_t rect[4] = {1, 2, 201, 102};
  const struct {
    uint32_t rectSize;
    TRect expected;
  } cases[] = {{16, ScaleRectForDpi({1, 2, 201, 102}, 96)}, {12, TRect{}}};
  for (const auto& c : cases) {
    // A new chunk for each case, so the data of one cannot be found by the next.
    const PChunkItem bare = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "CTFS");
    // Writes just the first rectSize bytes: 12 leaves out the bottom edge, and the state then
    // keeps an empty rectangle instead of a partial one.
    TIFFHelper(iff.get(), bare).Write("RECT", rect, c.rectSize);
    const ComPtr<TFormState> state(NewObject<TFormState>());
    state->LoadFromIFFStream(iff.get(), bare, 0);
    EXPECT_EQ(state->GetBoundsRect(), c.expected) << c.rectSize;
  }
}

TEST_F(ConnectionTestActionsTest, TilesShowEachChannelsResult) {
  TConnectionTestForm form;
  form.SetChannelCount(3);
  form.SetConnected(0, tsTrue);
  form.SetConnected(1, tsFalse);
  form.SetConnected(2, tsTrue);
  // Channel 2 was set to connected above, so a grey tile shows that being disabled outweighs the
  // result.
  form.SetChannelEnabled(2, false);
  // Three tiles side by side in a width of three times the height makes each of them square, which
  // the pixel positions below rely on.
  form.resize(3 * TConnectionTestForm::kClientHeight, TConnectionTestForm::kClientHeight);
  EXPECT_EQ(form.Frame(1)->width(), TConnectionTestForm::kClientHeight);
  const QImage image = form.grab().toImage();
  // Samples 20 pixels in from the left and top edges of tile i, within the tile's coloured area.
  const auto tileColour = [&](int i) { return image.pixelColor(i * TConnectionTestForm::kClientHeight + 20, 20); };
  EXPECT_EQ(tileColour(0), QColor(Qt::green));
  EXPECT_EQ(tileColour(1), QColor(Qt::red));
  EXPECT_EQ(tileColour(2), form.palette().color(QPalette::Button)) << "a channel without the test is grey";
}

TEST_F(ConnectionTestActionsTest, TheChannelActionShowsTheResult) {
  auto* connection = Bound<TActionChannelConnection>(scope.get());
  // The starting result is undefined, and with nothing to show the action is disabled.
  EXPECT_FALSE(connection->isEnabled());
  // The result changes after binding, so the action has to follow the settings without being bound
  // again.
  scope->Test().Put(3, tsTrue);
  EXPECT_TRUE(connection->isEnabled());
  EXPECT_EQ(connection->ImageIndex(), 106);
  scope->Test().Put(3, tsFalse);
  EXPECT_EQ(connection->ImageIndex(), 105);
}

TEST_F(ConnectionTestActionsTest, TheDemoOffersItsVideoInstead) {
  const ComPtr<TDemoHW> demo(NewObject<TDemoHW>(QStringLiteral("QV3")));
  std::vector<std::pair<QString, QVariant>> traced;
  // The recorder is global and refers to the local vector, so it has to be removed again before
  // the test ends.
  TUsageStatistics::SetRecorder([&](TUsageTraceKind, const QString& name, const QVariant& value) {
    traced.push_back({name, value});
  });
  auto* enable = Bound<TActionInstrumentConnectionTestEnable>(static_cast<IInstrument*>(demo.get()));
  enable->Execute();
  TUsageStatistics::SetRecorder({});
  ASSERT_EQ(presenter->messages.size(), 1u);
  ASSERT_FALSE(traced.empty());
  // The presenter answered yes to the single message, and that answer is what is traced as true.
  EXPECT_EQ(traced[0], std::make_pair(QStringLiteral("ShowViewConnectionTestVideo"), QVariant(true)));
  // Accepting the video does not switch the periodic test on.
  EXPECT_FALSE(enable->Checked());
  // The actions bound to the demo go before the demo is told to let go; TearDown's later reset
  // then finds nothing.
  actions.reset();
  demo->HideNotify();
}

TEST_F(ConnectionTestActionsTest, InvertingTheProbeGainChecksTheAction) {
  const ComPtr<TDemoHW> demo(NewObject<TDemoHW>(QStringLiteral("QV3")));
  // The gain belongs to a channel, so the action is bound to that and not to the instrument.
  const ComPtr<IChannel> channel = static_cast<IInstrument*>(demo.get())->GetChannel(0);
  const ComPtr<IProbeGainWorkAround> gain = QueryAs<IProbeGainWorkAround>(channel.get());
  ASSERT_TRUE(gain);
  // A gain other than 1 shows that just the sign changes: 10 becomes -10 and a second trigger
  // brings 10 back. The action counts as checked while the gain is negative.
  gain->SetProbeGain(10);
  auto* invert = Bound<TActionScopeProbeGainInvert>(channel.get());
  invert->trigger();
  EXPECT_EQ(gain->GetProbeGain(), -10);
  EXPECT_TRUE(invert->Checked());
  invert->trigger();
  EXPECT_EQ(gain->GetProbeGain(), 10);
  EXPECT_FALSE(invert->Checked());
  actions.reset();
  demo->HideNotify();
}

}  // namespace

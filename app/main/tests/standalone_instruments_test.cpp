// SPDX-License-Identifier: GPL-3.0-or-later
// Standalone instruments in the main window, with a fake monitor and fake instruments: the
// monitor in the tree with its toolbar and colours, the upload check and its messages in order,
// upload, download, opening as instrument, measurement files that hold no desktop, and closing
// devices by name and alias; the window that owns the monitor. Nothing goes to the network.

#include "main/tests/arrival_fixture.h"

#include "core/iff/iff_file_open.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"
#include "core/objects/exception.h"
#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "instrumentmanager/devices/device_aliaser.h"
#include "instrumentmanager/standalone/standalone_instruments_monitor.h"
#include "instrumentmanager/standalone_monitor.h"
#include "main/main_commands.h"
#include "main/object_menu.h"
#include "main/object_panel.h"
#include "main/standalone_instruments.h"
#include "main/standalone_monitor_lock.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/settings/trigger_interfaces.h"
#include "signals/tests/standalone_monitor_stand_in.h"

#include <QApplication>
#include <QFileInfo>
#include <QToolBar>

namespace {

// The setters store their value and do nothing else, so a test can set a field, run the code under
// test and read from the same field what was written. Upload and download go through the two byte
// arrays below.
class TFakeStandalone : public TKXObject,
                        public virtual IStandaloneInstrument,
                        public virtual IStandaloneInstrumentControl {
 public:
  explicit TFakeStandalone(const QString& name) : TKXObject(nullptr) { SetName(name); }
  bool GetMonitorEnabled() override { return monitorEnabled; }
  void SetMonitorEnabled(bool value) override { monitorEnabled = value; }
  QString GetHostname() override { return "scope.local"; }
  QString GetPassword() override { return "secret"; }
  TStandaloneInstrumentMode GetMode() override { return mode; }
  void SetMode(TStandaloneInstrumentMode value) override { mode = value; }
  bool GetMeasuring() override { return measuring; }
  void SetMeasuring(bool value) override { measuring = value; }
  TStandaloneInstrumentState GetState() override { return state; }
  uint32_t GetModelCode() override { return modelCode; }
  // Takes the bytes from the stream's current position to its end and replaces what an earlier
  // upload left. With 100 bytes and the position at 20, 80 bytes arrive; at the end, none. The
  // caller therefore has to rewind a stream it has just written.
  void UploadSetfileFromStream(TStream& stream) override {
    uploaded.resize(int(stream.Size() - stream.Position()));
    stream.ReadBuffer(uploaded.data(), uploaded.size());
  }
  // Writes at the current position and does not seek back, so the reader of the stream has to
  // rewind it.
  void DownloadSetfileToStream(TStream& stream) override { stream.WriteBuffer(setfile.constData(), setfile.size()); }

  // By default the instrument is monitored, in instrument mode and idle. Tests change single
  // fields to reach the branch they want.
  bool monitorEnabled = true, measuring = false;
  TStandaloneInstrumentMode mode = simInstrument;
  TStandaloneInstrumentState state = sisMonitoring;
  uint32_t modelCode = 0;
  QByteArray uploaded, setfile;

 protected:
  // Each interface this class adds has to be answered here by its IID; other requests go on to the
  // base class. An interface added to the class but not here would not be found by this override.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IStandaloneInstrument::IID) return Provide<IStandaloneInstrument>(this, obj);
    if (iid == IStandaloneInstrumentControl::IID) return Provide<IStandaloneInstrumentControl>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }
};

// A finished local measurement whose file name is returned as given, whether or not the file
// exists. The viewed flag records whether the code under test marked the measurement as seen.
class TFakeMeasurement : public TKXObject, public virtual IMeasurement {
 public:
  TFakeMeasurement(IStandaloneInstrument* instrument, QString file)
      : TKXObject(nullptr), FInstrument(instrument), FFile(std::move(file)) {}
  QString GetName() override { return "m1"; }
  bool GetLocal() override { return true; }
  bool GetRemote() override { return false; }
  TMeasurementState GetState() override { return msOff; }
  double GetProgress() override { return 0; }
  QString GetStateMessage() override { return {}; }
  bool GetViewed() override { return viewed; }
  void SetViewed(bool value) override { viewed = value; }
  QString GetLocalFilename() override { return FFile; }
  ComPtr<IStandaloneInstrument> GetInstrument() override { return FInstrument; }
  void Select() override {}
  void Delete() override {}
  bool viewed = false;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IMeasurement::IID) return Provide<IMeasurement>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }

 private:
  ComPtr<IStandaloneInstrument> FInstrument;
  QString FFile;
};

class TFakeMonitor : public TStandaloneMonitorStandIn<TFakeStandalone> {
 public:
  TFakeMonitor() { SetName("Monitor"); }
  // Gives the pointer in the interface type that the provider, the storage functions and
  // SameObject work with, so callers need no cast.
  IStandaloneInstrumentsMonitor* Self() { return this; }
};

class StandaloneTest : public ArrivalTest {
 protected:
  // The instrument goes into the list before the monitor is hooked, because hooking puts the
  // instruments already present into the tree. One that comes later also needs the added event.
  void SetUp() override {
    ArrivalTest::SetUp();
    SetIni("Instrument", "Start after opening", "0");
    monitor->instruments.push_back(ComPtr<TFakeStandalone>(NewObject<TFakeStandalone>("Lab scope")));
    // The flag is ignored: this provider returns the same monitor each time. The lambda holds the
    // fixture's this pointer, so it has to be removed before the fixture goes; TearDown does that.
    SetStandaloneInstrumentsMonitorProvider(
        [this](bool) { return ComPtr<IStandaloneInstrumentsMonitor>(monitor->Self()); });
    HookStandaloneMonitor(*form, monitor.get());
  }
  // Both functions are set outside the fixture and would reach into the next test. They go first,
  // while the fixture's own objects and the form still exist.
  void TearDown() override {
    SetStandaloneInstrumentsMonitorProvider(nullptr);
    SetStandaloneMeasuringModeRequest(nullptr);
    ArrivalTest::TearDown();
  }
  // Entry 0 is the instrument that SetUp added. Tests append further ones behind it, so the index
  // stays right. The raw pointer is good for as long as the monitor's list holds the instrument.
  TFakeStandalone* Standalone() const { return monitor->instruments[0].get(); }
  QStringList Texts(std::initializer_list<uint32_t> ids) const {
    QStringList texts;
    for (uint32_t id : ids) texts << UIString(id);
    return texts;
  }
  // A demo instrument set up to run on its own: block mode, a trigger with a time-out.
  ComPtr<IInstrument> UploadableScope() {
    // Meets the conditions the upload check tests before it looks at triggers: one open
    // instrument, the model the standalone one reports, block mode and no auto ranging. Each test
    // then breaks the one condition it is about. A second OpenDemo call afterwards already breaks
    // the first.
    const ComPtr<IInstrument> scope = OpenDemo("QV3");
    Standalone()->modelCode = scope->GetKind();
    scope->GetNextInstrumentSettings()->SetMode(mmBlock);
    // One channel with auto ranging is enough for the check to refuse, so it is turned off on all
    // of them.
    for (uint32_t i = 0; i < scope->GetChannelCount(); ++i)
      scope->GetChannel(int32_t(i))->GetNextChannelSettings()->SetAutoRanging(false);
    return scope;
  }
  // Reaches the trigger of channel 0 and leaves those of other channels alone. If the channel
  // offers no trigger interface, nothing happens and nothing is reported.
  static void SetTriggerUsed(IInstrument* scope, bool used) {
    if (const auto trigger = QueryAs<IChannelTrigger>(scope->GetChannel(0).get()))
      trigger->GetNextSettings()->SetUsed(used);
  }
  // The queried interface is used without a test for null, so the instrument passed in must have
  // an instrument trigger. A value of -1 stands for no time-out.
  static void SetTimeOut(IInstrument* scope, double seconds) {
    QueryAs<IInstrumentTrigger>(scope)->GetNextSettings()->SetTimeOut(seconds);
  }

  ComPtr<TFakeMonitor> monitor{NewObject<TFakeMonitor>()};
};

}  // namespace

TEST_F(StandaloneTest, TheMonitorJoinsTheTreeWithItsInstrumentsAndGetsOneToolbar) {
  ASSERT_TRUE(IsInObjectTree(*form, monitor.get()));
  ASSERT_EQ(ObjectTreeChildCount(*form, monitor.get()), 1);
  EXPECT_TRUE(IsInObjectTree(*form, Standalone()));
  EXPECT_TRUE(monitor->upload && monitor->download && monitor->openAsInstrument);
  // Hooking the same monitor a second time must not build a second toolbar, hence the count of 1
  // and not just a check that one exists.
  HookStandaloneMonitor(*form, monitor.get());
  EXPECT_EQ(form->findChildren<QToolBar*>("FStandaloneInstrumentsMonitorToolbar").size(), 1);
  const ComPtr<TFakeStandalone> later(NewObject<TFakeStandalone>("Field scope"));
  monitor->instruments.push_back(later);
  // Appending to the list tells nobody. The event makes the form add the node, and it comes after
  // the append so that list and event agree when the handler runs.
  monitor->added.Fire(monitor.get(), later.get());
  EXPECT_EQ(ObjectTreeChildCount(*form, monitor.get()), 2);
}

TEST_F(StandaloneTest, TheLastSelectedMeasurementsAreTheOnlyBlueNode) {
  IInterface* monitorNode = monitor.get();
  const ComPtr<TFakeStandalone> second(NewObject<TFakeStandalone>("Field scope"));
  monitor->instruments.push_back(second);
  monitor->added.Fire(monitor.get(), second.get());
  IInterface* first = Standalone();
  IInterface* other = second.get();
  // The event carries the monitor but not the selection, so the selection has to be set before it
  // is fired; the handler can then ask the monitor for it.
  monitor->selected = ComPtr<IInterface>(static_cast<IStandaloneInstrumentsMonitor*>(monitor.get()));
  monitor->selectionChanged.Fire(monitor.get());
  // Blue sits in the highest of the three colour bytes here, so 0xFF0000 is blue and not red.
  EXPECT_EQ(GetTreeColor(*form, monitorNode), 0xFF0000);
  monitor->selected = ComPtr<IInterface>(static_cast<IStandaloneInstrument*>(Standalone()));
  monitor->selectionChanged.Fire(monitor.get());
  // Moving the selection must also clear the colour of the node that had it; without this check
  // two nodes could stay blue.
  EXPECT_EQ(GetTreeColor(*form, monitorNode), kNoTreeColor);
  EXPECT_EQ(GetTreeColor(*form, first), 0xFF0000);
  monitor->selected = ComPtr<IInterface>(static_cast<IStandaloneInstrument*>(second.get()));
  monitor->selectionChanged.Fire(monitor.get());
  EXPECT_EQ(GetTreeColor(*form, first), kNoTreeColor);
  EXPECT_EQ(GetTreeColor(*form, other), 0xFF0000);
}

// Each step mends the condition that failed before and breaks the next one: nothing open, two
// open, wrong model, stream mode, auto ranging. The exact message list shows that the check
// stopped at that point and reported nothing further.
TEST_F(StandaloneTest, TheUploadCheckStopsAtTheFirstFailureInOrder) {
  EXPECT_FALSE(CanUploadSettings(*form, Standalone()));
  EXPECT_EQ(presenter->Messages, Texts({KXID_NO_INSTRUMENT_IS_OPEN}));

  const ComPtr<IInstrument> scope = UploadableScope();
  const ComPtr<IInstrument> other = OpenDemo("QV3");
  presenter->Messages.clear();
  // This step goes through UploadSettings, not the check alone, to show that a failed check also
  // keeps the data from being sent.
  UploadSettings(*form, Standalone());
  EXPECT_EQ(presenter->Messages, Texts({KXID_MORE_THAN_ONE_INSTRUMENT_IS}));
  EXPECT_TRUE(Standalone()->uploaded.isEmpty());
  // The second instrument is closed through its device list item. The variable still refers to it,
  // but it no longer counts as open, which the following steps need.
  DeviceListItemOf(other.get())->Close();

  presenter->Messages.clear();
  // Zero differs from the kind of the open instrument, so the model comparison fails. The true
  // kind is put back for the steps below.
  Standalone()->modelCode = 0;
  EXPECT_FALSE(CanUploadSettings(*form, Standalone()));
  EXPECT_EQ(presenter->Messages, Texts({KXID_THE_OPEN_INSTRUMENT_CANNOT_BE}));
  Standalone()->modelCode = scope->GetKind();

  presenter->Messages.clear();
  scope->GetNextInstrumentSettings()->SetMode(mmStream);
  // The setting is read back because the demo instrument may not accept stream mode. The refusal
  // is expected just when the mode was really taken.
  if (scope->GetNextInstrumentSettings()->GetMode() == mmStream) {
    EXPECT_FALSE(CanUploadSettings(*form, Standalone()));
    EXPECT_EQ(presenter->Messages, Texts({KXID_THE_INSTRUMENT_DOES_NOT_MEASURE}));
  }
  scope->GetNextInstrumentSettings()->SetMode(mmBlock);

  presenter->Messages.clear();
  scope->GetChannel(1)->GetNextChannelSettings()->SetAutoRanging(true);
  // Makes sure the channel took the setting; otherwise the refusal expected next would have no
  // cause.
  ASSERT_TRUE(scope->GetChannel(1)->GetNextChannelSettings()->GetAutoRanging());
  EXPECT_FALSE(CanUploadSettings(*form, Standalone()));
  EXPECT_EQ(presenter->Messages, Texts({KXID_A_CHANNEL_HAS_AUTO_RANGING}));
  scope->GetChannel(1)->GetNextChannelSettings()->SetAutoRanging(false);
}

TEST_F(StandaloneTest, TheTriggerWarningsDependOnTheEnabledTriggersAndTheTimeOut) {
  const ComPtr<IInstrument> scope = UploadableScope();
  // One row is a trigger state, the user's answer and what must follow from them. The list asked
  // holds the questions in order, and an empty list means that nothing may be asked.
  struct Case {
    bool used;
    double timeOut;
    int32_t answer;
    QList<uint32_t> asked;
    bool result;
  };
  const Case cases[] = {
      {true, -1, mrOk, {}, true},                                 // waits for ever: no warning
      {true, 0.5, mrOk, {KXID_THE_TRIGGER_WAITS_FOR_ITS}, true},  // a time-out
      {true, 0.5, mrCancel, {KXID_THE_TRIGGER_WAITS_FOR_ITS}, false},
      {false, -1, mrOk, {KXID_NO_TRIGGER_IS_ENABLED_CONTINUE}, true},  // nothing enabled
      {false, -1, mrCancel, {KXID_NO_TRIGGER_IS_ENABLED_CONTINUE}, false},
  };
  for (const Case& c : cases) {
    SetTriggerUsed(scope.get(), c.used);
    SetTimeOut(scope.get(), c.timeOut);
    presenter->Messages.clear();
    // The answer ignores the question's text. In row three the trigger is used with 0.5 s, the
    // time-out question gets mrCancel and the check returns false; row two differs by mrOk alone
    // and returns true.
    presenter->Answer = [&c](const QString&) { return c.answer; };
    QStringList expected;
    for (uint32_t id : c.asked) expected << UIString(id);
    EXPECT_EQ(CanUploadSettings(*form, Standalone()), c.result) << c.used << " " << c.timeOut;
    EXPECT_EQ(presenter->Messages, expected) << c.used << " " << c.timeOut;
  }
}

TEST_F(StandaloneTest, UploadSendsTheDesktopAndSwitchesTheInstrumentToStandaloneMeasuring) {
  const ComPtr<IInstrument> scope = UploadableScope();
  // A used trigger without a time-out raises no question, so the message list below holds just the
  // two about monitoring and measuring.
  SetTriggerUsed(scope.get(), true);
  SetTimeOut(scope.get(), -1);
  Standalone()->monitorEnabled = false;
  UploadSettings(*form, Standalone());
  EXPECT_TRUE(Standalone()->uploaded.startsWith("RIFF"));
  // In a RIFF file the first four bytes are the chunk id and the next four its size, so the type
  // of the contents starts at offset 8.
  EXPECT_EQ(Standalone()->uploaded.mid(8, 4), "DESK");
  EXPECT_EQ(presenter->Messages, Texts({KXID_MONITORING_OF_THE_INSTRUMENT_IS, KXID_THE_INSTRUMENT_IS_NOT_MEASURING}));
  EXPECT_TRUE(Standalone()->monitorEnabled);
  EXPECT_EQ(Standalone()->mode, simStandalone);
  EXPECT_TRUE(Standalone()->measuring);
  // A null pointer means that no override cursor is left on Qt's stack: each one set during the
  // upload was also taken off.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Already measuring on its own: nothing to ask.
  presenter->Messages.clear();
  UploadSettings(*form, Standalone());
  EXPECT_TRUE(presenter->Messages.isEmpty());
}

TEST_F(StandaloneTest, ADownloadThatIsNoChunkFileLoadsNothing) {
  const ComPtr<IInstrument> scope = OpenDemo("QV3");
  // The bytes do not start with a chunk header, so the download itself succeeds but nothing can be
  // loaded from it.
  Standalone()->setfile = "this is not a settings file";
  DownloadSettings(*form, Standalone());
  EXPECT_TRUE(presenter->Messages.isEmpty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The instrument is not the standalone one: it was closed.
  EXPECT_TRUE(GetOpenInstruments().empty());
}

TEST_F(StandaloneTest, OpeningAMonitoredInstrumentAsInstrumentSwitchesItsModeAndOpensItWhenListed) {
  Standalone()->mode = simStandalone;
  Standalone()->SetName("QV3(4711)");
  // The instrument is being monitored, so the mode is switched directly on the object. The name is
  // remembered until a device that matches it appears in the list.
  OpenAsInstrument(*form, Standalone());
  EXPECT_EQ(Standalone()->mode, simInstrument);
  EXPECT_EQ(StandaloneOpenAsInstrumentName(*form), "QV3(4711)");
  auto* item = new TDeviceListItemPath(
      [](const QString&) {
        const ComPtr<TDemoHW> demo(NewObject<TDemoHW>(QStringLiteral("QV3")));
        return ComPtr<IInterface>(static_cast<IInstrument*>(demo.get()));
      },
      QString());
  // Short name and number together have to give the remembered name: QV3 and 4711 match
  // "QV3(4711)". They are set before Add, because the item must be open as soon as Add returns.
  item->Kinds = DeviceKindBit(dkScope);
  item->NameShort = "QV3";
  item->Number = 4711;
  GetDeviceList().Items().Add(item);
  EXPECT_TRUE(item->IsOpen());
}

TEST_F(StandaloneTest, AnInstrumentNotYetMonitoredIsAskedOverTheNetworkToSwitch) {
  std::vector<std::string> requests;
  // The function replaces the network request and notes host, password and mode as one string. It
  // refers to a local vector, so it is taken out again before the test ends.
  SetStandaloneMeasuringModeRequest([&](const QString& host, const QString& password, TStandaloneInstrumentMode mode) {
    requests.push_back((host + " " + password + " " + QString::number(mode)).toStdString());
  });
  Standalone()->state = sisConnecting;
  OpenAsInstrument(*form, Standalone());
  EXPECT_EQ(requests, std::vector<std::string>{"scope.local secret 0"});
  SetStandaloneMeasuringModeRequest(nullptr);
  // With no request function set, the call must throw and not drop the switch silently.
  EXPECT_THROW(SetStandaloneMeasuringMode("h", "p", simInstrument), std::runtime_error);
}

TEST_F(StandaloneTest, AMeasurementFileThatHoldsNoDesktopIsReportedWithItsName) {
  const QString plain = Path("work/plain.kxs");
  WriteFile(plain, "no chunks");
  const QString objects = Path("work/objects.kxo");
  {
    const ComPtr<TIFFStream> file = OpenIFFFile(objects, fmCreate);
    file->AddStdChunkIn(file->Root(), iffid::RIFF, iffid::OBGP);
  }
  // Three ways to fail must give the same message: no chunks at all, a chunk file of another type,
  // and no file.
  for (const QString& file : {plain, objects, Path("work/missing.kxs")}) {
    presenter->Messages.clear();
    const ComPtr<TFakeMeasurement> measurement(NewObject<TFakeMeasurement>(Standalone(), file));
    monitor->measurement = ComPtr<IMeasurement>(measurement.get());
    monitor->localAvailable.Fire(monitor.get());
    ASSERT_EQ(presenter->Messages.size(), 1) << file.toStdString();
    EXPECT_EQ(presenter->Messages[0], UIString(KXID_COULD_NOT_LOAD_THE_FILE) + " " + file);
    // A measurement that could not be loaded must stay unviewed.
    EXPECT_FALSE(measurement->viewed);
  }
}

TEST_F(StandaloneTest, ClosingDevicesKeepsThoseOfTheNameOrAlias) {
  const ComPtr<IInstrument> a = OpenDemo("QV3");
  const ComPtr<IInstrument> b = OpenDemo("QV3");
  QueryAs<IKXObject>(a.get())->SetAlias("Bench");
  const QString nameOfB = QueryAs<IKXObject>(b.get())->GetName(0, nfShort);
  // The name is matched first. It belongs to b, so a is closed although it has an alias; the two
  // demos have different short names even though they are the same model.
  CloseDevicesExcept(*form, nameOfB, false);
  EXPECT_EQ(GetOpenInstruments().size(), 1u);
  EXPECT_TRUE(SameInterface(GetOpenInstruments()[0].get(), b.get()));

  const ComPtr<IInstrument> c = OpenDemo("QV3");
  QueryAs<IKXObject>(c.get())->SetAlias("Bench");
  CloseDevicesExcept(*form, "Bench", false);  // no device of that name: taken as alias
  ASSERT_EQ(GetOpenInstruments().size(), 1u);
  EXPECT_TRUE(SameInterface(GetOpenInstruments()[0].get(), c.get()));
  // An empty name together with true spares no device.
  CloseDevicesExcept(*form, QString(), true);
  EXPECT_TRUE(GetOpenInstruments().empty());
}

// Uses the plain fixture, because StandaloneTest installs a provider of its own that would stand
// in front of the window's.
TEST_F(ArrivalTest, TheWindowHoldingTheMonitorLockProvidesLoadsAndSavesTheMonitor) {
  const ComPtr<TFakeMonitor> stored(NewObject<TFakeMonitor>()), made(NewObject<TFakeMonitor>());
  ComPtr<TFakeMonitor> inFile = stored;
  QStringList calls;
  // Load, save and create, in this order. They refer to local variables, so setting inFile to null
  // later changes what the next window loads, and the storage has to be cleared at the end of the
  // test.
  SetStandaloneMonitorStorage({[&](const QString& file) {
                                 calls << "load " + file;
                                 return inFile ? ComPtr<IStandaloneInstrumentsMonitor>(inFile->Self()) : nullptr;
                               },
                               [&](const QString& file, IStandaloneInstrumentsMonitor* monitor) {
                                 calls << "save " + file + (SameObject(monitor, stored->Self()) ? " stored" : " made");
                               },
                               [&] {
                                 calls << "create";
                                 return ComPtr<IStandaloneInstrumentsMonitor>(made->Self());
                               }});
  const QString file = GetStandaloneMonitorFileName();
  EXPECT_FALSE(StandaloneInstrumentsMonitor(false)) << "a console window leaves the monitor to the others";

  SetConsoleMode(false);
  auto window = std::make_unique<TLMSMainForm>();
  EXPECT_EQ(calls, QStringList({"load " + file}));
  EXPECT_TRUE(SameObject(StandaloneInstrumentsMonitor(true).get(), stored->Self()));
  EXPECT_TRUE(window->findChild<QToolBar*>("FStandaloneInstrumentsMonitorToolbar")) << "its toolbar is built";
  window->ApplicationClosing();
  EXPECT_EQ(calls.last(), "save " + file + " stored");
  EXPECT_FALSE(StandaloneInstrumentsMonitor(false)) << "no longer provided once closing began";
  // The first window has to be gone before the next one is made, so that the next one can take the
  // monitor lock.
  window.reset();

  // An empty file gives no monitor; the first standalone command makes one.
  inFile = nullptr;
  calls.clear();
  window = std::make_unique<TLMSMainForm>();
  // False asks for a monitor that already exists, and true also allows making one. The create call
  // must therefore appear after the second request and not again in the Ensure call.
  EXPECT_FALSE(StandaloneInstrumentsMonitor(false));
  EXPECT_TRUE(SameObject(StandaloneInstrumentsMonitor(true).get(), made->Self()));
  EnsureStandaloneInstrumentsMonitor(*window);
  EXPECT_EQ(calls, QStringList({"load " + file, "create"})) << "made once";
  // A second instance without the lock has none and says why.
  SetConsoleMode(true);
  auto second = std::make_unique<TLMSMainForm>();
  StandaloneMonitorLock(*second).Lock();
  EXPECT_THROW(EnsureStandaloneInstrumentsMonitor(*second), Exception);
  second.reset();
  window.reset();
  EXPECT_FALSE(StandaloneInstrumentsMonitor(true)) << "the window's provider went with it";
  SetStandaloneMonitorStorage({});
}

TEST_F(ArrivalTest, TheWindowKeepsTheInstalledMonitorInItsFile) {
  InstallStandaloneInstrumentsMonitorStorage();
  SetConsoleMode(false);
  const QString file = GetStandaloneMonitorFileName();
  auto window = std::make_unique<TLMSMainForm>();
  EXPECT_FALSE(StandaloneInstrumentsMonitor(false)) << "no file, no monitor";
  ComPtr<IStandaloneInstrumentsMonitor> monitor = StandaloneInstrumentsMonitor(true);
  auto* made = dynamic_cast<TStandaloneInstrumentsMonitor*>(monitor.get());
  ASSERT_TRUE(made);
  // Nothing is watched, so nothing goes to the network.
  made->SetEnabled(false);
  AddStandaloneInstrument(made, "Bench", "10.0.0.9", "quarmo");
  // The test's reference goes before the window closes and saves. The pointer made must not be
  // used from here on.
  monitor = nullptr;
  window->ApplicationClosing();
  window.reset();
  ASSERT_TRUE(QFileInfo::exists(file));

  window = std::make_unique<TLMSMainForm>();
  // False cannot create a monitor, so one that is returned here must have come from the file.
  monitor = StandaloneInstrumentsMonitor(false);
  ASSERT_TRUE(monitor) << "loaded at start-up";
  ASSERT_EQ(monitor->GetInstrumentsCount(), 1);
  EXPECT_EQ(monitor->GetInstrumentByName("Bench")->GetHostname(), "10.0.0.9");
  EXPECT_TRUE(window->findChild<QToolBar*>("FStandaloneInstrumentsMonitorToolbar")) << "its toolbar is built";
  monitor = nullptr;
  window->ApplicationClosing();
  window.reset();
  SetStandaloneMonitorStorage({});
}

/*
 * Tests the monitor that owns the standalone instruments, from naming and selection to its stored
 * file and its event actions. A fixture gives each test a new, disabled monitor in a prepared
 * application folder and takes it apart afterwards. The storage tests write a monitor file, load
 * it into a second monitor and compare the two; that second monitor is released by the test
 * itself. The last test enables the monitor and pumps the event loop against a scripted test
 * instrument until monitoring starts. Many tests use tables whose cases run in order on one
 * monitor, so a case may depend on the ones before it.
 */
#include "instrumentmanager/standalone/standalone_instruments_monitor.h"

#include "core/iff/iff_stream.h"
#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "instrumentmanager/actions/tray_balloon.h"
#include "instrumentmanager/standalone/measurements.h"
#include "instrumentmanager/standalone/standalone_event_actions.h"
#include "instrumentmanager/standalone/standalone_instrument.h"
#include "instrumentmanager/standalone/standalone_names.h"
#include "instrumentmanager/standalone/status_database.h"
#include "instrumentmanager/standalone/tests/test_instrument.h"
#include "instrumentmanager/standalone_monitor.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/events/multicast_event.h"
#include "signals/events/source_events.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <functional>
#include <vector>

namespace {

// Holds the monitor under test. A test may release the monitor early or load another one, and
// ReleaseMonitor serves both.
class StandaloneMonitorObject : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitializeKXStrings();
    // Made up front because the monitor file is saved here and relative measurement paths are
    // resolved against it, while the monitor itself creates just one missing folder level.
    QDir().mkpath(GetAppFolders().AutoFiles());
    monitor = NewStandaloneInstrumentsMonitor();
    // Nothing is watched: the instruments stay off the network.
    monitor->SetEnabled(false);
  }
  void TearDown() override {
    // The monitor goes first, while the application environment it was created in still stands.
    ReleaseMonitor(monitor);
    AppEnvironmentTest::TearDown();
  }
  // Takes the reference by address and clears it, so a second call returns at once; TearDown
  // relies on this when a test has already released the monitor. The loop deletes the first
  // instrument until none is left, which works because Delete takes the instrument out of the
  // list.
  static void ReleaseMonitor(ComPtr<TStandaloneInstrumentsMonitor>& value) {
    if (!value) return;
    while (value->GetInstrumentsCount() > 0) value->InstrumentAt(0)->Delete();
    value->HideNotify();
    value = nullptr;
  }
  // Names in list order, so a comparison also checks where an instrument was added.
  QStringList Names() const {
    QStringList names;
    for (int32_t i = 0; i < monitor->GetInstrumentsCount(); ++i) names << monitor->InstrumentAt(i)->GetName();
    return names;
  }
  ComPtr<TStandaloneInstrumentsMonitor> monitor;
};

// Counts the monitor's selection events.
struct TMonitorSelectionListener {
  void Changed(IStandaloneInstrumentsMonitor*) { ++changed; }
  void LocalAvailable(IStandaloneInstrumentsMonitor*) { ++localAvailable; }
  void ListChanged(IStandaloneInstrumentsMonitor*) { ++listChanged; }
  int changed = 0, localAvailable = 0, listChanged = 0;
};

// A stored "SAI " object of an older file, whose password is in clear text.
class TClearPasswordMonitorMember : public TKxObjectEx {
 public:
  TClearPasswordMonitorMember() : TKxObjectEx(nullptr) {}
  // The chunk type has four characters, so the trailing blank belongs to it.
  TFourChars GetChunkTypeID() override { return "SAI "; }
  const TPublishedClass* PublishedClass() const override {
    // Built on the first call and shared by all objects of the class.
    static const TPublishedClass cls = [] {
      using T = TClearPasswordMonitorMember;
      TPublishedClass c(QStringLiteral("TClearPasswordMonitorMember"));
      c.Publish<T>()
          .Property(
              "Name", [](const T& o) { return o.name; }, [](T& o, const QString& v) { o.name = v; })
          .Property(
              "Password", [](const T& o) { return o.password; }, [](T& o, const QString& v) { o.password = v; });
      return c;
    }();
    return &cls;
  }
  QString name, password;

 protected:
  // Registers the same two names that are published above and marks them as stored, so that saving
  // writes them as plain properties.
  void CreateObjects() override {
    TKxObjectEx::CreateObjects();
    for (const char* item : {"Name", "Password"})
      dynamic_cast<TKxPropertyObject*>(InterfaceItems()->RegisterInterfaceItem(this, item, QString(), -1))
          ->AddAttributeIsStored(true);
  }
};

// The chunk tree as the independent reader prints it; refused: a text the file must not hold.
QString WalkMonitorFile(const QString& fileName, const QString& refused) {
  // Runs a separate script, so the file is not judged by the code that wrote it. A failure comes
  // back as text that starts with "reader failed: " followed by the script's error output, and the
  // caller has to check for that start.
  QProcess python;
  python.start("/usr/bin/python3",
               {LUMETRA_ACTIONS_READERS "/walk_chunks.py", fileName, QStringLiteral("--refuse"), refused});
  // A timeout of ten seconds and a non-zero exit code are treated alike.
  if (!python.waitForFinished(10000) || python.exitCode() != 0)
    return QStringLiteral("reader failed: ") + QString::fromUtf8(python.readAllStandardError());
  return QString::fromUtf8(python.readAllStandardOutput());
}

QString StandaloneMonitorTestFile() {
  return GetAppFolders().AutoFiles() + QStringLiteral("/StandaloneInstrumentsMonitor.kxm");
}

}  // namespace

TEST_F(StandaloneMonitorObject, NamesNewInstrumentsAndRefusesTakenOrInvalidNames) {
  // Pins the class identifier, so that a change of it is noticed.
  EXPECT_EQ(TStandaloneInstrumentsMonitor::kClassGUID, QUuid(QStringLiteral("{B6AAF542-861A-4217-A91F-4D1E017BCF6E}")));
  monitor->Add();
  monitor->Add();
  // The first default name is the bare base text; the second gets the number 1 because the base is
  // taken.
  const QString base = UIString(KXID_STANDALONE_INSTRUMENT);
  EXPECT_EQ(Names(), QStringList({base, base + u'1'}));

  for (const QString& name : {QStringLiteral("Bench 2"), QStringLiteral("..."), QStringLiteral("."),
                              QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("a\tb")})
    EXPECT_EQ(monitor->IsValidInstrumentName(name), IsValidStandaloneFileName(name)) << name.toStdString();
  EXPECT_TRUE(monitor->IsValidInstrumentName(QStringLiteral("Bench 2")));
  EXPECT_FALSE(monitor->IsValidInstrumentName(QStringLiteral("..")));

  const QString taken = QStringLiteral("Bench");
  // The cases below need this name to be taken, so a failure here ends the test.
  ASSERT_NO_THROW(AddStandaloneInstrument(monitor.get(), taken, QStringLiteral("10.0.0.5"), QStringLiteral("quarmo")));
  // Names are compared with regard to case: "bench" is added beside "Bench", while "Bench" itself
  // is refused. A taken name and an invalid one give different messages. The last case collides
  // with the default name given by the first Add above.
  const struct {
    QString name;
    QString error;  // empty: added
  } cases[] = {
      {QStringLiteral("bench"), {}},
      {taken, QStringLiteral("There is already an instrument with name Bench")},
      {QStringLiteral("a/b"),
       UIString(KXID_STANDALONE_NAME_INVALID_OR_TAKEN).replace(QStringLiteral("%s"), QStringLiteral("a/b"))},
      {QStringLiteral(".."),
       UIString(KXID_STANDALONE_NAME_INVALID_OR_TAKEN).replace(QStringLiteral("%s"), QStringLiteral(".."))},
      {base, QStringLiteral("There is already an instrument with name ") + base},
  };
  for (const auto& c : cases) {
    // Taken anew for each case, since an accepted name makes the list longer for the next one.
    const QStringList before = Names();
    QString error;
    try {
      const ComPtr<IStandaloneInstrument> added =
          AddStandaloneInstrument(monitor.get(), c.name, QStringLiteral("10.0.0.6"), QStringLiteral("quarmo"));
      EXPECT_EQ(added->GetHostname(), QStringLiteral("10.0.0.6"));
      // The new instrument is set to be monitored even though the monitor as a whole is disabled.
      EXPECT_TRUE(added->GetMonitorEnabled());
    } catch (const Exception& e) {
      // An accepted name leaves the error empty, which is what its table entry expects.
      error = e.Message();
    }
    EXPECT_EQ(error, c.error) << c.name.toStdString();
    // A refused name leaves the monitor as it was, with no instrument under a default name.
    EXPECT_EQ(Names(), c.error.isEmpty() ? before + QStringList{c.name} : before) << c.name.toStdString();
  }
}

TEST_F(StandaloneMonitorObject, AnOpenInstrumentWithoutStandaloneSupportIsRefused) {
  // Created without an owner and not added to the monitor; it stands for an instrument opened
  // elsewhere.
  ComPtr<TStandaloneInstrument> open(NewObject<TStandaloneInstrument>(nullptr));
  open->SetName(QStringLiteral("Scope7"));
  QString error;
  try {
    GetOrAddStandaloneInstrument(monitor.get(), static_cast<IStandaloneInstrument*>(open.get()));
  } catch (const Exception& e) {
    error = e.Message();
  }
  EXPECT_EQ(error, QStringLiteral("Instrument Scope7 has no StandaloneSupport"));
  // The refusal comes before anything is added.
  EXPECT_EQ(monitor->GetInstrumentsCount(), 0);

  // One of that name in the monitor is the answer, whatever the device list says.
  const ComPtr<IStandaloneInstrument> watched = AddStandaloneInstrument(
      monitor.get(), QStringLiteral("Scope7"), QStringLiteral("10.0.0.7"), QStringLiteral("quarmo"));
  // The same object has to come back, not just one with an equal name.
  EXPECT_EQ(GetOrAddStandaloneInstrument(monitor.get(), static_cast<IStandaloneInstrument*>(open.get())).get(),
            watched.get());
  // This instrument is not in the monitor's list, so ReleaseMonitor would not reach it.
  open->HideNotify();
}

TEST_F(StandaloneMonitorObject, MeasurementsPathIsTrimmedAndItsFolderMade) {
  // Outer blanks are cut off before the path is stored. The result "runs" is relative and
  // therefore lies below the AutoFiles folder.
  monitor->SetMeasurementsPath(QStringLiteral("  runs "));
  EXPECT_EQ(monitor->MeasurementsPath(), QStringLiteral("runs"));
  EXPECT_EQ(monitor->MeasurementsFullPath(), GetAppFolders().AutoFiles() + QStringLiteral("/runs"));
  EXPECT_TRUE(QDir(monitor->MeasurementsFullPath()).exists());
  monitor->SetMeasurementsPath(QStringLiteral(" runs  "));
  EXPECT_EQ(monitor->MeasurementsPath(), QStringLiteral("runs"));

  // Only one level is made: a deeper new folder is refused and the old setting stays.
  const QString deeper = GetAppFolders().AutoFiles() + QStringLiteral("/a/b");
  QString error;
  try {
    // Neither "a" nor "a/b" exists, so two levels would have to be made.
    monitor->SetMeasurementsPath(QStringLiteral("a/b"));
  } catch (const Exception& e) {
    error = e.Message();
  }
  // The message names the full path, not the relative text that was passed in.
  EXPECT_EQ(error, UIString(KXID_USER_PRESET_FOLDER_NOT_CREATED).replace(QStringLiteral("%s"), deeper));
  EXPECT_EQ(monitor->MeasurementsPath(), QStringLiteral("runs"));

  // Without a path of its own the monitor uses the default measurements folder.
  monitor->SetMeasurementsPath(QString());
  EXPECT_EQ(monitor->MeasurementsFullPath(), DefaultStandaloneMeasurementsFolder());
}

TEST_F(StandaloneMonitorObject, CombinesTheMeasurementsAndCountsThemInTheStatusPrefix) {
  monitor->Add();
  monitor->Add();
  // One measurement goes to the first instrument and two to the second, so the monitor's totals
  // have to be sums: 1 + 2 = 3.
  monitor->InstrumentAt(0)->RegisterMeasurement(QStringLiteral("2023-11-05T13:15:30Z_000001.kxs"))->SetRemote(true);
  monitor->InstrumentAt(1)->RegisterMeasurement(QStringLiteral("2023-11-05T13:15:31Z_000002.kxs"))->SetRemote(true);
  monitor->InstrumentAt(1)->RegisterMeasurement(QStringLiteral("2023-11-05T13:15:32Z_000003.kxs"))->SetRemote(true);
  EXPECT_EQ(monitor->Measurements().GetMeasurementsCount(), 3);
  EXPECT_EQ(monitor->UnviewedMeasurementsCount(), 3);
  monitor->UpdateStatusPrefix();
  // Both instruments are still starting: busy.
  const QString prefix = QString(QChar(0x29D6)) + QStringLiteral("(2)") + QChar(0x223F) + QStringLiteral("(3)");
  // The two numbers count different things: "(2)" is the number of busy instruments and "(3)" the
  // number of unviewed measurements.
  EXPECT_EQ(monitor->StatusPrefix(), prefix);
  EXPECT_EQ(monitor->GetName(0, nfStatusPrefix), prefix + UIString(KXID_STANDALONE_INSTRUMENTS_MONITOR));
  // The prefix is added on request through nfStatusPrefix; the plain name stays free of it.
  EXPECT_EQ(monitor->GetName(), UIString(KXID_STANDALONE_INSTRUMENTS_MONITOR));
}

TEST_F(StandaloneMonitorObject, SelectionEventsFollowTheSelectedMeasurementAndList) {
  TMonitorSelectionListener listener;
  monitor->OnLastSelectedMeasurementChanged().Add(&listener, &TMonitorSelectionListener::Changed);
  monitor->OnLastSelectedMeasurementLocalAvailable().Add(&listener, &TMonitorSelectionListener::LocalAvailable);
  monitor->OnLastSelectedStandaloneMeasurementsChanged().Add(&listener, &TMonitorSelectionListener::ListChanged);
  // Until an instrument is selected, the monitor's own combined list counts as the selected one.
  EXPECT_TRUE(SameInterface(monitor->GetLastSelectedStandaloneMeasurements().get(),
                            static_cast<IStandaloneMeasurements*>(monitor.get())));

  monitor->Add();
  TStandaloneInstrument* instrument = monitor->InstrumentAt(0);
  // These references keep the measurements alive for the plain pointers in the table below.
  const ComPtr<TStandaloneMeasurement> remote = instrument->RegisterMeasurement(QStringLiteral("remote.kxs"));
  remote->SetRemote(true);
  const ComPtr<TStandaloneMeasurement> local = instrument->RegisterMeasurement(QStringLiteral("local.kxs"));
  local->SetLocal(true);
  // The expected numbers are running totals. Selecting the remote measurement raises changed to 1;
  // the local one raises changed to 2 and localAvailable to 1; clearing the selection raises
  // changed to 3 and leaves localAvailable at 1.
  const struct {
    IMeasurement* selected;
    int changed, localAvailable;
  } cases[] = {{remote.get(), 1, 0}, {local.get(), 2, 1}, {nullptr, 3, 1}};
  for (const auto& c : cases) {
    monitor->SetLastSelectedMeasurement(c.selected);
    EXPECT_EQ(monitor->GetLastSelectedMeasurement().get(), c.selected);
    EXPECT_EQ(listener.changed, c.changed);
    EXPECT_EQ(listener.localAvailable, c.localAvailable);
  }

  instrument->Select();
  // The measurement selections above did not raise this counter; selecting the instrument is its
  // first event.
  EXPECT_EQ(listener.listChanged, 1);
  EXPECT_TRUE(SameInterface(monitor->GetLastSelectedStandaloneMeasurements().get(),
                            static_cast<IStandaloneInstrument*>(instrument)));
  // A deleted instrument leaves the list and the selection falls back to the monitor.
  instrument->Delete();
  EXPECT_EQ(monitor->GetInstrumentsCount(), 0);
  // The deleted instrument was the selected list, so the selection must not keep pointing to it.
  EXPECT_TRUE(SameInterface(monitor->GetLastSelectedStandaloneMeasurements().get(),
                            static_cast<IStandaloneMeasurements*>(monitor.get())));
}

TEST_F(StandaloneMonitorObject, FileKeepsSettingsActionsAndInstrumentsInOrderWithoutClearPasswords) {
  // The storage is installed before the monitor is first saved or loaded.
  InstallStandaloneInstrumentsMonitorStorage();
  monitor->SetMeasurementsPath(QStringLiteral("runs"));
  monitor->EventActions().Add();
  AddStandaloneInstrument(monitor.get(), QStringLiteral("Alpha"), QStringLiteral("10.0.0.1"),
                          QStringLiteral("first secret"));
  AddStandaloneInstrument(monitor.get(), QStringLiteral("Beta"), QStringLiteral("10.0.0.2"),
                          QStringLiteral("second secret"));
  SaveStandaloneInstrumentsMonitor(StandaloneMonitorTestFile(), monitor.get());

  // The reader refuses one text per run, so the file is walked once for each password.
  for (const QString& secret : {QStringLiteral("first secret"), QStringLiteral("second secret")}) {
    const QString tree = WalkMonitorFile(StandaloneMonitorTestFile(), secret);
    // A reader failure, including a refused text, has to stop here, before its message is taken
    // for a chunk tree.
    ASSERT_FALSE(tree.startsWith(QStringLiteral("reader failed"))) << tree.toStdString();
    // Keeps just the lines whose order matters. The limit of two to four leading blanks accepts
    // names near the top of the tree and passes over equal names nested deeper, such as those
    // inside an instrument.
    QStringList outline;
    for (const QString& line : tree.split(u'\n'))
      if (line.startsWith(QStringLiteral("RIFF ")) || line.startsWith(QStringLiteral("  RIFF SAI ")) ||
          QRegularExpression(QStringLiteral("^ {2,4}NAME (Enabled|MeasurementsPath|EventActions)$"))
              .match(line)
              .hasMatch())
        outline << line.trimmed();
    // Settings come first, then the actions, then one container per instrument. Trimming removes
    // the trailing blank of the type, so "RIFF SAI " appears here as "RIFF SAI".
    EXPECT_EQ(outline, QStringList({QStringLiteral("RIFF SAIM"), QStringLiteral("NAME Enabled"),
                                    QStringLiteral("NAME MeasurementsPath"), QStringLiteral("NAME EventActions"),
                                    QStringLiteral("RIFF SAI"), QStringLiteral("RIFF SAI")}))
        << tree.toStdString();
  }

  ComPtr<IStandaloneInstrumentsMonitor> loaded = LoadStandaloneInstrumentsMonitor(StandaloneMonitorTestFile());
  ComPtr<TStandaloneInstrumentsMonitor> object(dynamic_cast<TStandaloneInstrumentsMonitor*>(loaded.get()));
  // From here the test holds the loaded monitor through object alone, so ReleaseMonitor gives up
  // the last reference the test has.
  loaded = nullptr;
  ASSERT_TRUE(object);
  // Shows that the setting was read from the file: a file without it loads as enabled, as the test
  // of older files checks.
  EXPECT_FALSE(object->GetEnabled());
  EXPECT_EQ(object->MeasurementsPath(), QStringLiteral("runs"));
  EXPECT_EQ(object->EventActions().GetCount(), 1);
  ASSERT_EQ(object->GetInstrumentsCount(), 2);
  const struct {
    const char* name;
    const char* host;
    const char* password;
  } expected[] = {{"Alpha", "10.0.0.1", "first secret"}, {"Beta", "10.0.0.2", "second secret"}};
  // Checks order and content together. The passwords come back readable although the file does not
  // hold them as clear text.
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(object->InstrumentAt(i)->GetName(), QString::fromLatin1(expected[i].name));
    EXPECT_EQ(object->InstrumentAt(i)->GetHostname(), QString::fromLatin1(expected[i].host));
    EXPECT_EQ(object->InstrumentAt(i)->GetPassword(), QString::fromLatin1(expected[i].password));
  }
  // TearDown handles the fixture's monitor, not this second one.
  ReleaseMonitor(object);
}

TEST_F(StandaloneMonitorObject, OlderFilesLoadWithClearPasswordsAndMissingSettingsTakeDefaults) {
  // A bare "SAIM" container with none of the monitor's settings, holding an older instrument and
  // one whose name cannot be taken, which is skipped.
  TMemoryStream mem;
  {
    // The stream writes into mem and lives in its own block, so it is gone before mem is saved to
    // the file.
    ComPtr<TIFFStream> iff{NewObject<TIFFStream>(&mem, false, true)};
    const PChunkItem container = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "SAIM");
    // "Gamma" is a usable name; "a/b" is one that the name check refuses.
    for (const char* name : {"Gamma", "a/b"}) {
      ComPtr<TClearPasswordMonitorMember> older(NewObject<TClearPasswordMonitorMember>());
      older->name = QString::fromLatin1(name);
      older->password = QStringLiteral("old clear");
      // Set anew for each object, so that whatever one save leaves in these variables does not
      // affect where the next object goes.
      PChunkItem chunk = container;
      bool parent = true;
      older->SaveToIFFStream(iff.get(), chunk, parent, 0);
    }
  }
  mem.SaveToFile(StandaloneMonitorTestFile());

  InstallStandaloneInstrumentsMonitorStorage();
  ComPtr<IStandaloneInstrumentsMonitor> loaded = LoadStandaloneInstrumentsMonitor(StandaloneMonitorTestFile());
  ComPtr<TStandaloneInstrumentsMonitor> object(dynamic_cast<TStandaloneInstrumentsMonitor*>(loaded.get()));
  loaded = nullptr;
  ASSERT_TRUE(object);
  // With no settings in the file the monitor is enabled, has no measurements path and has no
  // actions.
  EXPECT_TRUE(object->GetEnabled());
  EXPECT_EQ(object->MeasurementsPath(), QString());
  EXPECT_EQ(object->EventActions().GetCount(), 0);
  // The invalid name costs just its own instrument; the load goes on and keeps "Gamma".
  ASSERT_EQ(object->GetInstrumentsCount(), 1);
  EXPECT_EQ(object->InstrumentAt(0)->GetName(), QStringLiteral("Gamma"));
  // A password stored as clear text is taken over unchanged.
  EXPECT_EQ(object->InstrumentAt(0)->GetPassword(), QStringLiteral("old clear"));
  ReleaseMonitor(object);
}

TEST_F(StandaloneMonitorObject, AHeldOffMeasurementActionWaitsWhileTwoOrMoreAreUnviewed) {
  auto* action = dynamic_cast<TEventActionStandaloneInstruments*>(monitor->EventActions().Add().get());
  ASSERT_TRUE(action);
  // The triggers are a set of bits, one per event, so one action can answer to both.
  action->SetTriggers(StandaloneEventBit(sieMeasurement) | StandaloneEventBit(sieDisconnected));
  action->SetHoldOffOnUnviewed(true);
  // The limit lies between 1 and 2 unviewed measurements. It holds back sieMeasurement alone: with
  // 2 unviewed, sieDisconnected still fires.
  const struct {
    int32_t unviewed;
    TStandaloneInstrumentEvent event;
    bool fires;
  } cases[] = {
      {1, sieMeasurement, true}, {2, sieMeasurement, false}, {3, sieMeasurement, false}, {2, sieDisconnected, true}};
  for (const auto& c : cases) {
    // AddUnviewed takes a difference, so the wanted total is reached from the present one; going
    // from 3 to 2 in the last case passes -1.
    monitor->AddUnviewed(c.unviewed - monitor->UnviewedMeasurementsCount());
    EXPECT_EQ(monitor->CanFireAction(action, c.event), c.fires) << c.unviewed << " unviewed, event " << int(c.event);
  }
  action->SetHoldOffOnUnviewed(false);
  // The count is still 2 from the last case, so it is the cleared setting that lets the action
  // fire.
  EXPECT_TRUE(monitor->CanFireAction(action, sieMeasurement));
}

TEST_F(StandaloneMonitorObject, AFailingActionShowsABalloonAndTheOtherActionsStillRun) {
  const QString folder = QDir::currentPath();
  // The folder in this path does not exist, so the log file cannot be created there.
  const QString unwritable = folder + QStringLiteral("/no such folder/actions.log");
  const QString written = folder + QStringLiteral("/actions.log");
  // A log left by an earlier run would spoil the exact comparison at the end.
  QFile::remove(written);
  // The failing action is added first, so text in the second file shows that the failure did not
  // stop the run.
  for (const QString& file : {unwritable, written}) {
    auto* action = dynamic_cast<TEventActionStandaloneInstruments*>(monitor->EventActions().Add().get());
    ASSERT_TRUE(action);
    action->SetTriggers(StandaloneEventBit(sieDisconnected));
    action->SetAction(eatLog);
    action->SetFilename(file);
    action->SetMessageText(QStringLiteral("connection lost"));
  }
  // The event is fired for the monitor's own list, not for a single instrument.
  monitor->FireMonitorEvent(sieDisconnected, static_cast<IStandaloneMeasurements*>(monitor.get()));

  EXPECT_EQ(TrayIcon().BalloonTitle(), UIString(KXID_ERROR));
  // The balloon has to name the file that failed, so the user can tell which action it was.
  EXPECT_TRUE(TrayIcon().BalloonText().contains(unwritable)) << TrayIcon().BalloonText().toStdString();
  QFile log(written);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // The log holds the bare message text and a CR LF line end, with nothing added in front.
  EXPECT_EQ(log.readAll(), QByteArray("connection lost\r\n"));
}

namespace {

// The change flags the monitor reports, in order.
struct TMonitorChangeRecorder {
  TSourceEventsSingleSink sink;
  std::vector<uint32_t> changes;
  explicit TMonitorChangeRecorder(TStandaloneInstrumentsMonitor* monitor) {
    // The callback captures this, so the recorder must not be copied and has to disconnect before
    // it goes away, which the destructor does.
    sink.OnChangedEvent = [this](void*, IInterface*, uint32_t c) { changes.push_back(c); };
    sink.Connect(monitor->OwnUnknown());
  }
  ~TMonitorChangeRecorder() { sink.Disconnect(); }
};

}  // namespace

TEST_F(StandaloneMonitorObject, TheStatusPrefixReportsItsChangesOnlyWhenItChanges) {
  const ComPtr<TStandaloneInstrument> instrument = monitor->CreateInstrument();
  // Brings the prefix up to date before the recorder connects, so the change caused by the new
  // instrument is not counted in the first case.
  monitor->UpdateStatusPrefix();
  // Declared in the test body, so it disconnects before TearDown releases the monitor.
  TMonitorChangeRecorder recorder(monitor.get());
  const QString busy(QChar(0x29D6)), disconnected(QChar(0x26A0)), unviewed(QChar(0x223F));
  // Each step goes on from the prefix the last one left. With one instrument the state symbol
  // carries no number. The unviewed part goes from the bare symbol to "(2)", back to the bare
  // symbol and then away, as the count runs 1, 2, 1, 0.
  const struct {
    const char* what;
    std::function<void()> step;
    QString prefix;
    bool reported;
  } cases[] = {
      {"a measurement arrives", [&] { instrument->RegisterMeasurement(QStringLiteral("a.kxs"))->SetRemote(true); },
       busy + unviewed, true},
      {"a second one arrives", [&] { instrument->RegisterMeasurement(QStringLiteral("b.kxs"))->SetRemote(true); },
       busy + unviewed + QStringLiteral("(2)"), true},
      {"the state is set again", [&] { instrument->UpdateState(instrument->GetState()); },
       busy + unviewed + QStringLiteral("(2)"), false},
      {"the connection is lost", [&] { instrument->UpdateState(sisDisconnected); },
       disconnected + unviewed + QStringLiteral("(2)"), true},
      {"one is viewed", [&] { instrument->AdjustUnviewedCount(-1); }, disconnected + unviewed, true},
      {"the prefix is asked for again", [&] { monitor->UpdateStatusPrefix(); }, disconnected + unviewed, false},
      {"the last one is viewed", [&] { instrument->AdjustUnviewedCount(-1); }, disconnected, true},
  };
  for (const auto& c : cases) {
    // Cleared before each step, so a case sees its own reports alone.
    recorder.changes.clear();
    c.step();
    EXPECT_EQ(monitor->StatusPrefix().toStdString(), c.prefix.toStdString()) << c.what;
    // A changed prefix gives exactly one report with kDataChanged; a second report for the same
    // change would fail as well.
    EXPECT_EQ(recorder.changes,
              c.reported ? std::vector<uint32_t>{TStandaloneInstrumentsMonitor::kDataChanged} : std::vector<uint32_t>{})
        << c.what;
  }
}

namespace {

// Runs the event loop on the test's own thread until done holds or the time is up. The condition
// is tested before the clock, so a condition already met succeeds without handling any event. The
// result is false on timeout, and the caller can then print the state it got stuck in.
bool PumpMonitorEventsUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // A short sleep keeps the wait from taking a full processor core.
    QThread::msleep(1);
  }
  return true;
}

// "name:VLR", with each flag as a letter when set, in list order.
QString MonitorMeasurementFlags(TStandaloneInstrument* instrument) {
  QStringList entries;
  for (int32_t i = 0; i < instrument->Measurements().GetMeasurementsCount(); ++i) {
    const ComPtr<IMeasurement> m = instrument->Measurements().GetMeasurement(i);
    QString flags;
    if (m->GetViewed()) flags += u'V';
    if (m->GetLocal()) flags += u'L';
    if (m->GetRemote()) flags += u'R';
    // A measurement with no flag set still gets its colon, so each entry keeps the same form.
    entries << m->GetName() + u':' + flags;
  }
  return entries.join(u' ');
}

}  // namespace

TEST_F(StandaloneMonitorObject, AReloadedMonitorRescansItsFolderAndReconnects) {
  const QString viewed = QStringLiteral("2023-11-05T13:15:30Z_000001.kxs");
  const QString fresh = QStringLiteral("2023-11-05T13:15:31Z_000002.kxs");
  TTestInstrument remote;
  // The instrument still holds both measurements: its list, in one chunk, starts the monitoring.
  const std::string listed = "{\"event\":\"measurements\",\"params\":{\"names\":[\"" + viewed.toStdString() + "\",\"" +
                             fresh.toStdString() + "\"],\"last_chunk\":true}}";
  // The list is marked as the last chunk, so nothing more has to arrive before monitoring begins.
  remote.ScriptEvents({{false, {{0, TTestInstrument::TextFrame(listed)}}, false}});

  InstallStandaloneInstrumentsMonitorStorage();
  monitor->SetMeasurementsPath(QStringLiteral("runs"));
  // The last folder has the name of the instrument added below, which is how the instrument finds
  // these files.
  const QString folder = monitor->MeasurementsFullPath() + QStringLiteral("/Watched");
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QString& name : {viewed, fresh}) {
    QFile file(folder + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is a mere filler; being present under the right name is enough for the file to
    // count as local here.
    file.write("KXS");
  }
  {
    TStandaloneStatusDatabase db;
    // The database object lives in its own block, so it is gone before the instrument that uses
    // this folder is added.
    db.Open(folder);
    // Only the first measurement is marked as viewed; the second has no entry and has to load as
    // unviewed.
    db.StoreViewed(viewed, true);
  }
  AddStandaloneInstrument(monitor.get(), QStringLiteral("Watched"), remote.Host(), QStringLiteral("quarmo"));
  // Enabled before saving, so the loaded monitor starts watching by itself.
  monitor->SetEnabled(true);
  SaveStandaloneInstrumentsMonitor(StandaloneMonitorTestFile(), monitor.get());
  // Deletes the instrument from this monitor, while the saved file and the measurement folder stay
  // for the loaded one.
  ReleaseMonitor(monitor);
  // Nothing pumps the event loop between enabling and releasing, so a connection counted later
  // must come from the loaded monitor.
  EXPECT_EQ(remote.EventConnections(), 0) << "the saved monitor never watched";

  ComPtr<IStandaloneInstrumentsMonitor> loaded = LoadStandaloneInstrumentsMonitor(StandaloneMonitorTestFile());
  ComPtr<TStandaloneInstrumentsMonitor> object(dynamic_cast<TStandaloneInstrumentsMonitor*>(loaded.get()));
  loaded = nullptr;
  ASSERT_TRUE(object);
  ASSERT_EQ(object->GetInstrumentsCount(), 1);
  TStandaloneInstrument* instrument = object->InstrumentAt(0);
  EXPECT_EQ(instrument->MeasurementsFullPath(), folder);
  // Reconnecting needs the event loop, so the test pumps it; on a timeout the state and its
  // message are printed.
  EXPECT_TRUE(PumpMonitorEventsUntil([&] { return instrument->GetState() == sisMonitoring; }))
      << int(instrument->GetState()) << instrument->Values().StateMessage().toStdString();
  // The flags come from three sources: V from the status database, L from the files in the folder
  // and R from the list the instrument sends. Each name appears once, so the local file and the
  // remote entry were joined into one measurement.
  EXPECT_EQ(MonitorMeasurementFlags(instrument).toStdString(),
            (viewed + QStringLiteral(":VLR ") + fresh + QStringLiteral(":LR")).toStdString());
  // Two measurements less the viewed one leave 1; being both local and remote does not count
  // twice.
  EXPECT_EQ(object->UnviewedMeasurementsCount(), 1);
  EXPECT_EQ(remote.EventConnections(), 1);
  ReleaseMonitor(object);
}

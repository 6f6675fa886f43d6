/*
 * Drives a standalone instrument against a scripted HTTP server on the same machine and checks
 * what it saves, asks for, stores and reports. TStandaloneRig holds the three sides together: the
 * scripted server, a host that plays the monitor and records events, and the instrument between
 * them. A download test serves files or scripts answers first, then scans and connects, marks
 * measurements as present on the instrument, asks for a kick, and settles before it compares
 * requests, folder, list and events. Background work reports back through the Qt event loop, so
 * the waiting helpers pump events on the test's thread. Each table case builds its own rig in its
 * own folder.
 */
#include "instrumentmanager/standalone/standalone_instrument.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "instrumentmanager/actions/protected_secrets.h"
#include "instrumentmanager/devices/device_aliaser.h"
#include "instrumentmanager/standalone/http_client.h"
#include "instrumentmanager/standalone/measurements.h"
#include "instrumentmanager/standalone/standalone_event_actions.h"
#include "instrumentmanager/standalone/standalone_instrument_host.h"
#include "instrumentmanager/standalone/standalone_task_pools.h"
#include "instrumentmanager/standalone/status_database.h"
#include "instrumentmanager/standalone/tests/test_instrument.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/property_values.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The three names ascend in time and number alike, so name order is also age order. The tests lean
// on this: folder and list are expected ascending, while downloads are expected newest first,
// third before second before first.
const QString kWatchedFirstName = QStringLiteral("2023-11-05T13:15:30Z_000001.kxs");
const QString kWatchedSecondName = QStringLiteral("2023-11-05T13:15:31Z_000002.kxs");
const QString kWatchedThirdName = QStringLiteral("2023-11-05T13:15:32Z_000003.kxs");

// The monitor's side as the tests play it: one folder, the pools, and a record of the events.
class TTestStandaloneHost final : public TStandaloneInstrumentHost {
 public:
  // The folder is only remembered here, not created. A test that needs a file in it calls
  // PutLocal, which makes the path first.
  explicit TTestStandaloneHost(QString folder) : folder(std::move(folder)) {}
  TStandaloneTaskPools& TaskPools() override { return pools; }
  QString MeasurementsFullPath() override { return folder; }
  bool Enabled() override { return enabled; }
  void CheckInstrumentName(TStandaloneInstrument*, const QString&) override {}
  void CheckInstrumentMeasurementsPath(TStandaloneInstrument*, const QString&) override {}
  void MeasurementAdded(IMeasurement*) override {}
  void MeasurementsChanged() override {}
  void HoldMeasurementChanges() override {}
  void ReleaseMeasurementChanges() override {}
  void AddUnviewed(int32_t) override {}
  void UpdateStatusPrefix() override {}
  IMeasurement* LastSelectedMeasurement() override { return selected.get(); }
  void SetLastSelectedMeasurement(IMeasurement* measurement) override { selected = ComPtr<IMeasurement>(measurement); }
  void SetLastSelectedStandaloneMeasurements(IInterface*) override {}
  void LastSelectedMeasurementLocalAvailable() override {}
  // As the monitor fires an instrument's action, without its rules for holding actions off.
  void FireAction(TEventActionStandaloneInstruments* action, TStandaloneInstrumentEvent event,
                  IInterface* context) override {
    // The event and its context reach the action in one object, so both are filled in before
    // Execute. The action runs within this call, so a log line can be read as soon as the firing
    // returns.
    ComPtr<TEventActionStandaloneInstrumentsContext> firing(NewObject<TEventActionStandaloneInstrumentsContext>());
    firing->Context = ComPtr<IInterface>(context);
    firing->Event = event;
    action->Execute(firing.get());
  }
  void FireEvent(TStandaloneInstrument*, TStandaloneInstrumentEvent event, IInterface* context) override {
    // One entry goes into each list per event, so events[i] and eventContexts[i] belong together,
    // and TheKickDownloadsByMode pairs them by index. A context that is no measurement is recorded
    // as "instrument", which keeps the two lists equally long.
    events.push_back(event);
    const ComPtr<IMeasurement> measurement = QueryAs<IMeasurement>(context);
    eventContexts << (measurement ? measurement->GetName() : QStringLiteral("instrument"));
  }
  void DoUploadSetfile(TStandaloneInstrument*) override {}
  void DoDownloadSetfile(TStandaloneInstrument*) override {}
  void DoOpenAsInstrument(TStandaloneInstrument*) override {}

  QString folder;
  // The monitor's own switch, off at first. An instrument counts as watched only when this and its
  // MonitorEnabled are both on. Tests that want just the folder scan leave it off and wait for
  // sisDisabled.
  bool enabled = false;
  ComPtr<IMeasurement> selected;
  std::vector<TStandaloneInstrumentEvent> events;
  QStringList eventContexts;
  // Declared last and therefore destroyed first: while the pools are torn down, the lists and the
  // selected measurement above still exist.
  TStandaloneTaskPools pools;
};

// Runs the calling thread's event loop until done gives true, or returns false once more than
// timeoutMs has passed. The condition is tested before any event is processed, so one that already
// holds returns true at once, without giving queued events a turn.
bool PumpStandaloneUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    // Handles waiting events for at most about 5 ms, so the condition is looked at often. The 1 ms
    // sleep after it leaves the processor to the worker threads instead of spinning.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

// Accepts connections into its backlog and never answers them.
class TSilentServer {
 public:
  // The kernel completes a connection for a listening socket even though accept is never called. A
  // client therefore connects and sends its request, then waits for an answer that does not come,
  // which is the state a hanging instrument would put it in.
  TSilentServer() : FSocket(::socket(AF_INET, SOCK_STREAM, 0)) {
    // Zeroed, so the port stays 0 and bind lets the system choose a free one. A fixed port could
    // collide with another process on the machine.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(FSocket, 16);
    // The chosen port is known only after bind, so it is read back from the socket. It arrives in
    // network byte order and is turned to host order before Host prints it.
    socklen_t length = sizeof address;
    ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length);
    FPort = ntohs(address.sin_port);
  }
  ~TSilentServer() { ::close(FSocket); }
  QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(FPort); }

 private:
  int FSocket;
  uint16_t FPort = 0;
};

// The host is set before anything is named or loaded. Whoever gets an instrument from here calls
// HideNotify before dropping the pointer, as Release and the tests with a second, loaded
// instrument do.
ComPtr<TStandaloneInstrument> NewStandaloneInstrument(TStandaloneInstrumentHost* host) {
  ComPtr<TStandaloneInstrument> instrument(NewObject<TStandaloneInstrument>(nullptr));
  instrument->SetHost(host);
  return instrument;
}

// An instrument on the test instrument, with its monitor's folder and the instrument's served one.
struct TStandaloneRig {
  explicit TStandaloneRig(const QString& root) : root(root) {
    QDir().mkpath(root);
    // Needs this->root, the QDir: the plain name root means the constructor's string parameter,
    // which has no filePath. The served files lie beside the "measurements" folder, not in it, so
    // a file found there was put or downloaded there.
    served.setPath(this->root.filePath(QStringLiteral("served")));
    QDir().mkpath(served.path());
    remote.SetMeasurementsFolder(served.path());
    // The stream counts as connected with its first text.
    remote.ScriptEvents({{false, {{0, TTestInstrument::TextFrame("{}")}}, false}});
    host = std::make_unique<TTestStandaloneHost>(this->root.filePath(QStringLiteral("measurements")));
    instrument = NewStandaloneInstrument(host.get());
    instrument->SetHostname(remote.Host());
    instrument->SetPassword(QStringLiteral("quarmo"));
  }
  // The instrument goes before the host, whose pools and folder it uses. The test instrument is an
  // earlier member and is destroyed after both, so requests still under way while the instrument
  // shuts down have a server to talk to.
  ~TStandaloneRig() {
    Release();
    host.reset();
  }
  // May be called twice. The destruction case of the waiting test calls it itself, and the
  // destructor's later call then finds a null pointer and returns. HideNotify has to come while
  // the pointer still holds the instrument.
  void Release() {
    if (!instrument) return;
    instrument->HideNotify();
    instrument = nullptr;
  }
  void Serve(const QString& name, const QByteArray& body) {
    QFile file(served.filePath(name));
    // A failed ASSERT leaves only this helper, not the test that called it, and is allowed here
    // because the function returns void. The file is flushed and closed when it goes out of scope,
    // so the body is on disk on return.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body);
  }
  // Built from the default name and not from the instrument's current one, so it does not follow a
  // rename or a changed measurements path.
  QDir LocalFolder() const { return QDir(host->folder + QStringLiteral("/") + UIString(KXID_STANDALONE_INSTRUMENT)); }
  void PutLocal(const QString& name) {
    QDir().mkpath(LocalFolder().path());
    QFile local(LocalFolder().filePath(name));
    // Opening for writing is enough to create the file, and it stays empty. The scan tests need
    // its name and presence, not its content.
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
  }
  // Watching on: the folder scan, the event stream's connection, and then the state that the
  // instrument's whole list gives.
  void ScanAndMonitor() {
    // Both switches go on before the kick, because the scan's end depends on them: watched, the
    // instrument goes on to connect, otherwise it stops in sisDisabled.
    host->enabled = true;
    instrument->SetMonitorEnabled(true);
    instrument->Kick(skrStart);
    ASSERT_TRUE(PumpStandaloneUntil([this] { return instrument->GetState() == sisConnected; }))
        << int(instrument->GetState()) << instrument->Values().StateMessage().toStdString();
    // The default stream sends just "{}", so no list of measurements arrives and the state would
    // stay sisConnected. Setting it by hand opens the way for downloads. The test with a real list
    // on its stream reaches sisMonitoring without this step.
    instrument->UpdateState(sisMonitoring);
  }
  void AddRemote(const QStringList& names) {
    // Stands in for the instrument's report of its files: the measurement enters the list and is
    // marked as present there. Tests that expect a download then ask for a kick or select the
    // measurement.
    for (const QString& name : names) instrument->RegisterMeasurement(name)->SetRemote(true);
  }
  // Gives a null pointer for a name that is not in the list. The deletion tests use this to see
  // that a measurement has gone.
  ComPtr<IMeasurement> Measurement(const QString& name) { return instrument->Measurements().MeasurementByName(name); }
  // Gives access to setters such as SetRemote, SetLocal and SetState. The pointer is borrowed: the
  // temporary reference ends with this call, so it is valid only while the list keeps the
  // measurement. An unlisted name gives null.
  TStandaloneMeasurement* Own(const QString& name) {
    return dynamic_cast<TStandaloneMeasurement*>(Measurement(name).get());
  }
  QStringList Listed() {
    QStringList names;
    for (int32_t i = 0; i < instrument->Measurements().GetMeasurementsCount(); ++i)
      names << instrument->Measurements().GetMeasurement(i)->GetName();
    return names;
  }
  // Until no task runs and no kick waits, then a little longer for late requests.
  bool Settle(const std::function<bool()>& done = [] { return true; }) {
    // Being idle is not proof of being finished, since the instrument is also idle before a task
    // has begun or between two of them. The caller's condition adds the result to wait for, for
    // example two recorded requests.
    const bool settled = PumpStandaloneUntil(
        [&] { return !instrument->BackgroundTaskRunning() && !instrument->KickRequested() && done(); });
    // The condition is never true, so this pumps for the full 100 ms and its false result is
    // dropped. A request that should not have been sent gets time to show up before the test
    // compares the lists.
    PumpStandaloneUntil([] { return false; }, 100);
    return settled;
  }
  // The paths below "/rpc/measurements/" that the instrument was asked for, in order.
  QStringList MeasurementRequests() const {
    // The prefix "/rpc/measurements/" has 18 characters, hence mid(18). A target ending in
    // "download/" and a name comes back as just that part, and colons sent as %3A become colons
    // again, so it compares equal to the plain name. Logins and other calls are left out.
    QStringList paths;
    for (const TTestInstrument::TRequest& r : remote.Requests()) {
      const QString target = QString::fromStdString(r.target);
      if (target.startsWith(QStringLiteral("/rpc/measurements/")))
        paths << QUrl::fromPercentEncoding(target.mid(18).toUtf8());
    }
    return paths;
  }
  // The filter leaves out status.db, which lies in the same folder. Sorting by name makes the
  // result independent of the order in which downloads finished.
  QStringList LocalFiles() const { return LocalFolder().entryList({QStringLiteral("*.kxs")}, QDir::Files, QDir::Name); }

  QDir root;
  QDir served;
  TTestInstrument remote;
  std::unique_ptr<TTestStandaloneHost> host;
  ComPtr<TStandaloneInstrument> instrument;
};

class StandaloneInstrument : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    // Has to run before a rig is built, because the rig's local folder and the instrument's
    // default name are taken from these texts.
    InitializeKXStrings();
  }
  // Counts up first, so the calls in one test give case1, case2 and so on. A table case thus never
  // sees files or a status database left by the case before it. The path is only composed here;
  // the rig creates it.
  QString CaseFolder() { return QDir::currentPath() + QStringLiteral("/case%1").arg(++cases); }
  int cases = 0;
};

// A stored "SAI " object of an older file, whose password is in clear text.
class TOlderStandaloneInstrument : public TKxObjectEx {
 public:
  TOlderStandaloneInstrument() : TKxObjectEx(nullptr) {}
  // The same type code as the real instrument's, so the chunk can be loaded into a
  // TStandaloneInstrument.
  TFourChars GetChunkTypeID() override { return "SAI "; }
  const TPublishedClass* PublishedClass() const override {
    // Built on the first call and kept for the rest of the program, so the returned pointer stays
    // valid. The getter and setter pass the text through unchanged, which is how a clear password
    // gets into the file.
    static const TPublishedClass cls = [] {
      TPublishedClass c(QStringLiteral("TOlderStandaloneInstrument"));
      c.Publish<TOlderStandaloneInstrument>().Property(
          "Password", [](const TOlderStandaloneInstrument& o) { return o.password; },
          [](TOlderStandaloneInstrument& o, const QString& v) { o.password = v; });
      return c;
    }();
    return &cls;
  }
  QString password;

 protected:
  void CreateObjects() override {
    TKxObjectEx::CreateObjects();
    // The stored attribute is what puts Password into the saved chunk. Without it the object would
    // be written without the text that the loading test is about.
    dynamic_cast<TKxPropertyObject*>(InterfaceItems()->RegisterInterfaceItem(this, "Password", QString(), -1))
        ->AddAttributeIsStored(true);
  }
};

// An IFF file in memory. The stream is built on the address of mem, so mem is declared first and
// outlives it. The chunk that Save returns belongs to this stream, so loading needs both from the
// same object, which must still be alive.
struct TStandaloneChunkFile {
  TMemoryStream mem;
  ComPtr<TIFFStream> iff{NewObject<TIFFStream>(&mem, false, true)};
  PChunkItem Save(TKxPersistent* object) {
    PChunkItem chunk = iff->Root();
    bool parent = true;
    object->SaveToIFFStream(iff.get(), chunk, parent, 0);
    return chunk;
  }
};

// Two bytes for each UTF-16 unit in the machine's byte order, without a terminator: "RZ6D lab" has
// 8 units and gives 16 bytes. The bytes are copied, so the result does not depend on the text
// staying alive.
QByteArray StandaloneUtf16Bytes(const QString& text) {
  return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// The chunk tree of a saved file as an independent reader prints it, one chunk a line.
QStringList WalkStandaloneInstrumentChunks(const QByteArray& bytes) {
  // The folder and the file in it are removed on return, so the reader has to be finished by then.
  QTemporaryDir dir;
  TMemoryStream(bytes).SaveToFile(dir.filePath(QStringLiteral("instrument.kxs")));
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(LUMETRA_ACTIONS_READERS "/walk_chunks.py"),
                                                    dir.filePath(QStringLiteral("instrument.kxs"))});
  // A reader that cannot start, takes longer than 10 s or ends with an error gives a single line
  // with its error output. The caller's comparison of the first line then fails and shows the
  // reason.
  if (!python.waitForFinished(10000) || python.exitCode() != 0)
    return {QStringLiteral("reader failed: ") + QString::fromUtf8(python.readAllStandardError())};
  // Trims just the two ends of the whole text, which removes the last line break and so avoids an
  // empty last entry. The indentation of the inner lines, which shows the nesting, and the blank
  // that ends the first line "RIFF SAI " are kept.
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u'\n');
}

TEventActionStandaloneInstruments* AddStandaloneLogAction(TStandaloneInstrument& instrument,
                                                          TStandaloneInstrumentEvents triggers, const QString& logFile,
                                                          const QString& line) {
  // The list owns the new action and the pointer is only borrowed. Returning it lets a caller
  // continue on the same action, with SetHoldOffTime or Test.
  auto* action = dynamic_cast<TEventActionStandaloneInstruments*>(instrument.EventActions().Add().get());
  action->SetAction(eatLog);
  action->SetFilename(logFile);
  action->SetMessageText(line);
  action->SetTriggers(triggers);
  return action;
}

QStringList StandaloneLogLines(const QString& logFile) {
  QFile file(logFile);
  // A log that was never written reads as no lines, so a test can compare lists without asking for
  // the file first.
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Lines end in CR LF, so a split leaves an empty piece after the last one. Skipping empty pieces
  // turns "a", CR LF, "b", CR LF into just "a" and "b".
  return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

}  // namespace

TEST_F(StandaloneInstrument, SavesItsItemsAndKeepsThePasswordProtected) {
  TStandaloneRig r(CaseFolder());
  EXPECT_EQ(TStandaloneInstrument::kClassGUID, QUuid(QStringLiteral("{DFF07A7C-5915-45CD-83A0-2389919DB186}")));
  EXPECT_EQ(r.instrument->GetChunkTypeID(), TFourChars("SAI "));
  r.instrument->SetName(QStringLiteral("RZ6D lab"));
  r.instrument->SetPassword(QStringLiteral("lab secret"));
  r.instrument->SetMeasurementsPath(QStringLiteral("  runs  "));
  r.instrument->SetMeasurementsDownloadMode(mdmTransfer);
  r.instrument->SetMonitorEnabled(true);
  TStandaloneChunkFile file;
  const PChunkItem chunk = file.Save(r.instrument.get());
  ASSERT_TRUE(chunk);
  // The password is looked for both as UTF-16 and as single bytes. The name, looked for as UTF-16
  // below, must be found: this shows that texts are stored in the searched form, so a missing
  // password is not due to searching for the wrong bytes.
  EXPECT_FALSE(file.mem.Data().contains(StandaloneUtf16Bytes(QStringLiteral("lab secret"))));
  EXPECT_FALSE(file.mem.Data().contains(QByteArray("lab secret")));
  EXPECT_TRUE(file.mem.Data().contains(StandaloneUtf16Bytes(QStringLiteral("RZ6D lab"))));

  ComPtr<TStandaloneInstrument> loaded = NewStandaloneInstrument(r.host.get());
  loaded->LoadFromIFFStream(file.iff.get(), chunk, 0);
  EXPECT_EQ(loaded->GetName(), QStringLiteral("RZ6D lab"));
  EXPECT_EQ(loaded->GetHostname(), r.remote.Host());
  EXPECT_EQ(loaded->GetPassword(), QStringLiteral("lab secret"));
  // The path was set with blanks around it and comes back without them.
  EXPECT_EQ(loaded->MeasurementsPath(), QStringLiteral("runs"));
  EXPECT_EQ(loaded->MeasurementsDownloadMode(), mdmTransfer);
  EXPECT_TRUE(loaded->GetMonitorEnabled());
  // Loading alone starts nothing, even with MonitorEnabled stored as true. The instrument waits in
  // sisInit for its first kick.
  EXPECT_EQ(loaded->GetState(), sisInit);
  loaded->HideNotify();
}

TEST_F(StandaloneInstrument, AStoredPasswordReadsInClearFormAndUndecipherableAsEmpty) {
  TStandaloneRig r(CaseFolder());
  // Three forms a file can hold: clear text is taken as it is, protected text is opened, and text
  // in the protected form that cannot be opened gives an empty password while the load still
  // succeeds.
  const struct {
    QString stored;
    QString password;
  } cases[] = {
      {QStringLiteral("old clear"), QStringLiteral("old clear")},
      {ProtectSecret(QStringLiteral("sealed")), QStringLiteral("sealed")},
      {QStringLiteral("aes-gcm:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"), QString()},
  };
  for (const auto& c : cases) {
    // Saving a TStandaloneInstrument would protect the password on the way out, so the exact
    // stored text can only be produced through this object.
    ComPtr<TOlderStandaloneInstrument> older(NewObject<TOlderStandaloneInstrument>());
    older->password = c.stored;
    TStandaloneChunkFile file;
    const PChunkItem chunk = file.Save(older.get());
    ComPtr<TStandaloneInstrument> loaded = NewStandaloneInstrument(r.host.get());
    loaded->LoadFromIFFStream(file.iff.get(), chunk, 0);
    EXPECT_EQ(loaded->GetPassword(), c.password) << c.stored.toStdString();
    loaded->HideNotify();
  }
}

TEST_F(StandaloneInstrument, ItsNameGivesTheModelAndTakesTheStatusSymbols) {
  TStandaloneRig r(CaseFolder());
  EXPECT_EQ(r.instrument->GetName(), UIString(KXID_STANDALONE_INSTRUMENT));
  EXPECT_EQ(r.instrument->GetNumber(), 0u);
  const ComPtr<IStandaloneInstrumentControl> control =
      QueryAs<IStandaloneInstrumentControl>(static_cast<IStandaloneInstrument*>(r.instrument.get()));
  ASSERT_TRUE(control);
  // The name is searched for a model anywhere in it, and case counts: "rz6d" gives 0. "lab RZ6D 2"
  // also contains "RZ6" but must give 36 and not 34, so the longer model name has to win.
  const struct {
    const char* name;
    uint32_t model;
  } models[] = {{"lab RZ6D 2", 36}, {"RZ6", 34}, {"rz6d", 0}, {"bench", 0}};
  for (const auto& c : models) {
    r.instrument->SetName(QString::fromLatin1(c.name));
    EXPECT_EQ(control->GetModelCode(), c.model) << c.name;
  }
  r.instrument->UpdateState(sisScanningError);
  // U+26A0 is the warning sign. It is added only when the caller asks for the status prefix; with
  // flags 0 the same name comes back bare. "bench" is the last name set by the loop above.
  EXPECT_EQ(r.instrument->GetName(0, nfStatusPrefix), QString(QChar(0x26A0)) + QStringLiteral("bench"));
  EXPECT_EQ(r.instrument->GetName(0, 0), QStringLiteral("bench"));

  // A new name takes its alias from the aliases the user gave, and the alias names the folder.
  DeviceAliaser().SetAlias(QStringLiteral("lab scope"), QStringLiteral("Scope in lab 2"));
  r.instrument->SetName(QStringLiteral("lab scope"));
  EXPECT_EQ(r.instrument->GetAlias(), QStringLiteral("Scope in lab 2"));
  EXPECT_EQ(r.instrument->GetMeasurementsFullPathNext(), r.host->folder + QStringLiteral("/Scope in lab 2"));
  // The aliases are kept outside the rig and would outlive it, so the entry is taken back with an
  // empty alias.
  DeviceAliaser().SetAlias(QStringLiteral("lab scope"), QString());
}

TEST_F(StandaloneInstrument, ModeAndMeasuringAskTheInstrumentOnlyWhileMonitoring) {
  TStandaloneRig r(CaseFolder());
  // Outside monitoring even the current value raises.
  EXPECT_THROW(r.instrument->SetMode(simInstrument), Exception);
  EXPECT_THROW(r.instrument->SetMeasuring(false), Exception);
  EXPECT_TRUE(r.remote.Requests().empty());

  // The state alone opens the way for these calls. No scan is kicked and no stream connects, so
  // the server records just what the calls below cause.
  r.instrument->UpdateState(sisMonitoring);
  r.instrument->SetMode(simInstrument);
  r.instrument->SetMeasuring(false);
  EXPECT_TRUE(r.remote.Requests().empty()) << "the current values send nothing";

  // The instrument dropped the login: a 403 is answered by a new login and the request again.
  r.remote.Script("/rpc/set_measuring_mode/Standalone", {200, "", "", {}, 0, true, "login first"});
  r.instrument->SetMode(simStandalone);
  r.instrument->SetMeasuring(true);
  // The setters return after the answer, so no pumping is needed before reading the requests.
  // Logging in happens on demand: the first mode request brings a login before it, the 403 costs a
  // second login and a repeat, and SetMeasuring uses that login again. That makes five requests.
  std::vector<std::string> targets;
  for (const TTestInstrument::TRequest& q : r.remote.Requests()) targets.push_back(q.target);
  EXPECT_EQ(targets,
            (std::vector<std::string>{"/rpc/login", "/rpc/set_measuring_mode/Standalone", "/rpc/login",
                                      "/rpc/set_measuring_mode/Standalone", "/rpc/set_standalone_enabled/on"}));
  EXPECT_EQ(r.instrument->GetMode(), simInstrument) << "only the instrument's report changes it";

  r.remote.SetPassword("changed");
  // The server now expects another password, so the next request has to log in with this one and
  // is refused.
  r.instrument->SetPassword(QStringLiteral("wrong one"));
  try {
    r.instrument->SetMeasuring(true);
    ADD_FAILURE() << "a refused login raises";
  } catch (const Exception& e) {
    EXPECT_FALSE(e.Message().contains(QStringLiteral("wrong one"))) << e.Message().toStdString();
  }
}

TEST_F(StandaloneInstrument, TheSettingsFileGoesUpAndComesDown) {
  TStandaloneRig r(CaseFolder());
  TMemoryStream upload(QByteArray("settings body"));
  r.instrument->UploadSetfileFromStream(upload);
  const std::vector<TTestInstrument::TRequest> requests = r.remote.Requests();
  // back() on an empty vector is undefined, so this must stop the test first. The upload is
  // expected last because a login has to precede it.
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().target, "/rpc/measurement_setfiles/upload");
  EXPECT_EQ(requests.back().formFileName, "setfile.kxs");
  EXPECT_EQ(requests.back().formFileData, "settings body");

  r.remote.Script("/rpc/measurement_setfiles/download/setfile.kxs", {200, "", "stored settings", {}, 0, true, "login"});
  TMemoryStream download;
  // The first answer is a 403 with the body "login", and the repeated request brings the file. The
  // text of the refused answer must not end up in the stream in front of the settings.
  r.instrument->DownloadSetfileToStream(download);
  EXPECT_EQ(download.Data(), QByteArray("stored settings"));
}

TEST_F(StandaloneInstrument, TheKickDownloadsByMode) {
  // Sync fetches all, newest first, and leaves the instrument's copies. On demand fetches only
  // what was selected. Transfer deletes each file on the instrument right after its own download
  // and before the next one starts, so the requests alternate: download third, delete third,
  // download second and so on.
  const struct {
    TMeasurementsDownloadMode mode;
    // Selected by the user before the kicks run.
    QStringList selected;
    QStringList requests;
    QStringList localFiles;
  } cases[] = {
      {mdmSync,
       {},
       {"download/" + kWatchedThirdName, "download/" + kWatchedSecondName, "download/" + kWatchedFirstName},
       {kWatchedFirstName, kWatchedSecondName, kWatchedThirdName}},
      {mdmOnDemand, {}, {}, {}},
      {mdmOnDemand, {kWatchedSecondName}, {"download/" + kWatchedSecondName}, {kWatchedSecondName}},
      {mdmTransfer,
       {},
       {"download/" + kWatchedThirdName, "delete/" + kWatchedThirdName, "download/" + kWatchedSecondName,
        "delete/" + kWatchedSecondName, "download/" + kWatchedFirstName, "delete/" + kWatchedFirstName},
       {kWatchedFirstName, kWatchedSecondName, kWatchedThirdName}},
  };
  for (const auto& c : cases) {
    TStandaloneRig r(CaseFolder());
    for (const QString& name : {kWatchedFirstName, kWatchedSecondName, kWatchedThirdName}) r.Serve(name, name.toUtf8());
    r.instrument->SetMeasurementsDownloadMode(c.mode);
    r.ScanAndMonitor();
    r.AddRemote({kWatchedFirstName, kWatchedSecondName, kWatchedThirdName});
    for (const QString& name : c.selected) r.Measurement(name)->Select();
    r.instrument->RequestKick();
    // Where no request is expected the condition 0 >= 0 holds from the start, and Settle's
    // additional time is what would reveal an unwanted one. The exact comparison follows, since
    // the wait also accepts too many requests.
    EXPECT_TRUE(r.Settle([&] { return r.MeasurementRequests().size() >= c.requests.size(); })) << int(c.mode);
    EXPECT_EQ(r.MeasurementRequests(), c.requests) << int(c.mode);
    EXPECT_EQ(r.LocalFiles(), c.localFiles) << int(c.mode);
    // The list does not depend on the mode: a measurement not yet fetched stays listed, and so
    // does one whose copy on the instrument was deleted after its transfer.
    EXPECT_EQ(r.Listed(), QStringList({kWatchedFirstName, kWatchedSecondName, kWatchedThirdName})) << int(c.mode);
    for (const QString& name : c.localFiles) {
      EXPECT_TRUE(r.Measurement(name)->GetLocal()) << name.toStdString();
      // After a transfer the local file is the remaining copy, so the remote mark must be off. In
      // the other modes the instrument still has its file.
      EXPECT_EQ(r.Measurement(name)->GetRemote(), c.mode != mdmTransfer) << name.toStdString();
      EXPECT_EQ(r.Measurement(name)->GetState(), msOff) << name.toStdString();
    }
    // Each finished download is announced with its measurement, in the order they came.
    QStringList downloaded, announced;
    // Derives the expected announcements from the requests: "download/" has 9 characters, so
    // mid(9) leaves the name, and the deletions of transfer mode are skipped. Events of other
    // kinds are filtered out in the same way below.
    for (const QString& request : c.requests)
      if (request.startsWith(QStringLiteral("download/"))) downloaded << request.mid(9);
    for (size_t i = 0; i < r.host->events.size(); ++i)
      if (r.host->events[i] == sieMeasurementDownloaded) announced << r.host->eventContexts[qsizetype(i)];
    EXPECT_EQ(announced, downloaded) << int(c.mode);
  }
}

TEST_F(StandaloneInstrument, TheScanFindsALocalFileThatSelectingDoesNotFetch) {
  TStandaloneRig r(CaseFolder());
  r.PutLocal(kWatchedFirstName);
  r.ScanAndMonitor();
  ASSERT_TRUE(r.Measurement(kWatchedFirstName));
  EXPECT_TRUE(r.Measurement(kWatchedFirstName)->GetLocal());
  EXPECT_FALSE(r.Measurement(kWatchedFirstName)->GetViewed()) << "a file without a status row is unviewed";
  r.Measurement(kWatchedFirstName)->Select();
  r.instrument->RequestKick();
  // There is no result to wait for, as nothing should happen. The extra pumping inside Settle
  // gives a wrong download time to appear in the request list.
  r.Settle();
  EXPECT_TRUE(r.MeasurementRequests().isEmpty());
  EXPECT_EQ(r.Measurement(kWatchedFirstName)->GetState(), msOff);
}

TEST_F(StandaloneInstrument, DeleteAllQueuesTheLocalCopiesByMode) {
  // While monitoring, delete all is sent to the instrument. In sync mode the local copy then waits
  // for the instrument's report, which the default stream never sends, so it is still there at the
  // end. In the other two modes it goes at once. Without monitoring nothing is sent, and the local
  // copy goes even in sync mode.
  const struct {
    TMeasurementsDownloadMode mode;
    bool monitoring;
    // Left in the list and in the folder once the queue has run.
    QStringList left;
  } cases[] = {
      {mdmSync, true, {kWatchedFirstName}},  // the instrument's report of the deletion removes it later
      {mdmOnDemand, true, {}},
      {mdmTransfer, true, {}},
      {mdmSync, false, {}},
  };
  for (const auto& c : cases) {
    TStandaloneRig r(CaseFolder());
    r.PutLocal(kWatchedFirstName);
    r.ScanAndMonitor();
    // The scan has marked the file as local. With this it counts as present on both sides, the
    // case in which the modes differ.
    r.Own(kWatchedFirstName)->SetRemote(true);
    r.instrument->SetMeasurementsDownloadMode(c.mode);
    if (!c.monitoring) r.instrument->UpdateState(sisConnected);
    // Drops what scan and connection have asked for, so that the check below sees the requests of
    // the deletion.
    r.remote.ClearRequests();
    r.instrument->Measurements().DeleteAll();
    r.Settle();
    bool sent = false;
    for (const TTestInstrument::TRequest& q : r.remote.Requests()) sent |= q.target == "/rpc/measurements/delete_all";
    EXPECT_EQ(sent, c.monitoring) << int(c.mode);
    EXPECT_EQ(r.Listed(), c.left) << int(c.mode) << c.monitoring;
    EXPECT_EQ(r.LocalFiles(), c.left) << int(c.mode) << c.monitoring;
  }
}

TEST_F(StandaloneInstrument, ALostConnectionDropsOnlyTheRemoteOnlyMeasurements) {
  TStandaloneRig r(CaseFolder());
  r.AddRemote({kWatchedFirstName, kWatchedSecondName});
  r.Own(kWatchedSecondName)->SetLocal(true);
  r.instrument->RegisterMeasurement(kWatchedThirdName)->SetLocal(true);
  // Called directly, without a stream that ends. The first measurement is remote only and is
  // dropped, the second is on both sides and loses its remote mark, and the third is local only
  // and stays as it is. No files exist here; the marks alone decide.
  r.instrument->ConnectionLost();
  EXPECT_EQ(r.Listed(), QStringList({kWatchedSecondName, kWatchedThirdName}));
  for (const QString& name : {kWatchedSecondName, kWatchedThirdName}) {
    EXPECT_TRUE(r.Measurement(name)->GetLocal());
    EXPECT_FALSE(r.Measurement(name)->GetRemote());
  }
}

TEST_F(StandaloneInstrument, DeletingWhileDownloadingWaitsForTheDownloadThenDeletes) {
  TStandaloneRig r(CaseFolder());
  r.remote.Script(("/rpc/measurements/download/" + UrlEncodeName(kWatchedFirstName)).toStdString(),
                  {200, "", std::string(1000, 'm'), {}, 300});
  r.instrument->SetMeasurementsDownloadMode(mdmSync);
  r.ScanAndMonitor();
  r.AddRemote({kWatchedFirstName});
  r.instrument->RequestKick();
  // Delete has to arrive while the download is still running, so the test waits for the task's
  // start and no further.
  ASSERT_TRUE(PumpStandaloneUntil([&] { return r.instrument->BackgroundTaskRunning(); }));
  r.Measurement(kWatchedFirstName)->Delete();
  EXPECT_EQ(r.Measurement(kWatchedFirstName)->GetState(), msQueuedForDelete);
  // Deleted on the instrument first, then it leaves the list.
  EXPECT_TRUE(PumpStandaloneUntil([&] { return !r.Measurement(kWatchedFirstName); }));
  EXPECT_TRUE(r.MeasurementRequests().contains("delete/" + kWatchedFirstName));
  // What the interrupted download brought must not stay behind in the folder, where the next scan
  // would list it again.
  EXPECT_TRUE(r.LocalFiles().isEmpty());
}

TEST_F(StandaloneInstrument, WaitsForATaskOnASilentInstrumentEndWithinTheLimit) {
  // Far longer than any pause of a slow machine.
  constexpr std::chrono::milliseconds kTaskEndBound{30000};
  const struct {
    const char* what;
    // Three ways to make the instrument wait for its running task. Each is called on the test's
    // thread and blocks there, so the time it takes can be measured around the call.
    std::function<void(TStandaloneRig& r)> finish;
  } cases[] = {
      {"delete while downloading", [](TStandaloneRig& r) { r.Measurement(kWatchedFirstName)->Delete(); }},
      {"delete all", [](TStandaloneRig& r) { r.instrument->Measurements().DeleteAll(); }},
      {"destruction", [](TStandaloneRig& r) { r.Release(); }},
  };
  for (const auto& c : cases) {
    TStandaloneRig r(CaseFolder());
    TSilentServer silent;
    r.instrument->SetMeasurementsDownloadMode(mdmSync);
    // Only a task that ends by itself comes back well before a wait this long gives up.
    r.instrument->SetTaskWaitLimit(2 * kTaskEndBound);
    r.ScanAndMonitor();
    r.AddRemote({kWatchedFirstName});
    // Changed only after the connection is up, since the silent server would never let it come up.
    // The download that the kick starts then goes to the new address and hangs.
    r.instrument->SetHostname(silent.Host());
    r.instrument->RequestKick();
    ASSERT_TRUE(PumpStandaloneUntil([&] { return r.instrument->BackgroundTaskRunning(); })) << c.what;
    // Set by hand, so that Delete finds the measurement downloading whatever the task has reported
    // by then.
    r.Own(kWatchedFirstName)->SetState(msDownloading);
    // Not monitored, so that delete all sends nothing to the silent instrument.
    r.instrument->UpdateState(sisConnected);
    // With the limit at twice the bound, a wait that gives up takes 60 s, while a task that stops
    // when told has to be back in under 30 s. The elapsed time thus tells the two apart.
    QElapsedTimer timer;
    timer.start();
    c.finish(r);
    // Told to stop, the task ends by itself, before the wait would give up on it.
    EXPECT_LT(timer.elapsed(), kTaskEndBound.count()) << c.what;
  }
}

TEST_F(StandaloneInstrument, ARenameMovesTheFolderWithItsMeasurements) {
  TStandaloneRig r(CaseFolder());
  r.PutLocal(kWatchedFirstName);
  const QDir oldFolder = r.LocalFolder();
  // Not watched: the scan ends in sisDisabled, where a pending move may run.
  r.instrument->Kick(skrStart);
  ASSERT_TRUE(PumpStandaloneUntil([&] { return r.instrument->GetState() == sisDisabled; }));
  EXPECT_EQ(r.instrument->MeasurementsFullPath(), oldFolder.path());
  // Naming only marks the move as pending. The folder is moved later in the background, so the old
  // path is still in use when this returns.
  r.instrument->SetName(QStringLiteral("bench"));
  EXPECT_TRUE(r.instrument->MovePending());
  // The state is sisDisabled before the move has started, so it proves nothing alone. The pending
  // mark has to be gone as well.
  ASSERT_TRUE(r.Settle([&] { return r.instrument->GetState() == sisDisabled && !r.instrument->MovePending(); }))
      << int(r.instrument->GetState()) << r.instrument->Values().StateMessage().toStdString();
  // LocalFolder still gives the folder of the default name, so the new one is composed here.
  const QDir newFolder(r.host->folder + QStringLiteral("/bench"));
  EXPECT_EQ(r.instrument->MeasurementsFullPath(), newFolder.path());
  EXPECT_TRUE(newFolder.exists(kWatchedFirstName));
  EXPECT_FALSE(oldFolder.exists());
  EXPECT_EQ(r.Listed(), QStringList({kWatchedFirstName}));
}

TEST_F(StandaloneInstrument, AMissingUserFolderEndsTheScanInAnError) {
  TStandaloneRig r(CaseFolder());
  const QString missing = r.root.filePath(QStringLiteral("no such folder"));
  // A folder given by the user has to exist: it is not made for him, and its path appears in the
  // error. The default folder is treated otherwise, as other tests scan and connect without having
  // created it.
  r.instrument->SetMeasurementsPath(missing);
  r.instrument->Kick(skrStart);
  ASSERT_TRUE(PumpStandaloneUntil([&] { return r.instrument->GetState() == sisScanningError; }));
  EXPECT_TRUE(r.instrument->Values().StateMessage().contains(missing))
      << r.instrument->Values().StateMessage().toStdString();
  EXPECT_FALSE(QDir(missing).exists());
}

TEST_F(StandaloneInstrument, AStatusFileThatIsNoDatabaseEndsTheScanInAnError) {
  TStandaloneRig r(CaseFolder());
  r.PutLocal(kWatchedFirstName);
  QFile status(r.LocalFolder().filePath(QStringLiteral("status.db")));
  ASSERT_TRUE(status.open(QIODevice::WriteOnly));
  status.write(QByteArray(4096, 'x'));
  // Writes are buffered, so the file is closed before the kick. Otherwise the scan could read it
  // empty or in part.
  status.close();
  r.instrument->Kick(skrStart);
  ASSERT_TRUE(PumpStandaloneUntil([&] { return r.instrument->GetState() == sisScanningError; }));
  // Gives later steps the chance to replace the error. The state has to be the same afterwards, so
  // a failed scan neither repeats itself nor goes on to connect.
  r.Settle();
  EXPECT_EQ(r.instrument->GetState(), sisScanningError);
  EXPECT_FALSE(r.instrument->Values().StateMessage().isEmpty());
  // The folder does hold a measurement, yet nothing is listed: a scan that fails at the status
  // file does not deliver half a result.
  EXPECT_TRUE(r.Listed().isEmpty());
}

TEST_F(StandaloneInstrument, AViewedMarkIsWrittenToTheStatusDatabase) {
  TStandaloneRig r(CaseFolder());
  r.PutLocal(kWatchedFirstName);
  r.PutLocal(kWatchedSecondName);
  r.instrument->Kick(skrStart);
  ASSERT_TRUE(PumpStandaloneUntil([&] { return r.instrument->GetState() == sisDisabled; }));
  EXPECT_EQ(r.instrument->Values().UnviewedCount(), 2);
  r.Measurement(kWatchedSecondName)->SetViewed(true);
  EXPECT_EQ(r.instrument->Values().UnviewedCount(), 1);
  // A second, independent opening of the same folder's database. Nothing is pumped between marking
  // and reading, so the mark has to be written before SetViewed returns.
  TStandaloneStatusDatabase db;
  db.Open(r.LocalFolder().path());
  const QList<TStatusRow> rows = db.ReadRows();
  // Only the measurement that was marked has a row. The other one has none and still counts as
  // unviewed, which is why the count went from 2 to 1.
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].Measurement, kWatchedSecondName);
  EXPECT_TRUE(rows[0].Viewed);
}

TEST_F(StandaloneInstrument, ItsItemsAreOfferedByStateAndWatching) {
  TStandaloneRig r(CaseFolder());
  IKxInterfaceItemList* items = r.instrument.get();
  QStringList names, stored;
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    const ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(i);
    names << item->GetItemName();
    // Not every item need be a property, so the query may give null. Such an item is named in the
    // full list and left out of the stored one.
    if (const ComPtr<IKxProperty> property = QueryAs<IKxProperty>(item); property && PropertyIsStored(property.get()))
      stored << item->GetItemName();
  }
  EXPECT_EQ(names, QStringList({"Measurements",
                                "MonitorEnabled",
                                "Mode",
                                "Measuring",
                                "MeasuringStatusMessage",
                                "Name",
                                "Alias",
                                "Hostname",
                                "Password",
                                "MeasurementsPath",
                                "MeasurementsFullPath",
                                "MeasurementsFullPathNext",
                                "MeasurementsDownloadMode",
                                "State",
                                "StateMessage",
                                "UploadSetfile",
                                "DownloadSetfile",
                                "OpenAsInstrument",
                                "OpenWebUI",
                                "Delete",
                                "EventActions"}));
  EXPECT_EQ(stored, QStringList({"MonitorEnabled", "Name", "Hostname", "Password", "MeasurementsPath",
                                 "MeasurementsFullPath", "MeasurementsDownloadMode", "EventActions"}));
  // Looks an item up anew by its name at each call. An unknown name gives a null pointer, which
  // the checks below would dereference, so the comparison of all names above has to match the
  // names used here.
  const auto item = [&](const char* name) {
    for (int32_t i = 0; i < items->GetCount(); ++i)
      if (items->GetInterfaceItem(i)->GetItemName() == QLatin1String(name)) return items->GetInterfaceItem(i);
    return ComPtr<IKxInterfaceItem>();
  };

  // Mode can be changed only while monitoring. Measuring needs standalone mode in addition, so of
  // the four rows only the one with sisMonitoring and simStandalone enables both.
  const struct {
    TStandaloneInstrumentState state;
    TStandaloneInstrumentMode mode;
    bool modeEnabled, measuringEnabled;
  } states[] = {
      {sisInit, simInstrument, false, false},
      {sisMonitoring, simInstrument, true, false},
      {sisMonitoring, simStandalone, true, true},
      {sisConnected, simStandalone, false, false},
  };
  for (const auto& c : states) {
    // These two act as the instrument's own report. Unlike SetMode they send no request, and so
    // they also work outside monitoring.
    r.instrument->UpdateMode(c.mode);
    r.instrument->UpdateState(c.state);
    EXPECT_EQ(item("Mode")->GetEnabled(), c.modeEnabled) << int(c.state) << int(c.mode);
    EXPECT_EQ(item("Measuring")->GetEnabled(), c.measuringEnabled) << int(c.state) << int(c.mode);
  }
  r.instrument->UpdateStateMessage(QStringLiteral("folder gone"));
  EXPECT_TRUE(item("StateMessage")->GetVisible());

  // While watched, what the connection depends on stays as it is.
  const char* const fixedWhileWatched[] = {"Name", "Hostname", "Password", "MeasurementsPath"};
  for (const char* name : fixedWhileWatched) EXPECT_TRUE(item(name)->GetEnabled()) << name;
  r.instrument->SetMonitorEnabled(true);
  for (const char* name : fixedWhileWatched) EXPECT_TRUE(item(name)->GetEnabled()) << name << ": the monitor is off";
  // A plain field of the test host, whose change tells nobody. The instrument has to be asked to
  // work out again which items can be edited.
  r.host->enabled = true;
  r.instrument->UpdateEditability();
  for (const char* name : fixedWhileWatched) EXPECT_FALSE(item(name)->GetEnabled()) << name;
}

TEST_F(StandaloneInstrument, AFailedDownloadWaitsInItsErrorUntilTheUserSelectsIt) {
  TStandaloneRig r(CaseFolder());
  for (const QString& name : {kWatchedFirstName, kWatchedSecondName}) r.Serve(name, name.toUtf8());
  const std::string path = ("/rpc/measurements/download/" + UrlEncodeName(kWatchedSecondName)).toStdString();
  r.remote.Script(path, {404, "", "no such file"});
  r.instrument->SetMeasurementsDownloadMode(mdmSync);
  r.ScanAndMonitor();
  r.AddRemote({kWatchedFirstName, kWatchedSecondName});
  r.instrument->RequestKick();
  // The newest file is tried first and fails, and the older one is still fetched after it. Settle
  // waits on beyond the second request, so an automatic retry of the failed file would appear as a
  // third one in the comparison.
  ASSERT_TRUE(r.Settle([&] { return r.MeasurementRequests().size() >= 2; }));
  EXPECT_EQ(r.MeasurementRequests(), QStringList({"download/" + kWatchedSecondName, "download/" + kWatchedFirstName}));
  EXPECT_EQ(r.Measurement(kWatchedSecondName)->GetState(), msError);
  EXPECT_TRUE(r.Measurement(kWatchedSecondName)->GetStateMessage().contains(QStringLiteral("404")));
  EXPECT_EQ(r.LocalFiles(), QStringList({kWatchedFirstName}));

  // From now on the same path answers with a body, so the next attempt succeeds. Nothing has asked
  // for the file in the meantime: selecting it is what takes it out of its error.
  r.remote.Script(path, {200, "", "now there"});
  r.Measurement(kWatchedSecondName)->Select();
  EXPECT_EQ(r.Measurement(kWatchedSecondName)->GetState(), msQueuedForDownload);
  ASSERT_TRUE(r.Settle([&] { return r.Measurement(kWatchedSecondName)->GetLocal(); }));
  EXPECT_EQ(r.LocalFiles(), QStringList({kWatchedFirstName, kWatchedSecondName}));
}

TEST_F(StandaloneInstrument, TheStreamsEndDropsTheRemoteOnlyMeasurementsAndSwitchingOffStopsIt) {
  TStandaloneRig r(CaseFolder());
  // The stream ends a moment after its first text; the worker reconnects only after 10 s.
  r.remote.ScriptEvents({{false, {{0, TTestInstrument::TextFrame("{}")}, {400, ""}}, true}});
  r.PutLocal(kWatchedFirstName);
  r.ScanAndMonitor();
  // Makes the first measurement present on both sides, while the second is on the instrument only.
  // When the stream ends, the first stays without its remote mark and the second leaves the list.
  r.Own(kWatchedFirstName)->SetRemote(true);
  r.AddRemote({kWatchedSecondName});
  ASSERT_TRUE(PumpStandaloneUntil([&] { return r.instrument->GetState() == sisDisconnected; }));
  EXPECT_EQ(r.Listed(), QStringList({kWatchedFirstName}));
  EXPECT_FALSE(r.Measurement(kWatchedFirstName)->GetRemote());
  // Compares the whole list: scanning, connecting and the dropped measurement fire no events, and
  // the lost connection is announced once.
  EXPECT_EQ(r.host->events, std::vector<TStandaloneInstrumentEvent>({sieDisconnected}));

  // This comes during the worker's pause before it reconnects, so the worker has to leave that
  // pause and end before the state becomes sisDisabled.
  r.instrument->SetMonitorEnabled(false);
  ASSERT_TRUE(r.Settle([&] { return r.instrument->GetState() == sisDisabled; })) << int(r.instrument->GetState());
  EXPECT_FALSE(r.instrument->WorkerRunning());
  EXPECT_EQ(r.Listed(), QStringList({kWatchedFirstName}));
}

TEST_F(StandaloneInstrument, AFailedDeletionLeavesTheMeasurementInItsError) {
  // The two places where a deletion can fail. With a remote copy the instrument is asked first and
  // answers 500. Without one only the local file is to be removed, and it is no longer there. In
  // both cases the entry stays listed, so that the error can be seen.
  const struct {
    const char* what;
    bool remote;
    const char* error;  // a part of the state message
  } cases[] = {
      {"the instrument refuses", true, "Instrument error"},
      {"the file is gone", false, "Could not delete file"},
  };
  for (const auto& c : cases) {
    TStandaloneRig r(CaseFolder());
    r.PutLocal(kWatchedFirstName);
    r.ScanAndMonitor();
    if (c.remote) {
      r.Own(kWatchedFirstName)->SetRemote(true);
      r.remote.Script(("/rpc/measurements/delete/" + UrlEncodeName(kWatchedFirstName)).toStdString(),
                      {500, "", "card busy"});
    } else {
      // Removed after the scan, so the list still holds the file as local and the deletion tries
      // to remove it.
      ASSERT_TRUE(QFile::remove(r.LocalFolder().filePath(kWatchedFirstName)));
    }
    r.Measurement(kWatchedFirstName)->Delete();
    ASSERT_TRUE(r.Settle([&] { return r.Measurement(kWatchedFirstName)->GetState() == msError; })) << c.what;
    EXPECT_TRUE(r.Measurement(kWatchedFirstName)->GetStateMessage().contains(QString::fromLatin1(c.error)))
        << c.what << ": " << r.Measurement(kWatchedFirstName)->GetStateMessage().toStdString();
    EXPECT_EQ(r.Listed(), QStringList({kWatchedFirstName})) << c.what;
  }
}

TEST_F(StandaloneInstrument, ARedirectedDownloadInTransferModeKeepsTheInstrumentsCopy) {
  // In transfer mode a download taken for complete is followed by deleting the instrument's copy.
  // Following the redirect would store a web page under the measurement's name and then delete the
  // real data, so each of these answers has to count as a failure.
  for (const int status : {301, 302, 303, 307}) {
    TStandaloneRig r(CaseFolder());
    r.remote.Script(("/rpc/measurements/download/" + UrlEncodeName(kWatchedFirstName)).toStdString(),
                    {status, "", "moved", {{"Location", "/index.html"}}});
    // The redirect's target answers with 200, so a client that followed it would succeed and the
    // checks below would fail.
    r.remote.Script("/index.html", {200, "", "<html>the instrument's start page</html>"});
    r.instrument->SetMeasurementsDownloadMode(mdmTransfer);
    r.ScanAndMonitor();
    r.AddRemote({kWatchedFirstName});
    r.instrument->RequestKick();
    ASSERT_TRUE(r.Settle([&] { return r.Measurement(kWatchedFirstName)->GetState() == msError; })) << status;
    EXPECT_TRUE(r.Measurement(kWatchedFirstName)->GetStateMessage().contains(QString::number(status)))
        << status << ": " << r.Measurement(kWatchedFirstName)->GetStateMessage().toStdString();
    EXPECT_EQ(r.MeasurementRequests(), QStringList({"download/" + kWatchedFirstName})) << status << ": nothing deleted";
    // Looks for ".kxs" anywhere in a name, where LocalFiles wants it at the end, so that a partly
    // written file with a further suffix would be found too.
    EXPECT_TRUE(r.LocalFolder().entryList(QDir::Files).filter(QStringLiteral(".kxs")).isEmpty()) << status;
    EXPECT_FALSE(r.Measurement(kWatchedFirstName)->GetLocal()) << status;
    EXPECT_TRUE(r.Measurement(kWatchedFirstName)->GetRemote()) << status;
  }
}

TEST_F(StandaloneInstrument, ADownloadAnsweredWithAForbiddenLogsInAnewAndKeepsTheSecondBody) {
  TStandaloneRig r(CaseFolder());
  r.remote.Script(("/rpc/measurements/download/" + UrlEncodeName(kWatchedFirstName)).toStdString(),
                  {200, "", "second body", {}, 0, true, "<html>log in</html>"});
  r.ScanAndMonitor();
  r.AddRemote({kWatchedFirstName});
  // The instrument forgets the login it has just given and answers with its login page.
  r.Measurement(kWatchedFirstName)->Select();
  // No kick is requested here: selecting a measurement that is not local is enough to have it
  // fetched.
  ASSERT_TRUE(r.Settle([&] { return r.Measurement(kWatchedFirstName)->GetLocal(); }));
  QFile local(r.LocalFolder().filePath(kWatchedFirstName));
  ASSERT_TRUE(local.open(QIODevice::ReadOnly));
  EXPECT_EQ(local.readAll(), QByteArray("second body"));
  int logins = 0;
  // Adds 1 for each login. Two are expected, the one in force when the file was first asked for
  // and the one that the 403 caused.
  for (const TTestInstrument::TRequest& q : r.remote.Requests()) logins += q.target == "/rpc/login";
  EXPECT_EQ(logins, 2);
}

TEST_F(StandaloneInstrument, AMeasurementReportedOnTheStreamIsTransferredAndItsActionsFire) {
  TStandaloneRig r(CaseFolder());
  // An empty list marked as its last chunk tells the instrument that the list is complete, which
  // takes it to sisMonitoring. That is why this test does without ScanAndMonitor and AddRemote and
  // lets both come from the stream.
  const std::string listed = R"({"event":"measurements","params":{"names":[],"last_chunk":true}})";
  const std::string reported =
      "{\"event\":\"measurement\",\"params\":{\"name\":\"" + kWatchedFirstName.toStdString() + "\"}}";
  r.remote.ScriptEvents(
      {{false, {{0, TTestInstrument::TextFrame(listed)}, {300, TTestInstrument::TextFrame(reported)}}, false}});
  r.Serve(kWatchedFirstName, "measured on its own");
  r.instrument->SetMeasurementsDownloadMode(mdmTransfer);
  const QString logFile = r.root.filePath(QStringLiteral("actions.log"));
  AddStandaloneLogAction(*r.instrument,
                         StandaloneEventBit(sieMeasurement) | StandaloneEventBit(sieMeasurementDownloaded), logFile,
                         QStringLiteral("{Event}: {MeasurementNameExt} of {InstrumentName}"));
  // Must stay silent: the stream stays open, so the word "lost" may not turn up in the log
  // compared below.
  AddStandaloneLogAction(*r.instrument, StandaloneEventBit(sieDisconnected), logFile, QStringLiteral("lost"));

  r.host->enabled = true;
  r.instrument->SetMonitorEnabled(true);
  r.instrument->Kick(skrStart);
  // Waits for two requests, the download and the deletion that transfer mode sends after it.
  ASSERT_TRUE(r.Settle([&] { return r.MeasurementRequests().size() >= 2; }))
      << int(r.instrument->GetState()) << ' ' << r.MeasurementRequests().join(u' ').toStdString();
  EXPECT_EQ(r.instrument->GetState(), sisMonitoring);
  EXPECT_EQ(r.MeasurementRequests(), QStringList({"download/" + kWatchedFirstName, "delete/" + kWatchedFirstName}));
  ASSERT_EQ(r.Listed(), QStringList({kWatchedFirstName}));
  EXPECT_TRUE(r.Measurement(kWatchedFirstName)->GetLocal());
  EXPECT_FALSE(r.Measurement(kWatchedFirstName)->GetRemote());
  // Lists the whole folder instead of the measurements alone, which shows that the download left
  // no temporary file beside the two expected ones.
  EXPECT_EQ(r.LocalFolder().entryList(QDir::Files, QDir::Name),
            QStringList({kWatchedFirstName, QStringLiteral("status.db")}));
  QFile local(r.LocalFolder().filePath(kWatchedFirstName));
  ASSERT_TRUE(local.open(QIODevice::ReadOnly));
  EXPECT_EQ(local.readAll(), QByteArray("measured on its own"));

  const QString name = r.instrument->GetName();
  EXPECT_EQ(StandaloneLogLines(logFile),
            QStringList(
                {StandaloneInstrumentEventText(sieMeasurement) + ": " + kWatchedFirstName + " of " + name,
                 StandaloneInstrumentEventText(sieMeasurementDownloaded) + ": " + kWatchedFirstName + " of " + name}));
  EXPECT_EQ(r.host->events, std::vector<TStandaloneInstrumentEvent>({sieMeasurement, sieMeasurementDownloaded}));
}

TEST_F(StandaloneInstrument, SavesAndLoadsItsActionList) {
  TStandaloneRig r(CaseFolder());
  const QString logFile = r.root.filePath(QStringLiteral("saved.log"));
  AddStandaloneLogAction(*r.instrument, StandaloneEventBit(sieMeasurement) | StandaloneEventBit(sieMeasuringError),
                         logFile, QStringLiteral("first"));
  AddStandaloneLogAction(*r.instrument, StandaloneEventBit(sieDisconnected), logFile, QStringLiteral("second"))
      ->SetHoldOffTime(30);
  TStandaloneChunkFile file;
  const PChunkItem chunk = file.Save(r.instrument.get());
  ASSERT_TRUE(chunk);

  const QStringList tree = WalkStandaloneInstrumentChunks(file.mem.Data());
  ASSERT_FALSE(tree.isEmpty());
  EXPECT_EQ(tree[0], "RIFF SAI ") << tree.join(u'\n').toStdString();
  // The indentation shows the nesting: the action list has to lie inside the instrument's chunk,
  // and the two actions have to follow it.
  const qsizetype list = tree.indexOf(QRegularExpression(QStringLiteral("^ +RIFF EASM$")));
  // A missing chunk gives -1, and 0 is the instrument's own line, so a proper find is greater than
  // 0.
  ASSERT_GT(list, 0) << tree.join(u'\n').toStdString();
  EXPECT_EQ(tree.filter(QRegularExpression(QStringLiteral("^ +RIFF EASI$"))).size(), 2)
      << tree.join(u'\n').toStdString();
  EXPECT_GT(tree.indexOf(QRegularExpression(QStringLiteral("^ +RIFF EASI$"))), list);

  ComPtr<TStandaloneInstrument> loaded = NewStandaloneInstrument(r.host.get());
  loaded->LoadFromIFFStream(file.iff.get(), chunk, 0);
  ASSERT_EQ(loaded->EventActions().GetCount(), 2);
  const struct {
    TStandaloneInstrumentEvents triggers;
    const char* line;
    double holdOff;
  } expected[] = {
      {StandaloneEventBit(sieMeasurement) | StandaloneEventBit(sieMeasuringError), "first", 0},
      {StandaloneEventBit(sieDisconnected), "second", 30},
  };
  // The actions have to come back in the order they were added, each with its own values. The
  // first was saved without a hold-off time and reads as 0.
  for (int32_t i = 0; i < 2; ++i) {
    auto* action = dynamic_cast<TEventActionStandaloneInstruments*>(loaded->EventActions().GetItem(i).get());
    ASSERT_TRUE(action) << i;
    EXPECT_EQ(action->Triggers(), expected[i].triggers) << i;
    EXPECT_EQ(action->Action(), eatLog) << i;
    EXPECT_EQ(action->Filename(), logFile) << i;
    EXPECT_EQ(action->MessageText(), QLatin1String(expected[i].line)) << i;
    EXPECT_EQ(action->HoldOffTime(), expected[i].holdOff) << i;
  }
  // The loaded actions fire for the loaded instrument.
  loaded->FireEvent(sieDisconnected);
  // The first action is loaded too but has other triggers, so one line is expected and not two.
  EXPECT_EQ(StandaloneLogLines(logFile), QStringList({"second"}));
  loaded->HideNotify();
}

TEST_F(StandaloneInstrument, ItsActionsAreTestedWithItsFirstMeasurementASampleOrItself) {
  // A test run picks one of the action's triggers, or a new measurement if it has none. For a
  // measurement event it takes the first listed measurement, or the sample name when the list is
  // empty. A lost connection concerns the instrument itself, so its measurement field is empty
  // although one is listed.
  const struct {
    const char* what;
    TStandaloneInstrumentEvents triggers;
    bool listed;
    TStandaloneInstrumentEvent event;
    QString measurement;
  } cases[] = {
      {"a new measurement, none listed", StandaloneEventBit(sieMeasurement), false, sieMeasurement,
       QString::fromUtf16(kSampleMeasurementName)},
      {"a download, one listed", StandaloneEventBit(sieMeasurementDownloaded) | StandaloneEventBit(sieDisconnected),
       true, sieMeasurementDownloaded, kWatchedFirstName},
      {"a lost connection", StandaloneEventBit(sieDisconnected) | StandaloneEventBit(sieMeasuringOK), true,
       sieDisconnected, QString()},
      {"no trigger", 0, false, sieMeasurement, QString::fromUtf16(kSampleMeasurementName)},
  };
  for (const auto& c : cases) {
    TStandaloneRig r(CaseFolder());
    if (c.listed) r.AddRemote({kWatchedFirstName});
    r.instrument->SetMeasurementsPath(QStringLiteral("runs"));
    const QString logFile = r.root.filePath(QStringLiteral("test.log"));
    // Test has written its line by the time it returns, so the log is read without pumping. For
    // the download case the line is the event's text, the first watched name, the instrument's
    // name and "runs", joined by bars. The last field is the path as it was set, not the full
    // folder.
    AddStandaloneLogAction(*r.instrument, c.triggers, logFile,
                           QStringLiteral("{Event}|{MeasurementNameExt}|{InstrumentName}|{InstrumentMeasurementsPath}"))
        ->Test();
    EXPECT_EQ(StandaloneLogLines(logFile), QStringList({StandaloneInstrumentEventText(c.event) + u'|' + c.measurement +
                                                        u'|' + r.instrument->GetName() + QStringLiteral("|runs")}))
        << c.what;
    EXPECT_EQ(r.Listed(), c.listed ? QStringList({kWatchedFirstName}) : QStringList())
        << c.what << ": the sample stays out";
  }
}

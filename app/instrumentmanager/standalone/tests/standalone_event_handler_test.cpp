#include "instrumentmanager/standalone/standalone_event_handler.h"

#include "core/resources/kx_strings.h"
#include "instrumentmanager/standalone/event_stream_worker.h"
#include "instrumentmanager/standalone/measurements.h"
#include "instrumentmanager/standalone/standalone_event_target.h"
#include "instrumentmanager/standalone/standalone_instrument_values.h"
#include "instrumentmanager/standalone/tests/test_instrument.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <functional>
#include <random>
#include <vector>

namespace {

const char* HandlerEventName(TStandaloneInstrumentEvent event) {
  static const char* const names[] = {"sieMeasurement",  "sieMeasurementDownloaded", "sieReconnected",
                                      "sieDisconnected", "sieMeasuringStarted",      "sieMeasuringStopped",
                                      "sieModeSwitched", "sieMeasuringWarning",      "sieMeasuringError",
                                      "sieMeasuringOK"};
  return names[event];
}

// An instrument as far as its event handling reaches it: it records, in order, what the handler
// asked of it and the events its values fired.
class TRecordingEventTarget : public IStandaloneEventTarget {
 public:
  TRecordingEventTarget() : own(new TMeasurements(nullptr)), all(new TMeasurementsMulti(nullptr)) {
    own->RunAfterConstruction();
    all->RunAfterConstruction();
    values.OnEvent = [this](TStandaloneInstrumentEvent event) { FireEvent(event, nullptr); };
  }
  ~TRecordingEventTarget() { values.OnEvent = nullptr; }

  TStandaloneInstrumentValues& Values() override { return values; }
  TMeasurements& Measurements() override { return *own; }
  void HoldMeasurementChanges() override {
    all->HoldChanges();
    own->HoldChanges();
  }
  void ReleaseMeasurementChanges() override {
    own->ReleaseChanges();
    all->ReleaseChanges();
  }
  QString Hostname() override { return hostname; }
  ComPtr<TStandaloneMeasurement> RegisterMeasurement(const QString& name) override {
    ComPtr<TStandaloneMeasurement> measurement = own->AddMeasurement(name);
    all->AddExisting(measurement.get());
    values.AdjustUnviewedCount(1);
    actions << QStringLiteral("register ") + name;
    return measurement;
  }
  void RequestKick() override { actions << QStringLiteral("kick"); }
  void FireEvent(TStandaloneInstrumentEvent event, IInterface* context) override {
    QString text = QStringLiteral("fire ") + QLatin1StringView(HandlerEventName(event));
    if (const ComPtr<IMeasurement> measurement = QueryAs<IMeasurement>(context)) text += u' ' + measurement->GetName();
    actions << text;
  }
  void LogError(const QString& text) override { errors << text; }

  // "a:L b:LR c:R": the measurements with their Local and Remote flags.
  void Prepare(const QString& listed) {
    for (const QString& entry : listed.split(u' ', Qt::SkipEmptyParts)) {
      const QStringList parts = entry.split(u':');
      ComPtr<TStandaloneMeasurement> measurement = RegisterMeasurement(parts[0]);
      measurement->SetLocal(parts[1].contains(u'L'));
      measurement->SetRemote(parts[1].contains(u'R'));
    }
    actions.clear();
  }
  static QString Listing(TMeasurementsBase& list) {
    QStringList entries;
    for (int32_t i = 0; i < list.GetMeasurementsCount(); ++i) {
      const ComPtr<IMeasurement> m = list.GetMeasurement(i);
      entries << m->GetName() + u':' + QLatin1StringView(m->GetLocal() ? "L" : "") +
                     QLatin1StringView(m->GetRemote() ? "R" : "");
    }
    return entries.join(u' ');
  }
  QStringList Names(TMeasurementsBase& list) {
    QStringList names;
    for (int32_t i = 0; i < list.GetMeasurementsCount(); ++i) names << list.GetMeasurement(i)->GetName();
    return names;
  }

  TStandaloneInstrumentValues values;
  ComPtr<TMeasurements> own;
  ComPtr<TMeasurementsMulti> all;
  QString hostname = QStringLiteral("127.0.0.1:1");
  QStringList actions;
  QStringList errors;
};

// Log texts of the instrument, beside whatever texts the table already holds.
void AddHandlerLogTexts() {
  if (!UIStrings) UIStrings = std::make_unique<TKXIDWideStrings>();
  UIStrings->AddItem(0x1008E0, QStringLiteral("Recording"));
  UIStrings->AddItem(0x1008E1, QStringLiteral("Card error: %s"));
}

void ReachHandlerState(TStandaloneInstrumentValues& values, TStandaloneInstrumentState state) {
  for (const TStandaloneInstrumentState step : {sisPreConnecting, sisConnecting, sisConnected, sisMonitoring}) {
    if (values.State() == state) return;
    values.UpdateState(step);
  }
}

// "#0", "#1", "#2": the worker's states; "#end": the worker ended; anything else an event text.
void DeliverToHandler(TStandaloneEventHandler& handler, const QByteArray& message) {
  if (message == "#end")
    handler.WorkerTerminated();
  else if (message.startsWith('#'))
    handler.WorkerStateChanged(TMonitorInstrumentWorkerState(message.mid(1).toInt()));
  else
    handler.WorkerEvent(message);
}

struct THandlerStart {
  TStandaloneInstrumentState state = sisConnected;
  TStandaloneInstrumentMode mode = simInstrument;
  bool measuring = false;
  const char* listed = "";
};

struct THandlerOutcome {
  const char* listed;
  const char* actions;
  TStandaloneInstrumentState state;
};

TEST(StandaloneEventHandler, EventsAndWorkerStates) {
  const THandlerStart monitoring{sisMonitoring};
  const THandlerStart measuring{sisMonitoring, simStandalone, true};
  const struct {
    const char* what;
    THandlerStart start;
    std::vector<QByteArray> messages;
    THandlerOutcome outcome;
  } cases[] = {
      {"a chunk without last_chunk lists its names and stays connected",
       {},
       {R"({"event":"measurements","params":{"names":["b.kxs","a.kxs"]}})"},
       {"a.kxs:R b.kxs:R", "register b.kxs|register a.kxs|kick", sisConnected}},
      {"the last chunk enters monitoring",
       {},
       {R"({"event":"measurements","params":{"names":["a.kxs"],"last_chunk":false}})",
        R"({"event":"measurements","params":{"names":["b.kxs"],"last_chunk":true}})"},
       {"a.kxs:R b.kxs:R", "register a.kxs|kick|register b.kxs|kick", sisMonitoring}},
      {"a listed name is marked remote, not registered again",
       {sisConnected, simInstrument, false, "a.kxs:L"},
       {R"({"event":"measurements","params":{"names":["a.kxs","c.kxs","c.kxs"],"last_chunk":true}})"},
       {"a.kxs:LR c.kxs:R", "register c.kxs|kick", sisMonitoring}},
      {"names that are no plain file names are only listed",
       {},
       {R"({"event":"measurements","params":{"names":["../up.kxs","a/b.kxs",""]}})"},
       {":R ../up.kxs:R a/b.kxs:R", "register ../up.kxs|register a/b.kxs|register |kick", sisConnected}},
      {"a new measurement fires with itself as context",
       monitoring,
       {R"({"event":"measurement","params":{"name":"m.kxs"}})"},
       {"m.kxs:R", "register m.kxs|fire sieMeasurement m.kxs|kick", sisMonitoring}},
      {"a repeated measurement fires once",
       monitoring,
       {R"({"event":"measurement","params":{"name":"m.kxs"}})", R"({"event":"measurement","params":{"name":"m.kxs"}})"},
       {"m.kxs:R", "register m.kxs|fire sieMeasurement m.kxs|kick", sisMonitoring}},
      {"a measurement listed from a chunk fires nothing",
       {sisMonitoring, simInstrument, false, "m.kxs:R"},
       {R"({"event":"measurement","params":{"name":"m.kxs"}})"},
       {"m.kxs:R", "", sisMonitoring}},
      {"a remote-only measurement deleted leaves the lists",
       {sisMonitoring, simInstrument, false, "a.kxs:R b.kxs:LR"},
       {R"({"event":"measurement_deleted","params":{"name":"a.kxs"}})"},
       {"b.kxs:LR", "", sisMonitoring}},
      {"a local measurement deleted stays without its remote mark",
       {sisMonitoring, simInstrument, false, "a.kxs:R b.kxs:LR"},
       {R"({"event":"measurement_deleted","params":{"name":"b.kxs"}})"},
       {"a.kxs:R b.kxs:L", "kick", sisMonitoring}},
      {"deleting an unlisted name changes nothing",
       {sisMonitoring, simInstrument, false, "a.kxs:R"},
       {R"({"event":"measurement_deleted","params":{"name":"z.kxs"}})"},
       {"a.kxs:R", "", sisMonitoring}},
      {"settings switching mode and measuring while monitoring fire both",
       monitoring,
       {R"({"event":"settings","params":{"measuring_mode":"Standalone","standalone_enabled":true}})"},
       {"", "fire sieModeSwitched|fire sieMeasuringStarted", sisMonitoring}},
      {"settings before monitoring fire the mode switch only",
       {},
       {R"({"event":"settings_changed","params":{"measuring_mode":"Standalone","standalone_enabled":true}})"},
       {"", "fire sieModeSwitched", sisConnected}},
      {"an unknown mode keeps the mode",
       measuring,
       {R"({"event":"settings","params":{"measuring_mode":"Demo","standalone_enabled":false}})"},
       {"", "fire sieMeasuringStopped", sisMonitoring}},
      {"unchanged settings fire nothing",
       measuring,
       {R"({"event":"settings","params":{"measuring_mode":"Standalone","standalone_enabled":true}})"},
       {"", "", sisMonitoring}},
      {"a warning while measuring fires",
       measuring,
       {R"({"event":"standalone_log","params":{"KXID":1050848,"STATUS":"WARNING"}})"},
       {"", "fire sieMeasuringWarning", sisMonitoring}},
      {"an error of the changed log while measuring fires",
       measuring,
       {R"({"event":"standalone_log_changed","params":{"KXID":1050849,"VALUES":[{"VALUE":"disk full"}],"STATUS":"ERROR"}})"},
       {"", "fire sieMeasuringError", sisMonitoring}},
      {"a warning while not measuring fires nothing",
       monitoring,
       {R"({"event":"standalone_log","params":{"KXID":1050848,"STATUS":"WARNING"}})"},
       {"", "", sisMonitoring}},
      {"events without effect",
       {sisMonitoring, simInstrument, false, "a.kxs:R"},
       {R"({"event":"alive"})", R"({"event":"connect","params":{}})", R"({"event":"firmware","params":{"x":1}})",
        "not json", "", "[1,2]", "17", R"("measurement")"},
       {"a.kxs:R", "", sisMonitoring}},
      {"the first connection fires nothing", {sisPreConnecting}, {"#1", "#2"}, {"", "", sisConnected}},
      {"a lost connection keeps only the local copies, and the reconnection fires",
       {sisMonitoring, simInstrument, false, "a.kxs:R b.kxs:LR c.kxs:L d.kxs:R"},
       {"#0", "#1", "#2"},
       {"b.kxs:L c.kxs:L", "fire sieDisconnected|fire sieReconnected", sisConnected}},
      {"the worker's end disables and asks for a kick",
       {sisMonitoring, simInstrument, false, "a.kxs:R b.kxs:LR"},
       {"#end"},
       {"b.kxs:L", "kick", sisDisabled}},
      {"a state the worker does not have changes nothing", monitoring, {"#7"}, {"", "", sisMonitoring}},
  };
  for (const auto& c : cases) {
    TRecordingEventTarget target;
    ReachHandlerState(target.values, c.start.state);
    target.values.UpdateMode(c.start.mode);
    target.values.UpdateMeasuring(c.start.measuring);
    target.Prepare(QString::fromLatin1(c.start.listed));
    TStandaloneEventHandler handler(target);
    for (const QByteArray& message : c.messages) DeliverToHandler(handler, message);
    EXPECT_EQ(TRecordingEventTarget::Listing(*target.own), QString::fromLatin1(c.outcome.listed)) << c.what;
    EXPECT_EQ(target.Names(*target.all), target.Names(*target.own)) << c.what << ": the monitor's list follows";
    EXPECT_EQ(target.actions.join(u'|'), QString::fromLatin1(c.outcome.actions)) << c.what;
    EXPECT_EQ(target.values.State(), c.outcome.state) << c.what;
    EXPECT_TRUE(target.errors.isEmpty()) << c.what << ": " << target.errors.join(u'\n').toStdString();
  }
}

TEST(StandaloneEventHandler, SettingsAndLogEntriesReachTheValues) {
  AddHandlerLogTexts();
  const struct {
    QByteArray message;
    TStandaloneInstrumentMode mode;
    bool measuring;
    QString text;
    TMeasuringStatus status;
  } cases[] = {
      {R"({"event":"settings","params":{"measuring_mode":"Standalone","standalone_enabled":true}})", simStandalone,
       true, QString(), msuUnknown},
      {R"({"event":"settings","params":{"measuring_mode":"Instrument","standalone_enabled":false}})", simInstrument,
       false, QString(), msuUnknown},
      {R"({"event":"standalone_log","params":{"KXID":1050848,"STATUS":"INFO"}})", simInstrument, false,
       QStringLiteral("Recording"), msuOK},
      {R"({"event":"standalone_log","params":{"KXID":1050849,"VALUES":[{"VALUE":"disk full"}],"STATUS":"ERROR"}})",
       simInstrument, false, QStringLiteral("Card error: disk full"), msuError},
      // A text ID without a text gives an empty text; the status still counts.
      {R"({"event":"standalone_log","params":{"KXID":999,"STATUS":"WARNING"}})", simInstrument, false, QString(),
       msuWarning},
      // A text ID that is no integer ends the entry: no text and no status.
      {R"({"event":"standalone_log","params":{"KXID":"1050848","STATUS":"ERROR"}})", simInstrument, false, QString(),
       msuUnknown},
      {R"({"event":"standalone_log","params":{"KXID":1050848.5,"STATUS":"ERROR"}})", simInstrument, false, QString(),
       msuUnknown},
      // A wrong part after the text keeps the text reached.
      {R"({"event":"standalone_log","params":{"KXID":1050848,"VALUES":7,"STATUS":"ERROR"}})", simInstrument, false,
       QStringLiteral("Recording"), msuUnknown},
      {R"({"event":"standalone_log","params":"KXID"})", simInstrument, false, QString(), msuUnknown},
      {R"({"event":"standalone_log"})", simInstrument, false, QString(), msuUnknown},
  };
  for (const auto& c : cases) {
    TRecordingEventTarget target;
    ReachHandlerState(target.values, sisMonitoring);
    // A previous entry that the new one replaces.
    target.values.UpdateMeasuringStatusMessage(QStringLiteral("earlier"));
    target.values.UpdateMeasuringStatus(msuWarning);
    TStandaloneEventHandler handler(target);
    handler.WorkerEvent(c.message);
    const std::string what = c.message.toStdString();
    EXPECT_EQ(target.values.Mode(), c.mode) << what;
    EXPECT_EQ(target.values.Measuring(), c.measuring) << what;
    if (c.message.contains("standalone_log")) {
      EXPECT_EQ(target.values.MeasuringStatusMessage(), c.text) << what;
      EXPECT_EQ(target.values.MeasuringStatus(), c.status) << what;
    }
    EXPECT_TRUE(target.errors.isEmpty()) << what;
  }
}

// A wrong or missing key ends the handling of its event: what came before stays applied, the
// rest is not done, and the error is logged.
TEST(StandaloneEventHandler, AMalformedEventEndsWithWhatWasAppliedBeforeAndIsLogged) {
  const struct {
    QByteArray message;
    THandlerOutcome outcome;
    TStandaloneInstrumentMode mode;
  } cases[] = {
      {R"({"event":"measurements","params":{"names":["a.kxs",5,"b.kxs"],"last_chunk":true}})",
       {"a.kxs:R", "register a.kxs", sisConnected},
       simInstrument},
      {R"({"event":"measurements","params":{"names":["a.kxs"],"last_chunk":"yes"}})",
       {"a.kxs:R", "register a.kxs", sisConnected},
       simInstrument},
      {R"({"event":"measurements","params":{"names":"a.kxs","last_chunk":true}})",
       {"", "", sisConnected},
       simInstrument},
      {R"({"event":"measurements","params":{"last_chunk":true}})", {"", "", sisConnected}, simInstrument},
      {R"({"event":"measurements"})", {"", "", sisConnected}, simInstrument},
      {R"({"event":"measurement","params":{"name":7}})", {"", "", sisConnected}, simInstrument},
      {R"({"event":"measurement","params":{}})", {"", "", sisConnected}, simInstrument},
      {R"({"event":"measurement","params":["a.kxs"]})", {"", "", sisConnected}, simInstrument},
      {R"({"event":"measurement_deleted","params":{"name":null}})", {"", "", sisConnected}, simInstrument},
      {R"({"event":"settings","params":{"measuring_mode":"Standalone","standalone_enabled":"on"}})",
       {"", "fire sieModeSwitched", sisConnected},
       simStandalone},
      {R"({"event":"settings","params":{"measuring_mode":"Standalone"}})",
       {"", "fire sieModeSwitched", sisConnected},
       simStandalone},
      {R"({"event":"settings","params":{"measuring_mode":2,"standalone_enabled":true}})",
       {"", "", sisConnected},
       simInstrument},
      {R"({"event":"settings_changed"})", {"", "", sisConnected}, simInstrument},
      {R"({"params":{"name":"a.kxs"}})", {"", "", sisConnected}, simInstrument},
      {R"({"event":5,"params":{"name":"a.kxs"}})", {"", "", sisConnected}, simInstrument},
  };
  for (const auto& c : cases) {
    TRecordingEventTarget target;
    ReachHandlerState(target.values, sisConnected);
    TStandaloneEventHandler handler(target);
    handler.WorkerEvent(c.message);
    const std::string what = c.message.toStdString();
    EXPECT_EQ(TRecordingEventTarget::Listing(*target.own), QString::fromLatin1(c.outcome.listed)) << what;
    EXPECT_EQ(target.actions.join(u'|'), QString::fromLatin1(c.outcome.actions)) << what;
    EXPECT_EQ(target.values.State(), c.outcome.state) << what;
    EXPECT_EQ(target.values.Mode(), c.mode) << what;
    EXPECT_FALSE(target.values.Measuring()) << what;
    ASSERT_EQ(target.errors.size(), 1) << what;
    EXPECT_TRUE(target.errors[0].contains(target.hostname)) << target.errors[0].toStdString();
  }
}

TEST(StandaloneEventHandler, AnAbandonedChunkStillReleasesBothLists) {
  TRecordingEventTarget target;
  int ownReports = 0, allReports = 0;
  target.own->OnMeasurementsChanged = [&](TMeasurementsBase*) { ++ownReports; };
  target.all->OnMeasurementsChanged = [&](TMeasurementsBase*) { ++allReports; };
  TStandaloneEventHandler handler(target);
  handler.WorkerEvent(R"({"event":"measurements","params":{"names":["a.kxs","b.kxs",false]}})");
  EXPECT_EQ(ownReports, 1) << "one report for the batch, after it";
  EXPECT_EQ(allReports, 1);
  target.own->DoChanged();
  target.all->DoChanged();
  EXPECT_EQ(ownReports, 2) << "the lists are not left held";
  EXPECT_EQ(allReports, 2);
  target.own->OnMeasurementsChanged = nullptr;
  target.all->OnMeasurementsChanged = nullptr;
}

// Cut and altered event texts, as a damaged stream delivers them, never crash the handler and
// leave both lists alike and sorted.
TEST(StandaloneEventHandler, CutAndAlteredEventsNeverBreakIt) {
  const std::vector<QByteArray> samples = {
      R"({"event":"measurements","params":{"names":["b.kxs","a.kxs","../c"],"last_chunk":true}})",
      R"({"event":"measurement","params":{"name":"m.kxs"}})",
      R"({"event":"measurement_deleted","params":{"name":"a.kxs"}})",
      R"({"event":"settings","params":{"measuring_mode":"Standalone","standalone_enabled":true}})",
      R"({"event":"standalone_log","params":{"KXID":1050849,"VALUES":[{"VALUE":"x"},{"VALUE":3}],"STATUS":"ERROR"}})",
  };
  const QByteArray replacements[] = {"\"",   "{",    "}",       "[",      "]",
                                     ",",    ":",    "0",       "-1e400", "true",
                                     "null", "\"\"", "\\u0000", "\xff",   "9999999999999999999"};
  std::mt19937 random(20261220);
  TRecordingEventTarget target;
  TStandaloneEventHandler handler(target);
  const auto deliverAll = [&](const QByteArray& text) {
    handler.WorkerEvent(text);
    if (random() % 16 == 0) handler.WorkerStateChanged(TMonitorInstrumentWorkerState(random() % 3));
  };
  for (const QByteArray& sample : samples) {
    for (qsizetype length = 0; length <= sample.size(); ++length) deliverAll(sample.left(length));
    for (int round = 0; round < 400; ++round) {
      QByteArray text = sample;
      for (int edits = 1 + int(random() % 3); edits > 0; --edits) {
        const qsizetype at = qsizetype(random() % uint32_t(text.size()));
        const QByteArray& with = replacements[random() % std::size(replacements)];
        if (random() % 2)
          text.replace(at, 1, with);
        else
          text.insert(at, with);
      }
      deliverAll(text);
    }
  }
  const QStringList names = target.Names(*target.own);
  EXPECT_EQ(target.Names(*target.all), names);
  QStringList sorted = names;
  std::sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return CompareMeasurementNames(a, b) < 0; });
  EXPECT_EQ(names, sorted);
}

bool WaitForHandler(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 60000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

TEST(StandaloneEventHandler, FollowsTheInstrumentsStreamUntilStopped) {
  TTestInstrument instrument;
  instrument.ScriptEvents(
      {{false,
        {{0, TTestInstrument::TextFrame(R"({"event":"measurements","params":{"names":["a.kxs"],"last_chunk":true}})")},
         {5, TTestInstrument::TextFrame(R"({"event":"measurement","params":{"name":"b.kxs"}})")}},
        false}});
  TRecordingEventTarget target;
  target.hostname = instrument.Host();
  target.values.UpdateState(sisPreConnecting);
  {
    TStandaloneEventHandler handler(target);
    handler.StartMonitorWorker();
    ASSERT_TRUE(WaitForHandler([&] { return target.own->GetMeasurementsCount() == 2; }));
    EXPECT_EQ(target.values.State(), sisMonitoring);
    EXPECT_EQ(target.actions.join(u'|'), "register a.kxs|kick|register b.kxs|fire sieMeasurement b.kxs|kick");

    target.actions.clear();
    handler.StopMonitorWorker();
    EXPECT_EQ(target.values.State(), sisMonitoring) << "the end arrives later";
    ASSERT_TRUE(WaitForHandler([&] { return target.values.State() == sisDisabled; }));
    EXPECT_EQ(target.own->GetMeasurementsCount(), 0) << "nothing was local";
    EXPECT_EQ(target.actions.join(u'|'), "kick");

    target.values.UpdateState(sisPreConnecting);
    handler.StartMonitorWorker();
    ASSERT_TRUE(WaitForHandler([&] { return target.values.State() == sisMonitoring; }));
  }
  EXPECT_EQ(instrument.EventConnections(), 2);
}

}  // namespace

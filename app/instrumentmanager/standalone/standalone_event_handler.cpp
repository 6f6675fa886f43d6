/*
 * Applies the event stream of one instrument to its target. The worker's callbacks arrive as state
 * changes and raw frames; a frame is parsed, chosen by its "event" name and handed to one Apply
 * method, which reads its values by dotted path and raises when one is missing or of the wrong
 * type. WorkerEvent catches that and logs it, so one bad event does not stop the next. Measurement
 * names are looked up before they are registered, which keeps repeated announcements from adding
 * duplicates.
 */
#include "instrumentmanager/standalone/standalone_event_handler.h"

#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "instrumentmanager/standalone/event_stream_worker.h"
#include "instrumentmanager/standalone/measurements.h"
#include "instrumentmanager/standalone/standalone_event_target.h"
#include "instrumentmanager/standalone/standalone_instrument_values.h"
#include "instrumentmanager/standalone/standalone_log_entry.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaObject>
#include <QObject>

namespace {

// The value at a dotted path such as "params.name"; undefined when a step is missing or no object.
QJsonValue EventValueAt(const QJsonObject& event, QLatin1StringView path) {
  // For "params.name" the dot is at 6: "params" is read as the parent and "name" is looked up
  // inside it by the recursive call. A key that itself contains a dot cannot be reached this way.
  const qsizetype dot = path.indexOf(QLatin1Char('.'));
  if (dot < 0) return event.value(path);
  const QJsonValue parent = event.value(path.left(dot));
  if (!parent.isObject()) return QJsonValue(QJsonValue::Undefined);
  return EventValueAt(parent.toObject(), path.mid(dot + 1));
}

[[noreturn]] void RaiseEventKeyError(QLatin1StringView path, const char* kind) {
  throw EConvertError(QStringLiteral("\"%1\" is missing or not %2").arg(path, QLatin1StringView(kind)));
}

QString EventTextAt(const QJsonObject& event, QLatin1StringView path) {
  const QJsonValue value = EventValueAt(event, path);
  // There is no conversion: a number is refused just like a missing key, since neither is a
  // string.
  if (!value.isString()) RaiseEventKeyError(path, "a text");
  return value.toString();
}

bool EventFlagAt(const QJsonObject& event, QLatin1StringView path) {
  const QJsonValue value = EventValueAt(event, path);
  // Only JSON true and false pass; 0, 1 or "true" raise.
  if (!value.isBool()) RaiseEventKeyError(path, "true or false");
  return value.toBool();
}

QJsonArray EventArrayAt(const QJsonObject& event, QLatin1StringView path) {
  const QJsonValue value = EventValueAt(event, path);
  if (!value.isArray()) RaiseEventKeyError(path, "an array");
  return value.toArray();
}

ComPtr<TStandaloneMeasurement> ListedMeasurement(TMeasurements& list, const QString& name) {
  // Null for an unknown name and also for a listed object of another type; callers treat both as
  // not listed.
  return ComPtr<TStandaloneMeasurement>(dynamic_cast<TStandaloneMeasurement*>(list.MeasurementByName(name).get()));
}

// Both lists report once, when the whole batch is applied or abandoned.
class THeldMeasurementChanges {
 public:
  explicit THeldMeasurementChanges(IStandaloneEventTarget& target) : FTarget(target) {
    FTarget.HoldMeasurementChanges();
  }
  // Runs on an exception too. Without it, a bad element in the middle of a batch would leave both
  // lists held and silent.
  ~THeldMeasurementChanges() { FTarget.ReleaseMeasurementChanges(); }
  // A copy would release the same hold twice.
  THeldMeasurementChanges(const THeldMeasurementChanges&) = delete;
  THeldMeasurementChanges& operator=(const THeldMeasurementChanges&) = delete;

 private:
  IStandaloneEventTarget& FTarget;
};

}  // namespace

TStandaloneEventHandler::TStandaloneEventHandler(IStandaloneEventTarget& target)
    : FTarget(target), FReceiver(std::make_unique<QObject>()) {}

// The worker is declared after the receiver and so is destroyed first; the receiver then takes the
// calls still queued for it along.
TStandaloneEventHandler::~TStandaloneEventHandler() = default;

void TStandaloneEventHandler::StartMonitorWorker() {
  if (FWorker) return;
  FWorker = std::make_unique<TMonitorInstrumentWorker>(
      FTarget.Hostname(), FReceiver.get(), [this](TMonitorInstrumentWorkerState state) { WorkerStateChanged(state); },
      [this](const QByteArray& text) { WorkerEvent(text); });
}

void TStandaloneEventHandler::StopMonitorWorker() {
  if (!FWorker) return;
  FWorker.reset();
  // Queued rather than called, so that messages the worker had already posted to this receiver are
  // handled first and cannot overwrite the disabled state afterwards.
  QMetaObject::invokeMethod(
      FReceiver.get(), [this] { WorkerTerminated(); }, Qt::QueuedConnection);
}

void TStandaloneEventHandler::WorkerStateChanged(TMonitorInstrumentWorkerState state) {
  TStandaloneInstrumentValues& values = FTarget.Values();
  switch (state) {
    case miwsDisconnected:
      values.UpdateState(sisDisconnected);
      ConnectionLost();
      break;
    case miwsConnecting: values.UpdateState(sisConnecting); break;
    // Connected is not yet monitoring: that state is set by ApplyMeasurementsChunk, once the last
    // part of the list has arrived.
    case miwsConnected: values.UpdateState(sisConnected); break;
  }
}

void TStandaloneEventHandler::WorkerTerminated() {
  FWorker.reset();
  ConnectionLost();
  FTarget.Values().UpdateState(sisDisabled);
  FTarget.RequestKick();
}

void TStandaloneEventHandler::ConnectionLost() {
  THeldMeasurementChanges held(FTarget);
  TMeasurements& list = FTarget.Measurements();
  // Goes from the end to the start, so an entry that leaves the list when hidden does not shift
  // the ones still to be visited.
  for (int32_t i = list.GetMeasurementsCount() - 1; i >= 0; --i) {
    const ComPtr<IMeasurement> measurement = list.GetMeasurement(i);
    auto* own = dynamic_cast<TStandaloneMeasurement*>(measurement.get());
    if (!own) continue;
    if (own->GetLocal())
      own->SetRemote(false);
    else
      own->Hide();
  }
}

void TStandaloneEventHandler::WorkerEvent(const QByteArray& text) {
  // The stream hands over every frame; only JSON objects are events.
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  // Frames that do not parse, or are not an object, are dropped without a log entry.
  if (error.error != QJsonParseError::NoError || !document.isObject()) return;
  const QJsonObject event = document.object();
  try {
    ApplyEvent(event);
  } catch (const std::exception& e) {
    // Read without EventTextAt, because the missing name may be the very error being reported; it
    // then shows as an empty text.
    const QJsonValue name = event.value(QLatin1StringView("event"));
    FTarget.LogError(QStringLiteral("Event \"%1\" of %2 not applied: %3")
                         .arg(name.toString(), FTarget.Hostname(), QString::fromUtf8(e.what())));
  }
}

void TStandaloneEventHandler::ApplyEvent(const QJsonObject& event) {
  const QString name = EventTextAt(event, QLatin1StringView("event"));
  // Both events are read alike, so a change event must also carry the mode and the enabled flag.
  if (name == u"settings" || name == u"settings_changed")
    ApplySettings(event);
  else if (name == u"measurements")
    ApplyMeasurementsChunk(event);
  else if (name == u"measurement")
    ApplyMeasurement(event);
  else if (name == u"measurement_deleted")
    ApplyMeasurementDeleted(event);
  else if (name == u"standalone_log" || name == u"standalone_log_changed")
    ApplyLogEntry(event);
  // "alive", "connect" and names this version does not know change nothing.
}

void TStandaloneEventHandler::ApplySettings(const QJsonObject& event) {
  TStandaloneInstrumentValues& values = FTarget.Values();
  const QString mode = EventTextAt(event, QLatin1StringView("params.measuring_mode"));
  if (mode == u"Instrument")
    values.UpdateMode(simInstrument);
  else if (mode == u"Standalone")
    values.UpdateMode(simStandalone);
  // An unknown mode text above leaves the mode as it was, and the flag is still applied. If the
  // flag is missing, the mode has already been updated when this raises.
  values.UpdateMeasuring(EventFlagAt(event, QLatin1StringView("params.standalone_enabled")));
}

void TStandaloneEventHandler::ApplyMeasurementsChunk(const QJsonObject& event) {
  {
    // The inner block ends the hold before the state changes, so the lists have reported by the
    // time the instrument counts as monitoring.
    THeldMeasurementChanges held(FTarget);
    for (const QJsonValue& element : EventArrayAt(event, QLatin1StringView("params.names"))) {
      // Names before the bad element stay registered, but the state change and the kick below are
      // skipped.
      if (!element.isString()) RaiseEventKeyError(QLatin1StringView("params.names"), "a list of texts");
      const QString name = element.toString();
      ComPtr<TStandaloneMeasurement> measurement = ListedMeasurement(FTarget.Measurements(), name);
      // A name already listed, for instance from a local copy, just becomes remote and is not
      // counted as unviewed again. No event fires here, unlike in ApplyMeasurement.
      if (!measurement) measurement = FTarget.RegisterMeasurement(name);
      measurement->SetRemote(true);
    }
  }
  // A missing last_chunk means that more may follow; one that is present but not true or false
  // raises.
  const QJsonValue lastChunk = EventValueAt(event, QLatin1StringView("params.last_chunk"));
  if (!lastChunk.isUndefined() && EventFlagAt(event, QLatin1StringView("params.last_chunk")))
    FTarget.Values().UpdateState(sisMonitoring);
  FTarget.RequestKick();
}

void TStandaloneEventHandler::ApplyMeasurement(const QJsonObject& event) {
  const QString name = EventTextAt(event, QLatin1StringView("params.name"));
  // A repeated announcement neither adds an entry nor fires the event a second time.
  if (ListedMeasurement(FTarget.Measurements(), name)) return;
  const ComPtr<TStandaloneMeasurement> measurement = FTarget.RegisterMeasurement(name);
  // Set before the event fires, so that actions see the measurement with its final flag.
  measurement->SetRemote(true);
  FTarget.FireEvent(sieMeasurement, static_cast<IMeasurement*>(measurement.get()));
  FTarget.RequestKick();
}

void TStandaloneEventHandler::ApplyMeasurementDeleted(const QJsonObject& event) {
  const QString name = EventTextAt(event, QLatin1StringView("params.name"));
  const ComPtr<TStandaloneMeasurement> measurement = ListedMeasurement(FTarget.Measurements(), name);
  if (!measurement) return;
  measurement->SetRemote(false);
  // With a local copy the entry stays and merely stops being remote; without one nothing is left
  // to show.
  if (measurement->GetLocal())
    FTarget.RequestKick();
  else
    measurement->Hide();
}

void TStandaloneEventHandler::ApplyLogEntry(const QJsonObject& event) {
  const TStandaloneLogEntry entry = ReadStandaloneLogEntry(event.value(QLatin1StringView("params")), UIString);
  TStandaloneInstrumentValues& values = FTarget.Values();
  // The text goes before the status, so whatever reacts to the status change reads the message
  // that belongs to it.
  values.UpdateMeasuringStatusMessage(entry.Text);
  values.UpdateMeasuringStatus(entry.Status);
}

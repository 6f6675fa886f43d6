#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// How a watched standalone instrument follows its event stream: it runs the stream's worker and
// applies what the worker reports, the connection state and each event text, to the instrument's
// values and measurement lists. Main thread only. A malformed event ends its own handling with
// what was applied before kept and goes to the application's log; it never raises out of here.

#include <cstdint>
#include <memory>

class IStandaloneEventTarget;
class QByteArray;
class QJsonObject;
class QObject;
class TMonitorInstrumentWorker;
enum TMonitorInstrumentWorkerState : uint8_t;

class TStandaloneEventHandler {
 public:
  explicit TStandaloneEventHandler(IStandaloneEventTarget& target);
  // Ends a running worker and waits for it; nothing queued for the handler runs afterwards, so
  // the instrument destroys its handler first when its own destruction begins.
  ~TStandaloneEventHandler();
  TStandaloneEventHandler(const TStandaloneEventHandler&) = delete;
  TStandaloneEventHandler& operator=(const TStandaloneEventHandler&) = delete;

  // Only the kick starts and stops the worker. Its end arrives later through WorkerTerminated.
  void StartMonitorWorker();
  void StopMonitorWorker();
  bool WorkerRunning() const { return FWorker != nullptr; }

  // The worker's messages, in the order it sent them.
  void WorkerStateChanged(TMonitorInstrumentWorkerState state);
  void WorkerEvent(const QByteArray& text);
  void WorkerTerminated();
  // Drops every measurement the instrument can no longer be asked for: those without a local copy.
  void ConnectionLost();

 private:
  void ApplyEvent(const QJsonObject& event);
  void ApplySettings(const QJsonObject& event);
  void ApplyMeasurementsChunk(const QJsonObject& event);
  void ApplyMeasurement(const QJsonObject& event);
  void ApplyMeasurementDeleted(const QJsonObject& event);
  void ApplyLogEntry(const QJsonObject& event);

  IStandaloneEventTarget& FTarget;
  // The worker's messages and its end are queued to this receiver and die with it.
  std::unique_ptr<QObject> FReceiver;
  std::unique_ptr<TMonitorInstrumentWorker> FWorker;
};

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a websocket to a standalone instrument's event stream open on a thread of its own: it
// connects, hands every whole message and every change of its connection state to its owner on
// the owner's thread, ends a connection that stays silent, and reconnects after a loss. It
// shares no data with its owner.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QObject;

enum TMonitorInstrumentWorkerState : uint8_t { miwsDisconnected, miwsConnecting, miwsConnected };

struct TEventStreamTimings {
  // Resolving, connecting and the handshake together.
  std::chrono::milliseconds ConnectTimeout{10000};
  std::chrono::milliseconds IdleCheckInterval{10000};
  // A connection silent for longer is ended by the next check.
  std::chrono::milliseconds IdleLimit{60000};
  std::chrono::milliseconds ReconnectDelay{10000};
};

class TMonitorInstrumentWorker {
 public:
  // A longer message ends its connection.
  static constexpr size_t kMaxMessageSize = 1024 * 1024;

  using TStateHandler = std::function<void(TMonitorInstrumentWorkerState state)>;
  using TEventHandler = std::function<void(const QByteArray& text)>;

  // Starts at once with the URL "ws://" + host + "/events". The handlers run on the thread of
  // owner (a queued call), in the order the worker sent them, and never once owner is gone.
  TMonitorInstrumentWorker(const QString& host, QObject* owner, TStateHandler onState, TEventHandler onEvent,
                           TEventStreamTimings timings = {});
  // Stops the worker: the connection closes and a pending reconnect is cancelled.
  ~TMonitorInstrumentWorker();
  TMonitorInstrumentWorker(const TMonitorInstrumentWorker&) = delete;
  TMonitorInstrumentWorker& operator=(const TMonitorInstrumentWorker&) = delete;

 private:
  struct TState;
  std::shared_ptr<TState> FState;
};

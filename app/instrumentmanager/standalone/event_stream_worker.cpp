#include "instrumentmanager/standalone/event_stream_worker.h"

#include <QMetaObject>
#include <QObject>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <optional>
#include <thread>

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using TStreamClock = std::chrono::steady_clock;

struct TMonitorInstrumentWorker::TState : std::enable_shared_from_this<TState> {
  TState(const QString& hostText, TStateHandler stateHandler, TEventHandler eventHandler, TEventStreamTimings t)
      : hostHeader(hostText.toStdString()),
        onState(std::move(stateHandler)),
        onEvent(std::move(eventHandler)),
        timings(t) {
    const qsizetype colon = hostText.lastIndexOf(u':');
    host = (colon < 0 ? hostText : hostText.left(colon)).toStdString();
    port = colon < 0 ? std::string("80") : hostText.mid(colon + 1).toStdString();
  }

  asio::io_context context;
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(context);
  std::string hostHeader, host, port;
  TStateHandler onState;
  TEventHandler onEvent;
  TEventStreamTimings timings;
  QObject* receiver = nullptr;  // lives on the owner's thread, deleted after the thread ended
  std::thread thread;

  // Worker thread only from here on.
  asio::steady_timer idleTimer{context}, reconnectTimer{context}, connectDeadline{context};
  tcp::resolver resolver{context};
  std::optional<websocket::stream<tcp::socket>> ws;
  boost::beast::flat_buffer buffer;
  TStreamClock::time_point lastData;
  TMonitorInstrumentWorkerState state = miwsDisconnected;
  // Each connection has a number; callbacks of an ended one do nothing.
  uint64_t connection = 0;
  bool stopping = false;

  void Post(std::function<void()> call) { QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection); }

  void SetState(TMonitorInstrumentWorkerState value) {
    if (value == state) return;
    state = value;
    Post([handler = onState, value] {
      if (handler) handler(value);
    });
  }

  void Start() {
    SetState(miwsConnecting);
    lastData = TStreamClock::now();
    ArmIdleCheck();
    Connect();
  }

  void Connect() {
    const uint64_t id = ++connection;
    auto self = shared_from_this();
    ws.emplace(context);
    ws->read_message_max(kMaxMessageSize);
    buffer.clear();
    connectDeadline.expires_after(timings.ConnectTimeout);
    connectDeadline.async_wait([self, id](error_code e) {
      if (!e) self->Lost(id);
    });
    resolver.async_resolve(host, port, [self, id](error_code e, const tcp::resolver::results_type& endpoints) {
      if (e || id != self->connection) return self->Lost(id);
      asio::async_connect(self->ws->next_layer(), endpoints, [self, id](error_code e, const tcp::endpoint&) {
        if (e || id != self->connection) return self->Lost(id);
        self->ws->async_handshake(self->hostHeader, "/events", [self, id](error_code e) {
          if (e || id != self->connection) return self->Lost(id);
          self->connectDeadline.cancel();
          self->Read(id);
        });
      });
    });
  }

  // Only whole messages after a completed handshake count as data.
  void Read(uint64_t id) {
    auto self = shared_from_this();
    ws->async_read(buffer, [self, id](error_code e, size_t) {
      if (id != self->connection) return;
      if (e) return self->Lost(id);
      self->lastData = TStreamClock::now();
      self->SetState(miwsConnected);
      const auto data = self->buffer.cdata();
      QByteArray text(static_cast<const char*>(data.data()), qsizetype(data.size()));
      self->buffer.consume(self->buffer.size());
      self->Post([handler = self->onEvent, text = std::move(text)] {
        if (handler) handler(text);
      });
      self->Read(id);
    });
  }

  void CloseConnection() {
    ++connection;
    resolver.cancel();
    connectDeadline.cancel();
    if (ws) {
      error_code ignored;
      ws->next_layer().shutdown(tcp::socket::shutdown_both, ignored);
      ws->next_layer().close(ignored);
    }
  }

  void Lost(uint64_t id) {
    if (id != connection || stopping) return;
    CloseConnection();
    SetState(miwsDisconnected);
    idleTimer.cancel();
    reconnectTimer.expires_after(timings.ReconnectDelay);
    reconnectTimer.async_wait([self = shared_from_this()](error_code e) {
      if (!e && !self->stopping) self->Reconnect();
    });
  }

  // The state stays disconnected until data arrives again.
  void Reconnect() {
    lastData = TStreamClock::now();
    ArmIdleCheck();
    Connect();
  }

  void ArmIdleCheck() {
    idleTimer.expires_after(timings.IdleCheckInterval);
    idleTimer.async_wait([self = shared_from_this()](error_code e) {
      if (e || self->stopping) return;
      if (TStreamClock::now() - self->lastData > self->timings.IdleLimit) return self->Lost(self->connection);
      self->ArmIdleCheck();
    });
  }

  void Stop() {
    stopping = true;
    CloseConnection();
    idleTimer.cancel();
    reconnectTimer.cancel();
    // Every operation is cancelled: their handlers run and end, and so does the thread.
    work.reset();
  }
};

TMonitorInstrumentWorker::TMonitorInstrumentWorker(const QString& host, QObject* owner, TStateHandler onState,
                                                   TEventHandler onEvent, TEventStreamTimings timings)
    : FState(std::make_shared<TState>(host, std::move(onState), std::move(onEvent), timings)) {
  FState->receiver = new QObject;
  FState->receiver->moveToThread(owner->thread());
  asio::post(FState->context, [state = FState.get()] { state->Start(); });
  FState->thread = std::thread([state = FState] { state->context.run(); });
}

TMonitorInstrumentWorker::~TMonitorInstrumentWorker() {
  asio::post(FState->context, [state = FState.get()] { state->Stop(); });
  FState->thread.join();
  // Calls still queued for the owner go with their receiver.
  delete FState->receiver;
}

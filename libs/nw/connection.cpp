#include "connection.h"

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cmath>
#include <string>

#include <unistd.h>

#include "receive_limits.h"
#include "whole_transfer.h"

namespace korvex::nw {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Payloads are read in steps of this size, so a header announcing a large
// payload costs memory only as its bytes arrive.
constexpr std::size_t kReadStep = 1024 * 1024;
// A placed payload wakes the socket thread only once this much of it (or all that is still to
// come, if less) is there instead of for every packet: a wake-up costs more than copying what one
// packet brings.
constexpr uint64_t kPlacedWake = 1024 * 1024;
// Longer waits are cut to this; no reply takes a day.
constexpr double kLongestWait = 86400.0;

korvex_nw_status connectStatus(const boost::system::error_code& error) {
  if (error == asio::error::connection_refused) return KORVEX_NW_ERROR_CONNECTION_REFUSED;
  return KORVEX_NW_ERROR_ASYNC_CONNECT_FAILED;
}

}  // namespace

ConnectionState::ConnectionState(const std::shared_ptr<Runtime>& runtime, korvex_nw_connect_callback callback,
                                 void* user)
    : runtime_(runtime),
      connectCallback_(callback),
      connectUser_(user),
      socket_(std::make_unique<tcp::socket>(runtime->io())),
      resolver_(std::make_unique<tcp::resolver>(runtime->io())),
      connectTimer_(std::make_unique<asio::steady_timer>(runtime->io())) {}

template <typename Job>
void ConnectionState::onSocketThread(Job job) {
  if (auto runtime = runtime_.lock()) asio::post(runtime->io(), std::move(job));
}

void ConnectionState::beginConnect(std::string host, std::string port) {
  onSocketThread([self = shared_from_this(), host = std::move(host), port = std::move(port)] {
    if (!self->socket_) return;
    self->connectTimer_->expires_after(std::chrono::seconds(KORVEX_NW_CONNECT_TIME_LIMIT_SECONDS));
    self->connectTimer_->async_wait([self](const boost::system::error_code& error) {
      if (error || self->connectDone_) return;
      self->timedOut_ = true;
      self->resolver_->cancel();
      boost::system::error_code ignored;
      self->socket_->close(ignored);
    });
    self->resolver_->async_resolve(
        host, port, [self](const boost::system::error_code& error, const tcp::resolver::results_type& endpoints) {
          if (error) return self->finishConnect(KORVEX_NW_ERROR_NAME_NOT_RESOLVED);
          self->connectResolved(endpoints);
        });
  });
}

void ConnectionState::beginConnectOver(int descriptor, std::string host, std::string port) {
  // Closed unless the socket takes it, also when the job never runs.
  auto owned = std::shared_ptr<int>(new int(descriptor), [](int* fd) {
    if (*fd >= 0) ::close(*fd);
    delete fd;
  });
  onSocketThread([self = shared_from_this(), owned, host = std::move(host), port = std::move(port)] {
    if (!self->socket_) return;
    if (self->aborted_) return self->finishConnect(KORVEX_NW_ERROR_OPERATION_ABORTED);
    if (*owned < 0) return self->finishConnect(KORVEX_NW_ERROR_CONNECTION_REFUSED);
    boost::system::error_code failed;
    self->socket_->assign(tcp::v4(), *owned, failed);
    if (!failed) *owned = -1;
    if (!failed) self->socket_->non_blocking(true, failed);
    if (failed) return self->finishConnect(connectStatus(failed));
    {
      std::lock_guard lock(self->lock_);
      self->open_ = true;
      self->remoteAddress_ = host;
      self->remotePort_ = uint16_t(std::stoul(port));
    }
    self->finishConnect(KORVEX_NW_OK);
  });
}

void ConnectionState::connectResolved(const tcp::resolver::results_type& endpoints) {
  if (!socket_ || aborted_ || timedOut_) return finishConnect(KORVEX_NW_ERROR_OPERATION_ABORTED);
  asio::async_connect(
      *socket_, endpoints,
      [self = shared_from_this()](const boost::system::error_code& error, const tcp::endpoint& endpoint) {
        boost::system::error_code failed = error;
        // Placed payloads are read by hand, as far as the socket has bytes.
        if (!failed) self->socket_->non_blocking(true, failed);
        if (failed) return self->finishConnect(connectStatus(failed));
        {
          std::lock_guard lock(self->lock_);
          self->open_ = true;
          self->remoteAddress_ = endpoint.address().to_string();
          self->remotePort_ = endpoint.port();
        }
        self->finishConnect(KORVEX_NW_OK);
      });
}

void ConnectionState::finishConnect(korvex_nw_status status) {
  if (connectDone_) return;
  connectDone_ = true;
  connectTimer_->cancel();
  if (timedOut_)
    status = KORVEX_NW_ERROR_TIMEOUT;
  else if (aborted_ && status != KORVEX_NW_OK)
    status = KORVEX_NW_ERROR_OPERATION_ABORTED;
  if (status == KORVEX_NW_OK) readHeader();
  if (auto runtime = runtime_.lock()) {
    runtime->callback([self = shared_from_this(), status] { self->connectCallback_(self->connectUser_, status); });
  }
}

template <typename Work>
void ConnectionState::guarded(Work work) {
  try {
    work();
  } catch (const std::exception&) {
    payload_ = {};
    lose();
  }
}

void ConnectionState::readHeader() {
  asio::async_read(*socket_, asio::buffer(headerBytes_),
                   [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                     if (error) return self->lose();
                     const auto header = decodeHeader(self->headerBytes_.data());
                     if (!header) return self->lose();
                     self->header_ = *header;
                     self->payload_.clear();
                     self->placing_ = header->length != 0 ? self->placementFor(header->requestId) : nullptr;
                     self->placed_ = 0;
                     self->segmentLeft_ = 0;
                     if (header->length != 0) return self->readPayload();
                     self->guarded([&] { self->deliver(); });
                   });
}

void ConnectionState::readPayload() {
  if (placing_) return readPlacedPayload();
  const std::size_t have = payload_.size();
  const std::size_t step = std::min<std::size_t>(header_.length - have, kReadStep);
  guarded([&] {
    // Room for a payload the connection may hold anyway is taken at once, but
    // only as address space: it is touched as its bytes arrive, and never
    // moved while it grows. Longer payloads grow as they come.
    if (have == 0) payload_.reserve(std::min<uint64_t>(header_.length, receiveLimits().bytes.load()));
    payload_.resize(have + step);
    asio::async_read(*socket_, asio::buffer(payload_.data() + have, step), wholeTransfer,
                     [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                       if (error) return self->lose();
                       if (self->payload_.size() < self->header_.length) return self->readPayload();
                       self->guarded([&] { self->deliver(); });
                     });
  });
}

std::shared_ptr<Placement> ConnectionState::placementFor(uint32_t requestId) {
  std::lock_guard lock(lock_);
  const auto waiter = requestId != 0 ? waiters_.find(requestId) : waiters_.end();
  return waiter != waiters_.end() ? waiter->second->placement : nullptr;
}

void ConnectionState::readPlacedPayload() {
  const uint64_t received = payload_.size() + placed_;
  if (received == header_.length) return guarded([&] { deliver(); });
  if (segmentLeft_ == 0) askPlacement(header_.length - received);
  if (segment_ != nullptr) return awaitPlacedBytes();
  const std::size_t have = payload_.size();
  const std::size_t step = std::min<uint64_t>(segmentLeft_, kReadStep);
  guarded([&] {
    payload_.resize(have + step);
    asio::async_read(*socket_, asio::buffer(payload_.data() + have, step), wholeTransfer,
                     [self = shared_from_this(), step](const boost::system::error_code& error, std::size_t) {
                       if (error) return self->lose();
                       self->segmentLeft_ -= step;
                       self->readPlacedPayload();
                     });
  });
}

void ConnectionState::askPlacement(uint64_t remaining) {
  void* destination = nullptr;
  uint32_t count = 0;
  {
    std::lock_guard hold(placing_->using_);
    if (!placing_->ended)
      count = placing_->callback(placing_->user, payload_.data(), uint32_t(payload_.size()), uint32_t(remaining),
                                 &destination);
  }
  // Nothing more to place: the rest is kept (and dropped with the frame once its caller is gone).
  if (count == 0) destination = nullptr;
  segment_ = static_cast<uint8_t*>(destination);
  segmentLeft_ = count == 0 ? remaining : std::min<uint64_t>(count, remaining);
}

void ConnectionState::setLowWatermark(uint64_t bytes) {
  if (bytes == lowWatermark_) return;
  boost::system::error_code failed;
  // Without it the socket thread merely wakes more often.
  socket_->set_option(asio::socket_base::receive_low_watermark(int(bytes)), failed);
  lowWatermark_ = failed ? 0 : bytes;
}

void ConnectionState::awaitPlacedBytes() {
  setLowWatermark(std::min(segmentLeft_, kPlacedWake));
  socket_->async_wait(tcp::socket::wait_read, [self = shared_from_this()](const boost::system::error_code& error) {
    if (error) return self->lose();
    self->fillPlacedBytes();
  });
}

void ConnectionState::fillPlacedBytes() {
  boost::system::error_code error;
  {
    std::lock_guard hold(placing_->using_);
    // A caller that has gone gets nothing more; what it was to get is kept and dropped.
    if (placing_->ended) segment_ = nullptr;
    while (segment_ != nullptr && segmentLeft_ > 0) {
      const std::size_t n = socket_->read_some(asio::buffer(segment_, std::size_t(segmentLeft_)), error);
      if (error) break;
      segment_ += n;
      segmentLeft_ -= n;
      placed_ += n;
    }
  }
  if (error == asio::error::would_block) return awaitPlacedBytes();
  // Kept bytes and the next frames are read as they come.
  setLowWatermark(1);
  if (error) return lose();
  readPlacedPayload();
}

void ConnectionState::continueReading() {
  {
    std::lock_guard lock(lock_);
    const auto& limits = receiveLimits();
    if (undeliveredBytes_ >= limits.bytes || undeliveredMessages_ >= limits.messages) {
      readingPaused_ = true;
      return;
    }
  }
  readHeader();
}

void ConnectionState::handedOver(std::size_t bytes) {
  {
    std::lock_guard lock(lock_);
    undeliveredBytes_ -= bytes;
    --undeliveredMessages_;
    if (!readingPaused_) return;
    const auto& limits = receiveLimits();
    if (undeliveredBytes_ >= limits.bytes || undeliveredMessages_ >= limits.messages) return;
    readingPaused_ = false;
  }
  onSocketThread([self = shared_from_this()] {
    if (self->socket_ && self->socket_->is_open()) self->readHeader();
  });
}

void ConnectionState::deliver() {
  auto message = std::make_unique<korvex_nw_message>();
  message->command = header_.command;
  message->requestId = header_.requestId;
  message->error = (header_.flags & kFlagError) != 0;
  message->errorCode = header_.errorCode;
  message->empty = (header_.flags & kFlagEmpty) != 0;
  message->data = std::move(payload_);
  payload_ = {};
  // A placed reply that nobody awaits any more lacks its placed bytes: it is dropped.
  const bool placed = placing_ != nullptr;
  placing_.reset();
  if (!replyToWaiter(message) && !placed) postEvent(std::move(message));
  continueReading();
}

bool ConnectionState::replyToWaiter(std::unique_ptr<korvex_nw_message>& message) {
  std::lock_guard lock(lock_);
  const auto waiter = message->requestId != 0 ? waiters_.find(message->requestId) : waiters_.end();
  if (waiter == waiters_.end()) return false;
  waiter->second->reply = std::move(message);
  waiter->second->done = true;
  waiters_.erase(waiter);
  replied_.notify_all();
  return true;
}

// Everything not awaited is the caller's event 0.
void ConnectionState::postEvent(std::unique_ptr<korvex_nw_message> message) {
  auto runtime = runtime_.lock();
  if (!runtime) return;
  const std::size_t bytes = message->data.size() + kHeaderSize;
  auto shared = std::shared_ptr<korvex_nw_message>(std::move(message));
  {
    std::lock_guard lock(lock_);
    undeliveredBytes_ += bytes;
    ++undeliveredMessages_;
  }
  runtime->callback([self = shared_from_this(), message = std::move(shared), bytes] {
    // Counted as taken before the callback runs, so a callback that blocks
    // on a request of this connection lets its reply be read.
    self->handedOver(bytes);
    // Without a callback the message is dropped with its holder.
    self->events_.invoke([&](korvex_nw_connection_event_callback fn, void* user) {
      fn(KORVEX_NW_EVENT_MESSAGE, giveOut(std::make_unique<korvex_nw_message>(std::move(*message))), user);
    });
  });
}

void ConnectionState::lose() {
  bool wasOpen = false;
  {
    std::lock_guard lock(lock_);
    wasOpen = open_;
    open_ = false;
    for (auto& [id, waiter] : waiters_) {
      waiter->done = true;
      waiter->status = KORVEX_NW_ERROR_CONNECTION_ALREADY_STOPPED;
    }
    waiters_.clear();
  }
  replied_.notify_all();
  if (socket_) {
    boost::system::error_code ignored;
    socket_->close(ignored);
  }
  if (!wasOpen) return;
  auto runtime = runtime_.lock();
  if (!runtime) return;
  try {
    runtime->callback([self = shared_from_this()] {
      self->events_.invoke(
          [](korvex_nw_connection_event_callback fn, void* user) { fn(KORVEX_NW_EVENT_CLOSED, nullptr, user); });
    });
  } catch (const std::exception&) {
    // Out of memory: the connection is closed all the same, only unannounced.
  }
}

void ConnectionState::close() {
  aborted_ = true;
  if (resolver_) resolver_->cancel();
  lose();
}

void ConnectionState::release() {
  socket_.reset();
  resolver_.reset();
  connectTimer_.reset();
}

void ConnectionState::setEventCallback(korvex_nw_connection_event_callback callback, void* user) {
  events_.set(callback, user);
}

void ConnectionState::shutdown() {
  events_.set(nullptr, nullptr);
  onSocketThread([self = shared_from_this()] {
    if (self->socket_) self->close();
  });
}

std::vector<uint8_t> ConnectionState::frameOf(const korvex_nw_message& message) {
  uint8_t flags = 0;
  if (message.error) flags |= kFlagError;
  if (message.empty && message.data.empty()) flags |= kFlagEmpty;
  const auto header = encodeHeader({flags, message.errorCode, message.command, 0, uint32_t(message.data.size())});
  std::vector<uint8_t> frame;
  frame.reserve(kHeaderSize + message.data.size());
  frame.assign(header.begin(), header.end());
  frame.insert(frame.end(), message.data.begin(), message.data.end());
  return frame;
}

void ConnectionState::enqueue(std::vector<uint8_t> frame, uint32_t requestId) {
  detail::put32(&frame[kRequestIdOffset], requestId);
  writes_.push_back(std::move(frame));
  if (writing_) return;
  writing_ = true;
  onSocketThread([self = shared_from_this()] { self->writeNext(); });
}

void ConnectionState::writeNext() {
  std::unique_lock lock(lock_);
  if (writes_.empty() || !socket_ || !open_) {
    writing_ = false;
    return;
  }
  // The deque keeps the front in place while later frames are appended.
  const std::vector<uint8_t>& front = writes_.front();
  lock.unlock();
  asio::async_write(*socket_, asio::buffer(front), wholeTransfer,
                    [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                      {
                        std::lock_guard lock(self->lock_);
                        self->writes_.pop_front();
                        if (error) {
                          // Frames behind a failed write never go out.
                          self->writes_.clear();
                          self->writing_ = false;
                        }
                      }
                      // lose() takes lock_ itself.
                      if (error) return self->lose();
                      self->writeNext();
                    });
}

korvex_nw_status ConnectionState::send(std::vector<uint8_t> frame) {
  std::lock_guard lock(lock_);
  if (!open_) return KORVEX_NW_ERROR_CONNECTION_ALREADY_STOPPED;
  const uint32_t id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  enqueue(std::move(frame), id);
  return KORVEX_NW_OK;
}

korvex_nw_status ConnectionState::request(std::vector<uint8_t> frame, korvex_nw_message** reply, double timeout,
                                          const std::shared_ptr<Placement>& placement) {
  if (!std::isfinite(timeout) || timeout <= 0) return KORVEX_NW_ERROR_INVALID_ARGUMENT;
  const auto limit = std::chrono::duration<double>(std::min(timeout, kLongestWait));
  auto waiter = std::make_shared<Waiter>();
  waiter->placement = placement;
  // On every way out, after lock_ is let go: waits for a placement running on the socket
  // thread, and allows no further one.
  const auto endPlacement = [](Placement* p) {
    if (p == nullptr) return;
    std::lock_guard hold(p->using_);
    p->ended = true;
  };
  const std::unique_ptr<Placement, decltype(endPlacement)> placementEnds(placement.get(), endPlacement);
  std::unique_lock lock(lock_);
  if (!open_) return KORVEX_NW_ERROR_CONNECTION_ALREADY_STOPPED;
  const uint32_t id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  waiters_[id] = waiter;
  enqueue(std::move(frame), id);
  replied_.wait_for(lock, limit, [&] { return waiter->done; });
  if (!waiter->done) {
    // A reply arriving later is nobody's: it becomes an ordinary event.
    waiters_.erase(id);
    return KORVEX_NW_ERROR_TIMEOUT;
  }
  if (waiter->status != KORVEX_NW_OK) return waiter->status;
  lock.unlock();
  *reply = giveOut(std::move(waiter->reply));
  return KORVEX_NW_OK;
}

korvex_nw_status ConnectionState::remoteAddress(const char** address) {
  std::lock_guard lock(lock_);
  if (remoteAddress_.empty()) return KORVEX_NW_ERROR_CONNECTION_NOT_STARTED;
  *address = remoteAddress_.c_str();
  return KORVEX_NW_OK;
}

korvex_nw_status ConnectionState::remotePort(uint16_t* port) {
  std::lock_guard lock(lock_);
  if (remoteAddress_.empty()) return KORVEX_NW_ERROR_CONNECTION_NOT_STARTED;
  *port = remotePort_;
  return KORVEX_NW_OK;
}

}  // namespace korvex::nw

// SPDX-License-Identifier: GPL-3.0-or-later
// One TCP connection of a caller: connect attempt, framed messages both
// ways, replies matched to their waiting requests, events to the callback.
#pragma once

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "callback_slot.h"
#include "libkorvex-nw.h"
#include "message.h"
#include "runtime.h"
#include "wire.h"

namespace korvex::nw {

// Where an awaited reply's payload goes, as its caller said; the caller ends it when its call
// returns, and from then on nothing is placed.
struct Placement {
  korvex_nw_payload_placement_callback callback = nullptr;
  void* user = nullptr;
  // Held while the socket thread asks the callback or fills caller memory.
  std::mutex using_;
  bool ended = false;
};

class ConnectionState : public Closable, public std::enable_shared_from_this<ConnectionState> {
 public:
  ConnectionState(const std::shared_ptr<Runtime>& runtime, korvex_nw_connect_callback callback, void* user);

  // Posts the attempt to the socket thread; its outcome goes to the connect
  // callback exactly once.
  void beginConnect(std::string host, std::string port);
  // The same over a stream a test's dialer connected (-1: refused); the descriptor is ours.
  void beginConnectOver(int descriptor, std::string host, std::string port);
  void setEventCallback(korvex_nw_connection_event_callback callback, void* user);
  // A message's frame as it goes out, its request id still to be set.
  static std::vector<uint8_t> frameOf(const korvex_nw_message& message);
  korvex_nw_status send(std::vector<uint8_t> frame);
  korvex_nw_status request(std::vector<uint8_t> frame, korvex_nw_message** reply, double timeout,
                           const std::shared_ptr<Placement>& placement = nullptr);
  korvex_nw_status remoteAddress(const char** address);
  korvex_nw_status remotePort(uint16_t* port);
  // The caller let go: no more events, and the socket closes.
  void shutdown();

  void close() override;
  void release() override;

 private:
  struct Waiter {
    bool done = false;
    korvex_nw_status status = KORVEX_NW_OK;
    std::unique_ptr<korvex_nw_message> reply;
    std::shared_ptr<Placement> placement;
  };

  void connectResolved(const boost::asio::ip::tcp::resolver::results_type& endpoints);
  void finishConnect(korvex_nw_status status);
  void readHeader();
  void readPayload();
  // The payload of a reply whose waiter places it: kept bytes as usual, placed ones straight
  // from the socket into the caller's memory.
  void readPlacedPayload();
  void askPlacement(uint64_t remaining);
  void awaitPlacedBytes();
  void setLowWatermark(uint64_t bytes);
  void fillPlacedBytes();
  std::shared_ptr<Placement> placementFor(uint32_t requestId);
  // The next frame, unless the undelivered messages are past their limits.
  void continueReading();
  void deliver();
  // True when a waiting request took the message.
  bool replyToWaiter(std::unique_ptr<korvex_nw_message>& message);
  void postEvent(std::unique_ptr<korvex_nw_message> message);
  void handedOver(std::size_t bytes);
  void lose();
  // A completion handler's work; whatever it throws (a frame that cannot be
  // allocated) closes the connection instead of leaving the socket thread.
  template <typename Work>
  void guarded(Work work);
  // Under lock_.
  void enqueue(std::vector<uint8_t> frame, uint32_t requestId);
  void writeNext();
  template <typename Job>
  void onSocketThread(Job job);

  std::weak_ptr<Runtime> runtime_;
  const korvex_nw_connect_callback connectCallback_;
  void* const connectUser_;
  CallbackSlot<korvex_nw_connection_event_callback> events_;

  // Used on the socket thread only (and dropped by release after it ended).
  std::unique_ptr<boost::asio::ip::tcp::socket> socket_;
  std::unique_ptr<boost::asio::ip::tcp::resolver> resolver_;
  std::unique_ptr<boost::asio::steady_timer> connectTimer_;
  bool connectDone_ = false;
  bool timedOut_ = false;
  bool aborted_ = false;
  std::array<uint8_t, kHeaderSize> headerBytes_{};
  FrameHeader header_;
  PayloadBytes payload_;
  // The frame's placement, if its waiter gave one: the bytes placed so far, and where the next
  // segmentLeft_ bytes go (null: into the message).
  std::shared_ptr<Placement> placing_;
  uint64_t placed_ = 0;
  uint8_t* segment_ = nullptr;
  uint64_t segmentLeft_ = 0;
  // The socket's receive low watermark as last set; 0 when unknown.
  uint64_t lowWatermark_ = 1;

  std::mutex lock_;
  std::condition_variable replied_;
  bool open_ = false;
  uint32_t nextId_ = 1;
  std::map<uint32_t, std::shared_ptr<Waiter>> waiters_;
  std::deque<std::vector<uint8_t>> writes_;
  bool writing_ = false;
  // Messages posted to the callback thread and not yet handed to the caller.
  uint64_t undeliveredBytes_ = 0;
  uint32_t undeliveredMessages_ = 0;
  bool readingPaused_ = false;
  std::string remoteAddress_;
  uint16_t remotePort_ = 0;
};

}  // namespace korvex::nw

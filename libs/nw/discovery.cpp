// SPDX-License-Identifier: GPL-3.0-or-later
// The discovery client: listens for the servers' UDP announcements and
// reports those of the services it was asked for.
#include <array>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>
#include <memory>
#include <set>
#include <string>

#include "callback_slot.h"
#include "handle_registry.h"
#include "libkorvex-nw.h"
#include "runtime.h"
#include "wire.h"

namespace korvex::nw {
namespace {

namespace asio = boost::asio;
using udp = asio::ip::udp;

// Receives announcements on one UDP socket and hands the wanted ones to a C callback. After listen
// binds the port, receive and its completion handler form a loop on the socket thread: report
// decodes and filters a datagram, then the next receive starts. Matches are posted to the callback
// thread, where the callback slot is read. The loop ends once the socket is closed or released.
// Handlers hold a shared pointer to the state, so a shared_ptr must own it before listen is
// called.
class DiscoveryState : public Closable, public std::enable_shared_from_this<DiscoveryState> {
 public:
  DiscoveryState(const std::shared_ptr<Runtime>& runtime, std::set<std::string> services)
      : runtime_(runtime), services_(std::move(services)), socket_(std::make_unique<udp::socket>(runtime->io())) {}

  // Throws boost::system::system_error when the port cannot be bound.
  void listen() {
    socket_->open(udp::v4());
    socket_->set_option(udp::socket::reuse_address(true));
    socket_->bind(udp::endpoint(udp::v4(), discoveryPort()));
    if (auto runtime = runtime_.lock()) asio::post(runtime->io(), [self = shared_from_this()] { self->receive(); });
  }

  void setCallback(korvex_nw_discovery_client_callback callback, void* user) { records_.set(callback, user); }

  void shutdown() {
    records_.set(nullptr, nullptr);
    // An Asio socket may not be used from two threads at once, so the close is posted to where
    // receive runs; self keeps the state alive until then.
    if (auto runtime = runtime_.lock()) asio::post(runtime->io(), [self = shared_from_this()] { self->close(); });
  }

  void close() override {
    boost::system::error_code ignored;
    // Cancels the pending receive, whose handler then sees operation_aborted and does not start
    // another. Release may already have dropped the socket.
    if (socket_) socket_->close(ignored);
  }
  void release() override { socket_.reset(); }

 private:
  void receive() {
    if (!socket_ || !socket_->is_open()) return;
    socket_->async_receive_from(asio::buffer(datagram_), sender_,
                                [self = shared_from_this()](const boost::system::error_code& error, std::size_t size) {
                                  if (error == asio::error::operation_aborted || !self->socket_) return;
                                  // Errors other than an abort do not end the loop: they skip the
                                  // report and receive again.
                                  if (!error) self->report(size);
                                  self->receive();
                                });
  }

  void report(std::size_t size) {
    auto announcement = decodeAnnouncement(datagram_.data(), size);
    if (!announcement || services_.count(announcement->service) == 0) return;
    // The sender's address fills in for a missing host; sender_ still belongs to this datagram, as
    // the next receive starts after report returns.
    if (announcement->host.empty()) announcement->host = sender_.address().to_string();
    auto runtime = runtime_.lock();
    if (!runtime) return;
    // The job owns the announcement, since datagram_ and sender_ may be overwritten before it
    // runs.
    runtime->callback([self = shared_from_this(), a = std::move(*announcement)] {
      self->records_.invoke([&](korvex_nw_discovery_client_callback fn, void* user) {
        // Points into the job's strings, so the record is valid just during the callback.
        const korvex_nw_discovery_client_callback_data record{a.service.c_str(), a.host.c_str(), a.port, a.kind};
        fn(user, &record);
      });
    });
  }

  // Weak, so a client that outlives the last fini does not keep the runtime alive; uses lock it
  // first and post nothing when it is gone.
  std::weak_ptr<Runtime> runtime_;
  const std::set<std::string> services_;
  CallbackSlot<korvex_nw_discovery_client_callback> records_;
  std::unique_ptr<udp::socket> socket_;
  // Larger than any valid announcement, so a longer datagram fails to decode.
  std::array<uint8_t, 1024> datagram_{};
  udp::endpoint sender_;
};

}  // namespace
}  // namespace korvex::nw

struct korvex_nw_discovery_client {
  std::shared_ptr<korvex::nw::DiscoveryState> state;
};

namespace {
korvex::HandleRegistry<korvex_nw_discovery_client> gClients;
}

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_discovery_client_new(const char* const* services,
                                                                         korvex_nw_discovery_client** client) {
  if (services == nullptr || client == nullptr) return KORVEX_NW_ERROR_NULLPTR;
  const auto runtime = korvex::nw::runtime();
  if (!runtime) return KORVEX_NW_ERROR_UNSUCCESSFUL;
  try {
    std::set<std::string> names;
    // The list ends at a null entry. Duplicates collapse in the set, so "a", "a", null watches one
    // service; a list with no names gives a client that reports nothing.
    for (const char* const* name = services; *name != nullptr; ++name) names.insert(*name);
    auto state = std::make_shared<korvex::nw::DiscoveryState>(runtime, std::move(names));
    // An inner try, because system_error is also a std::exception: without it a failed bind would
    // come back as KORVEX_NW_ERROR_UNSUCCESSFUL.
    try {
      state->listen();
    } catch (const boost::system::system_error&) {
      return KORVEX_NW_ERROR_ADDRESS_IN_USE;
    }
    runtime->track(state);
    auto* handle = new korvex_nw_discovery_client{std::move(state)};
    gClients.add(handle);
    *client = handle;
    return KORVEX_NW_OK;
  } catch (const std::exception&) {
    return KORVEX_NW_ERROR_UNSUCCESSFUL;
  }
}

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_discovery_client_set_callback(
    korvex_nw_discovery_client* client, korvex_nw_discovery_client_callback callback, void* user_data) {
  if (client == nullptr) return KORVEX_NW_ERROR_NULLPTR;
  std::shared_ptr<korvex::nw::DiscoveryState> state;
  if (!gClients.read(client, [&](const korvex_nw_discovery_client& c) { state = c.state; }))
    return KORVEX_NW_ERROR_INVALID_HANDLE;
  state->setCallback(callback, user_data);
  return KORVEX_NW_OK;
}

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_discovery_client_delete(korvex_nw_discovery_client* client) {
  if (client == nullptr) return KORVEX_NW_ERROR_NULLPTR;
  // Refuses a handle that was already deleted, before client is dereferenced.
  if (!gClients.remove(client)) return KORVEX_NW_ERROR_INVALID_HANDLE;
  client->state->shutdown();
  delete client;
  return KORVEX_NW_OK;
}

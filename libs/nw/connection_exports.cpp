// SPDX-License-Identifier: GPL-3.0-or-later
// Connection exports.
#include <memory>

#include "connection.h"
#include "dialer.h"
#include "handle_registry.h"
#include "message.h"
#include "url.h"

// Turns opaque connection handles into calls on a shared ConnectionState, behind a C interface.
// Connecting makes the state, has the runtime track it, registers a handle and then starts the
// attempt; later calls look the handle up in the registry, copy out its shared state and work on
// that copy. Sends and requests first encode the message into a frame, so the message itself is
// not needed afterwards. Deleting takes the handle out of the registry before shutting the state
// down. Null pointers and dead handles come back as distinct status codes.
struct korvex_nw_connection {
  // Shared, so a call still running on another thread keeps the state alive after the handle is
  // deleted.
  std::shared_ptr<korvex::nw::ConnectionState> state;
};

namespace {

using korvex::nw::ConnectionState;

// Never destroyed: a connect attempt's thread that its application left running may still let
// go of its connection while the process exits.
korvex::HandleRegistry<korvex_nw_connection>& liveConnections() {
  static auto* registry = new korvex::HandleRegistry<korvex_nw_connection>;
  return *registry;
}

// The state behind a live handle, or the status why there is none.
korvex_nw_status stateOf(korvex_nw_connection* connection, std::shared_ptr<ConnectionState>& state) {
  if (connection == nullptr) return KORVEX_NW_ERROR_NULLPTR;
  // Copies the pointer out inside the read; the caller then works without touching the handle,
  // which may be deleted meanwhile.
  const bool live = liveConnections().read(connection, [&](const korvex_nw_connection& c) { state = c.state; });
  return live ? KORVEX_NW_OK : KORVEX_NW_ERROR_INVALID_HANDLE;
}

// The frame of a live message, or the status why there is none.
korvex_nw_status frameOf(const korvex_nw_message* message, std::vector<uint8_t>& frame) {
  if (message == nullptr) return KORVEX_NW_ERROR_NULLPTR;
  // Encodes inside the read, since another thread may delete the message once read returns; later
  // steps use the frame alone.
  const bool live = korvex::nw::liveMessages().read(
      message, [&](const korvex_nw_message& m) { frame = ConnectionState::frameOf(m); });
  return live ? KORVEX_NW_OK : KORVEX_NW_ERROR_INVALID_HANDLE;
}

// Both waiting exports end here; a null placement leaves the reply's payload in the message. The
// connection is checked first, so a dead connection with a null reply gives
// KORVEX_NW_ERROR_INVALID_HANDLE, not KORVEX_NW_ERROR_NULLPTR.
korvex_nw_status awaitReply(korvex_nw_connection* connection, const korvex_nw_message* request,
                            korvex_nw_message** reply, double timeout,
                            const std::shared_ptr<korvex::nw::Placement>& placement) {
  std::shared_ptr<ConnectionState> state;
  if (const auto status = stateOf(connection, state)) return status;
  if (request == nullptr || reply == nullptr) return KORVEX_NW_ERROR_NULLPTR;
  // Building the frame may throw, for example when memory runs out, and no exception may cross the
  // C interface.
  try {
    std::vector<uint8_t> frame;
    if (const auto status = frameOf(request, frame)) return status;
    return state->request(std::move(frame), reply, timeout, placement);
  } catch (const std::exception&) {
    return KORVEX_NW_ERROR_UNSUCCESSFUL;
  }
}

}  // namespace

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_client_connect_legacy(const char* url,
                                                                          korvex_nw_connect_callback callback,
                                                                          void* user_data,
                                                                          korvex_nw_connection** connection,
                                                                          uint32_t flags) {
  if (url == nullptr || callback == nullptr || connection == nullptr) return KORVEX_NW_ERROR_NULLPTR;
  if (flags != 0) return KORVEX_NW_ERROR_INVALID_ARGUMENT;
  const auto address = korvex::nw::splitUrl(url);
  if (!address) return KORVEX_NW_ERROR_INVALID_ARGUMENT;
  // Null while the library is not running, as before the first init or after the last fini.
  const auto runtime = korvex::nw::runtime();
  if (!runtime) return KORVEX_NW_ERROR_UNSUCCESSFUL;
  try {
    auto state = std::make_shared<ConnectionState>(runtime, callback, user_data);
    runtime->track(state);
    auto* handle = new korvex_nw_connection{state};
    // Registered and stored before the attempt starts, because the connect callback may run on
    // another thread before this call returns and use the handle.
    liveConnections().add(handle);
    *connection = handle;
    // An optional holding -1 still counts as true: a dialer that refuses leads to beginConnectOver
    // with -1, while no dialer at all gives nullopt and a real connect.
    if (const auto dialed = korvex::nw::dialForTesting(url))
      state->beginConnectOver(*dialed, address->host, address->port);
    else
      state->beginConnect(address->host, address->port);
    // Means that the attempt was started; whether it succeeded goes to the callback.
    return KORVEX_NW_OK;
  } catch (const std::exception&) {
    return KORVEX_NW_ERROR_UNSUCCESSFUL;
  }
}

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_connection_set_event_callback(
    korvex_nw_connection* connection, korvex_nw_connection_event_callback callback, void* user_data) {
  std::shared_ptr<ConnectionState> state;
  if (const auto status = stateOf(connection, state)) return status;
  state->setEventCallback(callback, user_data);
  return KORVEX_NW_OK;
}

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_connection_send_message(korvex_nw_connection* connection,
                                                                            const korvex_nw_message* message) {
  std::shared_ptr<ConnectionState> state;
  if (const auto status = stateOf(connection, state)) return status;
  try {
    std::vector<uint8_t> frame;
    if (const auto status = frameOf(message, frame)) return status;
    return state->send(std::move(frame));
  } catch (const std::exception&) {
    return KORVEX_NW_ERROR_UNSUCCESSFUL;
  }
}

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_connection_send_message_and_wait_for_response(
    korvex_nw_connection* connection, const korvex_nw_message* request, korvex_nw_message** reply, double timeout) {
  return awaitReply(connection, request, reply, timeout, nullptr);
}

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_connection_send_message_and_wait_for_placed_response(
    korvex_nw_connection* connection, const korvex_nw_message* request, korvex_nw_message** reply, double timeout,
    korvex_nw_payload_placement_callback placement, void* user_data) {
  if (placement == nullptr) return KORVEX_NW_ERROR_NULLPTR;
  try {
    // Shared between the waiting caller and the socket thread, which may still hold it when the
    // wait ends.
    auto placing = std::make_shared<korvex::nw::Placement>();
    placing->callback = placement;
    placing->user = user_data;
    return awaitReply(connection, request, reply, timeout, placing);
  } catch (const std::exception&) {
    return KORVEX_NW_ERROR_UNSUCCESSFUL;
  }
}

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_connection_get_remote_address(korvex_nw_connection* connection,
                                                                                  const char** address) {
  std::shared_ptr<ConnectionState> state;
  if (const auto status = stateOf(connection, state)) return status;
  if (address == nullptr) return KORVEX_NW_ERROR_NULLPTR;
  return state->remoteAddress(address);
}

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_connection_get_remote_port(korvex_nw_connection* connection,
                                                                               uint16_t* port) {
  std::shared_ptr<ConnectionState> state;
  if (const auto status = stateOf(connection, state)) return status;
  if (port == nullptr) return KORVEX_NW_ERROR_NULLPTR;
  return state->remotePort(port);
}

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_connection_delete(korvex_nw_connection* connection) {
  if (connection == nullptr) return KORVEX_NW_ERROR_NULLPTR;
  // Removal decides: a handle deleted before is no longer registered, so it is refused without
  // being dereferenced.
  if (!liveConnections().remove(connection)) return KORVEX_NW_ERROR_INVALID_HANDLE;
  // Calls that copied the state earlier still hold it, so deleting the handle below need not end
  // the state.
  connection->state->shutdown();
  delete connection;
  return KORVEX_NW_OK;
}

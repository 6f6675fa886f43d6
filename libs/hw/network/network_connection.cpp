/*
 * Puts C++ ownership and exceptions around the network library's C handles. The Message getters
 * pass the status of their library call through throwNetworkError, so a failed read leaves as an
 * exception rather than as the zero or false the local started with. Connection registers its own
 * address with the library, and the static trampoline turns that pointer back into the object to
 * reach the stored handler.
 */
#include "network/network_connection.h"

#include "network/network_error.h"

namespace Korvex::Network {

Message::~Message() {
  if (handle_ != nullptr) korvex_nw_message_delete(handle_);
}

uint32_t Message::command() const {
  uint32_t value = 0;
  throwNetworkError(korvex_nw_message_command(handle_, &value));
  return value;
}

bool Message::isError() const {
  bool value = false;
  throwNetworkError(korvex_nw_message_is_error(handle_, &value));
  return value;
}

uint16_t Message::errorCode() const {
  uint16_t value = 0;
  throwNetworkError(korvex_nw_message_error_code(handle_, &value));
  return value;
}

bool Message::isEmpty() const {
  bool value = false;
  throwNetworkError(korvex_nw_message_empty(handle_, &value));
  return value;
}

korvex::hw::DataUnpacker Message::unpacker() const {
  uint32_t size = 0;
  const void* data = nullptr;
  throwNetworkError(korvex_nw_message_data_size(handle_, &size));
  throwNetworkError(korvex_nw_message_data(handle_, &data));
  return {data, size};
}

Connection::~Connection() {
  if (handle_ != nullptr) korvex_nw_connection_delete(handle_);
}

void Connection::setEventHandler(EventHandler handler) {
  // Unregistering comes first so that handler_ is not reassigned while still registered; if it
  // fails, the stored handler is unchanged.
  throwNetworkError(korvex_nw_connection_set_event_callback(handle_, nullptr, nullptr));
  if (!handler) return;
  handler_ = std::move(handler);
  throwNetworkError(korvex_nw_connection_set_event_callback(handle_, &Connection::trampoline, this));
}

void Connection::trampoline(uint32_t event, korvex_nw_message* message, void* user) {
  // Owned at once, so the message goes even when the handler throws.
  std::shared_ptr<const Message> owned = message != nullptr ? std::make_shared<const Message>(message) : nullptr;
  try {
    auto* self = static_cast<Connection*>(user);
    EventData data;
    // Other events reach the handler with an empty variant, and a message that came with one is
    // deleted on return.
    if (event == MessageArrived && owned) data = owned;
    self->handler_(static_cast<Event>(event), data);
  } catch (...) {
    // Nothing may unwind into the network library's thread.
  }
}

}  // namespace Korvex::Network

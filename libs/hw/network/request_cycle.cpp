#include "network/request_cycle.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "network/kxiss_codes.h"
#include "network/network_error.h"

namespace korvex::hw {

using Korvex::Network::Message;
using Korvex::Network::throwNetworkError;

namespace {

std::atomic<double> gTimeoutOverride{0.0};

std::unique_ptr<Message> newRequest(uint32_t command, const void* data, uint32_t size) {
  korvex_nw_message* handle = nullptr;
  throwNetworkError(korvex_nw_message_new_request(command, size, size != 0 ? data : nullptr, &handle));
  return std::make_unique<Message>(handle);
}

std::unique_ptr<Message> newRequest(uint32_t command, const DataPacker* payload) {
  if (payload == nullptr) return newRequest(command, nullptr, 0);
  return newRequest(command, payload->data().data(), uint32_t(payload->data().size()));
}

std::unique_ptr<Message> await(Korvex::Network::Connection& connection, uint32_t command, const Message& request) {
  korvex_nw_message* reply = nullptr;
  throwNetworkError(korvex_nw_connection_send_message_and_wait_for_response(connection.handle(), request.handle(),
                                                                            &reply, requestTimeout(command)));
  return std::make_unique<Message>(reply);
}

}  // namespace

double requestTimeout(uint32_t command) {
  if (const double shortened = gTimeoutOverride.load(); shortened > 0) return shortened;
  return command == KXISSScpGetData ? kDataRequestTimeout : kRequestTimeout;
}

std::unique_ptr<Message> sendRequest(Korvex::Network::Connection& connection, uint32_t command,
                                     const DataPacker* payload) {
  return await(connection, command, *newRequest(command, payload));
}

std::unique_ptr<Message> sendRequest(Korvex::Network::Connection& connection, uint32_t command,
                                     std::span<const uint8_t> payload) {
  if (payload.size() > 0xFFFFFFFFu) throw std::length_error("Payload too large");
  return await(connection, command, *newRequest(command, payload.data(), uint32_t(payload.size())));
}

std::unique_ptr<Message> sendPlacedRequest(Korvex::Network::Connection& connection, uint32_t command,
                                           const DataPacker& payload, korvex_nw_payload_placement_callback placement,
                                           void* user) {
  const auto request = newRequest(command, &payload);
  korvex_nw_message* reply = nullptr;
  throwNetworkError(korvex_nw_connection_send_message_and_wait_for_placed_response(
      connection.handle(), request->handle(), &reply, requestTimeout(command), placement, user));
  return std::make_unique<Message>(reply);
}

void sendWithoutWaiting(Korvex::Network::Connection& connection, uint32_t command, const DataPacker* payload) {
  const auto request = newRequest(command, payload);
  throwNetworkError(korvex_nw_connection_send_message(connection.handle(), request->handle()));
}

bool requestDone(Korvex::Network::Connection& connection, uint32_t command, const DataPacker* payload) {
  try {
    return !sendRequest(connection, command, payload)->isError();
  } catch (const std::exception&) {
    return false;
  }
}

bool requestExact(Korvex::Network::Connection* connection, uint32_t command, const DataPacker& payload, void* out,
                  std::size_t size) {
  if (connection == nullptr) return false;
  try {
    const auto reply = sendRequest(*connection, command, &payload);
    auto reader = reply->unpacker();
    if (reader.remaining() != size) return false;
    std::memcpy(out, reader.viewRaw(size).data(), size);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void setRequestTimeoutOverrideForTesting(double seconds) { gTimeoutOverride = seconds; }

}  // namespace korvex::hw

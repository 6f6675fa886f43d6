// SPDX-License-Identifier: GPL-3.0-or-later
// One KXISS request: the message goes out, the caller waits for its reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "network/data_packer.h"
#include "network/network_connection.h"

namespace korvex::hw {

inline constexpr double kRequestTimeout = 30.0;
// Block-mode oscilloscope data may take a long time to gather.
inline constexpr double kDataRequestTimeout = 120.0;

// The time a request with this command may take, shortened in tests.
double requestTimeout(uint32_t command);

// The reply, or a network exception (timeout, lost connection, ...). The
// request is deleted on every path.
std::unique_ptr<Korvex::Network::Message> sendRequest(Korvex::Network::Connection& connection, uint32_t command,
                                                      const DataPacker* payload = nullptr);
// The same with raw payload bytes; throws std::length_error past 32 bits.
std::unique_ptr<Korvex::Network::Message> sendRequest(Korvex::Network::Connection& connection, uint32_t command,
                                                      std::span<const uint8_t> payload);
// The same with the reply's payload placed as the callback says, straight
// into the caller's memory.
std::unique_ptr<Korvex::Network::Message> sendPlacedRequest(Korvex::Network::Connection& connection, uint32_t command,
                                                            const DataPacker& payload,
                                                            korvex_nw_payload_placement_callback placement, void* user);
// For requests whose reply comes back as a message event.
void sendWithoutWaiting(Korvex::Network::Connection& connection, uint32_t command, const DataPacker* payload = nullptr);

// True when the server answered without an error flag; false for an error
// reply and on any failure; never throws.
bool requestDone(Korvex::Network::Connection& connection, uint32_t command, const DataPacker* payload = nullptr);

// Asks and copies a reply payload of exactly `size` bytes to `out`. False,
// with `out` untouched, without a connection, on any failure or for a reply
// of another size; never throws.
bool requestExact(Korvex::Network::Connection* connection, uint32_t command, const DataPacker& payload, void* out,
                  std::size_t size);
// The reply as one value of exactly its size, or the fallback.
template <typename T>
T requestValue(Korvex::Network::Connection* connection, uint32_t command, const DataPacker& payload, T fallback) {
  T value{};
  return requestExact(connection, command, payload, &value, sizeof value) ? value : fallback;
}

// Tests shorten the waits with this; 0 restores the real ones.
void setRequestTimeoutOverrideForTesting(double seconds);

}  // namespace korvex::hw

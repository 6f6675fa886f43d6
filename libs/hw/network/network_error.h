// SPDX-License-Identifier: GPL-3.0-or-later
// Exceptions standing for the network library's statuses, and for an
// instrument server's error reply.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Korvex {
namespace Network {

using Status = int32_t;

class Exception : public std::runtime_error {
 public:
  Exception(Status status, const char* text) : std::runtime_error(text), status(status) {}
  Status status;
};

#define KORVEX_NETWORK_EXCEPTION(name, code, text) \
  class name : public Exception {                  \
   public:                                         \
    name() : Exception(code, text) {}              \
    ~name() override = default;                    \
  };
KORVEX_NETWORK_EXCEPTION(ErrorUnknownException, -1, "Error unknown")
KORVEX_NETWORK_EXCEPTION(ErrorInvalidHandleException, -2, "Error invalid handle")
KORVEX_NETWORK_EXCEPTION(ErrorNullptrException, -3, "Error NULL pointer")
KORVEX_NETWORK_EXCEPTION(ErrorCallbackNotSetException, -4, "Error callback not set")
KORVEX_NETWORK_EXCEPTION(ErrorTimeoutException, -5, "Error timeout")
KORVEX_NETWORK_EXCEPTION(ErrorNameNotResolved, -6, "Error name not resolved")
KORVEX_NETWORK_EXCEPTION(ErrorAsyncConnectFailed, -7, "Error async connect failed")
KORVEX_NETWORK_EXCEPTION(ErrorStringLength, -8, "Error string length")
KORVEX_NETWORK_EXCEPTION(ErrorConnectionRefused, -9, "Error connection refused")
KORVEX_NETWORK_EXCEPTION(ErrorTls, -10, "Error tls")
KORVEX_NETWORK_EXCEPTION(ErrorNotSupported, -11, "Error not supported")
KORVEX_NETWORK_EXCEPTION(ErrorUnsuccessful, -12, "Error unsuccessful")
KORVEX_NETWORK_EXCEPTION(ErrorConnectionAlreadyStarted, -13, "Error connection already started")
KORVEX_NETWORK_EXCEPTION(ErrorConnectionNotStarted, -14, "Error connection not started")
KORVEX_NETWORK_EXCEPTION(ErrorConnectionAlreadyStopped, -15, "Error connection already stopped")
KORVEX_NETWORK_EXCEPTION(ErrorAddressInUse, -16, "Error address already in use")
KORVEX_NETWORK_EXCEPTION(ErrorHostNotFound, -17, "Error host not found (authoritative)")
KORVEX_NETWORK_EXCEPTION(ErrorInvalidArgument, -19, "Error invalid argument")
#undef KORVEX_NETWORK_EXCEPTION

// Returns for 0 and positive statuses; throws the class of a known negative
// status, and a plain std::runtime_error naming any other.
void throwNetworkError(Status status);

}  // namespace Network

namespace KXIP {

// A server answered a request with an error reply carrying this code.
class ErrorException : public std::runtime_error {
 public:
  explicit ErrorException(uint16_t code) : std::runtime_error(""), code(code) {}
  uint16_t code;
};

}  // namespace KXIP
}  // namespace Korvex

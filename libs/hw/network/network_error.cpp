/*
 * Turns a library status into control flow: a caller wraps a library call in throwNetworkError and
 * gets past it when the status is not negative. Known codes have their own class, so they can be
 * caught by type.
 */
#include "network/network_error.h"

#include "libkorvex-nw.h"

namespace Korvex::Network {

void throwNetworkError(Status status) {
  switch (status) {
    case -1: throw ErrorUnknownException();
    case -2: throw ErrorInvalidHandleException();
    case -3: throw ErrorNullptrException();
    case -4: throw ErrorCallbackNotSetException();
    case -5: throw ErrorTimeoutException();
    case -6: throw ErrorNameNotResolved();
    case -7: throw ErrorAsyncConnectFailed();
    case -8: throw ErrorStringLength();
    case -9: throw ErrorConnectionRefused();
    case -10: throw ErrorTls();
    case -11: throw ErrorNotSupported();
    case -12: throw ErrorUnsuccessful();
    case -13: throw ErrorConnectionAlreadyStarted();
    case -14: throw ErrorConnectionNotStarted();
    case -15: throw ErrorConnectionAlreadyStopped();
    case -16: throw ErrorAddressInUse();
    case -17: throw ErrorHostNotFound();
    case -19: throw ErrorInvalidArgument();
    // A negative code without a case, such as -18, ends up in the std::runtime_error below, which
    // a catch of Exception does not match.
    default: break;
  }
  if (status >= 0) return;
  throw std::runtime_error("libkorvex-nw error " + std::to_string(status) + ": " + korvex_nw_get_status_str(status));
}

}  // namespace Korvex::Network

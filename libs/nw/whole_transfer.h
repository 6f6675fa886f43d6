// SPDX-License-Identifier: GPL-3.0-or-later
// A completion condition for asio's composed reads and writes that lets each
// system call move as much as the socket takes: asio's own conditions stop
// every call at 64 KiB, which costs a large frame hundreds of calls.
#pragma once

#include <boost/system/error_code.hpp>
#include <cstddef>
#include <limits>

namespace korvex::nw {

inline std::size_t wholeTransfer(const boost::system::error_code& error, std::size_t) {
  return error ? 0 : std::numeric_limits<std::size_t>::max();
}

}  // namespace korvex::nw

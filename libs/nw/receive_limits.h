// SPDX-License-Identifier: GPL-3.0-or-later
// How much a connection may hold of received messages that its callback has
// not taken yet; past either limit the connection reads nothing until the
// callback catches up, so a fast peer meets TCP's back-pressure instead of
// filling memory.
#pragma once

#include <atomic>
#include <cstdint>

#include "libkorvex-nw.h"

namespace korvex::nw {

struct ReceiveLimits {
  std::atomic<uint64_t> bytes{KORVEX_NW_DEFAULT_UNDELIVERED_BYTES};
  std::atomic<uint32_t> messages{KORVEX_NW_DEFAULT_UNDELIVERED_MESSAGES};
};

ReceiveLimits& receiveLimits();

}  // namespace korvex::nw

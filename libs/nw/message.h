// SPDX-License-Identifier: GPL-3.0-or-later
// One message as the library hands it to callers.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "handle_registry.h"

namespace korvex::nw {

// Bytes that a read fills: growing them leaves the new bytes as they are
// instead of zeroing what the read overwrites at once.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};
using PayloadBytes = std::vector<uint8_t, UnfilledAllocator<uint8_t>>;

}  // namespace korvex::nw

struct korvex_nw_message {
  uint32_t command = 0;
  uint32_t requestId = 0;
  bool error = false;
  uint16_t errorCode = 0;
  bool empty = false;
  korvex::nw::PayloadBytes data;
};

namespace korvex::nw {

// Every message handle given out and not yet deleted.
korvex::HandleRegistry<korvex_nw_message>& liveMessages();
// Hands the message to a caller as a live handle.
korvex_nw_message* giveOut(std::unique_ptr<korvex_nw_message> message);

}  // namespace korvex::nw

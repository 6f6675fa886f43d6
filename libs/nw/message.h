// One message as the library hands it to callers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "handle_registry.h"

struct korvex_nw_message {
  uint32_t command = 0;
  uint32_t requestId = 0;
  bool error = false;
  uint16_t errorCode = 0;
  bool empty = false;
  std::vector<uint8_t> data;
};

namespace korvex::nw {

// Every message handle given out and not yet deleted.
korvex::HandleRegistry<korvex_nw_message>& liveMessages();
// Hands the message to a caller as a live handle.
korvex_nw_message* giveOut(std::unique_ptr<korvex_nw_message> message);

}  // namespace korvex::nw

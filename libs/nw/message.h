// One message as the library hands it to callers.
#pragma once

#include <cstdint>
#include <vector>

struct korvex_nw_message {
  uint32_t command = 0;
  uint32_t requestId = 0;
  bool error = false;
  uint16_t errorCode = 0;
  bool empty = false;
  std::vector<uint8_t> data;
};

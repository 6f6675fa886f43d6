// SPDX-License-Identifier: GPL-3.0-or-later
// The process's resident memory, for tests that bound what hostile peers may
// cost, and whether AddressSanitizer holds freed memory on top of it.
#pragma once

#include <cstddef>
#include <fstream>

#include <unistd.h>

namespace korvex::nw::sim {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
inline constexpr bool kAddressSanitized = __has_feature(address_sanitizer);
#else
inline constexpr bool kAddressSanitized = false;
#endif

// What AddressSanitizer adds to the resident memory: its quarantine of up to
// 256 MiB of freed memory and its own bookkeeping, with room to spare.
inline constexpr std::size_t kSanitizerQuarantineBytes = kAddressSanitized ? 512u * 1024u * 1024u : 0;

inline std::size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t total = 0, resident = 0;
  statm >> total >> resident;
  return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

}  // namespace korvex::nw::sim

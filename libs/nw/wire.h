// SPDX-License-Identifier: GPL-3.0-or-later
// The frame header and the discovery announcement as they travel; shared by
// the library and the loopback server of the tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "libkorvex-nw.h"
#include "little_endian.h"

namespace korvex::nw {

// Test processes running side by side each listen on a port of their own,
// named in this variable; without it (or with no valid port in it) the
// announcements go to KORVEX_NW_DISCOVERY_PORT.
inline constexpr const char* kDiscoveryPortVariable = "KORVEX_NW_DISCOVERY_PORT";

inline uint16_t discoveryPort() {
  const char* text = std::getenv(kDiscoveryPortVariable);
  if (text == nullptr) return KORVEX_NW_DISCOVERY_PORT;
  char* end = nullptr;
  const unsigned long port = std::strtoul(text, &end, 10);
  if (end == text || *end != '\0' || port == 0 || port > 65535) return KORVEX_NW_DISCOVERY_PORT;
  return static_cast<uint16_t>(port);
}

inline constexpr std::size_t kHeaderSize = 20;
inline constexpr std::size_t kRequestIdOffset = 12;
inline constexpr uint8_t kFlagError = 1;
inline constexpr uint8_t kFlagEmpty = 2;

struct FrameHeader {
  uint8_t flags = 0;
  uint16_t errorCode = 0;
  uint32_t command = 0;
  uint32_t requestId = 0;
  uint32_t length = 0;
};

namespace detail {
inline void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
}  // namespace detail

inline std::array<uint8_t, kHeaderSize> encodeHeader(const FrameHeader& h) {
  std::array<uint8_t, kHeaderSize> b{'K', 'X', 'N', 'W', 1, h.flags};
  detail::put16(&b[6], h.errorCode);
  detail::put32(&b[8], h.command);
  detail::put32(&b[kRequestIdOffset], h.requestId);
  detail::put32(&b[16], h.length);
  return b;
}

// Empty for a header that breaks the framing rules.
inline std::optional<FrameHeader> decodeHeader(const uint8_t* b) {
  if (b[0] != 'K' || b[1] != 'X' || b[2] != 'N' || b[3] != 'W' || b[4] != 1) return std::nullopt;
  FrameHeader h{b[5], readLe16(&b[6]), readLe32(&b[8]), readLe32(&b[12]), readLe32(&b[16])};
  if ((h.flags & ~(kFlagError | kFlagEmpty)) != 0) return std::nullopt;
  if ((h.flags & kFlagEmpty) != 0 && h.length != 0) return std::nullopt;
  if (h.length > KORVEX_NW_MAX_PAYLOAD) return std::nullopt;
  return h;
}

struct Announcement {
  uint32_t kind = 0;
  uint16_t port = 0;
  std::string service;
  std::string host;  // empty: the sender's address
};

inline std::vector<uint8_t> encodeAnnouncement(const Announcement& a) {
  std::vector<uint8_t> b{'K', 'X', 'D', 'A', 1, 0, 0, 0, 0, 0, 0};
  detail::put32(&b[5], a.kind);
  detail::put16(&b[9], a.port);
  for (const std::string* text : {&a.service, &a.host}) {
    const std::size_t n = text->size() < 255 ? text->size() : 255;
    b.push_back(uint8_t(n));
    b.insert(b.end(), text->begin(), text->begin() + std::ptrdiff_t(n));
  }
  return b;
}

inline std::optional<Announcement> decodeAnnouncement(const uint8_t* b, std::size_t size) {
  constexpr std::size_t kFixed = 11;
  if (size < kFixed + 2 || b[0] != 'K' || b[1] != 'X' || b[2] != 'D' || b[3] != 'A' || b[4] != 1) return std::nullopt;
  Announcement a;
  a.kind = readLe32(&b[5]);
  a.port = readLe16(&b[9]);
  std::size_t at = kFixed;
  for (std::string* text : {&a.service, &a.host}) {
    if (at >= size) return std::nullopt;
    const std::size_t n = b[at++];
    if (n > size - at) return std::nullopt;
    text->assign(reinterpret_cast<const char*>(b + at), n);
    at += n;
  }
  if (at != size) return std::nullopt;
  return a;
}

}  // namespace korvex::nw

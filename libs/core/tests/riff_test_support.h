// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the RIFF tests: byte builders, an owning storage handle and a compact tree description.
#ifndef KORVEX_CORE_TESTS_RIFF_TEST_SUPPORT_H
#define KORVEX_CORE_TESTS_RIFF_TEST_SUPPORT_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "libkorvex-core.h"

namespace riff_test {

using Bytes = std::vector<uint8_t>;

inline uint32_t fourcc(const char* text) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}

inline uint32_t getU32(const uint8_t* bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// RIFF numbers are little-endian whatever the host.
inline void appendU32(Bytes& bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(value >> shift));
}

// A header that claims `claimed` data bytes, followed by `body` as given (no pad added).
inline Bytes rawChunk(const char* id, uint32_t claimed, const Bytes& body = {}) {
  Bytes bytes;
  bytes.reserve(8 + body.size());
  appendU32(bytes, fourcc(id));
  appendU32(bytes, claimed);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

// A well-formed data chunk, with its pad byte (0) when the size is odd.
inline Bytes dataChunk(const char* id, const Bytes& data) {
  Bytes bytes = rawChunk(id, uint32_t(data.size()), data);
  if (data.size() & 1) bytes.push_back(0);
  return bytes;
}

inline Bytes join(std::initializer_list<Bytes> parts) {
  Bytes bytes;
  for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

inline Bytes groupChunk(const char* id, const char* groupId, std::initializer_list<Bytes> children) {
  Bytes body;
  appendU32(body, fourcc(groupId));
  for (const Bytes& child : children) body.insert(body.end(), child.begin(), child.end());
  return rawChunk(id, uint32_t(body.size()), body);
}

inline std::string fourccText(uint32_t id) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const char c = char(id >> (8 * i));
    text += (c >= 32 && c < 127) ? c : '?';
  }
  return text;
}

// "LIST(wave)[fmt :3=010203,JUNK:8]": ids, group ids, data sizes and (up to 8 bytes) data.
inline std::string describe(korvex_core_riff_chunk chunk) {
  std::string text;
  const bool isGroup = korvex_core_riff_chunk_get_data(chunk, nullptr, 0, 0) == -200;
  if (korvex_core_riff_chunk_get_parent(chunk)) text += fourccText(korvex_core_riff_chunk_get_id(chunk));
  if (isGroup) {
    if (korvex_core_riff_chunk_get_parent(chunk)) {
      text.append("(").append(fourccText(korvex_core_riff_chunk_get_group_id(chunk))).append(")");
    }
    text += "[";
    for (korvex_core_riff_chunk child = korvex_core_riff_chunk_get_child(chunk, 0); child;
         child = korvex_core_riff_chunk_get_next(child)) {
      text += describe(child);
      if (korvex_core_riff_chunk_get_next(child)) text += ",";
    }
    return text + "]";
  }
  const uint32_t size = korvex_core_riff_chunk_get_data_size(chunk);
  text.append(":").append(std::to_string(size));
  if (size <= 8) {
    uint8_t data[8];
    if (korvex_core_riff_chunk_get_data(chunk, data, size, 0) == 0 && size > 0) {
      text += "=";
      char hex[3];
      for (uint32_t i = 0; i < size; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", data[i]);
        text += hex;
      }
    }
  }
  return text;
}

// Owns a storage handle for the length of a test.
class Storage {
 public:
  Storage() = default;
  explicit Storage(korvex_core_riff_object handle) : handle_(handle) {}
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;
  ~Storage() { korvex_core_riff_close(handle_); }

  korvex_core_riff_object* out() { return &handle_; }
  korvex_core_riff_object get() const { return handle_; }
  korvex_core_riff_chunk root() const { return korvex_core_riff_object_get_virtual_root_chunk(handle_); }
  korvex_core_riff_chunk child(uint32_t index) const { return korvex_core_riff_chunk_get_child(root(), index); }
  uint64_t size() const { return korvex_core_riff_cache_get_size(handle_); }
  std::string text() const { return describe(root()); }

 private:
  korvex_core_riff_object handle_ = nullptr;
};

// The tree of `bytes` read afresh, or "unreadable": an edited storage must read back as its own tree.
inline std::string reread(const uint8_t* bytes, uint64_t size) {
  Storage fresh;
  if (korvex_core_riff_open_buffer_ro(bytes, size, fresh.out()) != 0) return "unreadable";
  return fresh.text();
}

// A read-write storage over a buffer of its own with room to spare; unused room holds 0xEE.
class RwBuffer {
 public:
  explicit RwBuffer(const Bytes& content, size_t capacity = 0)
      : bytes(capacity ? capacity : content.size() + 256, 0xEE) {
    if (!content.empty()) std::memcpy(bytes.data(), content.data(), content.size());
    opened = korvex_core_riff_open_buffer_rw(bytes.data(), content.size(), bytes.size(), storage.out()) == 0;
  }
  Bytes used() const { return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(storage.size())); }
  // The tree that the bytes give when read afresh; it must equal the edited tree.
  std::string reread() const { return riff_test::reread(bytes.data(), storage.size()); }

  Bytes bytes;
  Storage storage;
  bool opened = false;
};

}  // namespace riff_test

#endif

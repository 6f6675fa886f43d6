/*
 * Implements the C interface for UUIDs held as 16 raw bytes, most significant first. Boost
 * supplies random generation and text parsing; its exceptions are caught here and become a null
 * UUID or false. Null pointers are checked in the exported functions, so the internal helpers
 * expect valid ones.
 */
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include <algorithm>
#include <cstring>

#include "libkorvex-core.h"

namespace {

constexpr size_t kUuidSize = 16;

// Overwrites the version and variant bits and keeps the random rest: 0xB7 in byte 6 becomes 0x47,
// and 0xD5 in byte 8 becomes 0x95.
void set_version4_variant(uint8_t* uuid) {
  uuid[6] = static_cast<uint8_t>((uuid[6] & 0x4F) | 0x40);
  uuid[8] = static_cast<uint8_t>((uuid[8] & 0x3F) | 0x80);
}

// memcmp compares unsigned bytes from byte 0 on, which gives numeric order; just the sign of the
// result has meaning.
int compare(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, kUuidSize); }

}  // namespace

extern "C" {

void korvex_core_uuid_clear(uint8_t* uuid) {
  if (uuid != nullptr) std::memset(uuid, 0, kUuidSize);
}

void korvex_core_uuid_copy(uint8_t* destination, const uint8_t* source) {
  if (destination != nullptr && source != nullptr) std::memmove(destination, source, kUuidSize);
}

bool korvex_core_uuid_is_null(const uint8_t* uuid) {
  return uuid != nullptr && std::all_of(uuid, uuid + kUuidSize, [](uint8_t b) { return b == 0; });
}

bool korvex_core_uuid_compare_eq(const uint8_t* a, const uint8_t* b) {
  return a != nullptr && b != nullptr && compare(a, b) == 0;
}

bool korvex_core_uuid_compare_lt(const uint8_t* a, const uint8_t* b) {
  return a != nullptr && b != nullptr && compare(a, b) < 0;
}

bool korvex_core_uuid_compare_gt(const uint8_t* a, const uint8_t* b) {
  return a != nullptr && b != nullptr && compare(a, b) > 0;
}

// Without a working random source there is no unique identifier to give: the
// caller gets the null UUID, which korvex_core_uuid_is_null recognises.
void korvex_core_uuid_generate_random(uint8_t* uuid) {
  if (uuid == nullptr) return;
  try {
    boost::uuids::random_generator generate;
    const boost::uuids::uuid fresh = generate();
    std::memcpy(uuid, fresh.data, kUuidSize);
    set_version4_variant(uuid);
  } catch (...) {
    korvex_core_uuid_clear(uuid);
  }
}

// The caller's buffer must hold 37 characters. Hyphens go before bytes 4, 6, 8 and 10, that is at
// text positions 8, 13, 18 and 23. With a null argument nothing is written, not even a terminator.
void korvex_core_uuid_unparse(const uint8_t* uuid, char* text) {
  if (uuid == nullptr || text == nullptr) return;
  static constexpr char kDigits[] = "0123456789abcdef";
  char* out = text;
  for (size_t i = 0; i < kUuidSize; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) *out++ = '-';
    *out++ = kDigits[uuid[i] >> 4];
    *out++ = kDigits[uuid[i] & 0x0F];
  }
  *out = '\0';
}

bool korvex_core_uuid_parse2(const char* text, uint64_t length, uint8_t* uuid) {
  if (text == nullptr || length == 0 || uuid == nullptr) return false;
  try {
    // Parsing into a local first keeps the caller's bytes untouched when the generator throws on
    // malformed text.
    const boost::uuids::uuid parsed = boost::uuids::string_generator()(text, text + length);
    std::memcpy(uuid, parsed.data, kUuidSize);
    return true;
  } catch (...) {
    return false;
  }
}

bool korvex_core_uuid_parse(const char* text, uint8_t* uuid) {
  // The null test must come first, because strlen needs a valid, terminated string.
  return text != nullptr && korvex_core_uuid_parse2(text, std::strlen(text), uuid);
}

}  // extern "C"

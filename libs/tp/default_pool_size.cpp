/*
 * Turns the processor count and an optional cap from the environment into a worker count of at
 * least 1. The parser reports unusable text as empty, and the count then stays uncapped.
 */
#include "default_pool_size.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

namespace korvex::tp {

namespace {

bool is_c_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<uint32_t> parse_threads_max(std::string_view text) {
  constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
  size_t at = 0;
  while (at < text.size() && is_c_space(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at == text.size() || !is_digit(text[at])) return std::nullopt;
  uint64_t value = 0;
  for (; at < text.size() && is_digit(text[at]); ++at) {
    value = value * 10 + static_cast<uint64_t>(text[at] - '0');
    // Checked after each digit, so value never passes 2^32 - 1 before the next multiplication and
    // the 64-bit arithmetic cannot wrap.
    if (value > kMax) return std::nullopt;
  }
  const auto magnitude = static_cast<uint32_t>(value);
  // "-1" becomes 4294967295, in effect no cap, while "-4294967295" becomes 1.
  return negative ? static_cast<uint32_t>(0u - magnitude) : magnitude;
}

uint64_t default_pool_size(uint32_t processor_count) {
  uint64_t size = std::max<uint32_t>(processor_count, 1);
  // Copied at once: the environment may change under a pointer into it.
  const char* variable = std::getenv("KORVEX_TP_DEFAULT_THREADS_MAX");
  if (variable == nullptr) return size;
  const std::string text = variable;
  if (const auto cap = parse_threads_max(text)) size = *cap == 0 ? 1 : std::min<uint64_t>(size, *cap);
  return size;
}

}  // namespace korvex::tp

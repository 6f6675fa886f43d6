/*
 * Parses, prints, packs and compares four-part version numbers with an optional suffix. Parsing
 * moves one shared position through the text group by group, and a failure at any point yields the
 * default, all-zero version. Comparison and the acceptance test stop at patch, while packing and
 * printing also carry the build.
 */
#include "api/version.h"

#include <array>
#include <tuple>
#include <utility>

namespace korvex::hw {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One group of one to three digits at pos; advances pos past it.
bool readGroup(std::string_view text, size_t& pos, uint16_t& value) {
  size_t digits = 0;
  value = 0;
  while (pos < text.size() && isDigit(text[pos])) {
    // Three digits cap a group at 999, so the uint16_t cannot overflow.
    if (++digits > 3) return false;
    value = static_cast<uint16_t>(value * 10 + (text[pos] - '0'));
    ++pos;
  }
  return digits > 0;
}

}  // namespace

Version::Version(uint16_t major, uint16_t minor, uint16_t patch, uint16_t build, std::string extra)
    : major_(major), minor_(minor), patch_(patch), build_(build), extra_(std::move(extra)) {}

uint64_t Version::toUInt64() const {
  return uint64_t{major_} << 48 | uint64_t{minor_} << 32 | uint64_t{patch_} << 16 | build_;
}

bool Version::accepts(const Version& other) const {
  return other.major_ == major_ && other.minor_ == minor_ && other.patch_ >= patch_;
}

std::string Version::toString() const {
  return std::to_string(major_) + '.' + std::to_string(minor_) + '.' + std::to_string(patch_) + '.' +
         std::to_string(build_) + extra_;
}

Version Version::fromString(std::string_view text) {
  std::array<uint16_t, 4> numbers{};
  size_t pos = 0;
  if (!readGroup(text, pos, numbers[0])) return {};
  // Groups left out stay zero, so "2.5" reads as 2.5.0.0. A fifth group ends the loop at its dot,
  // which the '-' test below rejects.
  for (size_t group = 1; group < numbers.size() && pos < text.size() && text[pos] == '.'; ++group) {
    ++pos;
    if (!readGroup(text, pos, numbers[group])) return {};
  }
  std::string extra;
  if (pos < text.size()) {
    if (text[pos] != '-' || pos + 1 == text.size()) return {};
    for (size_t i = pos + 1; i < text.size(); ++i) {
      if (isWhiteSpace(text[i])) return {};
    }
    // The suffix keeps its dash, so toString can append it directly.
    extra.assign(text.substr(pos));
  }
  return Version(numbers[0], numbers[1], numbers[2], numbers[3], std::move(extra));
}

int8_t Version::compare(const Version& other) const {
  const auto mine = std::tie(major_, minor_, patch_);
  const auto theirs = std::tie(other.major_, other.minor_, other.patch_);
  if (mine > theirs) return 1;
  if (mine < theirs) return -1;
  return 0;
}

bool Version::isSet() const { return major_ != 0 || minor_ != 0 || patch_ != 0 || build_ != 0 || !extra_.empty(); }

}  // namespace korvex::hw

// SPDX-License-Identifier: GPL-3.0-or-later
// A firmware, driver or server version: four numbers and an optional suffix.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvex::hw {

class Version {
 public:
  Version() = default;
  Version(uint16_t major, uint16_t minor, uint16_t patch, uint16_t build, std::string extra = {});

  uint16_t major() const { return major_; }
  uint16_t minor() const { return minor_; }
  uint16_t patch() const { return patch_; }
  uint16_t build() const { return build_; }
  const std::string& extra() const { return extra_; }

  uint64_t toUInt64() const;
  // Same major and minor, and a patch not below this one's.
  bool accepts(const Version& other) const;
  std::string toString() const;
  // Anything that is not a whole version text gives 0.0.0.0.
  static Version fromString(std::string_view text);
  // Orders by major, minor and patch only: 1, 0 or -1.
  int8_t compare(const Version& other) const;
  bool isSet() const;

 private:
  uint16_t major_ = 0;
  uint16_t minor_ = 0;
  uint16_t patch_ = 0;
  uint16_t build_ = 0;
  std::string extra_;
};

}  // namespace korvex::hw

// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file readers; a file that cannot be opened or read, and a path that
// is no regular file, raise the standard stream failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvex::hw {

std::string readFileText(const std::string& path);
std::vector<uint8_t> readFileBytes(const std::string& path);

}  // namespace korvex::hw

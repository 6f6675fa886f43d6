// SPDX-License-Identifier: GPL-3.0-or-later
// Text routines on byte strings: join, prefix and suffix removal, trim, split.
// In-place forms change the given string and return it; the others copy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvex::hw {

std::string joinText(const std::vector<std::string>& parts, char separator);
std::string joinText(const std::vector<std::string>& parts, std::string_view separator);

std::string& removePrefix(std::string& text, std::string_view prefix);
std::string removePrefix(std::string_view text, std::string_view prefix);
std::string& removeSuffix(std::string& text, std::string_view suffix);
std::string removeSuffix(std::string_view text, std::string_view suffix);

// White space as the C locale knows it: space, \t, \n, \v, \f, \r.
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string_view trimLeft(std::string_view text, std::string_view set = kWhiteSpace);
std::string_view trimRight(std::string_view text, std::string_view set = kWhiteSpace);
std::string_view trim(std::string_view text, std::string_view set = kWhiteSpace);
std::string_view trimLeft(std::string_view text, char c);
std::string_view trimRight(std::string_view text, char c);
std::string_view trim(std::string_view text, char c);
std::string& trimLeftInPlace(std::string& text, std::string_view set = kWhiteSpace);
std::string& trimRightInPlace(std::string& text, std::string_view set = kWhiteSpace);
std::string& trimInPlace(std::string& text, std::string_view set = kWhiteSpace);
std::string& trimLeftInPlace(std::string& text, char c);
std::string& trimRightInPlace(std::string& text, char c);
std::string& trimInPlace(std::string& text, char c);

// n separators give n + 1 pieces, empty ones included.
std::vector<std::string_view> splitText(std::string_view text, char separator);
std::vector<std::string_view> splitTextAny(std::string_view text, std::string_view separators);
std::vector<std::string> splitTextCopy(std::string_view text, char separator);
std::vector<std::string> splitTextAnyCopy(std::string_view text, std::string_view separators);

}  // namespace korvex::hw

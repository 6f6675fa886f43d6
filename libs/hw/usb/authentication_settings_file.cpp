// SPDX-License-Identifier: GPL-3.0-or-later
// The authentication settings read from the user's settings file.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "hardware/file_reader.h"
#include "hardware/text_routines.h"
#include "usb/authentication_settings.h"

namespace korvex::hw {

namespace {

constexpr std::string_view kSection = "Authentication";

bool isHex(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

// A key of zero cannot check anything: refused like text that is no number.
bool isNonZeroHex(std::string_view text) {
  return isHex(text) && text.find_first_not_of('0') != std::string_view::npos;
}

uint8_t hexByte(std::string_view two) { return static_cast<uint8_t>(std::stoul(std::string(two), nullptr, 16)); }

// Empty when the value was taken, else why not.
std::string apply(AuthenticationSettings& settings, std::string_view key, std::string_view value) {
  if (key == "InfoBlockModulus" || key == "InfoBlockExponent") {
    if (!isNonZeroHex(value)) return std::string(key) + " must be a non-zero hexadecimal number";
    (key == "InfoBlockModulus" ? settings.infoBlockModulus : settings.infoBlockExponent) = value;
  } else if (key == "EepromPassPhrase") {
    if (value.empty()) return "EepromPassPhrase must not be empty";
    settings.eepromPassPhrase = value;
  } else if (key == "EepromStartBlock") {
    if (value.size() != 2 * settings.eepromStartBlock.size() || !isHex(value))
      return "EepromStartBlock must be 16 hexadecimal digits";
    for (size_t i = 0; i < settings.eepromStartBlock.size(); ++i)
      settings.eepromStartBlock[i] = hexByte(value.substr(2 * i, 2));
  } else {
    return "unknown key " + std::string(key);
  }
  return {};
}

}  // namespace

std::string authenticationSettingsPath() {
  if (const char* named = std::getenv("KORVEX_HW_AUTHENTICATION_FILE"); named != nullptr && *named != '\0')
    return named;
  std::filesystem::path folder;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/')
    folder = config;
  else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    folder = std::filesystem::path(home) / ".config";
  else
    return {};
  return folder / "Lumetra" / "libkorvex-hw.ini";
}

AuthenticationFileResult loadAuthenticationSettings(const std::string& path) {
  resetAuthenticationSettings();
  std::error_code error;
  if (path.empty() || !std::filesystem::exists(path, error)) return {AuthenticationFileResult::Absent, {}};
  std::string text;
  try {
    text = readFileText(path);
  } catch (const std::exception&) {
    return {AuthenticationFileResult::Unreadable, path + ": cannot be read"};
  }
  AuthenticationSettings settings = getAuthenticationSettings();
  bool inSection = false;
  size_t number = 0;
  for (std::string_view line : splitText(text, '\n')) {
    ++number;
    line = trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    std::string failure;
    if (line.front() == '[') {
      if (line.back() != ']') failure = "a section name needs its closing bracket";
      inSection = trim(line.substr(1, line.size() - 2)) == kSection;
    } else if (const size_t equals = line.find('='); equals == std::string_view::npos) {
      failure = "a line needs the form key=value";
    } else if (inSection) {
      failure = apply(settings, trim(line.substr(0, equals)), trim(line.substr(equals + 1)));
    }
    if (!failure.empty())
      return {AuthenticationFileResult::Malformed, path + ":" + std::to_string(number) + ": " + failure};
  }
  setAuthenticationSettings(settings);
  return {AuthenticationFileResult::Loaded, {}};
}

void loadAuthenticationSettingsFile() noexcept {
  try {
    const AuthenticationFileResult result = loadAuthenticationSettings(authenticationSettingsPath());
    if (result.status == AuthenticationFileResult::Unreadable || result.status == AuthenticationFileResult::Malformed)
      std::fprintf(stderr, "libkorvex-hw: %s; the built-in authentication settings stay\n", result.message.c_str());
  } catch (...) {
    resetAuthenticationSettings();
  }
}

}  // namespace korvex::hw

// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of the instruments' info blocks and enciphered EEPROM blocks. They
// are settings: the built-in values are test values, matched by the test
// data; the values of real instruments come from the user's settings file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korvex::hw {

struct AuthenticationSettings {
  // The public key of the info-block signatures, as hexadecimal text.
  std::string infoBlockModulus;
  std::string infoBlockExponent;
  // The pass phrase and start block of the older instruments' enciphered blocks.
  std::string eepromPassPhrase;
  std::array<uint8_t, 8> eepromStartBlock{};
};

AuthenticationSettings getAuthenticationSettings();
void setAuthenticationSettings(const AuthenticationSettings& settings);
// Back to the built-in values.
void resetAuthenticationSettings();

// The settings file: the one that KORVEX_HW_AUTHENTICATION_FILE names, else
// "Lumetra/libkorvex-hw.ini" in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config). Its section [Authentication] may set
// InfoBlockModulus and InfoBlockExponent (hexadecimal), EepromPassPhrase and
// EepromStartBlock (16 hexadecimal digits); what it leaves out keeps its
// built-in value.
std::string authenticationSettingsPath();

struct AuthenticationFileResult {
  enum Status { Loaded, Absent, Unreadable, Malformed };
  Status status = Absent;
  // Where and why a file was refused; never a value.
  std::string message;
};

// Starts from the built-in values and applies the file at path; a file that
// cannot be read or holds a malformed line changes nothing.
AuthenticationFileResult loadAuthenticationSettings(const std::string& path);
// The same for the settings file, at library start; a refused file is
// reported on the standard error stream.
void loadAuthenticationSettingsFile() noexcept;

}  // namespace korvex::hw

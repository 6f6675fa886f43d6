// The keys of the instruments' info blocks and enciphered EEPROM blocks. They
// are settings: the built-in values are test values, matched by the test
// data; the values of real instruments are configured with their data.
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

}  // namespace korvex::hw

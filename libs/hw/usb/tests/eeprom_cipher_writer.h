// SPDX-License-Identifier: GPL-3.0-or-later
// The writer's side of the older instruments' enciphered EEPROM blocks, for
// making test EEPROMs.
#pragma once

#include <cryptopp/blowfish.h>
#include <cryptopp/ripemd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "usb/authentication_settings.h"

namespace korvex::hw::usb_testing {

// The writer's side of the format, from the published primitives: C(i) =
// E(P(i) XOR X(i-1)), X(i) = X(i-1) XOR C(i), X(0) = E(start block).
inline std::vector<uint8_t> encipher(const std::string& phrase, const std::vector<uint8_t>& plain) {
  uint8_t key[32];
  CryptoPP::RIPEMD256().CalculateDigest(key, reinterpret_cast<const CryptoPP::byte*>(phrase.data()), phrase.size());
  CryptoPP::Blowfish::Encryption blowfish(key, sizeof key);
  std::array<uint8_t, 8> chain = getAuthenticationSettings().eepromStartBlock;
  blowfish.ProcessBlock(chain.data());
  std::vector<uint8_t> out(plain.size());
  for (size_t at = 0; at < plain.size(); at += 8) {
    uint8_t block[8];
    for (int i = 0; i < 8; ++i) block[i] = plain[at + i] ^ chain[i];
    blowfish.ProcessBlock(block);
    std::memcpy(out.data() + at, block, 8);
    for (int i = 0; i < 8; ++i) chain[i] ^= block[i];
  }
  return out;
}

}  // namespace korvex::hw::usb_testing

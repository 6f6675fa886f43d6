#include "usb/eeprom_cipher.h"

#include <cryptopp/blowfish.h>
#include <cryptopp/ripemd.h>

#include <array>
#include <cstring>

#include "usb/authentication_settings.h"

namespace korvex::hw {

namespace {

constexpr size_t kBlock = 8;

}  // namespace

bool decipherEepromBlock(const char* keyText, const uint8_t* data, size_t length, uint8_t* output,
                         size_t* outputLength) {
  if (keyText == nullptr || length % kBlock != 0 || (length > 0 && (data == nullptr || output == nullptr)))
    return false;
  std::array<uint8_t, CryptoPP::RIPEMD256::DIGESTSIZE> key{};
  CryptoPP::RIPEMD256().CalculateDigest(key.data(), reinterpret_cast<const CryptoPP::byte*>(keyText),
                                        std::strlen(keyText));
  const CryptoPP::Blowfish::Encryption encipher(key.data(), key.size());
  const CryptoPP::Blowfish::Decryption decipher(key.data(), key.size());
  // The chaining value is the start value XOR every enciphered block so far,
  // not the previous block alone: the format's own mode, not CBC.
  std::array<uint8_t, kBlock> chain = getAuthenticationSettings().eepromStartBlock;
  encipher.ProcessBlock(chain.data());
  for (size_t at = 0; at < length; at += kBlock) {
    std::array<uint8_t, kBlock> cipher{};
    std::memcpy(cipher.data(), data + at, kBlock);
    std::array<uint8_t, kBlock> plain{};
    decipher.ProcessBlock(cipher.data(), plain.data());
    for (size_t i = 0; i < kBlock; ++i) {
      output[at + i] = static_cast<uint8_t>(plain[i] ^ chain[i]);
      chain[i] ^= cipher[i];
    }
  }
  if (outputLength != nullptr) *outputLength = length;
  return true;
}

}  // namespace korvex::hw

// SPDX-License-Identifier: GPL-3.0-or-later
// Signs test blocks with the private half of the built-in test key, in the
// instruments' encoding: 00 02 <non-zero padding> 00 <message> per block.
#pragma once

#include <gmp.h>

#include <cstdint>
#include <vector>

#include "libkorvex-core.h"
#include "usb/fx3.h"

namespace korvex::hw::usb_testing {

// Test-only: the private exponent that matches the built-in test modulus.
constexpr const char* kTestModulus = "9AE08951014A2BE1A9DCF94AC645E26D00D6E6077CB29784569D2ABDCA19E34D";
constexpr const char* kTestPrivateExponent = "91A6B25CC4EABD23E73C5211B92F45C528A3731FD4641D3C483778FA0F22D241";

struct TestKey {
  const char* modulus;
  const char* privateExponent;  // the public one is 10001
};
constexpr TestKey kBuiltInTestKey{kTestModulus, kTestPrivateExponent};
// A second pair, for settings that replace the built-in key.
constexpr TestKey kOtherTestKey{"A902A4C7AD3F85143547DFA7BD337D348C8E7ACAC6361615621278B3BE215A8B",
                                "5BD5E6E9E536DDBE245180B329B8BFB018240B8322A92D7EDB6BE756AB90ED19"};
constexpr size_t kKeyBytes = 32;
constexpr size_t kMessageMax = kKeyBytes - 11;

// One k-byte signed block of a message part behind padding bytes of padding
// (non-zero) count; the part fills what the padding leaves.
inline std::vector<uint8_t> signBlock(const std::vector<uint8_t>& part, size_t padding, uint8_t fill = 0x5A,
                                      const TestKey& key = kBuiltInTestKey) {
  std::vector<uint8_t> encoded = {0x00, 0x02};
  encoded.insert(encoded.end(), padding, fill);
  encoded.push_back(0x00);
  encoded.insert(encoded.end(), part.begin(), part.end());
  mpz_t m, d, n;
  mpz_inits(m, d, n, nullptr);
  mpz_import(m, encoded.size(), 1, 1, 1, 0, encoded.data());
  mpz_set_str(d, key.privateExponent, 16);
  mpz_set_str(n, key.modulus, 16);
  mpz_powm(m, m, d, n);
  std::vector<uint8_t> raw(kKeyBytes), block(kKeyBytes, 0);
  size_t written = 0;
  mpz_export(raw.data(), &written, 1, 1, 1, 0, m);
  std::copy_n(raw.begin(), written, block.begin() + (kKeyBytes - written));
  mpz_clears(m, d, n, nullptr);
  return block;
}

// The payload of a message: a first block with (length - 1) % 21 + 1 bytes,
// then full blocks; the first block is stored without leading zero bytes.
inline std::vector<uint8_t> signMessage(const std::vector<uint8_t>& message, uint8_t fill = 0x5A,
                                        const TestKey& key = kBuiltInTestKey) {
  std::vector<uint8_t> payload;
  size_t part = (message.size() - 1) % kMessageMax + 1;
  for (size_t at = 0; at < message.size(); at += part, part = kMessageMax) {
    std::vector<uint8_t> block =
        signBlock({message.begin() + at, message.begin() + at + part}, kKeyBytes - 3 - part, fill, key);
    if (at == 0)
      while (block.size() > 1 && block.front() == 0) block.erase(block.begin());
    payload.insert(payload.end(), block.begin(), block.end());
  }
  return payload;
}

// A small chunk tree: an "EIDT" identity record in a "RIFF" list.
inline std::vector<uint8_t> identityTree(uint16_t productId, uint32_t serial) {
  std::vector<uint8_t> record(20, 0);
  record[2] = static_cast<uint8_t>(productId);
  record[3] = static_cast<uint8_t>(productId >> 8);
  for (int i = 0; i < 4; ++i) record[4 + i] = static_cast<uint8_t>(serial >> (8 * i));
  record[14] = 2;  // PCB version 2.3.4
  record[16] = 3;
  record[18] = 4;
  // "RIFF", size 32, list type "INFO", then the chunk "EIDT" of 20 bytes.
  const uint8_t head[20] = {'R', 'I', 'F', 'F', 32, 0, 0, 0, 'I', 'N', 'F', 'O', 'E', 'I', 'D', 'T', 20, 0, 0, 0};
  std::vector<uint8_t> tree(40, 0);
  std::copy(std::begin(head), std::end(head), tree.begin());
  std::copy(record.begin(), record.end(), tree.begin() + 20);
  return tree;
}

// A 64 KB FX3 EEPROM image: boot header, layout header with the data block's
// signed digest, the data block at the end and a second block before it.
inline std::vector<uint8_t> fx3Image(const std::vector<uint8_t>& data, bool sign = true) {
  std::vector<uint8_t> image(FX3::kEepromSize, 0xFF);
  const uint8_t boot[8] = {'C', 'Y', 0x0C, 0xB2, 32, 0, 0x36, 0x0E};
  std::copy(boot, boot + 8, image.begin());
  EepromLayoutHeader header;
  header.headerSize = 80;
  header.eepromSize = FX3::kEepromSize;
  header.dataSize = static_cast<uint16_t>(data.size());
  header.dataOffset = static_cast<uint16_t>((FX3::kEepromSize - data.size()) / 128 * 128);
  header.secondOffset = static_cast<uint16_t>(header.dataOffset - 128);
  header.secondSize = 32;
  std::copy(data.begin(), data.end(), image.begin() + header.dataOffset);
  std::fill_n(image.begin() + header.secondOffset, 32, 0x22);
  if (sign) {
    std::vector<uint8_t> digest(32);
    korvex_core_hash_sha256(data.data(), data.size(), digest.data());
    std::vector<uint8_t> signature = signMessage(digest);
    signature.insert(signature.begin(), 64 - signature.size(), 0);  // the header's field has a fixed size
    std::copy_n(signature.begin(), 64, header.signature.begin());
  }
  header.write(image.data() + EepromLayoutHeader::kAddress);
  return image;
}

}  // namespace korvex::hw::usb_testing

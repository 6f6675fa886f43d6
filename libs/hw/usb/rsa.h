// SPDX-License-Identifier: GPL-3.0-or-later
// The public-key operation of the info-block signatures: each block raised to
// the public exponent modulo the modulus must give the encoding
// 00 02 <at least 8 non-zero bytes> 00 <message>. The check exists for the
// instruments' data format; a 256-bit key gives no security and nothing
// here relies on it for any.
#pragma once

#include <gmp.h>

#include <cstddef>
#include <cstdint>

namespace korvex::hw {

class RSA {
 public:
  // Either text may be null; the key is complete once both are set.
  RSA(const char* modulusHex, const char* exponentHex);
  virtual ~RSA();
  RSA(const RSA&) = delete;
  RSA& operator=(const RSA&) = delete;

  // Text that is not hexadecimal leaves the number unset.
  void setModulus(const char* hex);
  void setExponent(const char* hex);
  uint16_t getModulusLength() const { return modulusLength_; }

  // One block of at most k bytes into its message; outputLength is in/out.
  bool publicDecryptBlock(const uint8_t* block, size_t length, uint8_t* output, size_t& outputLength) const;
  // A first block of (length - 1) % k + 1 bytes, then blocks of k bytes; the
  // messages one after another.
  bool publicDecrypt(const uint8_t* data, size_t length, uint8_t* output, size_t& outputLength) const;

 private:
  mpz_t exponent_;
  mpz_t modulus_;
  bool hasExponent_ = false;
  bool hasModulus_ = false;
  uint16_t modulusLength_ = 0;
};

}  // namespace korvex::hw

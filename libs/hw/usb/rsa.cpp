#include "usb/rsa.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

namespace korvex::hw {

namespace {

constexpr size_t kOverhead = 11;  // 00 02, eight padding bytes, 00
constexpr size_t kPaddingMin = 8;

bool setHex(mpz_t number, const char* hex) {
  if (hex == nullptr || *hex == '\0') return false;
  for (const char* c = hex; *c; ++c)
    if (!std::isxdigit(static_cast<unsigned char>(*c))) return false;
  return mpz_set_str(number, hex, 16) == 0;
}

}  // namespace

RSA::RSA(const char* modulusHex, const char* exponentHex) {
  mpz_init(exponent_);
  mpz_init(modulus_);
  if (modulusHex != nullptr) setModulus(modulusHex);
  if (exponentHex != nullptr) setExponent(exponentHex);
}

RSA::~RSA() {
  mpz_clear(exponent_);
  mpz_clear(modulus_);
}

void RSA::setModulus(const char* hex) {
  hasModulus_ = setHex(modulus_, hex) && mpz_sgn(modulus_) > 0;
  if (!hasModulus_) {
    modulusLength_ = 0;
    return;
  }
  std::string_view digits(hex);
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
  modulusLength_ = static_cast<uint16_t>((digits.size() + 1) / 2);
}

void RSA::setExponent(const char* hex) { hasExponent_ = setHex(exponent_, hex); }

bool RSA::publicDecryptBlock(const uint8_t* block, size_t length, uint8_t* output, size_t& outputLength) const {
  const size_t k = modulusLength_;
  const size_t capacity = outputLength;
  outputLength = 0;
  if (!hasModulus_ || !hasExponent_ || block == nullptr || output == nullptr || length == 0 || length > k ||
      k < kOverhead || capacity < k - kOverhead)
    return false;
  mpz_t value;
  mpz_init(value);
  mpz_import(value, length, 1, 1, 1, 0, block);
  mpz_powm(value, value, exponent_, modulus_);
  std::vector<uint8_t> encoded(k, 0);
  // A result of more than k bytes cannot come from a k-byte modulus; guard anyway.
  if (mpz_sizeinbase(value, 256) <= k) {
    size_t written = 0;
    std::vector<uint8_t> raw(k, 0);
    mpz_export(raw.data(), &written, 1, 1, 1, 0, value);
    std::copy_n(raw.begin(), written, encoded.begin() + (k - written));
  } else {
    mpz_clear(value);
    return false;
  }
  mpz_clear(value);
  if (encoded[1] != 0x02) return false;
  const auto separator = std::find(encoded.begin() + 2, encoded.end(), uint8_t{0});
  if (separator == encoded.end() || static_cast<size_t>(separator - (encoded.begin() + 2)) < kPaddingMin) return false;
  const size_t messageLength = static_cast<size_t>(encoded.end() - (separator + 1));
  if (messageLength == 0 || messageLength > capacity) return false;
  std::copy(separator + 1, encoded.end(), output);
  outputLength = messageLength;
  return true;
}

bool RSA::publicDecrypt(const uint8_t* data, size_t length, uint8_t* output, size_t& outputLength) const {
  const size_t capacity = outputLength;
  outputLength = 0;
  const size_t k = modulusLength_;
  if (data == nullptr || output == nullptr || length == 0 || capacity == 0 || !hasModulus_ || !hasExponent_ ||
      k <= kOverhead)
    return false;
  const size_t messageMax = k - kOverhead;
  std::vector<uint8_t> message(messageMax);
  std::vector<uint8_t> result;
  size_t block = (length - 1) % k + 1;
  for (size_t at = 0; at < length; at += block, block = k) {
    size_t messageLength = message.size();
    if (!publicDecryptBlock(data + at, block, message.data(), messageLength)) return false;
    // Every block after the first carries a full message.
    if (at > 0 && messageLength != messageMax) return false;
    result.insert(result.end(), message.begin(), message.begin() + messageLength);
  }
  if (result.size() > capacity) return false;
  std::copy(result.begin(), result.end(), output);
  outputLength = result.size();
  return true;
}

}  // namespace korvex::hw

/*
 * Checks the SHA-256 function by comparing its digests, turned into hex text, with known values.
 * Further tests cover a long message, the bytes just past the digest, and null pointers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libkorvex-core.h"

namespace {

// Writes two lowercase digits per byte, high half first, so 0x5A becomes "5a". The case matters
// because the expected digests are compared as text.
std::string hex(const uint8_t* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// Passes the length explicitly, so a message may contain zero bytes.
std::string sha256_hex(const std::string& message) {
  uint8_t digest[32];
  korvex_core_hash_sha256(message.data(), message.size(), digest);
  return hex(digest, sizeof digest);
}

struct Vector {
  std::string message;
  const char* digest;
};

// FIPS 180-4 examples and messages around the padding boundaries (55, 56, 64 bytes).
TEST(Sha256, MatchesTheStandardDigests) {
  // Padding adds one marker byte and an 8-byte length to fill 64-byte blocks. 55 bytes fit
  // exactly, as 55 + 1 + 8 = 64, while 56 bytes need a second block.
  const Vector vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrst"
       "u",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
  };
  for (const Vector& v : vectors) EXPECT_EQ(sha256_hex(v.message), v.digest) << v.message.size() << " bytes";
}

TEST(Sha256, HashesAMillionBytes) {
  EXPECT_EQ(sha256_hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, WritesExactly32BytesWhateverTheLength) {
  for (size_t length : {0, 1, 100}) {
    // The buffer is 8 bytes longer than a digest. Those last 8 bytes must keep 0xCC, or the
    // function wrote past its 32 bytes.
    std::vector<uint8_t> out(40, 0xCC);
    const std::vector<uint8_t> message(length, 0x5A);
    korvex_core_hash_sha256(message.data(), length, out.data());
    for (size_t i = 32; i < out.size(); ++i) EXPECT_EQ(out[i], 0xCC) << "length " << length;
  }
}

TEST(Sha256, NullPointersAreHandled) {
  uint8_t digest[32];
  // Null with length 0 counts as a message of no bytes and still gives a digest.
  korvex_core_hash_sha256(nullptr, 0, digest);
  EXPECT_EQ(hex(digest, 32), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

  // Null with a nonzero length gives no digest, so the buffer must still read as 64 zero digits.
  // The null output below only has to return without crashing.
  uint8_t untouched[32] = {};
  korvex_core_hash_sha256(nullptr, 10, untouched);
  EXPECT_EQ(hex(untouched, 32), std::string(64, '0'));
  korvex_core_hash_sha256("abc", 3, nullptr);
}

}  // namespace

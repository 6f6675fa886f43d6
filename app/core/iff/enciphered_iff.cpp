/*
 * Enciphers and deciphers buffers with Blowfish in a chained mode, and finds which key of a
 * configured list opens given data. A key text is hashed, the digest keys the cipher, and a start
 * vector derived from it seeds the feedback. The feedback runs on from one buffer call to the next
 * until it is reset, so both sides must make calls in the same order, with any partial block at
 * the same place. The key list is read from the settings once and then shared by all callers.
 */
#include "core/iff/enciphered_iff.h"

#include <cryptopp/blowfish.h>
#include <cryptopp/ripemd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "core/resources/app_ini.h"

// Both directions are needed even for deciphering, since a partial last block goes through
// encryption either way.
struct TChunkFileCipher::Primitives {
  CryptoPP::BlowfishEncryption encryption;
  CryptoPP::BlowfishDecryption decryption;
};

namespace {

constexpr uint8_t kStartBlockFiller = 0xFF;
const QString kCipherKeysSection = QStringLiteral("CipherKeys");

// Each byte is read before its place is written, so out may be a or b; the feedback updates rely
// on that.
void XorInto(const uint8_t* a, const uint8_t* b, uint8_t* out, int64_t n) {
  for (int64_t i = 0; i < n; ++i) out[i] = a[i] ^ b[i];
}

}  // namespace

// No key is set yet: InitKey or InitRawKey has to run before any block or buffer call.
TChunkFileCipher::TChunkFileCipher() : FCipher(std::make_unique<Primitives>()) {}
// Defined here because unique_ptr can delete Primitives only where the type is complete.
TChunkFileCipher::~TChunkFileCipher() = default;

void TChunkFileCipher::InitKey(const QByteArray& Key) {
  // The digest (32 bytes) is shorter than Blowfish's longest key (56 bytes), so all of it is used.
  InitRawKey(RipeMD256(Key));
}

// The start vector is a block of 0xFF bytes enciphered under the new key, so it differs from key
// to key. Crypto++ throws for a Blowfish key outside 4 to 56 bytes.
void TChunkFileCipher::InitRawKey(const QByteArray& Key) {
  const auto* bytes = reinterpret_cast<const CryptoPP::byte*>(Key.constData());
  FCipher->encryption.SetKey(bytes, Key.size());
  FCipher->decryption.SetKey(bytes, Key.size());
  FVector.fill(kStartBlockFiller);
  EncodeBlock(FVector.data(), FVector.data());
  Done();
}

// Puts the chain back to its start; call it before a separate run of data under the same key.
void TChunkFileCipher::Done() { FFeedback = FVector; }

void TChunkFileCipher::EncodeBlock(const uint8_t* Source, uint8_t* Dest) const {
  FCipher->encryption.ProcessBlock(Source, Dest);
}

void TChunkFileCipher::DecodeBlock(const uint8_t* Source, uint8_t* Dest) const {
  FCipher->decryption.ProcessBlock(Source, Dest);
}

// With start vector V, C1 = E(P1 ^ V) and C2 = E(P2 ^ V ^ C1): the feedback gathers every cipher
// block so far. Source and Dest may be one buffer.
void TChunkFileCipher::EncodeBuffer(const void* Source, void* Dest, int64_t Size) {
  const auto* src = static_cast<const uint8_t*>(Source);
  auto* dst = static_cast<uint8_t*>(Dest);
  Block block;
  for (; Size >= kBlockSize; Size -= kBlockSize, src += kBlockSize, dst += kBlockSize) {
    XorInto(src, FFeedback.data(), block.data(), kBlockSize);
    EncodeBlock(block.data(), dst);
    XorInto(dst, FFeedback.data(), FFeedback.data(), kBlockSize);
  }
  // A rest shorter than a block is XORed with the enciphered feedback, so output is as long as
  // input: 20 bytes are two blocks of 8 and a rest of 4.
  if (Size > 0) {
    EncodeBlock(FFeedback.data(), block.data());
    XorInto(src, block.data(), dst, Size);
    XorInto(block.data(), FFeedback.data(), FFeedback.data(), kBlockSize);
  }
}

void TChunkFileCipher::DecodeBuffer(const void* Source, void* Dest, int64_t Size) {
  const auto* src = static_cast<const uint8_t*>(Source);
  auto* dst = static_cast<uint8_t*>(Dest);
  Block block, cipherText;
  for (; Size >= kBlockSize; Size -= kBlockSize, src += kBlockSize, dst += kBlockSize) {
    std::memcpy(cipherText.data(), src, kBlockSize);  // Source and Dest may be one buffer
    DecodeBlock(cipherText.data(), block.data());
    XorInto(block.data(), FFeedback.data(), dst, kBlockSize);
    // Uses the saved copy, as dst may already have replaced the cipher text in src.
    XorInto(cipherText.data(), FFeedback.data(), FFeedback.data(), kBlockSize);
  }
  // Encrypts here as well: XOR with the same bytes undoes itself, and the feedback then changes
  // exactly as in EncodeBuffer.
  if (Size > 0) {
    EncodeBlock(FFeedback.data(), block.data());
    XorInto(src, block.data(), dst, Size);
    XorInto(block.data(), FFeedback.data(), FFeedback.data(), kBlockSize);
  }
}

QByteArray RipeMD256(const QByteArray& Data) {
  CryptoPP::RIPEMD256 hash;
  QByteArray digest(CryptoPP::RIPEMD256::DIGESTSIZE, '\0');
  hash.CalculateDigest(reinterpret_cast<CryptoPP::byte*>(digest.data()),
                       reinterpret_cast<const CryptoPP::byte*>(Data.constData()), Data.size());
  return digest;
}

// Key texts are 8-bit in the Windows-1252 code page where files were made; Latin-1 matches
// it for every character a key text is likely to hold.
QByteArray CipherKeyBytes(const QString& Key) { return Key.toLatin1(); }

namespace {

// loaded is separate from keys so that settings without any key are remembered too, not read again
// at each call.
struct KeyListState {
  bool loaded = false;
  std::optional<QStringList> keys;
};
KeyListState& KeyList() {
  static KeyListState state;
  return state;
}

}  // namespace

// Null when the settings hold no nonempty key. The pointer leads into the shared state:
// SetCipherKeyList changes the list behind it and ReleaseCipherKeyList ends its life.
const QStringList* CipherKeyList() {
  KeyListState& state = KeyList();
  if (!state.loaded) {
    state.loaded = true;
    TAppIniAccess ini;
    QStringList keys;
    for (const QString& name : ini->ReadSection(kCipherKeysSection)) {
      const QString key = ini->ReadString(kCipherKeysSection, name, QString());
      if (!key.isEmpty()) keys.append(key);
    }
    if (!keys.isEmpty()) state.keys = keys;
  }
  return state.keys ? &*state.keys : nullptr;
}

// Marks the list as loaded, so the settings no longer replace it. An empty list stays a list, not
// null.
void SetCipherKeyList(const QStringList& Keys) {
  KeyList().loaded = true;
  KeyList().keys = Keys;
}

// The next CipherKeyList call reads the settings afresh.
void ReleaseCipherKeyList() { KeyList() = KeyListState(); }

// Returns the first key whose output starts with the expected bytes, or an empty string. Dest then
// holds all data deciphered with that key, or with the last one tried if none fits. It must not be
// Source, which is read again for each key.
QString FindCipherKey(const void* Source, void* Dest, int64_t Size, const void* Expected, int32_t ExpectedLength) {
  if (Size < TChunkFileCipher::kBlockSize || !Source || !Expected || ExpectedLength < 0) return QString();
  const QStringList* keys = CipherKeyList();
  if (!keys || keys->isEmpty()) return QString();
  std::vector<uint8_t> temporary;
  auto* out = static_cast<uint8_t*>(Dest);
  if (!out) {
    temporary.resize(Size);
    out = temporary.data();
  }
  // Expected bytes beyond Size are ignored; with a length of 0 the first key matches.
  const int64_t compared = std::min<int64_t>(ExpectedLength, Size);
  TChunkFileCipher cipher;
  for (const QString& key : *keys) {
    // Also resets the feedback, so no trial is affected by the one before.
    cipher.InitKey(CipherKeyBytes(key));
    cipher.DecodeBuffer(Source, out, Size);
    if (std::memcmp(out, Expected, compared) == 0) return key;
  }
  return QString();
}

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The cipher of enciphered chunk files and the trial of the configured keys on them.
//
// Blowfish keyed with the RIPEMD-256 digest of the key's 8-bit text, in a double-feedback
// chaining mode: each whole block is C = E(P xor F) and then F = F xor C; a partial last block
// is XORed with E(F). The start value of F is the block of $FF bytes enciphered under the key.
// Deciphering a prefix of whole blocks gives the plain prefix, which lets a key be tried on the
// first bytes of a file.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

class TChunkFileCipher {
 public:
  static constexpr int kBlockSize = 8;
  TChunkFileCipher();
  ~TChunkFileCipher();
  TChunkFileCipher(const TChunkFileCipher&) = delete;
  TChunkFileCipher& operator=(const TChunkFileCipher&) = delete;

  // Hashes the key text (8-bit) and keys the cipher with the digest; the chain starts afresh.
  void InitKey(const QByteArray& Key);
  // Keys the cipher with raw key bytes (1 to 56); the chain starts afresh.
  void InitRawKey(const QByteArray& Key);
  // Restarts the chain, so the next buffer is treated as the start of a stream.
  void Done();

  // Stream transforms; successive calls continue one stream.
  void EncodeBuffer(const void* Source, void* Dest, int64_t Size);
  void DecodeBuffer(const void* Source, void* Dest, int64_t Size);

  // The bare block cipher, one 8-byte block.
  void EncodeBlock(const uint8_t* Source, uint8_t* Dest) const;
  void DecodeBlock(const uint8_t* Source, uint8_t* Dest) const;

 private:
  using Block = std::array<uint8_t, kBlockSize>;
  struct Primitives;
  std::unique_ptr<Primitives> FCipher;
  Block FVector{};
  Block FFeedback{};
};

// The RIPEMD-256 digest (32 bytes) of the bytes.
QByteArray RipeMD256(const QByteArray& Data);

// The 8-bit form in which a key text is given to the cipher.
QByteArray CipherKeyBytes(const QString& Key);

// The process-wide ordered list of keys tried on enciphered files. It is read once from the
// settings (section "CipherKeys", every value in file order) and is absent (nullptr) when none
// is configured, which is the default: then no enciphered file can be deciphered.
const QStringList* CipherKeyList();
void SetCipherKeyList(const QStringList& Keys);
// Drops the list at shutdown; the next use reads the settings again.
void ReleaseCipherKeyList();

// The first key of the list under which Size bytes at Source decipher to data that begin with
// ExpectedLength bytes at Expected; empty when there is none. Dest (Size bytes) receives the
// deciphered bytes, or a temporary buffer is used when Dest is null.
QString FindCipherKey(const void* Source, void* Dest, int64_t Size, const void* Expected, int32_t ExpectedLength);

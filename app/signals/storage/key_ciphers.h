#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Protection of the random keys of enciphered data chunks. A data-protection kind is one bit of
// a 32-bit mask; each registered kind has a key cipher that transforms the key text in place
// and info texts that tell the user what the kind needs.

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCustomKeyCipher {
 public:
  virtual ~TCustomKeyCipher() = default;
  // Transform the key text in place; false on failure.
  virtual bool Encrypt(QByteArray& key) = 0;
  virtual bool Decrypt(QByteArray& key) = 0;
};

// The cipher of kind $2, which this build cannot provide: both directions fail and leave the
// key alone, so data of that kind can be neither stored nor read.
class TKeyCipherQUWA : public TCustomKeyCipher {
 public:
  bool Encrypt(QByteArray&) override { return false; }
  bool Decrypt(QByteArray&) override { return false; }
};

using TKeyCipherClass = std::function<std::unique_ptr<TCustomKeyCipher>()>;

template <class T>
TKeyCipherClass KeyCipherClassOf() {
  return [] { return std::make_unique<T>(); };
}

class TKeyCipherList {
 public:
  // Ignored when the kind has a cipher already.
  void Add(uint32_t dataProtectionKind, TKeyCipherClass keyCipherClass);
  // Applies the cipher of every kind in the mask, lowest bit first (Decrypt: highest first, so
  // several kinds are undone in reverse). 0 on success, else the kind bit that failed or has no
  // cipher.
  uint32_t Encrypt(QByteArray& key, uint32_t kindMask);
  uint32_t Decrypt(QByteArray& key, uint32_t kindMask);

 private:
  TCustomKeyCipher* CipherOf(uint32_t kind);

  QList<uint32_t> FKeyCipherIDs;
  std::vector<TKeyCipherClass> FKeyCipherClasses;
  std::vector<std::unique_ptr<TCustomKeyCipher>> FKeyCiphers;  // made at first use
};

class TKeyCipherInfo {
 public:
  // Ignored when the kind has info already.
  void Add(uint32_t dataProtectionKind, const QList<uint32_t>& textIds);
  // The text IDs of every kind in the mask with info, lowest bit first; then $1002D0 once when
  // the mask holds a kind without info.
  QList<uint32_t> GetInfoKXIDs(uint32_t kindMask) const;
  uint32_t KindsWithInfo() const { return FKeyCipherIDsORed; }

 private:
  uint32_t FKeyCipherIDsORed = 0;
  QList<uint32_t> FKeyCipherIDs;
  QList<QList<uint32_t>> FKeyCipherKXIDs;
};

// The program's registries, created on first use.
TKeyCipherList& KeyCipherList();
TKeyCipherInfo& KeyCipherInfo();
// Registers the kinds this program knows (kind $2).
void RegisterDataProtectionKinds();

// Kinds whose key encipherment or decipherment failed since the last reset; the main window
// clears it before loading or saving and reports what is left afterwards.
uint32_t& FailedDataProtectionKinds();

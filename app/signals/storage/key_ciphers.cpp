/*
 * Runs over the bits of a kind mask and applies the cipher registered for each one to the key,
 * stopping at the first that fails. Registration appends to parallel containers, so a single index
 * finds a kind, its factory and its cipher. Two function-local statics hold the program-wide
 * registries, which stay empty until kinds are added to them.
 */
#include "signals/storage/key_ciphers.h"

#include "core/resources/text_ids.h"

namespace {

template <class F>
uint32_t ForEachKind(uint32_t kindMask, bool highestFirst, F apply) {
  // Handled bits are cleared, so the loop ends as soon as the mask is empty. With highestFirst the
  // mask 0x9 visits 0x8 and then 0x1.
  for (int i = 0; i < 32 && kindMask != 0; ++i) {
    const uint32_t kind = uint32_t(1) << (highestFirst ? 31 - i : i);
    if (!(kindMask & kind)) continue;
    // On failure the key keeps whatever the earlier kinds did to it.
    if (!apply(kind)) return kind;
    kindMask &= ~kind;
  }
  return 0;
}

}  // namespace

void TKeyCipherList::Add(uint32_t dataProtectionKind, TKeyCipherClass keyCipherClass) {
  if (FKeyCipherIDs.contains(dataProtectionKind)) return;
  FKeyCipherIDs.append(dataProtectionKind);
  FKeyCipherClasses.push_back(std::move(keyCipherClass));
  // The empty slot keeps the three containers equally long, which CipherOf relies on when it uses
  // one index for all of them.
  FKeyCiphers.emplace_back();
}

TCustomKeyCipher* TKeyCipherList::CipherOf(uint32_t kind) {
  const qsizetype index = FKeyCipherIDs.indexOf(kind);
  if (index < 0) return nullptr;
  auto& cipher = FKeyCiphers[size_t(index)];
  if (!cipher) cipher = FKeyCipherClasses[size_t(index)]();
  return cipher.get();
}

uint32_t TKeyCipherList::Encrypt(QByteArray& key, uint32_t kindMask) {
  return ForEachKind(kindMask, false, [&](uint32_t kind) {
    TCustomKeyCipher* cipher = CipherOf(kind);
    return cipher && cipher->Encrypt(key);
  });
}

uint32_t TKeyCipherList::Decrypt(QByteArray& key, uint32_t kindMask) {
  return ForEachKind(kindMask, true, [&](uint32_t kind) {
    TCustomKeyCipher* cipher = CipherOf(kind);
    return cipher && cipher->Decrypt(key);
  });
}

void TKeyCipherInfo::Add(uint32_t dataProtectionKind, const QList<uint32_t>& textIds) {
  if (FKeyCipherIDs.contains(dataProtectionKind)) return;
  FKeyCipherIDs.append(dataProtectionKind);
  FKeyCipherKXIDs.append(textIds);
  FKeyCipherIDsORed |= dataProtectionKind;
}

QList<uint32_t> TKeyCipherInfo::GetInfoKXIDs(uint32_t kindMask) const {
  QList<uint32_t> ids;
  bool unknown = false;
  for (int bit = 0; bit < 32; ++bit) {
    const uint32_t kind = uint32_t(1) << bit;
    if (!(kindMask & kind)) continue;
    const qsizetype index = FKeyCipherIDs.indexOf(kind);
    if (index < 0)
      unknown = true;
    else
      ids += FKeyCipherKXIDs[index];
  }
  if (unknown) ids.append(KXID_NO_CIPHER_INFO);
  return ids;
}

TKeyCipherList& KeyCipherList() {
  static TKeyCipherList list;
  return list;
}

TKeyCipherInfo& KeyCipherInfo() {
  static TKeyCipherInfo info;
  return info;
}

void RegisterDataProtectionKinds() {
  KeyCipherList().Add(0x2, KeyCipherClassOf<TKeyCipherQUWA>());
  KeyCipherInfo().Add(0x2, {KXID_KEY_CIPHER_QUWA, KXID_KEY_CIPHER_QUWA_INFO});
}

uint32_t& FailedDataProtectionKinds() {
  static uint32_t failed = 0;
  return failed;
}

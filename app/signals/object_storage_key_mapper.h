#pragma once
// Names objects in a stored desktop: the desktop gives each object it saves a key of bytes, and
// turns the keys of a desktop it loads back into the live objects. Windows and attachments that
// belong to objects store the key in place of the object.

#include "core/objects/interfaces.h"

#include <QByteArray>

class IObjectStorageKeyMapper : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{5D0B7E2C-91A4-4C3E-A7F1-2B86C4D9E035}");
  // False when the object has no key in this desktop.
  virtual bool TryGetStorageKey(IInterface* AObject, QByteArray& AKey) = 0;
  // False when no live object answers the key.
  virtual bool TryGetObject(const QByteArray& AKey, ComPtr<IInterface>& AObject) = 0;

 protected:
  ~IObjectStorageKeyMapper() = default;
};

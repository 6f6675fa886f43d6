#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Names objects in a stored desktop: the desktop gives each object it saves a key of bytes, and
// turns the keys of a desktop it loads back into the live objects. Windows and attachments that
// belong to objects store the key in place of the object. Companions (settings that toolbar
// actions keep per instrument) are handed to the desktop to be stored with their owner.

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

class ICompanionObjectsRegister : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{8E558E62-0EC7-4CC8-850D-540D617BAF1E}");
  // The companion is stored with AObject and loaded back into it; nothing happens when AObject
  // does not belong to the desktop.
  virtual void AddCompanion(IInterface* AObject, IInterface* ACompanionObject, const QUuid& ACompanionClassGUID) = 0;

 protected:
  ~ICompanionObjectsRegister() = default;
};

// An object that keeps companions of another (a toolbar action keeps settings of its instrument)
// registers them whenever a desktop is stored or loaded. Offered by plain objects such as
// actions, found by a cast rather than a query.
class ICompanions {
 public:
  virtual void RegisterCompanions(ICompanionObjectsRegister* ACompanionObjectsRegister) = 0;

 protected:
  ~ICompanions() = default;
};

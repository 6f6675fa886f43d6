#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The register of a desktop's objects: each object recorded gets a storage key, by which the
// desktop's links to it are saved and found again.

#include "core/objects/interfaces.h"

class IObjectRegister : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{4C1E9B52-7A3D-4F08-9E61-2B8D5C0A7F34}");
  virtual void RegisterObject(IInterface* AObject) = 0;

 protected:
  ~IObjectRegister() = default;
};

// An object that keeps one identity across saving and loading (a trace, a graph's phase-cursor
// settings): registered objects are found again by it.
class IPersistentObject : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{8E2F4B61-3C7A-4D95-B0E8-51A6F2C9D473}");
  virtual QUuid GetPersistentID() = 0;

 protected:
  ~IPersistentObject() = default;
};

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Allowed-value sets: the membership test that the user interface asks, and the set of the
// values 0..31 over a 32-bit mask.

#include "core/objects/hide_object.h"

#include <cstdint>

class ISet : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{A1A05781-4C7E-4291-9AAF-547ADBA82B99}");
  virtual bool InSet(uint32_t value) = 0;

 protected:
  ~ISet() = default;
};

class TCardinalSet : public TInterfacedObject, public virtual ISet {
 public:
  explicit TCardinalSet(uint32_t set) : FSet(set) {}
  // Bit (value mod 32) of the mask.
  bool InSet(uint32_t value) override { return (FSet >> (value % 32)) & 1u; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ISet::IID) {
      *obj = static_cast<ISet*>(this);
      _AddRef();
      return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
  }

 private:
  uint32_t FSet;
};

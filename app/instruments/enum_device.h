#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of device enumerators that instrument classes hand out: a position in a list of
// FCount device records, moved by Skip and Reset and copied by Clone; descendants hand out the
// records themselves.

#include "core/objects/interfaced_object.h"
#include "signals/settings/instrument_interfaces.h"

class TCustomEnumDevice : public TOwnInterfacedObject, public virtual IEnumDevice {
 public:
  TCustomEnumDevice() : TOwnInterfacedObject(nullptr) {}

  // Ignored outside -1 .. Count - 1.
  virtual void SetIndex(int32_t index);
  // S_FALSE, and the position on the last record, when it would pass the end.
  HRESULT Skip(uint32_t celt) override;
  HRESULT Reset() override;
  // A new enumerator of the same class at the same position.
  HRESULT Clone(ComPtr<IEnumDevice>& enumerator) override;
  int32_t Index() const { return FIndex; }
  int32_t Count() const { return FCount; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // A new enumerator of the descendant's class.
  virtual TCustomEnumDevice* NewEnumerator() const = 0;

  int32_t FIndex = -1;  // before the first record
  int32_t FCount = 0;
};

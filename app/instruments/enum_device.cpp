/*
 * Keeps an enumerator's position between -1 and the last record.
 */
#include "instruments/enum_device.h"

bool TCustomEnumDevice::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IEnumDevice::IID) return Provide<IEnumDevice>(this, obj);
  return TOwnInterfacedObject::GetOwnInterface(iid, obj);
}

void TCustomEnumDevice::SetIndex(int32_t index) {
  if (index >= -1 && index < FCount) FIndex = index;
}

HRESULT TCustomEnumDevice::Skip(uint32_t celt) {
  // Added in 64 bits, so a large celt cannot wrap round to a valid index.
  const int64_t index = int64_t(FIndex) + celt;
  if (index < FCount) {
    FIndex = int32_t(index);
    return S_OK;
  }
  FIndex = FCount - 1;
  return S_FALSE;
}

HRESULT TCustomEnumDevice::Reset() {
  FIndex = -1;
  return S_OK;
}

HRESULT TCustomEnumDevice::Clone(ComPtr<IEnumDevice>& enumerator) {
  enumerator = nullptr;
  TCustomEnumDevice* copy = NewEnumerator();
  // The reference is taken first, so the copy has an owner before it is used.
  ComPtr<IEnumDevice> counted(static_cast<IEnumDevice*>(copy));
  copy->SetIndex(FIndex);
  enumerator = counted;
  return S_OK;
}

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The enumerator of the one demo device, in the record layout the device searchers read.

#include "instruments/enum_device.h"

class TEnumDeviceDemo : public TCustomEnumDevice {
 public:
  static constexpr uint32_t kRecordSize = 372;

  TEnumDeviceDemo() { FCount = 1; }
  HRESULT Next(uint32_t celt, QByteArray& elements, uint32_t* fetched) override;

 protected:
  TCustomEnumDevice* NewEnumerator() const override { return NewObject<TEnumDeviceDemo>(); }
};

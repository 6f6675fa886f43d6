#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The converter branch counts of an instrument that offers ADC spur compensation; the EMI
// analysis passes them to the library's compensation.

#include "binding/libkorvex_objects.h"
#include "core/objects/interfaced_object.h"

#include <cstdint>

class TLibKorvexADCSpurCompensationHook : public TOwnInterfacedObject,
                                          public virtual ILibKorvexADCSpurCompensationHook {
 public:
  explicit TLibKorvexADCSpurCompensationHook(uint32_t handle) : TOwnInterfacedObject(nullptr), FHandle(handle) {}

  static bool IsAvailable(uint32_t handle);
  // Reads both counts afresh; a refused request gives 0.
  void Update();

  uint32_t Handle() const { return FHandle; }
  void SetHandle(uint32_t value) { FHandle = value; }
  uint16_t ADCOffsetBranchCount() override { return FADCOffsetBranchCount; }
  uint16_t ADCGainBranchCount() override { return FADCGainBranchCount; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  uint32_t FHandle;
  uint16_t FADCOffsetBranchCount = 0;
  uint16_t FADCGainBranchCount = 0;
};

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A trigger output of the instrument model bound to a trigger output of the library. What the
// device accepted is read back only when the index is set again.

#include "instruments/trigger_outputs.h"

#include <cstdint>

class TTriggerOutputLibKorvex : public TCustomTriggerOutput {
 public:
  // The device handle comes from the controller's ILibKorvexDevice; 0 without one.
  explicit TTriggerOutputLibKorvex(IInterface* controller);

  uint32_t DeviceHandle() const { return FDeviceHandle; }
  // Reads the output's identity, state and events from the library.
  void SetIndex(int32_t index) override;
  void SetEnabled(bool value) override;
  void SetEvent(TTriggerOutputEvent value) override;

 private:
  uint32_t FDeviceHandle = 0;
};

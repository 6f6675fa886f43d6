#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The coupling board of a combined instrument: a 16-bit port expander at address 39 on the
// instrument's I2C bus. Port 0 drives five LEDs and the pull-up, clock-output and bus-resistor
// switches; port 1 carries the two device-detect lines that chain neighbouring boards, two
// extension-connected inputs and the identification bits.

#include "core/objects/interfaces.h"

#include <cstdint>
#include <functional>
#include <memory>

class II2CHost;
class II2CPipe;
class TObjectRef;

class TI2CCoupler {
 public:
  // Raises "Coupling PCB not found!" when no board answers on host; leaves the board idle.
  explicit TI2CCoupler(II2CHost* host);
  ~TI2CCoupler();
  TI2CCoupler(const TI2CCoupler&) = delete;
  TI2CCoupler& operator=(const TI2CCoupler&) = delete;

  // Whether host has a board that no coupler holds.
  static bool Present(II2CHost* host);

  // Detect lines as inputs, outputs idle.
  void Reset();
  bool DeviceDetect(int32_t index);
  void SetDeviceDetect(int32_t index, bool value);
  // Interface of this area; no caller in the program yet.
  bool DeviceDetectIsOutput(int32_t index) const;
  void SetDeviceDetectIsOutput(int32_t index, bool value);
  // Active low on the board.
  bool ExtensionConnected(int32_t index);
  bool LED(int32_t index) const;
  void SetLED(int32_t index, bool value);
  int32_t LEDCount() const { return FLEDCount; }
  // Interface of this area; no caller in the program yet.
  bool ClockOutputEnabled() const { return FOutValue & kClockOutput; }
  void SetClockOutputEnabled(bool value);
  // Interface of this area; no caller in the program yet.
  bool BusResistorEnabled() const { return FOutValue & kBusResistor; }
  void SetBusResistorEnabled(bool value);
  // Interface of this area; no caller in the program yet.
  bool PullUpsEnabled() const { return (FOutValue & kPullUpsDisabled) == 0; }
  void SetPullUpsEnabled(bool value);

  // Called first when the coupler goes, also when its bus goes away.
  std::function<void(TI2CCoupler*)> OnDestroy;
  // False once the bus has gone away.
  bool HasPipe() const { return bool(FI2CPipe); }

 private:
  static constexpr uint16_t kPullUpsDisabled = 0x20, kClockOutput = 0x40, kBusResistor = 0x80;

  bool Initialize();
  void GoIdle();
  bool ReadInputs(uint8_t& port1);
  bool WriteDirections();
  bool SetOutValue(uint16_t value);
  bool SetOutLow(uint8_t value);
  bool SetOutHigh(uint8_t value);
  void SetLowBit(uint16_t bit, bool value);
  void PipeHiding();

  int32_t FLEDCount = 5;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FI2CPipeRef;
  ComPtr<II2CPipe> FI2CPipe;
  uint16_t FOutValue = 0xFFFF;   // low byte port 0, high byte port 1; kept also when a write fails
  uint16_t FInputMask = 0xFF00;  // 1: input
};

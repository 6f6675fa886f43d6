#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The battery of an instrument over the library, of one member of a combined instrument, and
// of the combination. Nothing is cached: every read asks the library.

#include "signals/events/multicast_event.h"

#include <cstdint>
#include <memory>
#include <vector>

class TCustomLibKorvexBattery {
 public:
  virtual ~TCustomLibKorvexBattery() = default;

  bool IsAvailable() { return GetIsAvailable(); }
  // Percent; negative when unknown.
  int32_t Charge() { return GetCharge(); }
  // Minutes; negative when unknown.
  int32_t TimeToEmpty() { return GetTimeToEmpty(); }
  int32_t TimeToFull() { return GetTimeToFull(); }
  bool IsCharging() { return GetIsCharging(); }
  bool IsBatteryChargerConnected() { return GetIsBatteryChargerConnected(); }
  bool IsBroken() { return GetIsBroken(); }
  TMultiCastEvent<TCustomLibKorvexBattery*>& OnChanged() { return FOnChanged; }

  virtual void FireChanged() { FOnChanged.Fire(this); }

 protected:
  virtual bool GetIsAvailable() = 0;
  virtual int32_t GetCharge() = 0;
  virtual int32_t GetTimeToEmpty() = 0;
  virtual int32_t GetTimeToFull() = 0;
  virtual bool GetIsCharging() = 0;
  virtual bool GetIsBatteryChargerConnected() = 0;
  virtual bool GetIsBroken() = 0;

 private:
  TMultiCastEvent<TCustomLibKorvexBattery*> FOnChanged;
};

class TLibKorvexBattery : public TCustomLibKorvexBattery {
 public:
  explicit TLibKorvexBattery(uint32_t handle) : FHandle(handle) {}
  uint32_t Handle() const { return FHandle; }
  void SetHandle(uint32_t value) { FHandle = value; }

 protected:
  bool GetIsAvailable() override;
  int32_t GetCharge() override;
  int32_t GetTimeToEmpty() override;
  int32_t GetTimeToFull() override;
  bool GetIsCharging() override;
  bool GetIsBatteryChargerConnected() override;
  bool GetIsBroken() override;

 private:
  uint32_t FHandle;
};

// A member of a combined instrument, addressed by its serial number.
class TLibKorvexBatteryEx : public TCustomLibKorvexBattery {
 public:
  TLibKorvexBatteryEx(uint32_t handle, uint32_t serialNumber) : FHandle(handle), FSerialNumber(serialNumber) {}
  uint32_t Handle() const { return FHandle; }
  void SetHandle(uint32_t value) { FHandle = value; }
  uint32_t SerialNumber() const { return FSerialNumber; }

 protected:
  bool GetIsAvailable() override;
  int32_t GetCharge() override;
  int32_t GetTimeToEmpty() override;
  int32_t GetTimeToFull() override;
  bool GetIsCharging() override;
  bool GetIsBatteryChargerConnected() override;
  bool GetIsBroken() override;

 private:
  uint32_t FHandle;
  uint32_t FSerialNumber;
};

// The members with a battery of a combined instrument, seen as one battery: a change of any
// member is a change of the combination.
class TLibKorvexBatteryCombi : public TCustomLibKorvexBattery {
 public:
  ~TLibKorvexBatteryCombi() override;

  const std::vector<std::unique_ptr<TLibKorvexBatteryEx>>& Batteries() const { return FBatteries; }
  void Add(std::unique_ptr<TLibKorvexBatteryEx> battery);
  std::unique_ptr<TLibKorvexBatteryEx> Extract(size_t index);
  void Remove(size_t index) { Extract(index); }

  // Once for the combination, then once more for each member.
  void FireChanged() override;

 protected:
  bool GetIsAvailable() override { return !FBatteries.empty(); }
  int32_t GetCharge() override;
  int32_t GetTimeToEmpty() override;
  int32_t GetTimeToFull() override;
  bool GetIsCharging() override;
  bool GetIsBatteryChargerConnected() override;
  bool GetIsBroken() override;

 private:
  void MemberChanged(TCustomLibKorvexBattery*) { TCustomLibKorvexBattery::FireChanged(); }

  std::vector<std::unique_ptr<TLibKorvexBatteryEx>> FBatteries;
};

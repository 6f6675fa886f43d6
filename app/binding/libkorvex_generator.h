#pragma once
// The function generator of the hardware library, as far as the device list needs it: opened
// from "/LibKorvex/Gen<serial>", named by the library, and holding its handle until it goes.

#include "signals/devices/custom_device.h"
#include "signals/signal_interfaces.h"

class TLibKorvexFG : public TCustomDevice, public virtual ILibKorvexDevice {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6C1F0B8E-94A2-4E37-B5D1-2A7E9C4F3B60}");

  // Raises Exception for another path or a generator that does not open.
  static ComPtr<TLibKorvexFG> CreateFromPath(const QString& path);
  QUuid ClassGUID() const override { return kClassGUID; }
  TFourChars GetChunkTypeID() override { return "FGEN"; }

  uint32_t Handle() override { return FDeviceHandle; }
  TCustomLibKorvexBattery* Battery() override { return nullptr; }

 protected:
  explicit TLibKorvexFG(uint32_t deviceHandle);
  ~TLibKorvexFG() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;

 private:
  template <class T, class... Args>
  friend T* NewObject(Args&&... args);
  uint32_t FDeviceHandle;
};

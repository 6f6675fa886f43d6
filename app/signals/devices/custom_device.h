#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The common base of every instrument object (oscilloscopes and function generators): a named,
// persistent object with a calibration date, driver and firmware versions, a "Close" action and
// change notices to its listeners.

#include "persistence/kx_object_ex.h"
#include "signals/devices/device_list.h"
#include "signals/events/source_events.h"

#include <memory>

class IKXDevice : public virtual IKXObject {
 public:
  static constexpr QUuid IID = KxGuid("{FE601A96-6D83-4AD3-85A2-70505A650CF1}");
  virtual double GetCalDate() = 0;
  virtual TVersionNumber GetDriverVersion() = 0;
  virtual TVersionNumber GetFirmwareVersion() = 0;

 protected:
  ~IKXDevice() = default;
};

class TCustomDevice : public TKxObjectEx, public virtual IKXDevice {
 public:
  explicit TCustomDevice(IInterface* controller);
  const TPublishedClass* PublishedClass() const override;

  // Days since 1899-12-30; 0 when the device has no calibration date.
  double GetCalDate() override { return FCalDate; }
  TVersionNumber GetDriverVersion() override { return {}; }
  TVersionNumber GetFirmwareVersion() override { return {}; }
  // Tells every listener of the device that something about it changed.
  virtual void DoChanged();
  // Every holder drops the device (the "Close" action).
  void Close() { HideNotify(); }

  // A real change of number, names or alias is a general change.
  void SetNumber(uint32_t value) override;
  void SetName(const QString& value) override;
  void SetNameShort(const QString& value) override;
  void SetAlias(const QString& value) override;

 protected:
  ~TCustomDevice() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  double FCalDate = 0;

 private:
  std::unique_ptr<TSourceEventsSrc> FSourceEvents;
};

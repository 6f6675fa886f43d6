#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The function generator of a real instrument through the hardware library: its capability
// record is what the device reports, its checks ask the library what the instrument would set,
// and accepted changes go to the instrument at once in a safe order (output off first, on last,
// start at the very end). The library's events arrive on the main thread through a hidden window.
//
// When the library reports the device removed, the generator does not free itself while others
// hold it: it marks the handle gone (no library call any more, settings answer E_ACCESSDENIED)
// and asks its holders to let go; the last reference frees it.

#include "generator/valid_fg_kxdata.h"
#include "signals/signal_interfaces.h"

#include <QDateTime>

#include <memory>

class TLibKorvexBattery;
class TMessageWindow;
class TWindowHandle;
struct TMessage;

class TLibKorvexFG : public TValidFGKXData, public virtual ILibKorvexDevice {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{854D8E23-FD6F-476E-9D8B-A5E48E8FC821}");
  static constexpr uint32_t kMsgEvent = 2371;

  // The path is "/LibKorvex/Gen" and the serial number in decimal digits; anything else raises
  // "<class> : Invalid device path "<path>".". A device that does not open raises the opening's
  // error.
  explicit TLibKorvexFG(const QString& path);
  QUuid ClassGUID() const override { return kClassGUID; }

  uint32_t Handle() override { return FDeviceGone ? 0 : FDeviceHandle; }
  TCustomLibKorvexBattery* Battery() override;
  // Generators have no password.
  void SetPassword(const QString&) {}
  bool IsControllable() const { return FIsControllable; }
  bool DeviceGone() const { return FDeviceGone; }
  // 0 (invalid) when the device reports no date.
  const QDateTime& CalibrationDate() const { return FCalibrationDate; }
  // While the device is not controllable nothing of a trigger input is writable.
  HRESULT GetTriggerInputCurrent(TSettingIndex setting, int32_t index, int64_t& n) override;
  HRESULT PutTriggerInputCurrent(TSettingIndex setting, int32_t index, int64_t n) override;
  // The library's events, as the hidden window receives them.
  intptr_t HandleWindowMessage(const TMessage& message);

 protected:
  ~TLibKorvexFG() override;
  void BeforeDestruction() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void InitObjects() override;
  void ConnectEvents() override;
  HRESULT DoGetCurrent(TSettingIndex setting, int64_t& n) override;
  HRESULT DoSetCurrent(TSettingIndex setting, int64_t n) override;
  void AdjustInitINI(TMemIniFile& ini) override;
  bool VerifyFrequency(int64_t& n, TGeneratorMode mode, TGeneratorSignalType type, double width) override;
  bool VerifyAmplitude(int64_t& n, TGeneratorSignalType type, double offset, bool outputInvert) override;
  bool VerifyOffset(int64_t& n, TGeneratorSignalType type, double amplitude, bool outputInvert) override;
  bool VerifySymmetry(int64_t& n, TGeneratorSignalType type) override;
  bool VerifyPhase(int64_t& n, TGeneratorSignalType type) override;
  bool VerifyLeadingEdgeTime(int64_t& n, TGeneratorSignalType type, double frequency, double symmetry, double width,
                             double otherEdgeTime) override;
  bool VerifyTrailingEdgeTime(int64_t& n, TGeneratorSignalType type, double frequency, double symmetry, double width,
                              double otherEdgeTime) override;
  bool VerifyWidth(int64_t& n, TGeneratorSignalType type, double frequency) override;
  bool VerifyDataSize(int64_t& n, TGeneratorMode mode) override;
  void ApplySettings(int32_t group, int32_t index, TSettingMask changes) override;

 private:
  struct TOpened;
  explicit TLibKorvexFG(std::unique_ptr<TOpened> opened);
  void ApplyGeneratorSettings(TSettingMask changes);
  void ApplyTriggerInputSettings(int32_t index, TSettingMask changes);
  // Event 1: the device is gone, its holders are told to let go.
  void DeviceRemoved();
  void ReleaseDevice();

  uint32_t FDeviceHandle = 0;
  bool FIsControllable = false;
  bool FDeviceGone = false;
  bool FDeviceReleased = false;
  std::unique_ptr<TMessageWindow> FWindow;
  // The user data of the library's event callback: the window, as any thread may post to it.
  std::unique_ptr<TWindowHandle> FCallbackWindow;
  std::unique_ptr<TLibKorvexBattery> FBattery;
  QDateTime FCalibrationDate;
};

// Installs the generator class as the one the device list creates for "/LibKorvex/Gen" paths.
void RegisterLibKorvexGeneratorClass();

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The control settings of an instrument and the instrument's and channels' connection-test
// settings. The first two hold no values: the owner's functions answer for them.

#include "instruments/control_interfaces.h"
#include "signals/settings/settings_objects.h"

class TControlDefaultSettings;

// Setting numbers of the control settings (0 and 1 are the masks, as everywhere).
namespace control_setting {
constexpr TSettingIndex Interval = 2;
constexpr TSettingIndex BufferCount = 3;
constexpr TSettingIndex UserCount = 4;
constexpr TSettingIndex MaxUserCount = 5;
constexpr TSettingIndex Initialize = 6;  // 1 while stored settings load
}  // namespace control_setting

// Setting numbers of the connection-test settings of an instrument (Interval, AllChannels) and of
// its channels (Connected).
namespace connection_test_setting {
constexpr TSettingIndex Interval = 2;
constexpr TSettingIndex Connected = 3;
constexpr TSettingIndex AllChannels = 4;
}  // namespace connection_test_setting

class TControlSettings : public TCachedSettings, public IControlSettings {
 public:
  using TCachedSettings::TCachedSettings;
  uint32_t GetInterval() override;
  uint32_t GetBufferCount() override;
  uint32_t GetUserCount() override;
  uint32_t GetMaxUserCount() override;
  void Initialize(uint32_t value) override;
  void SetInterval(uint32_t value) override;
  void SetBufferCount(uint32_t value) override;
  void SetMaxUserCount(uint32_t value) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

class TConTestIns : public TCachedSettings, public IInstrumentConnectionTest {
 public:
  using TCachedSettings::TCachedSettings;
  int32_t GetInterval() override;
  void SetInterval(int32_t value) override;
  bool GetAllChannels() override;
  void SetAllChannels(bool value) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

class TConTestChan : public TCachedSettings, public IChannelConnectionTest {
 public:
  using TCachedSettings::TCachedSettings;
  // tsUndefined for a failed read and for values outside tsFalse..tsTrue.
  TTriState GetConnected() override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

// A channel's connection-test state kept by the object itself; nothing can be written.
class TConTestChanIndependent : public TConTestChan {
 public:
  explicit TConTestChanIndependent(IInterface* controller);
  uint64_t GetNativeSupportsGet() override { return FNativeSupportsGet; }
  uint64_t GetNativeSupportsSet() override { return FNativeSupportsSet; }
  HRESULT Put(uint64_t setting, int64_t n) override;
  HRESULT Get(uint64_t setting, int64_t& n) override;

  void SetNativeSupportsGet(TSettingMask value) { FNativeSupportsGet = value; }
  void SetNativeSupportsSet(TSettingMask value) { FNativeSupportsSet = value; }
  // Reports a change of setting 3 when the state differs.
  void SetConnected(TTriState value);

 private:
  TSettingMask FNativeSupportsGet;
  TSettingMask FNativeSupportsSet;
  TTriState FConnected = tsUndefined;
};

// Interval := 1000 / MaxFrameRate, rounded with halves to even, inside a hold of settings.
// Raises an Exception, leaving the interval, for a rate that gives none (TryFrameRateInterval).
void ApplyControlDefaults(IControlSettings* settings, const TControlDefaultSettings& defaults);

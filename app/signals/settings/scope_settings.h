#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of oscilloscope instruments and channels: the meaning of their setting numbers,
// typed properties over the fixed-point values, the interfaces the instruments, user interface
// and drivers use, and settings objects not backed by hardware (a stored setup loaded without
// its instrument).

#include "objectmodel/items/published_class.h"
#include "signals/settings/scope_enums.h"
#include "signals/settings/settings_objects.h"

#include <QString>

#include <array>
#include <vector>

// Results of setting operations besides S_OK (1: accepted after moving to the nearest valid
// value), E_NOTIMPL and E_INVALIDARG: accepted after limiting to a bound, and refused while the
// owner is being destroyed. Negative results change nothing.
inline constexpr HRESULT S_LIMITED = 0x20000001;
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);

// Setting numbers (a read's entry value: 0 current value, -1 options, i > 0 list entry).
namespace scope_setting {
constexpr TSettingIndex SupportsGet = 0;
constexpr TSettingIndex SupportsSet = 1;
constexpr TSettingIndex MeasurementCount = 3;  // -1 continuous, n > 0 measurements to take, 0 idle
constexpr TSettingIndex CountChange = 4;       // writing 0 stops a running measurement
constexpr TSettingIndex Mode = 5;
constexpr TSettingIndex Enabled = 6;
constexpr TSettingIndex Coupling = 7;
constexpr TSettingIndex Range = 8;
constexpr TSettingIndex Ranges = 9;
constexpr TSettingIndex RangeCount = 10;
constexpr TSettingIndex AutoRanging = 11;
constexpr TSettingIndex SampleFrequency = 12;
constexpr TSettingIndex SampleFrequencies = 13;  // entry i: frequency i; entry 0 the highest
constexpr TSettingIndex SampleFrequencyCount = 14;
constexpr TSettingIndex DataSize = 15;
constexpr TSettingIndex DataSizeMax = 16;
constexpr TSettingIndex Resolution = 17;
constexpr TSettingIndex Resolutions = 18;
constexpr TSettingIndex ResolutionCount = 19;
constexpr TSettingIndex ClockSource = 20;
constexpr TSettingIndex Couplings = 21;
constexpr TSettingIndex ResolutionMode = 22;
constexpr TSettingIndex ClockOutput = 23;
constexpr TSettingIndex FixedBaseSettings = 24;
constexpr TSettingIndex MeasurementTime = 25;
constexpr TSettingIndex ClockSourceFrequency = 26;  // entry i + 1: frequency i
constexpr TSettingIndex ClockOutputFrequency = 27;  // entry i + 1: frequency i
constexpr TSettingIndex Bandwidth = 28;             // entry i + 1: bandwidth i
constexpr TSettingIndex EarthlockEnabled = 29;
constexpr TSettingIndex EarthlockThreshold = 30;
}  // namespace scope_setting

// The common base of instruments and channels: their current and next settings.
class IScopeHW : public virtual ICurNext {
 public:
  static constexpr QUuid IID = KxGuid("{843A1852-BC10-4557-9285-112950010E62}");

 protected:
  ~IScopeHW() = default;
};

class IScopeHWSettings : public virtual ISettings {
 public:
  static constexpr QUuid IID = KxGuid("{942CEFFF-CECB-4AF5-86EA-75B6DEA8EE6B}");

 protected:
  ~IScopeHWSettings() = default;
};

class IInstrumentSettings : public virtual IScopeHWSettings {
 public:
  static constexpr QUuid IID = KxGuid("{1260D829-75A9-47F3-877B-CD6C85A5C9C6}");
  virtual TMeasuringMode GetMode() const = 0;
  virtual void SetMode(TMeasuringMode value) = 0;
  virtual double GetSampleFrequency() const = 0;
  virtual void SetSampleFrequency(double value) = 0;
  virtual double GetSampleFrequencies(int32_t index) const = 0;
  virtual int32_t GetSampleFrequencyCount() const = 0;
  virtual TDataSize GetDataSize() const = 0;
  virtual void SetDataSize(TDataSize value) = 0;
  virtual TDataSize GetDataSizeMax() const = 0;
  virtual TFixedBaseSettings GetFixedBaseSettings() const = 0;
  virtual void SetFixedBaseSettings(TFixedBaseSettings value) = 0;
  virtual double GetMeasurementTime() const = 0;
  virtual void SetMeasurementTime(double value) = 0;
  virtual double GetMeasurementTimeMin() const = 0;
  virtual double GetMeasurementTimeMax() const = 0;
  virtual TResolutionModes GetResolutionModes() const = 0;
  virtual TResolutionMode GetResolutionMode() const = 0;
  virtual void SetResolutionMode(TResolutionMode value) = 0;
  virtual uint32_t GetResolution() const = 0;
  virtual void SetResolution(uint32_t value) = 0;
  virtual uint32_t GetResolutions(int32_t index) const = 0;
  virtual int32_t GetResolutionCount() const = 0;
  virtual TClockSource GetClockSource() const = 0;
  virtual void SetClockSource(TClockSource value) = 0;
  virtual double GetClockSourceFrequency() const = 0;
  virtual void SetClockSourceFrequency(double value) = 0;
  virtual double GetClockSourceFrequencies(int32_t index) const = 0;
  virtual int32_t GetClockSourceFrequencyCount() const = 0;
  virtual TClockOutput GetClockOutput() const = 0;
  virtual void SetClockOutput(TClockOutput value) = 0;
  virtual double GetClockOutputFrequency() const = 0;
  virtual void SetClockOutputFrequency(double value) = 0;
  virtual double GetClockOutputFrequencies(int32_t index) const = 0;
  virtual int32_t GetClockOutputFrequencyCount() const = 0;

 protected:
  ~IInstrumentSettings() = default;
};

class IChannelSettings : public virtual IScopeHWSettings {
 public:
  static constexpr QUuid IID = KxGuid("{4AD9BEEA-E905-4D3A-B388-E4E1D47E59F9}");
  virtual TInputType GetInputType() const = 0;
  virtual void SetInputType(TInputType value) = 0;
  virtual bool GetEnabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual double GetBandwidth() const = 0;
  virtual void SetBandwidth(double value) = 0;
  virtual double GetBandwidths(int32_t index) const = 0;
  virtual int32_t GetBandwidthCount() const = 0;
  virtual TCoupling GetCoupling() const = 0;
  virtual void SetCoupling(TCoupling value) = 0;
  virtual TCouplings GetCouplings() const = 0;
  virtual double GetRange() const = 0;
  virtual void SetRange(double value) = 0;
  virtual double GetRanges(int32_t index) const = 0;
  virtual int32_t GetRangeCount() const = 0;
  virtual bool GetAutoRanging() const = 0;
  virtual uint32_t GetResolution() const = 0;
  virtual uint32_t GetResolutions(int32_t index) const = 0;
  virtual int32_t GetResolutionCount() const = 0;
  virtual void SetAutoRanging(bool value) = 0;
  virtual bool GetEarthlockEnabled() const = 0;
  virtual void SetEarthlockEnabled(bool value) = 0;
  virtual double GetEarthlockThreshold() const = 0;
  virtual void SetEarthlockThreshold(double value) = 0;
  virtual double GetSampleFrequency() const = 0;
  virtual TDataSize GetDataSize() const = 0;

 protected:
  ~IChannelSettings() = default;
};

// Typed reads and writes over the numbered settings. Reads go through Get and so may fill the
// cache, which is why the const reads reach the non-const Get.
class TScopeHWSettings : public TCachedSettings, public TPublishedObject, public virtual IScopeHWSettings {
 public:
  TScopeHWSettings(IInterface* controller, TPutFunction put, TGetFunction get, TGetSupports nativeSupportsGet,
                   TGetFunction verify = nullptr);

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // The value a read answers (0 after a failure, as the cache gives for unsupported settings).
  int64_t Read(TSettingIndex setting, int64_t entry = 0) const;
  // The owner reports what really changed; the put result is not looked at.
  void Write(TSettingIndex setting, int64_t value);
};

class TInstrumentSettings : public TScopeHWSettings, public virtual IInstrumentSettings {
 public:
  TInstrumentSettings(IInterface* controller, TPutFunction put, TGetFunction get, TGetSupports nativeSupportsGet,
                      TGetFunction verify = nullptr);
  const TPublishedClass* PublishedClass() const override;

  TMeasuringMode GetMode() const override;
  void SetMode(TMeasuringMode value) override;
  double GetSampleFrequency() const override;
  void SetSampleFrequency(double value) override;
  double GetSampleFrequencyMax() const { return GetSampleFrequencies(0); }
  double GetSampleFrequencies(int32_t index) const override;
  int32_t GetSampleFrequencyCount() const override;
  TDataSize GetDataSize() const override;
  void SetDataSize(TDataSize value) override;
  TDataSize GetDataSizeMax() const override;
  TFixedBaseSettings GetFixedBaseSettings() const override;
  void SetFixedBaseSettings(TFixedBaseSettings value) override;
  double GetMeasurementTime() const override;
  void SetMeasurementTime(double value) override;
  double GetMeasurementTimeMin() const override;
  double GetMeasurementTimeMax() const override;
  TResolutionModes GetResolutionModes() const override;
  TResolutionMode GetResolutionMode() const override;
  void SetResolutionMode(TResolutionMode value) override;
  uint32_t GetResolution() const override;
  void SetResolution(uint32_t value) override;
  uint32_t GetResolutions(int32_t index) const override;
  int32_t GetResolutionCount() const override;
  TClockSources GetClockSources() const;
  TClockSource GetClockSource() const override;
  void SetClockSource(TClockSource value) override;
  double GetClockSourceFrequency() const override;
  void SetClockSourceFrequency(double value) override;
  double GetClockSourceFrequencies(int32_t index) const override;
  int32_t GetClockSourceFrequencyCount() const override;
  TClockOutputs GetClockOutputs() const;
  TClockOutput GetClockOutput() const override;
  void SetClockOutput(TClockOutput value) override;
  double GetClockOutputFrequency() const override;
  void SetClockOutputFrequency(double value) override;
  double GetClockOutputFrequencies(int32_t index) const override;
  int32_t GetClockOutputFrequencyCount() const override;

  // Lists the owning instrument rebuilds when it hears the matching changes, for the editors.
  std::vector<double> SampleFrequencys;
  std::vector<double> MeasurementTimes;
  std::vector<double> ClockSourceFrequencys;
  std::vector<double> ClockOutputFrequencys;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

class TChannelSettings : public TScopeHWSettings, public virtual IChannelSettings {
 public:
  TChannelSettings(IInterface* controller, TPutFunction put, TGetFunction get, TGetSupports nativeSupportsGet,
                   TGetFunction verify = nullptr);
  const TPublishedClass* PublishedClass() const override;

  TInputType GetInputType() const override;
  void SetInputType(TInputType value) override;
  bool GetEnabled() const override;
  void SetEnabled(bool value) override;
  double GetBandwidth() const override;
  void SetBandwidth(double value) override;
  double GetBandwidths(int32_t index) const override;
  int32_t GetBandwidthCount() const override;
  TCoupling GetCoupling() const override;
  void SetCoupling(TCoupling value) override;
  TCouplings GetCouplings() const override;
  double GetRange() const override;
  void SetRange(double value) override;
  double GetRanges(int32_t index) const override;
  int32_t GetRangeCount() const override;
  QString GetRangeUnit() const;
  bool GetAutoRanging() const override;
  void SetAutoRanging(bool value) override;
  bool GetEarthlockEnabled() const override;
  void SetEarthlockEnabled(bool value) override;
  double GetEarthlockThreshold() const override;
  void SetEarthlockThreshold(double value) override;
  uint32_t GetResolution() const override;
  uint32_t GetResolutions(int32_t index) const override;
  int32_t GetResolutionCount() const override;
  double GetSampleFrequency() const override;
  TDataSize GetDataSize() const override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

// Tells its owner of every reported change at once, even while changes are held.
class TChannelSettingsEx : public TChannelSettings {
 public:
  using TChannelSettings::TChannelSettings;
  void Changed(TSettingMask settings) override;
  TNotifySettingMask OnChangedCalled;
};

// Settings held in a table of their own: every setting is supported, reads answer the stored
// value whatever the entry, writes store without a notice. Loading a stored chunk with bits 0
// and 1 requested restores what can be read and written.
template <class TBase>
class TScopeSettingsVirtual : public TBase {
 public:
  TScopeSettingsVirtual() : TBase(nullptr, nullptr, nullptr, [](uint32_t) { return ~TSettingMask(0); }) {}
  HRESULT Get(uint64_t setting, int64_t& n) override {
    if (setting > 63) return E_INVALIDARG;
    n = FValues[setting];
    return S_OK;
  }
  HRESULT Put(uint64_t setting, int64_t n) override {
    if (setting > 63) return E_INVALIDARG;
    FValues[setting] = n;
    return S_OK;
  }

 private:
  std::array<int64_t, 64> FValues{};
};
using TInstrumentSettingsVirtual = TScopeSettingsVirtual<TInstrumentSettings>;
using TChannelSettingsVirtual = TScopeSettingsVirtual<TChannelSettings>;

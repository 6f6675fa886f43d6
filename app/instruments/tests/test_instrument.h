#pragma once
// A small instrument that answers the value operations from a table, one table per level and
// per index (the instrument, then its channels), and channels that hold raw samples.

#include "instruments/custom_channel.h"
#include "instruments/custom_hw.h"

#include "core/routines/raw_data_types.h"
#include "signals/settings/setting_encodings.h"

#include <array>
#include <vector>

class TTestChannel : public TCustomChannel {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{3E1F0C55-8D2B-4A7E-9B43-51C0E7A2D916}");
  static constexpr const char* kClassName = "TTestChannel";
  TTestChannel(TCustomHW* hw, int32_t channelNr) : TCustomChannel(hw, channelNr) { SetDataTypeSI(dtFloat64); }
  // Channels exist only inside their instrument: no class constructor.
  const TSignalClass& SignalClass() const override {
    static const TSignalClass cls{kClassGUID, QString::fromLatin1(kClassName), nullptr};
    return cls;
  }
  void SetDataSize(int64_t value) override {
    TCustomSource::SetDataSize(value);
    samples.assign(size_t(value), 0.25);
  }
  void* GetDataPointer() override { return samples.empty() ? nullptr : samples.data(); }
  std::vector<double> samples;
};

class TTestHW : public TCustomHW {
 public:
  using TTable = std::array<int64_t, 64>;

  // Instrument and channel settings readable and writable by the given masks; the channels have
  // the given ranges (ascending, volts).
  TTestHW(int32_t channels, TSettingMask instrumentMask, TSettingMask channelMask, std::vector<double> ranges = {})
      : FRanges(std::move(ranges)) {
    FTables.resize(size_t(channels) + 1);
    for (auto& level : FTables)
      for (int32_t l = 0; l < 2; ++l) level[l][0] = level[l][1] = int64_t(channelMask);
    for (int32_t l = 0; l < 2; ++l) FTables[0][l][0] = FTables[0][l][1] = int64_t(instrumentMask);
    for (int32_t i = 0; i < channels; ++i) {
      ChannelCreating(i);
      FChannels.emplace_back(static_cast<IChannel*>(NewObject<TTestChannel>(this, i)));
    }
  }
  ComPtr<IEnumDevice> GetEnumDevice() override { return nullptr; }

  TTable& Table(int32_t level, int32_t index) { return FTables[size_t(index + 1)][size_t(level)]; }
  // Sets a value as the driver would and reports it, masks included.
  void Report(int32_t level, int32_t index, TSettingIndex setting, int64_t value) {
    Table(level, index)[setting] = value;
    Notify(level, index, SettingBit(setting));
  }
  void SetDeviceKind(uint32_t kind) { DeviceRecord().DeviceBase.dwKind = kind; }
  void SetSerialNumber(uint32_t serial) { DeviceRecord().DeviceBase.dwSerialNumber = serial; }

  TSettingMask GetNativeSupports(uint32_t selector, int32_t level) override {
    const uint32_t slot = native_supports::Index(selector);
    if (native_supports::Kind(selector) != 0 || slot >= FTables.size()) return 0;
    return TSettingMask(FTables[slot][size_t(level & 1)][selector & native_supports::kWritable]);
  }
  HRESULT PutCurrentValue(TSettingIndex setting, int32_t index, int64_t value) override {
    return Put(0, setting, index, value);
  }
  HRESULT PutNextValue(TSettingIndex setting, int32_t index, int64_t value) override {
    return Put(1, setting, index, value);
  }
  HRESULT GetCurrentValue(TSettingIndex setting, int32_t index, int64_t& value) override {
    return Get(0, setting, index, value);
  }
  HRESULT GetNextValue(TSettingIndex setting, int32_t index, int64_t& value) override {
    return Get(1, setting, index, value);
  }

  int32_t puts = 0;

 private:
  HRESULT Put(int32_t level, TSettingIndex setting, int32_t index, int64_t value) {
    const HRESULT checked = TCustomHW::PutCurrentValue(setting, index, value);
    if (checked != E_NOTIMPL) return checked;
    if (setting > 1 && !(Table(level, index)[1] & int64_t(SettingBit(setting)))) return E_NOTIMPL;
    ++puts;
    if (Table(level, index)[setting] != value) Report(level, index, setting, value);
    return S_OK;
  }
  HRESULT Get(int32_t level, TSettingIndex setting, int32_t index, int64_t& value) {
    const HRESULT checked = TCustomHW::GetCurrentValue(setting, index, value);
    if (checked != E_NOTIMPL) return checked;
    if (index >= 0 && setting == scope_setting::Ranges) {
      if (value < 0 || value >= int64_t(FRanges.size())) return E_INVALIDARG;
      value = RangeToSetting(FRanges[size_t(value)]);
    } else if (index >= 0 && setting == scope_setting::RangeCount) {
      value = int64_t(FRanges.size());
    } else {
      value = Table(level, index)[setting];
    }
    return S_OK;
  }
  void Notify(int32_t level, int32_t index, TSettingMask mask) {
    if (index < 0) {
      if (Settings(level)) Settings(level)->Changed(mask);
    } else if (TCustomChannel* channel = ChannelObject(index)) {
      TCustomSettings* settings = level == 0 ? static_cast<TCustomSettings*>(channel->CurrentSettings())
                                             : static_cast<TCustomSettings*>(channel->NextSettings());
      if (settings) settings->Changed(mask);
    }
  }

  std::vector<std::array<TTable, 2>> FTables;  // by index + 1, then level
  std::vector<double> FRanges;
};

inline ComPtr<TTestHW> MakeTestHW(int32_t channels, TSettingMask instrumentMask, TSettingMask channelMask,
                                  std::vector<double> ranges = {}) {
  return ComPtr<TTestHW>(NewObject<TTestHW>(channels, instrumentMask, channelMask, std::move(ranges)));
}

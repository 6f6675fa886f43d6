/*
 * Provides an instrument for tests that keeps its settings in memory. Values live in tables by
 * index and level, with settings 0 and 1 of each table serving as its read and write masks. Puts
 * and gets first pass the checks of TCustomHW and then reach the table; a changed value is stored
 * and announced to the settings object of its level. Report takes the same last step without the
 * checks, so a test can play the part of the driver.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A small instrument that answers the value operations from a table, one table per level and
// per index (the instrument, then its channels), and channels that hold raw samples.

#include "instruments/custom_channel.h"
#include "instruments/custom_hw.h"

#include "core/routines/raw_data_types.h"
#include "signals/settings/setting_encodings.h"

#include <array>
#include <vector>

// Channels exist only inside their instrument: no class constructor.
template <class TBase>
class TTestChannelOf : public TBase {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{3E1F0C55-8D2B-4A7E-9B43-51C0E7A2D916}");
  static constexpr const char* kClassName = "TTestChannel";
  template <class THW>
  TTestChannelOf(THW* hw, int32_t channelNr) : TBase(hw, channelNr) {
    // The samples are doubles, so the data type must say the same, or readers would misread the
    // memory behind GetDataPointer.
    this->SetDataTypeSI(dtFloat64);
  }
  const TSignalClass& SignalClass() const override {
    static const TSignalClass cls{kClassGUID, QString::fromLatin1(kClassName), nullptr};
    return cls;
  }
  void SetDataSize(int64_t value) override {
    TCustomSource::SetDataSize(value);
    // Refills the whole buffer with 0.25, so samples written before are lost and pointers from
    // GetDataPointer may no longer be valid. The size must not be negative, because the cast would
    // turn it into a huge count.
    samples.assign(size_t(value), 0.25);
  }
  void* GetDataPointer() override { return samples.empty() ? nullptr : samples.data(); }
  std::vector<double> samples;
};
using TTestChannel = TTestChannelOf<TCustomChannel>;

// The trigger settings that descendants with triggers keep: masks of the instrument, of each
// channel and of each trigger input, and the number of inputs that follow the channels.
struct TTestTriggerMasks {
  // The zero defaults mean that no trigger setting is supported and no input exists.
  TSettingMask instrument = 0, channel = 0, input = 0;
  int32_t inputs = 0;
};

// TBase supplies the instrument behaviour and TChannel the channels, so descendants of TCustomHW
// can be tested with the same tables.
template <class TBase, class TChannel>
class TTestHWOf : public TBase {
 public:
  using TTable = std::array<int64_t, 64>;
  using TBase::ChannelObject;
  using TBase::Settings;

  // Instrument and channel settings readable and writable by the given masks; the channels have
  // the given ranges (ascending, volts).
  TTestHWOf(int32_t channels, TSettingMask instrumentMask, TSettingMask channelMask, std::vector<double> ranges = {},
            const TTestTriggerMasks& triggers = {})
      : FRanges(std::move(ranges)) {
    // Slot 0 is the instrument, followed by the channels and then the inputs: 2 channels and 1
    // input take slots 0, 1 to 2, and 3.
    FTriggerTables.resize(size_t(channels + triggers.inputs) + 1);
    for (size_t slot = 0; slot < FTriggerTables.size(); ++slot) {
      const TSettingMask mask = slot == 0                  ? triggers.instrument
                                : slot <= size_t(channels) ? triggers.channel
                                                           : triggers.input;
      for (int32_t l = 0; l < 2; ++l) FTriggerTables[slot][l][0] = FTriggerTables[slot][l][1] = int64_t(mask);
    }
    FTables.resize(size_t(channels) + 1);
    // Gives each slot the channel mask, the instrument's included; the loop after this one then
    // overwrites slot 0, so it has to come second.
    for (auto& level : FTables)
      for (int32_t l = 0; l < 2; ++l) level[l][0] = level[l][1] = int64_t(channelMask);
    for (int32_t l = 0; l < 2; ++l) FTables[0][l][0] = FTables[0][l][1] = int64_t(instrumentMask);
    // The tables are complete by now, so a value asked for while a channel is built finds its
    // slot. Channels are added in order, which keeps their position equal to their number.
    for (int32_t i = 0; i < channels; ++i) {
      this->ChannelCreating(i);
      this->FChannels.emplace_back(static_cast<IChannel*>(NewObject<TChannel>(this, i)));
    }
  }
  ComPtr<IEnumDevice> GetEnumDevice() override { return nullptr; }

  // Index -1 gives slot 0. Nothing is checked: the level must be 0 (current) or 1 (next), and the
  // index must belong to the instrument or a channel.
  TTable& Table(int32_t level, int32_t index) { return FTables[size_t(index + 1)][size_t(level)]; }
  // Trigger settings by index: -1 the instrument, then the channels, then the inputs.
  TTable& TriggerTable(int32_t level, int32_t index) { return FTriggerTables[size_t(index + 1)][size_t(level)]; }
  // Sets a value as the driver would and reports it, masks included.
  void Report(int32_t level, int32_t index, TSettingIndex setting, int64_t value) {
    // The value is stored before the notification, so whoever reads it in response sees the new
    // one. Setting 0 or 1 here changes the masks that later calls go by.
    Table(level, index)[setting] = value;
    Notify(level, index, SettingBit(setting));
  }
  void SetDeviceKind(uint32_t kind) { this->DeviceRecord().DeviceBase.dwKind = kind; }
  void SetSerialNumber(uint32_t serial) { this->DeviceRecord().DeviceBase.dwSerialNumber = serial; }

  TSettingMask GetNativeSupports(uint32_t selector, int32_t level) override {
    const uint32_t slot = native_supports::Index(selector);
    const auto& tables = native_supports::Kind(selector) == 0 ? FTables : FTriggerTables;
    // Kinds above 1 were given the trigger tables one line up and are turned away here, as are
    // slots past the end; both answer that nothing is supported.
    if (native_supports::Kind(selector) > 1 || slot >= tables.size()) return 0;
    return TSettingMask(tables[slot][size_t(level & 1)][selector & native_supports::kWritable]);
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

  // Counts accepted puts of both levels, even those that repeat the stored value. Report does not
  // count.
  int32_t puts = 0;

 private:
  HRESULT Put(int32_t level, TSettingIndex setting, int32_t index, int64_t value) {
    // The qualified name calls the base version directly; a virtual call would come back here
    // through the override. E_NOTIMPL from the base means that it has not settled the matter, and
    // any other result is final. The next level uses the same check.
    const HRESULT checked = TCustomHW::PutCurrentValue(setting, index, value);
    if (checked != E_NOTIMPL) return checked;
    // The masks, settings 0 and 1, can be put without a write bit; other settings need theirs in
    // the table of the same level and index.
    if (setting > 1 && !(Table(level, index)[1] & int64_t(SettingBit(setting)))) return E_NOTIMPL;
    ++puts;
    // An equal value is a success without a notification, so writing back what was just read
    // causes no further change events.
    if (Table(level, index)[setting] != value) Report(level, index, setting, value);
    return S_OK;
  }
  HRESULT Get(int32_t level, TSettingIndex setting, int32_t index, int64_t& value) {
    const HRESULT checked = TCustomHW::GetCurrentValue(setting, index, value);
    if (checked != E_NOTIMPL) return checked;
    if (index >= 0 && setting == scope_setting::Ranges) {
      // For Ranges the value comes in as a position and goes out as the range: with ranges of 2, 4
      // and 8 V, 1 returns the setting for 4 V. Positions outside the list are refused before they
      // are used as an index.
      if (value < 0 || value >= int64_t(FRanges.size())) return E_INVALIDARG;
      value = RangeToSetting(FRanges[size_t(value)]);
    } else if (index >= 0 && setting == scope_setting::RangeCount) {
      value = int64_t(FRanges.size());
    } else {
      // The read mask is not consulted; a test that needs it asks GetNativeSupports.
      value = Table(level, index)[setting];
    }
    return S_OK;
  }
  void Notify(int32_t level, int32_t index, TSettingMask mask) {
    if (index < 0) {
      // An index without a channel, or a level without a settings object, is passed over silently;
      // the value is in the table all the same.
      if (Settings(level)) Settings(level)->Changed(mask);
    } else if (TCustomChannel* channel = ChannelObject(index)) {
      TCustomSettings* settings = level == 0 ? static_cast<TCustomSettings*>(channel->CurrentSettings())
                                             : static_cast<TCustomSettings*>(channel->NextSettings());
      if (settings) settings->Changed(mask);
    }
  }

  std::vector<std::array<TTable, 2>> FTables;  // by index + 1, then level
  std::vector<std::array<TTable, 2>> FTriggerTables;
  // In volts and shared by all channels; it answers Ranges and RangeCount.
  std::vector<double> FRanges;
};

using TTestHW = TTestHWOf<TCustomHW, TTestChannel>;

inline ComPtr<TTestHW> MakeTestHW(int32_t channels, TSettingMask instrumentMask, TSettingMask channelMask,
                                  std::vector<double> ranges = {}) {
  // Passes no trigger masks, so the trigger tables support nothing and there are no trigger
  // inputs.
  return ComPtr<TTestHW>(NewObject<TTestHW>(channels, instrumentMask, channelMask, std::move(ranges)));
}

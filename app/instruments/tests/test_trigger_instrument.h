/*
 * Lets tests run trigger code against plain value tables instead of a device. Each read or write
 * of a trigger value arrives with an index and is tagged with its level, current or next, then
 * goes to the base class first; the table of that level and index answers only when the base
 * returns E_NOTIMPL. A write that changes a value stores it and then notifies the trigger object
 * that belongs to the index. ReportTrigger takes the same store-and-notify path without any
 * checks, so a test can play the driver.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The table-driven test instrument with triggers: the trigger settings of the instrument, its
// channels and its trigger inputs answer from tables too.

#include "instruments/custom_trigger_channel.h"
#include "instruments/custom_trigger_hw.h"
#include "instruments/tests/test_instrument.h"

using TTestTriggerChannel = TTestChannelOf<TCustomTriggerChannel>;

class TTestTriggerHW : public TTestHWOf<TCustomTriggerHW, TTestTriggerChannel> {
 public:
  // The inputs get the given IDs and, where given, names; the outputs those of the external
  // connectors.
  TTestTriggerHW(int32_t channels, TSettingMask instrumentMask, TSettingMask channelMask,
                 const TTestTriggerMasks& triggers, const std::vector<uint32_t>& inputIDs,
                 const QStringList& inputNames, int32_t outputs)
      : TTestHWOf(channels, instrumentMask, channelMask, {1, 2, 5}, triggers) {
    CreateTriggerInputs(triggers.inputs);
    // The lists may be shorter than the number of inputs: with three inputs and one ID, only input
    // 0 gets an ID here and the others keep what they were created with.
    for (int32_t k = 0; k < triggers.inputs && k < int32_t(inputIDs.size()); ++k)
      TriggerInputs()->GetInputObject(k)->SetID(inputIDs[size_t(k)]);
    for (int32_t k = 0; k < triggers.inputs && k < inputNames.size(); ++k)
      TriggerInputs()->GetInputObject(k)->SetName(inputNames[k]);
    CreateTriggerOutputs(outputs);
    // IDs step by 0x100, so output 2 gets kExternal1 + 0x200.
    for (int32_t k = 0; k < outputs; ++k)
      TriggerOutputs()->GetOutputObject(k)->SetID(trigger_id::kExternal1 + uint32_t(k) * 0x100);
  }

  // Sets a trigger value as the driver would and reports it.
  void ReportTrigger(int32_t level, int32_t index, TSettingIndex setting, int64_t value) {
    // The value is stored before the notification, so a handler that reads it back gets the new
    // one.
    TriggerTable(level, index)[setting] = value;
    NotifyTrigger(level, index, SettingBit(setting));
  }

  HRESULT SetTRCurrentIndex(TSettingIndex setting, int32_t index, int64_t n) override {
    return PutTrigger(sgCur, setting, index, n);
  }
  HRESULT SetTRNextIndex(TSettingIndex setting, int32_t index, int64_t n) override {
    return PutTrigger(sgNext, setting, index, n);
  }
  HRESULT GetTRCurrentIndex(TSettingIndex setting, int32_t index, int64_t& n) override {
    return GetTrigger(sgCur, setting, index, n);
  }
  HRESULT GetTRNextIndex(TSettingIndex setting, int32_t index, int64_t& n) override {
    return GetTrigger(sgNext, setting, index, n);
  }

 private:
  // Both levels pass through the base's SetTRCurrentIndex, named with its class so that the call
  // can't dispatch back to the override and recurse. E_NOTIMPL from it means "go on"; any other
  // result is final.
  HRESULT PutTrigger(int32_t level, TSettingIndex setting, int32_t index, int64_t n) {
    const HRESULT checked = TCustomTriggerHW::SetTRCurrentIndex(setting, index, n);
    if (checked != E_NOTIMPL) return checked;
    // Slot 1 of the same table is the mask of settings that can be set. Settings 0 and 1 are
    // themselves refused, so a put can't alter that mask.
    if (setting <= 1 || !(TriggerTable(level, index)[1] & int64_t(SettingBit(setting)))) return E_NOTIMPL;
    // Writing an equal value succeeds but notifies nobody.
    if (TriggerTable(level, index)[setting] != n) ReportTrigger(level, index, setting, n);
    return S_OK;
  }
  HRESULT GetTrigger(int32_t level, TSettingIndex setting, int32_t index, int64_t& n) {
    const HRESULT checked = TCustomTriggerHW::GetTRCurrentIndex(setting, index, n);
    if (checked != E_NOTIMPL) return checked;
    n = TriggerTable(level, index)[setting];
    return S_OK;
  }
  // The index space is shared: negative is the instrument, 0 to channels - 1 are channels, and
  // inputs follow. With 2 channels, index 3 is input 1.
  void NotifyTrigger(int32_t level, int32_t index, TSettingMask mask) {
    const int32_t channels = int32_t(GetChannelCount());
    TTrigger* trigger = nullptr;
    if (index < 0) {
      trigger = Trigger();
    } else if (index < channels) {
      if (auto* channel = static_cast<TCustomTriggerChannel*>(ChannelObject(index))) trigger = channel->Trigger();
    } else if (TriggerInputs()) {
      trigger = TriggerInputs()->GetInputObject(index - channels);
    }
    if (trigger) trigger->Changed(TSettingsGroup(level), mask);
  }
};

// Instrument settings: sample frequency and record length; channel settings: enabled, coupling
// and ranges.
inline ComPtr<TTestTriggerHW> MakeTestTriggerHW(int32_t channels, const TTestTriggerMasks& triggers,
                                                const std::vector<uint32_t>& inputIDs = {},
                                                const QStringList& inputNames = {}, int32_t outputs = 0) {
  namespace ss = scope_setting;
  // Bits 0 and 1 (0x3) are included in both masks, next to the named settings.
  const TSettingMask instrumentMask = 0x3 | SettingBit(ss::SampleFrequency) | SettingBit(ss::DataSize);
  const TSettingMask channelMask = 0x3 | SettingBit(ss::Enabled) | SettingBit(ss::Coupling) | SettingBit(ss::Range) |
                                   SettingBit(ss::Ranges) | SettingBit(ss::RangeCount);
  return ComPtr<TTestTriggerHW>(
      NewObject<TTestTriggerHW>(channels, instrumentMask, channelMask, triggers, inputIDs, inputNames, outputs));
}

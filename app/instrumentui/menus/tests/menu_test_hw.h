#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The table-driven trigger instrument for the setting menus: list entries answered by the index
// they are read with, settings that cannot be read, and settings that can be set natively but
// not now.

#include "instruments/tests/test_trigger_instrument.h"

#include <QMenu>

#include <map>
#include <set>
#include <utility>
#include <vector>

class TMenuTestHW : public TTestTriggerHW {
 public:
  using TTestTriggerHW::TTestTriggerHW;

  // Next-setting lists of the instrument (index -1) or a channel.
  std::map<std::pair<int32_t, TSettingIndex>, std::vector<int64_t>> lists;
  // (index, setting) pairs whose next value cannot be read; trigger index -1 the instrument's.
  std::set<std::pair<int32_t, TSettingIndex>> unreadable, unreadableTrigger;
  // Trigger settings the instrument's trigger can set natively beyond those it can set now.
  TSettingMask nativeOnlyTrigger = 0;

  HRESULT GetNextValue(TSettingIndex setting, int32_t index, int64_t& value) override {
    if (unreadable.count({index, setting})) return E_FAIL;
    if (const auto list = lists.find({index, setting}); list != lists.end()) {
      if (value < 0 || value >= int64_t(list->second.size())) return E_INVALIDARG;
      value = list->second[size_t(value)];
      return S_OK;
    }
    return TTestTriggerHW::GetNextValue(setting, index, value);
  }
  HRESULT GetTRNextIndex(TSettingIndex setting, int32_t index, int64_t& n) override {
    if (unreadableTrigger.count({index, setting})) return E_FAIL;
    return TTestTriggerHW::GetTRNextIndex(setting, index, n);
  }
  TSettingMask GetNativeSupports(uint32_t selector, int32_t level) override {
    const TSettingMask mask = TTestTriggerHW::GetNativeSupports(selector, level);
    const bool instrumentTrigger = native_supports::Kind(selector) == 1 && native_supports::Index(selector) == 0;
    return instrumentTrigger && (selector & native_supports::kWritable) ? mask | nativeOnlyTrigger : mask;
  }
  // Instrument, channel and trigger values of the next settings, reported as the driver would.
  void SetNext(int32_t index, TSettingIndex setting, int64_t value) { Report(1, index, setting, value); }
  // Reads of the next value fail from now on.
  void MakeUnreadable(int32_t index, TSettingIndex setting) {
    unreadable.insert({index, setting});
    Report(1, index, setting, Table(1, index)[setting]);
  }
  void SetNextTrigger(int32_t index, TSettingIndex setting, int64_t value) { ReportTrigger(1, index, setting, value); }
};

inline ComPtr<TMenuTestHW> MakeMenuTestHW(int32_t channels, TSettingMask instrumentMask, TSettingMask channelMask,
                                          const TTestTriggerMasks& triggers = {}, const QStringList& inputNames = {}) {
  std::vector<uint32_t> ids;
  for (int32_t i = 0; i < triggers.inputs; ++i) ids.push_back(trigger_id::kExternal1 + uint32_t(i) * 0x100);
  return ComPtr<TMenuTestHW>(
      NewObject<TMenuTestHW>(channels, instrumentMask | 0x3, channelMask | 0x3, triggers, ids, inputNames, 0));
}

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A generator device for tests: it holds every setting in memory, records its writes and
// refuses the settings named in refused.

#include "generator/custom_fg.h"

#include <array>
#include <set>
#include <vector>

class TTestGeneratorDevice : public TCustomFG {
 public:
  TTestGeneratorDevice() : TCustomFG(nullptr) { values[fgs::SupportsGet] = values[fgs::SupportsSet] = -1; }

  std::array<int64_t, 64> values{};
  std::vector<std::pair<TSettingIndex, int64_t>> writes;
  std::set<TSettingIndex> refused;
  HRESULT deviceAnswer = S_OK;

 protected:
  HRESULT DoGetCurrent(TSettingIndex setting, int64_t& n) override {
    if (refused.count(setting)) return E_NOTIMPL;
    n = values[setting];
    return S_OK;
  }
  HRESULT DoSetCurrent(TSettingIndex setting, int64_t n) override {
    if (refused.count(setting)) return E_NOTIMPL;
    writes.emplace_back(setting, n);
    values[setting] = n;
    CurrentSettings()->Changed(SettingBit(setting));
    return deviceAnswer;
  }
};

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An instrument, channel or trigger whose settings a test writes by hand: what can be read and written
// now and natively, the values and list entries, reads that fail and writes that are refused or
// kept unchanged. Every accepted write reports its setting as changed, as instruments do.

#include "core/objects/kx_object.h"
#include "signals/settings/scope_settings.h"
#include "signals/settings/trigger_interfaces.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

struct TFakeSettingsTable {
  TSettingMask supportsGet = ~TSettingMask(0), supportsSet = ~TSettingMask(0);
  TSettingMask nativeGet = ~TSettingMask(0), nativeSet = ~TSettingMask(0);
  TSettingMask unreadable = 0, refused = 0, kept = 0;
  // Settings that cannot be read once they were written.
  TSettingMask unreadableOnceWritten = 0;
  std::map<TSettingIndex, int64_t> values;
  // Settings read by entry: (setting, entry) -> value.
  std::map<std::pair<TSettingIndex, int64_t>, int64_t> entries;
  std::vector<std::pair<TSettingIndex, int64_t>> writes;

  void SetList(TSettingIndex entrySetting, TSettingIndex countSetting, const std::vector<int64_t>& list) {
    for (size_t i = 0; i < list.size(); ++i) entries[{entrySetting, int64_t(i)}] = list[i];
    values[countSetting] = int64_t(list.size());
  }
};

class TFakeScopeSettings : public TCustomSettings {
 public:
  TFakeScopeSettings(IInterface* controller, TFakeSettingsTable& table)
      : TCustomSettings(
            controller,
            [this, &table](TSettingIndex s, int64_t n) -> HRESULT {
              table.writes.push_back({s, n});
              if (table.refused & SettingBit(s)) return E_INVALIDARG;
              if (!(table.kept & SettingBit(s))) table.values[s] = n;
              table.unreadable |= table.unreadableOnceWritten & SettingBit(s);
              Changed(SettingBit(s));
              return S_OK;
            },
            [&table](TSettingIndex s, int64_t& n) -> HRESULT {
              if (s == 0 || s == 1) {
                n = int64_t(s == 0 ? table.supportsGet : table.supportsSet);
                return S_OK;
              }
              if (table.unreadable & SettingBit(s)) return E_FAIL;
              const auto entry = table.entries.find({s, n});
              if (entry != table.entries.end()) {
                n = entry->second;
                return S_OK;
              }
              const auto value = table.values.find(s);
              if (value == table.values.end()) return E_NOTIMPL;
              n = value->second;
              return S_OK;
            },
            [&table](uint32_t options) { return options == 0 ? table.nativeGet : table.nativeSet; }) {}
};

// An instrument or channel (TFace IScopeHW) or a trigger (ITrigger) with fake settings.
template <class TFace>
class TFakeSettingsOwner : public TKXObject, public virtual TFace {
 public:
  TFakeSettingsOwner()
      : TKXObject(nullptr), FNext(new TFakeScopeSettings(this, next)), FCurrent(new TFakeScopeSettings(this, current)) {
    SetNameShort(QStringLiteral("Fake"));
  }
  ComPtr<ISettings> GetCurrent() override { return GetCurNext(0); }
  ComPtr<ISettings> GetNext() override { return GetCurNext(1); }
  ComPtr<ISettings> GetCurNext(int32_t index) override {
    return ComPtr<ISettings>(index == 0 ? FCurrent.get() : FNext.get());
  }
  TFakeScopeSettings& NextSettings() { return *FNext; }

  TFakeSettingsTable next, current;

 protected:
  ~TFakeSettingsOwner() override = default;
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == TFace::IID) return Provide<TFace>(this, obj);
    if (iid == ICurNext::IID) return Provide<ICurNext>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }

 private:
  struct TFree {
    void operator()(TFakeScopeSettings* s) const {
      if (s) s->Free();
    }
  };
  std::unique_ptr<TFakeScopeSettings, TFree> FNext, FCurrent;
};

using TFakeScope = TFakeSettingsOwner<IScopeHW>;
using TFakeTrigger = TFakeSettingsOwner<ITrigger>;

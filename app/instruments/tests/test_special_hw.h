#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A device with HEX configurations for the tests of the windows and commands that use them: the
// configurations of one device part (IDs in index order, their names and the functions each gives
// this part), and integer settings that Put and Get keep, with the segment count in setting 40 and
// the segment size in setting 41.

#include "core/objects/hide_object.h"
#include "signals/signal_interfaces.h"

#include <map>
#include <vector>

class TFakeSpecialSettings : public TInterfacedObject, public virtual ISpecialSettings {
 public:
  static constexpr uint64_t kSegmentCountSetting = 40, kSegmentSizeSetting = 41;

  uint16_t hexID = 2;
  std::vector<uint16_t> ids;
  std::map<uint16_t, std::vector<uint32_t>> functions;
  std::map<uint64_t, int64_t> values{{kSegmentCountSetting, 3}, {kSegmentSizeSetting, 8}};
  int hexWrites = 0;

  uint16_t GetHEXID() override { return hexID; }
  void SetHEXID(uint16_t id) override {
    hexID = id;
    ++hexWrites;
  }
  uint32_t GetHEXCount() override { return uint32_t(ids.size()); }
  uint16_t GetHEXIDAt(uint32_t index) override { return ids.at(index); }
  QString GetHEXDisplayName(uint16_t id) override { return QStringLiteral("Image%1").arg(id); }
  uint32_t GetHEXFunctionCount(uint16_t id) override { return uint32_t(functions[id].size()); }
  uint32_t GetHEXFunction(uint16_t id, uint32_t index) override { return functions[id].at(index); }
  uint64_t GetSegmentSettingMask(int32_t kind) override {
    return kind == 1 ? uint64_t(1) << kSegmentCountSetting : kind == 2 ? uint64_t(1) << kSegmentSizeSetting : 0;
  }
  void AddChangeHandler(const TNotifySettingMask&) override {}
  void RemoveChangeHandler(const TNotifySettingMask&) override {}
  void HoldChanges() override {}
  void ReleaseChanges() override {}
  ComPtr<IInterface> GetController() override { return nullptr; }
  uint64_t GetSupportsGet() override { return 0; }
  uint64_t GetSupportsSet() override { return 0; }
  uint64_t GetNativeSupportsGet() override { return 0; }
  uint64_t GetNativeSupportsSet() override { return 0; }
  HRESULT Put(uint64_t setting, int64_t n) override {
    values[setting] = n;
    return S_OK;
  }
  HRESULT Get(uint64_t setting, int64_t& n) override {
    const auto found = values.find(setting);
    if (found == values.end()) return E_FAIL;
    n = found->second;
    return S_OK;
  }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ISpecialSettings::IID) return Provide(static_cast<ISpecialSettings*>(this), obj);
    if (iid == ISettings::IID) return Provide(static_cast<ISettings*>(this), obj);
    return TInterfacedObject::GetOwnInterface(iid, obj);
  }
  template <class I>
  static bool Provide(I* intf, void** obj) {
    *obj = intf;
    intf->_AddRef();
    return true;
  }
};

// Answers ISpecialHW with one settings object, on top of whatever Base is.
template <class Base>
class TSpecialOf : public Base, public virtual ISpecialHW {
 public:
  using Base::Base;
  ComPtr<TFakeSpecialSettings> special{NewObject<TFakeSpecialSettings>()};
  ComPtr<ISpecialSettings> GetSpecialCurrent() override { return special; }
  ComPtr<ISpecialSettings> GetSpecialSettings() override { return special; }
  ComPtr<ISpecialSettings> GetSpecialCurNext(int32_t) override { return special; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ISpecialHW::IID) {
      *obj = static_cast<ISpecialHW*>(this);
      this->_AddRef();
      return true;
    }
    return Base::GetOwnInterface(iid, obj);
  }
};

// A device that is no instrument.
class TPlainDevice : public TInterfacedObject, public virtual ICurNext {
 public:
  ComPtr<ISettings> GetCurrent() override { return nullptr; }
  ComPtr<ISettings> GetNext() override { return nullptr; }
  ComPtr<ISettings> GetCurNext(int32_t) override { return nullptr; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ICurNext::IID) {
      *obj = static_cast<ICurNext*>(this);
      _AddRef();
      return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
  }
};
using TSpecialDevice = TSpecialOf<TPlainDevice>;

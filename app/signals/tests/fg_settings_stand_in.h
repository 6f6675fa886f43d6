#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A base for generator settings that tests stand in for: every operation answers "nothing" (0,
// no-op, E_NOTIMPL), so a stand-in overrides only what its test looks at.

#include "core/objects/kx_object.h"
#include "signals/function_generator_interfaces.h"

class TFGSettingsStandIn : public TInterfacedObject, public virtual IFGSettings {
 public:
  void AddChangeHandler(const TNotifySettingMask&) override {}
  void RemoveChangeHandler(const TNotifySettingMask&) override {}
  // Holds are not counted, so a missing release goes unnoticed here.
  void HoldChanges() override {}
  void ReleaseChanges() override {}
  ComPtr<IInterface> GetController() override { return nullptr; }
  uint64_t GetSupportsGet() override { return 0; }
  uint64_t GetSupportsSet() override { return 0; }
  uint64_t GetNativeSupportsGet() override { return 0; }
  uint64_t GetNativeSupportsSet() override { return 0; }
  HRESULT Put(uint64_t, int64_t) override { return E_NOTIMPL; }
  // The reference argument is left unwritten, so the caller must check the result before using the
  // value.
  HRESULT Get(uint64_t, int64_t&) override { return E_NOTIMPL; }

  void SetOutputOn(bool) override {}
  void SetOutputInvert(bool) override {}
  HRESULT StartCount(int64_t) override { return E_NOTIMPL; }
  void Stop() override {}
  void SetMode(TGeneratorMode) override {}
  void SetBurstMode(TBurstMode) override {}
  void SetBurstCount(int32_t) override {}
  void SetBurstSampleCount(uint32_t) override {}
  void SetSignalType(TGeneratorSignalType) override {}
  void SetFrequency(double) override {}
  void SetPeriod(double) override {}
  void SetAmplitude(double) override {}
  void SetOffset(double) override {}
  void SetSymmetry(double) override {}
  void SetPhase(double) override {}
  void SetLeadingEdgeTime(double) override {}
  void SetTrailingEdgeTime(double) override {}
  void SetWidth(double) override {}
  void SetDataSizeArbitrary(uint32_t) override {}

  bool GetOutputOn() override { return false; }
  bool GetOutputInvert() override { return false; }
  TGeneratorMode GetMode() override { return gmSignalFrequency; }
  TBurstMode GetBurstMode() override { return bmDisabled; }
  TBurstModes GetBurstModes() override { return 0; }
  int32_t GetBurstCount() override { return 0; }
  uint32_t GetBurstCountMax() override { return 0; }
  uint32_t GetBurstSampleCount() override { return 0; }
  uint32_t GetBurstSampleCountMax() override { return 0; }
  // An enum has no neutral value, so a real type is returned while GetSignalTypes reports an empty
  // set. Code that looks for the current type among the available ones will not find it.
  TGeneratorSignalType GetSignalType() override { return gstSine; }
  TGeneratorSignalTypes GetSignalTypes() override { return 0; }
  double GetFrequency() override { return 0; }
  // Minimum and maximum are both 0, so clamping to these limits turns every frequency into 0; a
  // test that depends on them has to override both.
  double GetFrequencyMin() override { return 0; }
  double GetFrequencyMax() override { return 0; }
  double GetPeriod() override { return 0; }
  double GetPeriodMin() override { return 0; }
  double GetPeriodMax() override { return 0; }
  double GetAmplitude() override { return 0; }
  double GetAmplitudeMax() override { return 0; }
  double GetOffset() override { return 0; }
  double GetOffsetMin() override { return 0; }
  double GetOffsetMax() override { return 0; }
  double GetOutputValueMin() override { return 0; }
  double GetOutputValueMax() override { return 0; }
  double GetSymmetry() override { return 0; }
  double GetPhase() override { return 0; }
  double GetLeadingEdgeTime() override { return 0; }
  double GetTrailingEdgeTime() override { return 0; }
  double GetWidth() override { return 0; }
  bool GetEnabled() override { return false; }
  uint32_t GetDataSizeArbitrary() override { return 0; }
  uint32_t GetDataSizeArbitraryMax() override { return 0; }
  uint32_t GetDataSizeCurrent() override { return 0; }
  uint32_t GetResolution() override { return 0; }

 protected:
  // Returns the interface with one reference added, which the receiver has to release.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid != IFGSettings::IID) return TInterfacedObject::GetOwnInterface(iid, obj);
    *obj = static_cast<IFGSettings*>(this);
    _AddRef();
    return true;
  }
};

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of a function generator: every property is one numbered 64-bit setting in fixed
// point (fg_fixed_point.h). Typed setters ignore the device's answer; typed getters give 0, or
// the first enumeration value, when a read fails.

#include "signals/function_generator_interfaces.h"
#include "objectmodel/items/published_class.h"
#include "signals/settings/settings_objects.h"

#include <array>
#include <functional>

// The setting indices of a generator.
namespace fgs {
enum : TSettingIndex {
  SupportsGet = 0,
  SupportsSet = 1,
  OutputOn = 2,
  Start = 3,
  Stop = 4,
  Mode = 5,
  BurstCount = 6,
  BurstCountMax = 7,
  SignalType = 8,
  SignalTypes = 9,
  Frequency = 10,
  FrequencyMax = 11,
  Amplitude = 12,
  AmplitudeMax = 13,
  Offset = 14,
  OffsetMin = 15,
  OffsetMax = 16,
  Symmetry = 17,
  DataSizeArbitrary = 18,
  DataSizeArbitraryMax = 19,
  FrequencyMin = 20,
  Resolution = 21,
  DataSizeCurrent = 22,
  Phase = 23,
  BurstMode = 24,
  OutputInvert = 25,
  Width = 27,
  BurstSampleCount = 28,
  BurstSampleCountMax = 29,
  LeadingEdgeTime = 30,
  TrailingEdgeTime = 31,
};
// Settings always fetched from the device: 3, 4, 5, 6, 9, 18, 19, 24 and 26.
constexpr TSettingMask kCachable = 0xFAF3FD87;
// The edge times are never stored.
constexpr TSettingMask kSaveMask = 0x3FFFFFFF;
// Change bits past the numbered settings: the waveform to send, and the arbitrary waveform held.
constexpr TSettingMask kWaveformDataBit = TSettingMask(1) << 62;
constexpr TSettingMask kArbitraryWaveformBit = TSettingMask(1) << 63;
// The native-supports requests of generator settings (group 8 in bits 8..15), read and write.
constexpr uint32_t kNativeSupportsGet = 2048;
constexpr uint32_t kNativeSupportsSet = 2049;
}  // namespace fgs

PTypeInfo TypeInfoGeneratorSignalTypes();
PTypeInfo TypeInfoBurstModes();

class TFGSettings : public TCachedSettings, public TPublishedObject, public virtual IFGSettings {
 public:
  TFGSettings(IInterface* controller, TPutFunction put, TGetFunction get, TGetSupports nativeSupports);

  uint64_t GetNativeSupportsGet() override;
  uint64_t GetNativeSupportsSet() override;
  const TPublishedClass* PublishedClass() const override;

  void SetOutputOn(bool value) override;
  void SetOutputInvert(bool value) override;
  HRESULT StartCount(int64_t n) override;
  void Stop() override;
  void SetMode(TGeneratorMode value) override;
  void SetBurstMode(TBurstMode value) override;
  void SetBurstCount(int32_t value) override;
  void SetBurstSampleCount(uint32_t value) override;
  void SetSignalType(TGeneratorSignalType value) override;
  void SetFrequency(double value) override;
  // Writing 0 changes nothing.
  void SetPeriod(double value) override;
  void SetAmplitude(double value) override;
  void SetOffset(double value) override;
  // Clamped to 0..1 first.
  void SetSymmetry(double value) override;
  // Clamped to -1..1 first.
  void SetPhase(double value) override;
  void SetLeadingEdgeTime(double value) override;
  void SetTrailingEdgeTime(double value) override;
  void SetWidth(double value) override;
  void SetDataSizeArbitrary(uint32_t value) override;

  bool GetOutputOn() override { return ReadInt(fgs::OutputOn) != 0; }
  bool GetOutputInvert() override { return ReadInt(fgs::OutputInvert) != 0; }
  TGeneratorMode GetMode() override { return TGeneratorMode(ReadOrdinal(fgs::Mode)); }
  TBurstMode GetBurstMode() override { return TBurstMode(ReadOrdinal(fgs::BurstMode)); }
  // Bits 0..9: the burst modes available now.
  uint32_t GetBurstModes() override;
  int32_t GetBurstCount() override { return int32_t(ReadInt(fgs::BurstCount)); }
  uint32_t GetBurstCountMax() override { return uint32_t(ReadInt(fgs::BurstCountMax)); }
  uint32_t GetBurstSampleCount() override { return uint32_t(ReadInt(fgs::BurstSampleCount)); }
  uint32_t GetBurstSampleCountMax() override { return uint32_t(ReadInt(fgs::BurstSampleCountMax)); }
  TGeneratorSignalType GetSignalType() override { return TGeneratorSignalType(ReadOrdinal(fgs::SignalType)); }
  uint32_t GetSignalTypes() override { return uint32_t(ReadInt(fgs::SignalTypes)) & 0x7F; }
  double GetFrequency() override;
  double GetFrequencyMin() override;
  double GetFrequencyMax() override;
  // 1 / frequency; 0 where the frequency is 0.
  double GetPeriod() override { return Reciprocal(GetFrequency()); }
  double GetPeriodMin() override { return Reciprocal(GetFrequencyMax()); }
  double GetPeriodMax() override { return Reciprocal(GetFrequencyMin()); }
  double GetAmplitude() override;
  // -AmplitudeMax where the amplitude range is symmetrical, else 0.
  double GetAmplitudeMin();
  double GetAmplitudeMax() override;
  double GetOffset() override;
  double GetOffsetMin() override;
  double GetOffsetMax() override;
  double GetOutputValueMin() override { return FOutputValueMin; }
  double GetOutputValueMax() override { return FOutputValueMax; }
  double GetSymmetry() override;
  double GetPhase() override;
  double GetLeadingEdgeTime() override;
  double GetTrailingEdgeTime() override;
  double GetWidth() override;
  bool GetEnabled() override { return ReadInt(fgs::Start) != 0; }
  uint32_t GetDataSizeArbitrary() override { return uint32_t(ReadInt(fgs::DataSizeArbitrary)); }
  uint32_t GetDataSizeArbitraryMax() override { return uint32_t(ReadInt(fgs::DataSizeArbitraryMax)); }
  uint32_t GetDataSizeCurrent() override { return uint32_t(ReadInt(fgs::DataSizeCurrent)); }
  uint32_t GetResolution() override { return uint32_t(ReadInt(fgs::Resolution)); }

  // The published method "Start".
  void StartContinuously() { StartCount(-1); }

  // What the device answers for a setting without storing or applying it: the clipped value and
  // 1 when it was changed; E_NOTIMPL when the device offers no dry run for it now.
  using TDryRunFunction = std::function<HRESULT(TSettingIndex setting, int64_t& n)>;
  void SetDryRun(TDryRunFunction dryRun) { FDryRun = std::move(dryRun); }
  // The same for a published value property by name, in its own unit; false when there is none.
  bool DryRunProperty(const QString& name, double value, double& answer);

  bool HasSymmetricalAmplitudeRange() const { return FHasSymmetricalAmplitudeRange; }

  double FOutputValueMin = 0, FOutputValueMax = 0;
  bool FHasSymmetricalAmplitudeRange = false;
  // Current limits in seconds, kept by the validation for the property editors.
  double FLeadingEdgeTimeMin = 0, FLeadingEdgeTimeMax = 0;
  double FTrailingEdgeTimeMin = 0, FTrailingEdgeTimeMax = 0;
  double FWidthMin = 0, FWidthMax = 0;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  // The value read with in-value 0; 0 when the read fails.
  int64_t ReadInt(TSettingIndex setting);
  // The index of the lowest set bit; 0 when the read fails or no bit is set.
  int32_t ReadOrdinal(TSettingIndex setting);
  double ReadFixed(TSettingIndex setting, int bits);
  void WriteFixed(TSettingIndex setting, double value, int bits);
  static double Reciprocal(double value) { return value == 0 ? 0 : 1 / value; }

  TGetSupports FNativeSupports;
  TDryRunFunction FDryRun;
};

// Settings held in memory without a device: reads a stored settings chunk without touching
// one. Every setting is supported.
class TFGSettingsVirtual : public TFGSettings {
 public:
  TFGSettingsVirtual();

  HRESULT Put(uint64_t setting, int64_t n) override;
  HRESULT Get(uint64_t setting, int64_t& n) override;

 private:
  std::array<int64_t, 64> FValues{};
};

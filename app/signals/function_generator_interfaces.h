#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What other parts of the program read and drive of a function generator: its product, its
// current settings with their change notification, limits, running state and output, and
// loading measured data as its arbitrary waveform.

#include "core/iff/iff_load_save.h"
#include "core/objects/common_interfaces.h"
#include "core/objects/kx_object.h"
#include "signals/events/multicast_event.h"
#include "signals/signal_enums.h"

class IKXDataSet;

// Sets of the generator enumerations: bit n for the value of ordinal n.
using TGeneratorModes = uint32_t;
using TGeneratorSignalTypes = uint32_t;
using TBurstModes = uint32_t;

// The current settings of a generator by their typed properties. Setters ignore the device's
// answer; getters give 0 (or the first enumeration value) when the read fails. Frequencies in
// hertz, voltages in volts, times in seconds.
class IFGSettings : public virtual ISettings {
 public:
  static constexpr QUuid IID = KxGuid("{82E46D16-0AE2-4456-A8EB-2D6A527AA658}");
  virtual void SetOutputOn(bool AValue) = 0;
  virtual void SetOutputInvert(bool AValue) = 0;
  // Runs n periods, continuously for -1, or BurstCount periods for 0.
  virtual HRESULT StartCount(int64_t n) = 0;
  virtual void Stop() = 0;
  virtual void SetMode(TGeneratorMode AValue) = 0;
  virtual void SetBurstMode(TBurstMode AValue) = 0;
  virtual void SetBurstCount(int32_t AValue) = 0;
  virtual void SetBurstSampleCount(uint32_t AValue) = 0;
  virtual void SetSignalType(TGeneratorSignalType AValue) = 0;
  virtual void SetFrequency(double AValue) = 0;
  // Writing 0 changes nothing.
  virtual void SetPeriod(double AValue) = 0;
  virtual void SetAmplitude(double AValue) = 0;
  virtual void SetOffset(double AValue) = 0;
  // Clamped to 0..1 first.
  virtual void SetSymmetry(double AValue) = 0;
  // Clamped to -1..1 first.
  virtual void SetPhase(double AValue) = 0;
  virtual void SetLeadingEdgeTime(double AValue) = 0;
  virtual void SetTrailingEdgeTime(double AValue) = 0;
  virtual void SetWidth(double AValue) = 0;
  virtual void SetDataSizeArbitrary(uint32_t AValue) = 0;

  virtual bool GetOutputOn() = 0;
  virtual bool GetOutputInvert() = 0;
  virtual TGeneratorMode GetMode() = 0;
  virtual TBurstMode GetBurstMode() = 0;
  // The burst modes available now.
  virtual TBurstModes GetBurstModes() = 0;
  virtual int32_t GetBurstCount() = 0;
  virtual uint32_t GetBurstCountMax() = 0;
  virtual uint32_t GetBurstSampleCount() = 0;
  virtual uint32_t GetBurstSampleCountMax() = 0;
  virtual TGeneratorSignalType GetSignalType() = 0;
  virtual TGeneratorSignalTypes GetSignalTypes() = 0;
  // The signal frequency, or the sample frequency in gmSampleFrequency.
  virtual double GetFrequency() = 0;
  virtual double GetFrequencyMin() = 0;
  virtual double GetFrequencyMax() = 0;
  // 1 / frequency; 0 where the frequency is 0.
  virtual double GetPeriod() = 0;
  virtual double GetPeriodMin() = 0;
  virtual double GetPeriodMax() = 0;
  virtual double GetAmplitude() = 0;
  virtual double GetAmplitudeMax() = 0;
  virtual double GetOffset() = 0;
  virtual double GetOffsetMin() = 0;
  virtual double GetOffsetMax() = 0;
  // The window of output voltages that amplitude and offset together respect.
  virtual double GetOutputValueMin() = 0;
  virtual double GetOutputValueMax() = 0;
  // 0..1.
  virtual double GetSymmetry() = 0;
  // -1..1 of a period.
  virtual double GetPhase() = 0;
  virtual double GetLeadingEdgeTime() = 0;
  virtual double GetTrailingEdgeTime() = 0;
  // Pulse width.
  virtual double GetWidth() = 0;
  // True while the generator runs.
  virtual bool GetEnabled() = 0;
  virtual uint32_t GetDataSizeArbitrary() = 0;
  virtual uint32_t GetDataSizeArbitraryMax() = 0;
  virtual uint32_t GetDataSizeCurrent() = 0;
  virtual uint32_t GetResolution() = 0;

  // Runs continuously.
  void Start() { StartCount(-1); }

 protected:
  ~IFGSettings() = default;
};

class IFunctionGenerator : public virtual IKXObject {
 public:
  static constexpr QUuid IID = KxGuid("{AC09E47D-796C-4B21-846E-2D29BA2B18B5}");
  // Interface of this area; no caller in the program yet.
  virtual uint32_t GetProductID() = 0;
  virtual ComPtr<IFGSettings> GetCurrent() = 0;
  // Takes the data as the arbitrary waveform; false when the generator refuses it.
  virtual bool LoadGeneratorData(const ComPtr<IKXDataSet>& AData) = 0;

 protected:
  ~IFunctionGenerator() = default;
};

// A data-fed generator's arbitrary waveform: any data set, with the length and sample frequency
// checks of the present mode (1 when the value was changed).
class IAWG : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{5AB9B764-5832-4E75-A129-61E0A1EB4EB8}");
  virtual ComPtr<IKXDataSet> GetDataArbitrary() = 0;
  virtual void SetDataArbitrary(const ComPtr<IKXDataSet>& Value) = 0;
  virtual HRESULT CheckDataSizeArbitrary(int64_t& nDataSizeArbitrary) = 0;
  virtual HRESULT VerifySampleFrequencyArbitrary(double& dSampleFrequency) = 0;

 protected:
  ~IAWG() = default;
};

// The waveform as a single-precision buffer: lock, write at most count samples, unlock once.
class IAwgOld : public virtual IFunctionGenerator {
 public:
  static constexpr QUuid IID = KxGuid("{0D7E5B3A-6C41-4F8E-9A2D-3B8C1E7F4A65}");
  virtual float* LockData(uint32_t& count) = 0;
  virtual void UnlockData(bool dataWasChanged) = 0;

 protected:
  ~IAwgOld() = default;
};

// A generator's control window. Its listeners hear the generator and whether the window is now
// shown, also when the user closes it.
class IFunctionGeneratorControlForm : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{5E0C7A91-3B2D-4F86-9C14-A7D2E6B08F35}");
  virtual void ShowControlForm() = 0;
  virtual void CloseControlForm() = 0;
  virtual TMultiCastEvent<IInterface*, bool>& OnControlFormShown() = 0;

 protected:
  ~IFunctionGeneratorControlForm() = default;
};

// A device that is no generator itself but hands one out.
class IFunctionGeneratorProvider : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{B83F1D26-70E4-4A5C-8E93-2C6F0B7D4A18}");
  virtual ComPtr<IFunctionGenerator> GetFunctionGenerator() = 0;

 protected:
  ~IFunctionGeneratorProvider() = default;
};

inline bool LoadGeneratorData(IFunctionGenerator* AGenerator, const ComPtr<IKXDataSet>& AData) {
  return AGenerator && AGenerator->LoadGeneratorData(AData);
}

// Whether the generator can take data as its waveform now: it stores itself and can set at least
// one of signal type, frequency, amplitude, offset and symmetry.
inline bool CanLoadGeneratorData(IFunctionGenerator* AGenerator) {
  constexpr uint64_t kWaveformSettings = 0x25500;
  if (!AGenerator || !QueryAs<IIFFLoadSave>(AGenerator)) return false;
  const ComPtr<IFGSettings> settings = AGenerator->GetCurrent();
  return settings && (settings->GetSupportsSet() & kWaveformSettings);
}

#pragma once
// What other parts of the program read and drive of a function generator: its current settings,
// with their change notification, running state and output, and loading measured data as its
// arbitrary waveform. The generator itself adds its other setters and limits.

#include "core/iff/iff_load_save.h"
#include "core/objects/common_interfaces.h"
#include "core/objects/kx_object.h"
#include "signals/events/multicast_event.h"
#include "signals/signal_enums.h"

class IKXDataSet;

class IFGSettings : public virtual ISettings {
 public:
  static constexpr QUuid IID = KxGuid("{82E46D16-0AE2-4456-A8EB-2D6A527AA658}");
  virtual bool GetOutputOn() = 0;
  virtual TGeneratorSignalType GetSignalType() = 0;
  // Hz.
  virtual double GetFrequency() = 0;
  virtual double GetAmplitude() = 0;
  virtual double GetOffset() = 0;
  // 0..1.
  virtual double GetSymmetry() = 0;
  // 0..1 of a period.
  virtual double GetPhase() = 0;
  // Pulse width in seconds.
  virtual double GetWidth() = 0;
  // The signal types the generator offers: bit n for TGeneratorSignalType n.
  virtual uint32_t GetSignalTypes() = 0;
  // True while the generator runs (its run count is not 0).
  virtual bool GetEnabled() = 0;
  virtual void SetOutputOn(bool AValue) = 0;
  virtual void SetSignalType(TGeneratorSignalType AValue) = 0;
  // Runs continuously (run count -1); stops (run count 0).
  virtual void Start() = 0;
  virtual void Stop() = 0;

 protected:
  ~IFGSettings() = default;
};

class IFunctionGenerator : public virtual IKXObject {
 public:
  static constexpr QUuid IID = KxGuid("{AC09E47D-796C-4B21-846E-2D29BA2B18B5}");
  virtual ComPtr<IFGSettings> GetCurrent() = 0;
  // Takes the data as the arbitrary waveform; false when the generator refuses it.
  virtual bool LoadGeneratorData(const ComPtr<IKXDataSet>& AData) = 0;

 protected:
  ~IFunctionGenerator() = default;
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

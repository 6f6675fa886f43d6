#pragma once
// Instrument and generator settings from chunk files, the rule that decides whether an
// instrument measures again after loading, the measurement-template command and the demo
// generator set up after a template for the demo instrument.

#include "core/iff/chunk_item.h"

#include <cstdint>
#include <optional>
#include <utility>

class IFunctionGenerator;
class IInstrument;
class TIFFStream;
class TLMSMainForm;

// Load flags: leave the instrument as the load left it; in a result: the settings were saved
// while the instrument measured.
inline constexpr uint32_t kLoadNoStartAfterLoad = 0x10000;
inline constexpr uint32_t kLoadedWhileMeasuring = 0x2000000;

enum TDeviceSettingsKind : int32_t { dskInstrument = 0, dskGenerator = 1 };
// Index of LoadDeviceSettings: let the user choose, or all devices.
inline constexpr int32_t kChooseDevices = -1;
inline constexpr int32_t kAllDevices = -2;

// Whether the instrument measures (a pending measurement count).
bool InstrumentIsMeasuring(IInstrument* instrument);
// "Instrument"/"Start after load": whether an instrument measures again after a load with that
// result, given whether it measured before.
bool ShouldStartAfterLoad(bool wasMeasuring, uint32_t result);

// Stops the instrument, loads, and starts it again as "Instrument"/"Start after load" says.
uint32_t LoadInstrumentSettings(TLMSMainForm& form, IInstrument* instrument, TIFFStream* stream, PChunkItem chunk,
                                uint32_t flags);
// The result of the last load, 0 when nothing was loaded.
uint32_t LoadDeviceSettings(TLMSMainForm& form, TDeviceSettingsKind kind, int32_t index, TIFFStream* stream,
                            PChunkItem chunk, uint32_t flags);
// Starts the instrument continuously, or collects it while a desktop loads.
void StartInstrumentAfterLoad(TLMSMainForm& form, IInstrument* instrument);

// The measurement-template command; withSender: the user chose it (else the start-up shows it).
void AcLoadMeasurementTemplateExecute(TLMSMainForm& form, bool withSender);
// The template window's "Show at startup" tick as last stored (on when never stored).
bool TemplateWindowShowsAtStartup();

// The signal the demo instrument shows, for the generator to produce.
struct TTemplateDemoSignal {
  double Amplitude = 0;
  double Offset = 0;
  int32_t SignalType = -1;  // 0 sine, 1 triangle, 2 square; -1 keeps the generator's
  std::optional<double> Frequency, Symmetry, Phase;
};

// What the set-up asks of the function generator's part. No part of the program gives one to the
// main window, which then leaves its generator as it is.
class ITemplateDemoGenerator {
 public:
  // The output value range of the generator's current settings; none when unknown.
  virtual std::optional<std::pair<double, double>> OutputRange(IFunctionGenerator* generator) = 0;
  // Inside one held update: burst and sweep off, the signal, output on, started.
  virtual void ApplyDemoSignal(IFunctionGenerator* generator, const TTemplateDemoSignal& signal) = 0;
  // Shows the generator's control window.
  virtual void ShowGeneratorWindow(IFunctionGenerator* generator) = 0;

 protected:
  ~ITemplateDemoGenerator() = default;
};
// The window keeps the pointer, not the object, until it is set again.
void SetTemplateDemoGenerator(TLMSMainForm& form, ITemplateDemoGenerator* generator);
// Lets the single open generator produce the signal the single demo instrument shows.
void SetupDemoGeneratorForTemplate(TLMSMainForm& form);

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Instrument and generator settings from chunk files, the rule that decides whether an
// instrument measures again after loading, the measurement-template command and the demo
// generator set up after a template for the demo instrument.

#include "core/iff/chunk_item.h"

#include <cstdint>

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

// Lets the single open generator produce the signal that the single demo instrument shows, when
// its output range holds it; an instrument that can take its signal from the generator then does,
// and the generator's control window opens.
void SetupDemoGeneratorForTemplate();

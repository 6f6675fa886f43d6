// SPDX-License-Identifier: GPL-3.0-or-later
// The first demo channel can follow a function generator instead of its own signal.
#include "instruments/demo_channel.h"

#include "instruments/demo_hw.h"
#include "objectmodel/items/item_list_object.h"
#include "signals/function_generator_interfaces.h"

namespace {
// The fourth bit adds the generator to the three kinds.
constexpr TDemoSignalTypeAndSources kKinds = 0x7, kKindsAndGenerator = 0xF;
const QStringList kOwnSignalItems{"SignalTypeDemo", "FrequencyDemo", "AmplitudeDemo",
                                  "OffsetDemo",     "SymmetryDemo",  "PhaseDemo"};
}  // namespace

// When the generator goes away while it is being followed, the channel falls back to its own
// signal. FSig is not touched, so the last values taken from the generator remain.
void TDemoChannel::GeneratorAvailabilityChanged(bool available) {
  FDemoSignalTypeAndSources = available ? kKindsAndGenerator : kKinds;
  if (TKxInterfaceItemListObject* items = InterfaceItems()) items->SetVisible("DemoSignalSource", available);
  if (!available && FDemoSignalSource == dssFunctionGenerator) {
    FDemoSignalSource = dssInternal;
    SignalChanged("DemoSignalSource");
  }
}

// FDemoSignalSource must be set before the generator's settings are requested, because the
// channel's ApplyGeneratorSettings returns at once while the source is internal. The own signal
// items are disabled while the generator leads.
void TDemoChannel::SetDemoSignalSource(TDemoSignalSource value) {
  if (value == FDemoSignalSource || value > dssFunctionGenerator || GetChannelNr() != 0) return;
  if (value == dssFunctionGenerator && !Demo()->DemoGenerator()) return;
  FDemoSignalSource = value;
  if (TKxInterfaceItemListObject* items = InterfaceItems()) {
    items->Changed("SignalTypeDemo");
    items->Changed("DemoSignalTypeAndSource");
    items->SetEnabled(kOwnSignalItems, value == dssInternal);
  }
  if (value == dssFunctionGenerator) Demo()->ApplyGeneratorSettings();
  SignalChanged("DemoSignalSource");
}

TDemoSignalTypeAndSource TDemoChannel::DemoSignalTypeAndSource() const {
  return FDemoSignalSource == dssFunctionGenerator ? dtsDemoGenerator : TDemoSignalTypeAndSource(FSig.Kind);
}

void TDemoChannel::SetDemoSignalTypeAndSource(TDemoSignalTypeAndSource value) {
  if (value == dtsDemoGenerator) {
    SetDemoSignalSource(dssFunctionGenerator);
    return;
  }
  if (value > dtsDemoGenerator) return;
  // Choosing a kind also leaves the generator. This comes first so that the combined item is
  // announced again by SetSignalTypeDemo, which does so only for the internal source.
  SetDemoSignalSource(dssInternal);
  SetSignalTypeDemo(TDemoSignalKind(value));
}

// Copies the generator's signal through the ordinary setters, so a value they refuse leaves the
// previous one in place. A type without a counterpart keeps the current kind but gets amplitude 0,
// a flat line at the offset.
void TDemoChannel::ApplyGeneratorSettings(IFGSettings& settings) {
  if (GetChannelNr() != 0 || FDemoSignalSource != dssFunctionGenerator) return;
  const TGeneratorSignalType type = settings.GetSignalType();
  switch (type) {
    case gstSine: SetSignalTypeDemo(dkSine); break;
    case gstTriangle: SetSignalTypeDemo(dkTriangle); break;
    case gstSquare:
    case gstPulse: SetSignalTypeDemo(dkBlock); break;
    default: break;
  }
  const double frequency = settings.GetFrequency(), amplitude = settings.GetAmplitude();
  const bool on = settings.GetOutputOn() && settings.GetEnabled();
  const bool periodic = type == gstSine || type == gstTriangle || type == gstSquare;
  SetFrequencyDemo(frequency);
  // A pulse rises from its offset by the whole amplitude, while the demo square swings both ways
  // around its offset. A pulse of 5 V at offset 0 therefore becomes amplitude 2.5 and offset 2.5,
  // and runs from 0 to 5 V. With the output off both are 0.
  SetAmplitudeDemo(!on ? 0 : periodic ? amplitude : type == gstPulse ? amplitude / 2 : 0);
  SetOffsetDemo(!on ? 0 : type == gstPulse ? settings.GetOffset() + amplitude / 2 : settings.GetOffset());
  // Width times frequency is the high share of the period: 0.2 ms at 1 kHz gives 0.2.
  SetSymmetryDemo(type == gstPulse ? frequency * settings.GetWidth() : settings.GetSymmetry());
  SetPhaseDemo(settings.GetPhase());
}

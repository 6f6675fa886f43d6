/*
 * Holds the display colours in one state object, made when State() is first called. AssignScheme
 * copies a built-in scheme into a component the caller owns, and SetGeneratorDisplaySettings
 * copies a component into the settings in force and then fires the event. Picking a scheme
 * therefore takes both calls, in that order.
 */
#include "ui/generator_display_settings.h"

#include <array>
#include <memory>

#include "signals/events/multicast_event.h"

namespace {

// Colors is filled by position in the order of TLCDColors: background, on, half, off. Ocean thus
// has 0x00, 0x00, 0x60 behind its segments and 0xDD, 0xDD, 0xFF for lit ones.
struct TScheme {
  const char* Name;
  TLCDColors Colors;
};

constexpr std::array<TScheme, 7> kSchemes = {{
    {"LCD",
     {RGBColor(0x8E, 0xA4, 0x77), RGBColor(0x2B, 0x33, 0x22), RGBColor(0x71, 0x88, 0x59), RGBColor(0x84, 0x9A, 0x6E)}},
    {"Night",
     {RGBColor(0x00, 0x00, 0x00), RGBColor(0xFF, 0xFF, 0xFF), RGBColor(0x80, 0x80, 0x80), RGBColor(0x30, 0x30, 0x30)}},
    {"Ocean",
     {RGBColor(0x00, 0x00, 0x60), RGBColor(0xDD, 0xDD, 0xFF), RGBColor(0x99, 0x99, 0xDD), RGBColor(0x00, 0x00, 0xA0)}},
    {"Forest",
     {RGBColor(0x00, 0x40, 0x00), RGBColor(0xDD, 0xFF, 0xDD), RGBColor(0x99, 0xDD, 0x99), RGBColor(0x00, 0x60, 0x00)}},
    {"Bordeaux",
     {RGBColor(0x60, 0x00, 0x00), RGBColor(0xFF, 0xDD, 0xDD), RGBColor(0xDD, 0x99, 0x99), RGBColor(0x80, 0x00, 0x00)}},
    {"Fog",
     {RGBColor(0xF1, 0xF1, 0xF1), RGBColor(0x80, 0x80, 0x80), RGBColor(0xC0, 0xC0, 0xC0), RGBColor(0xE8, 0xE8, 0xE8)}},
    {"Arctic",
     {RGBColor(0xFF, 0xFF, 0xFF), RGBColor(0x40, 0x40, 0x40), RGBColor(0x80, 0x80, 0x80), RGBColor(0xF1, 0xF1, 0xF1)}},
}};
// Index of "Ocean" in kSchemes; it must follow when entries are inserted before it or reordered.
constexpr size_t kOcean = 2;

// Made on first use in the order the event, the schemes, the settings in force; gone at exit.
struct TGeneratorDisplayState {
  TMultiCastEvent<TGeneratorDisplaySettings*> Changed;
  std::array<std::unique_ptr<TGeneratorDisplaySettings>, kSchemes.size()> Schemes;
  TGeneratorDisplaySettings Current;

  TGeneratorDisplayState() {
    for (size_t i = 0; i < kSchemes.size(); ++i) {
      Schemes[i] = std::make_unique<TGeneratorDisplaySettings>();
      Schemes[i]->SetLCDColors(kSchemes[i].Colors);
    }
    Current.SetLCDColors(kSchemes[kOcean].Colors);
  }
};

TGeneratorDisplayState& State() {
  static TGeneratorDisplayState state;
  return state;
}

}  // namespace

bool AssignScheme(TAssignableComponent* AComponent, const QString& AName) {
  for (size_t i = 0; i < kSchemes.size(); ++i)
    if (AName == QLatin1String(kSchemes[i].Name)) {
      // The stored scheme is only copied from, so later edits to AComponent leave the built-in
      // colours intact.
      AComponent->Assign(*State().Schemes[i]);
      return true;
    }
  return false;
}

TGeneratorDisplaySettings* CurrentGeneratorDisplaySettings() { return &State().Current; }

void SetGeneratorDisplaySettings(TAssignableComponent* AComponent) {
  TGeneratorDisplayState& state = State();
  // The copy comes before the event, so handlers that read the settings in force see the new
  // colours. The event fires even when the colours are the same as before.
  state.Current.Assign(*AComponent);
  state.Changed.Fire(&state.Current);
}

TMultiCastEvent<TGeneratorDisplaySettings*>& GeneratorDisplaySettingsChanged() { return State().Changed; }

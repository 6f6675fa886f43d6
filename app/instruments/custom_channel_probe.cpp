// SPDX-License-Identifier: GPL-3.0-or-later
// The channel's probe (gain, offset, name and unit) and its auto-range bounds.
#include "instruments/custom_channel.h"

#include "instruments/custom_hw.h"
#include "instruments/probe_presets.h"
#include "objectmodel/values/units.h"
#include "signals/settings/coupling_units.h"

#include <cmath>

namespace ss = scope_setting;

namespace {
const QString kNoProbe = QStringLiteral("x1");
}

// Block mode enables the gain outright; in other modes the measurement count must be readable and
// 0. Without an instrument the answer is false.
bool TCustomChannel::GetProbeGainEnabled() {
  TInstrumentSettings* next = FParentHW ? FParentHW->NextSettings() : nullptr;
  if (!FShowProbeGain || !next) return false;
  if (next->GetMode() == mmBlock) return true;
  int64_t count = 0;
  return FParentHW->CurrentSettings()->Get(ss::MeasurementCount, count) >= 0 && count == 0;
}

void TCustomChannel::SetProbeGain(double gain) {
  // Offset and held data are rescaled by new gain / previous gain: a gain of 0 would turn them
  // into infinities at the next change.
  if (gain == 0 || !std::isfinite(gain)) return;
  // Only magnitudes are compared, so going from 10 to -10 does not rename the probe here; with a
  // non-zero offset the rescaling in SetProbeGainValue still asks for a new name.
  if (std::fabs(gain) != std::fabs(FProbeGain)) SetProbe(ProbeDescription(gain, FProbeOffset, GetUnit()));
  SetProbeGainValue(gain);
}

// An equal gain returns early, which keeps FProbeGainPrevious at the value before the last real
// change.
void TCustomChannel::SetProbeGainValue(double gain) {
  if (gain == FProbeGain) return;
  FProbeGainPrevious = FProbeGain;
  FProbeGain = gain;
  ProbeGainChanged(gain);
  FProbeOffsetChangedByProbeGain = true;
  // The offset keeps its proportion to the gain: going from gain 1 to 10 turns an offset of 0.5
  // into 5. The flag is up meanwhile, so ProbeOffsetChanged can tell this from an offset set on
  // its own.
  SetProbeOffset(FProbeOffset * gain / FProbeGainPrevious);
  FProbeOffsetChangedByProbeGain = false;
}

void TCustomChannel::SetProbeOffset(double offset) {
  if (offset != FProbeOffset) SetProbe(ProbeDescription(FProbeGain, offset, GetUnit()));
  SetProbeOffsetValue(offset);
}

void TCustomChannel::SetProbeOffsetValue(double offset) {
  if (offset == FProbeOffset) return;
  FProbeOffsetPrevious = FProbeOffset;
  FProbeOffset = offset;
  ProbeOffsetChanged(offset);
}

// Both branches can be reached again from within a preset change, because rescaling the offset
// passes through SetProbeOffset and back to here.
void TCustomChannel::SetProbe(const QString& name) {
  if (name == FProbe) return;
  TProbeSettings preset;
  if (FindProbePreset(name, preset)) {
    FProbe = preset.Name;
    SetProbeGainValue(preset.Gain);
    // Replaces the rescaled offset with the preset's own, using the setter that does not rename
    // the probe.
    SetProbeOffsetValue(preset.Offset);
    // Must follow the gain change, whose renaming may have locked the unit.
    ApplyProbeUnit(preset.Unit_);
    // The gain change rescaled an offset and named the probe after it on the way.
    FProbe = preset.Name;
  } else {
    // A typed name leaves gain and offset as they are.
    SetUnitLocked(true);
    FProbe = name;
  }
  InterfaceItems()->Changed("Probe");
}

void TCustomChannel::ApplyProbeUnit(const QString& unit) {
  const bool locked = !IsEmptyUnit(unit);
  SetUnitLocked(locked);
  SetUnitEx(locked ? unit : CouplingUnit(), true);
}

void TCustomChannel::ProbeGainChanged(double) {
  FireProbeGainChanged();
  InterfaceItems()->Changed("ProbeGain");
}

void TCustomChannel::ProbeOffsetChanged(double) { InterfaceItems()->Changed("ProbeOffset"); }

void TCustomChannel::FireProbeGainChanged() {
  // Iterating over a copy lets a handler add or remove handlers during the call; one removed
  // meanwhile is still called this time. The latest added runs first.
  const std::vector<TNotifyProbeGainChanged> handlers = FOnProbeGainChanged;
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) (*it)(OwnUnknown(), nullptr);
}

void TCustomChannel::AddProbeGainChangedHandler(const TNotifyProbeGainChanged& handler) {
  FOnProbeGainChanged.push_back(handler);
}

// Removes one registration, so a handler added twice needs two removals.
void TCustomChannel::RemoveProbeGainChangedHandler(const TNotifyProbeGainChanged& handler) {
  const auto it = std::find(FOnProbeGainChanged.begin(), FOnProbeGainChanged.end(), handler);
  if (it != FOnProbeGainChanged.end()) FOnProbeGainChanged.erase(it);
}

QString TCustomChannel::CouplingUnit() const { return CouplingUnitText(FNextSettings->GetCoupling()); }

bool TCustomChannel::IsPlainCustomProbe() const {
  TProbeSettings plain;
  return IsCustomProbeName(FProbe) && FindProbePreset(kNoProbe, plain) && IsEmptyUnit(plain.Unit_) &&
         FProbeGain == plain.Gain && FProbeOffset == plain.Offset;
}

void TCustomChannel::SetUnitUI(const QString& text) {
  const QString given = UnitFromUIString(text);
  // Clearing the unit of a probe that differs from "x1" in nothing but name and unit returns it to
  // that preset, which also unlocks the unit.
  if (IsEmptyUnit(given) && IsPlainCustomProbe()) {
    SetProbe(kNoProbe);
    return;
  }
  SetUnitEx(IsEmptyUnit(given) ? CouplingUnit() : given, true);
  // A unit typed while unlocked makes the probe a custom one, and SetProbe then locks it. The
  // description reads the unit just set.
  if (!GetUnitLocked() && !IsEmptyUnit(given)) SetProbe(ProbeDescription(FProbeGain, FProbeOffset, GetUnit()));
}

bool TCustomChannel::UnitUIIsResettable() {
  if (IsPlainCustomProbe()) return true;
  if (!GetUnitLocked()) return false;
  return UnitsDiffer(GetUnit(), CouplingUnit());
}

void TCustomChannel::SetAutoRangeMin(double value) {
  if (value == FAutoRangeMin) return;
  FAutoRangeMin = value;
  // The new minimum is already stored, so the nested call finds the bounds equal and does not call
  // back. With bounds 1 and 2, a minimum of 5 moves the maximum to 5 as well.
  if (value > FAutoRangeMax) SetAutoRangeMax(value);
  if (FParentHW && FNextSettings->GetAutoRanging() && FNextSettings->GetRange() < value) {
    // The flag surrounds the assignment so that the instrument can attribute the new range to
    // auto-ranging.
    FParentHW->SetRangeChangeByAutoRanging(true);
    FNextSettings->SetRange(value);
    FParentHW->SetRangeChangeByAutoRanging(false);
  }
  InterfaceItems()->Changed("AutoRangeMin");
}

void TCustomChannel::SetAutoRangeMax(double value) {
  if (value == FAutoRangeMax) return;
  FAutoRangeMax = value;
  if (value < FAutoRangeMin) SetAutoRangeMin(value);
  // The range is pulled down only while auto-ranging is on: a range of 4 under a new maximum of 2
  // becomes 2.
  if (FParentHW && FNextSettings->GetAutoRanging() && FNextSettings->GetRange() > value) {
    FParentHW->SetRangeChangeByAutoRanging(true);
    FNextSettings->SetRange(value);
    FParentHW->SetRangeChangeByAutoRanging(false);
  }
  InterfaceItems()->Changed("AutoRangeMax");
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The channel in its source container: the source's own chunks, both settings levels, the
// probe and the auto-range bounds.
#include "instruments/custom_channel.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "instruments/custom_hw.h"
#include "instruments/probe_presets.h"
#include "objectmodel/values/units.h"

#include <cmath>

namespace ss = scope_setting;
namespace ic = instrument_chunk;

void TCustomChannel::BeforeSaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) {
  TCustomSource::BeforeSaveToIFFStream(AIFF, AChunk, dwOptions);
  if (!FCurrentSettings->GetEnabled()) dwOptions |= kWithoutData;
}

uint32_t TCustomChannel::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSource::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  if (!(dwOptions & ic::kSettingsOnly)) FCurrentSettings->SaveToIFFStream(*AIFF, AChunk, true, "SACU");
  FNextSettings->SaveToIFFStream(*AIFF, AChunk, true, "SANE");
  TIFFHelper h(AIFF, AChunk);
  h.WriteDouble("GAIN", FProbeGain);
  h.WriteDouble("OFFS", FProbeOffset);
  h.WriteWS("PRBE", FProbe);
  h.WriteDouble("ARMI", FAutoRangeMin);
  h.WriteDouble("ARMA", FAutoRangeMax);
  return result;
}

void TCustomChannel::BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) {
  TCustomSource::BeforeLoadFromIFFStream(AIFF, AChunk, dwOptions);
  if (dwOptions & ic::kSettingsOnly)
    dwOptions |= kWithoutData;
  else
    FCurrentSettings->HoldChanges();
  FNextSettings->HoldChanges();
}

void TCustomChannel::AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) {
  FNextSettings->ReleaseChanges();
  if (!(dwOptions & ic::kSettingsOnly)) FCurrentSettings->ReleaseChanges();
  TCustomSource::AfterLoadFromIFFStream(AIFF, AChunk, dwOptions, Result);
}

uint32_t TCustomChannel::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSource::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  if (!(dwOptions & ic::kSettingsOnly)) {
    TIFFHelper h(AIFF, AChunk);
    // Applying the stored gain and offset renames the probe, which locks the unit; the stored
    // name is judged with the lock as stored.
    const bool storedUnitLock = GetUnitLocked();
    SetProbeGain(h.ReadDouble("GAIN", 1.0));
    SetProbeOffset(h.ReadDouble("OFFS", 0));
    SetUnitLocked(storedUnitLock);
    LoadProbe(AIFF, AChunk);
    InterfaceItems()->Changed("Probe");
    const int32_t ranges = FNextSettings->GetRangeCount();
    SetAutoRangeMin(h.ReadDouble("ARMI", FNextSettings->GetRanges(0)));
    SetAutoRangeMax(h.ReadDouble("ARMA", FNextSettings->GetRanges(ranges - 1)));
    if (PChunkItem current = AIFF->FindChunkIn(AChunk, {"SACU"}))
      FCurrentSettings->LoadFromIFFStream(*AIFF, current, ~TSettingMask(0));
  }
  // A channel's enabled state follows its sinks, not the file.
  if (PChunkItem next = AIFF->FindChunkIn(AChunk, {"SANE"}))
    FNextSettings->LoadFromIFFStream(*AIFF, next, ~SettingBit(ss::Enabled));
  return result;
}

void TCustomChannel::LoadProbe(TIFFStream* AIFF, PChunkItem AChunk) {
  QString name;
  TProbeSettings preset;
  if (TIFFHelper(AIFF, AChunk).TryReadWS("PRBE", name)) {
    FProbe = name;
    if (!FindProbePreset(name, preset)) return;  // a typed name stays as it was stored
    if (IsEmptyUnit(preset.Unit_) && GetUnitLocked())
      FProbe = ProbeDescription(FProbeGain, FProbeOffset, GetUnit());
    else
      ApplyProbeUnit(preset.Unit_);
    return;
  }
  // Files without a probe name: the plain probe when gain and offset are its own.
  if (FindProbePreset(QStringLiteral("x1"), preset) && std::fabs(FProbeGain) == preset.Gain &&
      FProbeOffset == preset.Offset && (IsEmptyUnit(preset.Unit_) || !UnitsDiffer(preset.Unit_, GetUnit()))) {
    FProbe = preset.Name;
    return;
  }
  SetUnitLocked(true);
  FProbe = ProbeDescription(FProbeGain, FProbeOffset, GetUnit());
}

bool TCustomChannel::ChunkHasData(TIFFStream* AIFF, PChunkItem chunk) {
  TIFFHelper h(AIFF, chunk);
  return h.Contains("FMT ") && h.Contains("DATA");
}

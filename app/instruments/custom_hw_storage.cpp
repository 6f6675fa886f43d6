// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument's chunk "INST": identity, settings and its channels, each in its own source
// container.
#include "instruments/custom_hw.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "instruments/custom_channel.h"
#include "objectmodel/routines/general_routines.h"
#include "objectmodel/values/value_texts.h"

#include <cstring>

namespace ss = scope_setting;
namespace ic = instrument_chunk;

namespace {

// All settings but the measurement count, its change and Enabled.
constexpr TSettingMask kCurrentSettingsStored = ~TSettingMask(0x58);
// Mode, Resolution, ResolutionMode and FixedBaseSettings go first: they decide what the rest
// may be.
constexpr TSettingMask kNextSettingsFirst = 0x1420020;
constexpr TSettingMask kNextSettingsRest = 0xFEBDFF87;
constexpr TSettingMask kNextSettingsRestFixedFrequency = 0xFCBD7F87;
constexpr TSettingMask kNextSettingsRestFixedNone = 0xFCBD6F87;
constexpr uint32_t kDeviceIdVersion = 2;
constexpr double kOldTimeDefault = 1.0;

QString Latin1Text(const char* text, size_t size) { return QString::fromLatin1(text, qsizetype(strnlen(text, size))); }

uint64_t VersionBits(const TVersionNumber& version) {
  uint64_t bits = 0;
  std::memcpy(&bits, &version, sizeof(bits));
  return bits;
}

bool IsSourceContainer(PChunkItem chunk) {
  return chunk && chunk->sID == iffid::RIFF && chunk->sTypeID == TFourChars("SRC ");
}

}  // namespace

void TCustomHW::BeforeSaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) {
  TCustomDevice::BeforeSaveToIFFStream(AIFF, AChunk, dwOptions);
  if (FLastMeasurementTime == 0) dwOptions |= kWithoutData;
}

uint32_t TCustomHW::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  uint32_t result = TCustomDevice::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  if (dwOptions & kWithoutData) result |= kWithoutData;
  const TDeviceBase& device = FDeviceInfo->DeviceBase;
  TIFFHelper h(AIFF, AChunk);
  h.WriteDWORD("NUM ", GetNumber());
  h.WriteWS("NAME", Latin1Text(device.sName, sizeof(device.sName)));
  h.WriteWS("NMSH", Latin1Text(device.sNameShort, sizeof(device.sNameShort)));
  h.WriteGUID("CLID", ClassGUID());
  h.WriteDWORD("OCNT", FChannelCount);
  h.WriteAnsiString("TIMS", DateTimeToIsoText(FLastMeasurementTime));
  h.WriteUInt64("FVER", VersionBits(GetFirmwareVersion()));
  h.WriteUInt64("DVER", VersionBits(GetDriverVersion()));
  const uint32_t deviceId[2] = {device.dwKind, kDeviceIdVersion};
  h.Write("DVID", deviceId, sizeof(deviceId));
  if (!(dwOptions & ic::kSettingsOnly)) CurrentSettings()->SaveToIFFStream(*AIFF, AChunk, true, "SACU");
  NextSettings()->SaveToIFFStream(*AIFF, AChunk, true, "SANE");
  for (TCustomChannel* channel : FChannelsObj) {
    PChunkItem chunk = AChunk;
    bool parentChunk = true;
    channel->SaveToIFFStream(AIFF, chunk, parentChunk, dwOptions);
  }
  return result;
}

void TCustomHW::BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) {
  TCustomDevice::BeforeLoadFromIFFStream(AIFF, AChunk, dwOptions);
  if (!(dwOptions & ic::kSettingsOnly)) CurrentSettings()->HoldChanges();
  NextSettings()->HoldChanges();
  for (TCustomChannel* channel : FChannelsObj) channel->HoldAllChanges(false);
  if (!(dwOptions & (ic::kSettingsOnly | kWithoutData))) SetSetting4(0);
}

void TCustomHW::AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) {
  NextSettings()->ReleaseChanges();
  if (!(dwOptions & ic::kSettingsOnly)) CurrentSettings()->ReleaseChanges();
  for (TCustomChannel* channel : FChannelsObj) channel->ReleaseAllChanges();
  TCustomDevice::AfterLoadFromIFFStream(AIFF, AChunk, dwOptions, Result);
}

uint32_t TCustomHW::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  uint32_t result = TCustomDevice::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  const bool settingsOnly = dwOptions & ic::kSettingsOnly;
  if (!settingsOnly)
    if (PChunkItem current = AIFF->FindChunkIn(AChunk, {"SACU"}))
      CurrentSettings()->LoadFromIFFStream(*AIFF, current, kCurrentSettingsStored);
  if (PChunkItem next = AIFF->FindChunkIn(AChunk, {"SANE"})) {
    LoadNextSettingsChecked(AIFF, next);
    const ComPtr<TInstrumentSettingsVirtual> stored(NewObject<TInstrumentSettingsVirtual>());
    const TSettingMask count = SettingBit(ss::MeasurementCount);
    int64_t requested = 0;
    if (!(stored->LoadFromIFFStream(*AIFF, next, count) & count) && stored->Get(ss::MeasurementCount, requested) >= 0 &&
        requested < 0)
      result |= ic::kContinuousStored;
  }

  std::vector<bool> loaded(FChannelsObj.size(), false);
  bool dataLoaded = false;
  for (int32_t i = 0; i < AIFF->GetChildCount(AChunk); ++i) {
    PChunkItem child = AIFF->GetChunk(AChunk, i);
    if (!IsSourceContainer(child)) continue;
    // Unsigned: a damaged negative index counts as a channel beyond the channel count.
    uint32_t index = 0;
    if (!TIFFHelper(AIFF, child).Read("OUT#", &index, sizeof(index))) continue;
    if (index < FChannelsObj.size()) {
      const uint32_t channelResult = FChannelsObj[index]->LoadFromIFFStream(AIFF, child, dwOptions);
      loaded[index] = true;
      if (!(channelResult & kWithoutData)) dataLoaded = true;
    } else if (!(result & ic::kExtraEnabledChannelStored)) {
      if (PChunkItem settings = AIFF->FindChunkIn(child, {"SACU"})) {
        const ComPtr<TChannelSettingsVirtual> stored(NewObject<TChannelSettingsVirtual>());
        stored->LoadFromIFFStream(*AIFF, settings, SettingBit(ss::Enabled));
        if (stored->GetEnabled()) result |= ic::kExtraEnabledChannelStored;
      }
    }
  }

  if (!settingsOnly) {
    for (size_t i = 0; i < FChannelsObj.size(); ++i)
      if (!loaded[i]) FChannelsObj[i]->ClearData();
    FLastMeasurementTime = 0;
    if (dataLoaded) {
      TIFFHelper h(AIFF, AChunk);
      std::optional<double> time;
      if (h.Contains("TIMS")) time = IsoTextToDateTime(h.ReadAnsiString("TIMS", {}));
      FLastMeasurementTime = time ? *time : SanitizeDays(h.ReadDouble("TIME", kOldTimeDefault));
    }
  }
  return result;
}

void TCustomHW::LoadNextSettingsChecked(TIFFStream* AIFF, PChunkItem chunk) {
  TInstrumentSettings* next = NextSettings();
  next->LoadFromIFFStream(*AIFF, chunk, kNextSettingsFirst);
  TSettingMask rest = kNextSettingsRest;
  if (next->GetSupportsGet() & SettingBit(ss::FixedBaseSettings)) {
    // The stored sample frequency and record length only where they are fixed; the stored
    // measurement time unless both are.
    const TFixedBaseSettings fixed = next->GetFixedBaseSettings();
    const bool frequencyFixed = fixed & (1u << fbSampleFrequency);
    const bool dataSizeFixed = fixed & (1u << fbDataSize);
    rest = frequencyFixed ? kNextSettingsRestFixedFrequency : kNextSettingsRestFixedNone;
    if (dataSizeFixed) rest |= SettingBit(ss::DataSize);
    if (!(frequencyFixed && dataSizeFixed)) rest |= SettingBit(ss::MeasurementTime);
  }
  next->LoadFromIFFStream(*AIFF, chunk, rest);
}

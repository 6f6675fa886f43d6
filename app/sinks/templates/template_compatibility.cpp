/*
 * Decides whether an instrument can run a template by loading the template's settings into it and
 * reading back what it accepted. IsTemplateCompatible first makes the checks that need no change
 * to the instrument, then parses the stored settings into plain setting objects, loads the same
 * chunk into the instrument's next settings and compares the two sides with the four match
 * functions. The instrument is thus modified by the test and is not restored here, whatever the
 * result, so a caller that needs its earlier settings must save them first.
 */
#include "sinks/templates/template_compatibility.h"

#include "binding/hidden_requests.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/mem_ini_file.h"
#include "instruments/builtin_models.h"
#include "instruments/custom_hw.h"
#include "instruments/trigger_settings.h"
#include "signals/demo_interfaces.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "signals/signal_interfaces.h"
#include "sinks/templates/set_file_info.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <map>

namespace ss = scope_setting;

namespace {

// Either pointer is null when the template stores no such chunk for the channel; a null part is
// not compared.
struct TTemplateChannel {
  ComPtr<TChannelSettingsVirtual> settings;
  ComPtr<TChannelTriggerSettingsVirtual> trigger;
};

// What the template's "TINI" text asks of the instrument.
struct TTemplateRequirements {
  bool emi = false;
  bool allowDCVFallback = false;
};

// Decimal, or hexadecimal with "0x"; anything else gives the default.
bool ReadIniIntegerBool(const TMemIniFile& ini, const QString& section, const QString& key, bool defaultValue) {
  // The prefix is cut off before conversion: "0x1F" is parsed as "1F" in base 16, gives 31 and so
  // true. "0" gives false, while "yes" or a missing key fails to convert and gives the default.
  const QString text = ini.ReadString(section, key, QString()).trimmed();
  bool ok = false;
  const qlonglong value = text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? text.mid(2).toLongLong(&ok, 16)
                                                                                     : text.toLongLong(&ok, 10);
  return ok ? value != 0 : defaultValue;
}

TTemplateRequirements ReadRequirements(TIFFStream& iff, PChunkItem top) {
  TTemplateRequirements requirements;
  const QByteArray text = TIFFHelper(&iff, top).ReadAnsiString("TINI", {});
  // Without the text both requirements stay false, so the template asks for nothing special.
  if (text.isEmpty()) return requirements;
  TMemIniFile ini{QString()};
  ini.SetText(QString::fromLatin1(text));
  requirements.emi = ReadIniIntegerBool(ini, QStringLiteral("Instrument"), QStringLiteral("EMI"), false);
  requirements.allowDCVFallback =
      ReadIniIntegerBool(ini, QStringLiteral("Channels"), QStringLiteral("AllowDCVFallbackFromACV"), false);
  return requirements;
}

// One missing or non-differential channel is enough for false; an instrument that reports no
// channels gives true.
bool AllChannelsDifferential(IInstrument* AInstrument) {
  for (uint32_t i = 0; i < AInstrument->GetChannelCount(); ++i) {
    ComPtr<IChannel> channel = AInstrument->GetChannel(int32_t(i));
    if (!channel || !channel->GetIsDifferential()) return false;
  }
  return true;
}

// A real device is asked through its handle, and channel 0 answers for the whole instrument. A
// demo instrument has no such handle, so its scope type decides. Anything else counts as unable.
bool CanMeasureEMI(IInstrument* AInstrument) {
  if (ComPtr<ILibKorvexDevice> device = QueryAs<ILibKorvexDevice>(AInstrument))
    return HiddenChannelHasEMI(device->Handle(), 0);
  if (ComPtr<IDemoInstrument> demo = QueryAs<IDemoInstrument>(AInstrument)) {
    const TScopeType type = demo->GetScopeType();
    return type == stRZ6 || type == stQV6D || type == stRZ6D;
  }
  return false;
}

bool IsChannelContainer(PChunkItem chunk) {
  return chunk && chunk->sID == TFourChars("RIFF") && chunk->sTypeID == TFourChars("SRC ");
}

// Channels by number counted from 1; a number below 1 names no channel and is skipped. Keyed
// by number, so a huge stored number allocates nothing in proportion to it.
std::map<int32_t, TTemplateChannel> ReadTemplateChannels(TIFFStream& iff, PChunkItem instrument) {
  std::map<int32_t, TTemplateChannel> channels;
  for (int32_t i = 0; i < iff.GetChildCount(instrument); ++i) {
    PChunkItem container = iff.GetChunk(instrument, i);
    if (!IsChannelContainer(container)) continue;
    char raw[4];
    PChunkItem number = iff.FindChunkIn(container, {"NUM "}, 1);
    if (!number || !iff.ReadChunkData(number, raw, sizeof raw, 0)) continue;
    const int32_t n = qFromLittleEndian<int32_t>(raw);
    if (n < 1) continue;
    // Creates the entry even if neither chunk below exists, and such an entry still counts towards
    // the highest stored number. A repeated number reuses its entry, and a later chunk replaces
    // the earlier part.
    TTemplateChannel& channel = channels[n];
    if (PChunkItem settings = iff.FindChunkIn(container, {"SANE"}, 1)) {
      channel.settings = ComPtr<TChannelSettingsVirtual>(NewObject<TChannelSettingsVirtual>());
      // The inverted zero has every mask bit set, so no setting is excluded from loading.
      channel.settings->LoadFromIFFStream(iff, settings, ~TSettingMask(0));
    }
    if (PChunkItem trigger = iff.FindChunkIn(container, {"TRNE"}, 1)) {
      channel.trigger = ComPtr<TChannelTriggerSettingsVirtual>(NewObject<TChannelTriggerSettingsVirtual>());
      channel.trigger->LoadFromIFFStream(iff, trigger, ~TSettingMask(0));
    }
  }
  return channels;
}

// A file that raises on opening is treated like one that cannot be opened, which makes the
// template incompatible instead of ending the caller's walk.
ComPtr<TIFFStream> TryOpenTemplate(const QString& wsFilename) {
  try {
    return OpenTemplateFile(wsFilename);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

bool IsTemplateCompatible(const QString& wsFilename, IInstrument* AInstrument) {
  ComPtr<TIFFStream> iff = TryOpenTemplate(wsFilename);
  if (!iff) return false;
  PChunkItem instrument = iff->FindStdChunkIn(iff->Root(), {"RIFF", "INST"}, -1);
  // A template that stores no instrument makes no demands, so it fits whatever is active. This
  // returns before AInstrument is used.
  if (!instrument) return true;

  PChunkItem top = iff->GetChunk(iff->Root(), 0);
  if (TIFFHelper(iff.get(), top).ReadWordBool("DIRQ", false) && !AllChannelsDifferential(AInstrument)) return false;
  const TTemplateRequirements requirements = ReadRequirements(*iff, top);
  if (requirements.emi && !CanMeasureEMI(AInstrument)) return false;

  PChunkItem stored = iff->FindChunkIn(instrument, {"SANE"}, 1);
  if (!stored) return false;
  ComPtr<TInstrumentSettingsVirtual> settings(NewObject<TInstrumentSettingsVirtual>());
  settings->LoadFromIFFStream(*iff, stored, ~TSettingMask(0));
  ComPtr<TInstrumentTriggerSettingsVirtual> trigger;
  if (PChunkItem storedTrigger = iff->FindChunkIn(instrument, {"TRNE"}, 1)) {
    trigger = ComPtr<TInstrumentTriggerSettingsVirtual>(NewObject<TInstrumentTriggerSettingsVirtual>());
    trigger->LoadFromIFFStream(*iff, storedTrigger, ~TSettingMask(0));
  }
  const std::map<int32_t, TTemplateChannel> channels = ReadTemplateChannels(*iff, instrument);

  // The count is capped before the cast, since a larger unsigned value would turn negative and
  // fail the comparisons below.
  const int32_t channelCount = int32_t(std::min<uint32_t>(AInstrument->GetChannelCount(), INT32_MAX));
  // Stored numbers start at 1 and instrument indexes at 0. With four channels, an enabled stored
  // channel 5 gives 4 >= 4 and fails, while a disabled channel 5 is no obstacle.
  for (const auto& [number, channel] : channels)
    if (channel.settings && channel.settings->GetEnabled() && number - 1 >= channelCount) return false;

  // Switched off before loading, so that channels enabled by earlier use do not take part when the
  // template's settings are applied.
  for (int32_t i = 0; i < channelCount; ++i)
    if (ComPtr<IChannel> channel = AInstrument->GetChannel(i)) channel->GetNextChannelSettings()->SetEnabled(false);
  AInstrument->LoadFromIFFStream(iff.get(), instrument, instrument_chunk::kSettingsOnly);
  // Up to the highest stored number; numbers never stored count as not enabled.
  const int32_t storedCount = channels.empty() ? 0 : std::min(channelCount, channels.rbegin()->first);
  // Sets the enabled states again after loading. With four channels and stored numbers 1 and 3,
  // both enabled, storedCount is 3: indexes 0 and 2 are switched on, index 1 off, and index 3 is
  // not touched. This must come before the comparisons, which read the resulting settings.
  for (int32_t i = 0; i < storedCount; ++i) {
    const auto entry = channels.find(i + 1);
    const bool enabled = entry != channels.end() && entry->second.settings && entry->second.settings->GetEnabled();
    if (ComPtr<IChannel> channel = AInstrument->GetChannel(i)) channel->GetNextChannelSettings()->SetEnabled(enabled);
  }

  if (!InstrumentSettingsMatch(AInstrument->GetNextInstrumentSettings().get(), settings.get())) return false;
  if (trigger) {
    // A stored trigger needs an instrument that has one; a template without a trigger chunk skips
    // this test.
    ComPtr<IInstrumentTrigger> own = QueryAs<IInstrumentTrigger>(AInstrument);
    if (!own || !TriggerSettingsMatch(own->GetNextSettings().get(), trigger.get())) return false;
  }
  for (const auto& [number, stored] : channels) {
    // The map is sorted by number, so all that follow are beyond the instrument too. Their
    // settings were found to be disabled or absent above, and their triggers are not compared.
    if (number > channelCount) break;
    ComPtr<IChannel> channel = AInstrument->GetChannel(number - 1);
    if (stored.settings && !ChannelSettingsMatch(channel->GetNextChannelSettings().get(), stored.settings.get(),
                                                 requirements.allowDCVFallback))
      return false;
    if (stored.trigger) {
      ComPtr<IChannelTrigger> own = QueryAs<IChannelTrigger>(channel);
      if (!own || !ChannelTriggerSettingsMatch(own->GetNextSettings().get(), stored.trigger.get())) return false;
    }
  }
  return true;
}

// The mode must be equal in every case. If the template stores which values are fixed and these
// are not exactly sample frequency and data size, the measurement time decides, within 5e-12.
// Otherwise frequency and size are minimums: for a stored 1000000 and 5000, an instrument giving
// 2000000 and 5000 passes, and one giving 500000 and 5000 fails.
bool InstrumentSettingsMatch(IInstrumentSettings* AInstrument, IInstrumentSettings* ATemplate) {
  const bool fixedBaseStored = ATemplate->GetSupportsGet() & SettingBit(ss::FixedBaseSettings);
  bool match = AInstrument->GetMode() == ATemplate->GetMode();
  if (fixedBaseStored) match = match && AInstrument->GetFixedBaseSettings() == ATemplate->GetFixedBaseSettings();
  constexpr TFixedBaseSettings kBothFixed = (1u << fbSampleFrequency) | (1u << fbDataSize);
  if (fixedBaseStored && ATemplate->GetFixedBaseSettings() != kBothFixed)
    return match && std::abs(AInstrument->GetMeasurementTime() - ATemplate->GetMeasurementTime()) <= 5e-12;
  return match && AInstrument->GetSampleFrequency() >= ATemplate->GetSampleFrequency() &&
         AInstrument->GetDataSize() >= ATemplate->GetDataSize();
}

// These values are compared exactly, so an instrument that rounds the delay or time-out while
// loading does not match.
bool TriggerSettingsMatch(IInstrumentTriggerSettings* AInstrument, IInstrumentTriggerSettings* ATemplate) {
  return AInstrument->GetPreSamples() == ATemplate->GetPreSamples() &&
         AInstrument->GetDelay() == ATemplate->GetDelay() && AInstrument->GetTimeOut() == ATemplate->GetTimeOut() &&
         AInstrument->GetSourceOR() == ATemplate->GetSourceOR() &&
         AInstrument->GetSourceAND() == ATemplate->GetSourceAND();
}

// A channel the template leaves disabled matches whatever the instrument has. The coupling
// fallback works one way: with the flag set, clDCV on the instrument satisfies a wanted clACV, but
// clACV does not satisfy a wanted clDCV. Range and auto ranging must be equal even then.
bool ChannelSettingsMatch(IChannelSettings* AInstrument, IChannelSettings* ATemplate, bool bAllowDCVFallback) {
  if (!ATemplate->GetEnabled()) return true;
  if (!AInstrument->GetEnabled()) return false;
  const TCoupling own = AInstrument->GetCoupling();
  const TCoupling wanted = ATemplate->GetCoupling();
  const bool couplingMatches = own == wanted || (bAllowDCVFallback && own == clDCV && wanted == clACV);
  return couplingMatches && AInstrument->GetAutoRanging() == ATemplate->GetAutoRanging() &&
         AInstrument->GetRange() == ATemplate->GetRange();
}

// An unused template trigger matches anything. For a used one just the use and the kind are
// compared, so other trigger values the instrument adjusted do not make the template incompatible.
bool ChannelTriggerSettingsMatch(IChannelTriggerSettings* AInstrument, IChannelTriggerSettings* ATemplate) {
  if (!ATemplate->GetUsed()) return true;
  return AInstrument->GetUsed() && AInstrument->GetKind() == ATemplate->GetKind();
}

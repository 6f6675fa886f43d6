// SPDX-License-Identifier: GPL-3.0-or-later
// What the valid instrument stores in its chunk besides its bases' settings: the
// description ("INI ", instruments of no built-in model), the connection-test interval
// ("CTIV") and the two mode memories ("MSSB" block, "MSSS" stream). Stored settings are loaded
// with every setting open for writing (control setting Initialize).
#include "instruments/valid_hw.h"

#include "core/iff/iff_helper.h"
#include "instruments/control_settings.h"

namespace {

// The chunk's bytes; empty when it is absent or holds at most one byte.
QByteArray ChunkBytes(TIFFHelper& helper, const TFourChars& id) {
  const uint32_t size = helper.GetSize(id);
  if (size <= 1) return {};
  QByteArray data(qsizetype(size), Qt::Uninitialized);
  if (!helper.Read(id, data.data(), size)) return {};
  return data;
}

}  // namespace

void TValidHW::BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) {
  TCustomTriggerHW::BeforeLoadFromIFFStream(AIFF, AChunk, dwOptions);
  if (FCurrentControlSettings) FCurrentControlSettings->Initialize(1);
}

void TValidHW::AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) {
  if (FCurrentControlSettings) FCurrentControlSettings->Initialize(0);
  TCustomTriggerHW::AfterLoadFromIFFStream(AIFF, AChunk, dwOptions, Result);
}

uint32_t TValidHW::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomTriggerHW::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  // The 8-bit texts of the chunk layer are Latin-1.
  if (ScopeType() == stNone) helper.WriteAnsiString("INI ", InitINI().GetText().toLatin1());
  if (FConnectionTest) helper.WriteLongInt("CTIV", FConnectionTestInterval);
  const int32_t channels = FTable->ChannelCount(), inputs = FTable->TriggerInputCount();
  for (const auto& [id, stack] : {std::pair<TFourChars, const TSettingsStack*>{"MSSB", &FModeSettingsStackBlock},
                                  std::pair<TFourChars, const TSettingsStack*>{"MSSS", &FModeSettingsStackStream}}) {
    if (stack->isEmpty()) continue;
    const QByteArray data = EncodeModeMemory(*stack, channels, inputs);
    helper.Write(id, data.constData(), uint32_t(data.size()), true);
  }
  return result;
}

uint32_t TValidHW::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomTriggerHW::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  if (FConnectionTest) FConnectionTest->SetInterval(helper.ReadLongInt("CTIV", 0));
  const int32_t channels = FTable->ChannelCount(), inputs = FTable->TriggerInputCount();
  for (const auto& [id, stack] : {std::pair<TFourChars, TSettingsStack*>{"MSSB", &FModeSettingsStackBlock},
                                  std::pair<TFourChars, TSettingsStack*>{"MSSS", &FModeSettingsStackStream}}) {
    if (!helper.Contains(id)) continue;
    *stack = DecodeModeMemory(ChunkBytes(helper, id), channels, inputs);
  }
  return result;
}

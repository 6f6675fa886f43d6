/*
 * Turns a stored instrument chunk into a description from which a demo can be made.
 * ReadDemoDeviceChunkInfo reads the counts first, then takes the device identifier, or the model
 * name when no usable identifier exists, and looks it up in the classic table. That table is
 * process-wide and must be set before the first read, or the lookups find nothing. The channel
 * scan runs last and does not depend on whether a model was found.
 */
#include "main/demo_device_info.h"

#include <algorithm>

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"
#include "instruments/builtin_models.h"
#include "instruments/model_product_ids.h"
#include "signals/settings/scope_settings.h"

namespace {

constexpr TFourChars DVID{"DVID"};
constexpr TFourChars DEMO{"DEMO"};
constexpr uint32_t kMaxChannelCount = 256;
constexpr uint32_t kKindDescribedByIni = 1, kKindGeneric = 2;
constexpr uint32_t kStoredDeviceIdVersion = 2;

std::vector<TClassicInstrumentRow>& ClassicTable() {
  static std::vector<TClassicInstrumentRow> rows;
  return rows;
}

// An exact match of both halves beats a match of the low half alone, whatever the row order. For
// 0x0000000200000005 the row with Id1 5 and Id2 2 wins over an earlier one with 5 and 1; if no row
// has that Id2, the first with Id1 5 is taken.
const TClassicInstrumentRow* FindRow(uint64_t value) {
  const auto low = uint32_t(value), high = uint32_t(value >> 32);
  for (const TClassicInstrumentRow& row : ClassicTable())
    if (row.Id1 == low && row.Id2 == high) return &row;
  for (const TClassicInstrumentRow& row : ClassicTable())
    if (row.Id1 == low) return &row;
  return nullptr;
}

// A null row sets the code to 0 and leaves sSettings alone, so a failed lookup can be passed
// straight in.
bool TakeRow(const TClassicInstrumentRow* row, TDemoDeviceChunkInfo& info) {
  info.dwKind = row ? row->Code : 0;
  if (row) info.sSettings = row->ModelName;
  return row != nullptr;
}

// The 64-bit value of a chunk that holds at least eight bytes.
bool ReadValue64(TIFFHelper& helper, const TFourChars& id, uint64_t& value) {
  // A short chunk counts as missing, which sends the caller to its next source.
  if (!helper.Contains(id) || helper.GetSize(id) < 8) return false;
  value = helper.ReadUInt64(id, 0);
  return true;
}

// The highest enabled channel of an instrument container, 0-based; -1 when none is.
int32_t HighestActiveChannelIndex(TIFFStream* stream, PChunkItem chunk) {
  int32_t highest = -1;
  if (!chunk || chunk->sID != iffid::RIFF || chunk->sTypeID != iffid::INST) return highest;
  for (PChunkItem channel = chunk->pDeeper; channel; channel = channel->pLower) {
    if (channel->sID != iffid::RIFF || channel->sTypeID != iffid::SRC) continue;
    TIFFHelper helper(stream, channel);
    if (helper.GetSize(iffid::NUM) != 4) continue;
    // The stored number is 1-based. In 64 bits a stored 0 becomes -1 below and cannot raise the
    // result, while channel 3 gives index 2.
    const int64_t number = helper.ReadDWORD(iffid::NUM, 0);
    // The current settings, else the next ones: the first that has the channel enabled.
    for (const TFourChars& id : {TFourChars("SACU"), TFourChars("SANE")}) {
      PChunkItem settings = stream->FindChunkIn(channel, {id});
      if (!settings) continue;
      const ComPtr<TChannelSettingsVirtual> stored(NewObject<TChannelSettingsVirtual>());
      // The mask limits the load to the enabled setting, the one value needed here.
      stored->LoadFromIFFStream(*stream, settings, SettingBit(scope_setting::Enabled));
      if (!stored->GetEnabled()) continue;
      // The maximum makes the result independent of the order in which the channels are stored.
      highest = int32_t(std::max<int64_t>(highest, number - 1));
      break;
    }
  }
  return highest;
}

}  // namespace

void SetClassicInstrumentTable(std::vector<TClassicInstrumentRow> rows) { ClassicTable() = std::move(rows); }

std::vector<TClassicInstrumentRow> BuiltinClassicInstrumentRows() {
  std::vector<TClassicInstrumentRow> rows;
  for (int32_t type = stNone + 1; type <= kScopeTypeLast; ++type) {
    // Models sold under other names report the maker's product ID: they have no row to match.
    const auto product = uint32_t(ProductIDOfScopeType(type));
    // Id2 carries the identifier version, so a stored value with this product ID in its low half
    // and 2 in its high half matches exactly.
    if (product != 0) rows.push_back({ScopeTypeShortName(type), product, kStoredDeviceIdVersion, product});
  }
  return rows;
}

bool ReadDemoDeviceChunkInfo(TIFFStream* stream, PChunkItem chunk, TDemoDeviceChunkInfo& info) {
  // Starting from the defaults keeps values of an earlier read out of a reused record.
  info = TDemoDeviceChunkInfo{};
  TIFFHelper helper(stream, chunk);
  const uint32_t count = helper.GetSize(iffid::OCNT) >= 4 ? helper.ReadDWORD(iffid::OCNT, 2) : 2;
  // Bounds a damaged or huge count: 255 stays 255, while 300 becomes 256.
  info.dwChannelCount = count > 255 ? kMaxChannelCount : count;
  info.dwNumber = helper.GetSize(iffid::NUM) >= 4 ? helper.ReadDWORD(iffid::NUM, 0) : 0;
  bool found = false;
  uint64_t deviceId = 0;
  if (ReadValue64(helper, DVID, deviceId)) {
    // The comparison covers all 64 bits, so a value with 2 in its low half and a nonzero high half
    // goes to the table lookup instead.
    if (deviceId == kKindGeneric) {
      info.dwKind = kKindGeneric;
      found = true;
    } else if (deviceId == 1) {
      info.bDemo = true;
      uint64_t modelId = 0;
      if (ReadValue64(helper, iffid::DMID, modelId)) {
        // A demo of an unknown model keeps bDemo but has kind 0, and gets the substitute text
        // below.
        found = TakeRow(FindRow(modelId), info);
      } else {
        info.dwKind = kKindDescribedByIni;
        info.sSettings = QString::fromLatin1(helper.ReadAnsiString(iffid::INI, {}));
        found = !info.sSettings.isEmpty();
      }
    } else {
      info.bDemo = helper.GetSize(DEMO) >= 4 && helper.ReadLongBool(DEMO, false);
      found = TakeRow(FindRow(deviceId), info);
    }
  } else {
    // Reached when the identifier is missing or shorter than eight bytes.
    QString model;
    if (helper.TryReadWS(iffid::NMSH, model))
      for (const TClassicInstrumentRow& row : ClassicTable())
        if (row.ModelName.compare(model, Qt::CaseInsensitive) == 0) {
          found = TakeRow(&row, info);
          break;
        }
  }
  // A generic device counts as found and keeps its empty text. Otherwise three channels give an
  // INI text with ChannelCount=3, yet the result stays false.
  if (!found && info.sSettings.isEmpty())
    info.sSettings = QStringLiteral("[Scope]\r\nChannelCount=") + QString::number(info.dwChannelCount);
  info.nHighestActiveChannelIndex = HighestActiveChannelIndex(stream, chunk);
  return found;
}

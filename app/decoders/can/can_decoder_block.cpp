/*
 * Wraps the CAN decoding worker as a block with one input and one output. The worker holds the
 * settings and does the decoding, while the block offers them for editing, supplies their unit
 * from the connected source and saves and loads them. Connecting, disconnecting or a unit change
 * at the source makes the level items refresh their unit. Loading replaces missing fields by
 * presets and applies the record to the worker while change notices are held.
 */
#include "decoders/can/can_decoder_block.h"

#include "decoders/can/can_decoder_worker.h"

#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/save_options.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kCANDecoderHelpContext = 676;
constexpr double kCANBlockBitRate = 500000;

// "CAND": BitRate, Level, Level again (not read), Hysteresis, AutoDetectLevels.
constexpr uint32_t kCANDSize = 33;
// Four doubles of 8 bytes each, then one byte for the flag at 32, which makes 33 bytes.
constexpr size_t kCANDBitRate = 0, kCANDLevel = 8, kCANDLevelCopy = 16, kCANDHysteresis = 24, kCANDAuto = 32;

// These presets apply in full when there is no chunk, and detection is then switched off.
struct TCANDRecord {
  double BitRate = kCANBlockBitRate, Level = 0.7, LevelCopy = 0.7, Hysteresis = 0;
  bool AutoDetectLevels = false;
};

// A shorter chunk keeps the preset of the fields it does not cover.
TCANDRecord ReadCANDRecord(const uint8_t* bytes, uint32_t size) {
  TCANDRecord r;
  const auto field = [&](size_t at, double& v) {
    // A double is read only if its eight bytes fit: a chunk of 20 bytes gives the bit rate and the
    // level, while the fields from 16 on keep their presets.
    if (at + sizeof v <= size) std::memcpy(&v, bytes + at, sizeof v);
  };
  field(kCANDBitRate, r.BitRate);
  field(kCANDLevel, r.Level);
  field(kCANDLevelCopy, r.LevelCopy);
  field(kCANDHysteresis, r.Hysteresis);
  if (kCANDAuto < size) r.AutoDetectLevels = bytes[kCANDAuto] != 0;
  return r;
}

}  // namespace

// The base class receives a factory for the worker, so the worker it returns has exactly the type
// of the static cast. The pointer is kept for direct access and does not own the worker.
TIOCANDecoder::TIOCANDecoder(IInterface* controller)
    : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerCANDecoder>()); }),
      FWorkerCANDecoder(static_cast<TWorkerCANDecoder*>(Worker())) {
  FCopyDataDistribution = false;
  EventSink().SetWaitOnAll(false);
  SetNameID(KXID_CAN_DECODER);
  SetDescriptionID(KXID_CAN_DECODER_DESCRIPTION);
  SetHelpContext(kCANDecoderHelpContext);
  // Replaces the 250000 that the worker sets in its own constructor.
  FWorkerCANDecoder->SetBitRate(kCANBlockBitRate);
}

bool TIOCANDecoder::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIOCANDecoder::IID) return Provide<IIOCANDecoder>(this, obj);
  return TCustomWorkerSISO::GetOwnInterface(iid, obj);
}

const TPublishedClass* TIOCANDecoder::PublishedClass() const {
  // Built once, on the first call, and then shared by all blocks of this class.
  static const TPublishedClass cls = [this] {
    using T = TIOCANDecoder;
    TPublishedClass c(QStringLiteral("TIOCANDecoder"), TCustomWorkerSISO::PublishedClass());
    c.Publish<T>()
        .Property("LevelUnit", [](const T& s) { return const_cast<T&>(s).LevelUnit(); })
        .Property("HysteresisUnit", [](const T& s) { return const_cast<T&>(s).LevelUnit(); });
    return c;
  }();
  return &cls;
}

QString TIOCANDecoder::LevelUnit() {
  // Without a source, the level is shown in volts.
  const ComPtr<ISource> source = GetSourceCount() > 0 ? GetSource(0) : nullptr;
  return source ? source->GetUnit() : UnitVolt;
}

void TIOCANDecoder::CreateObjects() {
  TCustomWorkerSISO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  TWorkerCANDecoder* worker = static_cast<TWorkerCANDecoder*>(Worker());
  // Items are bound to the worker by property name, so the names must match those the worker
  // publishes.
  const auto item = [&](const char* name, uint32_t text) {
    return dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(worker, name, text, kUICategorySettings));
  };
  // The value comes from the worker but its unit from this block, through the property published
  // above.
  item("Level", KXID_LEVEL_1003D5)->RegisterAttribute(this, QStringLiteral("LevelUnit"));
  auto* hysteresis = item("Hysteresis", KXID_HYSTERESIS_10025C);
  hysteresis->AddAttributeFloatMin(0);
  hysteresis->RegisterAttribute(this, QStringLiteral("HysteresisUnit"));
  item("AutoDetectLevels", KXID_DETECT_LEVELS_AUTOMATICALLY)->AddAttributeControlIsSub(true);
  auto* bitRate = item("BitRate", KXID_BIT_RATE);
  // The same lower limit as in the worker, whose setter ignores smaller values.
  bitRate->AddAttributeFloatMin(0.001);
  bitRate->AddAttributeAllowedSet(QList<double>{10000, 125000, 250000, 500000});
  bitRate->AddAttributeKxUnit(UnitBitPerSecond);
  bitRate->AddAttributeControlId(TControlID(4));
}

void TIOCANDecoder::UnitsChanged() {
  InterfaceItems()->AttributeChanged(QStringLiteral("Level"), QStringLiteral("Unit"));
  InterfaceItems()->AttributeChanged(QStringLiteral("Hysteresis"), QStringLiteral("Unit"));
}

void TIOCANDecoder::SourceConnected() {
  // The base class goes first, so that the unit is asked for once its handling of the connection
  // is done.
  TCustomWorkerSISO::SourceConnected();
  UnitsChanged();
}

void TIOCANDecoder::SourceDisconnected() {
  TCustomWorkerSISO::SourceDisconnected();
  UnitsChanged();
}

void TIOCANDecoder::SourceChanged(ISource* source, uint32_t changes) {
  TCustomWorkerSISO::SourceChanged(source, changes);
  if (changes & change::Unit) UnitsChanged();
}

uint32_t TIOCANDecoder::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The settings are stored but not the decoded data.
  const uint32_t result = TCustomWorkerSISO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions | kWithoutData);
  const TWorkerCANDecoder* w = FWorkerCANDecoder;
  uint8_t bytes[kCANDSize]{};
  const double bitRate = w->BitRate(), level = w->Level(), hysteresis = w->Hysteresis();
  std::memcpy(bytes + kCANDBitRate, &bitRate, 8);
  std::memcpy(bytes + kCANDLevel, &level, 8);
  // The level is written twice to fill the place of its copy, which keeps the later offsets as
  // they are.
  std::memcpy(bytes + kCANDLevelCopy, &level, 8);
  std::memcpy(bytes + kCANDHysteresis, &hysteresis, 8);
  bytes[kCANDAuto] = w->AutoDetectLevels() ? 1 : 0;
  TIFFHelper(AIFF, AChunk).Write("CAND", bytes, kCANDSize);
  return result;
}

uint32_t TIOCANDecoder::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWorkerSISO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  uint8_t bytes[kCANDSize]{};
  // A missing chunk counts as size 0, so each field takes its preset.
  const uint32_t size = helper.Contains("CAND") ? helper.ReadN("CAND", bytes, kCANDSize) : 0;
  const TCANDRecord r = ReadCANDRecord(bytes, size);
  TWorkerCANDecoder* w = FWorkerCANDecoder;
  // Holds change notices until the whole record is applied, so no one reacts to a half-loaded
  // state.
  HoldSettingsChanges();
  w->SetBitRate(r.BitRate);
  // Values the setters would refuse are skipped; the others load.
  const bool levelOk = std::isfinite(r.Level), hysteresisOk = std::isfinite(r.Hysteresis) && r.Hysteresis >= 0;
  // Both levels are set in one call that leaves detection alone; the single setters would switch
  // it off. A refusal is caught here, so the flag below still loads and the hold is released.
  try {
    if (levelOk || hysteresisOk)
      w->SetLevels(levelOk ? r.Level : w->Level(), hysteresisOk ? r.Hysteresis : w->Hysteresis());
  } catch (const Exception&) {
    // levels whose band does not fit a Double stay as they were
  }
  w->SetAutoDetectLevels(r.AutoDetectLevels);
  ReleaseSettingsChanges();
  return result;
}

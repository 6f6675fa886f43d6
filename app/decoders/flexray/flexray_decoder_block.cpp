/*
 * Wraps the decoder worker as a block, shows its settings as items and carries them through saving
 * and loading. The block keeps no settings of its own: the items are registered on the worker,
 * saving reads its getters and loading calls its setters. Both directions share one table of
 * offsets, so a change to the layout affects both.
 */
#include "decoders/flexray/flexray_decoder_block.h"

#include "decoders/flexray/flexray_decoder_worker.h"

#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/save_options.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kFlexRayDecoderHelpContext = 1601;

// "FLRD", 36 bytes little-endian; the rate at offset 18 is not aligned.
constexpr uint32_t kFLRDSize = 36;
// The rate fills bytes 18 to 25, so the next field starts at 26. The channel is a single byte at
// 30, and bytes 31 to 33 are unused.
constexpr size_t kFLRDLevel = 0, kFLRDHysteresis = 8, kFLRDInvert = 16, kFLRDBaudrate = 18, kFLRDAutoBaudrate = 26,
                 kFLRDAutoBaudrateSnap = 28, kFLRDChannel = 30, kFLRDAutoChannel = 34;

// The type of the value decides how many bytes are written, so it must match the type that loading
// passes to GetFLRD. Copying bytes also works at offsets where a double is not aligned.
template <class T>
void PutFLRD(uint8_t* chunk, size_t offset, T value) {
  std::memcpy(chunk + offset, &value, sizeof value);
}

template <class T>
T GetFLRD(const uint8_t* chunk, size_t offset) {
  T value;
  std::memcpy(&value, chunk + offset, sizeof value);
  return value;
}

uint16_t FLRDBool(bool value) { return value ? 0xFFFF : 0; }

// Stored values a setter refuses are skipped, so the rest of the chunk still loads.
template <class F>
void LoadFLRDField(F&& write) {
  try {
    write();
  } catch (const Exception&) {
  }
}

}  // namespace

// The base has to create the worker before Worker() is read here. The static cast holds because
// the factory makes no other type.
TIOFlexRayDecoder::TIOFlexRayDecoder(IInterface* controller)
    : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerFlexRayDecoder>()); }),
      FWorkerFlexRayDecoder(static_cast<TWorkerFlexRayDecoder*>(Worker())) {
  FCopyDataDistribution = false;
  EventSink().SetWaitOnAll(false);
  SetNameID(KXID_FLEXRAY_DECODER);
  SetDescriptionID(KXID_FLEXRAY_DECODER_DESCRIPTION);
  SetHelpContext(kFlexRayDecoderHelpContext);
}

void TIOFlexRayDecoder::CreateObjects() {
  TCustomWorkerSISO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  const auto item = [&](const char* name, uint32_t text) {
    return dynamic_cast<TKxPropertyObject*>(
        items->RegisterInterfaceItem(FWorkerFlexRayDecoder, name, text, kUICategorySettings));
  };
  // The item names are the property names that the worker publishes.
  item("Level", KXID_LEVEL_1003D5);
  item("Hysteresis", KXID_HYSTERESIS_10025C);
  item("Invert", KXID_INVERT_100156);
  TKxPropertyObject* baudrate = item("Baudrate", KXID_BAUDRATE_1001F6);
  baudrate->AddAttributeFloatMin(1);
  baudrate->AddAttributeKxUnit(UIString(KXID_UNIT_BAUD));
  baudrate->AddAttributeAllowedSet(QList<double>{2500000, 5000000, 10000000});
  baudrate->AddAttributeControlId(TControlID(4));
  item("AutoDetectBaudrate", KXID_DETECT_BAUDRATE_100558)->AddAttributeControlIsSub(true);
  item("AutoDetectBaudrateSnap", KXID_SNAP_BAUDRATE_100556)->AddAttributeControlIsSub(true);
  item("Channel", KXID_CHANNEL);
  item("AutoDetectChannel", KXID_FLEXRAY_DETECT_CHANNEL)->AddAttributeControlIsSub(true);
}

uint32_t TIOFlexRayDecoder::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWorkerSISO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions | kWithoutData);
  const TWorkerFlexRayDecoder* w = FWorkerFlexRayDecoder;
  // Zero-filled, so that the bytes no field covers are stored as zeros.
  uint8_t chunk[kFLRDSize] = {};
  PutFLRD(chunk, kFLRDLevel, w->Level());
  PutFLRD(chunk, kFLRDHysteresis, w->Hysteresis());
  PutFLRD(chunk, kFLRDInvert, FLRDBool(w->Invert()));
  PutFLRD(chunk, kFLRDBaudrate, w->Baudrate());
  PutFLRD(chunk, kFLRDAutoBaudrate, FLRDBool(w->AutoDetectBaudrate()));
  PutFLRD(chunk, kFLRDAutoBaudrateSnap, FLRDBool(w->AutoDetectBaudrateSnap()));
  chunk[kFLRDChannel] = uint8_t(w->Channel());
  PutFLRD(chunk, kFLRDAutoChannel, FLRDBool(w->AutoDetectChannel()));
  TIFFHelper(AIFF, AChunk).Write("FLRD", chunk, kFLRDSize);
  return result;
}

uint32_t TIOFlexRayDecoder::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWorkerSISO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  uint8_t chunk[kFLRDSize] = {};
  // A missing or short chunk leaves the worker's settings as they are; of a longer one, the first
  // 36 bytes are used.
  if (!helper.Contains("FLRD") || helper.GetSize("FLRD") < kFLRDSize ||
      helper.ReadN("FLRD", chunk, kFLRDSize) < kFLRDSize)
    return result;
  TWorkerFlexRayDecoder* w = FWorkerFlexRayDecoder;
  HoldSettingsChanges();
  LoadFLRDField([&] { w->SetLevel(GetFLRD<double>(chunk, kFLRDLevel)); });
  LoadFLRDField([&] { w->SetHysteresis(GetFLRD<double>(chunk, kFLRDHysteresis)); });
  // Follows the level because the worker derives the level's sign from Invert. A stored 0.2 with
  // Invert set first becomes -0.2 in a worker that is not inverted, and this call turns it back to
  // 0.2.
  w->SetInvert(GetFLRD<uint16_t>(chunk, kFLRDInvert) != 0);
  LoadFLRDField([&] { w->SetBaudrate(GetFLRD<double>(chunk, kFLRDBaudrate)); });
  // Has to come after SetBaudrate, which switches the detection off; the other way round, a stored
  // "on" would be lost.
  w->SetAutoDetectBaudrate(GetFLRD<uint16_t>(chunk, kFLRDAutoBaudrate) != 0);
  w->SetAutoDetectBaudrateSnap(GetFLRD<uint16_t>(chunk, kFLRDAutoBaudrateSnap) != 0);
  // Checked before the cast, so a byte above frcB keeps the current channel.
  if (chunk[kFLRDChannel] <= frcB) w->SetChannel(TFlexRayChannel(chunk[kFLRDChannel]));
  w->SetAutoDetectChannel(GetFLRD<uint16_t>(chunk, kFLRDAutoChannel) != 0);
  ReleaseSettingsChanges();
  return result;
}

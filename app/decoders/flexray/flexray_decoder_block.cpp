#include "decoders/flexray/flexray_decoder_block.h"

#include "decoders/flexray/flexray_decoder_worker.h"

#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"
#include "objectmodel/items/property_object.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kTextFlexRayDecoderName = 0x1006DD, kTextFlexRayDecoderDescription = 0x1006DE;
constexpr int32_t kFlexRayDecoderHelpContext = 1601, kFlexRayDecoderImageIndex = 287, kFlexRayDecoderCategory = 5500;

// "FLRD", 36 bytes little-endian; the rate at offset 18 is not aligned.
constexpr uint32_t kFLRDSize = 36;
constexpr size_t kFLRDLevel = 0, kFLRDHysteresis = 8, kFLRDInvert = 16, kFLRDBaudrate = 18, kFLRDAutoBaudrate = 26,
                 kFLRDAutoBaudrateSnap = 28, kFLRDChannel = 30, kFLRDAutoChannel = 34;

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

TIOFlexRayDecoder::TIOFlexRayDecoder(IInterface* controller)
    : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerFlexRayDecoder>()); }),
      FWorkerFlexRayDecoder(static_cast<TWorkerFlexRayDecoder*>(Worker())) {
  FCopyDataDistribution = false;
  EventSink().SetWaitOnAll(false);
  SetNameID(kTextFlexRayDecoderName);
  SetDescriptionID(kTextFlexRayDecoderDescription);
  SetHelpContext(kFlexRayDecoderHelpContext);
  FImageIndex = kFlexRayDecoderImageIndex;
}

void TIOFlexRayDecoder::CreateObjects() {
  TCustomWorkerSISO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  const auto item = [&](const char* name, uint32_t text) {
    return dynamic_cast<TKxPropertyObject*>(
        items->RegisterInterfaceItem(FWorkerFlexRayDecoder, name, text, kFlexRayDecoderCategory));
  };
  item("Level", 0x1003D5);
  item("Hysteresis", 0x10025C);
  item("Invert", 0x100156);
  TKxPropertyObject* baudrate = item("Baudrate", 0x1001F6);
  baudrate->AddAttributeFloatMin(1);
  baudrate->AddAttributeKxUnit(UIString(0x100381));
  baudrate->AddAttributeAllowedSet(QList<double>{2500000, 5000000, 10000000});
  baudrate->AddAttributeControlId(TControlID(4));
  item("AutoDetectBaudrate", 0x100558)->AddAttributeControlIsSub(true);
  item("AutoDetectBaudrateSnap", 0x100556)->AddAttributeControlIsSub(true);
  item("Channel", 0x10005F);
  item("AutoDetectChannel", 0x1006E1)->AddAttributeControlIsSub(true);
}

uint32_t TIOFlexRayDecoder::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWorkerSISO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions | 0x1000);
  const TWorkerFlexRayDecoder* w = FWorkerFlexRayDecoder;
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
  if (!helper.Contains("FLRD") || helper.GetSize("FLRD") < kFLRDSize || helper.ReadN("FLRD", chunk, kFLRDSize) < kFLRDSize)
    return result;
  TWorkerFlexRayDecoder* w = FWorkerFlexRayDecoder;
  HoldSettingsChanges();
  LoadFLRDField([&] { w->SetLevel(GetFLRD<double>(chunk, kFLRDLevel)); });
  LoadFLRDField([&] { w->SetHysteresis(GetFLRD<double>(chunk, kFLRDHysteresis)); });
  w->SetInvert(GetFLRD<uint16_t>(chunk, kFLRDInvert) != 0);
  LoadFLRDField([&] { w->SetBaudrate(GetFLRD<double>(chunk, kFLRDBaudrate)); });
  w->SetAutoDetectBaudrate(GetFLRD<uint16_t>(chunk, kFLRDAutoBaudrate) != 0);
  w->SetAutoDetectBaudrateSnap(GetFLRD<uint16_t>(chunk, kFLRDAutoBaudrateSnap) != 0);
  if (chunk[kFLRDChannel] <= frcB) w->SetChannel(TFlexRayChannel(chunk[kFLRDChannel]));
  w->SetAutoDetectChannel(GetFLRD<uint16_t>(chunk, kFLRDAutoChannel) != 0);
  ReleaseSettingsChanges();
  return result;
}

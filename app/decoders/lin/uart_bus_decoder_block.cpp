/*
 * Connects the level settings of a UART bus worker to a block as published properties, interface
 * items and a stored chunk. The values live in the worker, and each of these paths reads or writes
 * it directly. Units come from the first source, so connecting, disconnecting or a unit change
 * makes the items refresh. Saving and loading run the base class first, then handle the shared
 * fields and let the derived block add its own through WriteSERD and ReadSERD.
 */
#include "decoders/lin/uart_bus_decoder_block.h"

#include "decoders/lin/uart_bus_decoder_worker.h"

#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/save_options.h"

void LoadBusSERDField(const std::function<void()>& AWrite) {
  try {
    AWrite();
  } catch (const Exception&) {
  }
}

// The downcast is unchecked: the factory of a derived block must return a TWorkerUARTBusDecoder or
// a class derived from it.
TCustomUARTBusDecoderBlock::TCustomUARTBusDecoderBlock(IInterface* controller,
                                                       std::function<ComPtr<TKXDataWorkerSISO>()> AWorkerFactory)
    : TCustomWorkerSISO(controller, std::move(AWorkerFactory)),
      FBusWorker(static_cast<TWorkerUARTBusDecoder*>(Worker())) {
  FCopyDataDistribution = false;
  EventSink().SetWaitOnAll(false);
}

const TPublishedClass* TCustomUARTBusDecoderBlock::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TCustomUARTBusDecoderBlock;
    TPublishedClass c(QStringLiteral("TCustomUARTBusDecoderBlock"), TCustomWorkerSISO::PublishedClass());
    const auto w = [](const T& s) { return s.FBusWorker; };
    // The two unit properties have no setter and share LevelUnit(), which is not const, hence the
    // casts in their getters.
    c.Publish<T>()
        .Property(
            "Level", [w](const T& s) { return w(s)->Level(); }, [w](T& s, double v) { w(s)->SetLevel(v); })
        .Property(
            "Hysteresis", [w](const T& s) { return w(s)->Hysteresis(); },
            [w](T& s, double v) { w(s)->SetHysteresis(v); })
        .Property(
            "AutoDetectLevels", [w](const T& s) { return w(s)->AutoDetectLevels(); },
            [w](T& s, bool v) { w(s)->SetAutoDetectLevels(v); })
        .Property(
            "Invert", [w](const T& s) { return w(s)->Invert(); }, [w](T& s, bool v) { w(s)->SetInvert(v); })
        .Property("LevelUnit", [](const T& s) { return const_cast<T&>(s).LevelUnit(); })
        .Property("HysteresisUnit", [](const T& s) { return const_cast<T&>(s).LevelUnit(); });
    return c;
  }();
  return &cls;
}

QString TCustomUARTBusDecoderBlock::LevelUnit() {
  const ComPtr<ISource> source = GetSourceCount() > 0 ? GetSource(0) : nullptr;
  return source ? source->GetUnit() : QString();
}

TKxPropertyObject* TCustomUARTBusDecoderBlock::RegisterItem(const char* AName, uint32_t ATextID) {
  return dynamic_cast<TKxPropertyObject*>(
      InterfaceItems()->RegisterInterfaceItem(this, AName, ATextID, kUICategorySettings));
}

void TCustomUARTBusDecoderBlock::CreateObjects() {
  TCustomWorkerSISO::CreateObjects();
  // The attribute refers to the published property by name, so this string must match the one in
  // PublishedClass.
  RegisterItem("Level", KXID_LEVEL_1003D5)->RegisterAttribute(this, QStringLiteral("LevelUnit"));
  RegisterItem("Hysteresis", KXID_HYSTERESIS_10025C)->RegisterAttribute(this, QStringLiteral("HysteresisUnit"));
  RegisterItem("AutoDetectLevels", KXID_DETECT_LEVELS_AUTOMATICALLY)->AddAttributeControlIsSub(true);
  RegisterItem("Invert", KXID_INVERT_100156);
}

void TCustomUARTBusDecoderBlock::UnitsChanged() {
  InterfaceItems()->AttributeChanged(QStringLiteral("Level"), QStringLiteral("Unit"));
  InterfaceItems()->AttributeChanged(QStringLiteral("Hysteresis"), QStringLiteral("Unit"));
}

void TCustomUARTBusDecoderBlock::SourceConnected() {
  TCustomWorkerSISO::SourceConnected();
  UnitsChanged();
}

void TCustomUARTBusDecoderBlock::SourceDisconnected() {
  TCustomWorkerSISO::SourceDisconnected();
  UnitsChanged();
}

void TCustomUARTBusDecoderBlock::SourceChanged(ISource* source, uint32_t changes) {
  TCustomWorkerSISO::SourceChanged(source, changes);
  // The argument is a bit mask; other changes reported without the unit bit cause no refresh.
  if (changes & change::Unit) UnitsChanged();
}

uint32_t TCustomUARTBusDecoderBlock::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // kWithoutData is added whatever options the caller passes.
  const uint32_t result = TCustomWorkerSISO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions | kWithoutData);
  // Zeroed first, so reserved bytes and fields that WriteSERD leaves alone are stored as zero
  // rather than as stack contents.
  TBusSERDRecord r{};
  r.Level = FBusWorker->Level();
  r.Hysteresis = FBusWorker->Hysteresis();
  r.AutoDetectLevels = BusSERDBool(FBusWorker->AutoDetectLevels());
  r.Invert = BusSERDBool(FBusWorker->Invert());
  WriteSERD(r);
  TIFFHelper(AIFF, AChunk).Write("SERD", &r, sizeof r);
  return result;
}

uint32_t TCustomUARTBusDecoderBlock::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWorkerSISO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  TBusSERDRecord r{};
  // A missing, short or partly read chunk leaves the worker's settings untouched. A longer one is
  // accepted, and only its first 48 bytes are used.
  if (!helper.Contains("SERD") || helper.GetSize("SERD") < sizeof r || helper.ReadN("SERD", &r, sizeof r) < sizeof r)
    return result;
  // The hold covers the shared fields and ReadSERD and needs its matching release, so the early
  // return has to stay above it.
  HoldSettingsChanges();
  // Level, hysteresis and inversion go in as one call: if it throws, the auto-detect flag and the
  // derived block's fields are still applied.
  LoadBusSERDField([&] { FBusWorker->SetLevels(r.Level, r.Hysteresis, r.Invert != 0); });
  FBusWorker->SetAutoDetectLevels(r.AutoDetectLevels != 0);
  ReadSERD(r);
  ReleaseSettingsChanges();
  return result;
}

/*
 * Wires the I2C decoding worker into a graph block. The constructor gives the base class a factory
 * for the worker and keeps a typed pointer to it; the interface items and the stored record then
 * read and write the settings of that one worker. The units shown beside those settings come from
 * the block itself, which publishes them by input. Saving and loading run the base class's part
 * first and then handle a fixed-size settings record.
 */
#include "decoders/i2c/i2c_analyzer_block.h"

#include "decoders/i2c/i2c_decoder_worker.h"

#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/save_options.h"

#include <cstring>

namespace {

constexpr int32_t kI2CAnalyzerHelpContext = 1445;

// "I2CD", 36 bytes little-endian.
constexpr uint32_t kI2CDSize = 36;
#pragma pack(push, 1)
// The record goes to the chunk byte for byte, so the field order is the stored layout. Four
// doubles and two 16-bit flags make 32 + 4 = 36 bytes; without the packing, 8-byte alignment would
// pad this to 40.
struct TI2CDRecord {
  double LevelSCL, LevelSDA, HysteresisSCL, HysteresisSDA;
  uint16_t AutoDetectLevels, IgnoreTenBitAddressing;
};
#pragma pack(pop)
static_assert(sizeof(TI2CDRecord) == kI2CDSize);

// True is stored with all 16 bits set, but loading takes any non-zero value as true.
constexpr uint16_t I2CDBool(bool value) { return value ? 0xFFFF : 0; }

}  // namespace

// The base class constructor runs before the member is initialised, so Worker() already returns
// the object made by the factory, and the cast matches the type made there.
TIOI2CAnalyzer::TIOI2CAnalyzer(IInterface* controller)
    : TTwoLineDecoderBlock(controller, [] { return ComPtr<TKXDataWorkerMISO>(NewData<TWorkerI2CDecoder>()); },
                           {{{"LevelSCL", "HysteresisSCL"}, {"LevelSDA", "HysteresisSDA"}}}),
      FWorkerI2CDecoder(static_cast<TWorkerI2CDecoder*>(Worker())) {
  SetNameID(KXID_I2C_ANALYZER_100524);
  SetDescriptionID(KXID_DECODES_I2C_MESSAGES);
  SetHelpContext(kI2CAnalyzerHelpContext);
}

bool TIOI2CAnalyzer::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIOI2CAnalyzer::IID) return Provide<IIOI2CAnalyzer>(this, obj);
  return TTwoLineDecoderBlock::GetOwnInterface(iid, obj);
}

const TPublishedClass* TIOI2CAnalyzer::PublishedClass() const {
  // Built on the first call and shared by all instances, so nothing in it may depend on one
  // block's state.
  static const TPublishedClass cls = [this] {
    using T = TIOI2CAnalyzer;
    TPublishedClass c(QStringLiteral("TIOI2CAnalyzer"), TTwoLineDecoderBlock::PublishedClass());
    // A level and its hysteresis share the unit of their input: 0 is SCL, 1 is SDA.
    const auto unit = [](int32_t index) { return [index](const T& s) { return const_cast<T&>(s).InputUnit(index); }; };
    c.Publish<T>()
        .Property("LevelSCLUnit", unit(0))
        .Property("HysteresisSCLUnit", unit(0))
        .Property("LevelSDAUnit", unit(1))
        .Property("HysteresisSDAUnit", unit(1));
    return c;
  }();
  return &cls;
}

void TIOI2CAnalyzer::CreateObjects() {
  TTwoLineDecoderBlock::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  // Items are bound to the worker by name, so each name must match a property it publishes; the
  // unit attributes name properties of this block instead.
  const auto item = [&](const QString& name, const QString& text) {
    return dynamic_cast<TKxPropertyObject*>(
        items->RegisterInterfaceItem(FWorkerI2CDecoder, name, text, kUICategorySettings));
  };
  const QStringList lines{QStringLiteral("SCL"), QStringLiteral("SDA")};
  for (const QString& line : lines)
    item("Level" + line, UIString(KXID_LEVEL_1003D5) + " (" + line + ")")
        ->RegisterAttribute(this, "Level" + line + "Unit");
  for (const QString& line : lines) {
    auto* h = item("Hysteresis" + line, UIString(KXID_HYSTERESIS_10025C) + " (" + line + ")");
    // Matches the worker's setter, which ignores negative values.
    h->AddAttributeFloatMin(0);
    h->RegisterAttribute(this, "Hysteresis" + line + "Unit");
  }
  item(QStringLiteral("AutoDetectLevels"), UIString(KXID_DETECT_LEVELS_AUTOMATICALLY_100555))
      ->AddAttributeControlIsSub(true);
  item(QStringLiteral("IgnoreTenBitAddressing"), UIString(KXID_IGNORE_TEN_BIT_ADDRESSING));
  RegisterSwapInputsItem();
}

uint32_t TIOI2CAnalyzer::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TTwoLineDecoderBlock::SaveToIFFStreamInt(AIFF, AChunk, dwOptions | kWithoutData);
  const TWorkerI2CDecoder* w = FWorkerI2CDecoder;
  // The values follow the field order: both levels first, then both hystereses, not line by line.
  const TI2CDRecord r{w->LevelSCL(),
                      w->LevelSDA(),
                      w->HysteresisSCL(),
                      w->HysteresisSDA(),
                      I2CDBool(w->AutoDetectLevels()),
                      I2CDBool(w->IgnoreTenBitAddressing())};
  TIFFHelper(AIFF, AChunk).Write("I2CD", &r, kI2CDSize);
  return result;
}

uint32_t TIOI2CAnalyzer::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TTwoLineDecoderBlock::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  TI2CDRecord r{};
  // A missing, shorter or partly read record leaves the worker's settings as they are. A longer
  // one is accepted and its first 36 bytes are used.
  if (!helper.Contains("I2CD") || helper.GetSize("I2CD") < kI2CDSize || helper.ReadN("I2CD", &r, kI2CDSize) < kI2CDSize)
    return result;
  // The setters skip what they refuse (NaN levels, negative hysteresis); a stored level switches
  // automatic detection off and the stored flag then restores it.
  TWorkerI2CDecoder* w = FWorkerI2CDecoder;
  // The release below must follow on every path, so no return may come between the two.
  HoldSettingsChanges();
  w->SetLevelSCL(r.LevelSCL);
  w->SetLevelSDA(r.LevelSDA);
  w->SetHysteresisSCL(r.HysteresisSCL);
  w->SetHysteresisSDA(r.HysteresisSDA);
  w->SetAutoDetectLevels(r.AutoDetectLevels != 0);
  w->SetIgnoreTenBitAddressing(r.IgnoreTenBitAddressing != 0);
  ReleaseSettingsChanges();
  return result;
}

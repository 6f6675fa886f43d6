/*
 * Gives a generator without hardware its marked names, the image of its model, a saved model
 * record and an enumerator. CreateObjects, ConnectEvents and SaveToIFFStreamInt run the inherited
 * method first and then add their part. The generator type links these parts: it selects the image
 * and the hardware ID that is saved.
 */
#include "generator/demo_fg.h"

#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "generator/extension_creation.h"
#include "generator/fg_limits.h"
#include "instruments/model_product_ids.h"
#include "instruments/trigger_outputs.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

const TFourChars kChunkDemoID{"DMID"};

int32_t DemoGeneratorImageIndex(TGeneratorType type) {
  // Indexed by the numeric value of TGeneratorType, so the entries must keep that enumeration's
  // order; a type beyond the table gets the first image.
  constexpr int32_t kImages[] = {260, 347, 347, 347, 353, 354, 350, 358};
  return type < std::size(kImages) ? kImages[type] : kImages[0];
}

}  // namespace

TDemoFG::TDemoFG(QString path) : TValidFGKXData(std::move(path), TriggerOutputClassOf<TTriggerOutputDummy>()) {
  FProductID = 1;
}

// A model name "X" becomes the prefix, a space and "X"; an empty name or "Custom" becomes the
// general demo name, and an empty short name or "CSTM" the prefix alone. Running this twice on one
// ini would add the prefix twice.
void TDemoFG::AdjustInitINI(TMemIniFile& ini) {
  const QString section = QStringLiteral("Generator");
  const QString prefix = UIString(KXID_DEMO_GENERATOR_PREFIX);
  const QString name = ini.ReadString(section, QStringLiteral("Name"), GetName());
  const QString nameShort = ini.ReadString(section, QStringLiteral("NameShort"), GetNameShort());
  ini.WriteString(section, QStringLiteral("Name"),
                  !name.isEmpty() && name != QLatin1String("Custom") ? prefix + QLatin1Char(' ') + name
                                                                     : UIString(KXID_DEMO_GENERATOR));
  ini.WriteString(
      section, QStringLiteral("NameShort"),
      !nameShort.isEmpty() && nameShort != QLatin1String("CSTM") ? prefix + QLatin1Char(' ') + nameShort : prefix);
}

ComPtr<IEnumDevice> TDemoFG::GetEnumDevice() {
  return ComPtr<IEnumDevice>(static_cast<IEnumDevice*>(NewObject<TEnumDeviceDemoFG>()));
}

void TDemoFG::CreateObjects() {
  TValidFGKXData::CreateObjects();
  // Set after the inherited call, so that the model's image replaces whatever that call chose.
  FImageIndex = DemoGeneratorImageIndex(GeneratorType());
}

void TDemoFG::ConnectEvents() {
  TValidFGKXData::ConnectEvents();
  AddSweepWhenTheMemoryHoldsIt(this);
}

uint32_t TDemoFG::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TValidFGKXData::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  if (GeneratorType() != gtNone) {
    // The hardware ID is reached in steps, from generator type to scope type to product ID; gtNone
    // stands for no model, so it writes no record.
    const int32_t hardwareID = HardwareIDOfProductID(ProductIDOfScopeType(GeneratorTypeScopeType(GeneratorType())));
    uint8_t record[8];
    qToLittleEndian<uint32_t>(uint32_t(hardwareID), record);
    qToLittleEndian<uint32_t>(2, record + 4);
    TIFFHelper(AIFF, AChunk).Write(kChunkDemoID, record, sizeof record, true);
  }
  return result;
}

HRESULT TEnumDeviceDemoFG::Next(uint32_t celt, QByteArray& elements, uint32_t* fetched) {
  const bool beyond = int64_t(celt) + FIndex >= FCount;
  const uint32_t n = beyond ? uint32_t(std::max(0, FCount - FIndex - 1)) : celt;
  if (fetched) *fetched = n;
  for (uint32_t i = 0; i < n; ++i) {
    char record[kRecordSize] = {};
    // Six bytes include the terminating zero.
    std::memcpy(record, "empty", 6);
    elements.append(record, kRecordSize);
    ++FIndex;
  }
  return beyond ? S_FALSE : S_OK;
}

/*
 * Describes the two filter enumerations to the property system and supplies their display texts.
 * Both descriptions live in one object that the first call of either public function creates.
 */
#include "buselements/extractors/frame_value_extractor_types.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/values/text_format.h"

namespace {

// "PDO1 (tx)" .. "PDO4 (rx)": one format per direction, numbered; none until the texts are loaded.
QStringList CANOpenFilterTexts(PTypeInfo) {
  // One missing text gives an empty list, never a partial one whose entries would be shifted
  // against the enumeration.
  for (uint32_t id : {KXID_CANOPEN_SDO_DOWNLOAD, KXID_CANOPEN_SDO_UPLOAD, KXID_CANOPEN_PDO_TX, KXID_CANOPEN_PDO_RX})
    if (UIString(id).isEmpty()) return {};
  QStringList texts{UIString(KXID_CANOPEN_SDO_DOWNLOAD), UIString(KXID_CANOPEN_SDO_UPLOAD)};
  // Adds tx before rx for each number, as TCANOpenFilter orders them after the two SDO entries.
  for (int n = 1; n <= 4; ++n)
    texts << FormatText(UIString(KXID_CANOPEN_PDO_TX), {n}) << FormatText(UIString(KXID_CANOPEN_PDO_RX), {n});
  return texts;
}

struct TFrameValueExtractorTypes {
  // The names must keep the order of the enumerators: cofPDO2rx has the value 5 and is the sixth
  // name.
  TKxTypeInfo CANOpenFilter = TKxTypeInfo::Enumeration(
      "TCANOpenFilter", {"cofSDODownload", "cofSDOUpload", "cofPDO1tx", "cofPDO1rx", "cofPDO2tx", "cofPDO2rx",
                         "cofPDO3tx", "cofPDO3rx", "cofPDO4tx", "cofPDO4rx"});
  TKxTypeInfo I2CFilter =
      TKxTypeInfo::Enumeration("TI2CFilter", {"i2cfRead", "i2cfWrite", "i2cfReadCommand", "i2cfWriteCommand"});

  TFrameValueExtractorTypes() {
    // A callback, because the PDO texts are put together from formats; the I2C texts are plain
    // string IDs.
    AddEnumItemAliasesCallback(&CANOpenFilter, CANOpenFilterTexts);
    AddEnumItemStringIDs(&I2CFilter,
                         {KXID_I2C_READ, KXID_I2C_WRITE, KXID_I2C_FILTER_READ_COMMAND, KXID_I2C_FILTER_WRITE_COMMAND});
  }
};

const TFrameValueExtractorTypes& FrameValueExtractorTypes() {
  // Lives until the program ends, so the pointers handed out below stay valid.
  static const TFrameValueExtractorTypes types;
  return types;
}

}  // namespace

PTypeInfo TypeInfoCANOpenFilter() { return &FrameValueExtractorTypes().CANOpenFilter; }
PTypeInfo TypeInfoI2CFilter() { return &FrameValueExtractorTypes().I2CFilter; }

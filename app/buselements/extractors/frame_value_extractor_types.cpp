#include "buselements/extractors/frame_value_extractor_types.h"

#include "core/resources/kx_strings.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/values/text_format.h"

namespace {

constexpr uint32_t kTextSDODownload = 1050359, kTextSDOUpload = 1050360, kTextPDOtx = 1050357, kTextPDOrx = 1050358;
constexpr uint32_t kTextI2CRead = 1048931, kTextI2CWrite = 1048932, kTextI2CReadCommand = 1050315,
                   kTextI2CWriteCommand = 1050314;

// "PDO1 (tx)" .. "PDO4 (rx)": one format per direction, numbered; none until the texts are loaded.
QStringList CANOpenFilterTexts(PTypeInfo) {
  for (uint32_t id : {kTextSDODownload, kTextSDOUpload, kTextPDOtx, kTextPDOrx})
    if (UIString(id).isEmpty()) return {};
  QStringList texts{UIString(kTextSDODownload), UIString(kTextSDOUpload)};
  for (int n = 1; n <= 4; ++n)
    texts << FormatText(UIString(kTextPDOtx), {n}) << FormatText(UIString(kTextPDOrx), {n});
  return texts;
}

struct TFrameValueExtractorTypes {
  TKxTypeInfo CANOpenFilter = TKxTypeInfo::Enumeration(
      "TCANOpenFilter", {"cofSDODownload", "cofSDOUpload", "cofPDO1tx", "cofPDO1rx", "cofPDO2tx", "cofPDO2rx",
                         "cofPDO3tx", "cofPDO3rx", "cofPDO4tx", "cofPDO4rx"});
  TKxTypeInfo I2CFilter =
      TKxTypeInfo::Enumeration("TI2CFilter", {"i2cfRead", "i2cfWrite", "i2cfReadCommand", "i2cfWriteCommand"});

  TFrameValueExtractorTypes() {
    AddEnumItemAliasesCallback(&CANOpenFilter, CANOpenFilterTexts);
    AddEnumItemStringIDs(&I2CFilter, {kTextI2CRead, kTextI2CWrite, kTextI2CReadCommand, kTextI2CWriteCommand});
  }
};

const TFrameValueExtractorTypes& FrameValueExtractorTypes() {
  static const TFrameValueExtractorTypes types;
  return types;
}

}  // namespace

PTypeInfo TypeInfoCANOpenFilter() { return &FrameValueExtractorTypes().CANOpenFilter; }
PTypeInfo TypeInfoI2CFilter() { return &FrameValueExtractorTypes().I2CFilter; }

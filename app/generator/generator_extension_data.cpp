#include "generator/generator_extension_data.h"

#include "generator/valid_fg_kxdata.h"

TCustomGeneratorExtensionData::TCustomGeneratorExtensionData(TValidFGKXData* owner)
    : TCustomGeneratorExtension(owner), FGeneratorKXData(owner) {
  FSettingsAffected = TSettingMask(1) << 62;
}

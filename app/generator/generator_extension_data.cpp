/*
 * Keeps the owner under its own type and declares the waveform data as an affected setting.
 */
#include "generator/generator_extension_data.h"

#include "generator/fg_settings.h"
#include "generator/valid_fg_kxdata.h"

TCustomGeneratorExtensionData::TCustomGeneratorExtensionData(TValidFGKXData* owner)
    : TCustomGeneratorExtension(owner), FGeneratorKXData(owner) {
  FSettingsAffected = fgs::kWaveformDataBit;
}

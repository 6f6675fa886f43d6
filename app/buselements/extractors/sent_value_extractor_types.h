#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The choices of the SENT value extractor: which frames give values, which field of the
// fast-channel layouts (or a free bit selection) is read, and the sensor characteristic that
// converts it. Their display texts are registered on first use of the type descriptions.

#include "objectmodel/items/type_info.h"

#include <cstdint>

enum TSENTFilter : uint8_t { sfFast, sfFastMux, sfSerial, sfSerialEnhanced };
enum TSENTExtractor : uint8_t {
  seSerialValue,
  seH1Channel1,
  seH1Channel2,
  seH2Channel,
  seH3Channel,
  seH4Channel,
  seH4Counter,
  seH5Channel,
  seH6Channel1,
  seH6Channel2,
  seH7Channel1,
  seH7Channel2,
  seF1_1Channel,
  seF1_1AppData,
  seF1_2Channel,
  seF1_3Channel,
  seF1_4Counter,
  seF1_4Channel,
  seF1_4AppData,
  seF1_5Counter,
  seF1_5Channel,
  seF1_6Counter,
  seF1_6Channel,
  seF2_1Channel,
  seF2_1AppData,
  seF2_2Channel,
  seF2_3Channel,
  seF2_4Counter,
  seF2_4Channel,
  seF3_1Channel1,
  seF3_1Channel2,
  seF3_2Channel1,
  seF3_2Channel2,
  seF3_3Channel1,
  seF3_3Channel2,
  seF3_4Channel1,
  seF3_4Channel2,
  seF3_5Counter,
  seF3_5Channel1,
  seF3_5Channel2,
  seInteger,
  seUnsignedInteger,
  seFloat
};
enum TSENTConverter : uint8_t {
  scNone,
  scGainOffset,
  scX1Y1X2Y2,
  scTemperatureK,
  scTemperatureC,
  scTemperatureHighK,
  scTemperatureHighC,
  scRatio
};

inline bool IsFreeSENTExtractor(TSENTExtractor AValue) { return AValue >= seInteger; }
// The width in bits of the value a layout field yields; 0 for the serial value and the free kinds.
int32_t SENTExtractorBits(TSENTExtractor AValue);
// The unit of a converter's values, empty for none.
QString SENTConverterUnit(TSENTConverter AValue);

PTypeInfo TypeInfoSENTFilter();
PTypeInfo TypeInfoSENTExtractor();
PTypeInfo TypeInfoSENTConverter();

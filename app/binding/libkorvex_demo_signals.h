#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated signals of the library's demo channels: the application's enumeration and its
// map to the library's codes, which do not follow the enumeration's order.

#include "objectmodel/items/type_info.h"

#include <cstdint>

enum TLibKorvexHWDemoSignal : uint8_t {
  hwdsNone,
  hwdsSine,
  hwdsTriangle,
  hwdsSquare,
  hwdsDC,
  hwdsRunt,
  hwdsI2C_SCL,
  hwdsI2C_SDA,
  hwdsUART_9600_8N1,
  hwdsUART_9600_7E2,
  hwdsRS232_9600_8N1,
  hwdsRS232_9600_8O15,
  hwdsRS485_9600_8N1,
  hwdsRS485_9600_8N1MD,
  hwdsCAN_250000,
  hwdsCAN_250000_High,
  hwdsCAN_250000_Low,
  hwdsDMX512,
  hwdsLIN_19200,
  hwdsEV_CHARGING,
  hwdsCANFD_250000,
  hwdsCANFD_250000_High,
  hwdsCANFD_250000_Low,
  hwdsSENT_3MS_Serial,
  hwdsSENT_20MS_Serial_Pause_LegacyCRC,
  hwdsFLEXRAY_A_10000000,
  hwdsFLEXRAY_A_10000000_HI,
  hwdsFLEXRAY_A_10000000_LO,
  hwdsFLEXRAY_B_10000000,
  hwdsFLEXRAY_B_10000000_HI,
  hwdsFLEXRAY_B_10000000_LO,
  // Not the library's: the first channel follows the demo generator's settings.
  hwdsDemoGenerator
};
inline constexpr int32_t kLibKorvexDemoSignalLast = hwdsFLEXRAY_B_10000000_LO;

// 0 for hwdsNone and any value outside the enumeration.
uint32_t DemoSignalToLibrary(int32_t value);
// hwdsNone for an unknown code.
TLibKorvexHWDemoSignal DemoSignalFromLibrary(uint32_t code);
// The enumeration with its display texts.
PTypeInfo TypeInfoLibKorvexHWDemoSignal();

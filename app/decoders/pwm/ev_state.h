#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The charging states of IEC 61851-1 read from an EV charger's control pilot.

#include "arrays/host_types.h"

#include <cstdint>

enum class TEVState : uint8_t {
  evsInvalid,
  evsA_NotConnected,
  evsB_Connected,
  evsC_VehicleReady,
  evsD_VehicleReadyVentilationRequired,
  evsE_UtilityPowerUnavailable,
  evsF_ChargerUnavailable,
  evsUndetermined,
  evsEVDiodeNotDetected
};

template <>
const TKxElementTypeInfo* TypeInfoOf<TEVState>();

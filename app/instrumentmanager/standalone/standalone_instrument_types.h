#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The enumerations of a watched standalone instrument beside the mode and state that the main
// window already knows.

#include "instrumentmanager/standalone_monitor.h"

#include <cstdint>

// Which measurements of the instrument are fetched: those selected, all, or all and then deleted
// on the instrument.
enum TMeasurementsDownloadMode : uint8_t { mdmOnDemand, mdmSync, mdmTransfer };

// The severity of the instrument's last standalone log entry.
enum TMeasuringStatus : uint8_t { msuUnknown, msuOK, msuWarning, msuError };

enum TStandaloneInstrumentEvent : uint8_t {
  sieMeasurement,
  sieMeasurementDownloaded,
  sieReconnected,
  sieDisconnected,
  sieMeasuringStarted,
  sieMeasuringStopped,
  sieModeSwitched,
  sieMeasuringWarning,
  sieMeasuringError,
  sieMeasuringOK
};

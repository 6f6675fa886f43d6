#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the event handling of a watched standalone instrument needs of its instrument: the values
// it updates, the two measurement lists it changes, the host it watches, and the instrument's own
// registering of measurements, kick, events and error log.

#include "core/objects/interfaces.h"
#include "instrumentmanager/standalone/standalone_instrument_types.h"

#include <QString>

class TMeasurements;
class TStandaloneInstrumentValues;
class TStandaloneMeasurement;

class IStandaloneEventTarget {
 public:
  virtual TStandaloneInstrumentValues& Values() = 0;
  // The instrument's own list; a hold also holds the monitor's combined list, so that both report
  // once when it is released.
  virtual TMeasurements& Measurements() = 0;
  virtual void HoldMeasurementChanges() = 0;
  virtual void ReleaseMeasurementChanges() = 0;
  virtual QString Hostname() = 0;
  // Adds a measurement of that name to both lists and counts it as unviewed; the caller sets its
  // flags.
  virtual ComPtr<TStandaloneMeasurement> RegisterMeasurement(const QString& name) = 0;
  // The kick runs later, after the messages already queued.
  virtual void RequestKick() = 0;
  // context: the measurement, or null for the instrument itself.
  virtual void FireEvent(TStandaloneInstrumentEvent event, IInterface* context) = 0;
  // The application's log: an instrument may repeat a bad event every second, so it is never shown
  // in a message box.
  virtual void LogError(const QString& text) = 0;

 protected:
  ~IStandaloneEventTarget() = default;
};

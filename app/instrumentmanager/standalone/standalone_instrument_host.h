#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What a watched standalone instrument asks of the monitor that owns it: the shared folder and
// pools, the checks of names and folders, the combined measurement list and its selection, the
// event actions and the main window's handlers.

#include "instrumentmanager/standalone/standalone_instrument_types.h"

#include <QString>

class IInterface;
class IMeasurement;
class TEventActionStandaloneInstruments;
class TStandaloneInstrument;
class TStandaloneTaskPools;

class TStandaloneInstrumentHost {
 public:
  virtual TStandaloneTaskPools& TaskPools() = 0;
  // The monitor's own folder, which an instrument's folder name is joined with.
  virtual QString MeasurementsFullPath() = 0;
  // The monitor's switch: an instrument is watched only while this and its own are on.
  virtual bool Enabled() = 0;
  // Raise an Exception with the texts of refused names and folders.
  virtual void CheckInstrumentName(TStandaloneInstrument* instrument, const QString& name) = 0;
  virtual void CheckInstrumentMeasurementsPath(TStandaloneInstrument* instrument, const QString& path) = 0;

  virtual void MeasurementAdded(IMeasurement* measurement) = 0;
  virtual void MeasurementsChanged() = 0;
  virtual void HoldMeasurementChanges() = 0;
  virtual void ReleaseMeasurementChanges() = 0;
  virtual void AddUnviewed(int32_t delta) = 0;
  virtual void UpdateStatusPrefix() = 0;

  virtual IMeasurement* LastSelectedMeasurement() = 0;
  virtual void SetLastSelectedMeasurement(IMeasurement* measurement) = 0;
  virtual void SetLastSelectedStandaloneMeasurements(IInterface* measurements) = 0;
  virtual void LastSelectedMeasurementLocalAvailable() = 0;

  // Fires one of the instrument's own actions for the event, under the monitor's rules for holding
  // actions off; the instrument asks for each of its actions whose triggers hold the event.
  virtual void FireAction(TEventActionStandaloneInstruments* action, TStandaloneInstrumentEvent event,
                          IInterface* context) = 0;
  // Fires the monitor's own actions for the event, after the instrument's.
  virtual void FireEvent(TStandaloneInstrument* instrument, TStandaloneInstrumentEvent event, IInterface* context) = 0;
  virtual void DoUploadSetfile(TStandaloneInstrument* instrument) = 0;
  virtual void DoDownloadSetfile(TStandaloneInstrument* instrument) = 0;
  virtual void DoOpenAsInstrument(TStandaloneInstrument* instrument) = 0;

 protected:
  ~TStandaloneInstrumentHost() = default;
};

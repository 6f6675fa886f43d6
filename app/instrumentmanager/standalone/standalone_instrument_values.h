#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What a watched standalone instrument last learnt of itself and of the instrument it watches:
// its state, the reported mode, measuring flag and log status, its unviewed count and the status
// symbols they give. Each update does nothing when the value is unchanged; otherwise it stores
// the value, reports it, renews the symbols and fires the event the change means. The
// instrument object shows the values through its items and passes the events to its actions.

#include "instrumentmanager/standalone/standalone_status.h"

#include <QString>

#include <functional>

class TStandaloneInstrumentValues {
 public:
  TStandaloneInstrumentState State() const { return FStatus.State; }
  const QString& StateMessage() const { return FStateMessage; }
  TStandaloneInstrumentMode Mode() const { return FStatus.Mode; }
  bool Measuring() const { return FStatus.Measuring; }
  TMeasuringStatus MeasuringStatus() const { return FStatus.MeasuringStatus; }
  const QString& MeasuringStatusMessage() const { return FMeasuringStatusMessage; }
  int32_t UnviewedCount() const { return FStatus.UnviewedCount; }
  const TStandaloneInstrumentStatus& Status() const { return FStatus; }
  const QString& StatusPrefix() const { return FStatusPrefix; }
  bool HasBeenConnected() const { return FHasBeenConnected; }

  // How the items that show the values are offered.
  bool ModeEnabled() const { return FStatus.State == sisMonitoring; }
  bool MeasuringEnabled() const { return ModeEnabled() && FStatus.Mode == simStandalone; }
  bool StateMessageVisible() const { return !FStateMessage.isEmpty(); }
  bool MeasuringStatusMessageVisible() const;
  bool MeasuringStatusMessageAdvanced() const { return FStatus.MeasuringStatus <= msuOK; }

  // A new state empties the state message; a failure sets the state first, its message after.
  void UpdateState(TStandaloneInstrumentState value);
  void UpdateStateMessage(const QString& value);
  void UpdateMode(TStandaloneInstrumentMode value);
  void UpdateMeasuring(bool value);
  void UpdateMeasuringStatus(TMeasuringStatus value);
  void UpdateMeasuringStatusMessage(const QString& value);
  void AdjustUnviewedCount(int32_t delta);

  // The name of the item whose value changed.
  std::function<void(const char* item)> OnReport;
  // The enabling, visibility or advanced mark of an item may have changed.
  std::function<void()> OnItemStatesChanged;
  std::function<void()> OnStatusPrefixChanged;
  std::function<void(TStandaloneInstrumentEvent event)> OnEvent;

 private:
  void Report(const char* item);
  void ItemStatesChanged();
  void Fire(TStandaloneInstrumentEvent event);
  void UpdateStatusPrefix();

  TStandaloneInstrumentStatus FStatus;
  QString FStateMessage;
  QString FMeasuringStatusMessage;
  QString FStatusPrefix;
  bool FHasBeenConnected = false;
};

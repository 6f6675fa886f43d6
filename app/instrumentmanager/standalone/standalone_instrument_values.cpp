/*
 * Turns new readings into notifications through four callbacks, each of which may be unset. Events
 * depend on neighbouring values, so the order in which a caller updates state, measuring flag and
 * log status decides which events fire. The symbols are worked out from FStatus as a whole and
 * announced only when their text differs.
 */
#include "instrumentmanager/standalone/standalone_instrument_values.h"

bool TStandaloneInstrumentValues::MeasuringStatusMessageVisible() const {
  return !FMeasuringStatusMessage.isEmpty() && FStatus.State == sisMonitoring && FStatus.Measuring;
}

void TStandaloneInstrumentValues::UpdateState(TStandaloneInstrumentState value) {
  if (value == FStatus.State) return;
  FStatus.State = value;
  UpdateStateMessage(QString());
  Report("State");
  ItemStatesChanged();
  UpdateStatusPrefix();
  // The first connection is no reconnection, and nothing was lost before it.
  if (FHasBeenConnected) {
    if (value == sisConnected) Fire(sieReconnected);
    if (value == sisDisconnected) Fire(sieDisconnected);
  }
  // Set after the test above, so the sequence connected, disconnected, connected fires nothing,
  // then sieDisconnected, then sieReconnected.
  if (value == sisConnected) FHasBeenConnected = true;
}

void TStandaloneInstrumentValues::UpdateStateMessage(const QString& value) {
  if (value == FStateMessage) return;
  FStateMessage = value;
  ItemStatesChanged();
  Report("StateMessage");
}

void TStandaloneInstrumentValues::UpdateMode(TStandaloneInstrumentMode value) {
  if (value == FStatus.Mode) return;
  FStatus.Mode = value;
  Report("Mode");
  ItemStatesChanged();
  UpdateStatusPrefix();
  Fire(sieModeSwitched);
}

void TStandaloneInstrumentValues::UpdateMeasuring(bool value) {
  if (value == FStatus.Measuring) return;
  FStatus.Measuring = value;
  Report("Measuring");
  UpdateStatusPrefix();
  ItemStatesChanged();
  // Outside sisMonitoring the flag is stored and shown, but no event is fired for it.
  if (FStatus.State == sisMonitoring) Fire(value ? sieMeasuringStarted : sieMeasuringStopped);
}

void TStandaloneInstrumentValues::UpdateMeasuringStatus(TMeasuringStatus value) {
  const TMeasuringStatus old = FStatus.MeasuringStatus;
  if (value == old) return;
  FStatus.MeasuringStatus = value;
  // Relies on the order of the enumeration. From msuOK to msuWarning the message item stops being
  // advanced, so the items are renewed; from msuWarning to msuError that mark stays the same.
  if ((old <= msuOK) != (value <= msuOK)) ItemStatesChanged();
  UpdateStatusPrefix();
  if (!FStatus.Measuring) return;
  switch (value) {
    case msuWarning: Fire(sieMeasuringWarning); break;
    case msuError: Fire(sieMeasuringError); break;
    case msuOK:
      // The first msuOK after msuUnknown is no recovery and fires nothing; one after a warning or
      // an error does.
      if (old != msuUnknown) Fire(sieMeasuringOK);
      break;
    case msuUnknown: break;
  }
}

void TStandaloneInstrumentValues::UpdateMeasuringStatusMessage(const QString& value) {
  if (value == FMeasuringStatusMessage) return;
  FMeasuringStatusMessage = value;
  ItemStatesChanged();
  Report("MeasuringStatusMessage");
}

void TStandaloneInstrumentValues::AdjustUnviewedCount(int32_t delta) {
  if (delta == 0) return;
  FStatus.UnviewedCount += delta;
  UpdateStatusPrefix();
}

void TStandaloneInstrumentValues::Report(const char* item) {
  if (OnReport) OnReport(item);
}

void TStandaloneInstrumentValues::ItemStatesChanged() {
  if (OnItemStatesChanged) OnItemStatesChanged();
}

void TStandaloneInstrumentValues::Fire(TStandaloneInstrumentEvent event) {
  if (OnEvent) OnEvent(event);
}

void TStandaloneInstrumentValues::UpdateStatusPrefix() {
  QString prefix = StandaloneInstrumentStatusPrefix(FStatus);
  if (prefix == FStatusPrefix) return;
  FStatusPrefix = std::move(prefix);
  if (OnStatusPrefixChanged) OnStatusPrefixChanged();
}

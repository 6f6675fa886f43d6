#include "core/resources/instruments_settings.h"

void TInstrumentsSettings::SetSearchInstrumentsInLocalNetwork(bool value) {
  if (value == FSearchInstrumentsInLocalNetwork) return;
  FSearchInstrumentsInLocalNetwork = value;
  if (OnSearchInstrumentsInLocalNetworkChanged) OnSearchInstrumentsInLocalNetworkChanged(this);
}

TInstrumentsSettings& InstrumentsSettings() {
  static TInstrumentsSettings settings;
  return settings;
}

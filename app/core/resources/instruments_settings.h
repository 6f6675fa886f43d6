#pragma once
// The application-wide instrument settings: whether instruments are searched in the local
// network and whether unused devices are closed. Both are off until the instrument manager
// sets them; a change of the network search is announced to one listener.

#include <functional>

class TInstrumentsSettings {
 public:
  using TNotify = std::function<void(TInstrumentsSettings* sender)>;

  bool SearchInstrumentsInLocalNetwork() const { return FSearchInstrumentsInLocalNetwork; }
  void SetSearchInstrumentsInLocalNetwork(bool value);
  bool CloseUnusedDevices() const { return FCloseUnusedDevices; }
  void SetCloseUnusedDevices(bool value) { FCloseUnusedDevices = value; }

  TNotify OnSearchInstrumentsInLocalNetworkChanged;

 private:
  bool FSearchInstrumentsInLocalNetwork = false;
  bool FCloseUnusedDevices = false;
};

// Made on first use; lives until the program ends.
TInstrumentsSettings& InstrumentsSettings();

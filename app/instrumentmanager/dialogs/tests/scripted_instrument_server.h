#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A network instrument server on 127.0.0.1 for the Instruments dialog's tests: the hardware
// library's scripted server, offering the generators a test lists; they open.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvex::hw::test {
class ScriptedKXISSServer;
}

struct TScriptedInstrument {
  uint32_t SerialNumber = 0;
  std::string HeldBy;                                          // empty: free on the server
  uint32_t CalibrationDate = (2024u << 16) | (3u << 8) | 15u;  // year, month, day
};

// A network the server was asked to join, with its key.
struct TScriptedWiFiJoin {
  std::string SSID;
  std::string Key;
};

struct TScriptedServerInfo {
  std::string Name = "Bench server";
  std::string Description = "On the bench";
  bool SingleDevice = true;
};

class TScriptedInstrumentServer {
 public:
  explicit TScriptedInstrumentServer(const std::vector<TScriptedInstrument>& instruments,
                                     const TScriptedServerInfo& info = {});
  ~TScriptedInstrumentServer();
  TScriptedInstrumentServer(const TScriptedInstrumentServer&) = delete;
  TScriptedInstrumentServer& operator=(const TScriptedInstrumentServer&) = delete;

  std::string Url() const;
  // Ends the program's connection to the server in order, or with a reset.
  void Drop(bool reset);
  // The instruments the server was asked to open.
  int OpenRequests() const;
  // The library's WiFi connect requests (0x90005) that reached the server, in order.
  std::vector<TScriptedWiFiJoin> WiFiJoins() const;

 private:
  std::unique_ptr<korvex::hw::test::ScriptedKXISSServer> FServer;
};

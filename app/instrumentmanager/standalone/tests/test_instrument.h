#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A network instrument's web service on 127.0.0.1 at a free port, for tests: answers scripted per
// path, a login form that sets a session cookie, measurement files served from a folder, and a
// record of every request. Runs on threads of its own until destroyed.

#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TTestInstrument {
 public:
  struct TAnswer {
    int status = 200;
    std::string reason;  // empty: the standard one
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    int delayMs = 0;
    // The first request of the path after the script was set answers 403 with this body and drops
    // the login, as an instrument that forgot it.
    bool forbiddenOnce = false;
    std::string forbiddenBody;
    // Announces more bytes than it sends and then closes the connection.
    bool truncated = false;
    // Announces no length and ends the body by closing the connection.
    bool withoutLength = false;
  };
  struct TRequest {
    std::string method, target, cookie;
    // The login form's fields, in order.
    std::vector<std::pair<std::string, std::string>> formFields;
    std::string formFileName, formFileData;
  };

  // What "/events" plays to a connection: raw bytes after pauses, then an abrupt close or silence
  // until the client leaves.
  struct TEventsScript {
    // Answers the handshake with a 500 and a body instead of switching protocols.
    bool refuseHandshake = false;
    std::vector<std::pair<int, std::string>> writes;  // pause in ms, bytes
    bool closeAtEnd = false;
  };
  // An unmasked text frame as the instrument sends it.
  static std::string TextFrame(const std::string& payload);

  explicit TTestInstrument(std::string password = "quarmo");
  ~TTestInstrument();
  TTestInstrument(const TTestInstrument&) = delete;
  TTestInstrument& operator=(const TTestInstrument&) = delete;

  // "127.0.0.1:<port>"
  QString Host() const;
  uint16_t Port() const;
  // Paths without a script: "/rpc/login" checks the password, "/rpc/get_settings" needs no login,
  // "/rpc/measurements/download/<name>" serves the file of that name from the folder, everything
  // else answers 200 when logged in and 403 otherwise.
  void Script(const std::string& path, TAnswer answer);
  void SetMeasurementsFolder(const QString& folder);
  void SetPassword(std::string password);
  // Connections to "/events" play the scripts in turn; the last one plays again to later ones.
  void ScriptEvents(std::vector<TEventsScript> scripts);
  int EventConnections() const;
  std::vector<TRequest> Requests() const;
  void ClearRequests();

 private:
  struct TState;
  std::shared_ptr<TState> FState;
};

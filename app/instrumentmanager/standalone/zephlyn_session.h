#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The client side of the network instruments' web service: the logged-in session, the check of
// its answers, the one-shot requests that switch an instrument's mode, and the search for a
// working web password. Every routine blocks its thread until the answer is in. Passwords never
// go into a URL or an exception text.

#include "core/objects/exception.h"
#include "instrumentmanager/standalone_monitor.h"

#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class THttpClient;
struct THttpResponse;

// The instrument refused the password at login.
class EInvalidPassword : public Exception {
 public:
  EInvalidPassword();
};

// The instrument keeps the login in the cookies of the client that made it, so every request of
// one session goes through its one client. Used by one thread at a time.
class THTTPSessionZephlyn {
 public:
  THTTPSessionZephlyn();
  ~THTTPSessionZephlyn();
  THTTPSessionZephlyn(const THTTPSessionZephlyn&) = delete;
  THTTPSessionZephlyn& operator=(const THTTPSessionZephlyn&) = delete;

  // A different value logs the session out; the same one changes nothing.
  const QString& Hostname() const { return FHostname; }
  void SetHostname(const QString& value);
  const QString& Password() const { return FPassword; }
  void SetPassword(const QString& value);
  bool LoggedIn() const { return FLoggedIn; }
  THttpClient& HTTPClient() { return *FHTTPClient; }

  // Always posts the login form. Raises EInvalidPassword on 403, else CheckResponseStatus's errors.
  void Login();
  void TryLogin();
  // Sends nothing.
  void Logout() { FLoggedIn = false; }

  // A logged-in GET: a 403 (the instrument dropped the login) logs in anew and sends the GET once
  // more, the target cut back to empty first, so it holds the second answer's body only. The
  // last answer passes CheckResponseStatus.
  THttpResponse Request(const QString& url, QIODevice* target = nullptr);
  // Sends the measurement settings file after TryLogin, without the repeat of Request.
  void UploadSetfile(const QByteArray& setfile);

 private:
  QString FHostname;
  QString FPassword;
  bool FLoggedIn = false;
  std::unique_ptr<THttpClient> FHTTPClient;
};

// Statuses 100 to 399 pass; 500 raises "Instrument error: %s" with the instrument's text, any other
// "URL '%s' returned error %d ( %s ): %s". Bodies are quoted up to 1,000 characters.
void CheckResponseStatus(const THttpResponse& response, const QString& url);

QString MeasuringModeURL(const QString& host, TStandaloneInstrumentMode mode);
QString StandaloneEnabledURL(const QString& host, bool enabled);
QString DeleteAllMeasurementsURL(const QString& host);

// A fresh session's login, one GET of url and its check; no repeat.
void InstrumentRequest(const QString& host, const QString& password, const QString& url);
// By default a fresh session's InstrumentRequest of StandaloneEnabledURL; a request set in its
// place takes every call, and null puts the web service back.
using TStandaloneEnabledRequest = std::function<void(const QString& host, const QString& password, bool enabled)>;
void SetStandaloneEnabledRequest(TStandaloneEnabledRequest request);
void SetStandaloneEnabled(const QString& host, const QString& password, bool enabled);
// Asks "/rpc/get_settings" without a login.
bool IsStandaloneMeasuringMode(const QString& host);

// False when the instrument refuses the password; other errors pass.
bool TryInstrumentPassword(const QString& host, const QString& password);
// Tries the remembered password, then the default one, then asks the user until one works; false
// (and an empty password) only when the user cancels. Errors other than a refusal pass.
bool GetInstrumentPassword(const QString& host, QString& password);

// Setting "Standalone instruments"/"Default web password", "quarmo" by default.
QString DefaultWebPassword();
// The password that worked last, kept in memory for this run only.
void ClearInstrumentPasswordCache();

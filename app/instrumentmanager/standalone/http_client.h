#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A blocking HTTP client for the network instruments' web service. One client keeps its own
// cookies, so a login made through it holds for its later requests. Redirects are followed (at
// most 5, http only) unless a request refuses them; a connect that takes over 60 s, or a transfer that moves nothing
// for 30 s, fails, and so does a body shorter than its announced length.

#include "core/objects/exception.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;

// The request did not get an answer (no connection, name, time-out, a cut body, a cancel, no
// libcurl to send it with).
class EHttpClientError : public Exception {
 public:
  using Exception::Exception;
};

struct THttpResponse {
  int32_t StatusCode = 0;
  QString StatusText;
  // Empty when the body went to a target.
  QByteArray Body;
  // What the target received, or the body's size.
  int64_t BodySize = 0;
};

struct THttpFormPart {
  QString Name;
  QByteArray Data;
  // A file part when not empty.
  QString FileName;
};

// Refuse: a redirect is the answer itself, its body that of the redirect.
enum class THttpRedirects { Follow, Refuse };

class THttpClient {
 public:
  THttpClient();
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // The body goes to target when one is given, written at its position as it arrives.
  THttpResponse Get(const QString& url, QIODevice* target = nullptr, THttpRedirects redirects = THttpRedirects::Follow);
  THttpResponse PostForm(const QString& url, const QList<THttpFormPart>& parts);

  // Called while a transfer runs with the bytes received and the announced total (0 when not
  // known); false cancels the transfer, which then fails.
  using TProgress = std::function<bool(int64_t received, int64_t total)>;
  void SetOnProgress(TProgress progress);
  // Asked about once a second while a transfer runs, also while it waits for an answer; true
  // cancels the transfer, which then fails. It stays in place for every later request.
  void SetCancelled(std::function<bool()> cancelled);

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

// Percent-encodes the UTF-8 bytes of every character outside RFC 3986's unreserved set.
QString UrlEncodeName(const QString& name);

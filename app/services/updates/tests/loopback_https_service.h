#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A JSON-RPC service for tests on 127.0.0.1: Python's HTTPS server with a certificate made for
// the test, answering each request with the next scripted reply and noting every request as
// Python read it (headers in order, the body unpacked with gzip and parsed with json).

#include <nlohmann/json.hpp>

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <vector>

class TLoopbackHTTPSService {
 public:
  // Replies: objects with "status" (200), "reason", "body" (text or JSON; "$ID" stands for the
  // request's id), "gzip", "repeat" (the body so many times), "truncate" (bytes kept after
  // packing) and "delay" (seconds). The last reply answers every further request.
  explicit TLoopbackHTTPSService(const nlohmann::json& replies);
  ~TLoopbackHTTPSService();
  TLoopbackHTTPSService(const TLoopbackHTTPSService&) = delete;
  TLoopbackHTTPSService& operator=(const TLoopbackHTTPSService&) = delete;

  bool Started() const { return FPort > 0; }
  // "127.0.0.1:<port>", the "Service host" to set.
  QString Host() const;
  QString CertificateFile() const;
  // The requests so far: {"path", "headers": [[name, value]...], "text", "request", "ascii"}.
  std::vector<nlohmann::ordered_json> Requests() const;

 private:
  QTemporaryDir FFolder;
  QProcess FServer;
  int FPort = 0;
};

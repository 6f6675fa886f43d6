#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The client of the maker's update service: JSON-RPC 2.0 requests posted over HTTPS to the
// path "/jsonrpc" of the host in "CheckForUpdates"/"Service host". A request runs in the
// background and its answer reaches the handler on the main thread, once per request.

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// success: the answer carried a "result" member, which is then the response; otherwise the
// response is an error value {"code", "message"} (the service's or the client's own), or null.
using TJSONRPCResponseHandler = std::function<void(bool success, const nlohmann::json& response)>;

// "https://<service host>/jsonrpc".
QString UpdateServiceEndpoint();
// The next request id of the process; the first is 1.
int64_t NextJSONRPCRequestId();
// The standard reason phrase of an HTTP status ("Not Found"), for answers whose status line
// carries none.
QString HTTPStatusText(int32_t status);
// {"code": code, "message": message}.
nlohmann::json NewJSONRPCError(int32_t code, const QString& message);
// The request text, pure ASCII: every other character travels as a \u escape. A request
// without parameters has no "params" member; parameters other than an object or array raise
// Exception "Value must be object or array".
QByteArray BuildJSONRPCRequest(const QString& method, const nlohmann::ordered_json* params, int64_t id);
// Reads the body of a successful HTTP answer to request id: true with the "result" member, false
// with the "error" member, false with the client error {0, "Client error"} for a body that is
// not such an answer (a body nested deeper than 256 levels counts as none), false with null for
// a JSON value that is not an object.
bool ReadJSONRPCResponse(const QByteArray& body, int64_t id, nlohmann::json& response);

// The gzip form of data at zlib's default level; raises Exception when zlib fails.
QByteArray GzipCompress(const QByteArray& data);

// One request on the calling thread: true with the "result" member of the answer; otherwise an
// error value (the service's, or the client's own as the failure table gives), or null when the
// answer is JSON but no object. Parameters other than an object or array raise Exception
// "Value must be object or array". The service must prove itself against the system's trust
// store, or against the certificate file "CheckForUpdates"/"Service CA file" names.
// Interface of this area; no caller in the program yet.
bool JSONRPCRequest(const QString& method, const nlohmann::ordered_json* params, nlohmann::json& response);
// Starts one request, its body gzip-compressed; the handler may be empty. It runs on the main
// thread once per request, with false and null where the call raised.
void JSONRPCRequestAsync(const QString& method, nlohmann::ordered_json&& params, TJSONRPCResponseHandler handler);

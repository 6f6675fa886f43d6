#include "services/update_service_client.h"

#include "core/objects/exception.h"
#include "core/resources/app_ini.h"
#include "core/resources/system_id.h"
#include "coregui/uibase/json_services.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <zlib.h>

#include <atomic>

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

const QString kSection = QStringLiteral("CheckForUpdates");
// A reserved name: the installation sets the real host.
const QString kDefaultServiceHost = QStringLiteral("update.korvex.example");

std::atomic<int64_t>& RequestIds() {
  static std::atomic<int64_t> ids{0};
  return ids;
}

QNetworkAccessManager& Network() {
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
  return *manager;
}

void Deliver(const TJSONRPCResponseHandler& handler, bool success, const json& response) {
  if (!handler) return;
  try {
    handler(success, response);
  } catch (const std::exception& e) {
    qWarning("The update service's answer could not be handled: %s", e.what());
  }
}

void Finished(QNetworkReply* reply, int64_t id, const TJSONRPCResponseHandler& handler) {
  reply->deleteLater();
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) {
    Deliver(handler, false, NewJSONRPCError(0, reply->errorString()));
    return;
  }
  const int32_t code = status.toInt();
  if (code < 200 || code > 299) {
    Deliver(handler, false,
            NewJSONRPCError(code, reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
    return;
  }
  json response;
  const bool success = ReadJSONRPCResponse(reply->readAll(), id, response);
  Deliver(handler, success, response);
}

}  // namespace

QString UpdateServiceEndpoint() {
  TAppIniAccess ini;
  return QStringLiteral("https://") + ini->ReadString(kSection, QStringLiteral("Service host"), kDefaultServiceHost) +
         QStringLiteral("/jsonrpc");
}

int64_t NextJSONRPCRequestId() { return ++RequestIds(); }

json NewJSONRPCError(int32_t code, const QString& message) {
  return json{{"code", code}, {"message", message.toStdString()}};
}

QByteArray BuildJSONRPCRequest(const QString& method, const ordered_json* params, int64_t id) {
  if (params && !params->is_object() && !params->is_array())
    throw Exception(QStringLiteral("Value must be object or array"));
  ordered_json message = ordered_json::object();
  message["jsonrpc"] = "2.0";
  message["method"] = method.toStdString();
  if (params) message["params"] = *params;
  message["id"] = id;
  return QByteArray::fromStdString(message.dump(-1, ' ', true, json::error_handler_t::replace));
}

bool ReadJSONRPCResponse(const QByteArray& body, int64_t id, json& response) {
  response = nullptr;
  const json message = json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
  if (!message.is_discarded()) {
    if (!message.is_object()) return false;
    const auto version = message.find("jsonrpc");
    const auto answerId = message.find("id");
    const bool matches = version != message.end() && version->is_string() && *version == "2.0" &&
                         answerId != message.end() && answerId->is_number_integer() && answerId->get<int64_t>() == id;
    if (matches) {
      if (const auto result = message.find("result"); result != message.end()) {
        response = *result;
        return true;
      }
      if (const auto error = message.find("error"); error != message.end()) response = *error;
    }
  }
  if (response.is_null()) response = NewJSONRPCError(0, QStringLiteral("Client error"));
  return false;
}

QByteArray GzipCompress(const QByteArray& data) {
  z_stream stream{};
  // 15 window bits plus 16: the gzip wrapper.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw Exception(QStringLiteral("The request could not be compressed."));
  QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  stream.avail_in = uInt(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  const int result = deflate(&stream, Z_FINISH);
  const uLong written = stream.total_out;
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw Exception(QStringLiteral("The request could not be compressed."));
  out.truncate(qsizetype(written));
  return out;
}

void JSONRPCRequestAsync(const QString& method, ordered_json&& params, TJSONRPCResponseHandler handler) {
  const int64_t id = NextJSONRPCRequestId();
  QByteArray body;
  try {
    body = BuildJSONRPCRequest(method, &params, id);
  } catch (const Exception&) {
    Deliver(handler, false, nullptr);
    return;
  }
  try {
    body = GzipCompress(body);
  } catch (const Exception& e) {
    Deliver(handler, false, NewJSONRPCError(0, e.Message()));
    return;
  }
  QNetworkRequest request{QUrl(UpdateServiceEndpoint())};
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  request.setHeader(QNetworkRequest::UserAgentHeader, QString());
  request.setRawHeader("Content-Encoding", "gzip");
  // Qt asks for gzip answers itself and unpacks them before they are read.
  QNetworkReply* reply = Network().post(request, body);
  QObject::connect(reply, &QNetworkReply::finished, reply,
                   [reply, id, handler = std::move(handler)] { Finished(reply, id, handler); });
}

void InstallUpdateServiceClient() {
  SetSystemIDSource(GetSystemID);
  SetJSONRPCRequestStarter([](const QString& method, ordered_json&& parameters, TJSONResponseHandler onResponse) {
    TJSONRPCResponseHandler handler;
    if (onResponse) handler = [onResponse](bool, const json& response) { onResponse(response); };
    JSONRPCRequestAsync(method, std::move(parameters), std::move(handler));
  });
}

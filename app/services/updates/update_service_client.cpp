#include "services/updates/update_service_client.h"

#include "core/objects/exception.h"
#include "core/platform/curl_library.h"
#include "core/resources/app_ini.h"
#include "core/routines/bounded_json.h"
#include "core/tasks/kx_task.h"
#include "core/tasks/task_system.h"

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

// An answer larger than this is no answer of the service.
constexpr qsizetype kMaxAnswerBytes = 16 << 20;
// Nor is one nested deeper than this.
constexpr int kMaxAnswerDepth = 256;

struct TTransfer {
  QByteArray answer;
  long status = 0;  // 0: no HTTP answer, error tells why
  QString reason;   // of the last HTTP/1.x status line
  QString error;
};

// Where requests go and which authority vouches for the service, read on the requesting thread.
struct TServiceAccess {
  QByteArray url;
  QByteArray caFile;  // empty: the system's trust store
};

TServiceAccess ServiceAccess() {
  TAppIniAccess ini;
  return {UpdateServiceEndpoint().toUtf8(), ini->ReadString(kSection, QStringLiteral("Service CA file"), {}).toUtf8()};
}

size_t CollectAnswer(char* data, size_t size, size_t count, void* target) {
  auto* answer = static_cast<QByteArray*>(target);
  const size_t bytes = size * count;
  // The decoded bytes count, so a small compressed bomb ends here too.
  if (answer->size() + qsizetype(bytes) > kMaxAnswerBytes) return 0;  // ends the transfer
  answer->append(data, qsizetype(bytes));
  return bytes;
}

// Keeps the reason phrase of every status line; the last one is the answer's.
size_t CollectStatusLine(char* data, size_t size, size_t count, void* target) {
  const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
  if (line.startsWith("HTTP/1.")) {
    const QList<QByteArray> parts = line.split(' ');
    static_cast<TTransfer*>(target)->reason =
        QString::fromLatin1(line.mid(parts.value(0).size() + parts.value(1).size() + 2));
  } else if (line.startsWith("HTTP/")) {
    static_cast<TTransfer*>(target)->reason.clear();
  }
  return size * count;
}

// Ends a transfer whose task was cancelled, also while it waits for the service.
int AbortCancelledTransfer(void* task, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const TKxCustomTask*>(task)->Cancelled() ? 1 : 0;
}

// One POST over HTTPS with verified peer and host, on the calling thread; the cancelling of the
// task it runs in, if any, aborts it.
TTransfer Post(const TServiceAccess& access, const QByteArray& body, const TKxCustomTask* task) {
  TTransfer transfer;
  const TCurlLibrary* libcurl = LoadCurlLibrary(transfer.error);
  if (!libcurl) return transfer;
  CURL* curl = libcurl->easy_init();
  if (!curl) {
    transfer.error = QStringLiteral("The network library could not start a request.");
    return transfer;
  }
  curl_slist* headers = libcurl->slist_append(nullptr, "Content-Type: application/json");
  headers = libcurl->slist_append(headers, "Content-Encoding: gzip");
  // No header beyond the service's three: no user agent, no generic accept, no continue wait.
  headers = libcurl->slist_append(headers, "User-Agent:");
  headers = libcurl->slist_append(headers, "Accept:");
  headers = libcurl->slist_append(headers, "Expect:");
  libcurl->easy_setopt(curl, CURLOPT_URL, access.url.constData());
  libcurl->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  libcurl->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  libcurl->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  libcurl->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!access.caFile.isEmpty()) libcurl->easy_setopt(curl, CURLOPT_CAINFO, access.caFile.constData());
  libcurl->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  libcurl->easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
  libcurl->easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
  // Sends "Accept-Encoding: gzip" and unpacks an answer only when it says "Content-Encoding: gzip".
  libcurl->easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
  libcurl->easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectAnswer);
  libcurl->easy_setopt(curl, CURLOPT_WRITEDATA, &transfer.answer);
  libcurl->easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectStatusLine);
  libcurl->easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  libcurl->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (task) {
    libcurl->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortCancelledTransfer);
    libcurl->easy_setopt(curl, CURLOPT_XFERINFODATA, task);
    libcurl->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  }
  libcurl->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  libcurl->easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
  const CURLcode result = libcurl->easy_perform(curl);
  if (result == CURLE_OK)
    libcurl->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &transfer.status);
  else
    transfer.error = QString::fromUtf8(libcurl->easy_strerror(result));
  libcurl->slist_free_all(headers);
  libcurl->easy_cleanup(curl);
  return transfer;
}

void Deliver(const TJSONRPCResponseHandler& handler, bool success, const json& response) {
  if (!handler) return;
  try {
    handler(success, response);
  } catch (const std::exception& e) {
    qWarning("The update service's answer could not be handled: %s", e.what());
  }
}

// The request on the calling thread, as JSONRPCRequest describes it.
bool RequestAt(const TServiceAccess& access, const QString& method, const ordered_json* params, json& response,
               const TKxCustomTask* task = nullptr) {
  response = nullptr;
  if (params && !params->is_object() && !params->is_array())
    throw Exception(QStringLiteral("Value must be object or array"));
  const int64_t id = NextJSONRPCRequestId();
  QByteArray body;
  try {
    body = GzipCompress(BuildJSONRPCRequest(method, params, id));
  } catch (const Exception& e) {
    response = NewJSONRPCError(0, e.Message());
    return false;
  }
  const TTransfer transfer = Post(access, body, task);
  if (transfer.status == 0) {
    response = NewJSONRPCError(0, transfer.error);
    return false;
  }
  if (transfer.status < 200 || transfer.status > 299) {
    const QString reason = transfer.reason.isEmpty() ? HTTPStatusText(int32_t(transfer.status)) : transfer.reason;
    response = NewJSONRPCError(int32_t(transfer.status), reason);
    return false;
  }
  return ReadJSONRPCResponse(transfer.answer, id, response);
}

// One request on a worker of the task system; its answer is handled on the main thread.
class TJSONRPCRequestTask : public TKxTask {
 public:
  TJSONRPCRequestTask(QString method, ordered_json params, TJSONRPCResponseHandler onResponse)
      : FAccess(ServiceAccess()), FMethod(std::move(method)), FParams(std::move(params)) {
    if (onResponse)
      SetOnReady(
          [this, onResponse = std::move(onResponse)](TKxCustomTask*) { Deliver(onResponse, FSuccess, FResponse); });
  }

 protected:
  void DoExecute() override {
    FResponse = nullptr;
    try {
      FSuccess = RequestAt(FAccess, FMethod, &FParams, FResponse, this);
    } catch (const std::exception&) {
      FSuccess = false;
      FResponse = nullptr;
    }
  }

 private:
  const TServiceAccess FAccess;
  const QString FMethod;
  const ordered_json FParams;
  bool FSuccess = false;
  json FResponse;
};

}  // namespace

QString UpdateServiceEndpoint() {
  TAppIniAccess ini;
  return QStringLiteral("https://") + ini->ReadString(kSection, QStringLiteral("Service host"), kDefaultServiceHost) +
         QStringLiteral("/jsonrpc");
}

int64_t NextJSONRPCRequestId() { return ++RequestIds(); }

QString HTTPStatusText(int32_t status) {
  static const std::pair<int32_t, const char*> kTexts[] = {{100, "Continue"},
                                                           {101, "Switching Protocols"},
                                                           {200, "OK"},
                                                           {201, "Created"},
                                                           {202, "Accepted"},
                                                           {203, "Non-Authoritative Information"},
                                                           {204, "No Content"},
                                                           {205, "Reset Content"},
                                                           {206, "Partial Content"},
                                                           {300, "Multiple Choices"},
                                                           {301, "Moved Permanently"},
                                                           {302, "Found"},
                                                           {303, "See Other"},
                                                           {304, "Not Modified"},
                                                           {305, "Use Proxy"},
                                                           {307, "Temporary Redirect"},
                                                           {308, "Permanent Redirect"},
                                                           {400, "Bad Request"},
                                                           {401, "Unauthorized"},
                                                           {402, "Payment Required"},
                                                           {403, "Forbidden"},
                                                           {404, "Not Found"},
                                                           {405, "Method Not Allowed"},
                                                           {406, "Not Acceptable"},
                                                           {407, "Proxy Authentication Required"},
                                                           {408, "Request Timeout"},
                                                           {409, "Conflict"},
                                                           {410, "Gone"},
                                                           {411, "Length Required"},
                                                           {412, "Precondition Failed"},
                                                           {413, "Content Too Large"},
                                                           {414, "URI Too Long"},
                                                           {415, "Unsupported Media Type"},
                                                           {416, "Range Not Satisfiable"},
                                                           {417, "Expectation Failed"},
                                                           {421, "Misdirected Request"},
                                                           {422, "Unprocessable Content"},
                                                           {426, "Upgrade Required"},
                                                           {428, "Precondition Required"},
                                                           {429, "Too Many Requests"},
                                                           {431, "Request Header Fields Too Large"},
                                                           {500, "Internal Server Error"},
                                                           {501, "Not Implemented"},
                                                           {502, "Bad Gateway"},
                                                           {503, "Service Unavailable"},
                                                           {504, "Gateway Timeout"},
                                                           {505, "HTTP Version Not Supported"}};
  for (const auto& [code, text] : kTexts)
    if (code == status) return QString::fromLatin1(text);
  return QStringLiteral("HTTP status %1").arg(status);
}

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
  json message = ParseBoundedJSON(body.constData(), body.constData() + body.size(), kMaxAnswerDepth);
  if (!message.is_discarded()) {
    if (!message.is_object()) return false;
    const auto version = message.find("jsonrpc");
    const auto answerId = message.find("id");
    const bool matches = version != message.end() && version->is_string() && *version == "2.0" &&
                         answerId != message.end() && answerId->is_number_integer() && answerId->get<int64_t>() == id;
    if (matches) {
      if (const auto result = message.find("result"); result != message.end()) {
        response = std::move(*result);
        return true;
      }
      if (const auto error = message.find("error"); error != message.end()) response = std::move(*error);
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

bool JSONRPCRequest(const QString& method, const ordered_json* params, json& response) {
  return RequestAt(ServiceAccess(), method, params, response);
}

void JSONRPCRequestAsync(const QString& method, ordered_json&& params, TJSONRPCResponseHandler handler) {
  if (!TaskScheduler) {
    Deliver(handler, false, NewJSONRPCError(0, QStringLiteral("The task system is not running.")));
    return;
  }
  (new TJSONRPCRequestTask(method, std::move(params), std::move(handler)))->Start();
}

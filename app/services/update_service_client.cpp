#include "services/update_service_client.h"

#include "core/objects/exception.h"
#include "core/resources/app_ini.h"
#include "core/resources/system_id.h"
#include "core/tasks/kx_task.h"
#include "core/tasks/task_system.h"
#include "coregui/uibase/json_services.h"


#include <curl/curl.h>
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

struct TTransfer {
  QByteArray answer;
  long status = 0;  // 0: no HTTP answer, error tells why
  QString error;
};

size_t CollectAnswer(char* data, size_t size, size_t count, void* target) {
  auto* answer = static_cast<QByteArray*>(target);
  const size_t bytes = size * count;
  if (answer->size() + qsizetype(bytes) > kMaxAnswerBytes) return 0;  // ends the transfer
  answer->append(data, qsizetype(bytes));
  return bytes;
}

// Ends a transfer whose task was cancelled, also while it waits for the service.
int AbortCancelledTransfer(void* task, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const TKxCustomTask*>(task)->Cancelled() ? 1 : 0;
}

// One POST over HTTPS, on the calling thread; the task's cancelling aborts it.
TTransfer Post(const QByteArray& url, const QByteArray& body, const TKxCustomTask& task) {
  TTransfer transfer;
  CURL* curl = curl_easy_init();
  if (!curl) {
    transfer.error = QStringLiteral("The network library could not start a request.");
    return transfer;
  }
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  headers = curl_slist_append(headers, "Content-Encoding: gzip");
  headers = curl_slist_append(headers, "User-Agent:");
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // gzip answers arrive unpacked
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectAnswer);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer.answer);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortCancelledTransfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &task);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
  const CURLcode result = curl_easy_perform(curl);
  if (result == CURLE_OK)
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &transfer.status);
  else
    transfer.error = QString::fromUtf8(curl_easy_strerror(result));
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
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

void Finished(const TTransfer& transfer, int64_t id, const TJSONRPCResponseHandler& handler) {
  if (transfer.status == 0) {
    Deliver(handler, false, NewJSONRPCError(0, transfer.error));
    return;
  }
  if (transfer.status < 200 || transfer.status > 299) {
    Deliver(handler, false,
            NewJSONRPCError(int32_t(transfer.status), QStringLiteral("HTTP status %1").arg(transfer.status)));
    return;
  }
  json response;
  const bool success = ReadJSONRPCResponse(transfer.answer, id, response);
  Deliver(handler, success, response);
}

// The transfer on a worker of the task system; its answer is handled on the main thread.
class TUpdateServiceTransferTask : public TKxTask {
 public:
  TUpdateServiceTransferTask(QByteArray url, QByteArray body, int64_t id, TJSONRPCResponseHandler handler)
      : FUrl(std::move(url)), FBody(std::move(body)), FId(id), FHandler(std::move(handler)) {
    SetOnReady([this](TKxCustomTask*) { Finished(FTransfer, FId, FHandler); });
  }

 protected:
  void DoExecute() override { FTransfer = Post(FUrl, FBody, *this); }

 private:
  const QByteArray FUrl, FBody;
  const int64_t FId;
  const TJSONRPCResponseHandler FHandler;
  TTransfer FTransfer;
};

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
  if (!TaskScheduler) {
    Deliver(handler, false, NewJSONRPCError(0, QStringLiteral("The task system is not running.")));
    return;
  }
  (new TUpdateServiceTransferTask(UpdateServiceEndpoint().toUtf8(), std::move(body), id, std::move(handler)))->Start();
}

void InstallUpdateServiceClient() {
  // Before any request thread: the library's global state is set up once.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  SetSystemIDSource(GetSystemID);
  SetJSONRPCRequestStarter([](const QString& method, ordered_json&& parameters, TJSONResponseHandler onResponse) {
    TJSONRPCResponseHandler handler;
    if (onResponse) handler = [onResponse](bool, const json& response) { onResponse(response); };
    JSONRPCRequestAsync(method, std::move(parameters), std::move(handler));
  });
}

#include "instrumentmanager/standalone/http_client.h"

#include <QIODevice>
#include <QUrl>

#include <curl/curl.h>

namespace {

constexpr long kHttpConnectTimeoutS = 60;
constexpr long kHttpStallTimeoutS = 30;
constexpr long kHttpMaxRedirects = 5;

}  // namespace

struct THttpClient::TState {
  CURL* curl = nullptr;
  TProgress progress;
  std::function<bool()> cancelled;
  // Per request:
  QIODevice* target = nullptr;
  THttpResponse response;
  bool targetFailed = false;

  static size_t Write(char* data, size_t size, size_t count, void* userData) {
    auto* s = static_cast<TState*>(userData);
    const size_t length = size * count;
    if (s->target) {
      if (s->target->write(data, qint64(length)) != qint64(length)) {
        s->targetFailed = true;
        return 0;
      }
    } else {
      s->response.Body.append(data, qsizetype(length));
    }
    s->response.BodySize += int64_t(length);
    return length;
  }
  // Each status line starts a new answer (after a redirect or an interim answer).
  static size_t Header(char* data, size_t size, size_t count, void* userData) {
    auto* s = static_cast<TState*>(userData);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
      // "HTTP/1.1 404 Not Found": the reason phrase follows the second blank, and may be absent.
      const qsizetype code = line.indexOf(' ');
      const qsizetype reason = code < 0 ? -1 : line.indexOf(' ', code + 1);
      s->response.StatusText = reason < 0 ? QString() : QString::fromLatin1(line.mid(reason + 1));
    }
    return size * count;
  }
  static int Progress(void* userData, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    auto* s = static_cast<TState*>(userData);
    if (s->cancelled && s->cancelled()) return 1;
    return s->progress && !s->progress(int64_t(received), int64_t(total)) ? 1 : 0;
  }

  THttpResponse Perform(const QString& url, QIODevice* into) {
    target = into;
    targetFailed = false;
    response = {};
    const QByteArray address = url.toUtf8();
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (result != CURLE_OK) {
      const QString reason = targetFailed   ? QStringLiteral("the body could not be written")
                             : errorText[0] ? QString::fromUtf8(errorText)
                                            : QString::fromUtf8(curl_easy_strerror(result));
      throw EHttpClientError(QStringLiteral("%1: %2").arg(url, reason));
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.StatusCode = int32_t(status);
    return std::move(response);
  }
};

THttpClient::THttpClient() : FState(std::make_unique<TState>()) {
  CURL* curl = FState->curl = curl_easy_init();
  if (!curl) throw EHttpClientError(QStringLiteral("The HTTP client could not be made"));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kHttpMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kHttpConnectTimeoutS);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kHttpStallTimeoutS);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TState::Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, FState.get());
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &TState::Header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, FState.get());
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TState::Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, FState.get());
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

THttpClient::~THttpClient() { curl_easy_cleanup(FState->curl); }

THttpResponse THttpClient::Get(const QString& url, QIODevice* target, THttpRedirects redirects) {
  curl_easy_setopt(FState->curl, CURLOPT_HTTPGET, 1L);
  if (redirects == THttpRedirects::Follow) return FState->Perform(url, target);
  curl_easy_setopt(FState->curl, CURLOPT_FOLLOWLOCATION, 0L);
  try {
    THttpResponse response = FState->Perform(url, target);
    curl_easy_setopt(FState->curl, CURLOPT_FOLLOWLOCATION, 1L);
    return response;
  } catch (...) {
    curl_easy_setopt(FState->curl, CURLOPT_FOLLOWLOCATION, 1L);
    throw;
  }
}

THttpResponse THttpClient::PostForm(const QString& url, const QList<THttpFormPart>& parts) {
  std::unique_ptr<curl_mime, decltype(&curl_mime_free)> form(curl_mime_init(FState->curl), curl_mime_free);
  for (const THttpFormPart& part : parts) {
    curl_mimepart* field = curl_mime_addpart(form.get());
    curl_mime_name(field, part.Name.toUtf8().constData());
    curl_mime_data(field, part.Data.constData(), size_t(part.Data.size()));
    if (!part.FileName.isEmpty()) curl_mime_filename(field, part.FileName.toUtf8().constData());
  }
  curl_easy_setopt(FState->curl, CURLOPT_MIMEPOST, form.get());
  THttpResponse response;
  try {
    response = FState->Perform(url, nullptr);
  } catch (...) {
    curl_easy_setopt(FState->curl, CURLOPT_MIMEPOST, nullptr);
    throw;
  }
  curl_easy_setopt(FState->curl, CURLOPT_MIMEPOST, nullptr);
  return response;
}

void THttpClient::SetOnProgress(TProgress progress) { FState->progress = std::move(progress); }

void THttpClient::SetCancelled(std::function<bool()> cancelled) { FState->cancelled = std::move(cancelled); }

QString UrlEncodeName(const QString& name) { return QString::fromLatin1(QUrl::toPercentEncoding(name)); }

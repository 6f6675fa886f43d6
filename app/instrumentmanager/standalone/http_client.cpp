#include "instrumentmanager/standalone/http_client.h"

#include "core/platform/curl_library.h"

#include <QIODevice>
#include <QUrl>

namespace {

constexpr long kHttpConnectTimeoutS = 60;
constexpr long kHttpStallTimeoutS = 30;
constexpr long kHttpMaxRedirects = 5;

}  // namespace

struct THttpClient::TState {
  const TCurlLibrary* libcurl = nullptr;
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

  // The handle is made at the first request, so that a client that never asks loads no libcurl.
  void Open(const QString& url) {
    if (curl) return;
    QString loadError;
    libcurl = LoadCurlLibrary(loadError);
    if (!libcurl) throw EHttpClientError(QStringLiteral("%1: %2").arg(url, loadError));
    curl = libcurl->easy_init();
    if (!curl) throw EHttpClientError(QStringLiteral("The HTTP client could not be made"));
    libcurl->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    libcurl->easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    libcurl->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    libcurl->easy_setopt(curl, CURLOPT_MAXREDIRS, kHttpMaxRedirects);
    libcurl->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    libcurl->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    libcurl->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kHttpConnectTimeoutS);
    libcurl->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    libcurl->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kHttpStallTimeoutS);
    libcurl->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TState::Write);
    libcurl->easy_setopt(curl, CURLOPT_WRITEDATA, this);
    libcurl->easy_setopt(curl, CURLOPT_HEADERFUNCTION, &TState::Header);
    libcurl->easy_setopt(curl, CURLOPT_HEADERDATA, this);
    libcurl->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TState::Progress);
    libcurl->easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    libcurl->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  }

  THttpResponse Perform(const QString& url, QIODevice* into) {
    target = into;
    targetFailed = false;
    response = {};
    const QByteArray address = url.toUtf8();
    char errorText[CURL_ERROR_SIZE] = {};
    libcurl->easy_setopt(curl, CURLOPT_URL, address.constData());
    libcurl->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode result = libcurl->easy_perform(curl);
    libcurl->easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (result != CURLE_OK) {
      const QString reason = targetFailed   ? QStringLiteral("the body could not be written")
                             : errorText[0] ? QString::fromUtf8(errorText)
                                            : QString::fromUtf8(libcurl->easy_strerror(result));
      throw EHttpClientError(QStringLiteral("%1: %2").arg(url, reason));
    }
    long status = 0;
    libcurl->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.StatusCode = int32_t(status);
    return std::move(response);
  }
};

THttpClient::THttpClient() : FState(std::make_unique<TState>()) {}

THttpClient::~THttpClient() {
  if (FState->curl) FState->libcurl->easy_cleanup(FState->curl);
}

THttpResponse THttpClient::Get(const QString& url, QIODevice* target, THttpRedirects redirects) {
  FState->Open(url);
  const TCurlLibrary* libcurl = FState->libcurl;
  libcurl->easy_setopt(FState->curl, CURLOPT_HTTPGET, 1L);
  if (redirects == THttpRedirects::Follow) return FState->Perform(url, target);
  libcurl->easy_setopt(FState->curl, CURLOPT_FOLLOWLOCATION, 0L);
  try {
    THttpResponse response = FState->Perform(url, target);
    libcurl->easy_setopt(FState->curl, CURLOPT_FOLLOWLOCATION, 1L);
    return response;
  } catch (...) {
    libcurl->easy_setopt(FState->curl, CURLOPT_FOLLOWLOCATION, 1L);
    throw;
  }
}

THttpResponse THttpClient::PostForm(const QString& url, const QList<THttpFormPart>& parts) {
  FState->Open(url);
  const TCurlLibrary* libcurl = FState->libcurl;
  std::unique_ptr<curl_mime, decltype(libcurl->mime_free)> form(libcurl->mime_init(FState->curl), libcurl->mime_free);
  for (const THttpFormPart& part : parts) {
    curl_mimepart* field = libcurl->mime_addpart(form.get());
    libcurl->mime_name(field, part.Name.toUtf8().constData());
    libcurl->mime_data(field, part.Data.constData(), size_t(part.Data.size()));
    if (!part.FileName.isEmpty()) libcurl->mime_filename(field, part.FileName.toUtf8().constData());
  }
  libcurl->easy_setopt(FState->curl, CURLOPT_MIMEPOST, form.get());
  THttpResponse response;
  try {
    response = FState->Perform(url, nullptr);
  } catch (...) {
    libcurl->easy_setopt(FState->curl, CURLOPT_MIMEPOST, nullptr);
    throw;
  }
  libcurl->easy_setopt(FState->curl, CURLOPT_MIMEPOST, nullptr);
  return response;
}

void THttpClient::SetOnProgress(TProgress progress) { FState->progress = std::move(progress); }

void THttpClient::SetCancelled(std::function<bool()> cancelled) { FState->cancelled = std::move(cancelled); }

QString UrlEncodeName(const QString& name) { return QString::fromLatin1(QUrl::toPercentEncoding(name)); }

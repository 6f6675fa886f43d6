#include "instrumentmanager/standalone/measurement_download.h"

#include "core/objects/exception.h"
#include "instrumentmanager/standalone/folder_tasks.h"
#include "instrumentmanager/standalone/http_client.h"
#include "instrumentmanager/standalone/zephlyn_session.h"
#include "objectmodel/values/text_format.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int32_t kDownloadForbidden = 403;
constexpr qint64 kDownloadErrorBodyBytes = 1000;

// Follows the bytes of the answer being received, for the progress and the completeness check.
struct TDownloadTransfer {
  int64_t received = 0;
  int64_t total = 0;
  // Progress comes in steps, so a failed transfer may have received more than the last step.
  bool Cut() const { return total > 0 && received < total; }
};

[[noreturn]] void RaiseRefusedDownload(QFile& file, const THttpResponse& response, const QString& url) {
  THttpResponse answer = response;
  file.seek(0);
  answer.Body = file.read(kDownloadErrorBodyBytes);
  file.remove();
  CheckResponseStatus(answer, url);
  // A redirect or an informational answer that the check lets pass brings no file either.
  throw Exception(FormatText(QStringLiteral("URL '%s' returned error %d ( %s ): %s"),
                             {url, answer.StatusCode, answer.StatusText, QString::fromUtf8(answer.Body)}));
}

// The rename reaches the disk too, not only the file's bytes.
bool SyncFolderOf(const QString& file) {
  const int folder = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
  if (folder < 0) return false;
  const bool synced = ::fsync(folder) == 0;
  ::close(folder);
  return synced;
}

}  // namespace

QString MeasurementTemporaryFileName(const QString& localFile) {
  const QFileInfo info(localFile);
  const QString suffix = info.suffix();
  const QString stem = suffix.isEmpty() ? localFile : localFile.left(localFile.size() - suffix.size() - 1);
  return stem + QStringLiteral(".tmp");
}

double MeasurementDownloadProgress(int64_t received, int64_t total) {
  return total > 0 ? double(received) / double(total) : 0.0;
}

void DownloadMeasurementFile(THTTPSessionZephlyn& session, const QString& url, const QString& localFile,
                             const std::function<bool(double progress)>& progress) {
  const QString temporary = MeasurementTemporaryFileName(localFile);
  session.TryLogin();
  QFile file(temporary);
  if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate))
    throw Exception(FormatText(QStringLiteral("Could not create file %s: %s"), {temporary, file.errorString()}));
  THttpClient& client = session.HTTPClient();
  TDownloadTransfer transfer;
  const auto follow = [&] {
    transfer = {};
    client.SetOnProgress([&](int64_t received, int64_t total) {
      transfer = {received, total};
      return progress(MeasurementDownloadProgress(received, total));
    });
  };
  THttpResponse response;
  try {
    if (!progress(0)) throw Exception(QStringLiteral("The download was cancelled"));
    follow();
    // What a redirect points to is no measurement of this instrument, whatever it answers.
    response = client.Get(url, &file, THttpRedirects::Refuse);
    if (response.StatusCode == kDownloadForbidden) {
      // The login's own answer is no part of the download's progress.
      client.SetOnProgress(nullptr);
      session.Login();
      file.resize(0);
      file.seek(0);
      follow();
      response = client.Get(url, &file, THttpRedirects::Refuse);
    }
    client.SetOnProgress(nullptr);
  } catch (...) {
    client.SetOnProgress(nullptr);
    // A body cut short would otherwise wait as a download to go on from.
    if (transfer.Cut()) file.remove();
    throw;
  }
  const bool complete = transfer.total <= 0 || response.BodySize == transfer.total;
  if (response.StatusCode / 100 != 2 || !complete) RaiseRefusedDownload(file, response, url);
  // The instrument may delete its copy once this returns: the file must be on the disk whole.
  if (!file.flush() || ::fsync(file.handle()) != 0 || file.size() != response.BodySize) {
    const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("incomplete");
    file.remove();
    throw Exception(FormatText(QStringLiteral("Could not write file %s: %s"), {temporary, reason}));
  }
  file.close();
  if (!MoveStandaloneFile(temporary, localFile))
    throw Exception(FormatText(QStringLiteral("Could not rename file %s to %s"), {temporary, localFile}));
  if (!SyncFolderOf(localFile))
    throw Exception(
        FormatText(QStringLiteral("Could not write file %s: %s"), {localFile, QStringLiteral("not synced")}));
}

/*
 * Runs a Python script as a child process and exchanges data with it through files in a temporary
 * folder. Start writes an empty scenario, launches the script and takes the first line it prints
 * as the address. Serve replaces scenario.json and removes calls.jsonl, so Calls reads only what
 * was logged after it.
 */
#include "scripted_networkmanager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {
constexpr int kStartTimeoutMs = 15000;
constexpr int kUnavailableExitCode = 77;
}  // namespace

TScriptedNetworkManager::~TScriptedNetworkManager() {
  if (process_.state() == QProcess::NotRunning) return;
  // The script ends with its bus when its input closes.
  process_.closeWriteChannel();
  // After a kill, the second wait lets the process end before process_ is destroyed; after a
  // normal end it returns at once.
  if (!process_.waitForFinished(5000)) process_.kill();
  process_.waitForFinished(1000);
}

TScriptedNetworkManager::TStart TScriptedNetworkManager::Start(bool withNetworkManager) {
  if (!folder_.isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return TStart::Failed;
  }
  Serve(QJsonObject{{"devices", QJsonArray()}, {"connections", QJsonArray()}, {"objects", QJsonObject()}});
  QStringList arguments{QStringLiteral(LUMETRA_SCRIPTED_NETWORKMANAGER), folder_.path()};
  if (!withNetworkManager) arguments << QStringLiteral("--without-networkmanager");
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral(LUMETRA_PYTHON), arguments);
  // A partial line keeps the loop going. The timeout applies to each wait, not to the whole start,
  // and a wait also fails when the process ends.
  while (!process_.canReadLine() && process_.waitForReadyRead(kStartTimeoutMs)) {
  }
  if (process_.canReadLine()) {
    address_ = QString::fromUtf8(process_.readLine()).trimmed();
    return TStart::Started;
  }
  process_.waitForFinished(kStartTimeoutMs);
  if (process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == kUnavailableExitCode)
    return TStart::Unavailable;
  error_ = QStringLiteral("the scripted NetworkManager did not start, exit code %1").arg(process_.exitCode());
  return TStart::Failed;
}

void TScriptedNetworkManager::Serve(const QJsonObject& scenario) {
  // The scenario takes its final name only on commit, so a reader cannot meet a half-written one.
  QSaveFile file(FilePath("scenario.json"));
  if (file.open(QIODevice::WriteOnly)) {
    file.write(QJsonDocument(scenario).toJson());
    file.commit();
  }
  QFile::remove(FilePath("calls.jsonl"));
}

std::vector<QJsonObject> TScriptedNetworkManager::Calls(const QString& member) const {
  std::vector<QJsonObject> calls;
  QFile file(FilePath("calls.jsonl"));
  if (!file.open(QIODevice::ReadOnly)) return calls;
  while (!file.atEnd()) {
    const auto call = QJsonDocument::fromJson(file.readLine()).object();
    // A line that is not valid JSON becomes an empty object, whose member is an empty text.
    if (call.value("member").toString() == member) calls.push_back(call);
  }
  return calls;
}

#include "services/usage_statistics.h"

#include "core/resources/app_folders.h"
#include "core/routines/file_save_stream.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/routines/general_routines.h"
#include "objectmodel/values/number_format.h"
#include "services/updates/json_services.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

std::unique_ptr<TUsageStatisticsCollector>& RunningStatistics() {
  static std::unique_ptr<TUsageStatisticsCollector> statistics;
  return statistics;
}

QString SecondsText(double seconds) {
  QString text = QString::number(seconds, 'f', 3);
  return text.replace(u'.', DecimalSeparator());
}

QString TraceText(TUsageTraceKind kind, const QString& name, const QVariant& value) {
  switch (kind) {
    case TUsageTraceKind::Value: return name + QStringLiteral(" = ") + UsageTraceValueText(value);
    case TUsageTraceKind::Action: return name + u'(' + UsageTraceValueText(value) + u')';
    case TUsageTraceKind::Plain: break;
  }
  return name;
}

// Texts carry file and instrument names: a line break or a field separator in them would make
// one trace read back, or reach the service, as several.
QString OneTraceField(QString text) {
  for (QChar& c : text)
    if (c == u'\n' || c == u'\r' || c == u'|') c = u' ';
  return text;
}

}  // namespace

TUsageStatisticsCollector::TUsageStatisticsCollector(QString AID, QString ACacheFile, TUsageStatisticsRequest ARequest)
    : FID(std::move(AID)),
      FCacheFile(std::move(ACacheFile)),
      FRequest(std::move(ARequest)),
      FCreateTime(GetTimeSeconds()),
      FAlive(std::make_shared<TUsageStatisticsCollector*>(this)) {
  QFile cache(FCacheFile);
  if (!FCacheFile.isEmpty() && cache.open(QIODevice::ReadOnly)) FTraces = ReadUsageStatisticsCache(cache.readAll());
}

TUsageStatisticsCollector::~TUsageStatisticsCollector() {
  if (FCacheFile.isEmpty()) return;
  if (FTraces.isEmpty()) {
    QFile::remove(FCacheFile);
    return;
  }
  try {
    TFileSaveStream cache(FCacheFile);
    const QByteArray content = (FTraces.join(u'\n') + u'\n').toUtf8();
    cache.Write(content.constData(), content.size());
    cache.Commit();
  } catch (const std::exception&) {
    // The previous cache stays; the lines of this run are lost only with a full disk.
  }
}

void TUsageStatisticsCollector::Trace(const QString& AText) {
  FTraces.append(QStringLiteral("%1|%2|%3")
                     .arg(FTraceNumber)
                     .arg(SecondsText(GetTimeSeconds() - FCreateTime), OneTraceField(AText)));
  ++FTraceNumber;
  if (FSubmitCount == 0 && FTraces.size() >= FSubmitCountTrigger && !QCoreApplication::closingDown()) Submit();
}

void TUsageStatisticsCollector::Submit() {
  if (FSubmitCount >= 1) return;
  FSubmitCount = int32_t(std::min<qsizetype>(FTraces.size(), kSubmitCountMax));
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  params["usid"] = FID.toStdString();
  AddAppVersion(params);
  nlohmann::ordered_json traces = nlohmann::ordered_json::array();
  for (qsizetype i = 0; i < FSubmitCount; ++i) traces.push_back(FTraces[i].toStdString());
  params["traces"] = std::move(traces);
  const std::weak_ptr<TUsageStatisticsCollector*> alive = FAlive;
  const TJSONRPCResponseHandler answered = [alive](bool success, const nlohmann::json&) {
    if (const std::shared_ptr<TUsageStatisticsCollector*> collector = alive.lock()) (*collector)->Submitted(success);
  };
  if (FRequest)
    FRequest(QStringLiteral("Lumetra.UsageStatistics"), std::move(params), answered);
  else
    JSONRPCRequestAsync(QStringLiteral("Lumetra.UsageStatistics"), std::move(params), answered);
}

void TUsageStatisticsCollector::Submitted(bool ASuccess) {
  if (ASuccess) {
    FTraces.erase(FTraces.begin(), FTraces.begin() + std::min<qsizetype>(FSubmitCount, FTraces.size()));
    FSubmitCountTrigger = kSubmitCountStep;
  } else {
    FSubmitCountTrigger += kSubmitCountStep;
  }
  FSubmitCount = 0;
}

QStringList ReadUsageStatisticsCache(const QByteArray& AContent) {
  static const QRegularExpression kLine(QStringLiteral("^\\d+\\|\\d+[.,]\\d+\\|"));
  QStringList lines;
  for (QByteArray line : AContent.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) continue;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(line);
    if (utf8.hasError() || !kLine.match(text).hasMatch()) continue;
    lines.append(text);
  }
  return lines;
}

void StartUsageStatistics(const QString& AID, TUsageStatisticsRequest ARequest) {
  if (RunningStatistics()) return;
  RunningStatistics() =
      std::make_unique<TUsageStatisticsCollector>(AID, GetAppFolders().UsageStatisticsCache(), std::move(ARequest));
  TUsageStatistics::SetRecorder([](TUsageTraceKind kind, const QString& name, const QVariant& value) {
    if (TUsageStatisticsCollector* statistics = AppUsageStatistics()) statistics->Trace(TraceText(kind, name, value));
  });
}

void StopUsageStatistics() {
  if (!RunningStatistics()) return;
  TUsageStatistics::SetRecorder(nullptr);
  RunningStatistics().reset();
}

TUsageStatisticsCollector* AppUsageStatistics() { return RunningStatistics().get(); }

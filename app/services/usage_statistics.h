#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The usage statistics: while the user has them switched on, every usage trace becomes a
// numbered, timed line, and the waiting lines go to the update service in batches. Lines not yet
// delivered stay in a cache file between runs; only a successful submission removes any.

#include "services/updates/update_service_client.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

using TUsageStatisticsRequest =
    std::function<void(const QString& method, nlohmann::ordered_json&& params, TJSONRPCResponseHandler handler)>;

class TUsageStatisticsCollector {
 public:
  static constexpr int32_t kSubmitCountStep = 50;
  static constexpr int32_t kSubmitCountMax = 1000;

  // Loads the lines a cache file holds; they keep their numbers and times.
  TUsageStatisticsCollector(QString AID, QString ACacheFile, TUsageStatisticsRequest ARequest);
  // Writes the waiting lines (with those of a submission under way) to the cache file, or
  // deletes the file when none waits.
  ~TUsageStatisticsCollector();
  TUsageStatisticsCollector(const TUsageStatisticsCollector&) = delete;
  TUsageStatisticsCollector& operator=(const TUsageStatisticsCollector&) = delete;

  // Adds the line "<number>|<seconds since creation>|<text>" and submits once enough wait.
  void Trace(const QString& AText);

  const QStringList& Traces() const { return FTraces; }
  int32_t SubmitCount() const { return FSubmitCount; }
  int32_t SubmitCountTrigger() const { return FSubmitCountTrigger; }

 private:
  void Submit();
  void Submitted(bool ASuccess);

  QString FID;
  QString FCacheFile;
  TUsageStatisticsRequest FRequest;
  QStringList FTraces;
  int64_t FTraceNumber = 0;
  double FCreateTime = 0;
  int32_t FSubmitCount = 0;
  int32_t FSubmitCountTrigger = kSubmitCountStep;
  // Answers of submissions reach the collector only while it lives.
  std::shared_ptr<TUsageStatisticsCollector*> FAlive;
};

// The lines of a cache file's text that are valid UTF-8 of the form "<n>|<seconds>|<text>".
QStringList ReadUsageStatisticsCache(const QByteArray& AContent);

// Starts the statistics with the identifier when they are not running: from then on the usage
// traces are kept and submitted. Requests go through the update service unless a test gives
// its own.
void StartUsageStatistics(const QString& AID, TUsageStatisticsRequest ARequest = {});
// Stops them and frees the collector; nothing is traced until the next start.
void StopUsageStatistics();
// The running collector, or none while the statistics are off.
TUsageStatisticsCollector* AppUsageStatistics();

#include "coregui/uibase/usage_trace.h"

#include <QStringList>

namespace {

TUsageTraceRecorder& Recorder() {
  static TUsageTraceRecorder recorder;
  return recorder;
}

QStringList& Prefixes() {
  static QStringList prefixes;
  return prefixes;
}

void Record(TUsageTraceKind kind, const QString& name, const QVariant& value) {
  if (!Recorder()) return;
  QStringList parts = Prefixes();
  parts.removeAll(QString());
  parts << name;
  Recorder()(kind, parts.join(u'.'), value);
}

}  // namespace

TUsageTraceRecorder TUsageStatistics::SetRecorder(TUsageTraceRecorder recorder) {
  std::swap(Recorder(), recorder);
  return recorder;
}

void TUsageStatistics::Trace(const QString& name) { Record(TUsageTraceKind::Plain, name, QVariant()); }
void TUsageStatistics::TraceValue(const QString& name, const QVariant& value) {
  Record(TUsageTraceKind::Value, name, value);
}
void TUsageStatistics::TraceAction(const QString& name, const QVariant& value) {
  Record(TUsageTraceKind::Action, name, value);
}
void TUsageStatistics::TracePrefixPush(const QString& prefix) { Prefixes().append(prefix); }
void TUsageStatistics::TracePrefixPop() {
  if (!Prefixes().isEmpty()) Prefixes().removeLast();
}

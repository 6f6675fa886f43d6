/*
 * Passes named traces to the one installed recorder. The recorder, the prefixes and the start
 * times are function-local statics shared by all calls; the Trace methods meet in Record, which
 * joins the prefixes, and a timing is traced as an ordinary value when it ends.
 */
#include "coregui/uibase/usage_trace.h"

#include "coregui/uibase/edit_form.h"

#include <QElapsedTimer>
#include <QList>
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

QList<QElapsedTimer>& StartTimes() {
  static QList<QElapsedTimer> times;
  return times;
}

void Record(TUsageTraceKind kind, const QString& name, const QVariant& value) {
  if (!Recorder()) return;
  Recorder()(kind, UsageTracePrefix() + name, value);
}

}  // namespace

QString UsageTracePrefix() {
  QString prefix;
  for (const QString& part : Prefixes()) {
    // An empty prefix pushed first yields a lone "."; after "A." it adds nothing.
    prefix += part;
    if (!prefix.endsWith(u'.')) prefix += u'.';
  }
  return prefix;
}

QString UsageTraceValueText(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: return GeneralFloatText(value.toDouble());
    default: return value.toString();
  }
}

TUsageTraceRecorder TUsageStatistics::SetRecorder(TUsageTraceRecorder recorder) {
  // After the swap the parameter holds the former recorder, so the caller can put it back later.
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

void TUsageStatistics::TraceTimeStart() {
  if (!Recorder()) return;
  StartTimes().append(QElapsedTimer());
  StartTimes().last().start();
}

void TUsageStatistics::TraceTimeEnd(const QString& label) {
  // The recorder is not asked here: a start is popped even if its recorder has gone since, and
  // TraceValue then records nothing.
  if (StartTimes().isEmpty()) return;
  // 1,500,000,000 ns are traced as 1.5.
  const double seconds = static_cast<double>(StartTimes().takeLast().nsecsElapsed()) * 1e-9;
  TraceValue(label, seconds);
}

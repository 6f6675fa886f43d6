#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Usage traces of user commands under dotted names. They reach a recorder only when the usage
// statistics are switched on and have installed one; otherwise every call does nothing.

#include <QString>
#include <QVariant>

#include <functional>

enum class TUsageTraceKind { Plain, Value, Action };

// Receives each trace with the pushed prefixes already joined to its name.
using TUsageTraceRecorder = std::function<void(TUsageTraceKind kind, const QString& name, const QVariant& value)>;

// The pushed prefixes joined in push order, each followed by "." unless the text so far ends
// with one: "AppStart" and "Menu." give "AppStart.Menu.".
QString UsageTracePrefix();
// A traced value as text: Booleans "True" or "False", integers in decimal, floating-point
// numbers in the general form with the application's decimal separator.
QString UsageTraceValueText(const QVariant& value);

class TUsageStatistics {
 public:
  // Installs a recorder (none switches tracing off) and returns the one it replaces.
  static TUsageTraceRecorder SetRecorder(TUsageTraceRecorder recorder);

  static void Trace(const QString& name);
  static void TraceValue(const QString& name, const QVariant& value);
  static void TraceAction(const QString& name, const QVariant& value);
  // Prefixes nest; their joined text heads the names traced until their pops.
  static void TracePrefixPush(const QString& prefix);
  static void TracePrefixPop();
  // A stack of start times: the end records "<label> = <elapsed seconds>" of the latest start.
  // Nothing is pushed while no recorder is installed.
  static void TraceTimeStart();
  static void TraceTimeEnd(const QString& label);
};

// Measures its own lifetime, so an exception still ends the measurement.
class TTraceTimeGuard {
 public:
  explicit TTraceTimeGuard(QString label) : FLabel(std::move(label)) { TUsageStatistics::TraceTimeStart(); }
  ~TTraceTimeGuard() { TUsageStatistics::TraceTimeEnd(FLabel); }
  TTraceTimeGuard(const TTraceTimeGuard&) = delete;
  TTraceTimeGuard& operator=(const TTraceTimeGuard&) = delete;

 private:
  QString FLabel;
};

// Pushes a prefix for the lifetime of the guard, so an exception cannot leave it pushed.
class TTracePrefixGuard {
 public:
  explicit TTracePrefixGuard(const QString& prefix) { TUsageStatistics::TracePrefixPush(prefix); }
  ~TTracePrefixGuard() { TUsageStatistics::TracePrefixPop(); }
  TTracePrefixGuard(const TTracePrefixGuard&) = delete;
  TTracePrefixGuard& operator=(const TTracePrefixGuard&) = delete;
};

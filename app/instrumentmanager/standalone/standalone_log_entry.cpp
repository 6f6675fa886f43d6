/*
 * Turns the JSON parameters of a log event into display text and a status. ReadStandaloneLogEntry
 * looks the text up through the caller's textOf, collects the values as strings and 64-bit
 * integers, and hands both to FormatTextChecked, which matches the fields against the arguments
 * before it lets FormatText run. The entry is filled step by step, so an early return hands back
 * what was set by then.
 */
#include "instrumentmanager/standalone/standalone_log_entry.h"

#include "objectmodel/values/text_format.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <optional>

namespace {

bool IsLogInteger(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return true;
    default: return false;
  }
}

// A JSON number that is a whole number within 64 bits.
std::optional<qint64> LogInteger(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  // Up to 9.0e15, which is below 2^53 (about 9.007e15), a double holds whole numbers exactly, so
  // the cast loses nothing: 3.0 gives 3, while 2.5 gives no value.
  if (std::trunc(number) != number || std::abs(number) > 9.0e15) return std::nullopt;
  return qint64(number);
}

}  // namespace

bool FormatTextChecked(const QString& format, const QVariantList& args, QString& text) {
  qsizetype next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') continue;
    // A lone "%" at the end has no field letter, and reading on would index past the format.
    if (++i == format.size()) return text = format, false;
    const QChar field = format[i];
    if (field == u'%') continue;
    const bool fits = next < args.size() && ((field == u's' && args[next].typeId() == QMetaType::QString) ||
                                             (field == u'd' && IsLogInteger(args[next])));
    if (!fits) return text = format, false;
    ++next;
  }
  // Assigned last, so format and text may be the same string, as in the call below. Arguments left
  // over after the last field do not fail the check.
  text = FormatText(format, args);
  return true;
}

TStandaloneLogEntry ReadStandaloneLogEntry(const QJsonValue& params,
                                           const std::function<QString(uint32_t id)>& textOf) {
  TStandaloneLogEntry entry;
  if (!params.isObject()) return entry;
  const QJsonObject object = params.toObject();
  const std::optional<qint64> id = LogInteger(object.value(QStringLiteral("KXID")));
  if (!id || *id < 0 || *id > qint64(UINT32_MAX)) return entry;
  entry.Text = textOf(uint32_t(*id));

  const QJsonValue values = object.value(QStringLiteral("VALUES"));
  if (!values.isUndefined()) {
    if (!values.isArray()) return entry;
    QVariantList args;
    for (const QJsonValue& element : values.toArray()) {
      const QJsonValue value = element.toObject().value(QStringLiteral("VALUE"));
      if (value.isString())
        args << value.toString();
      else if (const std::optional<qint64> number = LogInteger(value))
        args << *number;
    }
    // The result can be ignored: on a mismatch the text stays the raw format, and the status is
    // still read.
    FormatTextChecked(entry.Text, args, entry.Text);
  }

  const QJsonValue status = object.value(QStringLiteral("STATUS"));
  if (!status.isString()) return entry;
  const QString word = status.toString();
  if (word == u"INFO")
    entry.Status = msuOK;
  else if (word == u"WARNING")
    entry.Status = msuWarning;
  else if (word == u"ERROR")
    entry.Status = msuError;
  return entry;
}

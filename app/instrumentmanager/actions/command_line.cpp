#include "instrumentmanager/actions/command_line.h"

namespace {

bool IsCommandBlank(QChar c) { return c == u' ' || c == u'\t'; }

bool NeedsQuotes(const QString& argument) {
  if (argument.isEmpty()) return true;
  for (const QChar c : argument)
    if (IsCommandBlank(c) || c == u'"' || c == u'\\') return true;
  return false;
}

}  // namespace

std::optional<QStringList> SplitCommandLine(const QString& line) {
  QStringList arguments;
  QString current;
  bool inArgument = false;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      if (c == u'"') {
        quoted = false;
      } else if (c == u'\\' && i + 1 < line.size() && (line[i + 1] == u'"' || line[i + 1] == u'\\')) {
        current += line[++i];
      } else {
        current += c;
      }
    } else if (IsCommandBlank(c)) {
      if (inArgument) arguments << current;
      current.clear();
      inArgument = false;
    } else {
      inArgument = true;
      if (c == u'"') {
        quoted = true;
      } else if (c == u'\\') {
        if (++i == line.size()) return std::nullopt;
        current += line[i];
      } else {
        current += c;
      }
    }
  }
  if (quoted) return std::nullopt;
  if (inArgument) arguments << current;
  return arguments;
}

QString JoinCommandLine(const QStringList& arguments) {
  QStringList parts;
  for (const QString& argument : arguments) {
    if (!NeedsQuotes(argument)) {
      parts << argument;
      continue;
    }
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
      if (c == u'"' || c == u'\\') quoted += u'\\';
      quoted += c;
    }
    parts << quoted + u'"';
  }
  return parts.join(u' ');
}

#include "instrumentmanager/actions/action_parameters.h"

#include "instrumentmanager/actions/command_line.h"

#include <QRegularExpression>

namespace {

constexpr int32_t kMaxParameterDepth = 10;

const QRegularExpression& PlaceholderPattern() {
  static const QRegularExpression pattern(QStringLiteral("\\{([A-Z_][A-Z0-9_]*)\\}"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

}  // namespace

QString UnescapeText(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\\' && i + 1 < text.size()) {
      const QChar next = text[i + 1];
      if (next == u'n' || next == u't' || next == u'\\') {
        result += next == u'n' ? QStringLiteral("\r\n") : next == u't' ? QStringLiteral("\t") : QStringLiteral("\\");
        ++i;
        continue;
      }
    }
    result += c;
  }
  return result;
}

bool IsInstrumentSuppliedParameter(const QString& name) {
  return name == u"MeasurementName" || name == u"MeasurementNameExt" || name == u"MeasuringStatusMessage";
}

QString FileNameSafeValue(const QString& value) {
  if (value == u"." || value == u"..") return QStringLiteral("_");
  QString safe = value;
  safe.replace(u'/', u'_').replace(QChar(0), u'_');
  return safe;
}

QString RepeatedBalloonText(const QString& shownText, const QString& newText) {
  int64_t count = 1;
  if (shownText == newText) {
    count = 2;
  } else {
    static const QRegularExpression counted(QStringLiteral("^(.*) \\(([0-9]+)\\)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = counted.match(shownText);
    if (match.hasMatch() && match.captured(1) == newText) count = match.captured(2).toLongLong() + 1;
  }
  return count > 1 ? QStringLiteral("%1 (%2)").arg(newText).arg(count) : newText;
}

std::optional<QString> TActionParameters::Resolve(const QString& name) {
  struct TDepthGuard {
    int32_t& depth;
    explicit TDepthGuard(int32_t& d) : depth(++d) {}
    ~TDepthGuard() { --depth; }
  } guard(FDepth);
  if (FDepth >= kMaxParameterDepth) return QStringLiteral("{<error: nested parameter: %1>}").arg(name);
  return FResolver ? FResolver(name) : std::nullopt;
}

QString TActionParameters::Substitute(const QString& text) { return Substitute(text, false); }

QString TActionParameters::SubstituteInFileName(const QString& text) { return Substitute(text, true); }

QString TActionParameters::Substitute(const QString& text, bool fileName) {
  QString result;
  qsizetype last = 0;
  bool matched = false;
  for (QRegularExpressionMatchIterator it = PlaceholderPattern().globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    result += QStringView(text).mid(last, match.capturedStart() - last);
    const QString name = match.captured(1);
    if (const std::optional<QString> value = Resolve(name))
      result += fileName && IsInstrumentSuppliedParameter(name) ? FileNameSafeValue(*value) : *value;
    last = match.capturedEnd();
    matched = true;
  }
  if (!matched) return text;
  result += QStringView(text).mid(last);
  return result;
}

std::optional<QStringList> TActionParameters::SubstituteCommand(const QString& commandTemplate) {
  std::optional<QStringList> arguments = SplitCommandLine(commandTemplate);
  if (!arguments) return std::nullopt;
  for (QString& argument : *arguments) argument = Substitute(argument);
  return arguments;
}

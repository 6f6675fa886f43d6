/*
 * Evaluates typed texts through Evaluated, which makes a fresh evaluator per call, so no state
 * carries over between texts. The throwing functions read their result from the evaluator it
 * returns; the Try forms run those functions inside Succeeds, which turns a throw into false.
 * EvaluateToInt goes the other way and is built on TryEvaluateToInt64. The last two functions work
 * on the text itself and evaluate nothing.
 */
#include "objectmodel/values/expression_front_ends.h"

#include "objectmodel/values/expression_evaluator.h"

#include <algorithm>

namespace {

TExpressionEvaluator Evaluated(const QString& text, bool allowUnit) {
  TExpressionEvaluator evaluator;
  evaluator.SetExpression(text);
  evaluator.SetAllowUnit(allowUnit);
  evaluator.Calculate();
  return evaluator;
}

template <typename F>
bool Succeeds(F&& f) {
  try {
    f();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

double EvaluateToFloat(const QString& text) { return Evaluated(text, false).ResultValue().toDouble(); }

int64_t EvaluateToInt64(const QString& text) { return Evaluated(text, false).ResultAsInt64(); }

int32_t EvaluateToInt(const QString& text) {
  int64_t value = 0;
  if (!TryEvaluateToInt64(text, value))
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  // The unsigned steps keep just the low 32 bits: 4294967295 becomes -1 and 4294967296 becomes 0.
  return int32_t(uint32_t(uint64_t(value)));
}

void EvaluateWithUnit(const QString& text, double& value, QString& unitText, QString& valueText) {
  unitText.clear();
  valueText.clear();
  const TExpressionEvaluator e = Evaluated(text, true);
  value = e.ResultValue().toDouble();
  unitText = e.UnitExpression();
  valueText = e.ValueExpression();
}

void EvaluateToInt64WithUnit(const QString& text, int64_t& value, QString& unitText, QString& valueText) {
  unitText.clear();
  valueText.clear();
  const TExpressionEvaluator e = Evaluated(text, true);
  // May throw even after Calculate succeeded, so it runs before the assignments: on failure both
  // texts stay empty and value is unchanged.
  value = e.ResultAsInt64();
  unitText = e.UnitExpression();
  valueText = e.ValueExpression();
}

bool TryEvaluateToFloat(const QString& text, double& value) {
  double v = 0;
  if (!Succeeds([&] { v = EvaluateToFloat(text); })) return false;
  value = v;
  return true;
}

bool TryEvaluateToInt(const QString& text, int32_t& value) {
  int32_t v = 0;
  if (!Succeeds([&] { v = EvaluateToInt(text); })) return false;
  value = v;
  return true;
}

bool TryEvaluateToInt64(const QString& text, int64_t& value) {
  int64_t v = 0;
  if (!Succeeds([&] { v = EvaluateToInt64(text); })) return false;
  value = v;
  return true;
}

bool IsNumberExpression(const QString& text) {
  bool isNumber = false;
  // Success alone is not enough: "1+2" evaluates, yet is no single number.
  return Succeeds([&] { isNumber = Evaluated(text, false).IsNumber(); }) && isNumber;
}

QString ExpressionErrorText(const QString& text, const std::exception& e) {
  const auto* positioned = dynamic_cast<const EExpressionErrorPos*>(&e);
  if (!positioned || text.isEmpty()) return text;
  // FPos is 1-based, so left(at) ends with the character to mark: 3 in "2*x" puts the line after
  // the x. The clamp keeps a position just behind the text at its end.
  const qsizetype at = std::clamp<qsizetype>(positioned->FPos, 0, text.size());
  return text.left(at) + QChar(0x0332) + text.mid(at);
}

QString NegateExpressionText(const QString& text) {
  qsizetype start = 0;
  while (start < text.size() && text[start].unicode() <= 0x20) ++start;
  const QString rest = text.mid(start);
  if (rest.isEmpty()) return rest;
  if (rest[0] == u'-') return rest.mid(1);
  if (rest[0] >= u'0' && rest[0] <= u'9') return u'-' + rest;
  return QStringLiteral("-1 * ") + rest;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary UTF-8 text as a typed number, with and without a unit after it. Errors must be
// the evaluator's own, name a character of the text, and agree with the Try front ends.

#include "fuzz_tolerate.h"
#include "objectmodel/values/expression_evaluator.h"
#include "objectmodel/values/expression_front_ends.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <exception>

namespace {

// True when the text evaluates; a positioned error points into the text or just behind it.
bool Evaluate(const QString& text, bool allowUnit) {
  TExpressionEvaluator evaluator;
  evaluator.SetExpression(text);
  evaluator.SetAllowUnit(allowUnit);
  try {
    evaluator.Calculate();
  } catch (const EExpressionErrorPos& e) {
    if (e.FPos < 0 || e.FPos > text.size() + 1) __builtin_trap();
    ExpressionErrorText(text, e);
    return false;
  } catch (const Exception& e) {
    ExpressionErrorText(text, e);
    return false;
  }
  Tolerate([&] { evaluator.ResultAsInt64(); });
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  double value = 0;
  if (Evaluate(text, false) != TryEvaluateToFloat(text, value)) __builtin_trap();
  Evaluate(text, true);
  IsNumberExpression(text);
  Evaluate(NegateExpressionText(text), false);
  return 0;
}

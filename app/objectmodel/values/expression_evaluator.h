#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Evaluation of the numbers users type: decimal and hexadecimal numbers with SI and binary
// prefixes, + - * / ^, parentheses, functions and constants, and optionally a unit after the
// value. One evaluator serves one text; positions are 1-based UTF-16 indices.

#include "core/objects/exception.h"

#include <QString>
#include <QVariant>

#include <cstdint>

class EExpressionError : public Exception {
 public:
  using Exception::Exception;
};

// An error at a known character of the expression, so that an editor can mark it.
class EExpressionErrorPos : public EExpressionError {
 public:
  EExpressionErrorPos(const QString& message, int32_t pos) : EExpressionError(message), FPos(pos) {}
  static EExpressionErrorPos CreatePos(const QString& msg, const QVariantList& args, int32_t pos);
  int32_t FPos;
};

class TExpressionEvaluator {
 public:
  const QString& Expression() const { return fExpression; }
  void SetExpression(const QString& expression) { fExpression = expression; }
  bool AllowUnit() const { return FAllowUnit; }
  void SetAllowUnit(bool allow) { FAllowUnit = allow; }

  // Evaluates Expression; the result is a qlonglong, an int (ceil and floor) or a double.
  QVariant Calculate();
  // Integer results as they are, doubles rounded half to even; a plain non-integral number
  // ("1.5") and values outside the 64-bit range raise EConvertError.
  int64_t ResultAsInt64() const;

  bool IsNumber() const { return FIsNumber; }
  const QVariant& ResultValue() const { return FResultValue; }
  const QString& UnitExpression() const { return FUnitExpression; }
  const QString& ValueExpression() const { return FValueExpression; }
  int32_t Position() const { return position_; }

 private:
  struct Value;

  Value ReadExpression();
  Value ReadTerm();
  Value ReadPower();
  Value ReadUnary();
  Value ReadPrimary();
  Value ReadDecimal();
  Value ReadHex();
  Value ReadName();
  // namePosition: where the function's name starts, for errors of its result.
  Value CallFunction(const QString& name, int32_t namePosition, const QList<Value>& args, bool hadParenthesis);

  void Next();
  void NextToken();
  void SkipBlanks();
  QChar Current() const { return current_; }
  QChar Peek() const;
  [[noreturn]] void RaisePos(uint32_t id, const QString& fallback, bool withChar) const;
  [[noreturn]] void RaiseNumberTooLarge(int32_t pos) const;
  bool ReadFractionDigits(int64_t& mantissa, int64_t& decimals);

  QString fExpression;
  bool FIsNumber = false;
  QVariant FResultValue;
  QString FUnitExpression;
  QString FValueExpression;
  bool FAllowUnit = false;
  int32_t position_ = 0;
  int32_t nesting_ = 0;  // expressions being read: parentheses and function arguments
  QChar current_;
};

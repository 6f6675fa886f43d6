#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The ways callers evaluate typed numbers: each call makes one evaluator and frees it again.

#include <QString>

#include <cstdint>
#include <exception>

double EvaluateToFloat(const QString& text);
int64_t EvaluateToInt64(const QString& text);
// The low 32 bits of EvaluateToInt64; every error becomes EConvertError naming the text.
int32_t EvaluateToInt(const QString& text);
// Units allowed after the value; unitText and valueText are emptied before evaluating.
void EvaluateWithUnit(const QString& text, double& value, QString& unitText, QString& valueText);
void EvaluateToInt64WithUnit(const QString& text, int64_t& value, QString& unitText, QString& valueText);

// The Try forms turn every error into false and leave value untouched then.
bool TryEvaluateToFloat(const QString& text, double& value);
bool TryEvaluateToInt(const QString& text, int32_t& value);
bool TryEvaluateToInt64(const QString& text, int64_t& value);
// A single number, optionally signed or in parentheses, without operators or names.
bool IsNumberExpression(const QString& text);

// Marks the character at which a positioned error was found by a combining low line after it.
QString ExpressionErrorText(const QString& text, const std::exception& e);
// An expression text for the negated value: "-" removed or put in front, else "-1 * " in front.
QString NegateExpressionText(const QString& text);

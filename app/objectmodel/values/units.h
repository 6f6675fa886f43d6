#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Units of measure as UTF-16 texts in their internal English form ("V/s", "(V*A)²"): parsed
// into elements with exponents, combined, simplified by reduction rules, compared and shown in
// the user's language. The empty text is dimensionless, "?" the unknown unit.

#include "core/objects/exception.h"

#include <QList>
#include <QString>
#include <QStringList>

class EKxUnit : public Exception {
 public:
  EKxUnit() : Exception(QStringLiteral("Unit error.")) {}

 protected:
  using Exception::Exception;
};

class EKXUInvalid : public EKxUnit {
 public:
  EKXUInvalid() : EKxUnit(QStringLiteral("Invalid unit.")) {}
  explicit EKXUInvalid(const QString& unit) : EKxUnit(QStringLiteral("Invalid unit \"%1\".").arg(unit)) {}

 protected:
  struct FullMessage {};
  EKXUInvalid(FullMessage, const QString& message) : EKxUnit(message) {}
};

class EKXUOperatorMissingBeforeParenthesis : public EKXUInvalid {
 public:
  EKXUOperatorMissingBeforeParenthesis()
      : EKXUInvalid(FullMessage{}, QStringLiteral("Invalid unit: operator missing before \"(\".")) {}
  explicit EKXUOperatorMissingBeforeParenthesis(const QString& unit)
      : EKXUInvalid(FullMessage{}, QStringLiteral("Invalid unit \"%1\": operator missing before \"(\".").arg(unit)) {}
};

struct TUnitElement {
  QString wsUnit;
  float rPower = 1;
};
using TUnitElementDynArray = QList<TUnitElement>;

// Parsing and checking; the parse raises EKXUInvalid and its kin.
TUnitElementDynArray ParseUnit(const QString& text);
// Merges elements of the same name at the first one's place and drops zero exponents.
void CombineUnitElements(TUnitElementDynArray& elements);
QString UnitElementsToText(const TUnitElementDynArray& elements);
void CheckUnit(const QString& text);
QString CheckedUnit(const QString& text);
QString CheckedUnitDef(const QString& text, const QString& defaultUnit);
// Interface of this area; no caller in the program yet.
QString UnitText(const QString& text);
// The simplified text, or text unchanged when it cannot be parsed.
QString SimplifyUnit(const QString& text);

// Building; with simplify the result goes through SimplifyUnit.
QString UnitMultiply(const QStringList& units, bool simplify = false);
QString UnitDivide(const QString& a, const QString& b, bool simplify = false);
QString UnitReciprocal(const QString& a, bool simplify = false);
QString UnitPower(const QString& a, int32_t n, bool simplify = false);
QString UnitSqrt(const QString& a, bool simplify = false);
QString LogUnit(const QString& a, double base, bool simplify = false);
QString ScaledUnit(double factor, const QString& a, bool simplify = false);
QString DecibelUnit(const QString& a);
QString AddUnitSuffix(const QString& a);
QString RemoveUnitSuffix(const QString& a);
QString Parenthesize(const QString& a);
QString ParenthesizeIfCompound(const QString& a);
QString ParenthesizeForPower(const QString& a);

// Tests.
bool HasUnitOperator(const QString& a);
bool HasExponentOrFunction(const QString& a);
bool IsFullyParenthesized(const QString& a);
bool UnitsEqual(const QString& a, const QString& b);
bool UnitsDiffer(const QString& a, const QString& b);
// Interface of this area; no caller in the program yet.
bool UnitsEqualIgnoringSuffix(const QString& a, const QString& b);
bool IsEmptyUnit(const QString& a);
bool IsUnknownUnit(const QString& a);
bool IsKnownUnit(const QString& a);
bool IsLogarithmicUnit(const QString& a);
bool IsPowerUnit(const QString& a);
bool IsLinearUnit(const QString& a);
bool EndsWithText(const QString& text, const QString& suffix);
int32_t IndexOfUnit(const QStringList& units, const QString& a);
// The only unit whose display text starts with typed, else -1.
int32_t IndexOfUnitByPrefix(const QStringList& units, const QString& typed);

// Display: whole units are translated, compound texts stay as they are.
QString UnitToUIString(const QString& a);
// The same without a copy, for texts made in bulk: valid while a and the unit texts stay.
const QString& UnitShownAs(const QString& a);
QString UnitFromUIString(const QString& text);
QString UnitSeparator(const QString& a);
bool UnitTakesSeparator(const QString& a);
QString JoinValueAndUnit(const QString& valueText, const QString& a);
// The same in place: the value text from valueStart on, and the unit shown after it.
void AppendJoinedUnit(QString& text, qsizetype valueStart, const QString& a);
QString ValueWithUnitToUIString(const QString& valueText, const QString& a);

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Range values: a low and a high bound in one variant, shown and typed as "low .. high". They
// shift, scale and negate with numbers, compare only for (near) equality, and are not ordered.

#include "core/objects/exception.h"
#include "objectmodel/items/published_class.h"

#include <QMetaType>
#include <QVariant>

inline const QString kRangeSeparator = QStringLiteral("..");

// Raises EConvertError for a text that is no range, showing the expected form.
[[noreturn]] void InvalidRangeText();

class TRangeData : public TPublishedObject {
 public:
  explicit TRangeData(double value = 0) : TRangeData(value, value) {}
  TRangeData(double low, double high);
  // Parses "low .. high"; raises EConvertError for any other text.
  explicit TRangeData(const QString& text);
  TRangeData(const TRangeData&) = default;
  TRangeData& operator=(const TRangeData&) = default;
  virtual ~TRangeData() = default;

  const TPublishedClass* PublishedClass() const override;

  double Low() const { return FLow; }
  double High() const { return FHigh; }
  // A bound of magnitude at most 1e-12 is stored as exactly 0.
  void SetLow(double value);
  void SetHigh(double value);
  QString AsString() const;
  // Each bound is evaluated as an expression; raises EConvertError showing the expected form.
  void SetAsString(const QString& text);

  void DoAdd(double x);
  void DoInvAdd(double x) { DoAdd(x); }
  void DoSubtract(double x);
  // Interface of this area; no caller in the program yet.
  void DoInvSubtract(double x);
  void DoMultiply(double x);
  void DoInvMultiply(double x) { DoMultiply(x); }
  // Raises EDivByZero "Division by zero" for a divisor of magnitude at most 1e-12.
  void DoDivide(double x);
  void DoNegate();
  bool IsZero() const;
  // Each bound within max(min(|a|, |b|) * 1e-12, 1e-12) of the other's.
  bool IsEqualTo(const TRangeData& right) const { return IsEqualTo(right.FLow, right.FHigh); }
  bool IsEqualTo(double low, double high) const;
  bool IsEqualTo(const QString& text) const;

 private:
  double FLow = 0;
  double FHigh = 0;
};
Q_DECLARE_METATYPE(TRangeData)

// The operators a variant operation names.
enum class TVarOp {
  opAdd,
  opSubtract,
  opMultiply,
  opDivide,
  opIntDivide,
  opModulus,
  opNegate,
  opNot,
  opCmpEQ,
  opCmpNE,
  opCmpLT,
  opCmpLE,
  opCmpGT,
  opCmpGE
};

int VarRange();
QVariant VarRangeCreate(double low, double high);
void VarRangeCreateFromData(QVariant& v, const TRangeData& data);
bool VarIsRange(const QVariant& v);
// A copy of a range; a text is parsed, any other value x gives x .. x.
TRangeData VarAsRange(const QVariant& v);
QVariant VarAsRangeVariant(const QVariant& v);
double VarRangeLow(const QVariant& v);
double VarRangeHigh(const QVariant& v);
// Late-bound access to the published bounds ("Low", "High", any case) of the range a variant
// holds. A variant that holds no range raises EVariantError; an unknown name raises Exception.
QVariant VarRangeGetProperty(const QVariant& v, const QString& name);
void VarRangeSetProperty(QVariant& v, const QString& name, const QVariant& value);
// A range as text; any other target type is an invalid cast (EVariantError).
QVariant VarRangeCastTo(const QVariant& range, QMetaType type);
// Arithmetic with a range on either side, with the promotions of the variant system; every
// combination not defined raises EVariantError "Invalid variant operation".
QVariant VarRangeBinaryOp(const QVariant& left, const QVariant& right, TVarOp op);
QVariant VarRangeUnaryOp(const QVariant& right, TVarOp op);
bool VarRangeCompareOp(const QVariant& left, const QVariant& right, TVarOp op);
// True when there is no range or both bounds are zero.
bool VarRangeIsClear(const QVariant& v);

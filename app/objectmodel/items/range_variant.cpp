#include "objectmodel/items/range_variant.h"

#include "core/resources/text_ids.h"
#include "core/routines/variant_array.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/math_errors.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/text_format.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kZeroTolerance = 1e-12;

double Snapped(double value) { return std::fabs(value) <= kZeroTolerance ? 0 : value; }

bool NearlyEqual(double a, double b) {
  return std::fabs(a - b) <= std::max(std::min(std::fabs(a), std::fabs(b)) * kZeroTolerance, kZeroTolerance);
}

[[noreturn]] void InvalidOperation() { throw EVariantError(QStringLiteral("Invalid variant operation")); }

double ToDouble(const QVariant& v) {
  double d = 0;
  published_detail::FromVariant(v, d);
  return d;
}

QVariant FromRange(const TRangeData& r) { return QVariant::fromValue(r); }

}  // namespace

void InvalidRangeText() {
  const QString format = TextOrDefault(KXID_INVALID_RANGE, QStringLiteral("Invalid range, expected a text like %s."));
  throw EConvertError(FormatText(format, {QStringLiteral("\"-20 .. 40\"")}));
}

TRangeData::TRangeData(double low, double high) {
  SetLow(low);
  SetHigh(high);
}

TRangeData::TRangeData(const QString& text) { SetAsString(text); }

const TPublishedClass* TRangeData::PublishedClass() const {
  static const TPublishedClass cls = [] {
    TPublishedClass c(QStringLiteral("TRangeData"));
    c.Publish<TRangeData>()
        .Property("Low", &TRangeData::Low, &TRangeData::SetLow)
        .Property("High", &TRangeData::High, &TRangeData::SetHigh);
    return c;
  }();
  return &cls;
}

void TRangeData::SetLow(double value) { FLow = Snapped(value); }
void TRangeData::SetHigh(double value) { FHigh = Snapped(value); }

QString TRangeData::AsString() const {
  // The high bound keeps the blank that stands in front of an empty prefix.
  return FloatToEngString(FLow, 6, 3, 0).trimmed() + u' ' + kRangeSeparator + u' ' + FloatToEngString(FHigh, 6, 3, 0);
}

void TRangeData::SetAsString(const QString& text) {
  const qsizetype at = text.indexOf(kRangeSeparator);
  if (at < 0) InvalidRangeText();
  double low = 0;
  double high = 0;
  if (!TryEvaluateToFloat(text.left(at), low) || !TryEvaluateToFloat(text.mid(at + kRangeSeparator.size()), high))
    InvalidRangeText();
  SetLow(low);
  SetHigh(high);
}

void TRangeData::DoAdd(double x) {
  SetLow(FLow + x);
  SetHigh(FHigh + x);
}
void TRangeData::DoSubtract(double x) {
  SetLow(FLow - x);
  SetHigh(FHigh - x);
}
void TRangeData::DoInvSubtract(double x) {
  SetLow(x - FLow);
  SetHigh(x - FHigh);
}
void TRangeData::DoMultiply(double x) {
  SetLow(FLow * x);
  SetHigh(FHigh * x);
}
void TRangeData::DoDivide(double x) {
  if (std::fabs(x) <= kZeroTolerance) throw EDivByZero();
  SetLow(FLow / x);
  SetHigh(FHigh / x);
}
void TRangeData::DoNegate() {
  SetLow(-FLow);
  SetHigh(-FHigh);
}

bool TRangeData::IsZero() const { return std::fabs(FLow) <= kZeroTolerance && std::fabs(FHigh) <= kZeroTolerance; }

bool TRangeData::IsEqualTo(double low, double high) const { return NearlyEqual(FLow, low) && NearlyEqual(FHigh, high); }

bool TRangeData::IsEqualTo(const QString& text) const { return AsString().compare(text, Qt::CaseInsensitive) == 0; }

int VarRange() {
  static const int id = [] {
    QMetaType::registerConverter<TRangeData, QString>(&TRangeData::AsString);
    return qMetaTypeId<TRangeData>();
  }();
  return id;
}

QVariant VarRangeCreate(double low, double high) { return FromRange(TRangeData(low, high)); }

void VarRangeCreateFromData(QVariant& v, const TRangeData& data) {
  v.clear();
  v = FromRange(data);
}

bool VarIsRange(const QVariant& v) { return v.typeId() == VarRange(); }

TRangeData VarAsRange(const QVariant& v) {
  if (VarIsRange(v)) return v.value<TRangeData>();
  if (VarIsText(v) || v.typeId() == QMetaType::QByteArray) return TRangeData(v.toString());
  return TRangeData(ToDouble(v));
}

QVariant VarAsRangeVariant(const QVariant& v) { return FromRange(VarAsRange(v)); }

double VarRangeLow(const QVariant& v) { return VarAsRange(v).Low(); }
double VarRangeHigh(const QVariant& v) { return VarAsRange(v).High(); }

QVariant VarRangeGetProperty(const QVariant& v, const QString& name) {
  if (!VarIsRange(v)) InvalidOperation();
  const TRangeData data = v.value<TRangeData>();
  return GetPublishedPropertyValue(&data, name);
}

void VarRangeSetProperty(QVariant& v, const QString& name, const QVariant& value) {
  if (!VarIsRange(v)) InvalidOperation();
  // Written on a copy, so a failed write leaves the variant as it was.
  TRangeData data = v.value<TRangeData>();
  SetPublishedPropertyValue(&data, name, value);
  v = FromRange(data);
}

QVariant VarRangeCastTo(const QVariant& range, QMetaType type) {
  if (type.id() == QMetaType::QString) return VarAsRange(range).AsString();
  if (type.id() == QMetaType::QByteArray) return VarAsRange(range).AsString().toLocal8Bit();
  throw EVariantError(QStringLiteral("Invalid variant type conversion"));
}

QVariant VarRangeBinaryOp(const QVariant& left, const QVariant& right, TVarOp op) {
  if (VarIsRange(left) && !VarIsRange(right)) {
    const bool arithmetic =
        op == TVarOp::opAdd || op == TVarOp::opSubtract || op == TVarOp::opMultiply || op == TVarOp::opDivide;
    if (!arithmetic) InvalidOperation();  // the right side became a range or a plain number
    TRangeData result = left.value<TRangeData>();
    const double x = ToDouble(right);
    switch (op) {
      case TVarOp::opAdd: result.DoAdd(x); break;
      case TVarOp::opSubtract: result.DoSubtract(x); break;
      case TVarOp::opMultiply: result.DoMultiply(x); break;
      default: result.DoDivide(x); break;
    }
    return FromRange(result);
  }
  if (VarIsRange(right) && !VarIsRange(left)) {
    const TRangeData range = right.value<TRangeData>();
    if (op == TVarOp::opAdd && (VarIsText(left) || left.typeId() == QMetaType::QByteArray))
      return left.toString() + range.AsString();
    if (op != TVarOp::opAdd && op != TVarOp::opMultiply) InvalidOperation();
    TRangeData result = range;
    const double x = ToDouble(left);
    if (op == TVarOp::opAdd)
      result.DoInvAdd(x);
    else
      result.DoInvMultiply(x);
    return FromRange(result);
  }
  InvalidOperation();
}

QVariant VarRangeUnaryOp(const QVariant& right, TVarOp op) {
  if (!VarIsRange(right) || op != TVarOp::opNegate) InvalidOperation();
  TRangeData result = right.value<TRangeData>();
  result.DoNegate();
  return FromRange(result);
}

bool VarRangeCompareOp(const QVariant& left, const QVariant& right, TVarOp op) {
  if (!VarIsRange(left) || !VarIsRange(right)) InvalidOperation();
  const bool equal = left.value<TRangeData>().IsEqualTo(right.value<TRangeData>());
  if (op == TVarOp::opCmpEQ) return equal;
  if (op == TVarOp::opCmpNE) return !equal;
  InvalidOperation();
}

bool VarRangeIsClear(const QVariant& v) { return !VarIsRange(v) || v.value<TRangeData>().IsZero(); }

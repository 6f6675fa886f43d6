/*
 * Converts between native and displayed values and finds a property's limits in both forms. Limit
 * asks the attributes before TypeLimit; the result is then scaled by Scaled as a variant, by
 * ScaledRange as doubles or by ScaledRangeInt64 as integers. Nothing is cached here: gain and
 * offset are read from the property again on each call. Unscaled values skip the arithmetic, which
 * would turn plain integers into doubles.
 */
#include "objectmodel/items/property_scaling.h"

#include "core/routines/variant_array.h"
#include "objectmodel/items/item_exceptions.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/range_variant.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kMaxSingle = 3.4028234663852886e38;
constexpr double kMaxDouble = 1.7976931348623157e308;
// The comp type's minimum is one above the lowest 64-bit integer.
constexpr int64_t kMaxComp = std::numeric_limits<int64_t>::max();

// The attribute's value as a double, or fallback when the property has no such attribute.
double AttributeDouble(IKxProperty* property, const QString& name, double fallback) {
  QVariant v;
  return TryGetItemAttributeValue(property, name, v) ? AttributeValueToDouble(v) : fallback;
}

// The declared limit of the type; low selects the minimum.
QVariant TypeLimit(PTypeInfo kind, bool low) {
  if (!kind) return {};
  switch (kind->Kind) {
    case TTypeKind::tkInteger: {
      const int32_t v = low ? kind->MinValue : kind->MaxValue;
      // Unsigned limits are held in signed fields, so the bits are reinterpreted: a stored -1
      // reads as 4294967295.
      return IsUnsignedOrdinal(kind) ? QVariant(uint32_t(v)) : QVariant(v);
    }
    case TTypeKind::tkInt64: return QVariant(qlonglong(low ? kind->MinInt64Value : kind->MaxInt64Value));
    case TTypeKind::tkFloat:
      // The named types are tested before the float size because their limits are narrower. These
      // limits are native: 0 to 1 becomes 0 to 100 under the default gain of 100.
      if (IsNamed(kind, "TPercentage")) return low ? 0.0 : 1.0;
      if (IsNamed(kind, "TAngle")) return low ? -1.0 : 1.0;
      if (kind->FloatType == TFloatType::ftSingle) return low ? -kMaxSingle : kMaxSingle;
      if (kind->FloatType == TFloatType::ftComp) return QVariant(qlonglong(low ? -kMaxComp : kMaxComp));
      return low ? -kMaxDouble : kMaxDouble;
    case TTypeKind::tkVariant: return low ? -kMaxDouble : kMaxDouble;
    default: return {};
  }
}

QVariant Limit(IKxProperty* property, const char* name, bool low) {
  QVariant v;
  // A declared attribute is returned as it is, without a comparison with the type's own limit.
  if (TryGetItemAttributeValue(property, QString::fromLatin1(name), v)) return v;
  return TypeLimit(property->GetKind(), low);
}

// Variant arithmetic: a range value scales both of its ends.
QVariant Apply(const QVariant& value, double x, TVarOp op) {
  if (VarIsRange(value)) return VarRangeBinaryOp(value, x, op);
  const double v = AttributeValueToDouble(value);
  switch (op) {
    case TVarOp::opMultiply: return v * x;
    case TVarOp::opDivide: return v / x;
    case TVarOp::opSubtract: return v - x;
    default: return v + x;
  }
}

QVariant Scaled(IKxProperty* property, QVariant value) {
  if (VarIsEmpty(value)) return value;
  const double gain = PropertyGain(property);
  const double offset = PropertyOffset(property);
  // Neutral steps are skipped to keep the value's type: Apply returns a double for a plain value,
  // and integers beyond 2^53 could lose digits.
  if (gain != 1) value = Apply(value, gain, TVarOp::opMultiply);
  if (offset != 0) value = Apply(value, offset, TVarOp::opAdd);
  return value;
}

void ScaledRange(IKxProperty* property, const QVariant& low, const QVariant& high, double& min, double& max) {
  const double gain = PropertyGain(property);
  const double offset = PropertyOffset(property);
  // The ends are not swapped: with a gain of -1, the limits 1 and 10 become min -1 and max -10.
  min = AttributeValueToDouble(low) * gain + offset;
  max = AttributeValueToDouble(high) * gain + offset;
}

int64_t ToInt64Saturated(double d) {
  // NaN fails both comparisons below and would reach the cast, whose behaviour is then undefined.
  if (std::isnan(d)) return 0;
  // As a double this constant is 2^63, the first value that does not fit, hence >= and not >.
  if (d >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return int64_t(std::nearbyint(d));
}

int64_t LimitToInt64(const QVariant& v) {
  // Ordinals bypass double, which would round the largest 64-bit integer up to 2^63.
  if (VarIsOrdinal(v)) return VarToInt64(v);
  return ToInt64Saturated(AttributeValueToDouble(v));
}

void ScaledRangeInt64(IKxProperty* property, const QVariant& low, const QVariant& high, int64_t& min, int64_t& max) {
  // Without scaling, each limit is converted on its own, so ordinal limits stay exact; the path
  // below passes through doubles.
  if (PropertyGain(property) == 1 && PropertyOffset(property) == 0) {
    min = LimitToInt64(low);
    max = LimitToInt64(high);
    return;
  }
  double dMin = 0, dMax = 0;
  ScaledRange(property, low, high, dMin, dMax);
  min = ToInt64Saturated(dMin);
  max = ToInt64Saturated(dMax);
}

}  // namespace

double PropertyGain(IKxProperty* property) {
  const PTypeInfo kind = property->GetKind();
  const double typeDefault = IsNamed(kind, "TPercentage") ? 100 : IsNamed(kind, "TAngle") ? 360 : 1;
  // A declared gain replaces the type's default and is not multiplied with it: a percentage with
  // "Gain" 1 shows 0.25 as 0.25.
  return AttributeDouble(property, QStringLiteral("Gain"), typeDefault);
}

double PropertyOffset(IKxProperty* property) { return AttributeDouble(property, QStringLiteral("Offset"), 0); }

QVariant GetPropertyValueScaled(IKxProperty* property) { return Scaled(property, property->GetValue()); }

void SetPropertyValueScaled(IKxProperty* property, const QVariant& value) {
  const double gain = PropertyGain(property);
  const double offset = PropertyOffset(property);
  QVariant native = value;
  // Reverses Scaled, so the offset goes first: with gain 2 and offset 10, 30 becomes 20 and then
  // 10. Dividing first would give 5.
  if (offset != 0) native = Apply(native, offset, TVarOp::opSubtract);
  // A zero gain maps every value to the offset: no native value can be found back.
  if (gain == 0) throw EKXUIPropertyInvalidValue::CreateVal(value, QString());
  if (gain != 1) native = Apply(native, gain, TVarOp::opDivide);
  property->SetValue(native);
}

QVariant PropertyMin(IKxProperty* property) { return Limit(property, "Min", true); }
QVariant PropertyMax(IKxProperty* property) { return Limit(property, "Max", false); }

QVariant PropertyNativeMin(IKxProperty* property) {
  QVariant v;
  // Each native limit falls back on its own, so a declared NativeMin can be paired with the
  // ordinary Max.
  return TryGetItemAttributeValue(property, QStringLiteral("NativeMin"), v) ? v : PropertyMin(property);
}

QVariant PropertyNativeMax(IKxProperty* property) {
  QVariant v;
  return TryGetItemAttributeValue(property, QStringLiteral("NativeMax"), v) ? v : PropertyMax(property);
}

// An empty limit passes through Scaled unchanged, so callers must expect an empty variant here
// too.
QVariant PropertyMinScaled(IKxProperty* property) { return Scaled(property, PropertyMin(property)); }
QVariant PropertyMaxScaled(IKxProperty* property) { return Scaled(property, PropertyMax(property)); }

void PropertyRange(IKxProperty* property, double& min, double& max) {
  min = AttributeValueToDouble(PropertyMin(property));
  max = AttributeValueToDouble(PropertyMax(property));
}

void PropertyRangeScaled(IKxProperty* property, double& min, double& max) {
  ScaledRange(property, PropertyMin(property), PropertyMax(property), min, max);
}

void PropertyNativeRangeScaled(IKxProperty* property, double& min, double& max) {
  ScaledRange(property, PropertyNativeMin(property), PropertyNativeMax(property), min, max);
}

void PropertyRangeScaledInt64(IKxProperty* property, int64_t& min, int64_t& max) {
  ScaledRangeInt64(property, PropertyMin(property), PropertyMax(property), min, max);
}

void PropertyNativeRangeScaledInt64(IKxProperty* property, int64_t& min, int64_t& max) {
  // CanHavePresets asks for this range, while the preset lists are built from the Min and Max
  // range above.
  ScaledRangeInt64(property, PropertyNativeMin(property), PropertyNativeMax(property), min, max);
}

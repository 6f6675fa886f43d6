/*
 * Answers whether a property has a default, can be reset and is to be stored, and steps and
 * compares plain values. Two defaults live side by side: the "Default" attribute drives resetting,
 * while the one held by the IsStored attribute object made here drives storing. Neither stands in
 * for the other.
 */
#include "objectmodel/items/property_values.h"

#include "core/routines/variant_array.h"
#include "objectmodel/items/attribute_routines.h"
#include "objectmodel/items/attributes.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/range_variant.h"

#include <cmath>

namespace {
bool IsFloat(const QVariant& v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; }

bool SameValue(const QVariant& a, const QVariant& b) {
  if (VarIsRange(a) || VarIsRange(b)) return VarIsRange(a) && VarIsRange(b) && VarAsRange(a).IsEqualTo(VarAsRange(b));
  return VarEquals(a, b);
}

const QString kIsStored = QStringLiteral("IsStored");

// The flag is worked out at each read, so it follows the property's current value without being
// told of changes.
class TKxAttributeIsStoredUnlessDefault : public TKxCustomAttribute {
 public:
  TKxAttributeIsStoredUnlessDefault(IKxProperty* property, QVariant defaultValue, IInterface* controller)
      : TKxCustomAttribute(controller), FProperty(property), FDefault(std::move(defaultValue)) {
    SetItemName(kIsStored);
  }
  QVariant GetValue() override { return !SameValue(FProperty->GetValue(), FDefault); }
  PTypeInfo GetKind() override { return TypeInfoBoolean(); }
  const QVariant& DefaultValue() const { return FDefault; }

 private:
  IKxProperty* FProperty;  // not counted: the property owns its attributes
  QVariant FDefault;
};

}  // namespace

TKxCustomAttribute* NewIsStoredUnlessDefaultAttribute(IKxProperty* property, const QVariant& defaultValue,
                                                      IInterface* controller) {
  return NewObject<TKxAttributeIsStoredUnlessDefault>(property, defaultValue, controller);
}

bool TryGetPropertyStoredDefault(IKxProperty* property, QVariant& defaultValue) {
  const ComPtr<IKxAttribute> attribute = FindAttribute(QueryAs<IKxAttributeList>(property).get(), kIsStored);
  // An IsStored attribute of another class carries no default to hand out; defaultValue then stays
  // untouched.
  const auto* unlessDefault = dynamic_cast<const TKxAttributeIsStoredUnlessDefault*>(attribute.get());
  if (!unlessDefault) return false;
  defaultValue = unlessDefault->DefaultValue();
  return true;
}

bool PropertyHasDefault(IKxProperty* property) {
  QVariant v;
  return TryGetPropertyDefault(property, v);
}

bool TryGetPropertyDefault(IKxProperty* property, QVariant& defaultValue) {
  if (TryGetItemAttributeValue(property, QStringLiteral("Default"), defaultValue) && !VarIsEmpty(defaultValue))
    return true;
  defaultValue = QVariant();
  return false;
}

bool ResetPropertyToDefault(IKxProperty* property) {
  QVariant defaultValue;
  if (!TryGetPropertyDefault(property, defaultValue)) return false;
  property->SetValue(defaultValue);
  return true;
}

bool PropertyCanReset(IKxProperty* property) {
  QVariant defaultValue;
  // Without a default the answer is false even if IsResettable is true.
  if (!TryGetPropertyDefault(property, defaultValue)) return false;
  QVariant resettable;
  if (TryGetItemAttributeValue(property, QStringLiteral("IsResettable"), resettable))
    return AttributeValueToBool(resettable);
  return !SameValue(property->GetValue(), defaultValue);
}

bool PropertyIsStored(IKxProperty* property) {
  QVariant v;
  return TryGetItemAttributeValue(property, kIsStored, v) && !VarIsEmpty(v) && AttributeValueToBool(v);
}

// The decade is taken half a step ahead in the direction of travel, so that powers of ten work
// both ways: with step 1, 10 goes down to 9 (9.5 has decade 1) but up to 20, and 37 goes to 30 or
// 40.
double StepValue(double value, bool up, double step) {
  const double d = up ? 1 : -1;
  const double h = step / 2;
  // Keeps zero away from the logarithm below; 0.4 with step 1 gives 1 or -1.
  if (h == 0 ? std::fabs(value) <= 1e-12 : std::fabs(value) <= h) return d * step;
  const double m = std::fabs(value + d * h);
  const double p = std::pow(10.0, std::floor(std::log10(m)));
  const double effective = step > p ? step : p;
  // 0.3 / 0.1 comes out just below 3; without the 0.001 the step up would end at 0.3 again.
  if (up) return (std::floor(value / effective + 0.001) + 1) * effective;
  return (std::ceil(value / effective - 0.001) - 1) * effective;
}

bool PropertyValuesEqual(const QVariant& value1, const QVariant& value2, double tolerance) {
  if (SameValue(value1, value2)) return true;
  if (!IsFloat(value1) || !IsFloat(value2)) return false;
  const double a = value1.toDouble();
  const double b = value2.toDouble();
  // Relative to value1 alone: 1000 and 1000.05 are equal (tolerance 0.1). For a value1 of 0 it
  // stays 0, and the strict comparison then fails.
  if (tolerance == 0) tolerance = std::fabs(a) * 0.0001;
  return std::fabs(a - b) < tolerance;
}

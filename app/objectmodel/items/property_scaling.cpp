#include "objectmodel/items/property_scaling.h"

#include "core/routines/variant_array.h"
#include "objectmodel/items/attribute_routines.h"
#include "objectmodel/items/item_exceptions.h"
#include "objectmodel/items/published_class.h"

namespace {

// The attribute's value as a double, or fallback when the property has no such attribute.
double AttributeDouble(IKxProperty* property, const QString& name, double fallback) {
  ComPtr<IKxAttribute> attribute = FindAttribute(QueryAs<IKxAttributeList>(property).get(), name);
  if (!attribute) return fallback;
  double d = 0;
  published_detail::FromVariant(attribute->GetValue(), d);
  return d;
}

double ToDouble(const QVariant& v) {
  double d = 0;
  published_detail::FromVariant(v, d);
  return d;
}

}  // namespace

double PropertyGain(IKxProperty* property) {
  const PTypeInfo kind = property->GetKind();
  const double typeDefault = kind == TypeInfoPercentage() ? 100 : kind == TypeInfoAngle() ? 360 : 1;
  return AttributeDouble(property, QStringLiteral("Gain"), typeDefault);
}

double PropertyOffset(IKxProperty* property) { return AttributeDouble(property, QStringLiteral("Offset"), 0); }

QVariant GetPropertyValueScaled(IKxProperty* property) {
  QVariant value = property->GetValue();
  if (VarIsEmpty(value)) return value;
  const double gain = PropertyGain(property);
  const double offset = PropertyOffset(property);
  if (gain != 1) value = ToDouble(value) * gain;
  if (offset != 0) value = ToDouble(value) + offset;
  return value;
}

void SetPropertyValueScaled(IKxProperty* property, const QVariant& value) {
  const double gain = PropertyGain(property);
  const double offset = PropertyOffset(property);
  QVariant native = value;
  if (offset != 0) native = ToDouble(native) - offset;
  // A zero gain maps every value to the offset: no native value can be found back.
  if (gain == 0) throw EKXUIPropertyInvalidValue::CreateVal(value, QString());
  if (gain != 1) native = ToDouble(native) / gain;
  property->SetValue(native);
}

#include "coregui/uibase/property_user_value.h"

#include "coregui/uibase/edit_float_dialog.h"
#include "coregui/uibase/usage_trace.h"
#include "core/routines/variant_array.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_scaling.h"
#include "objectmodel/values/units.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

TUserDefinedValueEditor& Editor() {
  static TUserDefinedValueEditor editor;
  return editor;
}

double LimitOr(const QVariant& limit, double fallback) {
  return VarIsEmpty(limit) ? fallback : AttributeValueToDouble(limit);
}

// The displayed value within the displayed range; an entry below a real range becomes its
// minimum, one above it is passed on for the property to judge.
bool EditNumber(IKxProperty* property) {
  QString caption = property->GetItemDisplayName();
  const QString unit = UnitToUIString(PropertyUnit(property));
  if (!unit.isEmpty()) caption += QStringLiteral(" [") + unit + u']';
  const double inf = std::numeric_limits<double>::infinity();
  const double min = LimitOr(PropertyMinScaled(property), -inf);
  const double max = LimitOr(PropertyMaxScaled(property), inf);
  const QVariant current = GetPropertyValueScaled(property);
  double value = VarIsEmpty(current) ? std::nan("") : AttributeValueToDouble(current);
  if (!EditFloatDialog(caption, -inf, inf, value)) return false;
  if (min != max && value < min) value = min;
  if (PropertyIsInteger(property)) value = std::nearbyint(value);
  SetPropertyValueScaled(property, value);
  TUsageStatistics::TraceAction(property->GetItemName() + QStringLiteral(".UserDefined"), value);
  return true;
}

}  // namespace

TUserDefinedValueEditor SetUserDefinedValueEditor(TUserDefinedValueEditor editor) {
  std::swap(Editor(), editor);
  return editor;
}

bool EditPropertyUserDefinedValue(IKxProperty* property, QWidget* owner) {
  if (!property) return false;
  if (Editor()) return Editor()(property, owner);
  if (!PropertyIsNumeric(property)) return false;
  return EditNumber(property);
}

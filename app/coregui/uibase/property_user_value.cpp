#include "coregui/uibase/property_user_value.h"

#include "coregui/uibase/edit_dialogs.h"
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

QString NumberCaption(IKxProperty* property) {
  QString caption = property->GetItemDisplayName();
  const QString unit = UnitToUIString(PropertyUnit(property));
  if (!unit.isEmpty()) caption += QStringLiteral(" [") + unit + u']';
  return caption;
}

void TraceUserDefined(IKxProperty* property, const QVariant& value) {
  TUsageStatistics::TraceAction(property->GetItemName() + QStringLiteral(".UserDefined"), value);
}

// A password is traced as circles, one per character, never as its text.
bool EditText(IKxProperty* property, QWidget* owner) {
  const bool password = PropertyIsPassword(property);
  QString text = property->GetValue().toString();
  if (!EditTextDialog(property->GetItemDisplayName(), text, owner, {}, {}, password)) return false;
  property->SetValue(text);
  TraceUserDefined(property, password ? QString(text.size(), QChar(0x25CF)) : text);
  return true;
}

// The displayed value within the displayed range; an entry below a real range becomes its
// minimum, one above it is passed on for the property to judge.
bool EditNumber(IKxProperty* property) {
  const QString caption = NumberCaption(property);
  const double inf = std::numeric_limits<double>::infinity();
  const double min = LimitOr(PropertyMinScaled(property), -inf);
  const double max = LimitOr(PropertyMaxScaled(property), inf);
  const QVariant current = GetPropertyValueScaled(property);
  double value = VarIsEmpty(current) ? std::nan("") : AttributeValueToDouble(current);
  if (!EditFloatDialog(caption, -inf, inf, value)) return false;
  if (min != max && value < min) value = min;
  if (PropertyIsInteger(property)) value = std::nearbyint(value);
  SetPropertyValueScaled(property, value);
  TraceUserDefined(property, value);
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
  if (PropertyIsString(property)) return EditText(property, owner);
  if (!PropertyIsNumeric(property)) return false;
  return EditNumber(property);
}

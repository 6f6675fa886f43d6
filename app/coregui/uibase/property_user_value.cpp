/*
 * Lets the user type a value for a property and writes it back. EditPropertyUserDefinedValue hands
 * the request to an installed editor if there is one, otherwise to the dialog function for the
 * property's type. Those functions share one course: fetch the current value, run the dialog,
 * return false on cancel with the property untouched, else set the property and then trace the
 * entry. Numbers are shown and checked in displayed units, and a float with alternative ranges can
 * be entered in one of several units through AskMultiKind.
 */
#include "coregui/uibase/property_user_value.h"

#include "coregui/routines/edit_form_multi_kind.h"
#include "coregui/uibase/color_dialog.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_dialogs.h"
#include "coregui/uibase/edit_float_dialog.h"
#include "coregui/uibase/usage_trace.h"
#include "core/routines/variant_array.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_input.h"
#include "objectmodel/items/property_scaling.h"
#include "objectmodel/items/property_texts.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"

#include <QLineEdit>

#include <cmath>
#include <limits>

namespace {

// The one editor shared by the program, created on first use; while it is empty the built-in
// dialogs answer.
TUserDefinedValueEditor& Editor() {
  static TUserDefinedValueEditor editor;
  return editor;
}

// Gives, for example, "Range [V]", and the bare name when the unit has no text.
QString NumberCaption(IKxProperty* property) {
  QString caption = property->GetItemDisplayName();
  const QString unit = UnitToUIString(PropertyUnit(property));
  if (!unit.isEmpty()) caption += QStringLiteral(" [") + unit + u']';
  return caption;
}

void TraceUserDefined(IKxProperty* property, const QVariant& value) {
  TUsageStatistics::TraceAction(property->GetItemName() + QStringLiteral(".UserDefined"), value);
}

// An empty value becomes NaN, so callers have to test the result before they convert it to an
// integer or show it.
double DisplayedValue(IKxProperty* property) {
  const QVariant current = GetPropertyValueScaled(property);
  return VarIsEmpty(current) ? std::nan("") : AttributeValueToDouble(current);
}

// Whether the value really changed is not reported: a confirmed entry counts as set even if it
// equals the old value.
void SetFromText(IKxProperty* property, const QString& text, const QString& unit, bool textHasUnit) {
  bool changed = false;
  SetPropertyFromText(property, text, changed, unit, textHasUnit);
}

bool EditColor(IKxProperty* property, QWidget* owner) {
  const double current = DisplayedValue(property);
  // An empty or infinite value cannot be cast to an integer, so the dialog then starts from colour
  // 0.
  TColor color = std::isfinite(current) ? TColor(int64_t(current)) : 0;
  if (!EditColorDialog(color, owner)) return false;
  SetPropertyValueScaled(property, color);
  TraceUserDefined(property, color);
  return true;
}

bool EditInteger(IKxProperty* property, QWidget* owner) {
  int64_t min = 0, max = 0;
  PropertyRangeScaledInt64(property, min, max);
  const double current = DisplayedValue(property);
  // The bound lies just below 2^63, about 9.223e18, beyond which the cast to int64_t would be
  // undefined. Rounding comes before the cast, so 2.9999999 starts as 3 and not as 2.
  int64_t value = std::isfinite(current) && std::fabs(current) < 9.2e18 ? int64_t(std::nearbyint(current)) : 0;
  QString text = PropertyValueToText(property, kPropertyTextUseDecimalCount).trimmed();
  if (!EditIntDialogText(NumberCaption(property), min, max, value, text, owner)) return false;
  // The property is set from the typed text; the number in value serves the trace only.
  SetFromText(property, text, UnitUnknown, true);
  TraceUserDefined(property, qlonglong(value));
  return true;
}

// The further input units of a float property, each a range of its own.
struct TAlternativeRanges {
  // The lists run parallel: row i has gains[i], offsets[i] and units[i], and turns a native value
  // into native * gain + offset.
  QList<double> gains, offsets;
  QStringList units;
};

// The entry in one of the property's units: kind 0 is the displayed unit, kind i + 1 the
// alternative row i. On OK, text and unit are the entry and value the entry in displayed units.
bool AskMultiKind(IKxProperty* property, QWidget* owner, double min, double max, const TAlternativeRanges& alt,
                  double& value, QString& text, QString& unit) {
  TEditFormMultiKnd form(owner);
  form.setWindowTitle(property->GetItemDisplayName());
  form.FValidateType = vtFloat;
  form.FMin = min;
  form.FMax = max;
  // The alternative rows scale from the native range, not from min and max, which are already in
  // displayed units.
  const double nativeMin = AttributeValueToDouble(PropertyMin(property));
  const double nativeMax = AttributeValueToDouble(PropertyMax(property));
  QStringList kindUnits{PropertyUnit(property)};
  form.SetKindCount(int32_t(alt.gains.size()) + 1);
  form.Kinds[0] = TEditKind{QString(), min, max, UnitToUIString(kindUnits[0]), vtFloat};
  // A native range of 0 to 10 with gain 1000 and offset 0 gives this kind the range 0 to 10000.
  // kindUnits grows in the same order as Kinds, so a kind number indexes both.
  for (qsizetype i = 0; i < alt.gains.size(); ++i) {
    kindUnits << alt.units[i];
    form.Kinds[i + 1] = TEditKind{QString(), nativeMin * alt.gains[i] + alt.offsets[i],
                                  nativeMax * alt.gains[i] + alt.offsets[i], UnitToUIString(alt.units[i]), vtFloat};
  }
  for (TEditKind& kind : form.Kinds)
    kind.wsCaption = FloatToEngString(kind.rMin, 6, 3) + QStringLiteral(".. ") + FloatToEngString(kind.rMax, 6, 3);
  // NaN stands for no current value and leaves the edit without a number.
  if (!std::isnan(value)) form.Edit->setText(FloatEditText(value, PropertyDecimalCountDef(property)));
  form.SetCurrentKind(0);
  form.SetAutoConvert(true);
  form.SetIniInputKindID(property->GetItemName());
  QString typedUnit;
  // If the property remembers the unit of an earlier entry, the form opens in the matching kind;
  // otherwise it stays in the displayed unit.
  if (TryGetUserInputUnit(property, typedUnit))
    for (int32_t k = 0; k < kindUnits.size(); ++k)
      if (UnitsEqual(kindUnits[k], typedUnit)) form.SetCurrentKind(k);
  QString typed, ignored;
  // The remembered text takes the place of the formatted value put in above, so the user gets back
  // what was typed.
  if (TryGetUserInputText(property, typed, ignored)) form.Edit->setText(typed);
  if (!DialogPresenter().ExecuteDialog(form)) return false;
  text = form.Edit->text();
  const int32_t kind = form.CurrentKind();
  unit = kindUnits.value(kind);
  value = EvaluateToFloat(text);
  // With gain 1000, offset 0 and a property gain of 100 and offset 0, the entry 2500 becomes 2500
  // / 1000 * 100 = 250. A gain of 0 cannot be inverted and gives NaN.
  if (kind > 0) {
    // Back through the row's scaling to the native value, then to the displayed unit.
    const double gain = alt.gains[kind - 1];
    value = gain == 0 ? std::nan("")
                      : (value - alt.offsets[kind - 1]) / gain * PropertyGain(property) + PropertyOffset(property);
  }
  return true;
}

// An entry below a real range becomes its minimum; one above it is passed on for the property
// to judge.
bool EditFloat(IKxProperty* property, QWidget* owner) {
  double min = 0, max = 0;
  PropertyRangeScaled(property, min, max);
  double value = DisplayedValue(property);
  QString text, unit = UnitUnknown;
  TAlternativeRanges alt;
  bool confirmed = false;
  // Equal limits mean that there is no range; then neither the choice of units nor the raising to
  // the minimum below applies.
  if (min != max && TryGetPropertyAlternativeRanges(property, alt.gains, alt.offsets, alt.units) &&
      !alt.gains.isEmpty()) {
    confirmed = AskMultiKind(property, owner, min, max, alt, value, text, unit);
  } else {
    text = PropertyValueToText(property, kPropertyTextUseDecimalCount).trimmed();
    confirmed =
        EditFloatDialogText(NumberCaption(property), min, max, value, text, owner, PropertyDecimalCountDef(property));
  }
  if (!confirmed) return false;
  // With a minimum of 0.001 the entry 0 becomes 0.001. The text is cleared because it still holds
  // the 0, and the branch below would prefer it to the number. NaN fails the comparison and leaves
  // the text in force.
  if (min != max && value < min) {
    value = min;
    text.clear();
  }
  if (!text.isEmpty())
    SetFromText(property, text, unit, false);
  else
    SetPropertyValueScaled(property, value);
  TraceUserDefined(property, value);
  return true;
}

// A password is traced as circles, one per character, never as its text.
bool EditText(IKxProperty* property, QWidget* owner) {
  const bool password = PropertyIsPassword(property);
  // Text is read and written as the plain value, without scaling, units or trimming, so blanks at
  // either end are kept.
  QString text = property->GetValue().toString();
  if (!EditTextDialog(property->GetItemDisplayName(), text, owner, {}, {}, password)) return false;
  property->SetValue(text);
  TraceUserDefined(property, password ? QString(text.size(), QChar(0x25CF)) : text);
  return true;
}

bool EditVariant(IKxProperty* property, QWidget* owner) {
  QString text = PropertyValueToText(property, kPropertyTextPasswordInClear);
  if (!EditTextDialog(NumberCaption(property), text, owner)) return false;
  // Trimmed before use, so the property and the trace receive the same text.
  text = text.trimmed();
  SetFromText(property, text, UnitUnknown, true);
  TraceUserDefined(property, text);
  return true;
}

}  // namespace

// After the swap the parameter holds the former editor; passing the returned value in again
// restores it.
TUserDefinedValueEditor SetUserDefinedValueEditor(TUserDefinedValueEditor editor) {
  std::swap(Editor(), editor);
  return editor;
}

bool EditPropertyUserDefinedValue(IKxProperty* property, QWidget* owner) {
  if (!property) return false;
  if (Editor()) return Editor()(property, owner);
  // The order matters for a property that passes more than one test: the first match picks the
  // dialog, so a colour that also counts as an integer gets the colour dialog.
  if (PropertyIsColor(property)) return EditColor(property, owner);
  if (PropertyIsInteger(property)) return EditInteger(property, owner);
  if (PropertyIsNumeric(property)) return EditFloat(property, owner);
  if (PropertyIsString(property)) return EditText(property, owner);
  if (PropertyIsVariant(property)) return EditVariant(property, owner);
  return false;
}

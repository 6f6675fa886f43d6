/*
 * Turns typed text into property values and keeps the typed form next to the value. The setters
 * meet in SetPropertyFromText, which sends ranges on to SetPropertyRangeFromTexts. For numbers and
 * ranges the order is fixed: evaluate, check against the scaled limits, write, read the stored
 * value back, and only then remember the text. The memory lives in the property's control state
 * under the UserInput names. TryGetUserInputText reads it later and evaluates it again, so a text
 * that no longer gives the current value is not shown.
 */
#include "objectmodel/items/property_input.h"

#include "core/resources/text_ids.h"
#include "core/routines/string_routines.h"
#include "core/routines/variant_array.h"
#include "objectmodel/items/control_state.h"
#include "objectmodel/items/item_exceptions.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_scaling.h"
#include "objectmodel/items/property_texts.h"
#include "objectmodel/items/property_values.h"
#include "objectmodel/items/range_variant.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/text_format.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"

#include <algorithm>
#include <cmath>

namespace {

// Names of the control state entries. A number uses UserInput with UserInputUnit, a range uses the
// Low and High entries; RememberPair writes them two at a time.
const QString kUserInput = QStringLiteral("UserInput");
const QString kUserInputUnit = QStringLiteral("UserInputUnit");
const QString kUserInputLow = QStringLiteral("UserInputLow");
const QString kUserInputHigh = QStringLiteral("UserInputHigh");

// Does not return, so FromAlternativeUnit may use its index right after the check.
[[noreturn]] void InvalidUnit(const QString& typedUnit) {
  throw EKXUIPropertyInvalidUnit::CreateUnit(UnitToUIString(typedUnit), QString());
}

// The unit typed after the number, without the value postfix.
QString TypedUnit(IKxProperty* property, const QString& unitText) {
  // An empty result means that no unit of its own followed the number; ParsePropertyText then
  // keeps the unit it expected.
  const QString postfix = PropertyValuePostfix(property);
  return postfix.isEmpty() ? unitText : WithoutSuffix(unitText, postfix);
}

// Converts a value typed in one of the alternative units into the property's displayed scale.
double FromAlternativeUnit(IKxProperty* property, double v, QString& unit, const QString& typedUnit) {
  QList<double> gains, offsets;
  QStringList units;
  // The result can be ignored: on failure the lists are empty, no unit is found and the unit is
  // refused below.
  TryGetPropertyAlternativeRanges(property, gains, offsets, units);
  int32_t i = IndexOfUnit(units, unit);
  // Without an exact entry a typed unit gets a second try by prefix. unit then becomes the table's
  // own unit, which goes back to the caller and is the one remembered.
  if (i < 0 && !typedUnit.isEmpty()) {
    i = IndexOfUnitByPrefix(units, typedUnit);
    if (i >= 0) unit = units[i];
  }
  if (i < 0) InvalidUnit(typedUnit);
  // Undoing the alternative display divides by its gain. Example with g = 2, o = 1, Gain = 10,
  // Offset = 3: typing 5 means native (5 - 1) / 2 = 2, displayed as 2 * 10 + 3 = 23.
  if (gains[i] == 0) throw EKXUIPropertyInvalidValue::CreateVal(v, QString());
  // The alternative display is native * g + o; the displayed scale is native * Gain + Offset.
  return (v - offsets[i]) * PropertyGain(property) / gains[i] + PropertyOffset(property);
}

// The tolerance is relative to the smaller magnitude, with an absolute floor of 1e-12 for values
// near zero. At 1000 it is 1e-9, so 1000 and 1000.0000000001 count as the same.
bool SameDouble(double a, double b) {
  return std::fabs(a - b) <= std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
}

// Sets both states within one hold, so that listeners hear of them once.
void RememberPair(IKxProperty* property, const QString& name1, const QVariant& value1, const QString& name2,
                  const QVariant& value2) {
  // Both holds come before the first write and are released in reverse order; a release between
  // the two writes would let listeners see a new text beside an old unit.
  HoldControlState(property, name1);
  HoldControlState(property, name2);
  SetControlStateValue(property, name1, value1);
  SetControlStateValue(property, name2, value2);
  ReleaseControlState(property, name2);
  ReleaseControlState(property, name1);
}

}  // namespace

// Works in the displayed scale, so the value must be scaled already. An empty limit leaves its
// side open, and a value equal to a limit is accepted.
void CheckPropertyValueRange(IKxProperty* property, const QVariant& value) {
  const QVariant min = PropertyMinScaled(property);
  const QVariant max = PropertyMaxScaled(property);
  const double v = AttributeValueToDouble(value);
  const bool below = !VarIsEmpty(min) && v < AttributeValueToDouble(min);
  const bool above = !VarIsEmpty(max) && v > AttributeValueToDouble(max);
  if (!below && !above) return;
  const QString range = FormatText(TextOrDefault(KXID_ALLOWED_RANGE, QStringLiteral("Allowed range: %s to %s.")),
                                   {VarToText(min), VarToText(max)});
  throw EKXUIPropertyInvalidValue::CreateVal(value, range);
}

void ParsePropertyText(IKxProperty* property, const QString& text, QVariant& value, QString& unit, QString& valueText,
                       bool textHasUnit) {
  // Emptied first, so that after an exception the caller does not hold a value from an earlier
  // call.
  value = QVariant();
  valueText = text;
  const QString propertyUnit = PropertyUnit(property);
  if (unit == UnitUnknown) unit = propertyUnit;
  QString ending;
  // Builds the ending the property's own display would have: separator, unit, postfix. A text with
  // this ending can be evaluated as a bare expression, without the evaluator having to recognise
  // the unit.
  if (textHasUnit) {
    const QString shown = UnitToUIString(unit);
    ending = UnitSeparator(shown) + shown + PropertyValuePostfix(property);
  }
  QString rest;
  const bool endsWithUnit = textHasUnit && RemoveSuffix(text, ending, rest);
  QString typedUnit;
  const bool integer = PropertyIsInteger(property);
  int64_t i = 0;
  double d = 0;
  if (!textHasUnit || endsWithUnit) {
    if (endsWithUnit) valueText = rest;
    if (integer)
      i = EvaluateToInt64(valueText);
    else
      d = EvaluateToFloat(valueText);
  } else {
    // The text ends in something else, so the evaluator splits number and unit. valueText receives
    // the part without the unit, and unit changes only if one was really typed.
    QString unitText;
    if (integer)
      EvaluateToInt64WithUnit(text, i, unitText, valueText);
    else
      EvaluateWithUnit(text, d, unitText, valueText);
    typedUnit = TypedUnit(property, unitText);
    if (!typedUnit.isEmpty()) unit = UnitFromUIString(typedUnit);
  }
  // Reached with a typed unit as well as with one handed in by the caller, so a unit selector can
  // also choose an alternative range.
  if (UnitsDiffer(unit, propertyUnit)) {
    // Integers have no alternative ranges.
    if (integer) InvalidUnit(typedUnit.isEmpty() ? unit : typedUnit);
    d = FromAlternativeUnit(property, d, unit, typedUnit);
  }
  value = integer ? QVariant(qlonglong(i)) : QVariant(d);
  // Checked after the unit conversion, because the limits are in the property's scale and not in
  // the typed unit.
  CheckPropertyValueRange(property, value);
}

QVariant ParsePropertyValue(IKxProperty* property, const QString& text, const QString& unit) {
  QVariant value;
  QString u = unit, valueText;
  // u and valueText take results that this caller does not need; a unit replaced during parsing is
  // dropped.
  ParsePropertyText(property, text, value, u, valueText, false);
  return value;
}

void SetPropertyFromText(IKxProperty* property, const QString& text, bool& changed, const QString& unit,
                         bool textHasUnit) {
  changed = false;
  // A text that equals its own mask could not be told from a masked display, so it is refused
  // before anything is written.
  if (PropertyIsPassword(property) && MaskedText(text) == text)
    throw EKXUIPropertyInvalidValue::CreateVal(text, QString());
  if (PropertyIsNumeric(property)) {
    QString typed = text;
    // ParseLiteral takes the "=" off typed, so the expression is evaluated without it.
    bool remember = !ParseLiteral(typed, QStringLiteral("="));
    QVariant value;
    QString valueUnit = unit, valueText;
    ParsePropertyText(property, typed, value, valueUnit, valueText, textHasUnit);
    SetPropertyValueScaled(property, value);
    // The setter may limit or round the value. The text is remembered only if the value read back
    // matches within the property's resolution; otherwise it would describe a number the property
    // does not hold.
    remember = remember && PropertyValuesEqual(value, GetPropertyValueScaled(property), PropertyResolution(property));
    // The unit is stored even when the text is emptied, so UserInputUnit still returns the unit
    // used last.
    RememberPair(property, kUserInput, remember ? QVariant(valueText) : QVariant(), kUserInputUnit, valueUnit);
    changed = !remember;
    return;
  }
  if (PropertyIsRange(property)) {
    QString typed = text;
    const bool remember = !ParseLiteral(typed, QStringLiteral("="));
    QString low, high;
    ParseRangeText(typed, low, high);
    SetPropertyRangeFromTexts(property, low, high, changed, remember, false);
    return;
  }
  SetPropertyValueScaled(property, text);
  // Texts and other types are not remembered; the display needs a refresh only if the stored value
  // reads differently from what was typed.
  changed = VarToText(property->GetValue()) != text;
}

void SetPropertyFromUIString(IKxProperty* property, const QString& text, bool& changed) {
  changed = false;
  // Writing back an untouched display could lose digits: if 1.2345 is shown as 1.23, parsing it
  // would store 1.23.
  if (text == PropertyToUIString(property, 0)) return;
  SetPropertyFromText(property, text, changed, UnitUnknown, true);
}

void SetPropertyFromUIString(IKxProperty* property, const QString& text) {
  bool changed = false;
  SetPropertyFromUIString(property, text, changed);
}

void SetPropertyFromValueText(IKxProperty* property, const QString& text, bool& changed, const QString& unit) {
  changed = false;
  QString value = text;
  QString shown, shownUnit;
  bool fromUserInput = false;
  // Asks for the password in clear so that a masked text can be exchanged for the real one below.
  PropertyValueToTextAndUnit(property, kPropertyTextPasswordInClear, shown, shownUnit, fromUserInput);
  bool unchanged = value == shown;
  if (!unchanged && PropertyIsPassword(property) && value == PropertyValueToText(property, 0)) {
    // The masked display stands for the password as it is.
    value = shown;
    unchanged = true;
  }
  // The shown text goes with the shown unit (a remembered one may differ from the property's):
  // the same text with another unit is a new value.
  if (unchanged && (unit == UnitUnknown || UnitsEqual(unit, shownUnit.isEmpty() ? PropertyUnit(property) : shownUnit)))
    return;
  // The unit comes from the selector, so the text is evaluated as a number alone.
  SetPropertyFromText(property, value, changed, unit, false);
}

void SetPropertyFromValueText(IKxProperty* property, const QString& text, const QString& unit) {
  bool changed = false;
  SetPropertyFromValueText(property, text, changed, unit);
}

void SetPropertyRangeFromTexts(IKxProperty* property, const QString& lowText, const QString& highText, bool& changed,
                               bool remember, bool symmetric) {
  changed = false;
  QString currentLow, currentHigh;
  PropertyRangeToTexts(property, currentLow, currentHigh);
  if (lowText == currentLow && highText == currentHigh) return;

  QString low = lowText, high = highText;
  // ParseLiteral has to stand first in the condition: it strips the "=", and short-circuit
  // evaluation would skip it when remember is false.
  bool keepLow = !ParseLiteral(low, QStringLiteral("=")) && remember && lowText != currentLow;
  bool keepHigh = !ParseLiteral(high, QStringLiteral("=")) && remember && highText != currentHigh;
  double lowValue = EvaluateToFloat(low);
  CheckPropertyValueRange(property, lowValue);
  double highValue = EvaluateToFloat(high);
  CheckPropertyValueRange(property, highValue);

  // Ends of the same magnitude, such as -5 and 5, need no mirroring in symmetric mode. Two equal
  // ends are mirrored in either mode.
  const bool mirror =
      (symmetric && !SameDouble(std::fabs(lowValue), std::fabs(highValue))) || SameDouble(lowValue, highValue);
  if (mirror) {
    const bool lowUnchanged = lowText == currentLow;
    const bool highChanged = highText != currentHigh;
    // The edited end wins even if it is smaller: from -5 and 5, typing 3 as the high end gives -3
    // and 3. If both were edited the larger magnitude wins, so -3 and 7 give -7 and 7.
    if (lowUnchanged || (highChanged && std::fabs(highValue) > std::fabs(lowValue))) {
      lowValue = -highValue;
      low = NegateExpressionText(high);
      // The negated text is remembered exactly when the text it was made from is.
      keepLow = keepHigh;
    } else {
      highValue = -lowValue;
      high = NegateExpressionText(low);
      keepHigh = keepLow;
    }
  }

  property->SetValue(VarRangeCreate(lowValue, highValue));
  const QVariant stored = property->GetValue();
  const double resolution = PropertyResolution(property);
  // Each end is compared on its own, so one limited end loses its text while the other may keep
  // it.
  keepLow = keepLow && PropertyValuesEqual(VarRangeLow(stored), lowValue, resolution);
  keepHigh = keepHigh && PropertyValuesEqual(VarRangeHigh(stored), highValue, resolution);
  RememberPair(property, kUserInputLow, keepLow ? QVariant(low) : QVariant(), kUserInputHigh,
               keepHigh ? QVariant(high) : QVariant());
  // False only if both ends were typed anew, both were stored as typed and neither was mirrored.
  changed = !(keepLow && keepHigh) || mirror;
}

bool TryGetUserInputUnit(IKxProperty* property, QString& unit) {
  QVariant v;
  // A stored "?" counts as no unit, the same as a missing or empty entry.
  if (TryGetControlStateValue(property, kUserInputUnit, v) && !VarIsEmpty(v) && VarToText(v) != UnitUnknown) {
    unit = VarToText(v);
    return true;
  }
  unit = UnitUnknown;
  return false;
}

QString UserInputUnit(IKxProperty* property) {
  QString unit;
  TryGetUserInputUnit(property, unit);
  return unit;
}

bool TryGetUserInputText(IKxProperty* property, QString& text, QString& unit) {
  text = QString();
  unit = UnitUnknown;
  QVariant typed;
  if (!TryGetControlStateValue(property, kUserInput, typed) || VarIsEmpty(typed) || VarToText(typed).isEmpty())
    return false;
  const QString remembered = VarToText(typed);
  const QString typedUnit = UserInputUnit(property);
  bool equal = false;
  // Evaluation can fail later although it worked once, for example when the limits have moved. Any
  // exception therefore means a stale text and not an error for the caller.
  try {
    equal = PropertyValuesEqual(ParsePropertyValue(property, remembered, typedUnit), GetPropertyValueScaled(property),
                                PropertyResolution(property));
  } catch (...) {
    equal = false;
  }
  if (!equal) {
    // Only the text is emptied; the remembered unit stays.
    SetControlStateValue(property, kUserInput, QVariant());
    return false;
  }
  text = remembered;
  unit = typedUnit == UnitUnknown ? PropertyUnit(property) : typedUnit;
  return true;
}

/*
 * Turns property values into display texts and takes such texts apart again for input.
 * PropertyToUIString tries the aliases first, then calls PropertyValueToTextAndUnit, which picks a
 * formatter by the kind of the type, and finally adds unit, postfix and alternative units. Numbers
 * and range ends prefer the text the user typed, which is kept apart from the value.
 * ParseRangeText undoes RangeToText, and StripPropertyDecorations takes off postfix and unit.
 */
#include "objectmodel/items/property_texts.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/string_routines.h"
#include "core/routines/variant_array.h"
#include "core/routines/variant_routines.h"
#include "objectmodel/items/control_state.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_input.h"
#include "objectmodel/items/property_scaling.h"
#include "objectmodel/items/property_values.h"
#include "objectmodel/items/range_variant.h"
#include "objectmodel/values/decimal_digits.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/number_format.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/text_format.h"
#include "objectmodel/values/units.h"

#include <cmath>

namespace {

QString NoValueText() { return TextOrDefault(KXID_UNDEFINED, QStringLiteral("(undefined)")); }

// Values that have no text (arrays, interfaces) show nothing rather than failing the display.
QString TextOf(const QVariant& v) {
  try {
    return VarToText(v);
  } catch (const Exception&) {
    return {};
  }
}

QString SetText(PTypeInfo setType, const QVariant& value) {
  if (VarIsEmpty(value)) return NoValueText();
  // Only the low 32 bits are read as members: a mask of 5 holds the ordinals 0 and 2.
  const uint32_t mask = uint32_t(VarToInt64(value));
  if (mask == 0) return QStringLiteral("[]");
  const PTypeInfo element = setType->ElementType;
  QStringList members;
  // Positions give the display order, and e gives the bit. A set type without an element type
  // skips the loop and yields an empty text.
  for (int32_t position = 0; element && position <= element->MaxValue && position < 32; ++position) {
    const uint32_t e = EnumItemsUIOrderValue(element, uint32_t(position));
    // Shifting a 32-bit value by 32 or more is undefined, so e is checked before the shift.
    if (e < 32 && (mask >> e) & 1u) members << EnumValueToUIString(element, e);
  }
  return members.join(QStringLiteral(", "));
}

QString NumberText(IKxProperty* property, uint32_t flags, QString& unit, bool& fromUserInput) {
  QString text;
  // Typed text takes precedence and brings its own unit. The flag tells PropertyToUIString to
  // leave out the alternative units.
  if (TryGetUserInputText(property, text, unit)) {
    fromUserInput = true;
    return text;
  }
  const double v = AttributeValueToDouble(GetPropertyValueScaled(property));
  unit = PropertyUnit(property);
  int32_t decimals = 0;
  // The lookup runs only when the caller asks for it; decimals has a meaning only while this is
  // true.
  const bool withDecimalCount =
      (flags & kPropertyTextUseDecimalCount) && TryGetPropertyDecimalCount(property, decimals);
  // A unit without prefixes (a percentage) keeps the digits of general format, cut at the item's
  // decimals where the caller asks for them.
  if (!PropertyUnitPrefixAllowed(property))
    return FloatToGeneralString(withDecimalCount ? RoundToDecimals(v, decimals) : v, 8) + u' ';
  if (withDecimalCount) return FloatToEngOrBinaryString(v, 6, decimals, kEngDecimalsInBaseUnit);
  return FloatToEngOrBinaryString(v, 6, 3, 0);
}

// " | "-separated texts of the value in each alternative unit; empty without alternatives.
QString AlternativeTexts(IKxProperty* property, const QVariant& value) {
  QList<double> gains, offsets;
  QStringList units;
  if (!TryGetPropertyAlternativeRanges(property, gains, offsets, units)) return {};
  // The caller passes the native value, not the scaled one, because each alternative applies its
  // own gain and offset.
  const double v = AttributeValueToDouble(value);
  QString texts;
  for (qsizetype i = 0; i < gains.size(); ++i) {
    QString t = FloatToEngOrBinaryString(v * gains[i] + offsets[i], 6, 3, 0) + units[i];
    while (t.endsWith(u' ')) t.chop(1);
    // A separator precedes the first text as well, because the result is appended straight to the
    // main text.
    texts += QStringLiteral(" | ") + t;
  }
  return texts;
}

}  // namespace

QString FloatToGeneralString(double value, int32_t digits) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (value == 0) return QStringLiteral("0");
  // The exponent after rounding to the wanted digits.
  const QString scientific = QString::number(value, 'e', digits - 1);
  // Rounding can raise the exponent: 9.99999999 at 8 digits becomes 1.0000000e+01, so the exponent
  // is 1 and the text ends up as 10.
  const int32_t exponent = scientific.mid(scientific.indexOf(u'e') + 1).toInt();
  const auto trimmed = [](QString t) {
    // Without a point the trailing zeros are significant: 100 must not become 1.
    if (t.contains(u'.')) {
      while (t.endsWith(u'0')) t.chop(1);
      if (t.endsWith(u'.')) t.chop(1);
    }
    return t;
  };
  QString text;
  // With 8 digits, 1234.5 has exponent 3 and gets 4 decimals, trimmed back to 1234.5, while
  // 123456789 has exponent 8 and becomes 1.2345679E8.
  if (exponent >= -5 && exponent < digits) {
    text = trimmed(QString::number(value, 'f', std::max(0, digits - 1 - exponent)));
  } else {
    const QString mantissa = trimmed(scientific.left(scientific.indexOf(u'e')));
    text = mantissa + QStringLiteral("E") + (exponent < 0 ? QStringLiteral("-") : QString()) +
           QString::number(std::abs(exponent));
  }
  // The separator is replaced last, since the trimming above looks for a point.
  return text.replace(u'.', DecimalSeparator());
}

QString AliasText(const QVariant& alias) {
  // An integer alias is an ID to look up; other aliases are themselves the text.
  if (VarIsInteger(alias)) return UIString(uint32_t(VarToInt64(alias)));
  return TextOf(alias);
}

void PropertyValueToTextAndUnit(IKxProperty* property, uint32_t flags, QString& text, QString& unit,
                                bool& fromUserInput) {
  unit = QString();
  fromUserInput = false;
  const PTypeInfo kind = property->GetKind();
  const QVariant value = property->GetValue();
  if (IsEnumerationType(kind)) {
    text = EnumValueToUIString(kind, uint32_t(VarToInt64(value)));
  } else if (IsBooleanType(kind)) {
    text = VarIsEmpty(value)             ? NoValueText()
           : AttributeValueToBool(value) ? TextOrDefault(KXID_ENABLED, QStringLiteral("Yes"))
                                         : TextOrDefault(KXID_DISABLED, QStringLiteral("No"));
  } else if (IsStringType(kind)) {
    // The scaling returns the string untouched while the gain is 1 and the offset 0.
    text = TextOf(GetPropertyValueScaled(property));
  } else if (IsSetType(kind)) {
    text = SetText(kind, value);
  } else if (VarIsRange(value) && IsVariantType(kind)) {
    // This branch stands before the plain variant one, which would take range values as well.
    QString low, high;
    PropertyRangeToTexts(property, low, high);
    text = RangeToText(low, high);
  } else if (IsVariantType(kind)) {
    text = TextOf(value);
  } else if (IsColorType(kind)) {
    text = QString();
  } else if (IsNumberType(kind)) {
    text = NumberText(property, flags, unit, fromUserInput);
  } else {
    text = TextOf(value);
  }
  // Masking comes after the branches, so it covers whichever text they produced.
  if (PropertyIsPassword(property) && !(flags & kPropertyTextPasswordInClear)) text = MaskedText(text);
}

QString PropertyValueToText(IKxProperty* property, uint32_t flags) {
  QString text, unit;
  bool fromUserInput = false;
  PropertyValueToTextAndUnit(property, flags, text, unit, fromUserInput);
  return text;
}

QString PropertyToUIString(IKxProperty* property, uint32_t flags) {
  const QVariant value = property->GetValue();
  QVariant keys, aliases;
  if (TryGetPropertyAliases(property, keys, aliases)) {
    const int32_t i = VarArrayIndexOf(keys, value);
    // Keys and aliases are separate arrays, so the index found in one is checked against the bound
    // of the other. An alias is the complete result, with no unit or postfix added.
    if (i >= 0 && i <= VarArrayHighBound(aliases, 1)) return AliasText(VarArrayRef(aliases).Get({i}));
  }
  QString text, unit;
  bool fromUserInput = false;
  // Menus and toolbar items ask for the item's decimal count; the display text honours it too.
  PropertyValueToTextAndUnit(property, flags & (kPropertyTextPasswordInClear | kPropertyTextUseDecimalCount), text,
                             unit, fromUserInput);
  QString result = ValueWithUnitToUIString(text, unit) + PropertyValuePostfix(property);
  // Alternatives are computed from the stored value, so they are added only when the main text was
  // formatted from it too, not when it was typed.
  if (!fromUserInput && !VarIsEmpty(value) && PropertyIsNumeric(property)) result += AlternativeTexts(property, value);
  return result;
}

void PropertyRangeToTexts(IKxProperty* property, QString& low, QString& high) {
  const QVariant value = property->GetValue();
  const double ends[2] = {VarRangeLow(value), VarRangeHigh(value)};
  const char* states[2] = {"UserInputLow", "UserInputHigh"};
  QString* texts[2] = {&low, &high};
  // Sets how far a typed text may differ from the stored end and still count as the same value.
  const double resolution = PropertyResolution(property);
  for (int i = 0; i < 2; ++i) {
    *texts[i] = FloatToEngOrBinaryString(ends[i], 6, 3, 0);
    QVariant typed;
    const QString state = QString::fromLatin1(states[i]);
    // Without a remembered text, the formatted number set above stands.
    if (!TryGetControlStateValue(property, state, typed) || VarIsEmpty(typed)) continue;
    double typedValue = 0;
    // Typed text is shown while it still evaluates to this end of the range. Once the end has
    // moved, say from 2 to 3, the remembered text is cleared, so a call made for display can
    // change the control state.
    if (TryEvaluateToFloat(TextOf(typed), typedValue) && PropertyValuesEqual(typedValue, ends[i], resolution))
      *texts[i] = TextOf(typed);
    else
      SetControlStateValue(property, state, QVariant());
  }
}

QString RangeToText(const QString& low, const QString& high) {
  // Both ends are trimmed because formatted numbers may end in a space; a single one is put back
  // at the end.
  return low.trimmed() + u' ' + kRangeSeparator + u' ' + high.trimmed() + u' ';
}

void ParseRangeText(const QString& text, QString& low, QString& high) {
  const qsizetype at = text.indexOf(kRangeSeparator);
  // The lines below rely on InvalidRangeText not returning, as a position of -1 leaves nothing to
  // split.
  if (at < 0) InvalidRangeText();
  low = text.left(at).trimmed();
  high = text.mid(at + kRangeSeparator.size()).trimmed();
}

QString StripPropertyDecorations(IKxProperty* property, const QString& text) {
  QString result = text;
  const QString postfix = PropertyValuePostfix(property);
  // PropertyToUIString puts the postfix after the unit, so the postfix has to come off the end
  // first.
  if (!postfix.isEmpty()) result = WithoutSuffix(result, postfix);
  const QString unit = UnitToUIString(PropertyUnit(property));
  return unit.isEmpty() ? result : RemoveText(result, unit);
}

/*
 * Fills a snapshot of one-click choices in the constructor, which dispatches on the kind of the
 * property's type. For numbers, strings and variants AddNumericPresets goes first; when it returns
 * false, the constructor falls back to data sizes or to a caption ending in dots. The helpers
 * append to the shared FItems in display order and may add the current value's text to the outer
 * caption. Items store the value to write, while their captions may show it scaled, aliased or
 * with a unit.
 */
#include "objectmodel/items/property_presets.h"

#include "core/resources/text_ids.h"
#include "core/routines/variant_array.h"
#include "core/routines/variant_routines.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_scaling.h"
#include "objectmodel/items/property_texts.h"
#include "objectmodel/items/property_values.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/text_format.h"
#include "objectmodel/values/units.h"

#include <algorithm>
#include <cmath>

namespace {

const QChar kRightAlign(0x0008);  // in a menu caption, what follows is right-aligned

// v & (v - 1) clears the lowest set bit, which leaves 0 for a power of two: 64 & 63 is 0, while 96
// & 95 is 64. The test v > 0 keeps out 0, which would pass the bit test.
bool IsPowerOfTwo(int64_t v) { return v > 0 && (v & (v - 1)) == 0; }

QString TrimmedRight(QString text) {
  while (text.endsWith(u' ')) text.chop(1);
  return text;
}

// A small integer range: at most ten values.
bool IsSmallRange(int64_t min, int64_t max) { return double(max) + 0.9 - double(min) <= 10; }

}  // namespace

TKxPropertyUISubValue& TKxPropertyUIValues::AddItem(const QString& caption, const QVariant& value) {
  // Each item has its own heap block, so the reference returned here stays valid when FItems
  // grows.
  FItems.push_back(std::make_unique<TKxPropertyUISubValue>());
  TKxPropertyUISubValue& item = *FItems.back();
  item.FCaption = caption;
  item.FValue = value;
  return item;
}

void TKxPropertyUIValues::AppendToCaption(const QString& text) {
  if (!text.isEmpty()) FCaption += kRightAlign + QStringLiteral("(") + text + QStringLiteral(")");
}

// The value as the menus and toolbar items show it when it changes: with the item's decimals.
void TKxPropertyUIValues::AppendCurrentValue(IKxProperty* property) {
  if (!VarIsEmpty(property->GetValue())) AppendToCaption(PropertyToUIString(property, kPropertyTextUseDecimalCount));
}

TKxPropertyUIValues::TKxPropertyUIValues(IKxProperty* property) {
  FCaption = property->GetItemDisplayName();
  FEnabled = true;
  const PTypeInfo kind = property->GetKind();
  switch (kind ? kind->Kind : TTypeKind::tkUnknown) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
      // True means that the property was handled, even when no item was added; such an entry is
      // disabled, as it offers nothing to choose. A false result leads on to the data sizes or the
      // dots.
      if (AddNumericPresets(property))
        FEnabled = Count() > 0;
      else if (IsNamed(kind, "TDataSize"))
        AddDataSizePresets(property);
      else
        FCaption += QStringLiteral("...");
      AppendCurrentValue(property);
      break;
    case TTypeKind::tkEnumeration:
      // A Boolean gets no sub-items: the entry itself is the check mark, and an empty value leaves
      // it unchecked.
      FIsBool = IsBooleanType(kind);
      if (!FIsBool) {
        AddEnumerationPresets(property, kind, false);
      } else {
        const QVariant value = property->GetValue();
        if (!VarIsEmpty(value)) FChecked = AttributeValueToBool(value);
      }
      break;
    case TTypeKind::tkFloat:
    case TTypeKind::tkString:
    case TTypeKind::tkWString:
    case TTypeKind::tkVariant:
      if (AddNumericPresets(property))
        FEnabled = Count() > 0;
      else
        FCaption += QStringLiteral("...");
      AppendCurrentValue(property);
      break;
    case TTypeKind::tkSet: AddEnumerationPresets(property, kind->ElementType, true); break;
    default: break;
  }
}

void TKxPropertyUIValues::AddEnumerationPresets(IKxProperty* property, PTypeInfo enumType, bool isSet) {
  if (!enumType) return;
  const QVariant value = property->GetValue();
  // An empty enumeration value becomes -1, which matches no member, so no radio item is checked.
  // An empty set value becomes 0, the set without members.
  const int64_t current = VarIsEmpty(value) ? (isSet ? 0 : -1) : VarToInt64(value);
  QStringList checkedCaptions;
  QString currentText = isSet && current == 0 ? QStringLiteral("[]") : QString();
  const ComPtr<ISet> allowed = PropertyAllowedSet(property);
  const QList<uint32_t> warnings = PropertyWarningIDs(property);
  const QStringList texts = PropertyEnumValueUIStrings(property);
  for (int32_t position = enumType->MinValue; position <= enumType->MaxValue; ++position) {
    // The loop counts display positions; e is the ordinal found there. The allowed set, texts,
    // warnings and value bits go by e, not by position.
    const uint32_t e = EnumItemsUIOrderValue(enumType, uint32_t(position));
    const bool isAllowed = allowed->InSet(e);
    // A disallowed enumeration member is left out, while a disallowed set member stays listed but
    // disabled, so its check mark still shows when the value contains it.
    if (!isSet && !isAllowed) continue;
    const QString caption = e < uint32_t(texts.size()) ? texts[e] : EnumValueToUIString(enumType, e);
    TKxPropertyUISubValue& item = AddItem(caption, QVariant(int32_t(e)));
    item.FEnabled = isAllowed;
    if (e < uint32_t(warnings.size())) item.FWarningID = warnings[e];
    if (isSet) {
      // Ordinal e is bit e of the value: 5 is binary 101 and checks the members 0 and 2. Ordinals
      // from 32 on stay unchecked.
      item.FChecked = e < 32 && (uint64_t(current) >> e) & 1u;
      if (item.FChecked) checkedCaptions << caption;
    } else {
      item.FRadioItem = true;
      item.FChecked = int64_t(e) == current;
      if (item.FChecked) currentText = caption;
    }
  }
  if (isSet && !checkedCaptions.isEmpty()) currentText = checkedCaptions.join(QStringLiteral(", "));
  AppendToCaption(currentText);
}

bool TKxPropertyUIValues::AddNumericPresets(IKxProperty* property) {
  QVariantList presets;
  QVariant s;
  const bool hasS = TryGetItemAttributeValue(property, QStringLiteral("s"), s);
  // An "s" attribute counts as a list only when it is a non-empty one-dimensional array; otherwise
  // an integer property can still qualify through its range.
  if (hasS && VarArrayDimCount(s) == 1 && VarArrayRef(s).ElementCount() > 0) {
    presets = PropertyAllowedValues(property);
  } else if (PropertyIsInteger(property)) {
    int64_t min = 0, max = 0;
    PropertyRangeScaledInt64(property, min, max);
    // The limit is ten values: 0 to 9 gives 9.9 and passes, 0 to 10 gives 10.9 and fails. Doubles
    // keep the difference of extreme 64-bit limits from overflowing.
    if (!IsSmallRange(min, max)) return false;
    for (int64_t v = min; v <= max; ++v) presets.append(QVariant(int32_t(v)));
  } else {
    return false;
  }

  const QString unit = PropertyUnit(property);
  const QString postfix = PropertyValuePostfix(property);
  QVariant aliasKeys, aliases;
  const bool hasAliases = TryGetPropertyAliases(property, aliasKeys, aliases);
  QList<int32_t> images;
  PropertyPresetImageIndexes(property, images);
  const bool numeric = PropertyIsNumeric(property) || PropertyIsVariant(property);
  QList<double> gains, offsets;
  QStringList units;
  const bool hasAlternatives = numeric && TryGetPropertyAlternativeRanges(property, gains, offsets, units);
  const bool userDefined = hasS && PropertyUserDefinedAllowed(property);
  // Fewer than two presets leave no choice, except a single one beside a user-defined entry.
  // Returning true without items makes the constructor disable the entry instead of adding dots.
  if (presets.size() < 2 && !(presets.size() == 1 && userDefined)) return true;

  const double gain = PropertyGain(property);
  const double offset = PropertyOffset(property);
  const bool prefixAllowed = PropertyUnitPrefixAllowed(property);
  const QVariant value = property->GetValue();
  bool anyNumberCaption = false;
  bool anyChecked = false;
  for (qsizetype k = 0; k < presets.size(); ++k) {
    const QVariant& p = presets[k];
    QString caption;
    const int32_t aliasIndex = hasAliases ? VarArrayIndexOf(aliasKeys, p) : -1;
    if (aliasIndex >= 0) {
      caption = AliasText(VarArrayRef(aliases).Get({aliasIndex}));
    } else if (numeric) {
      QVariant d = p;
      // Only the caption is changed; the item keeps p. With a gain of 100, 0.25 is captioned 25.
      // Skipping a gain of 1 and an offset of 0 leaves d in its own type for VarToText.
      if (gain != 1) d = AttributeValueToDouble(d) * gain;
      if (offset != 0) d = AttributeValueToDouble(d) + offset;
      if (PropertyIsVariant(property))
        caption = VarToText(d);
      else if (prefixAllowed)
        caption = TrimmedRight(FloatToEngOrBinaryString(AttributeValueToDouble(d), 6, 3, 0));
      else
        caption = FloatToGeneralString(AttributeValueToDouble(d), 8);
      if (!unit.isEmpty()) caption = ValueWithUnitToUIString(caption, unit);
      caption += postfix;
      if (hasAlternatives) {
        QStringList alternatives;
        // Alternatives start from p, not from d, since each has its own gain and offset: p = 0.5
        // with gain 200 and offset 10 gives 110.
        for (qsizetype i = 0; i < gains.size(); ++i)
          alternatives << TrimmedRight(
              FloatToEngOrBinaryString(AttributeValueToDouble(p) * gains[i] + offsets[i], 6, 3, 0) + units[i]);
        caption += QStringLiteral(" \t(") + alternatives.join(QStringLiteral(" | ")) + QStringLiteral(")");
      }
      anyNumberCaption = true;
    } else {
      caption = VarToText(p);
    }
    TKxPropertyUISubValue& item = AddItem(caption, p);
    if (k < images.size()) item.FImageIndex = images[k];
    item.FRadioItem = true;
    item.FChecked = PropertyValuesEqual(p, value, 0);
    anyChecked = anyChecked || item.FChecked;
  }
  // Runs before AddUserDefined, so that entry is not aligned as a number.
  if (anyNumberCaption && !hasAlternatives)
    for (auto& item : FItems) item->FAlignment = true;
  if (userDefined) AddUserDefined(!VarIsEmpty(value) && !anyChecked);
  return true;
}

void TKxPropertyUIValues::AddUserDefined(bool checked) {
  TKxPropertyUISubValue& item =
      AddItem(TextOrDefault(KXID_USER_DEFINED, QStringLiteral("User defined")) + QStringLiteral("..."), QVariant());
  item.FRadioItem = true;
  item.FChecked = checked;
}

void TKxPropertyUIValues::AddDataSizePresets(IKxProperty* property) {
  int64_t min = 0, max = 0;
  PropertyRangeScaledInt64(property, min, max);
  const QVariant value = property->GetValue();
  const int64_t current = VarIsEmpty(value) ? -1 : VarToInt64(value);
  const QString unit = PropertyUnit(property);
  bool anyChecked = false;
  const auto add = [&](int64_t v, const QString& text) -> TKxPropertyUISubValue& {
    TKxPropertyUISubValue& item = AddItem(ValueWithUnitToUIString(text, unit), QVariant(qlonglong(v)));
    item.FRadioItem = true;
    item.FAlignment = true;
    item.FChecked = v == current;
    anyChecked = anyChecked || item.FChecked;
    return item;
  };
  const auto text = [](int64_t v) {
    return IsPowerOfTwo(v) ? FloatToBinaryPrefixString(double(v), 3, 0, false) : FloatToEngString(double(v), 6, 3, 0);
  };
  if (max <= 0) {
    // Without a positive maximum there are no sizes to derive, and the logarithms below need one.
    AddUserDefined(current >= 0);
    return;
  }
  add(max, IsPowerOfTwo(max) ? text(max) : QString::number(max));
  if (max > 2) {
    // Using max - 1 starts below a maximum that is itself a power of two: 4096 gives k = 11 and
    // the sizes 2048 down to 64. The cap of 62 keeps the shifted bit within a signed 64-bit
    // integer.
    const int32_t k = std::min(int32_t(std::trunc(std::log2(double(max - 1)))), 62);
    const int64_t lowest = std::max<int64_t>(min, 64);
    for (int64_t v = int64_t(1) << k; v >= lowest && v > 0; v /= 2) add(v, text(v));
  }
  const int64_t lowestDecade = std::max<int64_t>(min, 50);
  bool first = true;
  bool ended = false;
  // Decimal sizes fall in steps of 5, 2 and 1. For a maximum of 4096, q starts at 1000: 5000 is
  // skipped, 2000, 1000, 500, 200, 100 and 50 are added, and 20 ends both loops, as later
  // candidates would be smaller still.
  for (int64_t q = int64_t(std::pow(10.0, std::trunc(std::log10(double(max))))); q > 0 && !ended; q /= 10) {
    for (const int64_t candidate : {5 * q, 2 * q, q}) {
      if (candidate < lowestDecade) {
        ended = true;
        break;
      }
      if (candidate > max) continue;
      // The first decimal size carries the break that sets this group apart from the binary sizes.
      add(candidate, text(candidate)).FIsBreak = first;
      first = false;
    }
  }
  AddUserDefined(current >= 0 && !anyChecked);
}

bool TKxPropertyUIValues::CanHavePresets(IKxProperty* property) {
  const PTypeInfo kind = property->GetKind();
  if (IsEnumerationType(kind) || IsSetType(kind)) return true;
  QVariant s;
  // The presence of "s" is enough here, so a true answer does not promise that the constructor
  // will find items.
  if (TryGetItemAttributeValue(property, QStringLiteral("s"), s)) return true;
  if (IsNamed(kind, "TDataSize")) return true;
  if (!PropertyIsInteger(property)) return false;
  int64_t min = 0, max = 0;
  // This tests the native limits, whereas AddNumericPresets tests Min and Max; where native limits
  // are declared, a narrower Max does not change this answer.
  PropertyNativeRangeScaledInt64(property, min, max);
  return IsSmallRange(min, max);
}

bool PropertyCanHavePresets(IKxProperty* property) { return TKxPropertyUIValues::CanHavePresets(property); }

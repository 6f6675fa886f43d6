#include "objectmodel/items/property_attributes.h"

#include "core/routines/variant_array.h"
#include "objectmodel/items/attribute_routines.h"
#include "objectmodel/items/item_names.h"
#include "objectmodel/items/published_class.h"
#include "objectmodel/items/range_variant.h"
#include "objectmodel/values/unit_constants.h"

#include <cmath>

namespace {

bool TryGetValue(IKxProperty* property, const char* name, QVariant& value) {
  return TryGetAttributeValue(QueryAs<IKxAttributeList>(property).get(), QString::fromLatin1(name), value);
}

bool ReadBool(IKxProperty* property, const char* name, bool fallback) {
  QVariant v;
  return TryGetValue(property, name, v) ? AttributeValueToBool(v) : fallback;
}

int32_t ReadInt(IKxProperty* property, const char* name, int32_t fallback) {
  QVariant v;
  return TryGetValue(property, name, v) ? VarToInt32(v) : fallback;
}

QString ReadText(IKxProperty* property, const char* name) {
  QVariant v;
  return TryGetValue(property, name, v) ? VarToText(v) : QString();
}

// The elements of a one-dimensional array; empty for anything else.
QVariantList ArrayElements(const QVariant& value) {
  QVariantList elements;
  if (VarArrayDimCount(value) != 1) return elements;
  const TVarArray& a = VarArrayRef(value);
  for (int32_t i = a.LowBound(); i <= a.HighBound(); ++i) elements.append(a.Get({i}));
  return elements;
}

QVariantList ArrayAttribute(IKxProperty* property, const char* name) {
  QVariant v;
  return TryGetValue(property, name, v) ? ArrayElements(v) : QVariantList();
}

ComPtr<ISet> NewSet(uint32_t mask) { return ComPtr<ISet>(NewObject<TCardinalSet>(mask)); }

}  // namespace

bool AttributeValueToBool(const QVariant& value) {
  bool b = false;
  published_detail::FromVariant(value, b);
  return b;
}

double AttributeValueToDouble(const QVariant& value) {
  double d = 0;
  published_detail::FromVariant(value, d);
  return d;
}

ComPtr<IKxProperty> GetPropertyByName(IKxInterfaceItemList* items, const QString& name) {
  return QueryAs<IKxProperty>(FindInterfaceItem(items, name).get());
}

bool TryGetPropertyByName(IKxInterfaceItemList* items, const QString& name, ComPtr<IKxProperty>& property) {
  property = GetPropertyByName(items, name);
  return bool(property);
}

bool TryGetPropertyOfObject(IInterface* object, const QString& name, ComPtr<IKxProperty>& property) {
  property.reset();
  ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(object);
  return items && TryGetPropertyByName(items.get(), name, property);
}

ComPtr<IKxAttribute> GetAttributeByName(IInterface* object, const QString& name) {
  return FindAttribute(QueryAs<IKxAttributeList>(object).get(), name);
}

bool TryGetAttributeValue(IKxAttributeList* list, const QString& name, QVariant& value) {
  ComPtr<IKxAttribute> attribute = FindAttribute(list, name);
  value = attribute ? attribute->GetValue() : QVariant();
  return bool(attribute);
}

bool TryGetItemAttributeValue(IInterface* object, const QString& name, QVariant& value) {
  return TryGetAttributeValue(QueryAs<IKxAttributeList>(object).get(), name, value);
}

bool PropertyIsBoolean(IKxProperty* property) { return IsBooleanType(property->GetKind()); }
bool PropertyIsEnumeration(IKxProperty* property) { return IsEnumerationType(property->GetKind()); }
bool PropertyIsSet(IKxProperty* property) { return IsSetType(property->GetKind()); }
bool PropertyIsNumeric(IKxProperty* property) { return IsNumberType(property->GetKind()); }
bool PropertyIsInteger(IKxProperty* property) { return IsIntegerType(property->GetKind()); }
bool PropertyIsString(IKxProperty* property) { return IsStringType(property->GetKind()); }
bool PropertyIsVariant(IKxProperty* property) { return IsVariantType(property->GetKind()); }
bool PropertyIsRange(IKxProperty* property) { return PropertyIsVariant(property) && VarIsRange(property->GetValue()); }
bool PropertyIsColor(IKxProperty* property) { return IsColorType(property->GetKind()); }

QString PropertyUnit(IKxProperty* property) {
  QVariant v;
  if (TryGetValue(property, "Unit", v)) return VarToText(v);
  const PTypeInfo kind = property->GetKind();
  if (IsNamed(kind, "TPercentage")) return UnitPercent;
  if (IsNamed(kind, "TAngle")) return UnitDegree;
  if (IsNamed(kind, "TDataSize")) return UnitDataSize;
  return UnitEmpty;
}

bool PropertyUnitPrefixAllowed(IKxProperty* property) {
  const PTypeInfo kind = property->GetKind();
  return ReadBool(property, "UnitPrefixAllowed", !IsNamed(kind, "TPercentage") && !IsNamed(kind, "TAngle"));
}

bool PropertyUserDefinedAllowed(IKxProperty* property) { return ReadBool(property, "UserDefinedAllowed", true); }

bool TryGetPropertyDecimalCount(IKxProperty* property, int32_t& count) {
  QVariant v;
  count = 0;
  if (!TryGetValue(property, "DecimalCount", v)) return false;
  count = VarToInt32(v);
  return true;
}

int32_t PropertyDecimalCountDef(IKxProperty* property) {
  return ReadInt(property, "DecimalCount", PropertyIsInteger(property) ? 0 : 3);
}

double PropertyResolution(IKxProperty* property) {
  int32_t count = 0;
  if (!TryGetPropertyDecimalCount(property, count)) return 0;
  return double(std::pow(10.0f, -float(count)));
}

QString PropertyValuePostfix(IKxProperty* property) { return ReadText(property, "ValuePostfix"); }
bool PropertyIsPassword(IKxProperty* property) { return ReadBool(property, "IsPassword", false); }
bool PropertyIsPath(IKxProperty* property) { return ReadBool(property, "IsPath", false); }
bool PropertyIsUserReadOnly(IKxProperty* property) { return ReadBool(property, "UserReadOnly", false); }

bool ItemIsMenuOnly(IKxAttributeList* item) {
  QVariant v;
  return TryGetAttributeValue(item, QStringLiteral("MenuOnly"), v) && AttributeValueToBool(v);
}

int32_t PropertyControlButtonsPerRow(IKxProperty* property) { return ReadInt(property, "ControlButtonsPerRow", 0); }
bool PropertyControlIsSub(IKxProperty* property) { return ReadBool(property, "ControlIsSub", false); }
bool PropertyControlRangeSymmetrical(IKxProperty* property) {
  return ReadBool(property, "ControlRangeSymmetrical", true);
}
// The attribute's name is shortened so that a request for "High" never finds it.
bool PropertyControlRangeIsLowHigh(IKxProperty* property) { return ReadBool(property, "ControlRangeIsLowHig", false); }

QVariant PropertyControlStep(IKxProperty* property, const QVariant& defaultStep) {
  QVariant v;
  return TryGetValue(property, "ControlStep", v) ? v : defaultStep;
}

int32_t PropertyControlStepAlgorithm(IKxProperty* property) { return ReadInt(property, "ControlStepAlgorithm", 1); }

bool PropertyHasSnippets(IKxProperty* property) {
  QVariant v;
  return TryGetValue(property, "SnippetArray", v);
}

QStringList PropertySnippets(IKxProperty* property) {
  QStringList texts;
  for (const QVariant& e : ArrayAttribute(property, "SnippetArray")) texts.append(VarToText(e));
  return texts;
}

QList<uint32_t> PropertyWarningIDs(IKxProperty* property) {
  QList<uint32_t> ids;
  for (const QVariant& e : ArrayAttribute(property, "WarningIDArray")) ids.append(uint32_t(VarToInt64(e)));
  return ids;
}

bool PropertyPresetImageIndexes(IKxProperty* property, QList<int32_t>& indexes) {
  indexes.clear();
  QVariant v;
  if (!TryGetValue(property, "PresetImageIndexes", v) || VarArrayDimCount(v) != 1) return false;
  for (const QVariant& e : ArrayElements(v)) indexes.append(VarToInt32(e));
  return true;
}

QStringList PropertyEnumValueUIStrings(IKxProperty* property) {
  QStringList texts;
  for (const QVariant& e : ArrayAttribute(property, "EnumValueUIStrings_")) texts.append(VarToText(e));
  return texts;
}

ComPtr<ISet> CardinalSetOfType(PTypeInfo kind) {
  const int32_t max = kind ? kind->MaxValue : 31;
  const uint32_t mask = max >= 31 || max < 0 ? 0xFFFFFFFFu : (uint32_t(1) << (max + 1)) - 1;
  return NewSet(mask);
}

ComPtr<ISet> PropertyAllowedSet(IKxProperty* property) {
  QVariant v;
  if (TryGetValue(property, "s", v)) {
    if (ComPtr<ISet> set = QueryAs<ISet>(VarToInterface(v).get())) return set;
    return NewSet(uint32_t(VarToInt64(v)));
  }
  const PTypeInfo kind = property->GetKind();
  if (kind && kind->Kind == TTypeKind::tkEnumeration) return CardinalSetOfType(kind);
  if (IsSetType(kind)) return CardinalSetOfType(kind->ElementType);
  return NewSet(0xFFFFFFFFu);
}

QVariantList PropertyAllowedValues(IKxProperty* property) { return ArrayAttribute(property, "s"); }

bool TryGetPropertyAliases(IKxProperty* property, QVariant& keys, QVariant& aliases) {
  keys = aliases = QVariant();
  QVariant k, a;
  if (!TryGetValue(property, "AliasKeyArray", k) || !TryGetValue(property, "AliasStringOrIDArray", a)) return false;
  if (VarArrayDimCount(k) < 1 || VarArrayDimCount(a) < 1) return false;
  if (VarArrayRef(k).ElementCount() < 1 || VarArrayRef(a).ElementCount() < 1) return false;
  if (VarArrayHighBound(k, 1) != VarArrayHighBound(a, 1)) return false;
  keys = k;
  aliases = a;
  return true;
}

bool TryGetPropertyAlternativeRanges(IKxProperty* property, QList<double>& gains, QList<double>& offsets,
                                     QStringList& units) {
  gains.clear();
  offsets.clear();
  units.clear();
  try {
    QVariant v;
    if (!TryGetValue(property, "AlternativeRangeArray", v) || VarArrayDimCount(v) != 2) return false;
    const TVarArray& table = VarArrayRef(v);
    if (table.HighBound(1) < table.LowBound(1)) return false;
    for (int32_t row = table.LowBound(1); row <= table.HighBound(1); ++row) {
      const int32_t column = table.LowBound(2);
      gains.append(AttributeValueToDouble(table.Get({row, column})));
      offsets.append(AttributeValueToDouble(table.Get({row, column + 1})));
      units.append(VarToText(table.Get({row, column + 2})));
    }
    return true;
  } catch (const Exception&) {
    gains.clear();
    offsets.clear();
    units.clear();
    return false;
  }
}

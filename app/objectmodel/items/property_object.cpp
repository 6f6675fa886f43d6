/*
 * Presents one published property of a target object as an interface item. The value is not cached
 * here: GetValue and SetValue go to the target by property name, with integers first limited to
 * the declared type. Change notices run through Changed, which hold and release can gather into
 * one event. TKxPropertyObject adds the attributes that describe the property; its constructor
 * picks up matching companion properties of the target, and the AddAttribute methods supply the
 * rest under fixed names that the attribute readers look up.
 */
#include "objectmodel/items/property_object.h"

#include "core/objects/kx_object.h"
#include "core/routines/variant_array.h"
#include "objectmodel/items/item_exceptions.h"
#include "objectmodel/items/item_names.h"
#include "objectmodel/items/property_values.h"

#include <limits>

namespace {

// Orders a variant against an integer bound; texts count by the number they hold.
int CompareWithBound(const QVariant& value, int64_t bound) {
  // Unsigned 64-bit values come first because those above the int64 maximum have no signed
  // equivalent. Such a value is larger than any bound, so 2^63 gives 1 without a conversion.
  if (value.typeId() == QMetaType::ULongLong) {
    const qulonglong u = value.toULongLong();
    if (u > qulonglong(std::numeric_limits<int64_t>::max())) return 1;
    const int64_t v = int64_t(u);
    return v < bound ? -1 : v > bound ? 1 : 0;
  }
  if (VarIsOrdinal(value)) {
    const int64_t v = value.toLongLong();
    return v < bound ? -1 : v > bound ? 1 : 0;
  }
  double d = 0;
  bool ok = false;
  if (VarIsNumeric(value)) {
    d = value.toDouble(&ok);
  } else if (VarIsText(value)) {
    // Whole numbers in text are compared as integers, since a double is exact only up to 2^53:
    // 9007199254740993 would be rounded to ...992. Texts such as "12.5" take the double path.
    const QString s = value.toString().trimmed();
    const qlonglong n = s.toLongLong(&ok);
    if (ok) return n < bound ? -1 : n > bound ? 1 : 0;
    d = s.toDouble(&ok);
  }
  // Reached for types that are neither numeric nor text and for texts without a number, the empty
  // text included.
  if (!ok)
    throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (Double)")
                            .arg(QString::fromLatin1(value.typeName() ? value.typeName() : "Empty")));
  const double b = double(bound);
  return d < b ? -1 : d > b ? 1 : 0;
}

// Each bound comes twice, as the number to compare with and as the variant to return; the two must
// agree. A value within the bounds keeps its own type, so the text "5" stays a text, while a
// limited one takes the type of the bound.
QVariant Clamp(const QVariant& value, const QVariant& low, int64_t lowNumber, const QVariant& high,
               int64_t highNumber) {
  if (CompareWithBound(value, lowNumber) < 0) return low;
  if (CompareWithBound(value, highNumber) > 0) return high;
  return value;
}

// The value limited to the declared range of an integer or 64-bit integer type.
QVariant ClampToType(const QVariant& value, PTypeInfo kind) {
  // Without type information there is no range to apply, and an empty variant has no number to
  // compare.
  if (!kind || VarIsEmpty(value)) return value;
  switch (kind->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
      if (!IsUnsignedOrdinal(kind))
        return Clamp(value, QVariant(kind->MinValue), kind->MinValue, QVariant(kind->MaxValue), kind->MaxValue);
      // The bounds are read again as unsigned 32-bit numbers. A maximum held as -1 then means
      // 4294967295; compared as signed it would lie below the minimum 0 and every value would be
      // cut.
      return Clamp(value, QVariant(uint32_t(kind->MinValue)), uint32_t(kind->MinValue),
                   QVariant(uint32_t(kind->MaxValue)), uint32_t(kind->MaxValue));
    case TTypeKind::tkInt64:
      return Clamp(value, QVariant(qlonglong(kind->MinInt64Value)), kind->MinInt64Value,
                   QVariant(qlonglong(kind->MaxInt64Value)), kind->MaxInt64Value);
    // Other kinds, such as floats, texts and enumerations, pass through as they are and are left
    // to the property's setter.
    default: return value;
  }
}

}  // namespace

// FPropertyName must be initialised before FProperty, because the lookup reads it; the order of
// the member declarations decides this. A target without the property makes construction fail, so
// the other methods can use FProperty without a null check.
TKxPropertyObjectNoAttributes::TKxPropertyObjectNoAttributes(TPublishedObject* targetObject, const QString& itemName,
                                                             const QString& itemDisplayName, IInterface* controller,
                                                             TUICategory category, const char* className)
    : TKxInterfaceItemObject(targetObject, itemName, itemDisplayName, controller, category, className),
      FPropertyName(PropertyNameOfItemName(itemName)),
      FProperty(FindPublishedProperty(targetObject, FPropertyName)) {
  if (!FProperty)
    throw Exception(QStringLiteral("%1: Property %2 for %3 not found in target object %4.")
                        .arg(QString::fromLatin1(className), FPropertyName, GetControllerName(controller),
                             PublishedClassName(targetObject)));
  // Created only after the lookup has succeeded.
  FChangedEventSrc = std::make_unique<TKxChangedEventSrc>(OwnUnknown(), ConnectionPoints());
}

// Drops the event source while the connection points of the base class, which it was created with,
// still exist.
TKxPropertyObjectNoAttributes::~TKxPropertyObjectNoAttributes() { FChangedEventSrc.reset(); }

QVariant TKxPropertyObjectNoAttributes::GetValue() { return GetPublishedPropertyValue(TargetObject(), FPropertyName); }

// Numbers outside the type's range are limited without an error: with a declared range of 0 to
// 100, writing 150 stores 100. Callers that must know what was stored have to read the value back.
void TKxPropertyObjectNoAttributes::SetValue(const QVariant& value) {
  // Stands outside the try block, so the variant error for a text without a number reaches the
  // caller unchanged.
  const QVariant clamped = ClampToType(value, FProperty->Kind);
  try {
    SetPublishedPropertyValue(TargetObject(), FPropertyName, clamped);
  } catch (const EConvertError& e) {
    // Only conversion errors are translated, and they report the limited value; other exceptions
    // from the setter pass through.
    throw EKXUIPropertyInvalidValue::CreateVal(clamped, e.Message());
  }
}

PTypeInfo TKxPropertyObjectNoAttributes::GetKind() { return FProperty->Kind; }

// Follows from the published property having no setter. The UserReadOnly attribute plays no part
// here.
bool TKxPropertyObjectNoAttributes::IsReadOnly() { return !FProperty->Set; }

// Holds nest. Only the outermost one clears the flag, so a change noted inside an outer hold
// survives an inner one.
void TKxPropertyObjectNoAttributes::HoldChanges() {
  if (FHoldCount++ == 0) FChangedCalled = false;
}

void TKxPropertyObjectNoAttributes::ReleaseChanges() {
  // A release without its hold would leave the count negative and silence the item for good.
  if (FHoldCount <= 0) return;
  // The count drops before Changed is called, since Changed fires only at zero. Hold, hold, two
  // changes, release, release gives a single event, at the second release.
  if (FHoldCount-- == 1 && FChangedCalled) Changed();
}

void TKxPropertyObjectNoAttributes::Changed() {
  // Set during a hold as well; this is how the last release learns that an event is due.
  FChangedCalled = true;
  if (FHoldCount == 0) FChangedEventSrc->DoChanged();
}

void TKxPropertyObjectNoAttributes::ChangedWithSender(void*) { Changed(); }

// Answers for IKxProperty itself and leaves other interfaces to the base class.
bool TKxPropertyObjectNoAttributes::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxProperty::IID) return Provide<IKxProperty>(this, obj);
  return TKxInterfaceItemObject::GetOwnInterface(iid, obj);
}

// ---- TKxPropertyObject ----

TKxPropertyObject::TKxPropertyObject(TPublishedObject* targetObject, const QString& itemName,
                                     const QString& itemDisplayName, IInterface* controller, TUICategory category)
    : TKxPropertyObjectNoAttributes(targetObject, itemName, itemDisplayName, controller, category,
                                    "TKxPropertyObject") {
  // Each property object gets a writable list of its own, registered before the companions are
  // looked up.
  ComPtr<TKxAttributeListWritable> controlState(NewObject<TKxAttributeListWritable>());
  AddAttributeInterface(QStringLiteral("ControlState"), static_cast<IKxAttributeListWritable*>(controlState.get()));
  // A companion is a published property of the same target whose name is this property's name plus
  // a suffix. For "Mode" these would be "ModeMin", "ModeUnit" or "Modes"; names the target does
  // not publish are passed over.
  static const char* const kCompanionSuffixes[] = {
      "Min",          "Max",         "NativeMin", "NativeMax", "s", "Unit", "AliasKeyArray", "AliasStringOrIDArray",
      "DecimalCount", "CurrentColor"};
  for (const char* suffix : kCompanionSuffixes) {
    const QString name = PropertyName() + QLatin1String(suffix);
    if (HasPublishedProperty(targetObject, name)) RegisterAttribute(targetObject, name);
  }
}

// Takes the value the target has at this moment, so it must be called while the target still holds
// its default.
void TKxPropertyObject::AddAttributeDefault() { AddAttributeVariant(QStringLiteral("Default"), GetValue()); }
void TKxPropertyObject::AddAttributeDefault(const QVariant& value) {
  AddAttributeVariant(QStringLiteral("Default"), value);
}
void TKxPropertyObject::AddAttributeIsStored(bool v) { AddAttributeBool(QStringLiteral("IsStored"), v); }
void TKxPropertyObject::AddAttributeIsStoredUnlessDefault(const QVariant& defaultValue) {
  TKxCustomAttribute* attribute = NewIsStoredUnlessDefaultAttribute(this, defaultValue, OwnUnknown());
  // When the list does not take the attribute it still belongs to this method, which has to free
  // it.
  if (!AddAttribute(attribute)) attribute->Free();
}
// Informs the user interface only; SetValue does not look at it and code can still write.
void TKxPropertyObject::AddAttributeUserReadOnly(bool v) { AddAttributeBool(QStringLiteral("UserReadOnly"), v); }
void TKxPropertyObject::AddAttributeIsPassword(bool v) { AddAttributeBool(QStringLiteral("IsPassword"), v); }
void TKxPropertyObject::AddAttributeIsPath(bool v) { AddAttributeBool(QStringLiteral("IsPath"), v); }
void TKxPropertyObject::AddAttributeIntMin(int64_t v) { AddAttributeInt(QStringLiteral("Min"), v); }
void TKxPropertyObject::AddAttributeIntMax(int64_t v) { AddAttributeInt(QStringLiteral("Max"), v); }
void TKxPropertyObject::AddAttributeIntNativeMin(int64_t v) { AddAttributeInt(QStringLiteral("NativeMin"), v); }
void TKxPropertyObject::AddAttributeIntNativeMax(int64_t v) { AddAttributeInt(QStringLiteral("NativeMax"), v); }
// Also sets how closely a stored value must match a typed one for the text to be remembered: a
// count of 2 gives a resolution of 0.01.
void TKxPropertyObject::AddAttributeIntDecimalCount(int64_t v, bool replace) {
  AddAttributeInt(QStringLiteral("DecimalCount"), v, replace);
}
void TKxPropertyObject::AddAttributeFloatMin(double v, bool replace) {
  AddAttributeFloat(QStringLiteral("Min"), v, replace);
}
void TKxPropertyObject::AddAttributeFloatMax(double v, bool replace) {
  AddAttributeFloat(QStringLiteral("Max"), v, replace);
}
void TKxPropertyObject::AddAttributeFloatNativeMin(double v) { AddAttributeFloat(QStringLiteral("NativeMin"), v); }
void TKxPropertyObject::AddAttributeFloatNativeMax(double v) { AddAttributeFloat(QStringLiteral("NativeMax"), v); }
// The displayed value is native * Gain + Offset. A gain of 100 without an offset shows 0.25 as 25,
// and limits on typed input are checked in that displayed scale.
void TKxPropertyObject::AddAttributeFloatGain(double v, bool replace) {
  AddAttributeFloat(QStringLiteral("Gain"), v, replace);
}
// Added after the gain, hence in displayed units: native 2 with gain 10 and offset 3 shows as 23.
void TKxPropertyObject::AddAttributeFloatOffset(double v, bool replace) {
  AddAttributeFloat(QStringLiteral("Offset"), v, replace);
}
// The three overloads and the variant form fill the same attribute "s" and differ only in the
// element type, so a property needs just one of them.
void TKxPropertyObject::AddAttributeAllowedSet(const QList<int32_t>& values) {
  AddAttributeIntArray(QStringLiteral("s"), values);
}
void TKxPropertyObject::AddAttributeAllowedSet(const QList<uint32_t>& values) {
  AddAttributeCardinalArray(QStringLiteral("s"), values);
}
void TKxPropertyObject::AddAttributeAllowedSet(const QList<double>& values) {
  AddAttributeDoubleArray(QStringLiteral("s"), values);
}
void TKxPropertyObject::AddAttributeAllowedSetVariant(const QVariantList& values) {
  AddAttributeVariantArray(QStringLiteral("s"), values);
}
void TKxPropertyObject::AddAttributeEnumValueUIStrings(const QStringList& uiStrings) {
  AddAttributeWideStringArray(QStringLiteral("EnumValueUIStrings_"), uiStrings);
}
// The postfix follows the unit in the display. ParsePropertyText expects it there and takes it off
// a typed unit, so it must not be part of the unit itself.
void TKxPropertyObject::AddAttributeValuePostfix(const QString& v) {
  AddAttributeWideString(QStringLiteral("ValuePostfix"), v);
}
void TKxPropertyObject::AddAttributeSnippetArray(const QStringList& v) {
  AddAttributeWideStringArray(QStringLiteral("SnippetArray"), v);
}
void TKxPropertyObject::AddAttributeWarningIDArray(const QList<uint32_t>& v) {
  AddAttributeCardinalArray(QStringLiteral("WarningIDArray"), v);
}

void TKxPropertyObject::AddAttributeAlternativeRanges(const QList<double>& gains, const QList<double>& offsets,
                                                      const QStringList& units, bool replaceIfPresent) {
  // The lists are parallel, with entry i of each describing one range. Unequal lengths add nothing
  // and raise no error.
  if (gains.size() != offsets.size() || gains.size() != units.size()) return;
  const int32_t n = int32_t(gains.size());
  QVariant table = VarArrayCreate({{0, n}, {0, 3}});
  TVarArray& a = VarArrayRef(table);
  // Row i holds gain, offset and unit in columns 0, 1 and 2. TryGetPropertyAlternativeRanges takes
  // the rows apart again, so the column order has to stay the same on both sides.
  for (int32_t i = 0; i < n; ++i) {
    a.Put({i, 0}, gains[i]);
    a.Put({i, 1}, offsets[i]);
    a.Put({i, 2}, units[i]);
  }
  const QString name = QStringLiteral("AlternativeRangeArray");
  if (replaceIfPresent) {
    // The cast gives null both for a missing attribute and for one of another class. Either way
    // the code goes on to add the table, so replacing also works when nothing is there yet.
    if (auto* existing = dynamic_cast<TKxConstantAttributeVariant*>(Attributes().AttributeObjectOf(name))) {
      existing->ReplaceValue(table);
      return;
    }
  }
  AddAttributeVariant(name, table);
}

// With replaceIfPresent an existing constant unit gets the new value in place and the attribute
// object stays the same. An existing "Unit" of another class is kept as it is.
void TKxPropertyObject::AddAttributeKxUnit(const QString& unit, bool replaceIfPresent) {
  const QString name = QStringLiteral("Unit");
  if (replaceIfPresent) {
    if (auto* existing = dynamic_cast<TKxConstantAttributeKxUnit*>(Attributes().AttributeObjectOf(name))) {
      existing->ReplaceValue(unit);
      return;
    }
  }
  // The name is tested before the object is created, so no attribute is left over that would have
  // to be freed.
  if (Attributes().IndexOf(name) < 0) AddAttribute(NewObject<TKxConstantAttributeKxUnit>(name, unit, OwnUnknown()));
}

void TKxPropertyObject::AddAttributeUnitPrefixAllowed(bool v, bool replace) {
  AddAttributeBool(QStringLiteral("UnitPrefixAllowed"), v, replace);
}
void TKxPropertyObject::AddAttributeUserDefinedAllowed(bool v) {
  AddAttributeBool(QStringLiteral("UserDefinedAllowed"), v);
}
void TKxPropertyObject::AddAttributePresetImageIndexes(const QList<int32_t>& v) {
  AddAttributeIntArray(QStringLiteral("PresetImageIndexes"), v);
}
void TKxPropertyObject::AddAttributeControlButtonsPerRow(int64_t v) {
  AddAttributeInt(QStringLiteral("ControlButtonsPerRow"), v);
}
// The qualified name is needed: a plain call would find this method again and recurse without end.
void TKxPropertyObject::AddAttributeControlId(TControlID v) { TCustomKxInterfaceItem::AddAttributeControlId(v); }
void TKxPropertyObject::AddAttributeControlIsSub(bool v) { AddAttributeBool(QStringLiteral("ControlIsSub"), v); }
void TKxPropertyObject::AddAttributeControlRangeSymmetrical(bool v) {
  AddAttributeBool(QStringLiteral("ControlRangeSymmetrical"), v);
}
void TKxPropertyObject::AddAttributeControlRangeIsLowHigh(bool v) {
  AddAttributeBool(QStringLiteral("ControlRangeIsLowHig"), v);
}
// The integer and the float form share one name; PropertyControlStep returns a variant and so can
// carry either type.
void TKxPropertyObject::AddAttributeControlStepInt(int64_t v) { AddAttributeInt(QStringLiteral("ControlStep"), v); }
void TKxPropertyObject::AddAttributeControlStepFloat(double v) { AddAttributeFloat(QStringLiteral("ControlStep"), v); }
void TKxPropertyObject::AddAttributeControlStepAlgorithm(TControlStepAlgorithm v) {
  // Stored as the ordinal, which is also what PropertyControlStepAlgorithm returns. Reordering the
  // enumeration would change the meaning for readers that compare numbers.
  AddAttributeInt(QStringLiteral("ControlStepAlgorithm"), v);
}

/*
 * Holds the display state of an interface item and builds its attribute list. Enabled and visible
 * changes go out through an event source created in the constructor. The typed AddAttribute
 * methods for constants funnel into AddConstant, which applies the rule that a name is taken only
 * once. AttributeChanged works on the same list, but reaches only attributes of the changeable
 * kind. TKxInterfaceItemObject adds a required target object on top.
 */
#include "objectmodel/items/interface_item.h"

#include "core/objects/exception.h"

TCustomKxInterfaceItem::TCustomKxInterfaceItem(IInterface* controller,
                                               const TKxInterfaceItemEventsSrcClass& eventsSrcClass)
    : TCustomKxPublishedItem(controller) {
  // An empty function object tests false and selects the default source. The setters call through
  // this pointer without a check, so a supplied factory must not return null.
  FInterfaceItemEventsSrc = eventsSrcClass
                                ? eventsSrcClass(OwnUnknown(), ConnectionPoints())
                                : std::make_unique<TKxInterfaceItemEventsSrc>(OwnUnknown(), ConnectionPoints());
}

// The attribute list is declared after the event source, so the attributes go first.
TCustomKxInterfaceItem::~TCustomKxInterfaceItem() = default;

QString TCustomKxInterfaceItem::GetItemDisplayName() {
  QString text = FItemDisplayName.isEmpty() ? ItemName() : FItemDisplayName;
  // An existing ellipsis is kept as it is: "Options" becomes "Options...", and "Options..." is not
  // extended again.
  if (FShowsDialog && !text.endsWith(QLatin1String("..."))) text += QLatin1String("...");
  return text;
}

void TCustomKxInterfaceItem::SetEnabled(bool value) {
  if (value == FEnabled) return;
  // Stored before the event goes out, so a listener that calls GetEnabled from its handler already
  // sees the new value. SetVisible keeps the same order.
  FEnabled = value;
  FInterfaceItemEventsSrc->DoEnabledChanged(value);
}

void TCustomKxInterfaceItem::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  FInterfaceItemEventsSrc->DoVisibleChanged(value);
}

bool TCustomKxInterfaceItem::AddAttribute(TKxCustomAttribute* attribute) {
  // The test comes before Add because a refused attribute remains the caller's to release.
  if (FAttributeList.IndexOf(attribute->ItemName()) >= 0) return false;
  FAttributeList.Add(attribute);
  return true;
}

void TCustomKxInterfaceItem::RegisterAttribute(TPublishedObject* targetObject, const QString& itemName) {
  // Tested before construction, so a second registration of a name neither builds an attribute nor
  // looks at its target.
  if (FAttributeList.IndexOf(itemName) >= 0) return;
  FAttributeList.Add(NewObject<TKxAttributeObject>(targetObject, itemName, OwnUnknown()));
}

// Attr chooses the attribute class and V the type its constructor takes. The definition can stay
// in this source file because the wrappers that instantiate it here follow below.
template <class Attr, class V>
void TCustomKxInterfaceItem::AddConstant(const QString& name, const V& value, bool replaceIfPresent) {
  if (replaceIfPresent) {
    // The cast fails both for a missing name and for an attribute of another class. The second
    // case then stops at the name test below: replacing a bool constant "X" through
    // AddAttributeInt leaves the bool in place.
    if (auto* existing = dynamic_cast<Attr*>(FAttributeList.AttributeObjectOf(name))) {
      Attr* fresh = NewObject<Attr>(name, value, nullptr);  // holds the value as a new constant would
      existing->ReplaceValue(fresh->GetValue());
      // The temporary never enters the list, so it has to be released here once its value has been
      // taken over.
      fresh->Free();
      return;
    }
  }
  if (FAttributeList.IndexOf(name) >= 0) return;
  FAttributeList.Add(NewObject<Attr>(name, value, OwnUnknown()));
}

void TCustomKxInterfaceItem::AddAttributeBool(const QString& name, bool value, bool replaceIfPresent) {
  AddConstant<TKxConstantAttributeBool>(name, value, replaceIfPresent);
}
void TCustomKxInterfaceItem::AddAttributeInt(const QString& name, int64_t value, bool replaceIfPresent) {
  AddConstant<TKxConstantAttributeInt>(name, value, replaceIfPresent);
}
void TCustomKxInterfaceItem::AddAttributeFloat(const QString& name, double value, bool replaceIfPresent) {
  AddConstant<TKxConstantAttributeFloat>(name, value, replaceIfPresent);
}
void TCustomKxInterfaceItem::AddAttributeVariant(const QString& name, const QVariant& value) {
  AddConstant<TKxConstantAttributeVariant>(name, value, false);
}
void TCustomKxInterfaceItem::AddAttributeWideString(const QString& name, const QString& value) {
  AddConstant<TKxConstantAttributeWideString>(name, value, false);
}
void TCustomKxInterfaceItem::AddAttributeInterface(const QString& name, IInterface* value) {
  // Wrapped so that V is deduced as a counted pointer rather than a raw one.
  AddConstant<TKxConstantAttributeInterface>(name, ComPtr<IInterface>(value), false);
}
void TCustomKxInterfaceItem::AddAttributeBoolArray(const QString& name, const QList<bool>& values) {
  AddConstant<TKxConstantAttributeBoolArray>(name, values, false);
}
void TCustomKxInterfaceItem::AddAttributeIntArray(const QString& name, const QList<int32_t>& values) {
  AddConstant<TKxConstantAttributeIntArray>(name, values, false);
}
void TCustomKxInterfaceItem::AddAttributeInt64Array(const QString& name, const QList<int64_t>& values) {
  AddConstant<TKxConstantAttributeInt64Array>(name, values, false);
}
void TCustomKxInterfaceItem::AddAttributeCardinalArray(const QString& name, const QList<uint32_t>& values) {
  AddConstant<TKxConstantAttributeCardinalArray>(name, values, false);
}
void TCustomKxInterfaceItem::AddAttributeDoubleArray(const QString& name, const QList<double>& values) {
  AddConstant<TKxConstantAttributeDoubleArray>(name, values, false);
}
void TCustomKxInterfaceItem::AddAttributeVariantArray(const QString& name, const QVariantList& values) {
  AddConstant<TKxConstantAttributeVariantArray>(name, values, false);
}
void TCustomKxInterfaceItem::AddAttributeWideStringArray(const QString& name, const QStringList& values) {
  AddConstant<TKxConstantAttributeWideStringArray>(name, values, false);
}
void TCustomKxInterfaceItem::AddAttributeMenuOnly(bool menuOnly) {
  AddAttributeBool(QStringLiteral("MenuOnly"), menuOnly);
}
void TCustomKxInterfaceItem::AddAttributeControlId(uint8_t controlId) {
  // The byte is widened to the 64-bit integer constant, so this attribute has the same class as
  // one from AddAttributeInt.
  AddAttributeInt(QStringLiteral("ControlId"), controlId);
}

void TCustomKxInterfaceItem::AttributeChanged(const QString& name) {
  // For an item named "Speed" and the name "Range", "Range" is tried first, then "SpeedRange". An
  // exact match that is not changeable also leads to the second try, and if neither fits, nothing
  // is announced.
  auto* changeable = dynamic_cast<TKxChangeableCustomAttribute*>(FAttributeList.AttributeObjectOf(name));
  if (!changeable)
    changeable = dynamic_cast<TKxChangeableCustomAttribute*>(FAttributeList.AttributeObjectOf(ItemName() + name));
  if (changeable) changeable->Changed();
}

bool TCustomKxInterfaceItem::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxInterfaceItem::IID) return Provide<IKxInterfaceItem>(this, obj);
  // The item itself serves as its attribute list, so callers can query an item directly for
  // IKxAttributeList.
  if (iid == IKxAttributeList::IID) return Provide<IKxAttributeList>(this, obj);
  return TCustomKxPublishedItem::GetOwnInterface(iid, obj);
}

TKxInterfaceItemObject::TKxInterfaceItemObject(TPublishedObject* targetObject, const QString& itemName,
                                               const QString& itemDisplayName, IInterface* controller,
                                               TUICategory category, const char* className)
    : TCustomKxInterfaceItem(controller), FTargetObject(targetObject) {
  // Checked in the body, after the base part is complete, so the throw destroys that part again
  // and no half-built item remains.
  if (!targetObject) throw Exception(QString::fromLatin1(className) + QStringLiteral(": TargetObject must be set."));
  SetItemName(itemName);
  SetItemDisplayName(itemDisplayName);
  SetCategory(category);
}

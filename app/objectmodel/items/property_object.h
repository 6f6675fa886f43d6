#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Property items: an item over the published property named by the last element of its item
// name. Writes are clamped to the declared range of the property's type; the changed event
// comes from the owner's change report, once per hold bracket.

#include "objectmodel/items/interface_item.h"

// The editor control of an item in generated settings panels (stored as its ordinal).
enum TControlID : uint8_t {
  cidDefault,
  cidCheckbox,
  cidButtonGroup,
  cidComboBox,
  cidComboBoxDownUp,
  cidEditBoxDualLeftRight,
  cidEditBoxDualDownUp,
  cidEditBoxDualDownUpSym,
  cidActionButtons,
};

// How the down and up buttons of an edit box step a value (stored as its ordinal).
enum TControlStepAlgorithm : uint8_t {
  csaFixed,
  csaDigitFirst,
  csaTwoPower,
  csaSequence125,
  csaSequence125OrTwoPower,
};

class TKxPropertyObjectNoAttributes : public TKxInterfaceItemObject, public virtual IKxProperty {
 public:
  // Raises when the target is missing or does not publish the property.
  TKxPropertyObjectNoAttributes(TPublishedObject* targetObject, const QString& itemName, const QString& itemDisplayName,
                                IInterface* controller, TUICategory category,
                                const char* className = "TKxPropertyObjectNoAttributes");
  ~TKxPropertyObjectNoAttributes() override;

  const QString& PropertyName() const { return FPropertyName; }
  QVariant GetValue() override;
  // Clamps to the type's declared range, then writes; a conversion error of the write becomes
  // EKXUIPropertyInvalidValue. Fires no event.
  void SetValue(const QVariant& value) override;
  PTypeInfo GetKind() override;
  bool IsReadOnly() override;

  void HoldChanges();
  void ReleaseChanges();
  // Fires the changed event, or marks the change while held.
  void Changed();
  // Shaped as a notification handler, so a property can follow another object's event.
  // Interface of this area; no caller in the program yet.
  void ChangedWithSender(void* sender);

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  const TPublishedProperty& Published() const { return *FProperty; }

 private:
  QString FPropertyName;
  const TPublishedProperty* FProperty = nullptr;
  std::unique_ptr<TKxChangedEventSrc> FChangedEventSrc;
  int32_t FHoldCount = 0;
  bool FChangedCalled = false;
};

// The property item that registration creates: a "ControlState" list and the companion
// attributes the target publishes, then whatever the owner adds.
class TKxPropertyObject : public TKxPropertyObjectNoAttributes {
 public:
  TKxPropertyObject(TPublishedObject* targetObject, const QString& itemName, const QString& itemDisplayName,
                    IInterface* controller, TUICategory category);

  void AddAttributeDefault();  // the current value
  void AddAttributeDefault(const QVariant& value);
  void AddAttributeIsStored(bool isStored);
  // In place of AddAttributeIsStored(true) for a property added to objects that files already
  // keep: stored only while it is not defaultValue (NewIsStoredUnlessDefaultAttribute).
  void AddAttributeIsStoredUnlessDefault(const QVariant& defaultValue);
  void AddAttributeUserReadOnly(bool userReadOnly);
  void AddAttributeIsPassword(bool isPassword);
  void AddAttributeIsPath(bool isPath);
  void AddAttributeIntMin(int64_t value);
  void AddAttributeIntMax(int64_t value);
  // Interface of this area; no caller in the program yet.
  void AddAttributeIntNativeMin(int64_t value);
  // Interface of this area; no caller in the program yet.
  void AddAttributeIntNativeMax(int64_t value);
  void AddAttributeIntDecimalCount(int64_t value, bool replaceIfPresent = false);
  void AddAttributeFloatMin(double value, bool replaceIfPresent = false);
  void AddAttributeFloatMax(double value, bool replaceIfPresent = false);
  void AddAttributeFloatNativeMin(double value);
  void AddAttributeFloatNativeMax(double value);
  void AddAttributeFloatGain(double value, bool replaceIfPresent = false);
  void AddAttributeFloatOffset(double value, bool replaceIfPresent = false);
  void AddAttributeAllowedSet(const QList<int32_t>& values);
  void AddAttributeAllowedSet(const QList<uint32_t>& values);
  void AddAttributeAllowedSet(const QList<double>& values);
  void AddAttributeAllowedSetVariant(const QVariantList& values);
  // Keys and aliases (text IDs or texts) of equal length; otherwise nothing is added.
  template <class Keys, class Aliases>
  void AddAttributeValueAliases(const Keys& keys, const Aliases& aliases);
  template <class Aliases>
  void AddAttributeValueAliasesVariant(const QVariantList& keys, const Aliases& aliases) {
    AddAttributeValueAliases(keys, aliases);
  }
  void AddAttributeEnumValueUIStrings(const QStringList& uiStrings);
  void AddAttributeValuePostfix(const QString& value);
  void AddAttributeSnippetArray(const QStringList& snippets);
  void AddAttributeWarningIDArray(const QList<uint32_t>& warningIds);
  // n rows of gain, offset and unit; arrays of unequal length add nothing.
  void AddAttributeAlternativeRanges(const QList<double>& gains, const QList<double>& offsets, const QStringList& units,
                                     bool replaceIfPresent = false);
  void AddAttributeKxUnit(const QString& unit, bool replaceIfPresent = false);
  void AddAttributeUnitPrefixAllowed(bool value, bool replaceIfPresent = false);
  void AddAttributeUserDefinedAllowed(bool value);
  // Interface of this area; no caller in the program yet.
  void AddAttributePresetImageIndexes(const QList<int32_t>& values);
  void AddAttributeControlButtonsPerRow(int64_t value);
  void AddAttributeControlId(TControlID value);
  void AddAttributeControlIsSub(bool value);
  // Interface of this area; no caller in the program yet.
  void AddAttributeControlRangeSymmetrical(bool value);
  // Interface of this area; no caller in the program yet.
  void AddAttributeControlRangeIsLowHigh(bool value);
  void AddAttributeControlStepInt(int64_t value);
  void AddAttributeControlStepFloat(double value);
  void AddAttributeControlStepAlgorithm(TControlStepAlgorithm value);

 private:
  void AddArray(const QString& name, const QList<int32_t>& values) { AddAttributeIntArray(name, values); }
  void AddArray(const QString& name, const QList<uint32_t>& values) { AddAttributeCardinalArray(name, values); }
  void AddArray(const QString& name, const QList<double>& values) { AddAttributeDoubleArray(name, values); }
  void AddArray(const QString& name, const QStringList& values) { AddAttributeWideStringArray(name, values); }
  void AddArray(const QString& name, const QVariantList& values) { AddAttributeVariantArray(name, values); }
};

template <class Keys, class Aliases>
void TKxPropertyObject::AddAttributeValueAliases(const Keys& keys, const Aliases& aliases) {
  if (keys.size() != aliases.size()) return;
  AddArray(QStringLiteral("AliasKeyArray"), keys);
  AddArray(QStringLiteral("AliasStringOrIDArray"), aliases);
}

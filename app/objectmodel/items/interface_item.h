#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Interface items: what the user interface shows of one published setting or command (display
// name, group, category, enabled, visible, advanced) with its attributes.

#include "objectmodel/items/attributes.h"

#include <QList>

class TCustomKxInterfaceItem : public TCustomKxPublishedItem,
                               public virtual IKxInterfaceItem,
                               public virtual IKxAttributeList {
 public:
  // eventsSrcClass replaces the default item-event source.
  explicit TCustomKxInterfaceItem(IInterface* controller, const TKxInterfaceItemEventsSrcClass& eventsSrcClass = {});
  ~TCustomKxInterfaceItem() override;

  // IKxInterfaceItem
  // The display text, else the item name; "..." appended for an item that opens a dialog.
  QString GetItemDisplayName() override;
  uint32_t GetGroupID() override { return FGroupID; }
  TUICategory GetCategory() override { return FCategory; }
  bool GetEnabled() override { return FEnabled; }
  bool GetVisible() override { return FVisible; }
  bool GetGroupable() override { return Groupable(); }
  bool GetAdvanced() override { return FAdvanced; }
  // IKxAttributeList
  int32_t GetCount() override { return FAttributeList.Count(); }
  ComPtr<IKxAttribute> GetAttribute(int32_t index) override { return FAttributeList.GetAttribute(index); }

  void SetItemDisplayName(const QString& text) { FItemDisplayName = text; }
  void SetGroupID(uint32_t id) { FGroupID = id; }
  void SetCategory(TUICategory category) { FCategory = category; }
  // Enabled and Visible fire their event when the value changes.
  void SetEnabled(bool value);
  void SetVisible(bool value);
  void SetAdvanced(bool value) { FAdvanced = value; }
  // Interface of this area; no caller in the program yet.
  bool ShowsDialog() const { return FShowsDialog; }
  void SetShowsDialog(bool value) { FShowsDialog = value; }
  const TKxAttributeList& Attributes() const { return FAttributeList; }

  // Appends when no attribute of exactly that name exists; otherwise false and the caller keeps it.
  bool AddAttribute(TKxCustomAttribute* attribute);
  // Adds an attribute over the published property name of the target (raises when there is none).
  void RegisterAttribute(TPublishedObject* targetObject, const QString& itemName);

  // Constant attributes; the first attribute of a name wins. With replaceIfPresent an existing
  // constant of the same value kind takes the new value in place, without an event.
  void AddAttributeBool(const QString& name, bool value, bool replaceIfPresent = false);
  void AddAttributeInt(const QString& name, int64_t value, bool replaceIfPresent = false);
  void AddAttributeFloat(const QString& name, double value, bool replaceIfPresent = false);
  void AddAttributeVariant(const QString& name, const QVariant& value);
  void AddAttributeWideString(const QString& name, const QString& value);
  void AddAttributeInterface(const QString& name, IInterface* value);
  // Interface of this area; no caller in the program yet.
  void AddAttributeBoolArray(const QString& name, const QList<bool>& values);
  void AddAttributeIntArray(const QString& name, const QList<int32_t>& values);
  // Interface of this area; no caller in the program yet.
  void AddAttributeInt64Array(const QString& name, const QList<int64_t>& values);
  void AddAttributeCardinalArray(const QString& name, const QList<uint32_t>& values);
  void AddAttributeDoubleArray(const QString& name, const QList<double>& values);
  void AddAttributeVariantArray(const QString& name, const QVariantList& values);
  void AddAttributeWideStringArray(const QString& name, const QStringList& values);
  void AddAttributeMenuOnly(bool menuOnly);
  void AddAttributeControlId(uint8_t controlId);

  // Announces a change of the changeable attribute name, or else of the companion attribute
  // named by the item name followed by name.
  void AttributeChanged(const QString& name);

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // Adds a new constant unless one of that name exists; replaces in place when asked and the
  // existing attribute has the same class.
  template <class Attr, class V>
  void AddConstant(const QString& name, const V& value, bool replaceIfPresent);

 private:
  std::unique_ptr<TKxInterfaceItemEventsSrc> FInterfaceItemEventsSrc;
  TKxAttributeList FAttributeList;
  QString FItemDisplayName;
  uint32_t FGroupID = 0;
  TUICategory FCategory = 0;
  bool FEnabled = true;
  bool FVisible = true;
  bool FAdvanced = false;
  bool FShowsDialog = false;
};

// An item bound to the target object whose published property or method it stands for.
class TKxInterfaceItemObject : public TCustomKxInterfaceItem {
 public:
  // Raises "<className>: TargetObject must be set." for a missing target; className names the
  // class being built in messages.
  TKxInterfaceItemObject(TPublishedObject* targetObject, const QString& itemName, const QString& itemDisplayName,
                         IInterface* controller, TUICategory category,
                         const char* className = "TKxInterfaceItemObject");
  TPublishedObject* TargetObject() const { return FTargetObject; }

 private:
  TPublishedObject* FTargetObject;
};

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory item collections behind the item interfaces: the abstract list and ID table,
// groups of child collections, lists of 32-bit values and ID-to-text tables.
//
// The interface operations are the exception boundary (any exception becomes E_UNEXPECTED);
// subclasses change an operation by overriding the protected virtual behind it, which may raise.
// Every ID collection implements IFromID and IIDItemsWrite, and every plain list IItemsWrite,
// but a class answers only the interfaces its GetOwnInterface lists.

#include "core/objects/four_chars.h"
#include "core/objects/interfaced_object.h"
#include "core/resources/item_interfaces.h"
#include "core/resources/own_wide_strings.h"

#include <QList>

class TKXItems : public TOwnInterfacedObjectDispatch, public virtual IItems {
 public:
  explicit TKXItems(IObjectContainer* container);

  HRESULT Get_Count(int32_t* count) final;
  HRESULT Get_Items(const QVariant& index, QVariant* value) final;
  HRESULT Get_ItemType(QString* typeCode) final;

  int32_t Count() const { return int32_t(FList.size()); }
  TFourChars ItemType() const { return FItemType; }
  // Removes the item at a position with every parallel list; raises EListError outside the list.
  virtual void Remove(int32_t index);
  virtual void ClearItems();

 protected:
  // The value of the item at a position; leaves value empty outside the list unless a class says otherwise.
  virtual void GetItem(int32_t index, QVariant& value) = 0;
  // Fills the collection after construction; nothing on this level.
  virtual void LoadItems() {}
  // The identifier of the collection's main interface.
  virtual QUuid ItemsIID() const { return IItems::IID; }

  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void AfterConstruction() override;
  void BeforeDestruction() override;
  // Raises EListError unless 0 <= index < Count.
  void CheckIndex(int32_t index) const;

  ComPtr<IObjectContainer> FContainer;
  QList<uint32_t> FList;  // the values of a plain list, the IDs of an ID collection
  TFourChars FItemType = TFourChars("aaaa");
};

class TKXIDItems : public TKXItems, public virtual IIDItems, public virtual IFromID, public virtual IIDItemsWrite {
 public:
  using TKXItems::TKXItems;

  HRESULT Get_IDs(const QVariant& index, QVariant* ids) final;
  HRESULT Get_FID(const QVariant& id, QVariant* value) final;
  HRESULT Get_IndexOf(const QVariant& id, QVariant* index) final;
  HRESULT Add(uint32_t id, const QVariant& value, int32_t* index) final;
  HRESULT Replace(uint32_t id, const QVariant& value, int32_t* index) final;
  HRESULT Clear() final;

  int32_t IndexOfID(uint32_t id) const { return int32_t(FList.indexOf(id)); }
  // Removes the item of an ID when present.
  // Interface of this area; no caller in the program yet.
  void RemoveByID(uint32_t id);

 protected:
  QUuid ItemsIID() const override { return IIDItems::IID; }
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

  // The value of an ID's item; value untouched when the ID is absent.
  virtual void ItemFromID(uint32_t id, QVariant& value);
  // Appends the ID (index -1 when present); subclasses store the value.
  virtual void AddItem(uint32_t id, const QVariant& value, int32_t& index);
  // Index = the ID's position or -1; subclasses change the value.
  virtual void ReplaceItem(uint32_t id, const QVariant& value, int32_t& index);
};

// A group: its items are further collections, opened on first access and held weakly.
class TGroupItems : public TKXIDItems, public virtual IObjectContainer {
 public:
  explicit TGroupItems(IObjectContainer* container);

  void ObjectDestroyed(IInterface* object) override;
  void Remove(int32_t index) override;
  void ClearItems() override;
  // Adds an item of the given collection kind; index -1 when the ID is present.
  virtual void AddGroupItem(uint32_t id, const TFourChars& typeCode, int32_t& index);

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void GetItem(int32_t index, QVariant& value) override;
  // A new child collection for the item at index, or null; the in-memory group has none.
  virtual ComPtr<IInterface> CreateChild(int32_t index) { return {}; }
  void AddItem(uint32_t id, const QVariant& value, int32_t& index) override;
  void ReplaceItem(uint32_t id, const QVariant& value, int32_t& index) override;

  QList<IInterface*> FWeakRefs;  // per item its live child's identity, not counted
};

// A plain list of 32-bit values; equal values are allowed. The in-memory list answers IItems only.
class TKXDWORDItems : public TKXItems, public virtual IItemsWrite {
 public:
  explicit TKXDWORDItems(IObjectContainer* container);

  HRESULT Add(const QVariant& value, int32_t* index) final;
  HRESULT Replace(const QVariant& value, int32_t* index) final;
  HRESULT Clear() final;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void GetItem(int32_t index, QVariant& value) override;
  virtual void AddValue(const QVariant& value, int32_t& index);
  virtual void ReplaceValue(const QVariant& value, int32_t& index);
};

// The in-memory ID-to-text table.
class TIDWideStringItems : public TKXIDItems {
 public:
  explicit TIDWideStringItems(IObjectContainer* container);

  void Remove(int32_t index) override;
  void ClearItems() override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void GetItem(int32_t index, QVariant& value) override;
  void AddItem(uint32_t id, const QVariant& value, int32_t& index) override;
  void ReplaceItem(uint32_t id, const QVariant& value, int32_t& index) override;

  TOwnWideStrings FItems;  // text i belongs to ID i
};

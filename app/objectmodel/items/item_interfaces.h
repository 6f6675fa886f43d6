#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The contract between configurable objects and the user interface: items (published
// properties and actions), their attributes and item lists. Menus, toolbars and settings panels
// work only through these interfaces, in this operation order.

#include "core/objects/interfaces.h"
#include "objectmodel/items/type_info.h"

#include <QString>
#include <QVariant>

#include <cstdint>

// Sort key of an item in lists: -1 .. 10000, ascending.
using TUICategory = int16_t;
inline constexpr TUICategory kUICategoryMin = -1;
inline constexpr TUICategory kUICategoryMax = 10000;

class IKxPublishedItem : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{909AA752-F7A0-4108-AB05-769DFFA9741D}");
  virtual QString GetItemName() = 0;

 protected:
  ~IKxPublishedItem() = default;
};

class IKxInterfaceItem : public virtual IKxPublishedItem {
 public:
  static constexpr QUuid IID = KxGuid("{CB607ACC-4542-4F44-8AAB-0BC979CF3210}");
  virtual QString GetItemDisplayName() = 0;
  virtual uint32_t GetGroupID() = 0;
  virtual TUICategory GetCategory() = 0;
  virtual bool GetEnabled() = 0;
  virtual bool GetVisible() = 0;
  virtual bool GetGroupable() = 0;
  virtual bool GetAdvanced() = 0;

 protected:
  ~IKxInterfaceItem() = default;
};

class IKxProperty : public virtual IKxInterfaceItem {
 public:
  static constexpr QUuid IID = KxGuid("{FC3B883C-3E96-46D7-9021-2636CFDAB4CF}");
  // Empty for a merged property whose properties disagree.
  virtual QVariant GetValue() = 0;
  // Raises EKXUIPropertyInvalidValue for an unacceptable value; fires no change event itself.
  virtual void SetValue(const QVariant& value) = 0;
  virtual PTypeInfo GetKind() = 0;
  virtual bool IsReadOnly() = 0;

 protected:
  ~IKxProperty() = default;
};

class IKxAction : public virtual IKxInterfaceItem {
 public:
  static constexpr QUuid IID = KxGuid("{6F39C63C-E4BA-41A5-A7A1-B49FBFBB2F9D}");
  // Does nothing while the item is disabled.
  virtual void Execute() = 0;

 protected:
  ~IKxAction() = default;
};

class IKxInterfaceItemList : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{6DF24AB4-AF23-44ED-A009-A7039228189D}");
  virtual int32_t GetCount() = 0;
  virtual ComPtr<IKxInterfaceItem> GetInterfaceItem(int32_t index) = 0;

 protected:
  ~IKxInterfaceItemList() = default;
};

class IKxInterfaceItemMerger : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{BAA06F6A-A1D4-428E-8B38-7B82FF36D9D3}");
  // False when the item cannot be merged; true also when it is already part of the merged item.
  virtual bool Add(IKxInterfaceItem* item) = 0;
  virtual void Remove(IKxInterfaceItem* item) = 0;
  virtual void Clear() = 0;

 protected:
  ~IKxInterfaceItemMerger() = default;
};

class IKxAttribute : public virtual IKxPublishedItem {
 public:
  static constexpr QUuid IID = KxGuid("{37039378-0800-4487-BA73-1E317764081C}");
  virtual QVariant GetValue() = 0;
  // For array attributes: the kind of the elements.
  virtual PTypeInfo GetKind() = 0;
  // A read-only attribute raises "Readonly".
  virtual void SetValue(const QVariant& value) = 0;
  virtual bool IsReadOnly() = 0;
  virtual void HoldChanges() = 0;
  virtual void ReleaseChanges() = 0;

 protected:
  ~IKxAttribute() = default;
};

class IKxAttributeList : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{69D348EB-EB5C-4873-B6AA-7778B9E20872}");
  virtual int32_t GetCount() = 0;
  virtual ComPtr<IKxAttribute> GetAttribute(int32_t index) = 0;

 protected:
  ~IKxAttributeList() = default;
};

class IKxAttributeListWritable : public virtual IKxAttributeList {
 public:
  static constexpr QUuid IID = KxGuid("{6D9C4508-AA6D-40F2-BCAC-C53E32D4D91A}");
  virtual void Add(IKxAttribute* attribute) = 0;

 protected:
  ~IKxAttributeListWritable() = default;
};

class IKxAttributeMerged : public virtual IKxAttribute {
 public:
  static constexpr QUuid IID = KxGuid("{3CE7C623-7861-4945-9C19-A8C1B10E4F23}");
  virtual bool Add(IKxAttribute* attribute) = 0;
  virtual void Remove(IKxAttribute* attribute) = 0;
  virtual void Clear() = 0;

 protected:
  ~IKxAttributeMerged() = default;
};

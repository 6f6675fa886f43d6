#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The item-collection interfaces of the resource server (KXServer_TLB): lists of 32-bit values,
// ID tables and groups. Every operation returns 0 or a failure code and gives its result through
// its last parameter; no exception leaves an operation.

#include "core/objects/common_interfaces.h"

class IItems : public virtual IDispatch {
 public:
  static constexpr QUuid IID = KxGuid("{D9655097-1BD0-457E-B159-9AA68577F619}");
  virtual HRESULT Get_Count(int32_t* count) = 0;
  // Index: a position, a one-dimensional array of positions, or a two-dimensional range.
  virtual HRESULT Get_Items(const QVariant& index, QVariant* value) = 0;
  virtual HRESULT Get_ItemType(QString* typeCode) = 0;

 protected:
  ~IItems() = default;
};

class IIDItems : public virtual IItems {
 public:
  static constexpr QUuid IID = KxGuid("{4536FAB7-93B5-4D20-A224-E69510CF76F4}");
  virtual HRESULT Get_IDs(const QVariant& index, QVariant* ids) = 0;
  virtual HRESULT Get_FID(const QVariant& id, QVariant* value) = 0;
  virtual HRESULT Get_IndexOf(const QVariant& id, QVariant* index) = 0;

 protected:
  ~IIDItems() = default;
};

class IFromID : public virtual IDispatch {
 public:
  static constexpr QUuid IID = KxGuid("{83C9C00A-F2C8-4468-ADFF-E8031334FC8D}");
  virtual HRESULT Get_FID(const QVariant& id, QVariant* value) = 0;

 protected:
  ~IFromID() = default;
};

class IItemsWrite : public virtual IDispatch {
 public:
  static constexpr QUuid IID = KxGuid("{3140077D-A3AE-422E-9496-4648E931E4B4}");
  virtual HRESULT Add(const QVariant& value, int32_t* index) = 0;
  virtual HRESULT Replace(const QVariant& value, int32_t* index) = 0;  // index: in and out
  virtual HRESULT Clear() = 0;

 protected:
  ~IItemsWrite() = default;
};

class IIDItemsWrite : public virtual IDispatch {
 public:
  static constexpr QUuid IID = KxGuid("{22EA81E3-AF81-45F5-B90F-2FAE4F375606}");
  virtual HRESULT Add(uint32_t id, const QVariant& value, int32_t* index) = 0;
  virtual HRESULT Replace(uint32_t id, const QVariant& value, int32_t* index) = 0;
  virtual HRESULT Clear() = 0;

 protected:
  ~IIDItemsWrite() = default;
};

// Refusals told through the index of Add and Replace.
inline constexpr int32_t kItemNotAdded = -1;
inline constexpr int32_t kItemRemoved = -2;

// Turns a failed result of an item operation back into an exception (EOleError).
void ItemsCheck(HRESULT hr);
// The index argument that asks Get_IDs or Get_Items for the items first..last in one call.
QVariant ItemsIndexRange(int32_t first, int32_t last);

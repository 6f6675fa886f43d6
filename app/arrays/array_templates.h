#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Definitions of the array templates; included only where they are instantiated.

#include "arrays/array_shift.h"
#include "arrays/explicit_array.h"

#include <cstring>
#include <type_traits>

template <class T>
QString HostTypeClassName(const char* classTemplate) {
  return QStringLiteral("%1<%2>").arg(QLatin1String(classTemplate), QLatin1String(TypeInfoOf<T>()->name));
}

// ---- TCustomArrayNewT ----

template <class T>
bool TCustomArrayNewT<T>::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IArrayNewT<T>::IID) {
    *obj = static_cast<IArrayNewT<T>*>(this);
    this->_AddRef();
    return true;
  }
  return TCustomArrayNew::GetOwnInterface(iid, obj);
}

// The buffer holds a valid element (all zero is one): the item replaces it and the references
// the buffer held are released, after the item's own were taken (both may be the same).
template <class T>
void TCustomArrayNewT<T>::GetItemRaw(int64_t nIndex, void* AItem) {
  T item = this->GetItem(nIndex);
  if constexpr (std::is_trivially_copyable_v<T>) {
    TKxElementRefs<T>::Release(static_cast<T*>(AItem), 1);
    std::memcpy(AItem, &item, sizeof(T));  // the buffer takes over the item's references
  } else {
    *static_cast<T*>(AItem) = std::move(item);
  }
}

template <class T>
ComPtr<IArrayNewEnumerator<T>> TCustomArrayNewT<T>::GetEnumerator() {
  return ComPtr<IArrayNewEnumerator<T>>(new TArrayNewEnumerator<T>(this));
}

template <class T>
ComPtr<IArrayNewT<T>> TCustomArrayNewT<T>::ShiftT(int32_t nIndexOffset) {
  return ComPtr<IArrayNewT<T>>(new TArrayShift<T>(this, nIndexOffset));
}

template <class T>
HRESULT TArrayNewEnumerator<T>::QueryInterface(const QUuid& iid, void** obj) {
  *obj = nullptr;
  if (iid != IInterface::IID) return E_NOINTERFACE;
  *obj = static_cast<IInterface*>(this);
  _AddRef();
  return S_OK;
}

// ---- TArrayNew ----

template <class T>
TArrayNew<T>::TArrayNew() : TCustomArrayNewT<T>(nullptr) {}

template <class T>
TArrayNew<T>::TArrayNew(int64_t nLength, int64_t nLow) : TCustomArrayNewT<T>(nullptr) {
  this->FLow = nLow;
  SetLength(nLength);
}

template <class T>
TArrayNew<T>::TArrayNew(TKxValues<T> initial, int64_t nLow)
    : TCustomArrayNewT<T>(nullptr), FValues(std::move(initial)) {
  this->FLow = nLow;
  this->FHigh = this->FHighMax = nLow + FValues.Count() - 1;
}

template <class T>
TArrayNew<T>::TArrayNew(TKxValues<T> shared, int64_t nFirst, int64_t nLength, int64_t nLow)
    : TCustomArrayNewT<T>(nullptr), FValues(std::move(shared)), FFirst(nFirst) {
  if (nLength < 0) throw EKXDNegativeLength();
  if (nFirst < 0 || nFirst > FValues.Count() - nLength)
    throw EKXDIndexOutOfBounds(nFirst + nLength - 1, 0, FValues.Count() - 1);
  this->FLow = nLow;
  this->FHigh = this->FHighMax = nLow + nLength - 1;
}

template <class T>
QString TArrayNew<T>::ClassName() const {
  return HostTypeClassName<T>("TArrayNew");
}

template <class T>
template <class F>
void TArrayNew<T>::WithElement(int64_t nIndex, F&& f) {
  this->CheckIndex(nIndex);
  if (this->IsRoot()) {
    f(FValues[nIndex - this->FLow + FFirst]);
    return;
  }
  // The read lock keeps the root and its block in place while the element is reached.
  const TKxLockRef lock = this->BeginReadTree();
  struct EndRead {
    const TKxLockRef& lock;
    ~EndRead() { lock->EndRead(); }
  } endRead{lock};
  auto* root = static_cast<TArrayNew*>(this->GetRoot());
  f(root->FValues[nIndex - root->FLow + root->FFirst]);
}

template <class T>
T TArrayNew<T>::GetItem(int64_t nIndex) {
  T result{};
  WithElement(nIndex, [&result](T& element) { TKxElementRefs<T>::Assign(result, element); });
  return result;
}

template <class T>
void TArrayNew<T>::SetItem(int64_t nIndex, const T& value) {
  WithElement(nIndex, [&value](T& element) { TKxElementRefs<T>::Assign(element, value); });
}

template <class T>
void TArrayNew<T>::SetLength(int64_t count) {
  if (this->IsRoot()) {
    // A range of a shared block becomes a block of its own before it grows or shrinks.
    if (FValues.Count() > 0 && (FFirst != 0 || FValues.Count() != this->FHigh - this->FLow + 1)) {
      FValues = FValues.CopyRange(FFirst, this->FHigh - this->FLow + 1);
      FFirst = 0;
    }
    FValues.Resize(count);
  }
  TCustomArrayNew::SetLength(count);
}

template <class T>
void* TArrayNew<T>::Access() {
  if (!this->IsRoot())
    throw Exception(QStringLiteral("%1.Access can only be called on the root item holding the data!").arg(ClassName()));
  ++FAccessCount;
  return this->FHigh < this->FLow ? nullptr : FValues.Data() + FFirst;
}

template <class T>
ComPtr<IArrayNewAccessor> TArrayNew<T>::GetAccessor() {
  if (this->IsRoot()) return ComPtr<IArrayNewAccessor>(new TArrayNewAccessor<T>(this, 0));
  // The read lock bridges finding the root and holding it: the root's death needs the write lock.
  const TKxLockRef lock = this->BeginReadTree();
  struct EndRead {
    const TKxLockRef& lock;
    ~EndRead() { lock->EndRead(); }
  } endRead{lock};
  auto* root = static_cast<TArrayNew*>(this->GetRoot());
  const int64_t byteOffset = (this->FLow - root->FLow) * int64_t(sizeof(T));
  return ComPtr<IArrayNewAccessor>(new TArrayNewAccessor<T>(root, byteOffset));
}

// A root's samples lie in its own block: no accessor to make and drop at once.
template <class T>
void* TArrayNew<T>::GetDataPointer() {
  if (this->IsRoot()) return this->FHigh < this->FLow ? nullptr : FValues.Data() + FFirst;
  return TCustomArrayNewT<T>::GetDataPointer();
}

// The values come from the root that holds the tree's block: the dying parent itself when it
// is that root, else its root (a child that lies past every ancestor's range becomes a root
// while its dying parent is a slice, which holds no values).
template <class T>
void TArrayNew<T>::BecomeRoot() {
  auto* holder = static_cast<TArrayNew*>(this->Parent()->GetRoot());
  FValues = holder->FValues.CopyRange(this->FLow - holder->FLow + holder->FFirst, this->FHighMax - this->FLow + 1);
}

// ---- TArrayNewAccessor ----

template <class T>
TArrayNewAccessor<T>::TArrayNewAccessor(TArrayNew<T>* root, int64_t byteOffset) : FRoot(root) {
  void* base = root->Access();
  FDataPointer = base ? static_cast<char*>(base) + byteOffset : nullptr;
  // A root found through a slice may be dying (count 0, its releaser waiting for the write
  // lock that our read lock holds off): revive it instead of taking a plain reference.
  root->Revive();
  FArray = ComPtr<IArrayNew>::Adopt(root);
}

template <class T>
TArrayNewAccessor<T>::~TArrayNewAccessor() {
  FRoot->UnAccess();
  FArray.reset();
}

template <class T>
HRESULT TArrayNewAccessor<T>::QueryInterface(const QUuid& iid, void** obj) {
  *obj = nullptr;
  if (iid != IInterface::IID && iid != IArrayNewAccessor::IID) return E_NOINTERFACE;
  *obj = static_cast<IArrayNewAccessor*>(this);
  _AddRef();
  return S_OK;
}

// ---- TArrayShift ----

template <class T>
TArrayShift<T>::TArrayShift(IArrayNewT<T>* source, int32_t nIndexOffset)
    : TCustomArrayNewT<T>(nullptr), FSource(source), FIndexOffset(nIndexOffset) {
  this->FLow = source->GetLow() - nIndexOffset;
  this->FHigh = this->FHighMax = source->GetHigh() - nIndexOffset;
}

template <class T>
QString TArrayShift<T>::ClassName() const {
  return HostTypeClassName<T>("TArrayShift");
}

template <class T>
T TArrayShift<T>::GetItem(int64_t nIndex) {
  this->CheckIndex(nIndex);
  return FSource->GetItem(nIndex + FIndexOffset);
}

template <class T>
void TArrayShift<T>::GetItemRaw(int64_t nIndex, void* AItem) {
  this->CheckIndex(nIndex);
  FSource->GetItemRaw(nIndex + FIndexOffset, AItem);
}

template <class T>
ComPtr<IArrayNewT<T>> TArrayShift<T>::SliceT(int64_t nFirst, int32_t nCount) {
  return FSource->SliceT(nFirst + FIndexOffset, nCount)->ShiftT(FIndexOffset);
}

template <class T>
ComPtr<IArrayNewT<T>> TArrayShift<T>::SliceFromToT(int64_t nLow, int64_t nHigh) {
  return FSource->SliceFromToT(nLow + FIndexOffset, nHigh + FIndexOffset)->ShiftT(FIndexOffset);
}

template <class T>
ComPtr<IArrayNewT<T>> TArrayShift<T>::SliceKinFromToT(int64_t nLow, int64_t nHigh) {
  return FSource->SliceKinFromToT(nLow + FIndexOffset, nHigh + FIndexOffset)->ShiftT(FIndexOffset);
}

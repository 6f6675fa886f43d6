#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The reference-counted interface model of the application: IInterface (the IUnknown of the
// object model), IDispatch, result codes, and a smart pointer that counts through the interface.
//
// Every interface derives *virtually* from its parent interface, so an object that implements
// several interfaces holds one IInterface subobject: the base class that implements
// QueryInterface, _AddRef and _Release once is the final overrider for all of them.

#include <QMetaType>
#include <QUuid>
#include <QVariant>

#include <cstdint>
#include <utility>

using HRESULT = int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

namespace guid_detail {
consteval unsigned HexValue(char c) {
  return c >= '0' && c <= '9'   ? unsigned(c - '0')
         : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
         : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                : throw "not a hexadecimal digit";
}
consteval unsigned long long Hex(const char* s, int digits) {
  unsigned long long v = 0;
  for (int i = 0; i < digits; ++i) v = v * 16 + HexValue(s[i]);
  return v;
}
}  // namespace guid_detail

// An identifier in its braced text form, checked at compile time:
// "{C65B8E18-A946-4E96-ABA6-F01F583B0C8A}".
consteval QUuid KxGuid(const char (&s)[39]) {
  using guid_detail::Hex;
  if (s[0] != '{' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-' || s[37] != '}')
    throw "malformed identifier";
  return QUuid(uint(Hex(s + 1, 8)), ushort(Hex(s + 10, 4)), ushort(Hex(s + 15, 4)), uchar(Hex(s + 20, 2)),
               uchar(Hex(s + 22, 2)), uchar(Hex(s + 25, 2)), uchar(Hex(s + 27, 2)), uchar(Hex(s + 29, 2)),
               uchar(Hex(s + 31, 2)), uchar(Hex(s + 33, 2)), uchar(Hex(s + 35, 2)));
}

class IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{00000000-0000-0000-C000-000000000046}");
  virtual HRESULT QueryInterface(const QUuid& iid, void** obj) = 0;
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;

 protected:
  ~IInterface() = default;
};
using IUnknown = IInterface;

// The dispatch arguments of an automation call; arguments arrive last first.
struct TDispParams {
  QVariant* rgvarg = nullptr;
  int32_t* rgdispidNamedArgs = nullptr;
  uint32_t cArgs = 0;
  uint32_t cNamedArgs = 0;
};

struct TExcepInfo {
  QString source;
  QString description;
  HRESULT scode = S_OK;
};

inline constexpr uint16_t DISPATCH_METHOD = 1;

class IDispatch : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{00020400-0000-0000-C000-000000000046}");
  virtual HRESULT GetTypeInfoCount(int32_t* count) = 0;
  virtual HRESULT GetTypeInfo(int32_t index, int32_t localeId, IInterface** typeInfo) = 0;
  virtual HRESULT GetIDsOfNames(const QUuid& iid, const QString* names, int32_t nameCount, int32_t localeId,
                                int32_t* dispIds) = 0;
  virtual HRESULT Invoke(int32_t dispId, const QUuid& iid, int32_t localeId, uint16_t flags, TDispParams* params,
                         QVariant* result, TExcepInfo* excepInfo, uint32_t* argErr) = 0;

 protected:
  ~IDispatch() = default;
};

// A counted reference: takes one reference on construction from a raw pointer or copy,
// drops it on destruction. Works for interfaces and for implementing classes alike.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}  // NOLINT: a null reference converts implicitly
  ComPtr(T* p) : p_(p) {     // NOLINT: raw pointers convert implicitly, as interface variables do
    if (p_) p_->_AddRef();
  }
  ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  ComPtr(const ComPtr<U>& o) : ComPtr(static_cast<T*>(o.get())) {}  // NOLINT: upcasts
  ~ComPtr() { reset(); }

  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }

  void reset() {
    if (T* p = std::exchange(p_, nullptr)) p->_Release();
  }
  // Takes over a reference already counted for us (the out value of QueryInterface).
  static ComPtr Adopt(T* p) {
    ComPtr r;
    r.p_ = p;
    return r;
  }
  T* detach() { return std::exchange(p_, nullptr); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }
  friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

// The interface I of an object, counted, or null when the object does not answer it.
template <class I>
ComPtr<I> QueryAs(IInterface* obj) {
  void* out = nullptr;
  if (!obj || Failed(obj->QueryInterface(I::IID, &out)) || !out) return {};
  return ComPtr<I>::Adopt(static_cast<I*>(out));
}
template <class I, class T>
ComPtr<I> QueryAs(const ComPtr<T>& obj) {
  return QueryAs<I>(obj.get());
}

// The object's identity: the entry it answers for IUnknown. Sink and reference lists compare these.
// Not counted; valid while the caller holds the object.
IInterface* Identity(IInterface* obj);
bool SameObject(IInterface* a, IInterface* b);

// Variants that carry an interface: VT_UNKNOWN and VT_DISPATCH. Both hold a counted reference;
// a VT_DISPATCH variant may hold no interface, which is distinct from an empty variant.
struct TUnknownVar {
  ComPtr<IInterface> value;
};
struct TDispatchVar {
  ComPtr<IDispatch> value;
};
Q_DECLARE_METATYPE(TUnknownVar)
Q_DECLARE_METATYPE(TDispatchVar)

QVariant VarFromUnknown(IInterface* obj);
QVariant VarFromDispatch(IDispatch* obj);
// The interface held by a VT_UNKNOWN or VT_DISPATCH variant (null for other variants).
ComPtr<IInterface> VarToInterface(const QVariant& v);
bool VarIsDispatch(const QVariant& v);
bool VarIsUnknown(const QVariant& v);

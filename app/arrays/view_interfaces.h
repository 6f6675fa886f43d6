#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What arrays that compute their items answer besides IArrayNew: the explicit copy of an
// implicit array, the parameters of the constant, alternating and linear kinds, and the raw
// array, gain and offset of a gain/offset view.

#include "arrays/array_interfaces.h"

// Answered by every array that computes its items. The copy is made once, on first demand, and
// kept: a later change of a view's source is not seen in it.
class IArrayNewImplicit : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{5476F4DB-BD62-4B9A-85DD-346543CA8E26}");
  // An explicit array with this array's Low, High and items.
  virtual ComPtr<IArrayNew> GetExplicit() = 0;

 protected:
  ~IArrayNewImplicit() = default;
};

// The typed form; one identifier for every T, as for IArrayNewT.
template <class T>
class IArrayNewImplicitT : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{D0FFD0D3-2A46-49B5-BA86-C06EBA59CE64}");
  virtual ComPtr<IArrayNewT<T>> GetExplicitT() = 0;

 protected:
  ~IArrayNewImplicitT() = default;
};

class IArrayNewConstant : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{163A71EB-7B21-40DC-A376-B0FD75319A40}");

 protected:
  ~IArrayNewConstant() = default;
};

class IArrayNewAlternating : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{10DA203A-E3E6-4E68-ABDC-AD7AB5BD2DB0}");

 protected:
  ~IArrayNewAlternating() = default;
};

// Item i of a linear array is GetStart() + i * GetDelta(), for the absolute index i.
class IArrayNewLinear : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{2849CD1B-17D0-49D0-A70E-2A6B0BDD0944}");
  virtual double GetStart() = 0;
  virtual double GetDelta() = 0;

 protected:
  ~IArrayNewLinear() = default;
};

// A gain/offset view: item i is GetSource() item i * GetGain() + GetOffset(). Gain and offset
// are the stored values exactly (a 32-bit view's widen without change).
class IArrayNewGainOffset : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{0988FD93-FEBC-47F1-8AC0-577D200BE57D}");
  virtual ComPtr<IArrayNew> GetSource() = 0;
  virtual double GetGain() = 0;
  virtual double GetOffset() = 0;

 protected:
  ~IArrayNewGainOffset() = default;
};

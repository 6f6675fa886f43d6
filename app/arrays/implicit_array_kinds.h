#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The implicit arrays with parameters: every item one value (constant), two values by the
// parity of the index (alternating), and start + index * delta (linear). Workers publish their
// flag arrays as constant and alternating two-byte Booleans; the data model's x axis is linear.
// The index is the absolute one: a slice shows the same item at the same index.

#include "arrays/implicit_array.h"

#include <algorithm>

template <class T>
class TArrayConstant : public TCustomArrayImplicit<T>, public virtual IArrayNewConstant {
 public:
  TArrayConstant(const T& AValue, int32_t nLength, int32_t nLow)
      : TCustomArrayImplicit<T>(nLength, nLow), FValue(AValue) {}
  QString ClassName() const override;
  T GetItem(int64_t nIndex) override {
    this->CheckIndex(nIndex);
    return FValue;
  }

 protected:
  explicit TArrayConstant(const TKxSliceTreeItem* relative) : TCustomArrayImplicit<T>(relative) {}
  TKxSliceTreeItem* CreateRelative() const override { return new TArrayConstant(this); }
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void SliceInserted() override { FValue = static_cast<TArrayConstant*>(this->Parent())->FValue; }
  void FillExplicit(T* items, int64_t count) override { std::fill_n(items, count, FValue); }

 private:
  T FValue{};
};

template <class T>
class TArrayAlternating : public TCustomArrayImplicit<T>, public virtual IArrayNewAlternating {
 public:
  TArrayAlternating(const T& AValueEvenIndex, const T& AValueOddIndex, int32_t nLength, int32_t nLow)
      : TCustomArrayImplicit<T>(nLength, nLow), FValues{AValueEvenIndex, AValueOddIndex} {}
  QString ClassName() const override;
  // Bit 0 of the index picks the value, so index -1 is odd.
  T GetItem(int64_t nIndex) override {
    this->CheckIndex(nIndex);
    return FValues[nIndex & 1];
  }

 protected:
  explicit TArrayAlternating(const TKxSliceTreeItem* relative) : TCustomArrayImplicit<T>(relative) {}
  TKxSliceTreeItem* CreateRelative() const override { return new TArrayAlternating(this); }
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void SliceInserted() override {
    const auto* parent = static_cast<TArrayAlternating*>(this->Parent());
    FValues[0] = parent->FValues[0];
    FValues[1] = parent->FValues[1];
  }
  void FillExplicit(T* items, int64_t count) override {
    for (int64_t k = 0; k < count; ++k) items[k] = FValues[(this->FLow + k) & 1];
  }

 private:
  T FValues[2]{};
};

// Start and delta of a linear array; the element type decides how an item is computed.
template <class T>
class TArrayLinear : public TCustomArrayImplicit<T>, public virtual IArrayNewLinear {
 public:
  double GetStart() override { return FStart; }
  double GetDelta() override { return FDelta; }

 protected:
  TArrayLinear(double AStart, double ADelta, int32_t nLength, int32_t nLow)
      : TCustomArrayImplicit<T>(nLength, nLow), FStart(AStart), FDelta(ADelta) {}
  explicit TArrayLinear(const TKxSliceTreeItem* relative) : TCustomArrayImplicit<T>(relative) {}
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void SliceInserted() override {
    TCustomArrayImplicit<T>::SliceInserted();
    const auto* parent = static_cast<TArrayLinear*>(this->Parent());
    FStart = parent->FStart;
    FDelta = parent->FDelta;
  }

  double FStart = 0;
  double FDelta = 0;
};

class TArrayLinearFloat64 : public TArrayLinear<double> {
 public:
  TArrayLinearFloat64(double AStart, double ADelta, int32_t nLength, int32_t nLow)
      : TArrayLinear(AStart, ADelta, nLength, nLow) {}
  QString ClassName() const override { return QStringLiteral("TArrayLinearFloat64"); }
  double GetItem(int64_t nIndex) override {
    CheckIndex(nIndex);
    return FStart + double(nIndex) * FDelta;
  }

 protected:
  // A new root without range for classes that set Low, Length, start and delta themselves.
  TArrayLinearFloat64() : TArrayLinear(nullptr) {}
  explicit TArrayLinearFloat64(const TKxSliceTreeItem* relative) : TArrayLinear(relative) {}
  TKxSliceTreeItem* CreateRelative() const override { return new TArrayLinearFloat64(this); }
  void FillExplicit(double* items, int64_t count) override {
    for (int64_t k = 0; k < count; ++k) items[k] = FStart + double(FLow + k) * FDelta;
  }
};

extern template class TArrayConstant<TWordBool>;
extern template class TArrayAlternating<TWordBool>;
extern template class TArrayLinear<double>;

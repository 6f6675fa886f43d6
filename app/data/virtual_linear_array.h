#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The computed x axis of linear data sets: item i is Start + i x Delta for the absolute index i,
// over almost the whole signed 64-bit index range, so that every index a data set uses lies in
// it. Slices are nodes of the same class; only slices whose extent fits a 32-bit count can be
// materialised.

#include "arrays/implicit_array_kinds.h"

// Computed arrays; the linear one tells its start and step without reading items.
class IKXArrayImplicit : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{846EF158-FE5C-4ED4-98E3-8581E5088D1E}");

 protected:
  ~IKXArrayImplicit() = default;
};

class IKXArrayLinear : public virtual IKXArrayImplicit {
 public:
  static constexpr QUuid IID = KxGuid("{37B20993-7809-46D3-B927-47159B3C031B}");
  virtual double GetDelta() = 0;
  virtual double GetStart() = 0;

 protected:
  ~IKXArrayLinear() = default;
};

class TKXVirtualArrayLinearFloat64 : public TArrayLinearFloat64, public virtual IKXArrayLinear {
 public:
  static constexpr int64_t kLow = -4611686018427387904LL;  // -2^62
  static constexpr int64_t kHigh = 4611686018427387902LL;  // 2^62 - 2

  // Start 0 and Delta 0; the data model sets both before it hands the array out.
  TKXVirtualArrayLinearFloat64();

  QString ClassName() const override { return QStringLiteral("TKXVirtualArrayLinearFloat64"); }
  double GetDelta() override { return FDelta; }
  double GetStart() override { return FStart; }
  void SetStart(double value) { FStart = value; }
  void SetDelta(double value) { FDelta = value; }

 protected:
  explicit TKXVirtualArrayLinearFloat64(const TKxSliceTreeItem* relative) : TArrayLinearFloat64(relative) {}
  TKxSliceTreeItem* CreateRelative() const override { return new TKXVirtualArrayLinearFloat64(this); }
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

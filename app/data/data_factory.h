#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The builder of every changed copy of a data set: made from a set (or empty), it takes every
// part of the set into its fields, lets the caller change them, and builds a new set whose class
// follows from its switches. A scaled set is taken apart into plain data plus gain and offset;
// Build puts the remaining scaling into the linear start and step or into a gain/offset view.

#include "data/kx_data.h"

class IKXDataFactory : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{465BF260-52F6-4043-A02D-57136AAA25FE}");
  virtual TKXDataPtr GetBase() = 0;
  virtual uint32_t GetFlags() = 0;
  virtual int64_t GetTimeStamp() = 0;
  virtual bool GetImplicit() = 0;
  virtual bool GetExplicit() = 0;
  virtual ComPtr<IArrayNew> GetArray() = 0;
  // Interface of this area; no caller in the program yet.
  virtual bool GetNumeric() = 0;
  virtual QString GetUnit() = 0;
  virtual double GetResolution() = 0;
  // Interface of this area; no caller in the program yet.
  virtual bool GetLinear() = 0;
  virtual double GetStart() = 0;
  virtual double GetDelta() = 0;
  // Interface of this area; no caller in the program yet.
  virtual bool GetRanged() = 0;
  virtual double GetMin() = 0;
  virtual double GetMax() = 0;
  // Interface of this area; no caller in the program yet.
  virtual bool GetIsScaled() = 0;
  virtual double GetGain() = 0;
  virtual double GetOffset() = 0;
  virtual QString GetScaledUnit() = 0;
  virtual void SetBase(const TKXDataPtr& ABase) = 0;
  virtual void SetFlags(uint32_t AFlags) = 0;
  virtual void SetTimeStamp(int64_t ATimeStamp) = 0;
  virtual void SetImplicit(bool AValue) = 0;
  virtual void SetExplicit(bool AValue) = 0;
  virtual void SetArray(const ComPtr<IArrayNew>& AArray) = 0;
  virtual void SetNumeric(bool AValue) = 0;
  virtual void SetUnit(const QString& AUnit) = 0;
  virtual void SetResolution(double AResolution) = 0;
  virtual void SetLinear(bool AValue) = 0;
  virtual void SetStart(double AStart) = 0;
  virtual void SetDelta(double ADelta) = 0;
  virtual void SetRanged(bool AValue) = 0;
  virtual void SetMin(double AMin) = 0;
  virtual void SetMax(double AMax) = 0;
  virtual void SetIsScaled(bool AValue) = 0;
  virtual void SetGain(double AGain) = 0;
  virtual void SetOffset(double AOffset) = 0;
  virtual void SetScaledUnit(const QString& AUnit) = 0;
  // A new set; null for a factory that is ranged but not numeric. A linear build with scaling
  // moves the scaling into start and step and resets the factory's gain and offset.
  virtual TKXDataPtr Build() = 0;

 protected:
  ~IKXDataFactory() = default;
};

// CreateDataFactory(AData): the factory made from AData with scaler support; empty for null.
ComPtr<IKXDataFactory> CreateDataFactory(const TKXDataPtr& AData);
ComPtr<IKXDataFactory> CreateDataFactory(const TKXDataPtr& AData, bool bWithScalerSupport);

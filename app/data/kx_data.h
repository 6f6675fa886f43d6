#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Measured-data sets: a typed sample array over a base (the x axis, itself a data set), 32 bits
// of flags and a time stamp; numeric sets add unit and resolution, and linear, ranged and scaled
// sets add their behaviour. A set never changes once its first reference has left its builder;
// changed copies come from the factory and the data routines.
//
// Arrays know data sets only as the bare `IKXData` element interface; `IKXDataSet` is that
// interface with the operations of a data set, and every data object answers both.

#include "arrays/array_interfaces.h"
#include "arrays/data_exceptions.h"
#include "core/objects/hide_object.h"

#include <QString>

class IKXDataSet;
using TKXDataPtr = ComPtr<IKXDataSet>;

class IKXDataSet : public virtual IKXData {
 public:
  static constexpr QUuid IID = KxGuid("{31460407-40EB-4F2C-8151-450B74E5A3E6}");
  virtual ComPtr<IArrayNew> GetArray() = 0;
  virtual TKXDataPtr GetBase() = 0;
  virtual uint32_t GetFlags() = 0;
  virtual int64_t GetTimeStamp() = 0;

 protected:
  ~IKXDataSet() = default;
};

class IKXDataNumeric : public virtual IKXDataSet {
 public:
  static constexpr QUuid IID = KxGuid("{37CA5A70-3AE8-4DC6-963B-CA5B15566A1B}");
  virtual double GetValue(int64_t nIndex) = 0;
  virtual QString GetUnit() = 0;
  virtual double GetResolution() = 0;

 protected:
  ~IKXDataNumeric() = default;
};

class IKXDataLinear : public virtual IKXDataNumeric {
 public:
  static constexpr QUuid IID = KxGuid("{D31415EE-E264-4D4C-A5E7-38A1A12781CF}");
  virtual double GetDelta() = 0;
  virtual double GetStart() = 0;

 protected:
  ~IKXDataLinear() = default;
};

class IKXDataRanged : public virtual IKXDataNumeric {
 public:
  static constexpr QUuid IID = KxGuid("{36E17CF9-AE0C-40DB-85F8-1E3999F297B9}");
  virtual double GetMin() = 0;
  virtual double GetMax() = 0;

 protected:
  ~IKXDataRanged() = default;
};

class IKXDataScaled : public virtual IKXDataNumeric {
 public:
  static constexpr QUuid IID = KxGuid("{1AA79570-E3EB-491C-86E5-02D295221AAD}");
  virtual TKXDataPtr GetPlainData() = 0;
  virtual double GetGain() = 0;
  virtual double GetOffset() = 0;

 protected:
  ~IKXDataScaled() = default;
};

// Flag bits with a meaning in the data model; all others are carried unchanged.
inline constexpr uint32_t kDataContinuous = 1;
inline constexpr uint32_t kDataContinuation = 2;
inline constexpr uint32_t kDataFinal = 4;
inline constexpr uint32_t kDataRangeMinReached = 8;
inline constexpr uint32_t kDataRangeMaxReached = 16;

inline const QString kUnknownUnit = QStringLiteral("?");

// The run-time's error for a set of another class than asked for.
class EInvalidCast : public Exception {
 public:
  EInvalidCast() : Exception(QStringLiteral("Invalid class typecast")) {}
};

// The data set behind an element of a nested array (or any bare IKXData); none for none.
TKXDataPtr AsDataSet(IKXData* element);
inline TKXDataPtr AsDataSet(const ComPtr<IKXData>& element) { return AsDataSet(element.get()); }

class TKXVirtualArrayLinearFloat64;

class TKXCustomData : public TInterfacedSimpleHideObject, public virtual IKXDataSet {
 public:
  TKXCustomData() = default;

  ComPtr<IArrayNew> GetArray() override { return FArray; }
  TKXDataPtr GetBase() override { return FBase; }
  uint32_t GetFlags() override { return FFlags; }
  int64_t GetTimeStamp() override { return FTimeStamp; }

  virtual void SetArray(const ComPtr<IArrayNew>& AArray) { FArray = AArray; }
  void SetBase(const TKXDataPtr& ABase) { FBase = ABase; }
  void SetFlags(uint32_t AFlags) { FFlags = AFlags; }
  void SetTimeStamp(int64_t ATimeStamp) { FTimeStamp = ATimeStamp; }
  // Replaces the base of a set under construction by a range section over it (or over the
  // base of a base that already is one); unset bounds (INT64_MIN) take the set's own range.
  void SetBaseRangeSection(int64_t ABegin, int64_t AEnd, int64_t ALow, uint32_t AFlags);

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  ComPtr<IArrayNew> FArray;
  TKXDataPtr FBase;
  uint32_t FFlags = 0;
  int64_t FTimeStamp = 0;
};

class TKXDataNumeric : public TKXCustomData, public virtual IKXDataNumeric {
 public:
  TKXDataNumeric() = default;

  // Raises EKXDInvalidData without array, EKXDIndexOutOfBounds outside Low..High and
  // EKXDUnsupportedDataType for element types other than Int8..Float64 (UInt64 excluded).
  double GetValue(int64_t nIndex) override;
  QString GetUnit() override { return FUnit_; }
  double GetResolution() override { return FResolution; }
  void SetUnit(const QString& AUnit) { FUnit_ = AUnit; }
  void SetResolution(double AResolution) { FResolution = AResolution; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  QString FUnit_ = kUnknownUnit;
  double FResolution = 0;
};

class TKXDataLinear : public TKXDataNumeric, public virtual IKXDataLinear {
 public:
  explicit TKXDataLinear(bool bContinuous);

  // Reads the computed item itself: no bounds check.
  double GetValue(int64_t nIndex) override;
  double GetDelta() override;
  double GetStart() override;
  void SetStart(double AStart);
  void SetDelta(double ADelta);
  // The array must be a virtual linear array or a slice of one (else EInvalidCast).
  void SetArray(const ComPtr<IArrayNew>& AArray) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  TKXVirtualArrayLinearFloat64* FArrayVirtualLinear = nullptr;  // kept alive by the array field
};

class TKXDataRanged : public TKXDataNumeric, public virtual IKXDataRanged {
 public:
  TKXDataRanged() = default;

  double GetMin() override { return FMin; }
  double GetMax() override { return FMax; }
  void SetMin(double AMin) { FMin = AMin; }
  void SetMax(double AMax) { FMax = AMax; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  double FMin = 0;
  double FMax = 0;
};

// Passes array, base, flags and time stamp of its plain data through.
class TKXCustomDataWrapper : public TInterfacedSimpleHideObject, public virtual IKXDataSet {
 public:
  explicit TKXCustomDataWrapper(const TKXDataPtr& APlainData) : FPlainData(APlainData) {}

  ComPtr<IArrayNew> GetArray() override { return FPlainData ? FPlainData->GetArray() : nullptr; }
  TKXDataPtr GetBase() override { return FPlainData ? FPlainData->GetBase() : nullptr; }
  uint32_t GetFlags() override { return FPlainData ? FPlainData->GetFlags() : 0; }
  int64_t GetTimeStamp() override { return FPlainData ? FPlainData->GetTimeStamp() : 0; }
  const TKXDataPtr& PlainData() const { return FPlainData; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  TKXDataPtr FPlainData;
};

// Value = plain value x Gain + Offset. A scaler never wraps another scaler: construction folds.
class TKXDataScaler : public TKXCustomDataWrapper, public virtual IKXDataScaled {
 public:
  TKXDataScaler(const TKXDataPtr& APlainData, double AGain, double AOffset, const QString& AUnit);

  double GetValue(int64_t nIndex) override;
  QString GetUnit() override { return FUnit_; }
  double GetResolution() override { return FResolution; }
  TKXDataPtr GetPlainData() override { return FPlainData; }
  double GetGain() override { return FGain; }
  double GetOffset() override { return FOffset; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  QString FUnit_;
  double FResolution = 0;
  double FGain = 1;
  double FOffset = 0;
};

class TKXDataRangedScaled : public TKXDataScaler, public virtual IKXDataRanged {
 public:
  // APlainData must be ranged (else EIntfCastError).
  TKXDataRangedScaled(const TKXDataPtr& APlainData, double AGain, double AOffset, const QString& AUnit);

  double GetMin() override { return FMin; }
  double GetMax() override { return FMax; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  double FMin = 0;
  double FMax = 0;
};

// Creates a data object ready to be counted (see NewObject).
template <class T, class... Args>
ComPtr<T> NewData(Args&&... args) {
  return ComPtr<T>(NewObject<T>(std::forward<Args>(args)...));
}

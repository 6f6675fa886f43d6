#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The errors of the data layer: data routines, workers and decoders raise the EKXData family,
// the arrays raise the EKXArray branch. Callers catch by class.

#include "arrays/element_types.h"
#include "core/objects/exception.h"

class TKxRecordInfo;
struct TKxElementTypeInfo;

#define KX_DATA_EXCEPTION(Name, Base, text) \
  class Name : public Base {                \
   public:                                  \
    Name() : Base(QStringLiteral(text)) {}  \
                                            \
   protected:                               \
    using Base::Base;                       \
  };

class EKXData : public Exception {
 public:
  EKXData() : Exception(QStringLiteral("KXData error.")) {}

 protected:
  using Exception::Exception;
};

KX_DATA_EXCEPTION(EKXDInvalidSettings, EKXData, "Invalid settings.")
KX_DATA_EXCEPTION(EKXDInvalidData, EKXData, "Invalid data.")
KX_DATA_EXCEPTION(EKXDNegativeLength, EKXDInvalidData, "Negative length is not allowed.")
KX_DATA_EXCEPTION(EKXDUnsupportedData, EKXData, "Unsupported data.")
KX_DATA_EXCEPTION(EKXDUnsupportedInputData, EKXDUnsupportedData, "Unsupported input data.")
KX_DATA_EXCEPTION(EKXDUnsupportedInputCount, EKXDUnsupportedInputData, "Unsupported input count.")
KX_DATA_EXCEPTION(EKXDMissingInputRangeSection, EKXDUnsupportedInputData, "Missing input range section.")
KX_DATA_EXCEPTION(EKXDUnsupportedInputBase, EKXDUnsupportedInputData, "Unsupported input base.")
KX_DATA_EXCEPTION(EKXDInputDataTooSmall, EKXDUnsupportedInputData,
                  "Input data element size is too small to contain the field.")
KX_DATA_EXCEPTION(EKXArray, EKXData, "KXArray error.")
KX_DATA_EXCEPTION(EKXACannotAppend, EKXArray, "Cannot append arrays.")
KX_DATA_EXCEPTION(EKXACannotAppendDifferentRoots, EKXACannotAppend, "Cannot append arrays with different roots.")
KX_DATA_EXCEPTION(EKXACannotAppendNonTouching, EKXACannotAppend, "Cannot append arrays that do not touch each other.")
KX_DATA_EXCEPTION(EKXAUnsupportedData, EKXArray, "Unsupported data.")
#undef KX_DATA_EXCEPTION

class EKXDIndexOutOfBounds : public EKXData {
 public:
  EKXDIndexOutOfBounds(int64_t nIndex, int64_t nLow, int64_t nHigh);
};

// The display name of an element type: a record's own name when its description is given.
QString VarTypeDisplayName(TKXVarType t, const TKxRecordInfo* recordInfo);

class EKXDUnsupportedDataType : public EKXDUnsupportedData {
 public:
  EKXDUnsupportedDataType(TKXVarType dataType, const TKxRecordInfo* recordInfo);
  explicit EKXDUnsupportedDataType(const TKxElementTypeInfo* typeInfo);

  TKXVarType DataType() const { return FDataType; }
  const TKxRecordInfo* RecordInfo() const { return FRecordInfo; }
  const TKxElementTypeInfo* TypeInfo() const { return FTypeInfo; }

 protected:
  // format holds one %s for the type's name.
  EKXDUnsupportedDataType(const char* format, TKXVarType dataType, const TKxRecordInfo* recordInfo);
  EKXDUnsupportedDataType(const char* format, const TKxElementTypeInfo* typeInfo);
  // For the combination: the message is complete, the fields describe the input side.
  EKXDUnsupportedDataType(QString message, TKXVarType dataType, const TKxRecordInfo* recordInfo,
                          const TKxElementTypeInfo* typeInfo);

 private:
  TKXVarType FDataType = vtUndefined;
  const TKxRecordInfo* FRecordInfo = nullptr;  // descriptions are static: nothing to count
  const TKxElementTypeInfo* FTypeInfo = nullptr;
};

class EKXDUnsupportedInputDataType : public EKXDUnsupportedDataType {
 public:
  EKXDUnsupportedInputDataType(TKXVarType dataType, const TKxRecordInfo* recordInfo);
  explicit EKXDUnsupportedInputDataType(const TKxElementTypeInfo* typeInfo);

 protected:
  // For subclasses that word the message themselves.
  using EKXDUnsupportedDataType::EKXDUnsupportedDataType;
};

class EKXDUnsupportedOutputDataType : public EKXDUnsupportedDataType {
 public:
  EKXDUnsupportedOutputDataType(TKXVarType dataType, const TKxRecordInfo* recordInfo);
};

class EKXDUnsupportedInputOutputDataTypeCombination : public EKXDUnsupportedDataType {
 public:
  EKXDUnsupportedInputOutputDataTypeCombination(TKXVarType inputType, TKXVarType outputType,
                                                const TKxRecordInfo* inputRecordInfo,
                                                const TKxRecordInfo* outputRecordInfo);
  EKXDUnsupportedInputOutputDataTypeCombination(const TKxElementTypeInfo* inputTypeInfo,
                                                const TKxElementTypeInfo* outputTypeInfo);

  // Interface of this area; no caller in the program yet.
  TKXVarType InputDataType() const { return DataType(); }
  // Interface of this area; no caller in the program yet.
  TKXVarType OutputDataType() const { return FOutputDataType; }
  const TKxRecordInfo* OutputRecordInfo() const { return FOutputRecordInfo; }
  // Interface of this area; no caller in the program yet.
  const TKxElementTypeInfo* OutputTypeInfo() const { return FOutputTypeInfo; }

 private:
  TKXVarType FOutputDataType = vtUndefined;
  const TKxRecordInfo* FOutputRecordInfo = nullptr;
  const TKxElementTypeInfo* FOutputTypeInfo = nullptr;
};

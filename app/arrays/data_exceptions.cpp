#include "arrays/data_exceptions.h"

#include "arrays/host_types.h"

namespace {
QString Format(const char* format, const QString& name) { return QString::fromLatin1(format).arg(name); }
QString HostTypeName(const TKxElementTypeInfo* typeInfo) {
  return typeInfo ? QString::fromLatin1(typeInfo->name) : QString();
}
// The record description that goes with a host type: only bus messages have one.
const TKxRecordInfo* RecordInfoOfHostType(const TKxElementTypeInfo* typeInfo) {
  return TypeInfoToVarType(typeInfo) == vtRecord ? GetBusMessageRecordInfo(typeInfo) : nullptr;
}
}  // namespace

EKXDIndexOutOfBounds::EKXDIndexOutOfBounds(int64_t nIndex, int64_t nLow, int64_t nHigh)
    : EKXData(QStringLiteral("Index (%1) out of bounds ([%2..%3]).").arg(nIndex).arg(nLow).arg(nHigh)) {}

QString VarTypeDisplayName(TKXVarType t, const TKxRecordInfo* recordInfo) {
  if (t == vtRecord && recordInfo) return recordInfo->GetName();
  return VarTypeName(t);
}

EKXDUnsupportedDataType::EKXDUnsupportedDataType(TKXVarType dataType, const TKxRecordInfo* recordInfo)
    : EKXDUnsupportedDataType("Unsupported data type: %1", dataType, recordInfo) {}
EKXDUnsupportedDataType::EKXDUnsupportedDataType(const TKxElementTypeInfo* typeInfo)
    : EKXDUnsupportedDataType("Unsupported data type: %1", typeInfo) {}

EKXDUnsupportedDataType::EKXDUnsupportedDataType(const char* format, TKXVarType dataType,
                                                 const TKxRecordInfo* recordInfo)
    : EKXDUnsupportedDataType(Format(format, VarTypeDisplayName(dataType, recordInfo)), dataType, recordInfo, nullptr) {
}
EKXDUnsupportedDataType::EKXDUnsupportedDataType(const char* format, const TKxElementTypeInfo* typeInfo)
    : EKXDUnsupportedDataType(Format(format, HostTypeName(typeInfo)), TypeInfoToVarType(typeInfo),
                              RecordInfoOfHostType(typeInfo), typeInfo) {}
EKXDUnsupportedDataType::EKXDUnsupportedDataType(QString message, TKXVarType dataType, const TKxRecordInfo* recordInfo,
                                                 const TKxElementTypeInfo* typeInfo)
    : EKXDUnsupportedData(std::move(message)), FDataType(dataType), FRecordInfo(recordInfo), FTypeInfo(typeInfo) {}

EKXDUnsupportedInputDataType::EKXDUnsupportedInputDataType(TKXVarType dataType, const TKxRecordInfo* recordInfo)
    : EKXDUnsupportedDataType("Unsupported input data type: %1.", dataType, recordInfo) {}
EKXDUnsupportedInputDataType::EKXDUnsupportedInputDataType(const TKxElementTypeInfo* typeInfo)
    : EKXDUnsupportedDataType("Unsupported input data type: %1.", typeInfo) {}

EKXDUnsupportedOutputDataType::EKXDUnsupportedOutputDataType(TKXVarType dataType, const TKxRecordInfo* recordInfo)
    : EKXDUnsupportedDataType("Unsupported output data type: %1.", dataType, recordInfo) {}

namespace {
const char* const kCombinationFormat = "Unsupported combination of input and output data types: %1 -> %2.";
}

EKXDUnsupportedInputOutputDataTypeCombination::EKXDUnsupportedInputOutputDataTypeCombination(
    TKXVarType inputType, TKXVarType outputType, const TKxRecordInfo* inputRecordInfo,
    const TKxRecordInfo* outputRecordInfo)
    : EKXDUnsupportedDataType(
          QString::fromLatin1(kCombinationFormat)
              .arg(VarTypeDisplayName(inputType, inputRecordInfo), VarTypeDisplayName(outputType, outputRecordInfo)),
          inputType, inputRecordInfo, nullptr),
      FOutputDataType(outputType),
      FOutputRecordInfo(outputRecordInfo) {}

EKXDUnsupportedInputOutputDataTypeCombination::EKXDUnsupportedInputOutputDataTypeCombination(
    const TKxElementTypeInfo* inputTypeInfo, const TKxElementTypeInfo* outputTypeInfo)
    : EKXDUnsupportedDataType(
          QString::fromLatin1(kCombinationFormat).arg(HostTypeName(inputTypeInfo), HostTypeName(outputTypeInfo)),
          TypeInfoToVarType(inputTypeInfo), RecordInfoOfHostType(inputTypeInfo), inputTypeInfo),
      FOutputDataType(TypeInfoToVarType(outputTypeInfo)),
      FOutputRecordInfo(RecordInfoOfHostType(outputTypeInfo)),
      FOutputTypeInfo(outputTypeInfo) {}

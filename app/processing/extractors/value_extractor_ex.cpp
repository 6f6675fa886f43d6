#include "processing/extractors/value_extractor_ex.h"

#include "arrays/array_interfaces.h"
#include "arrays/host_types.h"

#include <cmath>
#include <cstring>

namespace {

uint64_t ShiftLeft(uint64_t value, int32_t bits) { return bits >= 64 ? 0 : value << bits; }

// The element at position i as an unsigned value of its size; false for other sizes.
bool ReadUnsigned(const uint8_t* data, int32_t size, int64_t i, uint64_t& value) {
  const uint8_t* p = data + i * size;
  switch (size) {
    case 1: value = *p; return true;
    case 2: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      value = v;
      return true;
    }
    case 4: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      value = v;
      return true;
    }
    case 8: std::memcpy(&value, p, 8); return true;
    default: return false;
  }
}

// The integer conversion of a number, as 64 bits to be cut to the element's width.
uint64_t IntegerBits(double value) {
  const double d = std::nearbyint(value);
  if (!(d >= -0x1p63 && d < 0x1p64)) return 0;  // NaN and values beyond 64 bits
  return d < 0x1p63 ? uint64_t(int64_t(d)) : uint64_t(d);
}

// Raw bits as an extractor reads them: a signed or unsigned integer of 64 bits, or a float or a
// double. Number is the value as a double.
struct TRawReading {
  enum { Signed, Unsigned, Single, Double } Kind;
  uint64_t Integer;
  float SingleValue;
  double Number;
};

// False for an extractor that reads no raw bits and for a float width other than 32 or 64 bits.
bool ReadRaw(TCustomValueExtractor extractor, uint64_t raw, int32_t bits, TRawReading& r) {
  r = {TRawReading::Unsigned, raw, 0, 0};
  switch (extractor) {
    case cveInteger:
      if (bits > 0 && bits < 64 && (raw >> (bits - 1)) & 1) {
        r.Kind = TRawReading::Signed;
        r.Integer = raw | ~((uint64_t(1) << bits) - 1);
      } else if (bits >= 64) {
        r.Kind = TRawReading::Signed;
      }
      r.Number = r.Kind == TRawReading::Signed ? double(int64_t(r.Integer)) : double(r.Integer);
      return true;
    case cveUnsignedInteger: r.Number = double(raw); return true;
    case cveFloat:
      if (bits / 8 == 4) {
        const uint32_t low = uint32_t(raw);
        std::memcpy(&r.SingleValue, &low, 4);
        r.Kind = TRawReading::Single;
        r.Number = r.SingleValue;
        return true;
      }
      if (bits / 8 == 8) {
        std::memcpy(&r.Number, &raw, 8);
        r.Kind = TRawReading::Double;
        return true;
      }
      return false;
    default: return false;
  }
}

// Writes a value of the value type: an integer's bits, or a number that integer types round.
bool StoreTyped(TKXVarType type, bool isNumber, uint64_t integer, double number, void* dest) {
  switch (type) {
    case vtInt8:
    case vtUInt8:
    case vtInt16:
    case vtUInt16:
    case vtInt32:
    case vtUInt32:
    case vtInt64:
    case vtUInt64: {
      const uint64_t v = isNumber ? IntegerBits(number) : integer;
      std::memcpy(dest, &v, size_t(VarTypeSize(type)));  // the low bytes: little-endian
      return true;
    }
    case vtFloat32: {
      const float f = float(number);
      std::memcpy(dest, &f, 4);
      return true;
    }
    case vtFloat64: std::memcpy(dest, &number, 8); return true;
    default: return false;
  }
}

}  // namespace

TCustomWorkerValueExtractorEx::TCustomWorkerValueExtractorEx()
    : FExtractionFormulaCompiled(CompileUnpackExpression(QString(), 8, 8)) {
  UpdateValueType();
}

const TPublishedClass* TCustomWorkerValueExtractorEx::PublishedClass() const {
  static const TPublishedClass cls(QStringLiteral("TCustomWorkerValueExtractorEx"));
  return &cls;
}

bool TCustomWorkerValueExtractorEx::UsesFormula() const {
  return FBitsToExtract == bteExpression && !FExtractionFormula.trimmed().isEmpty();
}

void TCustomWorkerValueExtractorEx::SetBitsToExtract(TBitsToExtract AValue) {
  if (AValue == FBitsToExtract) return;
  FBitsToExtract = AValue;
  UpdateValueType();
  DoPropertyChanged(QStringLiteral("BitsToExtract"));
}

void TCustomWorkerValueExtractorEx::SetByteOffset(uint32_t AValue) {
  AValue = std::max<uint32_t>(AValue, 1);
  if (AValue == FByteOffset) return;
  FByteOffset = AValue;
  DoPropertyChanged(QStringLiteral("ByteOffset"));
}

void TCustomWorkerValueExtractorEx::SetEndianness(TEndianness AValue) {
  if (AValue == FEndianness) return;
  FEndianness = AValue;
  DoPropertyChanged(QStringLiteral("Endianness"));
}

int32_t TCustomWorkerValueExtractorEx::FormulaBitLimit(int32_t ABitsPerDataElement) const {
  return FMaxBitsPerDataElement != 0 ? int32_t(FMaxBitsPerDataElement) : ABitsPerDataElement;
}

void TCustomWorkerValueExtractorEx::SetExtractionFormula(const QString& AValue) {
  if (AValue == FExtractionFormula) return;
  FExtractionFormulaCompiled =
      CompileUnpackExpression(AValue, FBitsPerDataElement, FormulaBitLimit(FBitsPerDataElement));
  FExtractionFormula = AValue;
  UpdateValueType();
  DoPropertyChanged(QStringLiteral("ExtractionFormula"));
}

void TCustomWorkerValueExtractorEx::SetGain(double AValue) {
  if (AValue == FGain) return;  // a NaN never equals: it always counts as a change
  FGain = AValue;
  DoPropertyChanged(QStringLiteral("Gain"));
}

void TCustomWorkerValueExtractorEx::SetOffset(double AValue) {
  if (AValue == FOffset) return;
  FOffset = AValue;
  DoPropertyChanged(QStringLiteral("Offset"));
}

void TCustomWorkerValueExtractorEx::SetExtractor(TCustomValueExtractor AValue) {
  if (AValue == FCustomValueExtractor) return;
  FCustomValueExtractor = AValue;
  UpdateValueType();
  DoPropertyChanged(QStringLiteral("Extractor"));
}

void TCustomWorkerValueExtractorEx::SetConverter(TCustomValueConverter AValue) {
  if (AValue == FCustomValueConverter) return;
  FCustomValueConverter = AValue;
  UpdateValueType();
  DoPropertyChanged(QStringLiteral("Converter"));
}

// The new formula is compiled before anything changes, so a width it does not fit keeps the old.
void TCustomWorkerValueExtractorEx::SetBitsPerDataElement(int32_t ABits) {
  if (ABits == FBitsPerDataElement) return;
  FExtractionFormulaCompiled = CompileUnpackExpression(FExtractionFormula, ABits, FormulaBitLimit(ABits));
  FBitsPerDataElement = ABits;
  UpdateValueType();
}

int32_t TCustomWorkerValueExtractorEx::GetValueSize() {
  return UsesFormula() ? FExtractionFormulaCompiled->BitCountResult() : 8 * BytesOf(FBitsToExtract);
}

void TCustomWorkerValueExtractorEx::UpdateValueType() {
  int32_t bits = GetValueSize();
  if (bits == 0) bits = 64;
  if (FCustomValueConverter != cvcNone) {
    FValueKXVarType = vtFloat64;
    return;
  }
  switch (FCustomValueExtractor) {
    case cveInteger: FValueKXVarType = SignedTypeForBits(uint8_t(bits)); break;
    case cveFloat: FValueKXVarType = FloatTypeForBits(uint8_t(bits)); break;
    default: FValueKXVarType = UnsignedTypeForBits(uint8_t(bits)); break;
  }
}

const TKxElementTypeInfo* TCustomWorkerValueExtractorEx::GetValueTypeInfo() {
  return VarTypeToTypeInfo(FValueKXVarType);
}

int64_t TCustomWorkerValueExtractorEx::GetFirstDataIndex() {
  if (FCustomValueExtractor == cveCustom) return 1;
  if (UsesFormula()) return FExtractionFormulaCompiled->MinDataLow();
  return BytesOf(FBitsToExtract) > 0 ? FByteOffset : 1;
}

int64_t TCustomWorkerValueExtractorEx::GetLastDataIndex() {
  if (FCustomValueExtractor == cveCustom) return 1;
  if (UsesFormula()) return FExtractionFormulaCompiled->MinDataHigh();
  const int32_t bytes = BytesOf(FBitsToExtract);
  if (bytes == 0 || FBitsPerDataElement <= 0) return 0;
  return int64_t(FByteOffset) + 8 * bytes / FBitsPerDataElement - 1;
}

bool TCustomWorkerValueExtractorEx::ExtractBits(const TKxElementTypeInfo* ADataTypeInfo, const void* AData,
                                                int64_t ADataCount, int64_t ADataLow, uint64_t& ARaw,
                                                int32_t& ABitCount) {
  if (UsesFormula()) {
    try {
      ARaw = FExtractionFormulaCompiled->Run(ADataTypeInfo, AData, ADataCount, ADataLow);
    } catch (const ERunUnpackExpression&) {
      return false;
    }
    ABitCount = FExtractionFormulaCompiled->BitCountResult();
    return true;
  }
  if (FBitsPerDataElement < 1 || FBitsPerDataElement > 64 || !AData || ADataCount < 0) return false;
  const int32_t bytes = BytesOf(FBitsToExtract);
  int64_t count = 0, first = 0;
  if (bytes > 0) {
    count = 8 * bytes / FBitsPerDataElement;
    first = int64_t(FByteOffset) - ADataLow;
  } else {
    count = std::min<int64_t>(64 / FBitsPerDataElement, ADataCount);
  }
  if (first < 0 || first + count > ADataCount) return false;
  const int32_t size = VarTypeSize(TypeInfoToVarType(ADataTypeInfo));
  const auto* data = static_cast<const uint8_t*>(AData);
  uint64_t raw = 0;
  for (int64_t n = 0; n < count; ++n) {
    const int64_t i = FEndianness == enLSB ? first + count - 1 - n : first + n;
    uint64_t element = 0;
    if (!ReadUnsigned(data, size, i, element)) return false;
    raw = ShiftLeft(raw, FBitsPerDataElement) | element;
  }
  ARaw = raw;
  ABitCount = int32_t(count) * FBitsPerDataElement;
  return true;
}

bool TCustomWorkerValueExtractorEx::ExtractValue(const TKxElementTypeInfo* ADataTypeInfo, const void* AData,
                                                 int64_t ADataCount, int64_t ADataLow, QVariant& AValue,
                                                 int32_t& ABitCount) {
  AValue = QVariant();
  ABitCount = 0;
  if (FCustomValueExtractor == cveCustom) return false;
  uint64_t raw = 0;
  int32_t bits = 0;
  if (!ExtractBits(ADataTypeInfo, AData, ADataCount, ADataLow, raw, bits)) return false;
  ABitCount = bits;
  TRawReading r;
  if (!ReadRaw(FCustomValueExtractor, raw, bits, r)) return false;
  switch (r.Kind) {
    case TRawReading::Signed: AValue = qlonglong(r.Integer); break;
    case TRawReading::Unsigned: AValue = qulonglong(r.Integer); break;
    case TRawReading::Single: AValue = r.SingleValue; break;
    case TRawReading::Double: AValue = r.Number; break;
  }
  return true;
}

bool TCustomWorkerValueExtractorEx::ExtractValueAt(const uint8_t* ABytes, int64_t ACount, QVariant& AValue,
                                                   int32_t& ABitCount) {
  return ExtractValue(TypeInfoOf<uint8_t>(), ABytes, ACount, 1, AValue, ABitCount);
}

bool TCustomWorkerValueExtractorEx::ExtractElementValue(IArrayNew* AArray, QVariant& AValue, int32_t& ABitCount) {
  AValue = QVariant();
  ABitCount = 0;
  if (!AArray || AArray->GetLength() <= 0) return false;
  const ComPtr<IArrayNewAccessor> accessor = AArray->GetAccessor();
  return ExtractValue(AArray->GetElementTypeInfo(), accessor->GetDataPointer(), AArray->GetLength(), 1, AValue,
                      ABitCount);
}

bool TCustomWorkerValueExtractorEx::ApplyConverter(QVariant& AValue, int32_t) {
  switch (FCustomValueConverter) {
    case cvcNone: return true;
    case cvcGainOffset: AValue = AValue.toDouble() * FGain + FOffset; return true;
    default: return false;
  }
}

bool TCustomWorkerValueExtractorEx::StoresBytesDirectly() const {
  return (FCustomValueExtractor == cveInteger || FCustomValueExtractor == cveUnsignedInteger) &&
         (FCustomValueConverter == cvcNone || FCustomValueConverter == cvcGainOffset) && BytesOf(FBitsToExtract) > 0 &&
         FBitsPerDataElement == 8;
}

bool TCustomWorkerValueExtractorEx::StoreBytesValue(const uint8_t* ABytes, int64_t ACount, void* ADest) {
  const int32_t bytes = BytesOf(FBitsToExtract);
  const int64_t first = int64_t(FByteOffset) - 1;
  if (!ABytes || first + bytes > ACount) return false;
  uint64_t raw = 0;
  for (int32_t n = 0; n < bytes; ++n) raw = raw << 8 | ABytes[FEndianness == enLSB ? first + bytes - 1 - n : first + n];
  return StoreRawBits(raw, 8 * bytes, ADest);
}

bool TCustomWorkerValueExtractorEx::StoresFormulaBitsDirectly() const {
  return UsesFormula() &&
         (FCustomValueExtractor == cveInteger || FCustomValueExtractor == cveUnsignedInteger ||
          FCustomValueExtractor == cveFloat) &&
         (FCustomValueConverter == cvcNone || FCustomValueConverter == cvcGainOffset);
}

bool TCustomWorkerValueExtractorEx::FormulaBitsOfFrames(const uint8_t* AFirstData, int64_t AFrameStride, int32_t ACount,
                                                        int64_t ADataCount, uint64_t* ABits) {
  try {
    FExtractionFormulaCompiled->RunFrames(TypeInfoOf<uint8_t>(), AFirstData, AFrameStride, ACount, ADataCount, 1,
                                          ABits);
  } catch (const ERunUnpackExpression&) {
    return false;
  }
  return true;
}

// The variant ExtractValue would read holds the reading; ApplyConverter's gain and offset turn
// it into a number.
bool TCustomWorkerValueExtractorEx::StoreRawBits(uint64_t ARaw, int32_t ABitCount, void* ADest) {
  TRawReading r;
  if (!ReadRaw(FCustomValueExtractor, ARaw, ABitCount, r)) return false;
  bool isNumber = r.Kind == TRawReading::Single || r.Kind == TRawReading::Double;
  switch (FCustomValueConverter) {
    case cvcNone: break;
    case cvcGainOffset:
      r.Number = r.Number * FGain + FOffset;
      isNumber = true;
      break;
    default: return false;
  }
  return StoreTyped(FValueKXVarType, isNumber, r.Integer, r.Number, ADest);
}

bool TCustomWorkerValueExtractorEx::StoreValue(const void* AElement, void* ADest) {
  QVariant value;
  int32_t bits = 0;
  if (!GetRawValue(AElement, value, bits) || !ApplyConverter(value, bits)) return false;
  switch (value.typeId()) {
    case QMetaType::ULongLong: return StoreTyped(FValueKXVarType, false, value.toULongLong(), value.toDouble(), ADest);
    case QMetaType::LongLong:
      return StoreTyped(FValueKXVarType, false, uint64_t(value.toLongLong()), value.toDouble(), ADest);
    default: return StoreTyped(FValueKXVarType, true, 0, value.toDouble(), ADest);
  }
}

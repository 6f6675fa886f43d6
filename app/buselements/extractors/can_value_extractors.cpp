#include "arrays/host_types.h"
#include "buselements/extractors/frame_value_extractors.h"

#include <algorithm>
#include <cstddef>

namespace {

// The data bytes a CAN record holds: a length code above 8 still names only these.
int64_t CANDataBytes(const TCANMessage& m) { return std::min<int64_t>(m.wDLC, 8); }

// Function codes of the predefined connection set, by filter.
constexpr uint32_t kCANOpenFunctionCodes[] = {12, 11, 3, 4, 5, 6, 7, 8, 9, 10};

}  // namespace

const TPublishedClass* TWorkerCANValueExtractor::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TWorkerCANValueExtractor;
    TPublishedClass c(QStringLiteral("TWorkerCANValueExtractor"), TCustomWorkerBasicValueExtractor::PublishedClass());
    c.Publish<T>()
        .Property("Endianness", TypeInfoEndianness(), &T::GetEndianness, &T::SetEndianness)
        .Property("ID", &T::GetID, &T::SetID);
    return c;
  }();
  return &cls;
}

bool TWorkerCANValueExtractor::SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const {
  return AInputElementTypeInfo == TypeInfoOf<TCANMessage>();
}

void TWorkerCANValueExtractor::SetID(uint32_t AValue) {
  if (AValue == FID) return;
  FID = AValue;
  DoPropertyChanged(QStringLiteral("ID"));
}

bool TWorkerCANValueExtractor::StoreValue(const void* AElement, void* ADest) {
  const auto* m = static_cast<const TCANMessage*>(AElement);
  if (m->dwID != FID) return false;
  return StoresBytesDirectly() ? StoreBytesValue(m->byarData, CANDataBytes(*m), ADest)
                               : TCustomWorkerBasicValueExtractor::StoreValue(AElement, ADest);
}

// A formula reads the same data bytes of every frame, so it runs over the whole run of frames; a
// frame then keeps its value when its identifier matches and it holds the bytes read.
int32_t TWorkerCANValueExtractor::StoreValues(const uint8_t* AFrames, int32_t AFrameSize, int32_t ACount,
                                              uint8_t* ADest, int32_t AValueSize, int32_t* AStoredFrames) {
  if (!StoresFormulaBitsDirectly() || ACount > kRunFrames)
    return TCustomWorkerBasicValueExtractor::StoreValues(AFrames, AFrameSize, ACount, ADest, AValueSize, AStoredFrames);
  uint64_t bits[kRunFrames];
  if (!FormulaBitsOfFrames(AFrames + offsetof(TCANMessage, byarData), AFrameSize, ACount, sizeof(TCANMessage::byarData),
                           bits))
    return 0;  // beyond the data field of every frame
  const int64_t needed = FExtractionFormulaCompiled->MinDataHigh();
  const int32_t bitCount = FExtractionFormulaCompiled->BitCountResult();
  int32_t k = 0;
  for (int32_t i = 0; i < ACount; ++i) {
    const auto* m = reinterpret_cast<const TCANMessage*>(AFrames + int64_t(i) * AFrameSize);
    if (m->dwID != FID || CANDataBytes(*m) < needed) continue;
    if (StoreRawBits(bits[i], bitCount, ADest + int64_t(k) * AValueSize)) AStoredFrames[k++] = i;
  }
  return k;
}

bool TWorkerCANValueExtractor::GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) {
  const auto* m = static_cast<const TCANMessage*>(AElement);
  return ExtractValueAt(m->byarData, CANDataBytes(*m), AValue, ABitCount);
}

TWorkerCANOpenValueExtractor::TWorkerCANOpenValueExtractor() { UpdateDefaultID(); }

const TPublishedClass* TWorkerCANOpenValueExtractor::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TWorkerCANOpenValueExtractor;
    // Endianness is not offered: CANopen data are least significant byte first.
    TPublishedClass c(QStringLiteral("TWorkerCANOpenValueExtractor"),
                      TCustomWorkerBasicValueExtractor::PublishedClass());
    c.Publish<T>()
        .Property("Filter", TypeInfoCANOpenFilter(), &T::GetFilter, &T::SetFilter)
        .Property("DefaultID", &T::GetDefaultID, &T::SetDefaultID)
        .Property("ID", &T::GetID, &T::SetID)
        .Property("NodeID", &T::GetNodeID, &T::SetNodeID)
        .Property("ObjectIndex", &T::GetObjectIndex, &T::SetObjectIndex)
        .Property("ObjectSubIndex", &T::GetObjectSubIndex, &T::SetObjectSubIndex);
    return c;
  }();
  return &cls;
}

TBitsToExtracts TWorkerCANOpenValueExtractor::GetBitsToExtracts() const {
  if (IsSDO()) return SetOf({bteAll, bte8Bits, bte16Bits, bte24Bits, bte32Bits, bteExpression});
  return TWorkerCANValueExtractor::GetBitsToExtracts();
}

void TWorkerCANOpenValueExtractor::UpdateDefaultID() {
  if (FDefaultID) SetID((kCANOpenFunctionCodes[FFilter] << 7) | (FNodeID & 0x7F));
}

void TWorkerCANOpenValueExtractor::SetFilter(TCANOpenFilter AValue) {
  if (AValue == FFilter || AValue > cofPDO4rx) return;
  FFilter = AValue;
  UpdateDefaultID();
  DoPropertyChanged(QStringLiteral("Filter"));
  DoPropertyAttributeChanged(QStringLiteral("BitsToExtract"), QStringLiteral("s"));
}

void TWorkerCANOpenValueExtractor::SetDefaultID(bool AValue) {
  if (AValue == FDefaultID) return;
  FDefaultID = AValue;
  UpdateDefaultID();
  DoPropertyChanged(QStringLiteral("DefaultID"));
}

void TWorkerCANOpenValueExtractor::SetNodeID(uint32_t AValue) {
  if (AValue == FNodeID) return;
  FNodeID = AValue;
  UpdateDefaultID();
  DoPropertyChanged(QStringLiteral("NodeID"));
}

void TWorkerCANOpenValueExtractor::SetObjectIndex(uint32_t AValue) {
  if (AValue == FObjectIndex) return;
  FObjectIndex = AValue;
  DoPropertyChanged(QStringLiteral("ObjectIndex"));
}

void TWorkerCANOpenValueExtractor::SetObjectSubIndex(uint32_t AValue) {
  if (AValue == FObjectSubIndex) return;
  FObjectSubIndex = AValue;
  DoPropertyChanged(QStringLiteral("ObjectSubIndex"));
}

bool TWorkerCANOpenValueExtractor::StoreValue(const void* AElement, void* ADest) {
  const auto* m = static_cast<const TCANMessage*>(AElement);
  if (m->dwID != FID) return false;
  if (IsSDO()) {
    // Initiate download request or upload response, expedited; the object follows the command.
    const uint8_t command = FFilter == cofSDODownload ? 0x22 : 0x42;
    if (CANDataBytes(*m) < 4 || (m->byarData[0] & 0xE2) != command) return false;
    const uint32_t index = m->byarData[1] | uint32_t(m->byarData[2]) << 8;
    if (index != FObjectIndex || m->byarData[3] != FObjectSubIndex) return false;
  }
  return TCustomWorkerBasicValueExtractor::StoreValue(AElement, ADest);
}

// Process data objects are read as plain CAN frames; service data objects pass further tests
// frame by frame.
int32_t TWorkerCANOpenValueExtractor::StoreValues(const uint8_t* AFrames, int32_t AFrameSize, int32_t ACount,
                                                  uint8_t* ADest, int32_t AValueSize, int32_t* AStoredFrames) {
  if (IsSDO())
    return TCustomWorkerValueExtractor::StoreValues(AFrames, AFrameSize, ACount, ADest, AValueSize, AStoredFrames);
  return TWorkerCANValueExtractor::StoreValues(AFrames, AFrameSize, ACount, ADest, AValueSize, AStoredFrames);
}

bool TWorkerCANOpenValueExtractor::GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) {
  const auto* m = static_cast<const TCANMessage*>(AElement);
  if (!IsSDO()) return ExtractValueAt(m->byarData, CANDataBytes(*m), AValue, ABitCount);
  // Size indicated with bit 3 set: two data bytes; otherwise all four.
  const uint8_t command = m->byarData[0];
  const int64_t count = (command & 0x01) && (command & 0x08) ? 2 : 4;
  return ExtractValueAt(m->byarData + 4, count, AValue, ABitCount);
}

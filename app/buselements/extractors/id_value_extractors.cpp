/*
 * Three value extractors for bus messages, for LIN, DMX512 and FlexRay, built on one pattern.
 * StoreValue compares the identifying field of the message with the published property and only
 * then hands over to the base class, whose work uses the raw value that GetRawValue reads from the
 * payload. The setters store a new setting and report the property by the name it is published
 * under, so the strings in PublishedClass and in the setters have to stay the same.
 */
#include "buselements/extractors/word_array.h"
#include "arrays/bus_message_fields.h"
#include "arrays/host_types.h"
#include "buselements/extractors/frame_value_extractors.h"

#include <algorithm>

// --- LIN ---

const TPublishedClass* TWorkerLINValueExtractor::PublishedClass() const {
  // Built once, on the first call, and shared by all instances. The lambda captures this only to
  // call the base class's PublishedClass, so nothing of a single object's state may go into the
  // description.
  static const TPublishedClass cls = [this] {
    using T = TWorkerLINValueExtractor;
    TPublishedClass c(QStringLiteral("TWorkerLINValueExtractor"), TCustomWorkerBasicValueExtractor::PublishedClass());
    c.Publish<T>().Property("FID", &T::GetFID, &T::SetFID);
    return c;
  }();
  return &cls;
}

bool TWorkerLINValueExtractor::SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const {
  return AInputElementTypeInfo == TypeInfoOf<TLINMessage>();
}

void TWorkerLINValueExtractor::SetFID(uint32_t AValue) {
  // Setting the same value again returns early and so raises no change notification.
  if (AValue == FFID) return;
  FFID = AValue;
  DoPropertyChanged(QStringLiteral("FID"));
}

bool TWorkerLINValueExtractor::StoreValue(const void* AElement, void* ADest) {
  // The ID test comes first, so a frame with another ID ends here with false and its data bytes
  // are not read by the base class.
  return LINMessageFrameID(*static_cast<const TLINMessage*>(AElement)) == FFID &&
         TCustomWorkerBasicValueExtractor::StoreValue(AElement, ADest);
}

bool TWorkerLINValueExtractor::GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) {
  const auto* m = static_cast<const TLINMessage*>(AElement);
  // The length is capped at the eight bytes read from the record: a wDataLength of 12 still gives
  // 8, a length of 3 stays 3.
  return ExtractValueAt(m->byarData, std::min<int64_t>(m->wDataLength, 8), AValue, ABitCount);
}

// --- DMX512 ---

const TPublishedClass* TWorkerDMX512ValueExtractor::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TWorkerDMX512ValueExtractor;
    TPublishedClass c(QStringLiteral("TWorkerDMX512ValueExtractor"),
                      TCustomWorkerBasicValueExtractor::PublishedClass());
    c.Publish<T>()
        .Property("Endianness", TypeInfoEndianness(), &T::GetEndianness, &T::SetEndianness)
        .Property("StartCode", &T::GetStartCode, &T::SetStartCode);
    return c;
  }();
  return &cls;
}

bool TWorkerDMX512ValueExtractor::SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const {
  return AInputElementTypeInfo == TypeInfoOf<TDMX512Message>();
}

void TWorkerDMX512ValueExtractor::SetStartCode(uint32_t AValue) {
  if (AValue == FStartCode) return;
  FStartCode = AValue;
  DoPropertyChanged(QStringLiteral("StartCode"));
}

bool TWorkerDMX512ValueExtractor::StoreValue(const void* AElement, void* ADest) {
  return static_cast<const TDMX512Message*>(AElement)->byStartCode == FStartCode &&
         TCustomWorkerBasicValueExtractor::StoreValue(AElement, ADest);
}

bool TWorkerDMX512ValueExtractor::GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) {
  // The local ComPtr keeps the slot array referenced until ExtractElementValue has returned, as
  // that call gets a bare pointer.
  const ComPtr<IArrayNew> slotArray = WordArrayOf(static_cast<const TDMX512Message*>(AElement)->Slots);
  return ExtractElementValue(slotArray.get(), AValue, ABitCount);
}

// --- FlexRay ---

const TPublishedClass* TWorkerFlexRayValueExtractor::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TWorkerFlexRayValueExtractor;
    TPublishedClass c(QStringLiteral("TWorkerFlexRayValueExtractor"),
                      TCustomWorkerBasicValueExtractor::PublishedClass());
    c.Publish<T>()
        .Property("Endianness", TypeInfoEndianness(), &T::GetEndianness, &T::SetEndianness)
        .Property("FrameID", &T::GetFrameID, &T::SetFrameID);
    return c;
  }();
  return &cls;
}

bool TWorkerFlexRayValueExtractor::SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const {
  return AInputElementTypeInfo == TypeInfoOf<TFlexRayMessage>();
}

void TWorkerFlexRayValueExtractor::SetFrameID(uint32_t AValue) {
  if (AValue == FFrameID) return;
  FFrameID = AValue;
  DoPropertyChanged(QStringLiteral("FrameID"));
}

bool TWorkerFlexRayValueExtractor::StoreValue(const void* AElement, void* ADest) {
  // Frames are picked by frame ID alone; no other header field takes part in the choice.
  return static_cast<const TFlexRayMessage*>(AElement)->wFrameID == FFrameID &&
         TCustomWorkerBasicValueExtractor::StoreValue(AElement, ADest);
}

bool TWorkerFlexRayValueExtractor::GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) {
  // As with the DMX512 slots, the payload is wrapped as a word array and must stay held during the
  // extraction.
  const ComPtr<IArrayNew> data = WordArrayOf(static_cast<const TFlexRayMessage*>(AElement)->Data);
  return ExtractElementValue(data.get(), AValue, ABitCount);
}

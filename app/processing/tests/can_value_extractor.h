#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A per-bus value extractor over CAN frames, as the bus elements derive them: it reads the data
// bytes of a frame and publishes Endianness as well.

#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "data/tests/data_test_helpers.h"
#include "processing/extractors/basic_value_extractor.h"

#include <algorithm>
#include <cstring>
#include <vector>

class TCANValueExtractor : public TCustomWorkerBasicValueExtractor {
 public:
  bool SupportsInputElementType(const TKxElementTypeInfo* AType) const override {
    return AType == TypeInfoOf<TCANMessage>();
  }
  const TPublishedClass* PublishedClass() const override {
    static const TPublishedClass cls = [this] {
      using T = TCANValueExtractor;
      TPublishedClass c(QStringLiteral("TCANValueExtractor"), TCustomWorkerBasicValueExtractor::PublishedClass());
      c.Publish<T>().Property("Endianness", TypeInfoEndianness(), &T::GetEndianness, &T::SetEndianness);
      return c;
    }();
    return &cls;
  }
  using TCustomWorkerValueExtractorEx::GetValueTypeInfo;

 protected:
  bool GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) override {
    const auto* frame = static_cast<const TCANMessage*>(AElement);
    return ExtractValueAt(frame->byarData, std::min<int64_t>(frame->wDLC, 8), AValue, ABitCount);
  }
};

inline TCANMessage CanFrame(std::vector<uint8_t> bytes) {
  TCANMessage m{};
  m.wDLC = uint16_t(bytes.size());
  std::memcpy(m.byarData, bytes.data(), std::min<size_t>(bytes.size(), 8));
  return m;
}

inline ComPtr<IArrayNew> CanArray(const std::vector<TCANMessage>& frames, int64_t low = 0) {
  const ComPtr<IArrayNew> array =
      TKXArray::CreateEx(vtRecord, GetBusMessageRecordInfo(TypeInfoOf<TCANMessage>()), int32_t(frames.size()), low);
  if (!frames.empty()) {
    std::memcpy(array->GetDataPointer(), frames.data(), frames.size() * sizeof(TCANMessage));
    array->ReleaseDataPointer();
  }
  return array;
}

// Frames over sections that start at 10, 20, 30, ... of a linear time axis.
inline TKXDataPtr CanFrames(const std::vector<TCANMessage>& frames, uint32_t flags = kDataFinal, int64_t low = 0) {
  std::vector<TSection32> sections;
  for (size_t i = 0; i < frames.size(); ++i) sections.push_back({int32_t(10 * (i + 1)), int32_t(10 * (i + 1) + 5)});
  return CustomOf(CanArray(frames, low), SectionData(sections, LinearBase(0, 1e-6), flags, low), flags);
}

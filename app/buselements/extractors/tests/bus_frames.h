#pragma once
// Decoded bus frames as the decoders hand them on: a record array over sections that start at
// 10, 20, 30, ... of a linear time axis.

#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "data/tests/data_test_helpers.h"

#include <cstring>
#include <vector>

template <class T>
ComPtr<IArrayNew> RecordArray(const std::vector<T>& records, int64_t low = 0) {
  const ComPtr<IArrayNew> array =
      TKXArray::CreateEx(vtRecord, GetBusMessageRecordInfo(TypeInfoOf<T>()), int32_t(records.size()), low);
  if (!records.empty()) {
    std::memcpy(array->GetDataPointer(), records.data(), records.size() * sizeof(T));
    array->ReleaseDataPointer();
  }
  return array;
}

inline TKXDataPtr OverFrameSections(const ComPtr<IArrayNew>& array, uint32_t flags = kDataFinal) {
  std::vector<TSection32> sections;
  const int64_t low = array->GetLow();
  for (int64_t i = 0; i < array->GetLength(); ++i)
    sections.push_back({int32_t(10 * (low + i + 1)), int32_t(10 * (low + i + 1) + 5)});
  return CustomOf(array, SectionData(sections, LinearBase(0, 1e-6), flags, low), flags);
}

template <class T>
TKXDataPtr Frames(const std::vector<T>& records, uint32_t flags = kDataFinal, int64_t low = 0) {
  return OverFrameSections(RecordArray(records, low), flags);
}

template <class T>
TKXDataPtr Frames(std::initializer_list<T> records, uint32_t flags = kDataFinal, int64_t low = 0) {
  return Frames(std::vector<T>(records), flags, low);
}

inline TCANMessage CanData(uint32_t id, std::vector<uint8_t> bytes) {
  TCANMessage m{};
  m.dwID = id;
  m.wDLC = uint16_t(bytes.size());
  std::memcpy(m.byarData, bytes.data(), std::min<size_t>(bytes.size(), 8));
  return m;
}

// Element i of an array as its raw bytes, zero-extended to 64 bits.
inline uint64_t RawItem(const ComPtr<IArrayNew>& array, int64_t i) {
  uint8_t bytes[16] = {};
  array->GetItemRaw(i, bytes);
  uint64_t value = 0;
  std::memcpy(&value, bytes, 8);
  return value;
}

inline std::vector<uint64_t> RawItems(const TKXDataPtr& data) {
  std::vector<uint64_t> items;
  const ComPtr<IArrayNew> array = data->GetArray();
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) items.push_back(RawItem(array, i));
  return items;
}

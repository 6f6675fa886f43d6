#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Decoded bus frames as the decoders hand them on: a record array over sections that start at
// 10, 20, 30, ... of a linear time axis.

#include "arrays/array_routines.h"
#include "arrays/bus_flags.h"
#include "arrays/host_types.h"
#include "arrays/uart_message.h"
#include "arrays/kx_array.h"
#include "data/tests/data_test_helpers.h"

#include <algorithm>
#include <cstring>
#include <vector>

// With ACountRefs the array takes references of its own to what the records refer to; without,
// it takes over the records' references.
template <class T>
ComPtr<IArrayNew> RecordArray(const std::vector<T>& records, int64_t low = 0, bool ACountRefs = false) {
  const ComPtr<IArrayNew> array =
      TKXArray::CreateEx(vtRecord, GetBusMessageRecordInfo(TypeInfoOf<T>()), int32_t(records.size()), low);
  if (!records.empty()) {
    std::memcpy(array->GetDataPointer(), records.data(), records.size() * sizeof(T));
    array->ReleaseDataPointer();
    if (ACountRefs) AddRefArrayElements(array.get(), 0, -1);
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

// Records kept by the caller are referred to, temporary ones are taken over.
template <class T>
TKXDataPtr Frames(const std::vector<T>& records, uint32_t flags = kDataFinal, int64_t low = 0) {
  return OverFrameSections(RecordArray(records, low, true), flags);
}
template <class T>
TKXDataPtr Frames(std::vector<T>&& records, uint32_t flags = kDataFinal, int64_t low = 0) {
  return OverFrameSections(RecordArray(records, low, false), flags);
}
template <class T>
TKXDataPtr Frames(std::initializer_list<T> records, uint32_t flags = kDataFinal, int64_t low = 0) {
  return Frames(std::vector<T>(records), flags, low);
}

inline TCANMessage CanData(uint32_t id, std::vector<uint8_t> bytes) {
  TCANMessage m{};
  m.dwID = id;
  m.wDLC = uint16_t(bytes.size());
  std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), 8), m.byarData);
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

// A record's data words: the array's reference goes into the record.
inline IInterface* WordsRef(const std::vector<uint8_t>& bytes) {
  return ComPtr<IInterface>(ArrayOf(vtUInt8, bytes)).detach();
}

inline TI2CMessage I2CTransfer(uint16_t address, bool read, const std::vector<uint8_t>& bytes) {
  TI2CMessage m{};
  m.wAddress = address;
  m.dwFlags = read ? uint32_t(I2C_FLAG_READ) : 0u;
  m.Data = WordsRef(bytes);
  return m;
}

inline TUARTMessage UARTWord(uint16_t value, uint16_t flags = 0) {
  TUARTMessage m{};
  UARTMessageSetData(m, value, 8);
  m.flags = flags;
  return m;
}

inline std::vector<TUARTMessage> UARTData(std::initializer_list<uint16_t> values) {
  std::vector<TUARTMessage> words;
  for (uint16_t v : values) words.push_back(UARTWord(v));
  return words;
}

inline TSPIMessage SPIWord(uint32_t value, uint8_t bits = 8) { return TSPIMessage{value, bits}; }

// The values of a result with the frame positions they are placed at.
struct TExtracted {
  std::vector<double> values;
  std::vector<int64_t> positions;
  bool operator==(const TExtracted&) const = default;
};

inline TExtracted Extracted(const TKXDataPtr& out) {
  if (!out) return {};
  return {Values(out), Indexes(out->GetBase())};
}

inline void PrintTo(const TExtracted& e, std::ostream* os) {
  *os << "values";
  for (double v : e.values) *os << ' ' << v;
  *os << " at";
  for (int64_t p : e.positions) *os << ' ' << p;
}

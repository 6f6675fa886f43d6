/*
 * Turns short frame descriptions into the record arrays and section bases that the filters and
 * workers take as input, and reads the identifiers back from a result. CANFramesData is the usual
 * entry: it builds the messages through CANMessageArray and MakeCANMessage and puts them over one
 * section per frame. CANIdentifiers goes the other way, so a test can compare plain lists.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// CAN frames over a Section64 base, as the CAN decoder produces them, for the filter and J1939
// tests.

#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "arrays/records.h"
#include "data/tests/data_test_helpers.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Flags come last with a default, so an error-free frame can be written as identifier, kind and
// data alone.
struct TTestCANFrame {
  uint32_t id;
  bool extended;
  std::vector<uint8_t> data;
  uint32_t flags = 0;
};

inline TCANMessage MakeCANMessage(const TTestCANFrame& f) {
  TCANMessage m{};
  m.dwID = f.id;
  m.bIDE = f.extended ? 1 : 0;
  m.wDLC = uint16_t(f.data.size());
  // The copy stops at the eight bytes copied at most, while wDLC keeps the full size given.
  std::copy_n(f.data.begin(), std::min<size_t>(f.data.size(), 8), m.byarData);
  m.dwFlags = f.flags;
  return m;
}

inline ComPtr<IArrayNew> CANMessageArray(const std::vector<TTestCANFrame>& frames, int64_t low = 0) {
  std::vector<TCANMessage> messages;
  for (const TTestCANFrame& f : frames) messages.push_back(MakeCANMessage(f));
  const ComPtr<IArrayNew> array =
      TKXArray::CreateEx(vtRecord, GetBusMessageRecordInfo(TypeInfoOf<TCANMessage>()), int32_t(messages.size()), low);
  // An empty list skips the copy, so no data pointer is requested for an array without elements.
  // Each pointer taken is released again.
  if (!messages.empty()) {
    std::memcpy(array->GetDataPointer(), messages.data(), messages.size() * sizeof(TCANMessage));
    array->ReleaseDataPointer();
  }
  return array;
}

// Frame i lies on samples 100 i to 100 i + 80 of a linear time axis.
inline TKXDataPtr CANFramesData(const std::vector<TTestCANFrame>& frames, uint32_t flags = kDataFinal,
                                int64_t low = 0) {
  std::vector<TSection64> sections;
  for (size_t i = 0; i < frames.size(); ++i) sections.push_back({int64_t(100 * i), int64_t(100 * i + 80)});
  // Sections and frames start at the same low index, so an element and its section share one
  // index.
  const TKXDataPtr base = CustomOf(ArrayOf(vtSection64, sections, low), LinearBase(0, 1e-6), flags);
  return CustomOf(CANMessageArray(frames, low), base, flags);
}

inline std::vector<uint32_t> CANIdentifiers(const TKXDataPtr& data) {
  std::vector<uint32_t> ids;
  // Null data and data without an array give an empty list, the same as data without frames.
  if (!data || !data->GetArray()) return ids;
  const ComPtr<IArrayNew> array = data->GetArray();
  // GetHigh is the last valid index, not one past it, and the array need not start at 0.
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) {
    TCANMessage m{};
    array->GetItemRaw(i, &m);
    ids.push_back(m.dwID);
  }
  return ids;
}

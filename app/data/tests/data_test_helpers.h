/*
 * Builds the small data sets used by the data tests and reads them back as plain vectors. Typed
 * values become an array, which is wrapped into a numeric or custom set with a base and flags; the
 * index, section and nested builders all go through the custom one. The readers walk from the
 * array's low to its high index, so they work for arrays that do not start at 0.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Small data sets for the data tests: typed numeric sets, index and section sets, linear bases.

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_factory.h"
#include "data/data_queries.h"
#include "data/data_flags.h"
#include "data/data_crop.h"
#include "data/empty_data.h"

#include <gtest/gtest.h>

#include <vector>

// The element type is passed separately from T and is not checked against it here. The two must
// describe the same layout, because only a pointer and a count are handed on.
template <class T>
ComPtr<IArrayNew> ArrayOf(TKXVarType type, const std::vector<T>& values, int64_t low = 0) {
  return TKXArray::CreateOfRaw(type, values.data(), int32_t(values.size()), low);
}

// The default kDataFinal alone marks a complete block. Tests on streams must pass 0 or
// kDataContinuation themselves, or the parts will not join.
template <class T>
ComPtr<TKXDataNumeric> NumericOf(TKXVarType type, const std::vector<T>& values, int64_t low = 0,
                                 const TKXDataPtr& base = nullptr, uint32_t flags = kDataFinal) {
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(ArrayOf(type, values, low));
  data->SetBase(base);
  data->SetFlags(flags);
  return data;
}

inline ComPtr<TKXCustomData> CustomOf(const ComPtr<IArrayNew>& array, const TKXDataPtr& base = nullptr,
                                      uint32_t flags = kDataFinal) {
  const auto data = NewData<TKXCustomData>();
  data->SetArray(array);
  data->SetBase(base);
  data->SetFlags(flags);
  return data;
}

inline TKXDataPtr IndexData(const std::vector<int32_t>& positions, const TKXDataPtr& base, uint32_t flags = kDataFinal,
                            int64_t low = 0) {
  return CustomOf(ArrayOf(vtIndex32, positions, low), base, flags);
}

inline TKXDataPtr SectionData(const std::vector<TSection32>& sections, const TKXDataPtr& base,
                              uint32_t flags = kDataFinal, int64_t low = 0) {
  return CustomOf(ArrayOf(vtSection32, sections, low), base, flags);
}

// The unit is left as the factory sets it, so this base differs from the dimensionless default
// even with start 0 and step 1.
inline TKXDataPtr LinearBase(double start = 0, double delta = 1, int64_t timeStamp = 0) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetStart(start);
  factory->SetDelta(delta);
  factory->SetTimeStamp(timeStamp);
  return factory->Build();
}

inline TKXDataPtr Nested(const std::vector<TKXDataPtr>& items, int64_t low = 0, uint32_t flags = kDataFinal) {
  return CustomOf(CreateNestedArray(items, low), nullptr, flags);
}

// The samples of a set as Doubles, through GetValue.
inline std::vector<double> Values(const TKXDataPtr& data) {
  std::vector<double> values;
  // Requires a numeric set with an array, as neither pointer is tested. An empty array has its
  // high index below its low one and gives an empty vector.
  const auto numeric = QueryAs<IKXDataNumeric>(data);
  const ComPtr<IArrayNew> array = data->GetArray();
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) values.push_back(numeric->GetValue(i));
  return values;
}

// The entries of an index or section array as begin..end pairs.
inline std::vector<TSection64> Sections(const TKXDataPtr& data) {
  std::vector<TSection64> result;
  const ComPtr<IArrayNew> array = data->GetArray();
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) result.push_back(ReadSectionItem(array.get(), i));
  return result;
}
inline std::vector<int64_t> Indexes(const TKXDataPtr& data) {
  std::vector<int64_t> result;
  // Keeps only the begin of each entry, which is the position itself for an index array; the ends
  // of real sections are lost.
  for (const TSection64& s : Sections(data)) result.push_back(s.nBegin);
  return result;
}

// EXPECT_EQ needs this to compare sections, both single ones and those inside vectors.
inline bool operator==(const TSection64& a, const TSection64& b) { return a.nBegin == b.nBegin && a.nEnd == b.nEnd; }
// GoogleTest calls PrintTo when a comparison fails; the message then shows 3..9 instead of raw
// bytes.
inline void PrintTo(const TSection64& s, std::ostream* os) { *os << s.nBegin << ".." << s.nEnd; }

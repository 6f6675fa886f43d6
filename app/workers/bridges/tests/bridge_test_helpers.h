/*
 * Gives the bridge tests a source with its own byte buffer, plus short ways to fill one with
 * doubles and to build ranged sets and linear axes. The data type has to be set before the size,
 * because the size call allocates the buffer from both.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Sources with a raw sample buffer and small data sets for the bridge tests.

#include "workers/bridges/source_includes.h"

#include "arrays/kx_array.h"
#include "core/routines/raw_data_types.h"
#include "data/data_factory.h"
#include "data/kx_data.h"

#include <algorithm>
#include <vector>

class TBufferSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{3A0E6C52-8D19-4B7E-A4C3-71F2B9D05E11}");
  static constexpr const char* kClassName = "TBufferSource";
  explicit TBufferSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TBufferSource>(); }
  // The buffer holds the new size before the size is announced, as an instrument's does.
  void SetDataSize(int64_t value) override {
    // Clears all earlier samples and may move the buffer, so pointers taken before are stale. A
    // negative size gives an empty buffer, and a type without a size still gets one byte per
    // sample.
    bytes.assign(size_t(std::max<int64_t>(value, 0)) * size_t(std::max(DataTypeSize(GetDataTypeSI()), 1)), 0);
    TCustomSource::SetDataSize(value);
  }
  void* GetDataPointer() override { return bytes.empty() ? nullptr : bytes.data(); }
  // T must match the data type set on the source; nothing checks it.
  template <class T>
  T* Samples() {
    return reinterpret_cast<T*>(bytes.data());
  }
  std::vector<uint8_t> bytes;
};

// A Float64 source holding the samples, over the display range low..high.
inline ComPtr<TBufferSource> Float64Source(const std::vector<double>& samples, double low, double high,
                                           uint32_t resolution = 16) {
  ComPtr<TBufferSource> s(NewObject<TBufferSource>(nullptr));
  s->SetDataTypeSI(dtFloat64);
  s->SetDataSize(int64_t(samples.size()));
  s->SetResolution(resolution);
  s->SetMinMaxVal(low, high, true);
  std::copy(samples.begin(), samples.end(), s->Samples<double>());
  return s;
}

// The first value gets index low, so a low of -5 puts five values before index 0.
template <class T>
ComPtr<TKXDataRanged> RangedOf(TKXVarType type, const std::vector<T>& values, double min, double max, int64_t low = 0,
                               uint32_t flags = kDataFinal) {
  const auto data = NewData<TKXDataRanged>();
  data->SetArray(TKXArray::CreateOfRaw(type, values.data(), int32_t(values.size()), low));
  data->SetMin(min);
  data->SetMax(max);
  data->SetFlags(flags);
  return data;
}

// Index i lies at start + i * delta: with 0 and 0.001, index 3 is at 0.003.
inline TKXDataPtr LinearAxis(double start, double delta, const QString& unit = QStringLiteral("s")) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetStart(start);
  factory->SetDelta(delta);
  factory->SetUnit(unit);
  return factory->Build();
}

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Sources for the value table tests: float64 samples taken from a data set, as an instrument
// channel holds them.

#include "arrays/kx_array.h"
#include "core/routines/raw_data_types.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/kx_data.h"
#include "signals/custom_source.h"
#include "workers/bridges/source_data_copy.h"

#include <algorithm>
#include <vector>

class TSampleSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{0D5C2B7A-9E41-4F6B-8A2D-3C7E1B9F5A60}");
  static constexpr const char* kClassName = "TSampleSource";
  explicit TSampleSource(IInterface* controller) : TCustomSource(controller) { SetDataTypeSI(dtFloat64); }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSampleSource>(); }
  void SetDataSize(int64_t value) override {
    TCustomSource::SetDataSize(value);
    samples.assign(size_t(std::max<int64_t>(value, 0)), 0.0);
  }
  void* GetDataPointer() override { return samples.empty() ? nullptr : samples.data(); }
  std::vector<double> samples;
};

// values at fs from start, the first pre of them before the trigger, in unit; display range
// min..max.
inline ComPtr<TSampleSource> SampleSource(const std::vector<double>& values, double fs = 1000, int64_t pre = 0,
                                          const QString& unit = QStringLiteral("V"), double start = 0) {
  ComPtr<TSampleSource> source(NewObject<TSampleSource>(nullptr));
  const auto data = NewData<TKXDataRanged>();
  data->SetArray(TKXArray::CreateOfRaw(vtFloat64, values.data(), int32_t(values.size()), -pre));
  data->SetMin(-10);
  data->SetMax(10);
  data->SetUnit(unit);
  const auto factory = CreateDataFactory(nullptr);
  factory->SetStart(start);
  factory->SetDelta(1 / fs);
  factory->SetUnit(QStringLiteral("s"));
  data->SetBase(CropData(factory->Build(), -pre, int64_t(values.size()), 1, 0, 0));
  SetKXData(source.get(), data, true, true, 0, false);
  source->SetMinMaxVal(-10, 10, true);
  return source;
}

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A record held as 16-bit codes, as an instrument channel or a processing output holds it: an
// output of Float64 samples made from full-scale codes scaled to volts over a microsecond axis.

#include "arrays/kx_array.h"
#include "core/routines/raw_data_types.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "workers/bridges/data_outputs.h"

#include <cmath>
#include <vector>

// phase: where the sine of the codes starts, so that several records differ.
inline ComPtr<TKXDataOutputDual> CodedOutput(int64_t samples, double phase = 0) {
  std::vector<int16_t> codes(static_cast<size_t>(samples));
  for (int64_t i = 0; i < samples; ++i) codes[size_t(i)] = int16_t(32000 * std::sin(double(i) * 0.001 + phase));
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1e-6);
  factory->SetUnit(QStringLiteral("s"));
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(vtInt16, codes.data(), int32_t(samples), 0));
  data->SetBase(CropData(factory->Build(), 0, samples, 0, 0, 0));
  data->SetUnit(QStringLiteral("V"));
  data->SetResolution(16);
  data->SetFlags(kDataFinal);
  const double gain = 1.0 / 32768;
  ComPtr<TKXDataOutputDual> output(NewObject<TKXDataOutputDual>(nullptr));
  output->SetDataTypeSI(dtFloat64);
  output->SetData(SetDataMinMax(ScaleData(data, gain, 0, QStringLiteral("V")), -1, 1 - gain));
  output->SetDomain(dmTime);
  return output;
}

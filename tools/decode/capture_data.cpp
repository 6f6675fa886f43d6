#include "capture_data.h"

#include "capture_file.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/empty_data.h"

TKXDataPtr CaptureTimeAxis(const TCapture& ACapture) {
  const auto axis = CreateDataFactory(nullptr);
  axis->SetStart(0);
  axis->SetDelta(1 / ACapture.SampleRate);
  axis->SetUnit(kTimeUnit);
  return axis->Build();
}

TKXDataPtr CapturePart(const TCapture& ACapture, int32_t AChannel, bool AInvert, const TKXDataPtr& AAxis,
                       int64_t AFrom, int64_t ACount, uint32_t AFlags) {
  const auto data = NewData<TKXDataRanged>();
  ComPtr<IArrayNew> samples;
  if (ACapture.Analog) {
    samples = TKXArray::CreateUnset(vtFloat32, data_arrays::CheckedCount(ACount), AFrom);
    const data_arrays::TArrayData out(samples.get());
    ACapture.AnalogChannel(AChannel, AFrom, ACount, AInvert, out.As<float>());
    data->SetMin(-1);
    data->SetMax(1);
  } else {
    samples = TKXArray::CreateUnset(vtUInt8, data_arrays::CheckedCount(ACount), AFrom);
    const data_arrays::TArrayData out(samples.get());
    ACapture.LogicChannel(AChannel, AFrom, ACount, AInvert, out.As<uint8_t>());
    data->SetMin(0);
    data->SetMax(1);
  }
  data->SetArray(samples);
  data->SetBase(CropDataFromTo(AAxis, AFrom, AFrom + ACount - 1, 1, 0, 0));
  data->SetFlags(AFlags | kDataContinuous);
  return data;
}

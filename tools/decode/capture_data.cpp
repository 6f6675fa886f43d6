#include "capture_data.h"

#include "capture_file.h"

#include "decoders/levels/two_level_search.h"
#include "workers/leading_samples.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/empty_data.h"

#include <algorithm>

TKXDataPtr CaptureTimeAxis(const TCapture& ACapture) {
  const auto axis = CreateDataFactory(nullptr);
  axis->SetStart(0);
  // Without a rate the axis counts samples.
  axis->SetDelta(ACapture.SampleRate > 0 ? 1 / ACapture.SampleRate : 1);
  axis->SetUnit(kTimeUnit);
  return axis->Build();
}

namespace {

constexpr int64_t kLeadingPiece = int64_t(1) << 17;
// The level search's second stretch; a longer one would hold more than the stream's memory.
constexpr int64_t kLongestLeadingStretch = kLevelSearchFirstStretch * kLevelSearchStretchGrowth;

// The channel's samples read APiece frames at a time.
TKXDataPtr ReadSamples(const TCapture& ACapture, int32_t AChannel, bool AInvert, const TKXDataPtr& AAxis, int64_t AFrom,
                       int64_t ACount, uint32_t AFlags, int64_t APiece) {
  const auto data = NewData<TKXDataRanged>();
  ComPtr<IArrayNew> samples;
  const auto readInPieces = [&](auto* out, auto read) {
    for (int64_t done = 0; done < ACount; done += APiece)
      read(AFrom + done, std::min(APiece, ACount - done), out + done);
  };
  if (ACapture.Analog) {
    samples = TKXArray::CreateUnset(vtFloat32, data_arrays::CheckedCount(ACount), AFrom);
    const data_arrays::TArrayData out(samples.get());
    readInPieces(out.As<float>(), [&](int64_t from, int64_t count, float* to) {
      ACapture.AnalogChannel(AChannel, from, count, AInvert, to);
    });
    data->SetMin(-1);
    data->SetMax(1);
  } else {
    samples = TKXArray::CreateUnset(vtUInt8, data_arrays::CheckedCount(ACount), AFrom);
    const data_arrays::TArrayData out(samples.get());
    readInPieces(out.As<uint8_t>(), [&](int64_t from, int64_t count, uint8_t* to) {
      ACapture.LogicChannel(AChannel, from, count, AInvert, to);
    });
    data->SetMin(0);
    data->SetMax(1);
  }
  data->SetArray(samples);
  data->SetBase(CropDataFromTo(AAxis, AFrom, AFrom + ACount - 1, 1, 0, 0));
  data->SetFlags(AFlags | kDataContinuous);
  return data;
}

}  // namespace

// In one piece: the channels of a part share the frames read for the first of them.
TKXDataPtr CapturePart(const TCapture& ACapture, int32_t AChannel, bool AInvert, const TKXDataPtr& AAxis, int64_t AFrom,
                       int64_t ACount, uint32_t AFlags) {
  return ReadSamples(ACapture, AChannel, AInvert, AAxis, AFrom, ACount, AFlags, std::max<int64_t>(ACount, 1));
}

TKXDataPtr CaptureLeadingSamples(const TCapture& ACapture, int32_t AChannel, bool AInvert, const TKXDataPtr& AAxis,
                                 int64_t ACount, uint32_t AFlags) {
  return ReadSamples(ACapture, AChannel, AInvert, AAxis, 0, ACount, AFlags, kLeadingPiece);
}

void GiveLeadingSamples(ILeadingSamples& ADecoder, const TCapture& ACapture, const std::vector<int32_t>& AChannels,
                        bool AInvert, const TKXDataPtr& AAxis) {
  const int64_t total = ACapture.SampleCount;
  if (total <= 0) return;
  for (int32_t line = 0; line < int32_t(AChannels.size()); ++line)
    for (int64_t stretch = kLevelSearchFirstStretch; ADecoder.AwaitsLeadingSamples(line);
         stretch *= kLevelSearchStretchGrowth) {
      const int64_t count = std::min(stretch, total);
      const bool whole = count == total;
      ADecoder.TakeLeadingSamples(
          line, CaptureLeadingSamples(ACapture, AChannels[size_t(line)], AInvert, AAxis, count, whole ? kDataFinal : 0),
          whole);
      if (whole || stretch >= kLongestLeadingStretch) break;
    }
}

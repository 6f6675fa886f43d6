/*
 * Builds the time base that the channels share and keeps it in step with measurements, setting
 * changes and stored documents. A completed measurement selects the device's settings as source
 * and cuts a finite piece from an unbounded base; stream records move along that base, other
 * records make a new one. Changed sizes or frequencies drop what no longer fits, so that it is
 * built again on demand. While a document loads, a stored base takes the place of a computed one.
 */
#include "instruments/valid_hw_kxdata.h"

#include "core/iff/chunk_item.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "instruments/valid_channel_kxdata.h"
#include "instruments/valid_hw_internal.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/value_texts.h"
#include "workers/chunks/chunk_data_loader.h"

#include <cmath>

using namespace valid_hw;

namespace {
constexpr TSettingMask kDataSizeBit = SettingBit(ss::DataSize);
constexpr TSettingMask kSampleFrequencyBit = SettingBit(ss::SampleFrequency);
}  // namespace

TValidHWKXData::TValidHWKXData(const QString& description, TValidHWSetup setup)
    : TValidHW(description, std::move(setup)) {}

void TValidHWKXData::BuildCommonBase() {
  // The source level is the device's after a measurement and the current one after loading, so the
  // same code serves both.
  const TSettingsGroupEx l = FBaseSourceSettings;
  const double fs = double(Value(htHW, l, ss::SampleFrequency, -1)) / kFrequencyScale;
  const int64_t n = Value(htHW, l, ss::DataSize, -1);
  const bool stream = Value(htHW, l, ss::Mode, -1) == kModeStream;
  const int32_t countAtCur = int32_t(Value(htHW, sgCur, ss::MeasurementCount, -1));
  // A stream that is not about to end has no final part yet.
  FDataFlagsExtra = (l != sgCur && stream && countAtCur != 0 && countAtCur != 1) ? 0 : kFlagFinal;
  // Each continuing record starts where the last one ended: with 1000 samples per record the low
  // index runs 0, 1000, 2000. Calling this twice for one record would therefore move the axis too
  // far.
  if (stream && !NewStart() && FCommonBaseInfinite) {
    FDataLowIndex += n;
    FDataFlagsExtra |= kFlagContinuation;
    FCommonBase = ChangeDataFlags(CropData(FCommonBaseInfinite, FDataLowIndex, n, 1, 0, 0), 0, FDataFlagsExtra, false);
    return;
  }
  auto infinite = NewData<TKXDataLinear>(true);
  infinite->SetStart(0);
  // A frequency of 0 gives a step of 0 instead of a division by zero.
  infinite->SetDelta(fs > 0 ? 1 / fs : 0);
  infinite->SetUnit(UnitSecond);
  infinite->SetTimeStamp(DateTimeToUnixNanoseconds(GetLastMeasurementTime()));
  FCommonBaseInfinite = infinite;
  FCommonBase = nullptr;
  // The delay becomes a number of samples: 1 ms at 1 MHz is 1000. Streams ignore it and start at
  // index 0.
  const int64_t delay = stream ? 0 : SaturatingRound(double(Value(htTR, l, ts::Delay, -1)) / kTimeScale * fs);
  const int64_t preSamples = Value(htTR, l, ts::PreSamples, -1);
  if (preSamples <= 0 || stream) {
    FDataLowIndex = delay;
    FCommonBase =
        ChangeDataFlags(CropData(FCommonBaseInfinite, delay, n, 1, 0, 0), kFlagContinuation, FDataFlagsExtra, false);
    return;
  }
  // Pre-samples are stored as a fraction of the record. With 0.5, 1000 samples and no delay, pre
  // is 500 and the base runs from -500 to 499.
  const int64_t pre = SaturatingRound(SettingToFraction(preSamples) * double(n));
  FCommonBase =
      ChangeDataFlags(CropData(FCommonBaseInfinite, delay - pre, n, 1, 0, 0), kFlagContinuation, kFlagFinal, false);
  const int64_t holdOff = Value(htTR, l, ts::HoldOff, -1);
  // If the hold-off plus the delay did not cover all pre-samples, the low index moves up to the
  // first valid one, while the base keeps its full length. With pre 500, hold-off 200, no delay
  // and 300 valid pre-samples, the base starts at -500 but the low index is -300.
  FDataLowIndex = (holdOff == -1 || pre <= holdOff + delay) ? delay - pre : delay - GetValidPreSampleCount();
}

void TValidHWKXData::EnsureCommonBase() {
  if (!FCommonBase) BuildCommonBase();
}

// Whether a base is handed over is decided once, at creation, so FCommonBase must be settled
// before the first call.
IWorkerLoadIFFData* TValidHWKXData::OldDataLoader() {
  if (!FOldDataLoader) {
    FOldDataLoader = ComPtr<IWorkerLoadIFFData>(NewObject<TWorkerLoadIFFData>());
    if (FCommonBase)
      FOldDataLoader->SetBase(FCommonBase);
    else
      FOldDataLoader->SetRememberCreatedBase(true);
  }
  return FOldDataLoader.get();
}

void TValidHWKXData::NewMeasurement() {
  TValidHW::NewMeasurement();
  // The device level holds what this record was measured with; MeasurementCompleted copies it to
  // the current level only afterwards.
  FBaseSourceSettings = sgDevice;
  BuildCommonBase();
}

void TValidHWKXData::Validate(THWTR kind, TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t value) {
  TValidHW::Validate(kind, level, setting, index, value);
  if (kind != htHW || level != sgCur) return;
  TSettingsTable& t = Table();
  if (t.Changed(index, htHW, sgCur) & kDataSizeBit) {
    if (index == -1) {
      for (int32_t i = 0; i < t.ChannelCount(); ++i)
        if (auto* channel = dynamic_cast<TValidChannelKXData*>(ValidChannel(i));
            channel && (t.Changed(i, htHW, sgCur) & kDataSizeBit))
          channel->DropFloatCopy();
      // Only the length is wrong now, so the unbounded base stays and a new piece can be cut from
      // it.
      FCommonBase = nullptr;
    } else if (auto* channel = dynamic_cast<TValidChannelKXData*>(ValidChannel(index))) {
      channel->DropFloatCopy();
    }
  }
  // A new sample frequency starts a new time axis.
  if (InitState() == 0 && index == -1 && (t.Changed(-1, htHW, sgCur) & kSampleFrequencyBit)) {
    FCommonBaseInfinite = nullptr;
    FCommonBase = nullptr;
  }
}

void TValidHWKXData::BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) {
  TValidHW::BeforeLoadFromIFFStream(AIFF, AChunk, dwOptions);
  // Loading settings alone leaves the present bases and loader untouched.
  if (dwOptions & instrument_chunk::kSettingsOnly) return;
  FOldDataLoader = nullptr;
  FCommonBaseInfinite = nullptr;
  FCommonBase = nullptr;
  FBaseSourceSettings = sgCur;
  // The stored channels' time base becomes the common one; without any, the loader keeps the
  // base it makes for the first channel, which the others then share.
  for (PChunkItem child = AChunk ? AChunk->pDeeper : nullptr; child && !FCommonBase; child = child->pLower) {
    if (child->sID != TFourChars("RIFF") || child->sTypeID != TFourChars("SRC ")) continue;
    try {
      // A failure leaves FCommonBase empty, so the loop goes on to the next stored channel.
      FCommonBase = LoadIFFDataBase(AIFF, child, false);
    } catch (const std::exception& e) {
      qWarning("Stored time base not loaded: %s", e.what());
    }
  }
}

void TValidHWKXData::AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) {
  for (int32_t i = 0; i < Table().ChannelCount(); ++i)
    if (auto* channel = dynamic_cast<TValidChannelKXData*>(ValidChannel(i))) channel->ApplyLoadedData();
  // Dropped after the channels have applied their data; a later call of OldDataLoader would make a
  // new loader.
  FOldDataLoader = nullptr;
  TValidHW::AfterLoadFromIFFStream(AIFF, AChunk, dwOptions, Result);
}

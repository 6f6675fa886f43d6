#include "analysis/spectra/psd_block.h"

#include "analysis/filters/math_status.h"
#include "arrays/lib_korvex_m.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"
#include "processing/fourier/windows.h"
#include "processing/processing_block_constants.h"
#include "processing/processing_registration.h"
#include "processing/selfcomputing/windowed_spectrum_settings.h"
#include "signals/outputs.h"

#include "libkorvex-m.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {
constexpr int32_t kPsdHelpContext = 1496, kPsdImageIndex = 303;
constexpr uint32_t kUInt16Samples = 0x8000, kFloat64Samples = 0x80000;
// The output takes sample frequency, resolution and colour from the source; range, size,
// pre-samples, unit, bins per hertz, start value and the stream-part bits come from this block.
constexpr uint32_t kPsdPassedToOutput = 0x9FFFFF82;
constexpr uint32_t kPsdRangeChanges =
    change::OutputRange | change::SampleFrequency | change::DataSize | change::PreSamples;
constexpr uint32_t kPsdSpectrumChanges =
    change::NewData | change::SampleFrequency | change::DataSize | change::PreSamples;
constexpr double kPsdGaussianDefaultAlpha = 7;

// The one-sided density of the bins 0 .. half-1, each bin taking the steps of the
// separate vector routines in their order: magnitude, square, doubling of every bin but DC
// (its mirror image's power), division by fs·N. The magnitudes go into the output a block
// at a time, so that the scaling reads them back from the cache.
void OneSidedDensity(const korvex_m_complex_f64* spectrum, double* density, int64_t half, double rateTimesLength) {
  constexpr int64_t kDensityBlock = 2048;
  for (int64_t begin = 0; begin < half; begin += kDensityBlock) {
    const int64_t end = std::min(half, begin + kDensityBlock);
    CheckMathStatus(korvex_m_magnitude_c64f64(spectrum + begin, density + begin, uint64_t(end - begin)));
    for (int64_t k = begin; k < end; ++k) {
      const double power = density[k] * density[k];
      density[k] = power * (k > 0 ? 2.0 : 1.0) / rateTimesLength;
    }
  }
}
}  // namespace

TIOPSD::TIOPSD(IInterface* controller) : TBufferedMIMO(controller) {
  StartLibKorvexM();
  EventSink().SetWaitOnAll(false);
  FImageIndex = kPsdImageIndex;
  SetSupportedDataTypesSI(kUInt16Samples | kFloat64Samples);
  SetNameID(KXID_POWER_SPECTRAL_DENSITY);
  SetDescriptionID(KXID_PSD_DESCRIPTION);
  SetHelpContext(kPsdHelpContext);
  TCustomOutput* output = AddOutput(kFloat64Samples);
  output->SetNameID(KXID_PSD_OUTPUT);
  output->SetColorMode(cmAsSource);
  output->SetDomain(dmFrequency);
}

const TPublishedClass* TIOPSD::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIOPSD;
    TPublishedClass c(QStringLiteral("TIOPSD"), TCustomMIMO::PublishedClass());
    PublishWindowedSpectrumProperties(c.Publish<T>());
    return c;
  }();
  return &cls;
}

void TIOPSD::CreateObjects() {
  TCustomMIMO::CreateObjects();
  RegisterWindowedSpectrumItems(
      InterfaceItems(), this,
      {KXID_WINDOW_TYPE, KXID_GAUSSIAN_WINDOW_ALPHA, KXID_MEASUREMENT_DATA_RANGE, KXID_LIMIT_TO_POWERS_OF_2});
}

bool TIOPSD::Compatible(ISource* source) { return source->GetDomain() == dmTime && TCustomMIMO::Compatible(source); }

void TIOPSD::Recompute() {
  if (GetSourceCount() == 1) EventSink().PretendChanges(GetSource(0).get(), kAllButContinuation);
}

void TIOPSD::SourceConnected() {
  Recompute();
  TCustomMIMO::SourceConnected();
}

// ---- settings ----

void TIOPSD::SetWindowType(TWindowType value) {
  TUsageStatistics::TraceValue(GetTraceName() + ".WindowType", QString::fromLatin1(WindowTypeTraceName(value)));
  if (value == FWindowType) return;
  FWindowType = value;
  if (value == wtGaussian) SetWindowGaussianParamAlpha(kPsdGaussianDefaultAlpha);
  InterfaceItems()->SetVisible("WindowGaussianParamAlpha", value == wtGaussian);
  Recompute();
  InterfaceItems()->Changed("WindowType");
}

void TIOPSD::SetWindowGaussianParamAlpha(double value) {
  TUsageStatistics::TraceValue(GetTraceName() + ".WindowParam1", value);
  if (value == FWindowParam1) return;  // a NaN never equals: it counts as a change
  FWindowParam1 = value;
  InterfaceItems()->Changed("WindowGaussianParamAlpha");
}

void TIOPSD::SetLimitTo2Powers(bool value) {
  TUsageStatistics::TraceValue(GetTraceName() + ".LimitTo2Powers", value);
  if (value == FLimitTo2Powers) return;
  FLimitTo2Powers = value;
  Recompute();
  InterfaceItems()->Changed("LimitTo2Powers");
}

void TIOPSD::SetMeasurementDataRange(TMeasurementDataRange value) {
  TUsageStatistics::TraceValue(GetTraceName() + ".MeasurementDataRange",
                               QString::fromLatin1(MeasurementDataRangeTraceName(value)));
  if (value == FMeasurementDataRange) return;
  FMeasurementDataRange = value;
  if (GetSourceCount() > 0)
    EventSink().PretendChanges(GetSource(0).get(), change::NewData | change::DataSize | change::PreSamples);
  InterfaceItems()->Changed("MeasurementDataRange");
}

// ---- spectrum ----

void TIOPSD::SourceChanged(ISource* source, uint32_t changes) {
  TCustomMIMO::SourceChanged(source, changes & kPsdPassedToOutput);
  TCustomBaseOutput* output = GetOutputObj(0);
  const double rate = source->GetSampleFrequency();
  if ((changes & kPsdRangeChanges) && rate > 0) {
    const double duration = double(source->GetDataSize()) / rate;
    const double amplitude = std::max(std::abs(source->GetMinVal()), std::abs(source->GetMaxVal()));
    output->SetMinMaxVal(0, 2 * amplitude * duration, false);
  }
  if (changes & change::Unit) output->SetUnit(UnitDivide(UnitPower(source->GetUnit(), 2, true), UnitHertz, true));
  if (changes & kPsdSpectrumChanges) {
    try {
      CalculateSpectrum(source);
    } catch (...) {
      // A failure leaves the output as far as it got.
    }
  }
}

void TIOPSD::CalculateSpectrum(ISource* source) {
  TCustomBaseOutput* output = GetOutputObj(0);
  const int64_t size = std::max<int64_t>(source->GetDataSize(), 0);
  // Negative pre-samples (a trigger delay) and more pre-samples than data select within the record.
  const int64_t pre = std::clamp<int64_t>(source->GetPreSamples(), 0, size);
  int64_t start = 0, n = size;
  if (FMeasurementDataRange == mdrPostSamplesOnly) {
    start = pre;
    n = size - pre;
  } else if (FMeasurementDataRange == mdrPreSamplesOnly) {
    n = pre;
  } else if (FMeasurementDataRange != mdrAllSamples) {
    n = 0;
  }
  if (FLimitTo2Powers && n > 0) n = int64_t(std::bit_floor(uint64_t(n)));
  const double rate = source->GetSampleFrequency();
  // Too few samples for a spectrum, or no rate to scale it by: no spectrum.
  if (n < 2 || !(rate > 0) || !std::isfinite(rate)) {
    output->SetDataSize(0);
    output->Changed(change::FinalPart);
    return;
  }
  const int64_t bins = n / 2 + 1, half = n / 2;
  const double* samples = SelectedSamples(source, start, n);
  if (!samples) return;
  FBins.resize(size_t(2 * bins));
  auto* spectrum = reinterpret_cast<korvex_m_complex_f64*>(FBins.data());
  // The plan is kept for records of the same length; without one the library plans each time.
  if (korvex_m_dft_plan* plan = FPlan.Forward(samples, uint64_t(n), spectrum, uint64_t(bins)))
    CheckMathStatus(korvex_m_dft_plan_execute_r2c_1d_f64(plan, samples, uint64_t(n), spectrum, uint64_t(bins)));
  else
    CheckMathStatus(korvex_m_dft_f64(samples, uint64_t(n), spectrum, uint64_t(bins)));
  output->SetDataSize(half);
  if (FData.Size() != half) return;
  OneSidedDensity(spectrum, FData.Data().data(), half, rate * double(n));
  output->SetBinsPerHz(2.0 * double(half) / rate);
  output->Changed(change::FinalPart);
}

const double* TIOPSD::SelectedSamples(ISource* source, int64_t start, int64_t count) {
  const void* data = SourceDataPointer(source);
  if (!data) return nullptr;
  // A type the window routine does not know weighs nothing.
  const bool weighted = FWindowType != wtRectangle && FWindowType <= wtGaussian;
  const double* physical = nullptr;
  switch (source->GetDataTypeSI()) {
    case kFloat64Samples: {
      physical = static_cast<const double*>(data) + start;
      // The transform may take another path for a buffer off the 16-byte alignment of every copy:
      // such a selection is copied, so that the spectrum does not depend on where it starts.
      if (!weighted && reinterpret_cast<uintptr_t>(physical) % 16 == 0) return physical;
      FSamples.resize(size_t(count));
      if (!weighted) std::copy_n(physical, count, FSamples.data());
      break;
    }
    case kUInt16Samples: {
      FSamples.resize(size_t(count));
      const auto* raw = static_cast<const uint16_t*>(data) + start;
      const double low = source->GetMinVal(), step = (source->GetMaxVal() - low) / 65535;
      for (int64_t i = 0; i < count; ++i) FSamples[size_t(i)] = low + raw[i] * step;
      physical = FSamples.data();
      break;
    }
    default: return nullptr;
  }
  if (weighted) ApplyWindow(physical, FSamples.data(), uint64_t(count), FWindowType, true, FWindowParam1);
  return FSamples.data();
}

// ---- storage ----

uint32_t TIOPSD::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  TTracePrefixGuard trace(GetTraceName() + ".Load");
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  SetWindowType(WindowTypeToFourierWindow(h.ReadLongInt("FWND", 0)));
  const double alpha = h.ReadDouble("FWP1", 0);
  SetWindowGaussianParamAlpha(std::isfinite(alpha) ? alpha : 0);
  SetLimitTo2Powers(h.ReadLongInt("LTTP", -1) != 0);
  const uint32_t range = uint32_t(h.ReadLongInt("MDR ", mdrPostSamplesOnly));
  SetMeasurementDataRange(range <= mdrPreSamplesOnly ? TMeasurementDataRange(range) : mdrPostSamplesOnly);
  for (int32_t i = 0; i < AIFF->GetChildCount(AChunk); ++i) {
    PChunkItem child = AIFF->GetChunk(AChunk, i);
    if (!child || child->sID != iffid::RIFF || child->sTypeID != TFourChars("SRC ")) continue;
    TIFFHelper older(AIFF, child);
    if (older.GetSize("COLR") == 4) GetOutputObj(0)->SetColor(older.ReadLongInt("COLR", 0));
    break;
  }
  return result;
}

uint32_t TIOPSD::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  TIFFHelper h(AIFF, AChunk);
  h.WriteLongInt("FWND", int32_t(FWindowType));
  h.WriteDouble("FWP1", FWindowParam1);
  h.WriteLongInt("LTTP", FLimitTo2Powers ? -1 : 0);
  h.WriteLongInt("MDR ", int32_t(FMeasurementDataRange));
  return result;
}

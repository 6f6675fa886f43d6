/*
 * Turns a time record into a spectrum of magnitudes. Source changes, whether real or replayed by
 * the length settings, arrive in SourceChanged, which fits the transform length first, then
 * updates bin spacing and unit, and computes last. CalculateSpectrum loads, windows and transforms
 * within the one buffer FFFTData and writes the magnitudes to FData; a new window type calls it
 * directly. The transformer keeps pointers into FFFTData, so its length and that buffer have to
 * change together, as SetUpLength does. A transform length of 0 means that no spectrum is
 * computed.
 */
#include "processing/selfcomputing/fft_block.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "objectmodel/values/units.h"
#include "processing/selfcomputing/fft_sample_loading.h"
#include "processing/selfcomputing/windowed_spectrum_settings.h"
#include "processing/fourier/aligned_array.h"
#include "processing/fourier/fourier_errors.h"
#include "processing/fourier/fourier_transformer.h"
#include "processing/fourier/windows.h"
#include "processing/processing_block_constants.h"
#include "processing/processing_registration.h"
#include "signals/outputs.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {
constexpr int32_t kFftHelpContext = 665, kFftImageIndex = 278;
// What the output takes from the source; range, size, pre-samples, bins per hertz, start value
// and the stream-part bits come from this block.
constexpr uint32_t kPassedToOutput = 0x9FFFFF92;
// Replayed when a setting alters the wanted length: the size and pre-sample bits lead
// SourceChanged into its length check, and NewData makes it recompute even if the length comes out
// the same.
constexpr uint32_t kLengthSettingChange = change::NewData | change::DataSize | change::PreSamples;
constexpr double kGaussianDefaultAlpha = 7;

// 2^ceil(log2 n) for n >= 1.
int64_t PowerOfTwoAtLeast(int64_t n) { return int64_t(std::bit_ceil(uint64_t(n))); }
}  // namespace

TIOFFT::TIOFFT(IInterface* controller)
    : TBufferedMIMO(controller),
      FTransformer(std::make_unique<TFourierTransformer>()),
      FFFTData(std::make_unique<TAlignedArrayDouble>(0, 16)) {
  EventSink().SetWaitOnAll(false);
  FImageIndex = kFftImageIndex;
  // The two sample types LoadFftSamples can read, UINT16 (0x8000) and FLOAT64 (0x80000).
  SetSupportedDataTypesSI(0x88000);
  SetNameID(KXID_FOURIER_TRANSFORM_100048);
  SetDescriptionID(KXID_COMPUTES_THE_SPECTRUM_OF_THE);
  SetHelpContext(kFftHelpContext);
  TCustomOutput* output = AddOutput(0x80000);
  output->SetColorMode(cmAsSource);
  output->SetDomain(dmFrequency);
}

// Defined here, where the transformer and the aligned array are complete types; the header only
// declares them, and their unique_ptr members need the full types to delete them.
TIOFFT::~TIOFFT() = default;

bool TIOFFT::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IFFT::IID) return Provide<IFFT>(this, obj);
  return TCustomMIMO::GetOwnInterface(iid, obj);
}

const TPublishedClass* TIOFFT::PublishedClass() const {
  // Built once, on the first call, and shared by all instances afterwards.
  static const TPublishedClass cls = [this] {
    using T = TIOFFT;
    TPublishedClass c(QStringLiteral("TIOFFT"), TCustomMIMO::PublishedClass());
    PublishWindowedSpectrumProperties(c.Publish<T>());
    return c;
  }();
  return &cls;
}

void TIOFFT::CreateObjects() {
  TCustomMIMO::CreateObjects();
  RegisterWindowedSpectrumItems(
      InterfaceItems(), this,
      {KXID_WINDOW_TYPE, KXID_GAUSSIAN_WINDOW_ALPHA, KXID_MEASUREMENT_DATA_RANGE, KXID_LIMIT_TO_POWERS_OF_2});
}

int32_t TIOFFT::TransformLength() const { return FTransformer->Count(); }

bool TIOFFT::Compatible(ISource* source) { return source->GetDomain() == dmTime && TCustomMIMO::Compatible(source); }

void TIOFFT::PretendSourceChange(uint32_t changes) {
  if (GetSourceCount() > 0) EventSink().PretendChanges(GetSource(0).get(), changes);
}

void TIOFFT::SourceConnected() {
  // Unlike ConnectClassicSource this copies no domain: the source is in the time domain, while the
  // output stays in the frequency domain set by the constructor.
  PretendSourceChange(kAllButContinuation);
  TCustomMIMO::SourceConnected();
}

int64_t TIOFFT::RequestedLength(ISource* source) const {
  int64_t n = 0;
  switch (FMeasurementDataRange) {
    case mdrAllSamples: n = source->GetDataSize(); break;
    case mdrPostSamplesOnly: n = source->GetPostSamples(); break;
    case mdrPreSamplesOnly: n = source->GetPreSamples(); break;
  }
  // No samples, a negative count and a range outside the three cases all end here as length 0.
  if (n < 1) return 0;
  // Rounds down, so that no padding is needed: 1000 samples give a length of 512.
  return FLimitTo2Powers ? int64_t(std::bit_floor(uint64_t(n))) : n;
}

void TIOFFT::SourceChanged(ISource* source, uint32_t changes) {
  TCustomBaseOutput* output = GetOutputObj(0);
  if (changes & change::OutputRange) {
    // The larger magnitude of the two limits counts, since the spectrum has no sign: a source
    // range of -2 to 10 gives m = 10 and an output range of 0 to 15.
    const double m = std::max(std::abs(source->GetMinVal()), std::abs(source->GetMaxVal()));
    output->SetMinMaxVal(0, 1.5 * m, false);
  }
  if (changes & (change::DataSize | change::PreSamples)) {
    const int64_t requested = RequestedLength(source);
    if (requested != FTransformer->Count()) {
      // The cap is applied before the cast, so a very long source cannot overflow the 32-bit
      // length.
      AdjustTransformLength(int32_t(std::min(requested, kMaxTransformLength)));
      // Differs after the cap as well as after a lowering inside AdjustTransformLength; the
      // message names the length in use and the one requested.
      if (FTransformer->Count() != requested)
        MessageDlgIDs({KXID_THE_TRANSFORM_LENGTH_WAS_CHANGED}, TMessageKind::Warning, Buttons({mbOK, mbHelp}),
                      GetHelpContext(), {FTransformer->Count(), qlonglong(requested)});
      // The buffer now has another length, so the spectrum must be computed again even if the
      // source reported no new data.
      changes |= change::NewData;
    } else if (changes & change::PreSamples) {
      // With the same length, a moved trigger still shifts where the post-samples start, so other
      // samples are transformed.
      changes |= change::NewData;
    }
  }
  TCustomMIMO::SourceChanged(source, changes & kPassedToOutput);
  // The spacing depends on both the rate and the number of bins, so a pending size change of the
  // output counts too. For 1000 samples at 1000 Hz there are 500 bins and 2 * 500 / 1000 = 1 bin
  // per hertz; a rate of 0 gives 0 instead of a division by zero.
  if ((changes & change::SampleFrequency) || (output->GetPendingChanges() & change::DataSize)) {
    const double rate = source->GetSampleFrequency();
    output->SetBinsPerHz(rate != 0 ? 2.0 * double(output->GetDataSize()) / rate : 0);
  }
  if (changes & change::Unit) output->SetUnit(AddUnitSuffix(source->GetUnit()));
  if (changes & change::NewData) {
    // Comes last, when the transform length and the output size are settled.
    CalculateSpectrum(source);
    output->Changed(change::FinalPart);
  }
}

// ---- transform length ----

void TIOFFT::SetUpLength(int32_t length) {
  // Runs before anything is changed, so a length refused here leaves transformer, output and
  // buffer as they were.
  CheckTransformLength(length);
  FTransformer->SetCount(length);
  GetOutputObj(0)->SetDataSize(length / 2);
  // The buffer serves as real input and as complex output, and a complex value takes two doubles.
  // It therefore needs the larger of both sizes, and the count must be set before the complex
  // minimum is asked for.
  FFFTData->SetLength(std::max(length, 2 * FTransformer->DestComplexLengthMinimum()));
  // Fetched after SetLength, which may move the storage. Source and destination get the same
  // address, so the transform works in place and overwrites its input.
  double* buffer = FFFTData->Data().data();
  FTransformer->SetSrcReal(buffer);
  FTransformer->SetDestComplex(reinterpret_cast<TComplex*>(buffer));
  FTransformer->Prepare();
}

void TIOFFT::AdjustTransformLength(int32_t length) {
  try {
    try {
      SetUpLength(length);
      return;
    } catch (const EFourierSize&) {
    }
    // The longest workable length below the requested one, by bisection.
    int64_t lo = 0, hi = PowerOfTwoAtLeast(std::max(length, 1));
    // Invariant: lo is 0 or a length that passed, and hi is a length that failed or lies above the
    // request. If 1000 is refused and lengths up to 600 work, hi starts at 1024; 512 passes, 768
    // and 640 fail, and the interval closes at lo = 600, hi = 601. This relies on shorter lengths
    // working whenever a longer one does.
    while (lo < hi - 1) {
      int64_t count = (lo + hi) / 2;
      if (count > length) {
        // The requested length has already failed in SetUpLength, so it can serve as the upper
        // bound, and no longer length is tried.
        hi = length;
        count = (lo + length) / 2;
      }
      FTransformer->SetCount(int32_t(count));
      try {
        CheckTransformLength(int32_t(count));
        // The probe prepares the transform alone; output and buffer are not resized until a length
        // has been chosen.
        FTransformer->Prepare();
        lo = count;
      } catch (const EFourierSize&) {
        hi = count;
      }
    }
    // Lowering stops once it no longer changes the length: then nothing works.
    for (int64_t count = lo;;) {
      // SetUpLength does more than the probe did, so it may still refuse lo. Each retry then goes
      // down by a sixteenth of lo: from 1600 to 1500, 1400 and so on, not below 0. With lo under
      // 16 the step is 0 and the loop ends after one try.
      try {
        SetUpLength(int32_t(count));
        return;
      } catch (const EFourierSize&) {
        const int64_t lower = std::max<int64_t>(count - lo / 16, 0);
        if (lower == count) break;
        count = lower;
      }
    }
  } catch (...) {
  }
  // Reached when no length worked or another exception ended the search. The zero count keeps
  // CalculateSpectrum from using a half-prepared transformer.
  FTransformer->SetCount(0);
  GetOutputObj(0)->SetDataSize(0);
}

// ---- spectrum ----

void TIOFFT::CalculateSpectrum(ISource* source) {
  const int32_t n = FTransformer->Count();
  if (n <= 0) return;
  // Post-samples begin right after the pre-samples; the other ranges start at the first sample. A
  // negative pre-sample count gives a negative start, which the loader fills with zeros.
  const int64_t start = FMeasurementDataRange == mdrPostSamplesOnly ? source->GetPreSamples() : 0;
  // On failure the output keeps its previous samples.
  if (!LoadFftSamples(source, SourceDataPointer(source), start, n, FFFTData->Data().data())) return;
  double* buffer = FFFTData->Data().data();
  ApplyWindowInPlace(buffer, uint64_t(n), FWindowType, true, FWindowParam1);
  FTransformer->Execute();
  auto* bins = reinterpret_cast<TComplex*>(buffer);
  // The loader's factor 2 / n suits bins whose amplitude is split between a positive and a
  // negative frequency. Bin 0 has no such partner: a constant 3 would show as 6 without the
  // halving.
  bins[0].re /= 2;
  bins[0].im /= 2;
  std::vector<double>& out = FData.Data();
  // Bounded by the output's real size as well, in case it does not hold n / 2 values.
  const size_t count = std::min(out.size(), size_t(n / 2));
  for (size_t i = 0; i < count; ++i) out[i] = std::sqrt(bins[i].re * bins[i].re + bins[i].im * bins[i].im);
}

// ---- settings ----

void TIOFFT::SetWindowType(TWindowType value) {
  TUsageStatistics::TraceValue(GetTraceName() + ".WindowType", QString::fromLatin1(WindowTypeTraceName(value)));
  if (value == FWindowType) return;
  FWindowType = value;
  // Set before the computation below, so that the new Gaussian window already uses the default
  // alpha.
  if (value == wtGaussian) SetWindowGaussianParamAlpha(kGaussianDefaultAlpha);
  if (FTransformer->Count() > 0 && GetSourceCount() > 0) {
    CalculateSpectrum(GetSource(0).get());
    GetOutputObj(0)->Changed(change::NewData);
  }
  InterfaceItems()->SetVisible("WindowGaussianParamAlpha", value == wtGaussian);
  InterfaceItems()->Changed("WindowType");
}

void TIOFFT::SetWindowGaussianParamAlpha(double value) {
  TUsageStatistics::TraceValue(GetTraceName() + ".WindowParam1", value);
  if (value == FWindowParam1) return;  // a NaN never equals: it counts as a change
  FWindowParam1 = value;
  InterfaceItems()->Changed("WindowGaussianParamAlpha");
}

void TIOFFT::SetLimitTo2Powers(bool value) {
  TUsageStatistics::TraceValue(GetTraceName() + ".LimitTo2Powers", value);
  if (value == FLimitTo2Powers) return;
  FLimitTo2Powers = value;
  // The replay leads through SourceChanged, which derives the length again; without a source it
  // does nothing, and the setting takes effect on connecting.
  PretendSourceChange(kLengthSettingChange);
  InterfaceItems()->Changed("LimitTo2Powers");
}

void TIOFFT::SetMeasurementDataRange(TMeasurementDataRange value) {
  TUsageStatistics::TraceValue(GetTraceName() + ".MeasurementDataRange",
                               QString::fromLatin1(MeasurementDataRangeTraceName(value)));
  if (value == FMeasurementDataRange) return;
  FMeasurementDataRange = value;
  PretendSourceChange(kLengthSettingChange);
  InterfaceItems()->Changed("MeasurementDataRange");
}

// ---- storage ----

uint32_t TIOFFT::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  TTracePrefixGuard trace(GetTraceName() + ".Load");
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  SetWindowType(WindowTypeToFourierWindow(h.ReadLongInt("FWND", 0)));
  // Must follow SetWindowType, which puts the default alpha in place when it switches to the
  // Gaussian window and would overwrite the stored one.
  SetWindowGaussianParamAlpha(h.ReadDouble("FWP1", 0));
  // A missing entry reads as -1 and so turns the limit on, although a newly created block has it
  // off.
  SetLimitTo2Powers(h.ReadLongInt("LTTP", -1) != 0);
  const int32_t range = h.ReadLongInt("MDR ", mdrPostSamplesOnly);
  // A range this version does not know requests no samples.
  SetMeasurementDataRange(range >= mdrAllSamples && range <= mdrPreSamplesOnly ? TMeasurementDataRange(range)
                                                                               : TMeasurementDataRange(0xFF));
  for (int32_t i = 0; i < AIFF->GetChildCount(AChunk); ++i) {
    PChunkItem child = AIFF->GetChunk(AChunk, i);
    // Looks for the first source chunk and stops there; its colour is applied only if the entry
    // has exactly the four bytes of an integer.
    if (!child || child->sID != iffid::RIFF || child->sTypeID != TFourChars("SRC ")) continue;
    TIFFHelper source(AIFF, child);
    if (source.GetSize("COLR") == 4) GetOutputObj(0)->SetColor(source.ReadLongInt("COLR", 0));
    break;
  }
  return result;
}

uint32_t TIOFFT::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  TIFFHelper h(AIFF, AChunk);
  // Stored in the numbering that WindowTypeToFourierWindow translates back on loading, not as the
  // raw enum value.
  h.WriteLongInt("FWND", FourierWindowToWindowType(FWindowType));
  h.WriteDouble("FWP1", FWindowParam1);
  h.WriteLongInt("LTTP", FLimitTo2Powers ? -1 : 0);
  h.WriteLongInt("MDR ", int32_t(FMeasurementDataRange));
  return result;
}

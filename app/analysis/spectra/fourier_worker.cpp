/*
 * Computes a magnitude spectrum in place, in a single buffer that serves in turn as scratch for
 * the window's mean, as the real input and as the complex output. DoProcess therefore depends on
 * its order: set the length, prepare the buffer, measure the window, convert the samples, apply
 * the window, transform, read the magnitudes. Scaling is folded into the conversion, so the
 * samples are passed over once for it. The transformer's length, the buffer and the window's mean
 * carry over between records of equal length.
 */
#include "analysis/spectra/fourier_worker.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

#include "analysis/spectra/sample_type_dispatch.h"
#include "arrays/array_convert.h"
#include "arrays/kx_array.h"
#include "data/data_queries.h"
#include "data/empty_data.h"
#include "objectmodel/values/units.h"
#include "processing/fourier/aligned_array.h"
#include "processing/fourier/fourier_errors.h"
#include "processing/fourier/fourier_transformer.h"
#include "processing/fourier/windows.h"
#include "processing/processing_registration.h"

namespace {
// The transformer counts in 32 bits.
constexpr int64_t kLongestTransform = std::numeric_limits<int32_t>::max();

bool DoubleChanged(double a, double b) { return std::isnan(a) || std::isnan(b) || a != b; }
}  // namespace

TWorkerFourier::TWorkerFourier()
    : FTransformer(std::make_unique<TFourierTransformer>()), FFFTData(std::make_unique<TAlignedArrayDouble>(0, 16)) {}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
TWorkerFourier::~TWorkerFourier() = default;

const TPublishedClass* TWorkerFourier::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerFourier;
    TPublishedClass c(QStringLiteral("TWorkerFourier"));
    c.Publish<T>()
        .Property("WindowType", TypeInfoWindowType(), &T::WindowType, &T::SetWindowType)
        .Property("WindowGaussianParamAlpha", &T::WindowGaussianParamAlpha, &T::SetWindowGaussianParamAlpha)
        .Property("LimitTo2Powers", &T::LimitTo2Powers, &T::SetLimitTo2Powers);
    return c;
  }();
  return &cls;
}

TKXDataPtr TWorkerFourier::Perform(const TKXDataPtr& AData, TWindowType AWindowType) {
  const auto worker = NewData<TWorkerFourier>();
  worker->SetWindowType(AWindowType);
  return worker->Process(AData);
}

// With the limit a record of 1000 samples is transformed over its first 512, and one of 1024 over
// all of them.
int64_t TWorkerFourier::TransformLengthFor(int64_t ALength, bool ALimitTo2Powers) {
  if (ALength <= 0) return 0;
  // An integer floor: a single-precision logarithm rounds lengths just below a power of two up.
  return ALimitTo2Powers ? int64_t(std::bit_floor(uint64_t(ALength))) : ALength;
}

void TWorkerFourier::SetWindowType(TWindowType AValue) {
  if (AValue == FWindowType) return;
  FWindowType = AValue;
  DoPropertyChanged(QStringLiteral("WindowType"));
}

void TWorkerFourier::SetWindowGaussianParamAlpha(double AValue) {
  if (!DoubleChanged(AValue, FWindowParam1)) return;
  FWindowParam1 = AValue;
  DoPropertyChanged(QStringLiteral("WindowGaussianParamAlpha"));
}

void TWorkerFourier::SetFFTInputLength(int32_t Value) {
  if (Value == FFFTInputLength) return;
  // The transformer is told its count only when the length differs, so records of equal length do
  // not reset it.
  FFFTInputLength = Value;
  FTransformer->SetCount(Value);
}

TKXDataPtr TWorkerFourier::GetEmptyResult() { return CreateEmptyTypedData(vtIKXData, 0); }

// Needs a length above 0, which DoProcess ensures by returning early for an empty record.
void TWorkerFourier::PrepareTransform() {
  // A sine of amplitude A on a bin gives a raw magnitude of A * N / 2. For A = 3 and N = 1000 that
  // is 1500, and 1500 * 0.002 = 3.
  FFFTScale = 2.0 / FFFTInputLength;
  // Source and destination share the buffer, so it must hold the larger of the two. If 1000 reals
  // yield 501 complex values, 1002 doubles are needed.
  FFFTData->SetLength(std::max(FTransformer->Count(), 2 * FTransformer->DestComplexLengthMinimum()));
  double* buffer = FFFTData->Data().data();
  FTransformer->SetSrcReal(buffer);
  FTransformer->SetDestComplex(reinterpret_cast<TComplex*>(buffer));
}

// Must run after PrepareTransform has sized the buffer and before the samples are converted into
// it, since a miss in the cache overwrites it. A window whose weights average 0.5 gives 2.
double TWorkerFourier::WindowMeanReciprocal() {
  const TWindowKey key{FFFTInputLength, FWindowType, FWindowParam1};
  // A NaN parameter never equals itself, so the value is then worked out again for each record.
  if (key == FWindowKey) return FWindowMeanReciprocal;
  FWindowKey = key;
  // Stays 1 for the rectangle window, an empty length and a sum that cannot be divided by.
  FWindowMeanReciprocal = 1;
  if (FWindowType == wtRectangle || FFFTInputLength <= 0) return FWindowMeanReciprocal;
  // The window of ones in the transform buffer, which the record overwrites next.
  const std::span<double> buffer = FFFTData->Data().first(size_t(FFFTInputLength));
  std::fill(buffer.begin(), buffer.end(), 1.0);
  ApplyWindowInPlace(buffer.data(), buffer.size(), FWindowType, false, FWindowParam1);
  const double sum = std::accumulate(buffer.begin(), buffer.end(), 0.0);
  if (sum != 0 && std::isfinite(sum)) FWindowMeanReciprocal = double(FFFTInputLength) / sum;
  return FWindowMeanReciprocal;
}

void TWorkerFourier::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  const auto numeric = QueryAs<IKXDataNumeric>(input);
  const auto timeBase = input ? QueryAs<IKXDataLinear>(input->GetBase()) : nullptr;
  const ComPtr<IArrayNew> samples = input ? input->GetArray() : nullptr;
  if (!numeric || !timeBase || !samples) throw EKXDUnsupportedInputData();

  const int64_t length = samples->GetHigh() - samples->GetLow() + 1;
  const int64_t n = TransformLengthFor(length, FLimitTo2Powers);
  // Checked before the length is narrowed to 32 bits.
  if (n > kLongestTransform) throw EFourierSize();
  SetFFTInputLength(int32_t(n));
  // 1000 samples give bins 0 to 499; the Nyquist bin 500 is left out.
  const int32_t bins = int32_t(n / 2);

  const auto result = NewData<TKXDataNumeric>();
  result->SetArray(TKXArray::Create(vtFloat64, bins, 0));
  result->SetFlags(kDataContinuous | kDataFinal);
  result->SetUnit(numeric->GetUnit());
  GetOutput(0) = result;

  // The bin spacing is 1 / duration of the samples used: 1000 samples 1 µs apart last 1 ms, so the
  // bins lie 1 kHz apart.
  const auto axis = NewData<TKXDataLinear>(true);
  axis->SetStart(0);
  // An empty record gives an empty spectrum over an empty axis.
  axis->SetDelta(n > 0 ? 1.0 / (double(n) * timeBase->GetDelta()) : 0.0);
  axis->SetArray(axis->GetArray()->Slice(0, bins));
  axis->SetUnit(UnitReciprocal(timeBase->GetUnit(), true));
  result->SetBase(axis);
  if (n <= 0) return;

  PrepareTransform();
  double* buffer = FFFTData->Data().data();
  // The conversion applies the record's scaling (of a scaled set or of a gain/offset view) and
  // the 2 / N scale in one pass.
  double gain = 1, offset = 0;
  ComPtr<IKXDataScaled> scaling;
  const TKXDataPtr plain = GetPlainDataGainOffset(input, scaling, gain, offset);
  const ComPtr<IArrayNew> raw = plain ? plain->GetArray() : samples;
  const double window = WindowMeanReciprocal();
  // (gain * x + offset) * s needs the factor s on both terms. With N = 1000 and a window mean of
  // 0.5, s is 0.002 * 2 = 0.004.
  gain *= FFFTScale * window;
  offset *= FFFTScale * window;
  {
    const TDataPointerHold source(raw.get());
    if (!ConvertRawSamples(source.As<const void>(), buffer, raw->GetElementType(), vtFloat64, n, gain, offset))
      throw EKXDUnsupportedInputDataType(raw->GetElementType(), raw->GetRecordInfo());
  }
  // The window arguments must match those in WindowMeanReciprocal, or the correction would belong
  // to other weights.
  ApplyWindowInPlace(buffer, uint64_t(n), FWindowType, false, FWindowParam1);
  FTransformer->Execute();

  const auto* spectrum = reinterpret_cast<const TComplex*>(buffer);
  const TDataPointerHold target(result->GetArray().get());
  auto* magnitudes = target.As<double>();
  // The mean has no mirrored half, so the factor 2 in the scale is taken back: a constant 3
  // arrives as 6 and is stored as 3.
  const double re0 = spectrum[0].re / 2, im0 = spectrum[0].im / 2;
  if (bins > 0) magnitudes[0] = std::sqrt(re0 * re0 + im0 * im0);
  for (int32_t i = 1; i < bins; ++i)
    magnitudes[i] = std::sqrt(spectrum[i].re * spectrum[i].re + spectrum[i].im * spectrum[i].im);
}

/*
 * Computes the correlations for the blocks. DoProcess checks the inputs and returns without
 * touching the output if they do not fit; otherwise Correlation converts them to Float64, picks
 * the lags, lets the worker's TCorrelator fill a new array and puts it on a lag axis. The
 * correlator is a member, so its plans and buffers survive from one call to the next. The
 * cross-correlation worker also keeps its last inputs.
 */
#include "analysis/correlation/correlation_workers.h"

#include "analysis/correlation/correlation_kernels.h"
#include "analysis/filters/math_status.h"
#include "analysis/spectra/sample_type_dispatch.h"
#include "arrays/array_convert.h"
#include "arrays/kx_array.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/empty_data.h"
#include "objectmodel/values/unit_constants.h"

#include "libkorvex-m.h"

#include <limits>
#include <vector>

namespace {

// The samples of a set as physical Float64 values, through its scaling or gain/offset view.
std::vector<double> CorrelationSamples(const TKXDataPtr& AData) {
  // Neutral values, for data that has neither a scaling nor a gain/offset view.
  double gain = 1, offset = 0;
  ComPtr<IKXDataScaled> scaling;
  const TKXDataPtr plain = GetPlainDataGainOffset(AData, scaling, gain, offset);
  const ComPtr<IArrayNew> raw = (plain ? plain : AData)->GetArray();
  std::vector<double> samples;
  try {
    samples.resize(size_t(raw->GetLength()));
  } catch (const std::bad_alloc&) {
    // Reports exhausted memory as the kernels do, with the math library's status.
    CheckMathStatus(KORVEX_M_OUT_OF_MEMORY);
  }
  const TDataPointerHold source(raw.get());
  if (!ConvertRawSamples(source.As<const void>(), samples.data(), raw->GetElementType(), vtFloat64,
                         int64_t(samples.size()), gain, offset))
    throw EKXDUnsupportedInputDataType(raw->GetElementType(), raw->GetRecordInfo());
  return samples;
}

// Rejects null data, empty arrays and bases that are not linear. Correlation relies on this: it
// reads the interval from the base and needs at least one sample.
bool HasSamplesOnALinearBase(const TKXDataPtr& AData) {
  const ComPtr<IArrayNew> array = AData ? AData->GetArray() : nullptr;
  return array && array->GetLength() > 0 && QueryAs<IKXDataLinear>(AData->GetBase());
}

// R over the lag axis of ABase's interval and unit, index k at k times the interval.
TKXDataPtr CorrelationResult(const ComPtr<IArrayNew>& AR, const ComPtr<IKXDataLinear>& ABase) {
  const auto axis = NewData<TKXDataLinear>(true);
  axis->SetStart(0);
  axis->SetDelta(ABase->GetDelta());
  axis->SetUnit(ABase->GetUnit());
  const auto result = NewData<TKXDataNumeric>();
  result->SetArray(AR);
  // The crop starts at the array's first index, which is negative for a cross-correlation: index
  // -399 at an interval of 1 ms lies at -0.399 s. The start of the input's own axis does not
  // enter.
  result->SetBase(CropData(axis, AR->GetLow(), AR->GetLength(), 1, 0, 0));
  result->SetFlags(kDataFinal);
  // The result carries no unit, whatever the unit of the samples.
  result->SetUnit(UnitEmpty);
  return result;
}

TKXDataPtr EmptyCorrelation() {
  const auto result = DataToObject(CreateEmptyNumericTyped(vtFloat64, UnitEmpty, 0));
  result->SetBase(CreateEmptyNumericTyped(vtFloat64, UnitSecond, 0));
  return result;
}

TKXDataPtr Correlation(TCorrelator& ACorrelator, const TKXDataPtr& A, const TKXDataPtr& B, bool AAuto,
                       TCorrelationAlgorithm AAlgorithm, TCorrelationNormalization ANormalization) {
  const std::vector<double> a = CorrelationSamples(A);
  const std::vector<double> b = AAuto ? std::vector<double>() : CorrelationSamples(B);
  // The same pointer for both inputs lets the correlator square one spectrum instead of
  // transforming the samples twice.
  const double* pb = AAuto ? a.data() : b.data();
  const int64_t NA = int64_t(a.size()), NB = AAuto ? NA : int64_t(b.size());
  // The autocorrelation leaves out the lag N - 1, which holds one product only.
  const int64_t first = AAuto ? 0 : 1 - NB, count = AAuto ? NA - 1 : NA + NB - 1;
  // Has to precede the narrowing to int32 in the next line; the failed status raises an exception.
  if (count > std::numeric_limits<int32_t>::max()) CheckMathStatus(KORVEX_M_ERROR_DATA_LENGTH);
  const ComPtr<IArrayNew> R = TKXArray::Create(vtFloat64, int32_t(count), first);
  {
    // The inner scope ends the hold on the array before the array becomes part of the result.
    const TDataPointerHold target(R.get());
    ACorrelator.Correlate(a.data(), NA, pb, NB, first, count, AAlgorithm, ANormalization, target.As<double>());
  }
  return CorrelationResult(R, QueryAs<IKXDataLinear>(A->GetBase()));
}

template <class T>
void PublishCorrelationSettings(TPublishedClass& c) {
  c.Publish<T>()
      .Property("Algorithm", TypeInfoCorrelationAlgorithm(), &T::Algorithm, &T::SetAlgorithm)
      .Property("Normalization", TypeInfoCorrelationNormalization(), &T::Normalization, &T::SetNormalization);
}

// Stored ordinals outside the enumeration keep the current value.
template <class E>
bool IsCorrelationOrdinal(E AValue) {
  return uint8_t(AValue) <= 2;
}

}  // namespace

// False for an unchanged value too, so that setting it again reports no change.
bool TCorrelationSettings::StoreAlgorithm(TCorrelationAlgorithm AValue) {
  if (AValue == FAlgorithm || !IsCorrelationOrdinal(AValue)) return false;
  FAlgorithm = AValue;
  return true;
}

bool TCorrelationSettings::StoreNormalization(TCorrelationNormalization AValue) {
  if (AValue == FNormalization || !IsCorrelationOrdinal(AValue)) return false;
  FNormalization = AValue;
  return true;
}

const TPublishedClass* TWorkerAutoCorrelate::PublishedClass() const {
  static const TPublishedClass cls = [] {
    TPublishedClass c(QStringLiteral("TWorkerAutoCorrelate"));
    PublishCorrelationSettings<TWorkerAutoCorrelate>(c);
    return c;
  }();
  return &cls;
}

void TWorkerAutoCorrelate::SetAlgorithm(TCorrelationAlgorithm AValue) {
  if (StoreAlgorithm(AValue)) DoPropertyChanged(QStringLiteral("Algorithm"));
}

void TWorkerAutoCorrelate::SetNormalization(TCorrelationNormalization AValue) {
  if (StoreNormalization(AValue)) DoPropertyChanged(QStringLiteral("Normalization"));
}

TKXDataPtr TWorkerAutoCorrelate::GetEmptyResult() { return EmptyCorrelation(); }

void TWorkerAutoCorrelate::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  if (!HasSamplesOnALinearBase(input)) return;
  // One set serves as both inputs; the flag makes Correlation convert it once.
  GetOutput(0) = Correlation(FCorrelator, input, input, true, Algorithm(), Normalization());
}

const TPublishedClass* TWorkerCrossCorrelate::PublishedClass() const {
  static const TPublishedClass cls = [] {
    TPublishedClass c(QStringLiteral("TWorkerCrossCorrelate"));
    PublishCorrelationSettings<TWorkerCrossCorrelate>(c);
    return c;
  }();
  return &cls;
}

void TWorkerCrossCorrelate::SetAlgorithm(TCorrelationAlgorithm AValue) {
  if (StoreAlgorithm(AValue)) DoPropertyChanged(QStringLiteral("Algorithm"));
}

void TWorkerCrossCorrelate::SetNormalization(TCorrelationNormalization AValue) {
  if (StoreNormalization(AValue)) DoPropertyChanged(QStringLiteral("Normalization"));
}

TKXDataPtr TWorkerCrossCorrelate::GetEmptyResult() { return EmptyCorrelation(); }

void TWorkerCrossCorrelate::DoProcess() {
  // A null input means that nothing new arrived here, so the last set stays in use.
  if (const TKXDataPtr a = GetInput(0)) FInputData[0] = a;
  // With the second source gone its last set is dropped, or A would go on being correlated with
  // it. The count is also tested before GetInput(1) is called.
  if (FInputCount < 2)
    FInputData[1] = nullptr;
  else if (const TKXDataPtr b = GetInput(1))
    FInputData[1] = b;
  const TKXDataPtr& A = FInputData[0];
  const TKXDataPtr& B = FInputData[1];
  if (!HasSamplesOnALinearBase(A) || !HasSamplesOnALinearBase(B)) return;
  const auto baseA = QueryAs<IKXDataLinear>(A->GetBase()), baseB = QueryAs<IKXDataLinear>(B->GetBase());
  // One lag axis has to fit both inputs and nothing is resampled, so the intervals must be exactly
  // equal.
  if (baseA->GetDelta() != baseB->GetDelta() || baseA->GetUnit() != baseB->GetUnit()) return;
  GetOutput(0) = Correlation(FCorrelator, A, B, false, Algorithm(), Normalization());
}

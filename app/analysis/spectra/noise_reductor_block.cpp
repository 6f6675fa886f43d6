/*
 * Rebuilds a periodic record from a few bins of its spectrum when the source reports new data or a
 * new size. NewData hands the samples to Compute, which gets the record length from SearchLength,
 * transforms that stretch, lets SelectHarmonics choose bins, zeroes the others and transforms
 * back. The steps share FDataReal, which holds first the samples less their mean and then the
 * magnitudes, so their order matters. Library failures arrive as exceptions, which NewData turns
 * into an empty output.
 */
#include "analysis/spectra/noise_reductor_block.h"

#include "analysis/filters/math_status.h"
#include "arrays/lib_korvex_m.h"
#include "core/iff/iff_helper.h"
#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/outputs.h"

#include "libkorvex-m.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
constexpr int32_t kReductorHelpContext = 1436, kReductorImageIndex = 302;
constexpr int kLengthSearchIterations = 20;
constexpr uint32_t kReductorComputes = change::NewData | change::DataSize;

// Ends a computation the way a failing library call does.
class EReductorFailure : public Exception {
 public:
  EReductorFailure() : Exception(QStringLiteral("no level of a zero magnitude")) {}
};

double Decibel(double magnitude) { return 20 * std::log10(magnitude); }
// Nearest integer, ties to even.
int64_t NearestInt(double x) { return int64_t(std::nearbyint(x)); }

bool Contains(const std::vector<int64_t>& list, int64_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

struct TBandLevel {
  double max = 0, sum = 0;
  int64_t index = 0;
};

// The levels of bins lo .. hi: the largest (the first on ties), where it lies and their sum.
TBandLevel BandLevel(const double* magnitude, int64_t lo, int64_t hi) {
  TBandLevel band{-DBL_MAX, 0, lo};
  for (int64_t i = lo; i <= hi; ++i) {
    // A zero bin counts as -1e12 dB, which keeps the sum finite where minus infinity would spoil
    // the noise mean taken from it.
    const double level = magnitude[i] > 0 ? Decibel(magnitude[i]) : -1e12;
    band.sum += level;
    if (level > band.max) {
      band.max = level;
      band.index = i;
    }
  }
  return band;
}
}  // namespace

QString TIONoiseReductor::StatusNoResult() {
  return UIString(KXID_NOISE_REDUCTOR_NO_RESULT_HEAD) + " (" + UIString(KXID_NOISE_REDUCTOR_NO_FUNDAMENTAL) + ")";
}
QString TIONoiseReductor::StatusFundamentalTooLow() {
  return UIString(KXID_NOISE_REDUCTOR_NO_RESULT_HEAD) + " (" + UIString(KXID_NOISE_REDUCTOR_FUNDAMENTAL_TOO_LOW) + ")";
}
QString TIONoiseReductor::StatusSuccess() { return UIString(KXID_SUCCESS); }

TIONoiseReductor::TIONoiseReductor(IInterface* controller) : TBufferedMIMO(controller), FStatus(StatusNoResult()) {
  StartLibKorvexM();
  EventSink().SetWaitOnAll(false);
  FImageIndex = kReductorImageIndex;
  SetSupportedDataTypesSI(0x80000);
  SetNameID(KXID_NOISE_REDUCTION);
  SetDescriptionID(KXID_NOISE_REDUCTOR_DESCRIPTION);
  SetHelpContext(kReductorHelpContext);
  TCustomOutput* output = AddOutput(0x80000);
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"}, true);
  output->SetOutputRangeSnapToStd(true);
}

const TPublishedClass* TIONoiseReductor::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIONoiseReductor;
    TPublishedClass c(QStringLiteral("TIONoiseReductor"), TCustomMIMO::PublishedClass());
    c.Publish<T>()
        .Property("Status", [](const T& s) { return s.FStatus; })
        .Property(
            "NoiseDiff", [](const T& s) { return s.FNoiseDiff; }, [](T& s, int32_t v) { s.SetNoiseDiff(v); });
    return c;
  }();
  return &cls;
}

void TIONoiseReductor::CreateObjects() {
  TCustomMIMO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->RegisterInterfaceItem(this, "Status", KXID_STATUS, kUICategorySettings);
  auto* diff = dynamic_cast<TKxPropertyObject*>(
      items->RegisterInterfaceItem(this, "NoiseDiff", KXID_NOISE_DIFF, kUICategorySettings));
  diff->AddAttributeIntMin(0);
  diff->AddAttributeIntMax(30);
  diff->AddAttributeAllowedSet(QList<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30});
  diff->AddAttributeUnitPrefixAllowed(false);
  diff->AddAttributeControlStepAlgorithm(csaFixed);
  diff->AddAttributeControlStepInt(1);
}

bool TIONoiseReductor::Compatible(ISource* source) {
  return source->GetDomain() == dmTime && TCustomMIMO::Compatible(source);
}

void TIONoiseReductor::SourceConnected() { ConnectClassicSource(); }

void TIONoiseReductor::SetNoiseDiff(int32_t value) {
  if (value == FNoiseDiff) return;
  FNoiseDiff = value;
  if (GetSourceCount() > 0) EventSink().PretendChanges(GetSource(0).get(), change::NewData);
  InterfaceItems()->Changed("NoiseDiff");
}

void TIONoiseReductor::SetStatus(const QString& value) {
  if (value == FStatus) return;
  FStatus = value;
  InterfaceItems()->Changed("Status");
}

void TIONoiseReductor::SourceChanged(ISource* source, uint32_t changes) {
  // The output's length is this block's own.
  TCustomMIMO::SourceChanged(source, changes & ~change::DataSize);
  if (changes & kReductorComputes) {
    NewData(source);
    GetOutputObj(0)->Changed(change::FinalPart);
  }
}

void TIONoiseReductor::NewData(ISource* source) {
  const int64_t size = source->GetDataSize();
  // The cast relies on the constructor admitting only data type 0x80000, which psd_block.cpp names
  // kFloat64Samples.
  const auto* samples = static_cast<const double*>(SourceDataPointer(source));
  if (size < 1 || !samples) {
    SetStatus(StatusNoResult());
    GetOutputObj(0)->SetDataSize(0);
    return;
  }
  try {
    Compute(samples, size);
  } catch (const Exception&) {
    GetOutputObj(0)->SetDataSize(0);
  }
  // Runs after a failed computation as well, because the search can have prepared transforms for
  // several lengths by then.
  FTransforms.ForgetUnused();
}

double TIONoiseReductor::RemoveMean(const double* samples, int64_t n) {
  double sum = 0;
  CheckMathStatus(korvex_m_sum_f64(samples, uint64_t(n), &sum));
  const double mean = sum / double(n);
  CheckMathStatus(korvex_m_subc_f64(samples, FDataReal.data(), uint64_t(n), mean));
  return mean;
}

// A fundamental that lies on a bin has about equally high neighbours, so the search changes the
// length until the levels beside the peak agree. The first move shortens the record by half a
// period, n / (2 * peak), and later moves go either way with about half the previous step. Size
// 1000 with its peak at bin 8 gives 62.5, rounded to 62, so the next length is 938 and the next
// step 31.
int64_t TIONoiseReductor::SearchLength(const double* samples, int64_t size) {
  const double tolerance = size >= 100000 ? 0.0005 : (size >= 20000 ? 0.001 : 0.002);
  auto* spectrum = reinterpret_cast<korvex_m_complex_f64*>(FDataComplex.data());
  int64_t n = size, bestN = size, step = 0;
  double best = DBL_MAX;
  for (int iteration = 0; iteration < kLengthSearchIterations; ++iteration) {
    FSearchedLengths.push_back(n);
    RemoveMean(samples, n);
    FTransforms.WeighFlatTop(FDataReal.data(), n);
    const int64_t bins = n / 2 + 1;
    FTransforms.Forward(FDataReal.data(), n, spectrum, false);
    CheckMathStatus(korvex_m_magnitude_c64f64(spectrum, FDataReal.data(), uint64_t(bins)));
    uint64_t peakIndex = 0;
    double peakValue = -HUGE_VAL;  // the search takes the first sample beating it
    CheckMathStatus(korvex_m_index_max_f64(FDataReal.data(), uint64_t(bins), &peakIndex, &peakValue));
    const auto peak = int64_t(peakIndex);
    // A peak on the first or last bin lacks a neighbour on one side, so the length cannot be
    // judged and is taken as it is.
    if (peak == 0 || peak >= bins - 1) return n;
    const double below = FDataReal[size_t(peak - 1)], above = FDataReal[size_t(peak + 1)];
    // Written as a negation so that a NaN ends the computation as well as a zero.
    if (!(below > 0) || !(above > 0)) throw EReductorFailure();
    const double d = Decibel(above) - Decibel(below);
    if (std::abs(d) < best) {
      best = std::abs(d);
      bestN = n;
    }
    if (std::abs(d) < tolerance) return n;
    // With single-sample steps, a larger difference means that the best length has been passed.
    if (step == 1 && std::abs(d) > best) return bestN;
    if (step == 0) {
      step = NearestInt(double(n) / (2.0 * double(peak)));
      n -= step;
    } else {
      // A stronger lower neighbour (d below 0) means the fundamental falls short of the peak bin,
      // and a longer record moves it up.
      n += d < 0 ? step : -step;
    }
    step = (step + 1) / 2;
    // Once the step is 1 it stays 1: a move out of the record ends the search.
    if (n < 2 || n > size) return bestN;
  }
  return bestN;
}

// Walks the multiples of the fundamental to the end of the spectrum, then the mirrored ones, and
// keeps the strongest bin of a band if it exceeds the mean dB level of the others by FNoiseDiff.
// Compute calls this with a peak above 10, so m is 3 and the bands of neighbouring harmonics stay
// apart.
void TIONoiseReductor::SelectHarmonics(int64_t peak, double peakMag, int64_t bins) {
  const double* magnitude = FDataReal.data();
  FKept.assign(1, peak);
  double fund = double(peak);
  const int64_t m = std::min<int64_t>(FPeakBinSearchBandwidth, peak / 2);
  bool oddOnly = false;
  double level2 = DBL_MAX;
  int64_t idx2 = 0, k = 2;
  for (;; k += oddOnly ? 2 : 1) {
    const int64_t c = NearestInt(fund * double(k));
    const int64_t lo = c - m, hi = std::min(c + m, bins - 1);
    if (lo >= bins || hi <= lo) break;
    const TBandLevel band = BandLevel(magnitude, lo, hi);
    const double noise = (band.sum - band.max) / double(2 * m);
    if (k == 2) {
      level2 = band.max;
      idx2 = band.index;
    }
    if (band.max - noise >= FNoiseDiff) {
      // Each hit sharpens the estimate, as its error grows with k: fund 20 and a second harmonic
      // at bin 41 give 20.25, so the third is sought around bin 61 instead of 60.
      fund = (fund + double(band.index) / double(k)) / 2;
      FKept.push_back(band.index);
      if (band.index + 1 >= bins) break;
    }
    // A third harmonic far above the second: the record holds odd harmonics only. Both levels
    // are in dB, so the choice does not depend on the signal's scale.
    if (k == 3 && std::min(band.max, Decibel(peakMag)) - 30 > level2) {
      // The second harmonic may have been kept one pass earlier for standing out of its own noise.
      // With the third at 60 dB and the second below 30 dB it is taken out again, and k goes on
      // with 5 and 7.
      const auto second = std::find(FKept.begin(), FKept.end(), idx2);
      if (second != FKept.end()) FKept.erase(second);
      oddOnly = true;
    }
  }
  // Harmonics above half the sample rate come back mirrored.
  double t = fund * double(k) - double(bins);
  // With n = 201 there are 101 bins; fund 30 leaves the loop at k = 4, t is 19, and the mirrored
  // start is 101 - 20 = 81, the alias 201 - 120. The next ones lie at 51 and 21 unless the first
  // hit shifts them. A t close to fund means that a multiple lies near the upper end, where the
  // images fall on harmonics already examined.
  if (t < fund - double(m) || t > fund + double(m)) {
    t = double(bins) - (t + 1);
    for (bool first = true; t > 0; first = false) {
      const int64_t r = NearestInt(t);
      int64_t lo = r - m > 0 ? r - m : 0, hi = std::min(r + m, bins - 1);
      // A bin already kept at the edge of the band is left out, so that it is neither chosen again
      // nor counted as noise.
      if (Contains(FKept, lo)) ++lo;
      if (Contains(FKept, hi)) --hi;
      if (lo < 0 || hi <= lo) break;
      const TBandLevel band = BandLevel(magnitude, lo, hi);
      const double noise = (band.sum - band.max) / double(hi - lo);
      if (band.max - noise >= FNoiseDiff) {
        FKept.push_back(band.index);
        if (first) t = double(band.index);
      }
      t -= oddOnly ? 2 * fund : fund;
    }
  }
  std::sort(FKept.begin(), FKept.end());
}

void TIONoiseReductor::Compute(const double* samples, int64_t size) {
  // Sized for the full record, since no length the search transforms exceeds size.
  FDataReal.resize(size_t(size));
  FDataComplex.resize(size_t(2 * (size / 2 + 1)));
  FSearchedLengths.clear();
  const int64_t n = SearchLength(samples, size);
  auto* spectrum = reinterpret_cast<korvex_m_complex_f64*>(FDataComplex.data());
  const double mean = RemoveMean(samples, n);
  const int64_t bins = n / 2 + 1;
  // This transform takes the samples without the flat-top weighting of the search, because its
  // bins are turned back into the output and a window would remain in the result.
  FTransforms.Forward(FDataReal.data(), n, spectrum, true);
  CheckMathStatus(korvex_m_magnitude_c64f64(spectrum, FDataReal.data(), uint64_t(bins)));
  uint64_t peakIndex = 0;
  double peakMag = -HUGE_VAL;
  CheckMathStatus(korvex_m_index_max_f64(FDataReal.data(), uint64_t(bins), &peakIndex, &peakMag));
  const auto peak = int64_t(peakIndex);
  if (peak == 0) {
    SetStatus(StatusNoResult());
    return;
  }
  // With so low a fundamental the source passes to the output unchanged, at its full size and not
  // at the searched length.
  if (peak <= 10) {
    SetStatus(StatusFundamentalTooLow());
    GetOutputObj(0)->SetDataSize(size);
    if (FData.Size() == size) std::copy_n(samples, size, FData.Data().data());
    return;
  }
  SelectHarmonics(peak, peakMag, bins);
  // One pass suffices because SelectHarmonics leaves FKept ascending; a bin listed twice is passed
  // over by the inner loop.
  for (int64_t i = 0, next = 0; i < bins; ++i) {
    while (next < int64_t(FKept.size()) && FKept[size_t(next)] < i) ++next;
    if (next < int64_t(FKept.size()) && FKept[size_t(next)] == i) continue;
    spectrum[i] = {0, 0};
  }
  GetOutputObj(0)->SetDataSize(n);
  // Without the requested room in FData the inverse transform would write past its end.
  if (FData.Size() != n) return;
  double* out = FData.Data().data();
  if (korvex_m_dft_plan* plan = FInversePlan.Inverse(spectrum, uint64_t(bins), out, uint64_t(n)))
    CheckMathStatus(korvex_m_idft_plan_execute_c2r_1d_f64(plan, spectrum, uint64_t(bins), out, uint64_t(n)));
  else
    CheckMathStatus(korvex_m_idft_f64(spectrum, uint64_t(bins), out, uint64_t(n)));
  // The transform saw the samples without their mean, so it is restored here.
  CheckMathStatus(korvex_m_addc_f64(out, out, uint64_t(n), mean));
  SetStatus(StatusSuccess());
}

// ---- storage ----

namespace {
// The first two fields are written for older readers and never read.
struct TNoiseReductorRecord {
  int32_t Reserved1 = 0x7FFFFFFF;
  int32_t Reserved2 = -1;
  int32_t NoiseDiff = 6;
};
// The record is stored as raw bytes, so its size is part of the file format.
static_assert(sizeof(TNoiseReductorRecord) == 12);
}  // namespace

uint32_t TIONoiseReductor::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TNoiseReductorRecord record;
  // The setter makes an already connected source lead to a new computation; if the read fails, the
  // present value stays.
  if (TIFFHelper(AIFF, AChunk).Read("NORE", &record, sizeof(record))) SetNoiseDiff(record.NoiseDiff);
  return result;
}

uint32_t TIONoiseReductor::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  TNoiseReductorRecord record;
  record.NoiseDiff = FNoiseDiff;
  TIFFHelper(AIFF, AChunk).Write("NORE", &record, sizeof(record));
  return result;
}

/*
 * Turns peak and valley lists into three percentage rows with one value per cylinder.
 * ComputeCylinderCompression checks that both lists share a value type and a time axis, drops the
 * extremes before the start time and picks the Kernel for the value type. Kernel measures each
 * peak against its following valley, fills a gap in the peak sequence and scales the rows;
 * CorrectOutlier may then change the average row alone. The output references are set at the very
 * end, so every early return leaves them empty.
 */
#include "sinks/output/cylinder_compression.h"

#include "arrays/kx_array.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

ComPtr<TKXDataRanged> PercentData(int32_t ACount, const TKXDataPtr& ABase) {
  const auto data = NewData<TKXDataRanged>();
  data->SetArray(TKXArray::Create(vtFloat64, ACount, 0));
  data->SetMin(0);
  data->SetMax(100);
  data->SetUnit(QString());  // percentages carry no unit
  data->SetBase(ABase);
  return data;
}

// The data pointers of the arrays taken for one computation, released on every path.
class TakenPointers {
 public:
  void* Take(const ComPtr<IArrayNew>& array) {
    arrays_.push_back(array);
    return array->GetDataPointer();
  }
  ~TakenPointers() {
    for (const auto& a : arrays_) a->ReleaseDataPointer();
  }

 private:
  std::vector<ComPtr<IArrayNew>> arrays_;
};

struct Extremes {
  const void* values;
  const int32_t* positions;
  int64_t count;
};

// Fills A, T and C with N values each and returns N, or returns 0 without writing when fewer than
// N pairs exist. Both lists must be non-empty, as their first positions are read at once.
template <class V>
int32_t Kernel(const Extremes& mx, const Extremes& mn, double* A, double* T, double* C, int32_t N) {
  const auto* maxValues = static_cast<const V*>(mx.values);
  const auto* minValues = static_cast<const V*>(mn.values);
  // Every peak is paired with the valley after it: a leading valley is passed over.
  const int64_t shift = mn.positions[0] <= mx.positions[0] ? 1 : 0;
  if (std::min(mx.count, mn.count - shift) < N) return 0;
  double fA = 0, fT = 0;
  for (int32_t i = 0; i < N; ++i) {
    A[i] = double(maxValues[i]) - double(minValues[i + shift]);
    T[i] = double(mn.positions[i + shift]) - double(mx.positions[i]);
    fA = std::max(fA, A[i]);
    fT = std::max(fT, T[i]);
  }
  double dMin = DBL_MAX, dMax = 0;
  int32_t k = 0;
  for (int32_t i = 0; i < N - 1; ++i) {
    const double d = double(mx.positions[i + 1]) - double(mx.positions[i]);
    dMin = std::min(dMin, d);
    if (d > dMax) {
      dMax = d;
      k = i;
    }
  }
  // Peaks at 100, 200, 400 and 500 give distances 100, 200 and 100, so k is 1 and 200 >= 150
  // holds: the third value becomes the filled-in one, the third measured one moves to fourth place
  // and the fourth drops out.
  if (dMax >= 1.5 * dMin) {  // a cylinder without a peak after peak k
    // Runs from the end down, so each value is copied before it is overwritten.
    for (int32_t i = N - 1; i >= k + 2; --i) {
      A[i] = A[i - 1];
      T[i] = T[i - 1];
    }
    A[k + 1] = 0.05 * fA;
    T[k + 1] = fT / 2;
    // The dropped last value may have been the largest, so both maxima are taken again before
    // scaling.
    fA = *std::max_element(A, A + N);
    fT = *std::max_element(T, T + N);
  }
  for (int32_t i = 0; i < N; ++i) {
    A[i] = fA > 0 ? A[i] * 100 / fA : 0;
    T[i] = fT > 0 ? T[i] * 100 / fT : 0;
    C[i] = (A[i] + T[i]) / 2;
  }
  return N;
}

// One outlier of the average row right after the weakest cylinder (or two, the other being that
// weakest one) is set to the mean of the others; the row is then normalised again.
void CorrectOutlier(double* C, int32_t n) {
  // Needs n above 2, since the mean leaves out the smallest and largest value. For 80, 50, 100 and
  // 78 it is 79; 50 and 100 lie more than 10 away, so 100 becomes 79 and the row, scaled by
  // 100/80, ends as 100, 62.5, 98.75 and 97.5.
  double sum = 0, smallest = 100, largest = 0;
  int32_t iMin = 0, iMax = 0;
  for (int32_t i = 0; i < n; ++i) {
    sum += C[i];
    if (C[i] < smallest) {
      smallest = C[i];
      iMin = i;
    }
    if (C[i] > largest) {
      largest = C[i];
      iMax = i;
    }
  }
  const double mean = (sum - smallest - largest) / (n - 2);
  int32_t outliers = 0, lastOutlier = -1;
  for (int32_t i = 0; i < n; ++i)
    if (C[i] < mean - 10 || C[i] > mean + 10) {
      ++outliers;
      lastOutlier = i;
    }
  const bool follows = iMax == iMin + 1 || (iMax == 1 && iMin == n - 1);
  const bool correct = follows && ((outliers == 1 && lastOutlier == iMax) ||
                                   (outliers == 2 && C[iMax] > mean + 10 && C[iMin] < mean - 10));
  if (!correct) return;
  C[iMax] = mean;
  const double top = *std::max_element(C, C + n);
  if (top > 0)
    for (int32_t i = 0; i < n; ++i) C[i] *= 100 / top;
}

}  // namespace

TKXDataPtr CreateEmptyPercentData(int32_t ACount) { return PercentData(std::max(ACount, 0), nullptr); }

void ComputeCylinderCompression(const TKXDataPtr& AMaxima, const TKXDataPtr& AMinima, TKXDataPtr& AAmplitude,
                                TKXDataPtr& ATime, TKXDataPtr& ACombined, int32_t ACylinderCount, double AStartTime) {
  AAmplitude.reset();
  ATime.reset();
  ACombined.reset();
  const int32_t N = ACylinderCount;
  if (N < 1 || !QueryAs<IKXDataNumeric>(AMaxima) || !QueryAs<IKXDataNumeric>(AMinima)) return;
  const ComPtr<IArrayNew> maxValues = AMaxima->GetArray();
  const ComPtr<IArrayNew> minValues = AMinima->GetArray();
  const TKXDataPtr maxBase = AMaxima->GetBase();
  const TKXDataPtr minBase = AMinima->GetBase();
  if (!maxValues || !minValues || maxValues->GetElementType() != minValues->GetElementType() || !maxBase || !minBase)
    return;
  const ComPtr<IArrayNew> maxPositions = maxBase->GetArray();
  const ComPtr<IArrayNew> minPositions = minBase->GetArray();
  if (!maxPositions || !minPositions || maxPositions->GetElementType() != vtIndex32 ||
      minPositions->GetElementType() != vtIndex32)
    return;
  const TKXDataPtr axis = maxBase->GetBase();
  const auto linear = QueryAs<IKXDataLinear>(axis);
  // Positions of both lists are subtracted from each other, which needs one common axis.
  if (!axis || axis != minBase->GetBase() || !linear) return;

  const auto cylinders = NewData<TKXDataLinear>(false);
  cylinders->SetStart(1);
  cylinders->SetDelta(1);
  cylinders->SetArray(cylinders->GetArray()->Slice(0, N));
  const auto amplitude = PercentData(N, cylinders);
  const auto time = PercentData(N, cylinders);
  const auto combined = PercentData(N, cylinders);

  int32_t n = 0;
  {
    // This scope ends before the results are handed out, so the data pointers are released by
    // then.
    TakenPointers taken;
    Extremes mx{taken.Take(maxValues), static_cast<const int32_t*>(taken.Take(maxPositions)),
                std::min<int64_t>(maxValues->GetLength(), maxPositions->GetLength())};
    Extremes mn{taken.Take(minValues), static_cast<const int32_t*>(taken.Take(minPositions)),
                std::min<int64_t>(minValues->GetLength(), minPositions->GetLength())};
    auto* A = static_cast<double*>(taken.Take(amplitude->GetArray()));
    auto* T = static_cast<double*>(taken.Take(time->GetArray()));
    auto* C = static_cast<double*>(taken.Take(combined->GetArray()));

    const double delta = linear->GetDelta();
    if (AStartTime > 0 && delta > 0) {
      // A start of 1 s with a step of 0.001 s gives sample 1000. The range is checked before the
      // cast, because converting an out-of-range double to int32_t is undefined.
      const double first = std::nearbyint(AStartTime / delta);
      if (!std::isfinite(first) || std::fabs(first) > 2147483647.0) return;
      const auto s = int32_t(first);
      // A last position at or after s ensures that the skip loops below stop inside the lists.
      if (mx.count == 0 || mx.positions[mx.count - 1] < s || mn.count == 0 || mn.positions[mn.count - 1] < s) return;
      const size_t maxElement = size_t(maxValues->GetElementSize());
      const size_t minElement = size_t(minValues->GetElementSize());
      int64_t skip = 0;
      while (mx.positions[skip] < s) ++skip;
      // Values and positions advance by the same count to stay paired; values move in bytes
      // because the pointer has no element type here.
      mx = {static_cast<const uint8_t*>(mx.values) + skip * maxElement, mx.positions + skip, mx.count - skip};
      skip = 0;
      while (mn.positions[skip] < s) ++skip;
      mn = {static_cast<const uint8_t*>(mn.values) + skip * minElement, mn.positions + skip, mn.count - skip};
    }
    if (mx.count == 0 || mn.count == 0) return;
    // minValues has the same element type, checked above; a type without a Kernel leaves the
    // results empty.
    switch (maxValues->GetElementType()) {
      case vtInt8: n = Kernel<int8_t>(mx, mn, A, T, C, N); break;
      case vtInt16: n = Kernel<int16_t>(mx, mn, A, T, C, N); break;
      case vtInt32: n = Kernel<int32_t>(mx, mn, A, T, C, N); break;
      case vtInt64: n = Kernel<int64_t>(mx, mn, A, T, C, N); break;
      case vtUInt8: n = Kernel<uint8_t>(mx, mn, A, T, C, N); break;
      case vtUInt16: n = Kernel<uint16_t>(mx, mn, A, T, C, N); break;
      case vtUInt32: n = Kernel<uint32_t>(mx, mn, A, T, C, N); break;
      case vtFloat32: n = Kernel<float>(mx, mn, A, T, C, N); break;
      case vtFloat64: n = Kernel<double>(mx, mn, A, T, C, N); break;
      default: return;
    }
    if (n > 2) CorrectOutlier(C, n);
  }
  if (n == 0) return;
  AAmplitude = amplitude;
  ATime = time;
  ACombined = combined;
}

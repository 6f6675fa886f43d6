/*
 * Converts edge positions into an angle in degrees for every sample of the time axis. DoProcess
 * copies the positions, lets TAngleFill spread a fixed angle step evenly over the samples between
 * successive edges, and gives a detected tooth gap the steps of its missing pulses. The first gap
 * found yields a reference angle, so shifting and wrapping with WrapAngle follow in a second pass
 * over all samples. The fills must run in ascending order, since each continues from the angle
 * where the one before ended.
 */
#include "processing/pulse/edges_to_angle_worker.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_factory.h"
#include "data/data_queries.h"
#include "data/empty_data.h"
#include "objectmodel/values/unit_constants.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The output samples over the time axis's index range and the running angle of the segment fills.
class TAngleFill {
 public:
  TAngleFill(double* out, int64_t low, int64_t length) : FOut(out), FLow(low), FLength(length) {}

  // Spreads c edge steps over the samples s .. e-1; samples outside the output are skipped.
  // Returns the angle the sample at position q got (or would have got) in this segment.
  void Fill(int64_t s, int64_t e, double steps) {
    const int64_t m = e - s;
    if (m < 1) return;
    FLastStart = s;
    // The last sample of a segment, not the first of the next, completes the step: from 0, 90
    // degrees over samples 10 to 13 give 22.5, 45, 67.5 and 90.
    FLastDelta = steps / double(m);
    FAcc += FLastDelta;
    FLastFirst = FAcc;
    // Only the writing is clamped to the output; the angle still advances over the whole segment.
    const int64_t from = std::clamp<int64_t>(FLow - s, 0, m), to = std::clamp<int64_t>(FLow + FLength - s, 0, m);
    for (int64_t i = from; i < to; ++i) FOut[s - FLow + i] = FAcc + double(i) * FLastDelta;
    FAcc += double(m - 1) * FLastDelta;
  }
  double ValueInLastSegment(int64_t q) const { return FLastFirst + double(q - FLastStart) * FLastDelta; }

 private:
  double* FOut;
  int64_t FLow, FLength;
  double FAcc = 0;
  int64_t FLastStart = 0;
  double FLastDelta = 0, FLastFirst = 0;
};

// Accepts a span strictly between 0.5 and 1.5 times the average, so a much shorter span counts as
// a gap too.
bool NoGap(double span, double average) { return std::fabs(span / average - 1) < 0.5; }  // NaN: a gap

std::vector<int64_t> ReadPositions(IArrayNew* positions, bool is32) {
  const int64_t n = data_arrays::ArrayCount(positions);
  std::vector<int64_t> p(size_t(std::max<int64_t>(n, 0)));
  if (n <= 0) return p;
  const data_arrays::TArrayData items(positions);
  for (int64_t k = 0; k < n; ++k) p[size_t(k)] = is32 ? items.As<TIndex32>()[k].nIndex : items.As<TIndex64>()[k].nIndex;
  return p;
}

}  // namespace

double WrapAngle(double x, double AModulo, TAngleDirection ADirection) {
  if (AModulo > 0) {
    if (std::isfinite(x)) {
      // Agrees with stepping by AModulo, without a step count that grows with |x|.
      x = std::fmod(x, AModulo);
      // fmod keeps the sign of x, so -30 with modulo 360 becomes 330. A tiny negative x can round
      // up to the modulo itself, which the next line turns into 0.
      if (x < 0) x += AModulo;
      if (x >= AModulo) x -= AModulo;
    }
    // 90 becomes 270, while 0 stays 0 so that the result remains below the modulo.
    if (ADirection == adReverse && x != 0) x = AModulo - x;
  } else if (AModulo == 0 && ADirection == adReverse) {
    x = -x;
  }
  return x;
}

template <class V>
void TWorkerEdgesToAngle::SetProperty(V& field, V value, const char* name) {
  if (value == field) return;  // a NaN never equals: it counts as a change
  // The field is stored and the cache dropped before the change is reported, so a listener already
  // reads the new value.
  field = value;
  InvalidateCache();
  DoPropertyChanged(QString::fromLatin1(name));
}

void TWorkerEdgesToAngle::SetPulsesPerRevolution(double v) {
  SetProperty(FPulsesPerRevolution, v, "PulsesPerRevolution");
}
void TWorkerEdgesToAngle::SetPulsesPerGap(int32_t v) { SetProperty(FPulsesPerGap, v, "PulsesPerGap"); }
void TWorkerEdgesToAngle::SetAngleOffset(double v) { SetProperty(FAngleOffset, v, "AngleOffset"); }
void TWorkerEdgesToAngle::SetAngleDirection(TAngleDirection v) { SetProperty(FAngleDirection, v, "AngleDirection"); }
void TWorkerEdgesToAngle::SetAngleModulo(double v) { SetProperty(FAngleModulo, v, "AngleModulo"); }
void TWorkerEdgesToAngle::SetASymmetric(bool v) { SetProperty(FASymmetric, v, "ASymmetric"); }

TKXDataPtr TWorkerEdgesToAngle::GetEmptyResult() {
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(CreateEmptyRanged(vtFloat64, 0, 360, UnitDegree, 0));
  factory->SetBase(CreateEmptyNumeric(kUnknownUnit));
  return factory->Build();
}

void TWorkerEdgesToAngle::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  const ComPtr<IArrayNew> polarity = input ? input->GetArray() : nullptr;
  // Only the element type of the polarity is checked; its values are not read, because the
  // asymmetric count tells the edges apart by index parity. The early returns leave the output
  // unassigned.
  if (!polarity || polarity->GetElementType() != vtBool16) return;
  const TKXDataPtr positionData = input->GetBase();
  const ComPtr<IArrayNew> positions = positionData ? positionData->GetArray() : nullptr;
  bool is32 = false;
  if (!positions || !IsIndexIntArray(positions.get(), is32)) return;
  TKXDataPtr axis = GetLinearBase(input);
  if (!axis) axis = DefaultLinearBase();
  const ComPtr<IArrayNew> axisArray = axis->GetArray();
  const int64_t a = axisArray ? axisArray->GetLow() : 0, length = data_arrays::ArrayCount(axisArray.get());
  if (length > std::numeric_limits<int32_t>::max()) return;  // an axis without a measured extent

  const ComPtr<IArrayNew> values = TKXArray::Create(vtFloat64, int32_t(length), a);
  const data_arrays::TArrayData items(values.get());
  double* out = items.As<double>();
  const std::vector<int64_t> p = ReadPositions(positions.get(), is32);
  const auto n = int64_t(p.size());
  // With the first edge on the first sample the asymmetric count starts at the next edge of the
  // other parity; a lone such edge leaves nothing to count from.
  const int64_t k = FASymmetric && n > 0 && p[0] == a ? 3 : 2;
  const bool noEdges = n < 1 || (FASymmetric && k - 2 >= n);
  if (noEdges) {
    std::fill_n(out, length, FAngleOffset);
  } else {
    TAngleFill fill(out, a, length);
    // 0 also means that no gap has been found yet. The first gap sets this to minus the angle at
    // its middle, which places that middle at AngleOffset.
    double reference = 0;
    const auto takeReference = [&](int64_t mid, bool first) {
      if (first) reference = -fill.ValueInLastSegment(mid);
    };
    if (!FASymmetric) {
      // Both edges of a pulse count here: 60 pulses per revolution give 3 degrees per edge.
      const double step = 360 / (2 * FPulsesPerRevolution);
      fill.Fill(a, p[0], step);
      int64_t i = 1;
      if (FPulsesPerGap > 0) {
        // The gap branch reads up to p[i + 6], hence the bound.
        while (i < n - 6) {
          double d[4];
          // Distances between edges of equal parity span a whole pulse period, so the pulse width
          // does not disturb the comparison. Edges 10 apart give 20, 20, 20; a fourth distance of
          // 60 is a gap.
          for (int j = 0; j < 4; ++j) d[j] = double(p[i + j + 2] - p[i + j]);
          if (NoGap(d[3], (d[0] + d[1] + d[2]) / 3)) {
            fill.Fill(p[i - 1], p[i], step);
            ++i;
            continue;
          }
          for (int j = 0; j < 4; ++j) fill.Fill(p[i + j - 1], p[i + j], step);
          const bool first = reference == 0;
          const int64_t mid = p[i + 3] + (p[i + 6] - p[i + 3]) / 2;
          // Three ordinary edge intervals plus two for each missing pulse: with PulsesPerGap 2
          // that is 7 steps. The interval before and the one after the gap are included, which
          // centres mid on the gap.
          fill.Fill(p[i + 3], p[i + 6], (2.0 * FPulsesPerGap + 3) * step);
          takeReference(mid, first);
          i += 7;
        }
      }
      for (; i < n; ++i) fill.Fill(p[i - 1], p[i], step);
      fill.Fill(p[n - 1], a + length, step);
    } else {
      // Only every second edge counts here, so one step is a whole pulse and unequal pulse widths
      // have no influence.
      const double step = 360 / FPulsesPerRevolution;
      fill.Fill(a, p[k - 2], step);
      int64_t i = k;
      if (FPulsesPerGap > 0) {
        while (i < n - 6) {
          double d[5];
          for (int j = 0; j < 5; ++j) d[j] = double(p[i + j + 2] - p[i + j]);
          if (NoGap(d[4], (d[0] + d[1] + d[2] + d[3]) / 4)) {
            fill.Fill(p[i - 2], p[i], step);
            i += 2;
            continue;
          }
          for (int j = 0; j < 3; ++j, i += 2) fill.Fill(p[i - 2], p[i], step);
          const bool first = reference == 0;
          const int64_t mid = (p[i - 2] + p[i]) / 2;
          // One ordinary pulse plus the missing ones; the loop above has already moved i to the
          // edge that ends the gap.
          fill.Fill(p[i - 2], p[i], (FPulsesPerGap + 1.0) * step);
          takeReference(mid, first);
          i += 2;
        }
      }
      for (; i < n; i += 2) fill.Fill(p[i - 2], p[i], step);
      // The loop leaves i past the end, so p[i - 2] is the last edge of the counted parity.
      fill.Fill(p[i - 2], a + length, step);
    }
    // Applied only now because the reference also holds for the samples before the first gap.
    const double shift = reference + FAngleOffset;
    for (int64_t j = 0; j < length; ++j) {
      double x = out[j];
      if (shift != 0) x += shift;  // a NaN shift counts as not 0
      out[j] = WrapAngle(x, FAngleModulo, FAngleDirection);
    }
  }

  const ComPtr<IKXDataFactory> factory = CreateDataFactory(nullptr);
  factory->SetArray(values);
  factory->SetBase(axis);
  factory->SetUnit(UnitDegree);
  factory->SetRanged(true);
  factory->SetMin(0);
  factory->SetMax(FAngleModulo != 0 ? FAngleModulo : 360);
  // Of the input's flags only kDataFinal is passed on; the running angle and the reference are
  // local, so each call counts from zero.
  factory->SetFlags((input->GetFlags() & kDataFinal) | kDataContinuous);
  GetOutput(0) = factory->Build();
}

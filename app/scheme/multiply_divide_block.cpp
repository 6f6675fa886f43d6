/*
 * Multiplies some sources and divides by the others, and derives the result's name, unit and value
 * range from the same split. IsDivisor makes that split in each of these places, so they agree on
 * a source's role. Compute serves the range and unit flags, while Calculate fills FData sample by
 * sample. Calculate reads the master source directly where it can start from it and reaches the
 * other sources through TMathInputAlignment, which finds their samples at the master's positions.
 */
#include "scheme/multiply_divide_block.h"

#include "core/resources/text_ids.h"
#include "objectmodel/values/units.h"
#include "processing/selfcomputing/classic_block.h"
#include "scheme/math_input_alignment.h"
#include "signals/outputs.h"
#include "signals/signal.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t kMultiplyDivideImageIndex = 301, kMultiplyDivideHelpContext = 668;

struct TValueRange {
  double lo, hi;
};

// The extremes of a product of two ranges lie at products of their ends, and signs decide which:
// -2 .. 3 times -5 .. 1 gives 10, -2, -15 and 3, so -15 .. 10.
TValueRange MultiplyRange(TValueRange a, TValueRange b) {
  const double p[] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
  return {*std::min_element(std::begin(p), std::end(p)), *std::max_element(std::begin(p), std::end(p))};
}

int SignOf(double v) { return (v > 0) - (v < 0); }
}  // namespace

TIOMultiplyDivide::TIOMultiplyDivide(IInterface* controller) : TCustomMath(controller) {
  SetUpMathBlock({{u'*', u'/'},
                  kMultiplyDivideImageIndex,
                  KXID_MULTIPLY_AND_DIVIDE,
                  KXID_MULTIPLY_DIVIDE_DESCRIPTION,
                  kMultiplyDivideHelpContext});
}

bool TIOMultiplyDivide::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IMultiplyDivide::IID) return Provide<IMultiplyDivide>(this, obj);
  return TCustomMath::GetOwnInterface(iid, obj);
}

QString TIOMultiplyDivide::GetSourcesName(int32_t nDepth, TNameFlags options) {
  if (GetSourceCount() == 0) return QString();
  QStringList factors, divisors;
  for (int32_t i = 0; i < GetSourceCount(); ++i)
    (IsDivisor(i) ? divisors : factors) << GetSource(i)->GetName(nDepth, options);
  // Factors A and B with divisors C and D give "( A * B / ( C * D ) )"; a lone divisor C gives "(
  // 1 / C )".
  QString name = QStringLiteral("( ") + (factors.isEmpty() ? QStringLiteral("1") : factors.join(QStringLiteral(" * ")));
  if (!divisors.isEmpty()) {
    const QString denominator = divisors.join(QStringLiteral(" * "));
    name += QStringLiteral(" / ") + (divisors.size() > 1 ? "( " + denominator + " )" : denominator);
  }
  return name + QStringLiteral(" )");
}

bool TIOMultiplyDivide::Compute(uint32_t& AFlags) {
  // Evaluated before the flags are cleared below, so the return value still reports a range or
  // unit request that is handled here.
  const bool described = TCustomMath::Compute(AFlags) || (AFlags & (change::OutputRange | change::Unit));
  if (AFlags & change::OutputRange) {
    AFlags &= ~change::OutputRange;
    UpdateRange();
  }
  if (AFlags & change::Unit) {
    const QString unit = CombinedUnit();
    TCustomBaseOutput* output = GetOutputObj(0);
    // The unit flag survives only if the unit really changed.
    if (output->GetUnit() != unit)
      output->SetUnit(unit);
    else
      AFlags &= ~change::Unit;
  }
  return described;
}

QString TIOMultiplyDivide::CombinedUnit() {
  if (GetSourceCount() == 0) return QString();
  QStringList factors, divisors;
  for (int32_t i = 0; i < GetSourceCount(); ++i) (IsDivisor(i) ? divisors : factors) << GetSource(i)->GetUnit();
  return UnitDivide(UnitMultiply(factors), UnitMultiply(divisors), true);
}

void TIOMultiplyDivide::UpdateRange() {
  if (GetSourceCount() == 0) return;
  // 1 is neutral for multiplication, so a side without sources does not affect the range.
  TValueRange p{1, 1}, q{1, 1};
  for (int32_t i = 0; i < GetSourceCount(); ++i) {
    ComPtr<ISource> s = GetSource(i);
    TValueRange& product = IsDivisor(i) ? q : p;
    product = MultiplyRange(product, {s->GetMinVal(), s->GetMaxVal()});
  }
  // Divisors near zero would make the quotient's range explode, so the reciprocal is taken at a
  // tenth of the divisor's limits: -10 .. 10 becomes -1 .. 1.
  TValueRange r{0.1 * q.lo, 0.1 * q.hi};
  // If the divisor range stays on one side of zero, both ends become one value, the larger in
  // magnitude of the limit nearer zero and a tenth of the farther one: 1 .. 5 gives 1, and 0.5 ..
  // 100 gives 10, hence a factor of 0.1.
  if (SignOf(r.lo) == SignOf(r.hi) || r.hi == 0) {
    if (r.hi > 0)
      r.lo = q.lo;
    else
      r.hi = q.hi;
    if (std::abs(r.lo) > std::abs(r.hi))
      r.hi = r.lo;
    else
      r.lo = r.hi;
  }
  // An end at 0 stays 0, so 0 .. 10 gives the factors 0 .. 1.
  if (r.lo != 0) r.lo = 1 / r.lo;
  if (r.hi != 0) r.hi = 1 / r.hi;
  const TValueRange range = MultiplyRange(p, r);
  GetOutputObj(0)->SetMinMaxVal(range.lo, range.hi, false);
}

void TIOMultiplyDivide::Calculate() {
  const int64_t n = int64_t(FData.size());
  const int32_t count = GetSourceCount();
  if (n == 0 || FMasterSource < 0 || FMasterSource >= count) return;
  const bool time = FDomain == dmTime;
  const double masterRate = time ? FMasterSourceFreq : FMasterSourceBin;
  // Keeps only the bits of connected sources. From 32 sources on the mask is used whole, because
  // shifting a 32-bit value by 32 is undefined.
  const uint32_t divisors = count >= 32 ? FOperationMask : FOperationMask & ((uint32_t(1) << count) - 1);
  ComPtr<ISource> master = GetSource(FMasterSource);
  const auto* m = static_cast<const double*>(SourceDataPointer(master.get()));
  // Starts the result from the master's own samples, or from zeros if it cannot supply the whole
  // stretch.
  const auto masterSamples = [&] {
    if (m && FDataMin + n <= master->GetDataSize())
      std::copy(m + FDataMin, m + FDataMin + n, FData.begin());
    else
      std::fill(FData.begin(), FData.end(), 0.0);
  };
  // An input without usable samples is skipped and so acts as a factor of 1. Run gives direct
  // access at the master's rate when the whole stretch is present; otherwise At picks each sample.
  const auto multiplyBy = [&](int32_t i) {
    ComPtr<ISource> s = GetSource(i);
    const TMathInputAlignment input(s.get(), time, FHMinVal, masterRate);
    if (!input.Usable()) return;
    if (const double* run = input.Run(n))
      for (int64_t k = 0; k < n; ++k) FData[size_t(k)] *= run[k];
    else
      for (int64_t k = 0; k < n; ++k) FData[size_t(k)] *= input.At(k);
  };
  // The factor already contained in FData, or -1 if there is none; the last loop leaves it out so
  // that it is not applied twice.
  int32_t used = -1;
  if (divisors == 0) {
    masterSamples();
    used = FMasterSource;
  } else {
    int32_t first = -1;  // the divisor the result starts from
    if (IsDivisor(FMasterSource)) {
      masterSamples();
      first = FMasterSource;
    } else {
      // The master is a factor here, so the first usable divisor at the master's rate provides the
      // starting values; if there is none, the product starts from 1.
      for (int32_t i = 0; i < count && first < 0; ++i)
        if (IsDivisor(i) && (time ? GetSource(i)->GetSampleFrequency() : GetSource(i)->GetBinsPerHz()) == masterRate) {
          const TMathInputAlignment input(GetSource(i).get(), time, FHMinVal, masterRate);
          if (!input.Usable()) continue;
          for (int64_t k = 0; k < n; ++k) FData[size_t(k)] = input.At(k);
          first = i;
        }
      if (first < 0) std::fill(FData.begin(), FData.end(), 1.0);
    }
    // The divisors are multiplied together first, so each sample needs a single reciprocal; a
    // product of 0 gets kReciprocalOfZero in place of a division by zero.
    for (int32_t i = 0; i < count; ++i)
      if (IsDivisor(i) && i != first) multiplyBy(i);
    for (double& v : FData) v = v == 0 ? kReciprocalOfZero : 1 / v;
  }
  // Factors must come after the reciprocal, or they would be inverted too. If there were divisors,
  // used is -1 and a master that is a factor is applied here.
  for (int32_t i = 0; i < count; ++i)
    if (!IsDivisor(i) && i != used) multiplyBy(i);
}

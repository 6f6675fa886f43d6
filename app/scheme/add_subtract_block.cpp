/*
 * Sums the samples of the connected sources into FData, where the bit of FOperationMask with a
 * source's index turns its addition into a subtraction. Compute keeps the description of the
 * output, its range and unit, up to date, while Calculate fills the samples. The master source
 * gives the positions of the result, and the other inputs are brought to them by
 * TMathInputAlignment. GetSourcesName, UpdateRange and Calculate all read the mask, so its meaning
 * must stay the same in the three.
 */
#include "scheme/add_subtract_block.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/values/units.h"
#include "processing/selfcomputing/classic_block.h"
#include "scheme/math_input_alignment.h"
#include "signals/outputs.h"
#include "signals/signal.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int32_t kAddSubtractImageIndex = 264, kAddSubtractHelpContext = 667;
}  // namespace

TIOAddSubtract::TIOAddSubtract(IInterface* controller) : TCustomMath(controller) {
  SetUpMathBlock({{u'+', u'-'},
                  kAddSubtractImageIndex,
                  KXID_ADD_AND_SUBTRACT,
                  KXID_ADD_SUBTRACT_DESCRIPTION,
                  kAddSubtractHelpContext});
}

bool TIOAddSubtract::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IAddSubtract::IID) return Provide<IAddSubtract>(this, obj);
  return TCustomMath::GetOwnInterface(iid, obj);
}

bool TIOAddSubtract::Compatible(ISource* source) {
  // The first source only has to suit the base class; from then on a further source must share the
  // data distribution of the output.
  if (GetSourceCount() > 0)
    return source->GetDataDistribution() == GetOutputObj(0)->GetDataDistribution() && TCustomMath::Compatible(source);
  return TCustomMath::Compatible(source);
}

QString TIOAddSubtract::GetSourcesName(int32_t nDepth, TNameFlags options) {
  if (GetSourceCount() == 0) return QString();
  QString name = QStringLiteral("( ");
  for (int32_t i = 0; i < GetSourceCount(); ++i) {
    // A leading minus has no space before it because the opening bracket brings one: mask 1 with
    // sources a and b gives "( - a + b )".
    if ((FOperationMask >> i) & 1)
      name += i == 0 ? QStringLiteral("- ") : QStringLiteral(" - ");
    else if (i > 0)
      name += QStringLiteral(" + ");
    name += GetSource(i)->GetName(nDepth, options);
  }
  return name + QStringLiteral(" )");
}

bool TIOAddSubtract::Compute(uint32_t& AFlags) {
  // Taken before the bits are cleared below, so a range or unit change that is handled here still
  // counts in the return value.
  const bool described = TCustomMath::Compute(AFlags) || (AFlags & (change::OutputRange | change::Unit));
  if (AFlags & change::OutputRange) {
    AFlags &= ~change::OutputRange;
    UpdateRange();
  }
  if ((AFlags & change::Unit) && GetSourceCount() > 0) {
    QString unit = GetSource(0)->GetUnit();
    for (int32_t i = 1; i < GetSourceCount(); ++i)
      if (UnitsDiffer(GetSource(i)->GetUnit(), unit)) {
        unit = QStringLiteral("?");
        break;
      }
    TCustomBaseOutput* output = GetOutputObj(0);
    // An unchanged unit clears its bit, so the caller sees no unit change.
    if (output->GetUnit() != unit)
      output->SetUnit(unit);
    else
      AFlags &= ~change::Unit;
  }
  return described;
}

void TIOAddSubtract::UpdateRange() {
  if (GetSourceCount() == 0) return;
  double lo = 0, hi = 0;
  for (int32_t i = 0; i < GetSourceCount(); ++i) {
    ComPtr<ISource> s = GetSource(i);
    const bool subtracted = (FOperationMask >> i) & 1;
    // A subtracted input contributes its range mirrored: 0..10 minus -2..5 gives 0 - 5 = -5 up to
    // 10 + 2 = 12.
    lo += subtracted ? -s->GetMaxVal() : s->GetMinVal();
    hi += subtracted ? -s->GetMinVal() : s->GetMaxVal();
  }
  GetOutputObj(0)->SetMinMaxVal(lo, hi, false);
}

void TIOAddSubtract::Calculate() {
  const int32_t count = GetSourceCount();
  if (FMasterSource < 0 || FMasterSource >= count) return;
  const int64_t n = int64_t(FData.size());
  ComPtr<ISource> master = GetSource(FMasterSource);
  const auto* m = static_cast<const double*>(SourceDataPointer(master.get()));
  const double* first = m && master->GetDataSize() > 0 ? m + FDataMin : nullptr;
  const bool negate = (FOperationMask >> FMasterSource) & 1;
  const bool time = FDomain == dmTime;
  const double masterRate = time ? FMasterSourceFreq : FMasterSourceBin;
  struct TTerm {
    TMathInputAlignment input;
    const double* run;
    double sign;
  };
  std::vector<TTerm> terms;
  for (int32_t i = 0; i < count; ++i) {
    if (i == FMasterSource) continue;
    ComPtr<ISource> s = GetSource(i);
    // An input without data or without a usable alignment is left out and does not stop the sum.
    if (s->GetDataSize() == 0) continue;
    const TMathInputAlignment input(s.get(), time, FHMinVal, masterRate);
    if (!input.Usable()) continue;
    // Run gives a pointer that is read with the result's own index; where it is null, the loops
    // below ask At for each sample.
    terms.push_back({input, input.Run(n), (FOperationMask >> i) & 1 ? -1.0 : 1.0});
  }
  // Every input is added over a stretch of the result that stays in the cache before the next
  // stretch: each result sample still sums its inputs in their order, with one pass over memory.
  constexpr int64_t kStretch = 4096;
  double* result = FData.data();
  // True when the next count terms exist and all have a direct run. Its count hides the number of
  // sources outside.
  const auto runs = [&](size_t i, size_t count) {
    if (i + count > terms.size()) return false;
    for (size_t j = i; j < i + count; ++j)
      if (!terms[j].run) return false;
    return true;
  };
  for (int64_t from = 0; from < n; from += kStretch) {
    const int64_t to = std::min(n, from + kStretch);
    size_t i = 0;
    if (first && runs(0, 2)) {
      // The master and the first two inputs in one pass.
      const double *a = terms[0].run, *b = terms[1].run;
      const double sa = terms[0].sign, sb = terms[1].sign;
      // The brackets keep the order of the additions. Floating-point sums depend on it, so another
      // grouping could change the last bits between the one-, two- and four-term passes.
      for (int64_t k = from; k < to; ++k) result[k] = ((negate ? -first[k] : first[k]) + sa * a[k]) + sb * b[k];
      i = 2;
    } else if (first) {
      for (int64_t k = from; k < to; ++k) result[k] = negate ? -first[k] : first[k];
    }
    // With seven direct runs the master takes two, then four go together and the last goes alone.
    // A term without a run breaks up its group, and the test for four is made again after it.
    while (i < terms.size()) {
      const TTerm& t = terms[i];
      if (runs(i, 4)) {
        // Four runs at once, added in their order: the result is read and written once for them.
        const double *a = t.run, *b = terms[i + 1].run, *c = terms[i + 2].run, *d = terms[i + 3].run;
        const double sa = t.sign, sb = terms[i + 1].sign, sc = terms[i + 2].sign, sd = terms[i + 3].sign;
        for (int64_t k = from; k < to; ++k) result[k] = (((result[k] + sa * a[k]) + sb * b[k]) + sc * c[k]) + sd * d[k];
        i += 4;
      } else if (runs(i, 2)) {
        const double *a = t.run, *b = terms[i + 1].run;
        const double sa = t.sign, sb = terms[i + 1].sign;
        for (int64_t k = from; k < to; ++k) result[k] = (result[k] + sa * a[k]) + sb * b[k];
        i += 2;
      } else {
        if (t.run)
          for (int64_t k = from; k < to; ++k) result[k] += t.sign * t.run[k];
        else
          for (int64_t k = from; k < to; ++k) result[k] += t.sign * t.input.At(k);
        ++i;
      }
    }
  }
}

#include "scheme/add_subtract_block.h"

#include "core/resources/kx_strings.h"
#include "objectmodel/values/units.h"
#include "processing/classic/classic_block.h"
#include "scheme/math_input_alignment.h"
#include "signals/outputs.h"
#include "signals/signal.h"

namespace {
constexpr uint32_t kTextAddSubtractName = 0x001002CF, kTextAddSubtractDescription = 0x001003DF;
constexpr int32_t kAddSubtractImageIndex = 264, kAddSubtractHelpContext = 667;
}  // namespace

TIOAddSubtract::TIOAddSubtract(IInterface* controller) : TCustomMath(controller) {
  SetUpMathBlock({{u'+', u'-'}, kAddSubtractImageIndex, kTextAddSubtractName, kTextAddSubtractDescription,
                  kAddSubtractHelpContext});
}

bool TIOAddSubtract::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IAddSubtract::IID) return Provide<IAddSubtract>(this, obj);
  return TCustomMath::GetOwnInterface(iid, obj);
}

bool TIOAddSubtract::Compatible(ISource* source) {
  if (GetSourceCount() > 0)
    return source->GetDataDistribution() == GetOutputObj(0)->GetDataDistribution() && TCustomMath::Compatible(source);
  return TCustomMath::Compatible(source);
}

QString TIOAddSubtract::GetSourcesName(int32_t nDepth, TNameFlags options) {
  if (GetSourceCount() == 0) return QString();
  QString name = QStringLiteral("( ");
  for (int32_t i = 0; i < GetSourceCount(); ++i) {
    if ((FOperationMask >> i) & 1)
      name += i == 0 ? QStringLiteral("- ") : QStringLiteral(" - ");
    else if (i > 0)
      name += QStringLiteral(" + ");
    name += GetSource(i)->GetName(nDepth, options);
  }
  return name + QStringLiteral(" )");
}

bool TIOAddSubtract::Compute(uint32_t& AFlags) {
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
  if (m && master->GetDataSize() > 0 && n > 0) {
    const bool negate = (FOperationMask >> FMasterSource) & 1;
    for (int64_t k = 0; k < n; ++k) FData[size_t(k)] = negate ? -m[FDataMin + k] : m[FDataMin + k];
  }
  const bool time = FDomain == dmTime;
  const double masterRate = time ? FMasterSourceFreq : FMasterSourceBin;
  for (int32_t i = 0; i < count; ++i) {
    if (i == FMasterSource) continue;
    ComPtr<ISource> s = GetSource(i);
    if (s->GetDataSize() == 0) continue;
    const TMathInputAlignment input(s.get(), time, FHMinVal, masterRate);
    if (!input.Usable()) continue;
    const double sign = (FOperationMask >> i) & 1 ? -1 : 1;
    if (const double* run = input.Run(n))
      for (int64_t k = 0; k < n; ++k) FData[size_t(k)] += sign * run[k];
    else
      for (int64_t k = 0; k < n; ++k) FData[size_t(k)] += sign * input.At(k);
  }
}

/*
 * Coefficients are computed lazily: a setter that accepts a value clears FValid, and the next
 * getter runs Calculate and stores both arrays for later calls. The order and cut-off classes each
 * add a setting and chain their range test onto SettingsValid, which the RC low-pass checks before
 * it designs anything.
 */
#include "analysis/filters/filter_coefficients.h"

#include "analysis/filters/polynomial.h"
#include "arrays/kx_array.h"

#include <cmath>

namespace {

ComPtr<IArrayNew> ToArray(const TPolynomial& p) {
  return TKXArray::CreateOfRaw(vtFloat64, p.data(), int32_t(p.size()), 0);
}

}  // namespace

bool TCustomFC::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid != IFilterCoefficients::IID) return TInterfacedObject::GetOwnInterface(iid, obj);
  *obj = static_cast<IFilterCoefficients*>(this);
  _AddRef();
  return true;
}

ComPtr<IArrayNew> TCustomFC::GetNumerators() {
  // A failed Calculate leaves FValid false, so the caller gets null instead of arrays from earlier
  // settings, and the next call tries again.
  if (!FValid) FValid = Calculate();
  return FValid ? FNumerators : nullptr;
}

ComPtr<IArrayNew> TCustomFC::GetDenominators() {
  if (!FValid) FValid = Calculate();
  return FValid ? FDenominators : nullptr;
}

void TCustomFC::SetSampleDuration(double AValue) {
  if (!(AValue > 0) || AValue == FSampleDuration) return;
  FSampleDuration = AValue;
  Invalidate();
}

void TCustomFCOrder::SetOrder(int AValue) {
  if (AValue < FOrderMin || AValue > FOrderMax || AValue == FOrder) return;
  FOrder = AValue;
  Invalidate();
  if (OnOrderChanged) OnOrderChanged(this);
}

bool TCustomFCOrder::SettingsValid() const {
  return TCustomFC::SettingsValid() && FOrderMin <= FOrder && FOrder <= FOrderMax;
}

void TCustomFCCutoff::SetCutoffFrequency(double AValue) {
  if (!(AValue > 0) || AValue == FCutoffFrequency) return;
  FCutoffFrequency = AValue;
  Invalidate();
  if (OnCutoffFrequencyChanged) OnCutoffFrequencyChanged(this);
}

bool TCustomFCCutoff::SettingsValid() const {
  // Half the sample rate scales the limits: the initial duration of 1 gives n = 0.5, so the
  // initial cut-off of 1000 is invalid until a shorter duration is set.
  const double n = 0.5 / FSampleDuration;
  return TCustomFCOrder::SettingsValid() && FNormalizedCutoffFrequencyMin * n <= FCutoffFrequency &&
         FCutoffFrequency <= FNormalizedCutoffFrequencyMax * n;
}

bool TFCLowPassRC::Calculate() {
  if (!SettingsValid()) return false;
  const double fs = 1 / FSampleDuration;
  const double w = PrewarpFrequency(FCutoffFrequency, fs);
  const TTransferFunction digital = BilinearTransform(AnalogTransferFunction(BinomialPolynomial(FOrder), w), fs);
  FNumerators = ToArray(digital.Numerator);
  FDenominators = ToArray(digital.Denominator);
  return true;
}

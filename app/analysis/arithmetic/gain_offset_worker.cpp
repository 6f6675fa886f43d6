/*
 * Computes the gain and offset for one input and hands them to ScaleData. Pending automatic steps
 * come first in DoProcess, because they change the input offset and the gain used afterwards.
 * Setters announce a property change only for a value that differs, except SetUnit, which stays
 * silent.
 */
#include "analysis/arithmetic/gain_offset_worker.h"

#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/empty_data.h"
#include "data/kx_data.h"
#include "data/nested_crop.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"
#include "workers/measurements/mean_worker.h"

#include <cmath>

namespace {
// Bin widths up to this size leave the gain as it was, which avoids dividing by zero or nearly
// zero.
constexpr double kSmallestBinWidth = 1e-12;
}  // namespace

TWorkerGainOffset::TWorkerGainOffset() : FUnit_(UnitUnknown) { FCanHandleNesting = true; }

void TWorkerGainOffset::SetDouble(double& field, double value, const char* name) {
  if (value == field) return;  // a NaN never equals: it counts as a change
  field = value;
  DoPropertyChanged(QString::fromLatin1(name));
}

void TWorkerGainOffset::SetInputOffset(double value) { SetDouble(FInputOffset, value, "InputOffset"); }
void TWorkerGainOffset::SetOutputOffset(double value) { SetDouble(FOutputOffset, value, "OutputOffset"); }
void TWorkerGainOffset::SetGain(double value) { SetDouble(FGain, value, "Gain"); }

void TWorkerGainOffset::SetAutoNeutralizeCount(uint32_t value) {
  if (value == FAutoNeutralizeCount) return;
  FAutoNeutralizeCount = value;
  DoPropertyChanged(QStringLiteral("AutoNeutralizeCount"));
}

void TWorkerGainOffset::SetAutoGain(TAutoGainSetting value) {
  if (value == FAutoGain) return;
  FAutoGain = value;
  DoPropertyChanged(QStringLiteral("AutoGain"));
}

TKXDataPtr TWorkerGainOffset::GetEmptyResult() { return CreateEmptyNumeric(FUnit_); }

// Stores the negated mean, since the offset is added: a mean of 3 gives -3.
void TWorkerGainOffset::NeutralizeInputOffset(const TKXDataPtr& AInput) {
  const TKXDataPtr mean = TWorkerMean::Perform<TWorkerMean>(AInput, nullptr);
  SetInputOffset(-GetValueAtBaseIndex(mean, 0, nullptr, 0));
}

void TWorkerGainOffset::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  // Each computation uses up one count, so a count of 2 neutralises this run and the next.
  if (FAutoNeutralizeCount > 0) {
    NeutralizeInputOffset(input);
    SetAutoNeutralizeCount(FAutoNeutralizeCount - 1);
  }
  if (FAutoGain == agSpec2Dens) {
    for (TKXDataPtr base = input ? input->GetBase() : nullptr; base; base = base->GetBase())
      if (const auto linear = QueryAs<IKXDataLinear>(base)) {
        // Only the first linear base counts: a width of 0.5 gives a gain of 2.
        if (std::fabs(linear->GetDelta()) > kSmallestBinWidth) SetGain(1 / linear->GetDelta());
        break;
      }
  }
  // Multiplies the formula out into one gain and one offset: with gain 2 and offsets 0.5 and 1
  // this is 2, so an input of 3 gives 2 * 3 + 2 = 8.
  const double offset = FGain * FInputOffset + FOutputOffset;
  QString unit = FUnit_;
  if (FAutoGain == agSpec2Dens && unit == UnitUnknown) {
    const auto numeric = QueryAs<IKXDataNumeric>(input);
    if (!numeric) throw EIntfCastError();
    unit = UnitDivide(numeric->GetUnit(), UnitHertz, true);
  }
  TKXDataPtr output = ScaleData(input, FGain, offset, unit);
  // Outside a stream the result stands alone, so it must not claim to continue an earlier part.
  if (!InStream() && output) output = ClearDataFlags(output, kDataContinuation);
  GetOutput(0) = output;
}

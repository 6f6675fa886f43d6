/*
 * Sets up a single-input, single-output block around TWorkerDifferentiate: the base class gets a
 * factory for the worker, and the constructor then fills in the texts, the image, the help context
 * and the output's settings.
 */
#include "analysis/arithmetic/differentiate_block.h"

#include "core/resources/text_ids.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"
#include "signals/outputs.h"

namespace {
constexpr int32_t kDifferentiateHelpContext = 670, kDifferentiateImageIndex = 273;
}  // namespace

TIODifferentiate::TIODifferentiate(IInterface* controller)
    : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerDifferentiate>()); }) {
  FImageIndex = kDifferentiateImageIndex;
  SetNameID(KXID_DIFFERENTIATE);
  SetDescriptionID(KXID_DIFFERENTIATE_DESCRIPTION);
  SetHelpContext(kDifferentiateHelpContext);
  TCustomBaseOutput* output = GetOutputObj(0);
  output->InterfaceItems()->SetVisible(QStringList{"UnitUI", "OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"},
                                       true);
  // The same unit as the worker's empty result, so the output starts in V/s before data arrives.
  output->SetUnit(UnitDivide(UnitVolt, UnitSecond, true));
  output->SetOutputRangeSnapToStd(true);
}

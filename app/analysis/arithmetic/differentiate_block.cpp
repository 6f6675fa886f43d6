#include "analysis/arithmetic/differentiate_block.h"

#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"
#include "signals/outputs.h"

namespace {
constexpr uint32_t kTextDifferentiateName = 0x10004F, kTextDifferentiateDescription = 0x1003E4;
constexpr int32_t kDifferentiateHelpContext = 670, kDifferentiateImageIndex = 273;
}  // namespace

TIODifferentiate::TIODifferentiate(IInterface* controller)
    : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerDifferentiate>()); }) {
  FImageIndex = kDifferentiateImageIndex;
  SetNameID(kTextDifferentiateName);
  SetDescriptionID(kTextDifferentiateDescription);
  SetHelpContext(kDifferentiateHelpContext);
  TCustomBaseOutput* output = GetOutputObj(0);
  output->InterfaceItems()->SetVisible(
      QStringList{"UnitUI", "OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"}, true);
  output->SetUnit(UnitDivide(UnitVolt, UnitSecond, true));
  output->SetOutputRangeSnapToStd(true);
}

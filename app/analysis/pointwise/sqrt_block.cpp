/*
 * Takes the root of each new sample and keeps the output's range and unit in step. SourceChanged
 * sets range and unit itself, leaves the remaining changes to the base class, and maps the samples
 * into the buffer last.
 */
#include "analysis/pointwise/sqrt_block.h"

#include "analysis/pointwise/sample_map.h"
#include "core/resources/text_ids.h"
#include "objectmodel/values/units.h"
#include "signals/outputs.h"

#include <cmath>

namespace {
constexpr int32_t kSqrtHelpContext = 674, kSqrtImageIndex = 313;
}  // namespace

TIOSqrt::TIOSqrt(IInterface* controller) : TBufferedMIMO(controller) {
  EventSink().SetWaitOnAll(false);
  FImageIndex = kSqrtImageIndex;
  SetSupportedDataTypesSI(0x80000);
  SetNameID(KXID_SQUARE_ROOT);
  SetDescriptionID(KXID_SQUARE_ROOT_DESCRIPTION);
  SetHelpContext(kSqrtHelpContext);
  TCustomOutput* output = AddOutput(0x80000);
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd", "UnitUI"},
                                       true);
  output->SetMinMaxVal(0, output->GetMaxVal(), false);
  output->SetOutputRangeSnapToStd(true);
}

void TIOSqrt::SourceChanged(ISource* source, uint32_t changes) {
  TCustomBaseOutput* output = GetOutputObj(0);
  if (changes & change::OutputRange) {
    const double high = source->GetMaxVal();
    // A source maximum of 16 gives the range 0 to 4. A maximum of 0 or less has no usable root, so
    // the upper limit becomes 1 and the range never collapses.
    output->SetMinMaxVal(0, high > 0 ? std::sqrt(high) : 1, false);
  }
  if (changes & change::Unit) output->SetUnit(UnitSqrt(source->GetUnit(), true));
  // Range and unit were set above from their roots, so the base gets the change set without them.
  TCustomMIMO::SourceChanged(source, changes & ~(change::OutputRange | change::Unit));
  if (changes & change::NewData) MapSourceSamples(FData, source, [](double x) { return x > 0 ? std::sqrt(x) : 0.0; });
}

uint32_t TIOSqrt::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  return TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
}

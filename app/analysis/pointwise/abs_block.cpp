/*
 * Recomputes the absolute values whenever the source reports new data and keeps an output range
 * that starts at 0. The constructor fixes types, texts and the visible output items; after that
 * the work happens in SourceChanged, which splits the reported changes between the base, the range
 * and the samples.
 */
#include "analysis/pointwise/abs_block.h"

#include "analysis/pointwise/sample_map.h"
#include "core/resources/text_ids.h"
#include "signals/outputs.h"

#include <cmath>

namespace {
constexpr int32_t kAbsHelpContext = 669, kAbsImageIndex = 263;
}  // namespace

TIOABS::TIOABS(IInterface* controller) : TBufferedMIMO(controller) {
  EventSink().SetWaitOnAll(false);
  FImageIndex = kAbsImageIndex;
  SetSupportedDataTypesSI(0x80000);
  SetNameID(KXID_ABSOLUTE_VALUE);
  SetDescriptionID(KXID_ABSOLUTE_VALUE_DESCRIPTION);
  SetHelpContext(kAbsHelpContext);
  TCustomOutput* output = AddOutput(0x80000);
  output->InterfaceItems()->SetVisible(QStringList{"UnitUI", "OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"},
                                       true);
  // An absolute value is never negative, so the lower end is 0 from the start, before a source is
  // connected.
  output->SetMinMaxVal(0, output->GetMaxVal(), false);
  output->SetOutputRangeSnapToStd(true);
}

bool TIOABS::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IABS::IID) return Provide<IABS>(this, obj);
  return TCustomMIMO::GetOwnInterface(iid, obj);
}

void TIOABS::SourceChanged(ISource* source, uint32_t changes) {
  // The range bit is withheld from the base because this block sets its own range below.
  TCustomMIMO::SourceChanged(source, changes & ~change::OutputRange);
  // Only the maximum is looked at: a source below zero gives 0 .. its maximum as it stands.
  if (changes & change::OutputRange) GetOutputObj(0)->SetMinMaxVal(0, source->GetMaxVal(), false);
  if (changes & change::NewData) MapSourceSamples(FData, source, [](double x) { return std::fabs(x); });
}

uint32_t TIOABS::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The helper learns whether a source is connected, since only then can the samples be computed
  // again.
  return TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
}

/*
 * Limits samples to a pair of bounds held in FClipBounds, which all setters and the loader change
 * through SetClipBounds alone. That method checks the pair, announces it and replays a change of
 * the connected source, so new bounds take the same path through SourceChanged as new data.
 * SourceChanged then derives the output range and the samples from the same bounds.
 */
#include "analysis/pointwise/clipper_block.h"

#include "analysis/pointwise/sample_map.h"
#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/range_variant.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/outputs.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int32_t kClipperHelpContext = 664, kClipperImageIndex = 295;
// Two doubles of eight bytes each, the low bound and then the high one.
constexpr uint32_t kClipBoundsRecordSize = 16;
}  // namespace

TIOClipper::TIOClipper(IInterface* controller) : TBufferedMIMO(controller) {
  EventSink().SetWaitOnAll(false);
  FImageIndex = kClipperImageIndex;
  SetSupportedDataTypesSI(0x80000);
  SetNameID(KXID_CLIPPER);
  SetDescriptionID(KXID_CLIPPER_DESCRIPTION);
  SetHelpContext(kClipperHelpContext);
  TCustomOutput* output = AddOutput(0x80000);
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"}, true);
  output->SetOutputRangeSnapToStd(true);
}

bool TIOClipper::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IClipper::IID) return Provide<IClipper>(this, obj);
  return TCustomMIMO::GetOwnInterface(iid, obj);
}

const TPublishedClass* TIOClipper::PublishedClass() const {
  // Built once on the first call and shared by all instances, so the accessors take the object as
  // a parameter instead of capturing it.
  static const TPublishedClass cls = [this] {
    using T = TIOClipper;
    TPublishedClass c(QStringLiteral("TIOClipper"), TCustomMIMO::PublishedClass());
    c.Publish<T>()
        .Property(
            "Limits", TypeInfoVariant(), [](const T& s) { return s.GetLimits(); },
            [](T& s, const QVariant& v) { s.SetLimits(v); })
        .Property("LimitsUnit", [](const T& s) { return const_cast<T&>(s).GetLimitsUnit(); });
    return c;
  }();
  return &cls;
}

void TIOClipper::CreateObjects() {
  TCustomMIMO::CreateObjects();
  InterfaceItems()->RegisterInterfaceItem(this, "Limits", KXID_LIMITS, kUICategorySettings);
}

void TIOClipper::SetClipBounds(double rMin, double rMax) {
  // Written as a negation so that NaN is refused too, as are equal bounds. This also binds the
  // single setters: at -1 .. 1 a minimum of 2 is ignored, so to reach 2 .. 3 raise the maximum
  // first or set both together.
  if (!(rMin < rMax)) return;
  // Unchanged bounds cause neither a notification nor a recomputation.
  if (rMin == FClipBounds.rLow && rMax == FClipBounds.rHigh) return;
  FClipBounds = {rMin, rMax};
  InterfaceItems()->Changed("Limits");
  // The new bounds are already stored here, as SourceChanged reads them. Without a source there is
  // nothing to recompute.
  if (GetSourceCount() > 0) EventSink().PretendChanges(GetSource(0).get(), change::NewData | change::OutputRange);
}

QVariant TIOClipper::GetLimits() const { return VarRangeCreate(FClipBounds.rLow, FClipBounds.rHigh); }

void TIOClipper::SetLimits(const QVariant& value) {
  const TRangeData range = VarAsRange(value);
  SetClipBounds(range.Low(), range.High());
}

QString TIOClipper::GetLimitsUnit() { return GetOutputObj(0)->GetUnit(); }

void TIOClipper::SourceChanged(ISource* source, uint32_t changes) {
  if (changes & change::OutputRange) {
    const double lo = std::max(source->GetMinVal(), FClipBounds.rLow);
    const double hi = std::min(source->GetMaxVal(), FClipBounds.rHigh);
    // A source of -5 .. 0.5 with bounds of -1 .. 1 gives -1 .. 0.5. For a source of 2 .. 5 the
    // overlap would run from 2 to 1, which is no range, so the source's own is taken.
    if (lo < hi)
      GetOutputObj(0)->SetMinMaxVal(lo, hi, false);
    else
      GetOutputObj(0)->SetMinMaxVal(source->GetMinVal(), source->GetMaxVal(), false);
  }
  // The range bit is removed so that the base does not handle the range that was just set.
  TCustomMIMO::SourceChanged(source, changes & ~change::OutputRange);
  if (changes & change::NewData) {
    const TBounds b = FClipBounds;
    // With bounds of -1 .. 1, 5 becomes 1 and -3 becomes -1. Both comparisons are false for NaN,
    // which therefore falls through unchanged.
    MapSourceSamples(FData, source, [b](double x) { return x > b.rHigh ? b.rHigh : x < b.rLow ? b.rLow : x; });
  }
  // The limits are shown in the output's unit, so their item is told once the base has handled the
  // change.
  if (changes & change::Unit) InterfaceItems()->AttributeChanged("Limits", QStringLiteral("Unit"));
}

uint32_t TIOClipper::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  double bounds[2];
  // The array is filled only by a complete read, so a missing or short record leaves the current
  // bounds. A stored pair passes the same check as one set by hand.
  if (TIFFHelper(AIFF, AChunk).ReadN("BNDS", bounds, kClipBoundsRecordSize) == kClipBoundsRecordSize)
    SetClipBounds(bounds[0], bounds[1]);
  return result;
}

uint32_t TIOClipper::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  // Low comes before high, the order in which the loader hands them to SetClipBounds.
  const double bounds[2] = {FClipBounds.rLow, FClipBounds.rHigh};
  TIFFHelper(AIFF, AChunk).Write("BNDS", bounds, kClipBoundsRecordSize);
  return result;
}

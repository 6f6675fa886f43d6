/*
 * Runs a clipper worker as a signal block with one input-driven output and publishes its bounds as
 * a single range. The worker holds the only copy of the bounds. The limit setters, the published
 * property and stream loading all go through SetClipBounds, which checks the pair, stores it and
 * then announces the change.
 */
#include "analysis/shaping/clipper_display_block.h"

#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/range_variant.h"
#include "objectmodel/items/ui_categories.h"
#include "processing/selfcomputing/classic_block.h"
#include "signals/outputs.h"

namespace ioClipper {

namespace {
constexpr int32_t kDisplayClipperHelpContext = 664, kDisplayClipperImageIndex = 295;
constexpr uint32_t kDisplayClipBoundsSize = 16;
}  // namespace

// The cast relies on the factory handed to the base, which makes a TWorkerClipper; changing one
// means changing the other.
TIOClipper::TIOClipper(IInterface* controller)
    : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerClipper>()); }),
      FWorkerClipper(static_cast<TWorkerClipper*>(Worker())) {
  SetNameID(KXID_CLIPPER);
  SetDescriptionID(KXID_CLIPPER_DESCRIPTION);
  SetHelpContext(kDisplayClipperHelpContext);
  FImageIndex = kDisplayClipperImageIndex;
  TCustomBaseOutput* output = GetOutputObj(0);
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"}, true);
  output->SetOutputRangeSnapToStd(true);
  InterfaceItems()->RegisterInterfaceItem(this, "Limits", KXID_LIMITS, kUICategorySettings);
}

bool TIOClipper::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IClipper::IID) return Provide<IClipper>(this, obj);
  return TCustomWorkerSISO::GetOwnInterface(iid, obj);
}

const TPublishedClass* TIOClipper::PublishedClass() const {
  // Built once and shared by all instances, so the property accessors work on the object they are
  // passed and not on the captured one.
  static const TPublishedClass cls = [this] {
    using T = TIOClipper;
    TPublishedClass c(QStringLiteral("TIOClipper"), TCustomWorkerSISO::PublishedClass());
    c.Publish<T>()
        .Property(
            "Limits", TypeInfoVariant(), [](const T& s) { return s.GetLimits(); },
            [](T& s, const QVariant& v) { s.SetLimits(v); })
        .Property("LimitsUnit", [](const T& s) { return const_cast<T&>(s).GetLimitsUnit(); });
    return c;
  }();
  return &cls;
}

void TIOClipper::SetClipBounds(double rMin, double rMax) {
  // Written as a negation so that a NaN bound is refused too. With bounds -1..1, SetMinLimit(2)
  // does nothing because 2 < 1 fails; a move to 2..3 needs both bounds in one call, or the maximum
  // first.
  if (!(rMin < rMax)) return;
  if (rMin == FWorkerClipper->ClipMin() && rMax == FWorkerClipper->ClipMax()) return;
  // Both bounds are stored before anyone is told, so a recomputation never sees a new minimum with
  // an old maximum.
  FWorkerClipper->SetClipMin(rMin);
  FWorkerClipper->SetClipMax(rMax);
  InterfaceItems()->Changed("Limits");
  SettingsChanged(this);
}

QVariant TIOClipper::GetLimits() const { return VarRangeCreate(FWorkerClipper->ClipMin(), FWorkerClipper->ClipMax()); }

void TIOClipper::SetLimits(const QVariant& value) {
  const TRangeData range = VarAsRange(value);
  SetClipBounds(range.Low(), range.High());
}

QString TIOClipper::GetLimitsUnit() { return GetOutputObj(0)->GetUnit(); }

void TIOClipper::SourceChanged(ISource* source, uint32_t changes) {
  TCustomWorkerSISO::SourceChanged(source, changes);
  // Limits are shown in the output's unit, so a new source unit alters that attribute although the
  // bounds keep their numbers.
  if (changes & change::Unit) InterfaceItems()->AttributeChanged("Limits", QStringLiteral("Unit"));
}

uint32_t TIOClipper::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWorkerSISO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  double bounds[2];
  // Anything but a full 16-byte read keeps the current bounds, and a pair that is read must still
  // pass the check in SetClipBounds.
  if (TIFFHelper(AIFF, AChunk).ReadN("BNDS", bounds, kDisplayClipBoundsSize) == kDisplayClipBoundsSize)
    SetClipBounds(bounds[0], bounds[1]);
  return result;
}

uint32_t TIOClipper::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomWorkerSISO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  const double bounds[2] = {FWorkerClipper->ClipMin(), FWorkerClipper->ClipMax()};
  TIFFHelper(AIFF, AChunk).Write("BNDS", bounds, kDisplayClipBoundsSize);
  return result;
}

}  // namespace ioClipper

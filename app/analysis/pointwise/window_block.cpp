/*
 * Multiplies each new time record by the selected window and fits the output range to the result.
 * Window type, alpha and normalisation are shared by the range step and the sample step, so both
 * must see the same settings. A new type or normalisation goes through Recompute, which announces
 * the connected source's data and range again; loading uses the same setters as the interface.
 */
#include "analysis/pointwise/window_block.h"

#include "arrays/lib_korvex_m.h"
#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "processing/fourier/windows.h"
#include "processing/processing_registration.h"
#include "signals/outputs.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t kWindowBlockHelpContext = 1438, kWindowBlockImageIndex = 314;
constexpr double kWindowBlockGaussianAlpha = 7;
// The flat-top window dips below zero by this fraction of its peak.
constexpr double kFlatTopUndershoot = -0.070560988608056;
}  // namespace

TIOWindow::TIOWindow(IInterface* controller) : TBufferedMIMO(controller) {
  StartLibKorvexM();
  EventSink().SetWaitOnAll(false);
  FImageIndex = kWindowBlockImageIndex;
  SetSupportedDataTypesSI(0x80000);
  SetNameID(KXID_WINDOW);
  SetDescriptionID(KXID_WINDOW_DESCRIPTION);
  SetHelpContext(kWindowBlockHelpContext);
  TCustomOutput* output = AddOutput(0x80000);
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"}, true);
  output->SetOutputRangeSnapToStd(true);
}

const TPublishedClass* TIOWindow::PublishedClass() const {
  // Built on the first call and shared by all instances. Only the inherited table is reached
  // through this, so the entries must take their object as a parameter and not capture it.
  static const TPublishedClass cls = [this] {
    using T = TIOWindow;
    TPublishedClass c(QStringLiteral("TIOWindow"), TCustomMIMO::PublishedClass());
    c.Publish<T>()
        .Property(
            "WindowType", TypeInfoWindowType(), [](const T& s) { return int32_t(s.FWindowType); },
            [](T& s, int32_t v) { s.SetWindowType(TWindowType(v)); })
        .Property(
            "WindowGaussianParamAlpha", [](const T& s) { return s.FWindowParam1; },
            [](T& s, double v) { s.SetWindowGaussianParamAlpha(v); })
        .Property(
            "Normalization", [](const T& s) { return s.FNormalization; }, [](T& s, bool v) { s.SetNormalization(v); });
    return c;
  }();
  return &cls;
}

void TIOWindow::CreateObjects() {
  TCustomMIMO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->RegisterInterfaceItem(this, "WindowType", KXID_WINDOW_TYPE, kUICategorySettings);
  auto* alpha = dynamic_cast<TKxPropertyObject*>(
      items->RegisterInterfaceItem(this, "WindowGaussianParamAlpha", KXID_GAUSSIAN_WINDOW_ALPHA, kUICategorySettings));
  // The minimum of 2 is an attribute of the interface item. The setter itself also takes smaller
  // values, such as the 0 that loading passes on.
  alpha->AddAttributeFloatMin(2);
  alpha->AddAttributeControlIsSub(true);
  // Hidden at first because the default type is Hanning; SetWindowType shows it for the Gaussian
  // window.
  items->SetVisible("WindowGaussianParamAlpha", false);
  items->RegisterInterfaceItem(this, "Normalization", KXID_NORMALIZATION, kUICategorySettings);
}

bool TIOWindow::Compatible(ISource* source) { return source->GetDomain() == dmTime && TCustomMIMO::Compatible(source); }

// The output stays in the time domain whatever the source says.
void TIOWindow::SourceConnected() { ConnectClassicSource(false); }

void TIOWindow::Recompute() {
  // Both flags are needed: the window changes the samples, and the normalisation factor changes
  // the range. Without a source there is nothing to recompute.
  if (GetSourceCount() > 0) EventSink().PretendChanges(GetSource(0).get(), change::NewData | change::OutputRange);
}

void TIOWindow::SetWindowType(TWindowType value) {
  if (value == FWindowType) return;
  FWindowType = value;
  // Each switch to the Gaussian window resets alpha to 7, ahead of Recompute so that the new value
  // is used. A caller that wants another alpha must set it after the type.
  if (value == wtGaussian) SetWindowGaussianParamAlpha(kWindowBlockGaussianAlpha);
  Recompute();
  InterfaceItems()->SetVisible("WindowGaussianParamAlpha", value == wtGaussian);
  InterfaceItems()->Changed("WindowType");
}

void TIOWindow::SetWindowGaussianParamAlpha(double value) {
  TUsageStatistics::TraceValue(GetTraceName() + ".WindowParam1", value);
  if (value == FWindowParam1) return;  // a NaN never equals: it counts as a change
  FWindowParam1 = value;
  InterfaceItems()->Changed("WindowGaussianParamAlpha");
}

void TIOWindow::SetNormalization(bool value) {
  if (value == FNormalization) return;
  FNormalization = value;
  Recompute();
  InterfaceItems()->Changed("Normalization");
}

void TIOWindow::SourceChanged(ISource* source, uint32_t changes) {
  TCustomMIMO::SourceChanged(source, changes & ~change::OutputRange);
  // A new size counts as a range change too, because the normalisation factor depends on the
  // number of samples.
  if (changes & (change::OutputRange | change::DataSize)) {
    double lo = source->GetMinVal(), hi = source->GetMaxVal();
    if (FWindowType != wtRectangle && FNormalization) {
      // A negative size is raised to 0 before the cast, which would otherwise turn it into a huge
      // unsigned count.
      const double factor =
          WindowNormalisationFactor(FWindowType, uint64_t(std::max<int64_t>(source->GetDataSize(), 0)), FWindowParam1);
      lo *= factor;
      hi *= factor;
    }
    if (FWindowType == wtFlatTop) {
      // The window's negative lobes flip a sample's sign, so each limit must also cover about 7 %
      // of the opposite one: a range of 0 to 10 becomes about -0.706 to 10, while -10 to 10 stays
      // as it is.
      lo = std::min(lo, kFlatTopUndershoot * hi);
      hi = std::max(hi, kFlatTopUndershoot * lo);
    }
    GetOutputObj(0)->SetMinMaxVal(lo, hi, false);
  }
  if (changes & change::NewData) {
    NewData(source);
    // Raised after the buffer has been filled, so that whoever reads it on this change finds the
    // finished record.
    GetOutputObj(0)->Changed(change::FinalPart);
  }
}

void TIOWindow::NewData(ISource* source) {
  // The shorter of buffer and source sets the count, so neither is overrun; buffer samples beyond
  // it keep their values.
  const int64_t n = std::min(FData.Size(), source->GetDataSize());
  const auto* x = static_cast<const double*>(SourceDataPointer(source));
  if (n <= 0 || !x) return;
  ApplyWindow(x, FData.Data().data(), uint64_t(n), FWindowType, FNormalization, FWindowParam1);
}

uint32_t TIOWindow::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  // The type must come before alpha, since switching to the Gaussian window sets alpha to 7 and
  // would overwrite the stored value.
  SetWindowType(WindowTypeToFourierWindow(int32_t(h.ReadDWORD("FWND", 0))));
  const double alpha = h.ReadDouble("FWP1", 0);
  // An infinite or NaN alpha in the stream is replaced by 0 and does not reach the window
  // parameter.
  SetWindowGaussianParamAlpha(std::isfinite(alpha) ? alpha : 0);
  SetNormalization(h.ReadWord("NORM", 0) != 0);
  return result;
}

uint32_t TIOWindow::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  TIFFHelper h(AIFF, AChunk);
  h.WriteLongInt("FWND", int32_t(FWindowType));
  h.WriteDouble("FWP1", FWindowParam1);
  h.WriteWordBool("NORM", FNormalization);
  return result;
}

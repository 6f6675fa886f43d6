/*
 * Compares samples of the source with a reference and puts out either the sample or the reference
 * (cmValue), or 1 or 0 (cmBinary). SourceChanged directs the work: new data goes to NewData, while
 * range and unit are handled according to the mode. The setters store their value first and then
 * have Recompute raise a change for the source, so a new setting is applied to data already there.
 * Loading goes through the same setters.
 */
#include "analysis/shaping/comparator_block.h"

#include "analysis/pointwise/sample_map.h"
#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/outputs.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int32_t kComparatorHelpContext = 1290, kComparatorImageIndex = 268;
// Mode and comparison take 4 bytes each and the reference 8; load and save share this layout.
constexpr uint32_t kComparatorRecordSize = 16;
}  // namespace

TIOComparator::TIOComparator(IInterface* controller) : TBufferedMIMO(controller) {
  EventSink().SetWaitOnAll(false);
  FImageIndex = kComparatorImageIndex;
  SetSupportedDataTypesSI(0x80000);
  SetNameID(KXID_COMPARATOR);
  SetDescriptionID(KXID_COMPARATOR_DESCRIPTION);
  SetHelpContext(kComparatorHelpContext);
  TCustomOutput* output = AddOutput(0x80000);
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"}, true);
  output->SetOutputRangeSnapToStd(true);
}

const TPublishedClass* TIOComparator::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIOComparator;
    TPublishedClass c(QStringLiteral("TIOComparator"), TCustomMIMO::PublishedClass());
    c.Publish<T>()
        .Property(
            "Mode", TypeInfoComparatorMode(), [](const T& s) { return int32_t(s.FMode); },
            [](T& s, int32_t v) { s.SetMode(TComparatorMode(v)); })
        .Property(
            "Comparison", TypeInfoComparatorComparison(), [](const T& s) { return int32_t(s.FComparison); },
            [](T& s, int32_t v) { s.SetComparison(TComparatorComparison(v)); })
        .Property(
            "Reference", [](const T& s) { return s.FReference; }, [](T& s, double v) { s.SetReference(v); })
        .Property("ReferenceUnit", [](const T& s) { return const_cast<T&>(s).ReferenceUnit(); });
    return c;
  }();
  return &cls;
}

void TIOComparator::CreateObjects() {
  TCustomMIMO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  // These names are the strings the setters pass to Changed and the published properties carry, so
  // rename them together.
  items->RegisterInterfaceItem(this, "Mode", KXID_MODE_10036A, kUICategorySettings);
  items->RegisterInterfaceItem(this, "Comparison", KXID_COMPARISON, kUICategorySettings);
  items->RegisterInterfaceItem(this, "Reference", KXID_MEMORY_HOLD, kUICategorySettings);
}

// Volt stands in until a source is connected.
QString TIOComparator::ReferenceUnit() {
  const ComPtr<ISource> source = GetSource(0);
  return source ? source->GetUnit() : UnitVolt;
}

// Without a source there is nothing to recompute; the stored setting is then used when data
// arrives.
void TIOComparator::Recompute(uint32_t changes) {
  if (GetSourceCount() > 0) EventSink().PretendChanges(GetSource(0).get(), changes);
}

void TIOComparator::SetMode(TComparatorMode value) {
  if (value == FMode) return;
  FMode = value;
  if (GetSourceCount() > 0) {
    TCustomBaseOutput* output = GetOutputObj(0);
    // Binary output has the fixed range 0..1 and no unit. Both are set here because SourceChanged
    // withholds the source's range and unit from the base in this mode.
    if (value == cmBinary) {
      output->SetOutputRangeSnapToStd(false);
      output->SetMinMaxVal(0, 1, false);
      output->SetUnit(QString());
    } else {
      output->SetOutputRangeSnapToStd(true);
    }
    // Unit and range are raised along with the data so that a return to cmValue picks up the
    // source's unit and range again, replacing the binary ones.
    Recompute(change::NewData | change::Unit | change::OutputRange);
  }
  InterfaceItems()->Changed("Mode");
}

void TIOComparator::SetComparison(TComparatorComparison value) {
  if (value == FComparison) return;
  FComparison = value;
  Recompute(change::NewData);
  InterfaceItems()->Changed("Comparison");
}

void TIOComparator::SetReference(double value) {
  if (value == FReference) return;  // a NaN never equals: it counts as a change
  FReference = value;
  Recompute(change::NewData);
  InterfaceItems()->Changed("Reference");
}

void TIOComparator::SourceChanged(ISource* source, uint32_t changes) {
  // The flags in own are kept from the base, which would otherwise handle them as for a plain
  // source. The range is withheld in both modes, the unit only in cmBinary.
  const uint32_t own = FMode == cmBinary ? change::OutputRange | change::Unit : change::OutputRange;
  TCustomMIMO::SourceChanged(source, changes & ~own);
  if (changes & change::NewData) NewData(source);
  // The reference can itself appear in the output, so the range is widened to include it: a source
  // range of -1..1 with reference 2 gives -1..2.
  if ((changes & change::OutputRange) && FMode == cmValue)
    GetOutputObj(0)->SetMinMaxVal(std::min(source->GetMinVal(), FReference), std::max(source->GetMaxVal(), FReference),
                                  false);
  if (changes & change::Unit) InterfaceItems()->AttributeChanged("Reference", QStringLiteral("Unit"));
}

void TIOComparator::NewData(ISource* source) {
  const double r = FReference;
  const bool higher = FComparison == ccHigherThan;
  // NaN fails both comparisons.
  const auto holds = [r, higher](double x) { return higher ? x >= r : r > x; };
  if (FMode == cmValue)
    MapSourceSamples(FData, source, [&](double x) { return holds(x) ? x : r; });
  else
    MapSourceSamples(FData, source, [&](double x) { return holds(x) ? 1.0 : 0.0; });
}

uint32_t TIOComparator::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  uint8_t record[kComparatorRecordSize];
  // The record starts out with the current settings, so whatever ReadN leaves unwritten sets them
  // to the values they already have.
  uint32_t mode = FMode, comparison = FComparison;
  std::memcpy(record, &mode, 4);
  std::memcpy(record + 4, &comparison, 4);
  std::memcpy(record + 8, &FReference, 8);
  TIFFHelper(AIFF, AChunk).ReadN("COMP", record, kComparatorRecordSize);
  double reference;
  // Copied bytewise because the record is a plain byte array. The ordinals are unsigned, so a
  // stored negative one turns into a large number and fails the checks below.
  std::memcpy(&mode, record, 4);
  std::memcpy(&comparison, record + 4, 4);
  std::memcpy(&reference, record + 8, 8);
  // Ordinals outside the enumerations keep the current value.
  if (mode <= cmBinary) SetMode(TComparatorMode(mode));
  if (comparison <= ccLowerThan) SetComparison(TComparatorComparison(comparison));
  SetReference(reference);
  return result;
}

uint32_t TIOComparator::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  uint8_t record[kComparatorRecordSize];
  // Widened to 32 bits so that each takes exactly the 4 bytes the load expects, whatever size the
  // enumerations have.
  const uint32_t mode = FMode, comparison = FComparison;
  std::memcpy(record, &mode, 4);
  std::memcpy(record + 4, &comparison, 4);
  std::memcpy(record + 8, &FReference, 8);
  TIFFHelper(AIFF, AChunk).Write("COMP", record, kComparatorRecordSize);
  return result;
}

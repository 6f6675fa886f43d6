/*
 * Measures how far input B lags behind input A and outputs it as one value in the chosen unit.
 * Source changes arrive in SourcesChanged, which updates the output's timing and runs Measure:
 * detect levels if asked, find crossings, compare periods, convert the mean delay. A setting
 * changed by hand takes the same path, because Recompute pretends a change of source A.
 * FInternalPropertyChange marks changes made by detection and loading, which must neither switch
 * detection off nor request another measurement.
 */
#include "analysis/measurements/phase_difference_block.h"

#include "analysis/measurements/phase_crossings.h"
#include "core/iff/iff_helper.h"
#include "core/objects/numeric_helpers.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/text_format.h"
#include "objectmodel/values/unit_constants.h"
#include "processing/processing_block_constants.h"
#include "processing/selfcomputing/classic_block.h"
#include "signals/outputs.h"
#include "workers/bridges/value_range.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>

namespace {

constexpr int32_t kPhaseHelpContext = 1444, kPhaseImageIndex = 304;
constexpr int32_t kLevelHistogramBins = 50;
// The largest difference of B's frequency from A's, relative to A's, that still gives a phase.
constexpr double kFrequencyTolerance = 0.001;
// Four doubles and a 16-bit switch: 4 * 8 + 2 = 34 bytes.
constexpr uint32_t kPhaseRecordSize = 34;
// The changes that can move the start or end of a source's record, from which the output's timing
// is derived.
constexpr uint32_t kTimingChanges =
    change::SampleFrequency | change::DataSize | change::PreSamples | change::StartValue;
// Records from this length on have their inputs searched on two threads: starting one costs
// tens of microseconds, a search of a million samples about a millisecond.
constexpr int64_t kSideBySideSamples = int64_t(1) << 20;
// Indexed by input, A first; the texts must match the published property names.
const char* const kLevelItems[2] = {"LevelA", "LevelB"};
const char* const kHysteresisItems[2] = {"HysteresisA", "HysteresisB"};

// The range of each phase unit's values.
bool PhaseRange(const QString& unit, TBounds& range) {
  // The limits are what PhaseInUnit gives for half a period either way, such as 360 * 0.5 = 180;
  // the cosine of the empty unit spans -1 to 1 by itself. For another unit range stays untouched,
  // and SetUnit then keeps the output's limits.
  if (unit == UnitDegree)
    range = {-180, 180};
  else if (unit == UnitRadian)
    range = {-M_PI, M_PI};
  else if (unit == UnitPiRadian || unit.isEmpty())
    range = {-1, 1};
  else
    return false;
  return true;
}

// Also true when either side is NaN, so a NaN never counts as unchanged.
bool DoubleDiffers(double a, double b) { return !(a == b); }

// Runs search for input 0 and input 1, side by side on two threads when asked; an error of
// either reaches the caller, input 0's first.
template <class F>
void ForBothInputs(bool sideBySide, F&& search) {
  if (!sideBySide) {
    search(0);
    search(1);
    return;
  }
  // Both calls may run at once, so search may write only to its own input's data. If search(0)
  // throws, the destructor of the future waits for the second thread first, so search is still
  // alive while that thread uses it. Otherwise get() passes on an error of input 1.
  auto second = std::async(std::launch::async, [&search] { search(1); });
  search(0);
  second.get();
}

}  // namespace

TIOPhaseDiff::TIOPhaseDiff(IInterface* controller) : TCustomMeasurementIO(controller) {
  EventSink().SetWaitOnAll(true);
  SetMaxSourceCount(2);
  FImageIndex = kPhaseImageIndex;
  SetSupportedDataTypesSI(0x80000);
  SetNameID(KXID_PHASE_DIFFERENCE);
  SetDescriptionID(KXID_PHASE_DIFFERENCE_DESCRIPTION);
  SetHelpContext(kPhaseHelpContext);
  TCustomOutput* output = AddOutput(0x80000);
  output->SetUnit(UnitDegree);
  // The same limits PhaseRange gives for degrees; SetUnit, which would apply them, is not called
  // here.
  output->SetMinMaxVal(-180, 180, false);
}

const TPublishedClass* TIOPhaseDiff::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIOPhaseDiff;
    TPublishedClass c(QStringLiteral("TIOPhaseDiff"), TCustomMIMO::PublishedClass());
    c.Publish<T>()
        .Property("Status", &T::Status)
        .Property("LevelA", &T::LevelA, &T::SetLevelA)
        .Property("LevelB", &T::LevelB, &T::SetLevelB)
        .Property("HysteresisA", &T::HysteresisA, &T::SetHysteresisA)
        .Property("HysteresisB", &T::HysteresisB, &T::SetHysteresisB)
        .Property("AutoDetectLevels", &T::AutoDetectLevels, &T::SetAutoDetectLevels)
        .Property("LevelAUnit", [](const T& s) { return const_cast<T&>(s).GetUnitByIndex(0); })
        .Property("HysteresisAUnit", [](const T& s) { return const_cast<T&>(s).GetUnitByIndex(0); })
        .Property("LevelBUnit", [](const T& s) { return const_cast<T&>(s).GetUnitByIndex(1); })
        .Property("HysteresisBUnit", [](const T& s) { return const_cast<T&>(s).GetUnitByIndex(1); })
        .Property(
            "Unit_", [](const T& s) { return const_cast<T&>(s).Unit_(); }, &T::SetUnit)
        .Method("SwapInputs", &T::SwapInputs);
    return c;
  }();
  return &cls;
}

void TIOPhaseDiff::CreateObjects() {
  TCustomMeasurementIO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  // The callers below use the result directly, so each name has to yield a property item.
  const auto item = [&](const char* name, const QString& text) {
    return dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, name, text, kUICategorySettings));
  };
  item("Status", UIString(KXID_STATUS));
  for (const char* name : kLevelItems)
    item(name, UIString(KXID_LEVEL_1003D5) + (name == kLevelItems[0] ? " (A)" : " (B)"))
        ->AddAttributeAllowedSet(QList<double>{0});
  for (const char* name : kHysteresisItems) {
    auto* hysteresis = item(name, UIString(KXID_HYSTERESIS_10025C) + (name == kHysteresisItems[0] ? " (A)" : " (B)"));
    hysteresis->AddAttributeFloatMin(0);
    hysteresis->AddAttributeAllowedSet(QList<double>{0.001, 0.002, 0.005, 0.01, 0.02, 0.05});
  }
  item("AutoDetectLevels", UIString(KXID_DETECT_LEVELS_AUTOMATICALLY_100555))->AddAttributeControlIsSub(true);
  items->RegisterInterfaceItem(this, "SwapInputs", KXID_SWAP_INPUTS, kUICategorySettings);
  // Starts disabled, as there are no two sources yet; UpdateSwapEnabled follows the source count
  // from then on.
  items->SetEnabled(QStringLiteral("SwapInputs"), false);
  auto* unit = item("Unit_", UIString(KXID_UNIT));
  unit->AddAttributeAllowedSetVariant(QVariantList{UnitDegree, UnitRadian, UnitPiRadian, UnitEmpty});
  unit->AddAttributeValueAliasesVariant(QVariantList{UnitEmpty}, QStringList{QStringLiteral("cos(Phi)")});
  // Only the four units that PhaseInUnit converts are offered: any other would output the bare
  // fraction of a period.
  unit->AddAttributeUserDefinedAllowed(false);
  unit->AddAttributeControlId(TControlID(2));
  unit->AddAttributeControlButtonsPerRow(4);
}

// The output holds the unit and the block keeps no copy that could differ from it.
QString TIOPhaseDiff::Unit_() { return GetOutputObj(0)->GetUnit(); }

// Crossing times need a time axis, so a source of another domain is refused before the base is
// asked.
bool TIOPhaseDiff::Compatible(ISource* source) {
  return source->GetDomain() == dmTime && TCustomMeasurementIO::Compatible(source);
}

QString TIOPhaseDiff::GetInputName(int32_t index, int32_t, TNameFlags) {
  if (index == 0) return QStringLiteral("A");
  if (index == 1) return QStringLiteral("B");
  return QString();
}

// ---- settings ----

void TIOPhaseDiff::SetLevel(int32_t input, double value) {
  if (!DoubleDiffers(value, FLevels[input])) return;
  FLevels[input] = value;
  if (!FInternalPropertyChange) {
    // Detection has to go off before the new measurement, which would otherwise replace the value
    // just set by a detected one. Switching it off does not recompute by itself, so one
    // measurement is requested, not two.
    SetAutoDetectLevels(false);
    Recompute();
  }
  // Reported for internal changes too, so that detected and loaded levels show in the item.
  InterfaceItems()->Changed(QString::fromLatin1(kLevelItems[input]));
}

void TIOPhaseDiff::SetHysteresis(int32_t input, double value) {
  // Written as a negated comparison so that NaN is refused along with negative values.
  if (!(value >= 0) || !DoubleDiffers(value, FHystereses[input])) return;
  FHystereses[input] = value;
  if (!FInternalPropertyChange) {
    SetAutoDetectLevels(false);
    Recompute();
  }
  InterfaceItems()->Changed(QString::fromLatin1(kHysteresisItems[input]));
}

void TIOPhaseDiff::SetAutoDetectLevels(bool value) {
  if (value == FAutoDetectLevels) return;
  FAutoDetectLevels = value;
  // Switching off needs no new measurement: the levels detected last stay in force and the result
  // still fits them.
  if (value && !FInternalPropertyChange) Recompute();
  InterfaceItems()->Changed(QStringLiteral("AutoDetectLevels"));
}

void TIOPhaseDiff::SetUnit(const QString& value) {
  TCustomBaseOutput* output = GetOutputObj(0);
  if (output->GetUnit() == value) return;
  // Held so that listeners do not meet the new unit together with the limits of the old one.
  output->HoldChanges(false);
  output->SetUnit(value);
  TBounds range;
  if (PhaseRange(value, range)) output->SetMinMaxVal(range.rLow, range.rHigh, false);
  // The stored value was converted for the old unit: 90 degrees would otherwise be read as 90 rad.
  if (!FInternalPropertyChange) Recompute();
  output->ReleaseChanges();
  InterfaceItems()->Changed(QStringLiteral("Unit_"));
}

void TIOPhaseDiff::SwapInputs() {
  if (GetSourceCount() != 2) return;
  // Levels and hystereses are not exchanged here: they belong to the input, not to the source.
  // With detection on, the new measurement replaces them anyway.
  ExchangeSources(0, 1);
  Recompute();
}

void TIOPhaseDiff::Recompute() {
  // Going through the event sink instead of calling Measure keeps the timing update, the held
  // changes and the error handling in one place. One source is enough, since SourcesChanged
  // combines the changes of both.
  if (GetSourceCount() == 2) EventSink().PretendChanges(GetSource(0).get(), kAllButContinuation);
}

// ---- sources ----

void TIOPhaseDiff::UpdateSwapEnabled() {
  InterfaceItems()->SetEnabled(QStringLiteral("SwapInputs"), GetSourceCount() == 2);
}

void TIOPhaseDiff::ReportLevelUnits(int32_t input) {
  InterfaceItems()->AttributeChanged(QString::fromLatin1(kLevelItems[input]), QStringLiteral("Unit"));
  InterfaceItems()->AttributeChanged(QString::fromLatin1(kHysteresisItems[input]), QStringLiteral("Unit"));
}

void TIOPhaseDiff::SourceConnected() {
  UpdateSwapEnabled();
  // The source just connected is the last one. Pretending that everything about it changed makes
  // SourcesChanged treat it like a source with new data.
  EventSink().PretendChanges(GetSource(GetSourceCount() - 1).get(), kAllButContinuation);
  TCustomMeasurementIO::SourceConnected();
}

void TIOPhaseDiff::SourceDisconnected() {
  TCustomMeasurementIO::SourceDisconnected();
  UpdateSwapEnabled();
  // No phase without two signals; no change of the sources is left to tell the measurement.
  if (GetSourceCount() < 2) ClearMeasurement();
  InterfaceItems()->AttributeChanged(QStringLiteral("LevelA"), QStringLiteral("Unit"));
  // With one source left, input B has lost the unit it had. With none left, B had no unit before
  // either, so only A's is reported.
  if (GetSourceCount() >= 1) InterfaceItems()->AttributeChanged(QStringLiteral("LevelB"), QStringLiteral("Unit"));
}

// ---- the measurement ----

void TIOPhaseDiff::SourcesChanged(void*) {
  TSourceEventsMultiSink& sink = EventSink();
  // Gives 0 for a source the sink does not know, so it counts as unchanged.
  const auto changesOf = [&](int32_t k) {
    const int32_t index = sink.IndexOf(GetSource(k).get());
    return index >= 0 ? sink.SourceChanges(index) : 0u;
  };
  const int32_t count = GetSourceCount();
  if (count >= 1 && (changesOf(0) & change::Unit)) ReportLevelUnits(0);
  if (count >= 2 && (changesOf(1) & change::Unit)) ReportLevelUnits(1);
  const uint32_t changes = sink.GetORedChanges();
  // The changes per source and their union have to be read before this, as they are gone
  // afterwards. Clearing comes before the early return, so no change stays behind when an input is
  // missing.
  sink.ClearChanges();
  if (count != 2) {
    ClearMeasurement();
    return;
  }
  TCustomBaseOutput* output = GetOutputObj(0);
  output->HoldChanges(false);
  if (changes & kTimingChanges) UpdateOutputTiming();
  if (changes & change::NewData) {
    // An error, such as a status raised by the crossing search, becomes the status text and
    // empties the output. It must not leave this method, or ReleaseChanges would be skipped and
    // the output would stay held.
    try {
      Measure();
    } catch (const std::exception& e) {
      FStatus = QString::fromUtf8(e.what());
      ClearValue();
    }
  }
  output->ReleaseChanges();
}

void TIOPhaseDiff::ClearMeasurement() {
  FStatus.clear();
  ClearValue();
}

void TIOPhaseDiff::UpdateOutputTiming() {
  ISource* a = GetSource(0).get();
  ISource* b = GetSource(1).get();
  TCustomBaseOutput* output = GetOutputObj(0);
  // The single output sample covers the time both records share. A from 0 to 10 s and B from 2 to
  // 12 s give a start of 2 and a frequency of 1 / 8 = 0.125 Hz. Without an overlap the former
  // frequency stays, which avoids a zero or negative duration.
  const double start = std::max(SourceFirstSampleTime(a), SourceFirstSampleTime(b));
  const double end = std::min(SourceEndTime(a), SourceEndTime(b));
  output->SetStartVal(start);
  if (end > start) output->SetSampleFrequency(1 / (end - start));
}

void TIOPhaseDiff::ApplyDetectedLevels(int32_t input, const TBounds& full, const TBounds& levels) {
  // When no usable levels were found, the input keeps its present level and hysteresis.
  if (!IsValidBounds(full) || !IsValidBounds(levels)) return;
  // Without this mark SetLevel would switch detection off and request another measurement from
  // inside the running one.
  FInternalPropertyChange = true;
  SetLevel(input, RoundInRange(full, levels, 0.5, 3));
  SetHysteresis(input, RoundRangeFraction(full, levels, 0.05, 3));
  FInternalPropertyChange = false;
}

void TIOPhaseDiff::Measure() {
  ISource* sources[2] = {GetSource(0).get(), GetSource(1).get()};
  // The searches read only samples, so long records of the two inputs are searched side by side.
  const bool sideBySide = std::min(sources[0]->GetDataSize(), sources[1]->GetDataSize()) >= kSideBySideSamples;
  if (FAutoDetectLevels) {
    // Only the search itself runs side by side. Reading the sources and applying the levels stay
    // on this thread, because the setters report item changes and share FInternalPropertyChange.
    const TSourceLevelSamples samples[2] = {SourceLevelSamples(sources[0]), SourceLevelSamples(sources[1])};
    TBounds levels[2];
    ForBothInputs(sideBySide, [&](int32_t k) {
      levels[k] = SearchSourceLevels(samples[k], kLevelsPercentiles, kLevelHistogramBins);
    });
    for (int32_t k = 0; k < 2; ++k) ApplyDetectedLevels(k, samples[k].full, levels[k]);
  }
  // Everything one search needs, copied before a second thread starts so that the searches do not
  // touch the sources or the block. It is filled after the detection, so it holds the levels just
  // found.
  struct TCrossingSearch {
    const double* samples;
    int64_t size;
    double level, hysteresis, firstTime, sampleFrequency;
  } searches[2];
  for (int32_t k = 0; k < 2; ++k)
    searches[k] = {static_cast<const double*>(SourceDataPointer(sources[k])),
                   sources[k]->GetDataSize(),
                   FLevels[k],
                   FHystereses[k],
                   SourceFirstSampleTime(sources[k]),
                   sources[k]->GetSampleFrequency()};
  std::vector<double> crossings[2];
  ForBothInputs(sideBySide, [&](int32_t k) {
    const TCrossingSearch& search = searches[k];
    // An input without samples keeps an empty list, which gives period 0 and so ends in the
    // no-period status below.
    if (search.samples && search.size > 0)
      crossings[k] = RisingCrossingTimes(search.samples, uint64_t(search.size), search.level, search.hysteresis,
                                         search.firstTime, search.sampleFrequency);
  });
  const double periodA = CrossingPeriod(crossings[0]), periodB = CrossingPeriod(crossings[1]);
  // The periods are tested first, so the division is not by 0. With A at 1000 Hz, B at 1000.5 Hz
  // differs by about 0.0005 and passes, while 1002 Hz differs by about 0.002 and is refused: the
  // delay would drift from pair to pair.
  if (periodA <= 0 || periodB <= 0 || std::abs(periodB - periodA) / periodA > kFrequencyTolerance) {
    if (periodA > 0 && periodB > 0)
      FStatus = FormatText(
          UIString(KXID_PHASE_FREQUENCY_MISMATCH),
          {FloatToEngString(1 / periodA, 6, 3, 0) + UnitHertz, FloatToEngString(1 / periodB, 6, 3, 0) + UnitHertz});
    else
      FStatus = UIString(KXID_PHASE_NO_PERIOD);
    ClearValue();
    return;
  }
  // Two valid periods do not ensure a pair: one record may end well before the other begins.
  const std::optional<double> fraction = MeanDelayFraction(crossings[0], crossings[1], periodA);
  if (!fraction) {
    ClearValue();
    return;
  }
  const QString unit = Unit_();
  const double phase = PhaseInUnit(*fraction, unit);
  // The text is rounded to two decimals, the output value is not.
  FStatus = QString::asprintf("%0.2f", phase) + unit;
  SetValue(phase);
}

// ---- storage ----

uint32_t TIOPhaseDiff::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomMeasurementIO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  uint8_t record[kPhaseRecordSize]{};
  const double values[4] = {FLevels[0], FLevels[1], FHystereses[0], FHystereses[1]};
  std::memcpy(record, values, sizeof values);
  const uint16_t detect = FAutoDetectLevels ? 0xFFFF : 0;
  // Offset 32 is the first byte after the four doubles; loading has to use the same layout.
  std::memcpy(record + 32, &detect, sizeof detect);
  TIFFHelper(AIFF, AChunk).Write("PHDF", record, kPhaseRecordSize);
  return result;
}

uint32_t TIOPhaseDiff::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMeasurementIO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  // One byte more than the record: a longer chunk reads past it and is ignored too.
  uint8_t record[kPhaseRecordSize + 1]{};
  // A missing or shorter record is ignored as well, and the settings stay as they are.
  if (TIFFHelper(AIFF, AChunk).ReadN("PHDF", record, sizeof record) != kPhaseRecordSize) return result;
  double values[4];
  uint16_t detect = 0;
  std::memcpy(values, record, sizeof values);
  std::memcpy(&detect, record + 32, sizeof detect);
  // Set for the whole load: otherwise the first changed level would switch detection off and each
  // setter could request a measurement with half of the settings loaded.
  FInternalPropertyChange = true;
  SetLevelA(values[0]);
  SetLevelB(values[1]);
  // The setters' own checks still apply, so a negative or NaN hysteresis in the record leaves the
  // present one.
  SetHysteresisA(values[2]);
  SetHysteresisB(values[3]);
  // Any nonzero switch counts as on. The loaded levels then hold until the next measurement
  // detects new ones.
  SetAutoDetectLevels(detect != 0);
  FInternalPropertyChange = false;
  return result;
}

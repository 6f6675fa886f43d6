/*
 * Measures the duty cycle of a time signal and puts it out in percent. New data enters through
 * SourceChanged, which decides whether it continues the running stream, and Compute then settles
 * the levels and hands the samples to the tracker that fills the output buffer. Setters go through
 * Change, which stores the value, notifies the item and, where the result depends on it, replays
 * the source as new data. Writing a level or hysteresis ends automatic detection, while Compute
 * and loading write the fields directly to avoid that.
 */
#include "processing/pulse/duty_cycle_block.h"

#include "objectmodel/items/ui_categories.h"
#include "processing/processing_block_constants.h"
#include "processing/processing_registration.h"
#include "processing/pulse/pulse_levels.h"

#include "core/iff/iff_helper.h"
#include "core/objects/numeric_helpers.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/outputs.h"
#include "workers/bridges/value_range.h"

#include <cmath>

namespace {

constexpr int32_t kDutyCycleHelpContext = 672, kDutyCycleImageIndex = 274;

}  // namespace

TIODutyCycle::TIODutyCycle(IInterface* controller) : TBufferedMIMO(controller) {
  FCopyDataDistribution = false;
  EventSink().SetWaitOnAll(false);
  FImageIndex = kDutyCycleImageIndex;
  SetSupportedDataTypesSI(0x80000);
  SetNameID(KXID_DUTY_CYCLE);
  SetDescriptionID(KXID_MEASURES_THE_DUTY_CYCLE_OF);
  SetHelpContext(kDutyCycleHelpContext);
  TCustomOutput* output = AddOutput(0x80000);
  output->SetUnit(UnitPercent);
  output->SetMinMaxVal(0, 100, false);
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"}, true);
  if (auto* range = dynamic_cast<TKxPropertyObject*>(output->InterfaceItems()->InterfaceItemObjectOf("OutputRange"))) {
    range->AddAttributeControlId(TControlID(6));
    range->AddAttributeControlStepAlgorithm(csaFixed);
    range->AddAttributeControlStepFloat(5);
  }
}

bool TIODutyCycle::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIODutyCycle::IID) return Provide<IIODutyCycle>(this, obj);
  return TCustomMIMO::GetOwnInterface(iid, obj);
}

const TPublishedClass* TIODutyCycle::PublishedClass() const {
  // Built once, on the first call, and shared by all instances; this is captured only to reach the
  // published class of the base.
  static const TPublishedClass cls = [this] {
    using T = TIODutyCycle;
    TPublishedClass c(QStringLiteral("TIODutyCycle"), TCustomMIMO::PublishedClass());
    c.Publish<T>()
        .Property("Level", &T::Level, &T::SetLevel)
        .Property("Hysteresis", &T::Hysteresis, &T::SetHysteresis)
        .Property("AutoDetectLevels", &T::AutoDetectLevels, &T::SetAutoDetectLevels)
        .Property("DutyType", TypeInfoDutyType(), &T::DutyType, &T::SetDutyType)
        .Property("TimeOut", &T::TimeOut, &T::SetTimeOut)
        .Property("LevelUnit", [](const T& s) { return const_cast<T&>(s).SourceUnit(); })
        .Property("HysteresisUnit", [](const T& s) { return const_cast<T&>(s).SourceUnit(); });
    return c;
  }();
  return &cls;
}

void TIODutyCycle::CreateObjects() {
  TCustomMIMO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->RegisterInterfaceItem(this, "Level", KXID_LEVEL_1003D5, kUICategorySettings);
  items->RegisterInterfaceItem(this, "Hysteresis", KXID_HYSTERESIS_10025C, kUICategorySettings);
  dynamic_cast<TKxPropertyObject*>(
      items->RegisterInterfaceItem(this, "AutoDetectLevels", KXID_DETECT_LEVELS_AUTOMATICALLY, kUICategorySettings))
      ->AddAttributeControlIsSub(true);
  items->RegisterInterfaceItem(this, "DutyType", KXID_MODE_10036A, kUICategorySettings);
  auto* timeOut = dynamic_cast<TKxPropertyObject*>(
      items->RegisterInterfaceItem(this, "TimeOut", KXID_TIME_OUT_100073, kUICategorySettings));
  // The two special values are shown as words, 0 as off and -1 as automatic; other times are typed
  // in as seconds, which SetTimeOut limits to zero and above.
  timeOut->AddAttributeAllowedSet(QList<double>{0, -1});
  timeOut->AddAttributeValueAliases(QList<double>{0, -1}, QList<uint32_t>{KXID_OFF, KXID_AUTOMATIC_10048B});
  timeOut->AddAttributeUserDefinedAllowed(true);
  timeOut->AddAttributeKxUnit(UnitSecond);
  timeOut->AddAttributeControlId(TControlID(2));
}

QString TIODutyCycle::SourceUnit() {
  const ComPtr<ISource> source = GetSource(0);
  return source ? source->GetUnit() : UnitEmpty;
}

// Only time-domain sources are accepted, as the time-out in seconds is converted to samples with
// the source's sample frequency.
bool TIODutyCycle::Compatible(ISource* source) {
  return source->GetDomain() == dmTime && TCustomMIMO::Compatible(source);
}

void TIODutyCycle::Recompute() {
  // NewData without ContinuationPart reads as the start of a stream in SourceChanged, so automatic
  // levels are detected again as well. Without a source there is nothing to replay, and the
  // setting simply waits for one.
  if (GetSourceCount() > 0) EventSink().PretendChanges(GetSource(0).get(), change::NewData);
}

template <class V>
void TIODutyCycle::Change(V& field, V value, const char* item, bool recompute) {
  TCustomBaseOutput* output = GetOutputObj(0);
  // Held until the end, so the item change and the recomputed data reach the output's listeners
  // together. The field is set first because both the notice and Recompute rely on the new value.
  output->HoldChanges(false);
  field = value;
  InterfaceItems()->Changed(QString::fromLatin1(item));
  if (recompute) Recompute();
  output->ReleaseChanges();
}

void TIODutyCycle::SetLevel(double value) {
  // A level written is a level given, the one in force too: it switches detection off either way.
  SetAutoDetectLevels(false);
  if (value == FLevel) return;  // a NaN never equals: it counts as a change
  Change(FLevel, value, "Level", true);
}

void TIODutyCycle::SetHysteresis(double value) {
  SetAutoDetectLevels(false);
  if (value == FHysteresis) return;
  Change(FHysteresis, value, "Hysteresis", true);
}

void TIODutyCycle::SetAutoDetectLevels(bool value) {
  if (value == FAutoDetectLevels) return;
  FLevelsAutoDetected = false;
  // Recomputes only when switched on: switching off keeps the levels last detected, so the result
  // stays the same.
  Change(FAutoDetectLevels, value, "AutoDetectLevels", value);
}

void TIODutyCycle::SetDutyType(TDutyType value) {
  if (value != FDutyType) Change(FDutyType, value, "DutyType", true);
}

void TIODutyCycle::SetTimeOut(double value) {
  // Accepts -1 and everything from 0 up; -0.5 is refused, and so is a NaN, since both comparisons
  // fail for it.
  if (!(value == -1 || value >= 0) || value == FTimeOut) return;
  Change(FTimeOut, value, "TimeOut", true);
}

void TIODutyCycle::UnitsChanged() {
  InterfaceItems()->AttributeChanged(QStringLiteral("Level"), QStringLiteral("Unit"));
  InterfaceItems()->AttributeChanged(QStringLiteral("Hysteresis"), QStringLiteral("Unit"));
}

void TIODutyCycle::SourceConnected() {
  // Presents the new source as changed in every respect except continuation, so that its data
  // starts a fresh stream.
  EventSink().PretendChanges(GetSource(0).get(), kAllButContinuation);
  UnitsChanged();
  TCustomMIMO::SourceConnected();
}

void TIODutyCycle::SourceDisconnected() {
  UnitsChanged();
  TCustomMIMO::SourceDisconnected();
}

void TIODutyCycle::SourceChanged(ISource* source, uint32_t changes) {
  // Range and unit are withheld from the base because the output has its own, 0 to 100 percent,
  // whatever the source measures. A unit change still refreshes the units shown for level and
  // hysteresis.
  TCustomMIMO::SourceChanged(source, changes & ~(change::OutputRange | change::Unit));
  if (changes & change::Unit) UnitsChanged();
  if (!(changes & change::NewData)) return;
  // Data continues the stream only if it is marked as a continuation and no stream-breaking change
  // comes with it. Otherwise the detected levels are dropped too, and Compute looks for new ones
  // in this data.
  FInStream = (changes & change::ContinuationPart) && !(changes & kStreamBreaking);
  if (!FInStream) FLevelsAutoDetected = false;
  if (source->GetDataSize() > 0) Compute(source);
}

void TIODutyCycle::Compute(ISource* source) {
  if (FAutoDetectLevels && !FLevelsAutoDetected) {
    TBounds full, levels;
    GetSourceRanges(source, full, levels, kLevelsTwoPeaks, kLevelBins);
    // If no valid ranges are found, this part is processed with the levels in force and detection
    // is tried again with the next one.
    if (IsValidBounds(full) && IsValidBounds(levels)) {
      // Stored without switching the automatic mode off.
      FLevel = RoundInRange(full, levels, 0.5, 3);
      FHysteresis = RoundRangeFraction(full, levels, 0.05, 3);
      InterfaceItems()->Changed(QStringLiteral("Level"));
      InterfaceItems()->Changed(QStringLiteral("Hysteresis"));
      FLevelsAutoDetected = true;
    }
  }
  // Limited by the output buffer as well as the source, since the tracker writes its results into
  // FData.
  const int64_t n = std::min(FData.Size(), source->GetDataSize());
  const auto* p = static_cast<const double*>(SourceDataPointer(source));
  if (n <= 0 || !p) return;
  TDutySettings settings;
  settings.Level = FLevel;
  settings.Hysteresis = FHysteresis;
  settings.DutyType = FDutyType;
  settings.TimeOutSamples = TimeOutSamples(FTimeOut, source->GetSampleFrequency());
  // FInStream tells the tracker whether these samples follow the previous ones.
  FTracker.Process(p, n, settings, FInStream, FData.Data().data());
}

uint32_t TIODutyCycle::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  TIFFHelper h(AIFF, AChunk);
  h.WriteDouble("DUML", FLevel);
  h.WriteDouble("DUTH", FHysteresis);
  h.WriteWordBool("DADL", FAutoDetectLevels);
  // Only the inverted type is written. Removing the entry otherwise keeps an older one in the
  // chunk from bringing the inverted type back on loading.
  if (FDutyType == dtInverted)
    h.WriteDWORD("DUTY", 1);
  else
    h.Remove("DUTY");
  h.WriteDouble("DUTO", FTimeOut);
  return result;
}

uint32_t TIODutyCycle::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  const bool hasLevel = h.Contains("DUML");
  // Written directly, since SetLevel and SetHysteresis would switch automatic detection off before
  // its stored state is read.
  FLevel = h.ReadDouble("DUML", 0);
  FHysteresis = h.ReadDouble("DUTH", 0);
  InterfaceItems()->Changed(QStringLiteral("Level"));
  InterfaceItems()->Changed(QStringLiteral("Hysteresis"));
  // Without a stored flag, the presence of a level decides: data with a level keeps it as given,
  // data without one starts in automatic mode.
  SetAutoDetectLevels(h.ReadWordBool("DADL", !hasLevel));
  SetDutyType(h.ReadDWORD("DUTY", 0) == 1 ? dtInverted : dtNormal);
  // Stored unchecked, as saved; a value that is no number would disable every time-out rule.
  const double timeOut = h.ReadDouble("DUTO", -1);
  FTimeOut = std::isnan(timeOut) ? -1 : timeOut;
  return result;
}

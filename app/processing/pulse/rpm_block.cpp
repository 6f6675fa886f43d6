/*
 * Feeds a pulse signal through the RPM tracker and publishes the result, together with the
 * settings that steer it. SourceChanged decides whether new data continues a stream; NewData then
 * detects the levels if that is due, packs the fields into TRPMSettings and lets FTracker fill
 * FData. The setters store their value first and then replay the source's data through Recompute,
 * since NewData reads the fields. Detection writes through StoreLevel and StoreHysteresis, because
 * the public setters for both switch it off.
 */
#include "processing/pulse/rpm_block.h"

#include "core/iff/iff_helper.h"
#include "core/objects/numeric_helpers.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "processing/processing_block_constants.h"
#include "processing/pulse/pulse_levels.h"
#include "signals/outputs.h"
#include "workers/bridges/value_range.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kRpmHelpContext = 666, kRpmImageIndex = 307;

// The "RPM " record; older files hold its first 48, 40 or 16 bytes.
#pragma pack(push, 1)
struct TRPMRecord {
  double MaxRPM;
  uint32_t PulsesPerRevRounded;  // for older readers
  uint32_t Reserved;
  double PulsesPerRev, Level, Hysteresis;
  int32_t IgnoreBefore, IgnoreAfter;
  int16_t AutoDetectLevels;
};
#pragma pack(pop)
// 8 + 4 + 4 + 24 + 8 + 2 = 50 holds only with one-byte packing. The shorter forms are prefixes
// that end after Reserved (16), Hysteresis (40) and IgnoreAfter (48), so fields may only be
// appended.
static_assert(sizeof(TRPMRecord) == 50);

}  // namespace

TIORPM::TIORPM(IInterface* controller) : TBufferedMIMO(controller) {
  FCopyDataDistribution = false;
  EventSink().SetWaitOnAll(false);
  SetSupportedDataTypesSI(0x80000);
  SetNameID(KXID_UNIT_RPM);
  SetDescriptionID(KXID_MEASURES_THE_SPEED_OF_A);
  SetHelpContext(kRpmHelpContext);
  FImageIndex = kRpmImageIndex;
  TCustomOutput* output = AddOutput(0x80000);
  output->SetUnit(UIString(KXID_UNIT_RPM));
  // The member initializers have already run, so the range starts as 0 to 8000; SetMaxRPM moves
  // its upper end later.
  output->SetMinMaxVal(0, FMaxRPM, false);
  output->InterfaceItems()->SetVisible(QStringLiteral("UnitUI"), true);
}

bool TIORPM::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIORPM::IID) return Provide<IIORPM>(this, obj);
  return TCustomMIMO::GetOwnInterface(iid, obj);
}

const TPublishedClass* TIORPM::PublishedClass() const {
  // Built on the first call and shared by every later one, so nothing that differs between
  // instances may go in. The two unit properties have no setter and are read from the source on
  // each access.
  static const TPublishedClass cls = [this] {
    using T = TIORPM;
    TPublishedClass c(QStringLiteral("TIORPM"), TCustomMIMO::PublishedClass());
    c.Publish<T>()
        .Property("MaxRPM", &T::MaxRPM, &T::SetMaxRPM)
        .Property("PulsesPerRev", &T::PulsesPerRev, &T::SetPulsesPerRev)
        .Property("Level", &T::Level, &T::SetLevel)
        .Property("Hysteresis", &T::Hysteresis, &T::SetHysteresis)
        .Property("AutoDetectLevels", &T::AutoDetectLevels, &T::SetAutoDetectLevels)
        .Property("IgnoreBeforeGapPeriodCount", &T::IgnoreBeforeGapPeriodCount, &T::SetIgnoreBeforeGapPeriodCount)
        .Property("IgnoreAfterGapPeriodCount", &T::IgnoreAfterGapPeriodCount, &T::SetIgnoreAfterGapPeriodCount)
        .Property("MidLevelUnit", [](const T& s) { return const_cast<T&>(s).SourceUnit(); })
        .Property("HysteresisUnit", [](const T& s) { return const_cast<T&>(s).SourceUnit(); });
    return c;
  }();
  return &cls;
}

void TIORPM::CreateObjects() {
  TCustomMIMO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  const auto item = [&](const char* name, uint32_t text) {
    return dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, name, text, kUICategorySettings));
  };
  auto* level = item("Level", KXID_LEVEL_1003D5);
  level->AddAttributeFloatMin(-100000);
  level->AddAttributeFloatMax(100000);
  level->AddAttributeAllowedSet(QList<double>{0, 2.5});
  level->RegisterAttribute(this, QStringLiteral("MidLevelUnit"));
  auto* hysteresis = item("Hysteresis", KXID_HYSTERESIS_10025C);
  hysteresis->AddAttributeFloatMin(0);
  hysteresis->AddAttributeFloatMax(100000);
  hysteresis->AddAttributeAllowedSet(QList<double>{0.1, 0.2, 0.4, 1, 2, 4});
  item("AutoDetectLevels", KXID_DETECT_LEVELS_AUTOMATICALLY)->AddAttributeControlIsSub(true);
  auto* pulses = item("PulsesPerRev", KXID_PULSES_PER_REVOLUTION);
  pulses->AddAttributeFloatMin(0.01);
  pulses->AddAttributeFloatMax(100000);
  pulses->AddAttributeAllowedSet(QList<double>{0.5, 1, 2, 3, 6, 18, 30, 36, 60, 113, 151, 153, 156, 180, 183, 360});
  pulses->AddAttributeUnitPrefixAllowed(false);
  pulses->AddAttributeControlId(TControlID(4));
  // The tracker waits for the after-gap count plus 5 crossings, 15 at the limit of 10, and its
  // rings hold 16 entries; a higher limit would need larger rings.
  for (const auto& [name, text] : {std::pair{"IgnoreBeforeGapPeriodCount", KXID_IGNORE_PERIODS_BEFORE_THE_GAP},
                                   std::pair{"IgnoreAfterGapPeriodCount", KXID_IGNORE_PERIODS_AFTER_THE_GAP}}) {
    auto* count = item(name, text);
    count->AddAttributeIntMin(0);
    count->AddAttributeIntMax(10);
    count->AddAttributeAllowedSet(QList<int32_t>{0, 1, 2, 3, 4, 5});
  }
  auto* maxRPM = item("MaxRPM", KXID_MAXIMUM_RPM);
  maxRPM->AddAttributeFloatMin(0.01);
  maxRPM->AddAttributeFloatMax(1e8);
  maxRPM->AddAttributeAllowedSet(QList<double>{1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 10000, 20000});
  maxRPM->AddAttributeKxUnit(UIString(KXID_UNIT_RPM));
}

// Empty while no source is connected.
QString TIORPM::SourceUnit() {
  const ComPtr<ISource> source = GetSource(0);
  return source ? source->GetUnit() : QString();
}

bool TIORPM::Compatible(ISource* source) { return source->GetDomain() == dmTime && TCustomMIMO::Compatible(source); }

// Replays the present data as NewData without ContinuationPart, so SourceChanged clears FInStream:
// the tracker starts afresh and automatic levels are detected again. Without a source there is
// nothing to do.
void TIORPM::Recompute() {
  if (GetSourceCount() > 0) EventSink().PretendChanges(GetSource(0).get(), change::NewData);
}

template <class V>
void TIORPM::SetRecomputed(V& field, V value, const char* item) {
  if (value == field) return;  // a NaN never equals: it counts as a change
  field = value;
  Recompute();
  InterfaceItems()->Changed(QString::fromLatin1(item));
}

// Not done by SetRecomputed because the output's range has to follow too. Range and data change
// between HoldChanges and ReleaseChanges, which must stay paired.
void TIORPM::SetMaxRPM(double value) {
  if (value == FMaxRPM) return;
  FMaxRPM = value;
  TCustomBaseOutput* output = GetOutputObj(0);
  output->HoldChanges(false);
  output->SetMinMaxVal(output->GetMinVal(), value, false);
  Recompute();
  output->Changed(change::OutputRange);
  output->ReleaseChanges();
  InterfaceItems()->Changed(QStringLiteral("MaxRPM"));
}

void TIORPM::SetPulsesPerRev(double value) { SetRecomputed(FPulsesPerRev, value, "PulsesPerRev"); }
void TIORPM::SetIgnoreBeforeGapPeriodCount(int32_t value) {
  SetRecomputed(FIgnoreBeforeGapPeriodCount, value, "IgnoreBeforeGapPeriodCount");
}
void TIORPM::SetIgnoreAfterGapPeriodCount(int32_t value) {
  SetRecomputed(FIgnoreAfterGapPeriodCount, value, "IgnoreAfterGapPeriodCount");
}

// Stores and reports only. NewData calls this in the middle of a computation, where SetLevel would
// switch detection off and start another one.
void TIORPM::StoreLevel(double value) {
  FLevel = value;
  InterfaceItems()->Changed(QStringLiteral("Level"));
}

void TIORPM::StoreHysteresis(double value) {
  FHysteresis = value;
  InterfaceItems()->Changed(QStringLiteral("Hysteresis"));
}

void TIORPM::SetLevel(double value) {
  // A level written is a level given, the one in force too: it switches detection off either way.
  SetAutoDetectLevels(false);
  // Switching detection off recomputes nothing, and the output already rests on this level, so an
  // equal value can stop here.
  if (value == FLevel) return;
  StoreLevel(value);
  Recompute();
}

void TIORPM::SetHysteresis(double value) {
  SetAutoDetectLevels(false);
  if (value == FHysteresis) return;
  StoreHysteresis(value);
  Recompute();
}

// Switching off keeps the levels last detected, so the output still matches them and needs no new
// run. Switching on clears the detected mark first, so that the recompute looks for levels again.
void TIORPM::SetAutoDetectLevels(bool value) {
  if (value == FAutoDetectLevels) return;
  FAutoDetectLevels = value;
  FLevelsAutoDetected = false;
  InterfaceItems()->Changed(QStringLiteral("AutoDetectLevels"));
  if (value) Recompute();
}

void TIORPM::SourceConnected() {
  EventSink().PretendChanges(GetSource(0).get(), kAllButContinuation);
  TCustomMIMO::SourceConnected();
}

void TIORPM::SourceChanged(ISource* source, uint32_t changes) {
  // Only a change that brings data settles this; any other change leaves the stream state as it
  // was.
  if (changes & change::NewData) FInStream = (changes & change::ContinuationPart) && !(changes & kStreamBreaking);
  // The source's range and unit are kept from the base class: the output has its own, 0 to MaxRPM
  // in RPM.
  TCustomMIMO::SourceChanged(source, changes & ~(change::OutputRange | change::Unit));
  if (changes & change::NewData) NewData(source);
}

void TIORPM::NewData(ISource* source) {
  // A new data set or stream needs its own detection; continuation parts keep the levels found
  // before, so the thresholds do not move within a stream.
  if (!FInStream) FLevelsAutoDetected = false;
  if (FAutoDetectLevels && !FLevelsAutoDetected) {
    TBounds full, levels;
    GetSourceRanges(source, full, levels, kLevelsWider, kLevelBins);
    // Without valid bounds the mark stays false: the stored levels serve this part and the next
    // part tries again.
    if (IsValidBounds(full) && IsValidBounds(levels)) {
      StoreLevel(RoundInRange(full, levels, 0.5, 3));
      StoreHysteresis(RoundRangeFraction(full, levels, 0.05, 3));
      FLevelsAutoDetected = true;
    }
  }
  const int64_t dataSize = source->GetDataSize();
  // The output may hold fewer samples than the source. The tracker gets dataSize as well, because
  // it shifts its carried positions by the source's whole block.
  const int64_t n = std::min(FData.Size(), dataSize);
  const auto* p = static_cast<const double*>(SourceDataPointer(source));
  TRPMSettings settings;
  settings.Level = FLevel;
  settings.Hysteresis = FHysteresis;
  // At 10000 Hz and 60 pulses per revolution K is 10000, so a period of 10 samples means 1000 RPM.
  settings.K = source->GetSampleFrequency() * 60 / FPulsesPerRev;
  settings.MaxRPM = FMaxRPM;
  // Setters and files can deliver negative counts, and the tracker adds these numbers to ring
  // indices.
  settings.IgnoreBeforeGapPeriodCount = std::max(FIgnoreBeforeGapPeriodCount, 0);
  settings.IgnoreAfterGapPeriodCount = std::max(FIgnoreAfterGapPeriodCount, 0);
  FTracker.Process(p, n, dataSize, settings, FInStream, FData.Data().data());
}

uint32_t TIORPM::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  TRPMRecord r{};
  r.MaxRPM = FMaxRPM;
  const double rounded = std::nearbyint(FPulsesPerRev);
  // The range is tested before the cast, since converting a double outside uint32_t is undefined.
  // 0.5 rounds to 0 and is stored as 1, as is a NaN; values from 2^32 up become UINT32_MAX.
  r.PulsesPerRevRounded = rounded >= 1 && rounded < 4294967296.0 ? uint32_t(rounded) : (rounded >= 1 ? UINT32_MAX : 1);
  r.PulsesPerRev = FPulsesPerRev;
  r.Level = FLevel;
  r.Hysteresis = FHysteresis;
  r.IgnoreBefore = FIgnoreBeforeGapPeriodCount;
  r.IgnoreAfter = FIgnoreAfterGapPeriodCount;
  r.AutoDetectLevels = FAutoDetectLevels ? -1 : 0;
  TIFFHelper(AIFF, AChunk).Write("RPM ", &r, sizeof r);
  return result;
}

uint32_t TIORPM::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  TRPMRecord r{};
  int version = 0;
  // Longest form first: a 50-byte record also satisfies a read of 16 bytes and would otherwise
  // pass for version 1, losing its later fields.
  for (const auto& [size, v] : {std::pair{50u, 4}, std::pair{48u, 3}, std::pair{40u, 2}, std::pair{16u, 1}})
    if (helper.Read("RPM ", &r, size)) {
      version = v;
      break;
    }
  if (version == 0) return result;  // no record, or one too short for any form
  SetMaxRPM(r.MaxRPM);
  if (version == 1) {
    SetPulsesPerRev(double(r.PulsesPerRevRounded));
    // Version 1 holds no levels, so it gets the values a new block starts with.
    SetLevel(0);
    SetHysteresis(2);
  } else {
    SetPulsesPerRev(r.PulsesPerRev);
    SetLevel(r.Level);
    SetHysteresis(r.Hysteresis);
  }
  SetIgnoreBeforeGapPeriodCount(version <= 2 ? 0 : r.IgnoreBefore);
  SetIgnoreAfterGapPeriodCount(version <= 2 ? 0 : r.IgnoreAfter);
  // Must come last, because SetLevel and SetHysteresis above switch detection off. Versions 1 to 3
  // stay without it, which keeps their loaded levels in force.
  SetAutoDetectLevels(version == 4 && r.AutoDetectLevels != 0);
  return result;
}

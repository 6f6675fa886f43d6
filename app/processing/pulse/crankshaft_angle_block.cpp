/*
 * Presents a crankshaft angle worker as a graph block: its settings appear as editable items,
 * follow the number of connected sources and are stored as one packed record. Nearly all settings
 * live in the worker; the block itself keeps only the angle partitions and supplies the units
 * shown beside the levels. A second, pressure input exists only when the application's
 * configuration allows it, and the items that depend on it are shown or hidden as sources come and
 * go. Saving and loading must name the record's fields in the same order, because the stored bytes
 * carry no names.
 */
#include "processing/pulse/crankshaft_angle_block.h"

#include "core/iff/iff_helper.h"
#include "core/resources/app_config.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/outputs.h"
#include "signals/save_options.h"

#include <cstring>

namespace {

constexpr int32_t kCrankshaftAngleHelpContext = 1226, kCrankshaftAngleImageIndex = 269;
constexpr int32_t kCrankshaftAngleCategory = 7000;

// The packed "ANGL" record; older files hold the first 73, 52, 48 or 44 bytes and later sizes add
// the fields from that offset on.
constexpr uint32_t kRecordSizes[] = {85, 81, 77, 73, 52, 48, 44};
// The sum of the fields as written: three doubles and an integer make 28, two doubles 44, TDC 48,
// ASymmetric 52, the single byte 53, SkipPeaks 57, two doubles 73, and three integers 77, 81 and
// 85. A new field goes at the end and needs its new total here and at the head of the size list.
constexpr uint32_t kCrankshaftAngleRecordSize = 85;

// The initial values stand in for whatever a shorter record lacks. This struct is never copied to
// the file as a whole, as its padding would not match the packed layout.
struct TAngleRecord {
  double Level = 0, Hysteresis = 2, PulsesPerRevolution = 60;
  int32_t PulsesPerGap = 2;
  double TDCOffset = 0, AngleModulo = 720;
  int32_t TDC = ATDC;
  // A truth value stored in four bytes: 0 is false and -1 is written for true.
  int32_t ASymmetric = 0;
  uint8_t TDCOffsetAuto = 1;
  int32_t SkipPeaks = 4;
  double MinPeakLevel = 100, MinLowLevel = 20;
  int32_t OutputWPattern = 0, AutoDetectLevels = 0, AnglePartitions = 4;
};

// Lays values end to end in the machine's byte order. The operand's static type decides how many
// bytes are taken, and there is no bounds check, so what is written must add up to no more than
// the record size.
class TPackedWriter {
 public:
  template <class V>
  TPackedWriter& operator<<(V v) {
    // Copied bytewise because packed offsets are not aligned: MinPeakLevel, a double, starts at
    // byte 57.
    std::memcpy(FBytes + FAt, &v, sizeof v);
    FAt += sizeof v;
    return *this;
  }
  const uint8_t* Bytes() const { return FBytes; }

 private:
  uint8_t FBytes[kCrankshaftAngleRecordSize]{};
  size_t FAt = 0;
};

// Only points at the bytes, which must outlive it.
class TPackedReader {
 public:
  TPackedReader(const uint8_t* bytes, uint32_t size) : FBytes(bytes), FSize(size) {}
  // A field past the stored size keeps its default.
  template <class V>
  TPackedReader& operator>>(V& v) {
    // A field is read only if it fits completely. With 52 stored bytes TDCOffsetAuto would end at
    // 53 and stays 1.
    if (FAt + sizeof v <= FSize) std::memcpy(&v, FBytes + FAt, sizeof v);
    // Advances for a skipped field as well, so a smaller one after it cannot pick up bytes that
    // belong elsewhere.
    FAt += sizeof v;
    return *this;
  }

 private:
  const uint8_t* FBytes;
  uint32_t FSize;
  size_t FAt = 0;
};

}  // namespace

TIOCrankshaftAngle::TIOCrankshaftAngle(IInterface* controller)
    : TCustomWorkerMISO(controller, [] { return ComPtr<TKXDataWorkerMISO>(NewObject<TWorkerCrankshaftAngle>()); }) {
  SetNameID(KXID_CRANKSHAFT_ANGLE);
  SetDescriptionID(KXID_COMPUTES_THE_CRANKSHAFT_ANGLE_FROM);
  SetHelpContext(kCrankshaftAngleHelpContext);
  FImageIndex = kCrankshaftAngleImageIndex;
  // Without the configured pressure input a second source is refused, and everything that asks for
  // two sources stays off.
  SetMaxSourceCount(AppConfigIOCrankshaftAnglePressureInput() ? 2 : 1);
  TWorkerCrankshaftAngle* worker = CrankshaftWorker();
  // The same three values as the record's defaults, so a new block and one loaded without a record
  // agree here.
  worker->SetPulsesPerRevolution(60);
  worker->SetPulsesPerGap(2);
  worker->SetAngleModulo(720);
  GetOutputObj(0)->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"},
                                                true);
}

bool TIOCrankshaftAngle::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIOCrankshaftAngle::IID) return Provide<IIOCrankshaftAngle>(this, obj);
  return TCustomWorkerMISO::GetOwnInterface(iid, obj);
}

const TPublishedClass* TIOCrankshaftAngle::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIOCrankshaftAngle;
    TPublishedClass c(QStringLiteral("TIOCrankshaftAngle"), TCustomWorkerMISO::PublishedClass());
    // The units have no setter and are looked up at each query, so they follow the connected
    // source. The casts are there because the lookups are not const.
    c.Publish<T>()
        .Property("AnglePartitions", &T::AnglePartitions, &T::SetAnglePartitions)
        .Property("LevelUnit", [](const T& s) { return const_cast<T&>(s).LevelUnit(); })
        .Property("HysteresisUnit", [](const T& s) { return const_cast<T&>(s).LevelUnit(); })
        .Property("MinPeakLevelUnit", [](const T& s) { return const_cast<T&>(s).MinPeakLevelUnit(); })
        .Property("MinLowLevelUnit", [](const T& s) { return const_cast<T&>(s).MinPeakLevelUnit(); });
    return c;
  }();
  return &cls;
}

QString TIOCrankshaftAngle::LevelUnit() {
  // The level is compared with the first input, so it carries that source's unit, and volts while
  // nothing is connected.
  const ComPtr<ISource> source = GetSource(0);
  return source ? source->GetUnit() : UnitVolt;
}

QString TIOCrankshaftAngle::MinPeakLevelUnit() {
  // The peak levels belong to the second input and have no unit until it is connected.
  const ComPtr<ISource> source = GetSource(1);
  return GetSourceCount() >= 2 && source ? source->GetUnit() : UnitEmpty;
}

void TIOCrankshaftAngle::SetAnglePartitions(int32_t value) {
  // Partitions are a matter of the block alone: the displayed item is notified and the worker is
  // not.
  if (value == FAnglePartitions) return;
  FAnglePartitions = value;
  InterfaceItems()->Changed(QStringLiteral("AnglePartitions"));
}

void TIOCrankshaftAngle::CreateObjects() {
  TCustomWorkerMISO::CreateObjects();
  const bool pressure = AppConfigIOCrankshaftAnglePressureInput();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  TWorkerCrankshaftAngle* worker = CrankshaftWorker();
  // The target says which object holds the property: the worker for the measuring settings, the
  // block for the partitions.
  const auto item = [&](TPublishedObject* target, const char* name, uint32_t text,
                        int32_t category = kCrankshaftAngleCategory) {
    return dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(target, name, text, category));
  };
  item(worker, "Preset", KXID_PRESET);
  auto* level = item(worker, "Level", KXID_LEVEL_1001DD);
  level->AddAttributeFloatMin(-100000);
  level->AddAttributeFloatMax(100000);
  level->AddAttributeAllowedSet(QList<double>{0, 2.5});
  // The value is the worker's, but the unit is asked of the block, which knows the sources.
  level->RegisterAttribute(this, QStringLiteral("LevelUnit"));
  auto* hysteresis = item(worker, "Hysteresis", KXID_HYSTERESIS_10025C);
  hysteresis->AddAttributeFloatMin(0);
  hysteresis->AddAttributeFloatMax(100000);
  hysteresis->AddAttributeAllowedSet(QList<double>{0.1, 0.2, 0.4, 1, 2, 4});
  hysteresis->RegisterAttribute(this, QStringLiteral("HysteresisUnit"));
  item(worker, "AutoDetectLevels", KXID_DETECT_LEVELS_AUTOMATICALLY)->AddAttributeControlIsSub(true);
  auto* pulses = item(worker, "PulsesPerRevolution", KXID_PULSES_PER_REVOLUTION);
  pulses->AddAttributeFloatMin(0.01);
  pulses->AddAttributeFloatMax(100000);
  pulses->AddAttributeAllowedSet(QList<double>{0.5, 1, 2, 3, 6, 18, 30, 36, 60, 113, 151, 153, 156, 180, 183, 360});
  pulses->AddAttributeUnitPrefixAllowed(false);
  auto* gap = item(worker, "PulsesPerGap", KXID_PULSES_PER_GAP);
  gap->AddAttributeIntMin(0);
  gap->AddAttributeAllowedSet(QList<int32_t>{0, 1, 2, 3});
  gap->AddAttributeUnitPrefixAllowed(false);
  item(worker, "ASymmetric", KXID_ASYMMETRIC);
  if (pressure) item(worker, "TDCOffsetAuto", KXID_AUTOMATIC_TDC_OFFSET);
  auto* offset = item(worker, "TDCOffset", KXID_TDC_OFFSET);
  offset->AddAttributeKxUnit(UnitDegree);
  offset->AddAttributeFloatMin(0);
  offset->AddAttributeIntDecimalCount(1);
  offset->AddAttributeUnitPrefixAllowed(false);
  item(worker, "TDC", KXID_TDC);
  auto* modulo = item(worker, "AngleModulo", KXID_ANGLE_MODULO);
  modulo->AddAttributeKxUnit(UnitDegree);
  modulo->AddAttributeFloatMin(0);
  modulo->AddAttributeAllowedSet(QList<double>{0, 180, 360, 720});
  // A modulo of 0 is displayed as the "off" text instead of a number.
  modulo->AddAttributeValueAliases(QList<double>{0}, QList<uint32_t>{KXID_OFF});
  modulo->AddAttributeUnitPrefixAllowed(false);
  auto* partitions = item(this, "AnglePartitions", KXID_PARTITIONS);
  partitions->AddAttributeIntMin(1);
  partitions->AddAttributeUnitPrefixAllowed(false);
  item(worker, "OutputWPattern", KXID_OUTPUT_IN_W_PATTERN_1004CD);
  if (pressure) {
    auto* skip = item(worker, "SkipPeaks", KXID_SKIP_PEAKS, kUICategorySettings);
    skip->AddAttributeIntMin(0);
    skip->AddAttributeAllowedSet(QList<int32_t>{3, 4, 5, 6, 7, 8});
    skip->AddAttributeUnitPrefixAllowed(false);
    item(worker, "MinPeakLevel", KXID_MINIMUM_PEAK_LEVEL, kUICategorySettings)
        ->RegisterAttribute(this, QStringLiteral("MinPeakLevelUnit"));
    item(worker, "MinLowLevel", KXID_MINIMUM_LOW_LEVEL, kUICategorySettings)
        ->RegisterAttribute(this, QStringLiteral("MinLowLevelUnit"));
    // Hidden until UpdateSourceDependentItems finds a second source.
    items->SetVisible(QStringList{"TDCOffsetAuto", "SkipPeaks", "MinPeakLevel", "MinLowLevel"}, false);
  }
}

void TIOCrankshaftAngle::UpdateSourceDependentItems() {
  const bool two = GetSourceCount() == 2;
  TWorkerCrankshaftAngle* worker = CrankshaftWorker();
  // The worker is set to one or two inputs before the settings change is announced at the end.
  worker->SetSyncInputsEnabled(two);
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->SetVisible(QStringLiteral("TDCOffsetAuto"), two);
  // The offset is locked only while it is found automatically, which takes both inputs; with one
  // source it can be edited whatever the automatic setting says.
  items->SetEnabled(QStringLiteral("TDCOffset"), !(two && worker->TDCOffsetAuto()));
  if (AppConfigIOCrankshaftAnglePressureInput()) items->SetVisible(QStringLiteral("OutputWPattern"), two);
  items->SetVisible(QStringList{"MinPeakLevel", "MinLowLevel", "SkipPeaks"}, two);
  SettingsChanged(this);
}

void TIOCrankshaftAngle::SourceConnected() {
  // Worker and items are adapted before the base handles the new source; on disconnecting, the
  // base goes first.
  UpdateSourceDependentItems();
  TCustomWorkerMISO::SourceConnected();
}

void TIOCrankshaftAngle::SourceDisconnected() {
  TCustomWorkerMISO::SourceDisconnected();
  UpdateSourceDependentItems();
}

void TIOCrankshaftAngle::WorkerPropertyChanged(TKXDataWorker* Sender, const QString& AItemName) {
  TWorkerCrankshaftAngle* worker = CrankshaftWorker();
  // Output in the W pattern hides the TDC and modulo items, and the automatic offset locks the
  // manual one. Other properties just pass through to the base.
  if (AItemName == QLatin1String("OutputWPattern"))
    InterfaceItems()->SetVisible(QStringList{"TDC", "AngleModulo"}, !worker->OutputWPattern());
  else if (AItemName == QLatin1String("TDCOffsetAuto"))
    InterfaceItems()->SetEnabled(QStringLiteral("TDCOffset"), !worker->TDCOffsetAuto());
  TCustomWorkerMISO::WorkerPropertyChanged(Sender, AItemName);
}

uint32_t TIOCrankshaftAngle::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWorkerMISO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions | kWithoutData);
  const TWorkerCrankshaftAngle* w = CrankshaftWorker();
  // Without the pressure input its settings cannot be edited: the defaults are stored.
  const bool pressure = AppConfigIOCrankshaftAnglePressureInput();
  TPackedWriter record;
  // The order and the casts are the file format. The truth values become 4-byte integers, except
  // TDCOffsetAuto, which is one byte; dropping a cast would shift every field behind it. The
  // fallbacks 1, 4, 100 and 20 equal the defaults in TAngleRecord.
  record << w->Level() << w->Hysteresis() << w->PulsesPerRevolution() << w->PulsesPerGap() << w->TDCOffset()
         << w->AngleModulo() << int32_t(w->TDC()) << int32_t(w->ASymmetric() ? -1 : 0)
         << uint8_t(pressure ? w->TDCOffsetAuto() : 1) << (pressure ? w->SkipPeaks() : 4)
         << (pressure ? w->MinPeakLevel() : 100.0) << (pressure ? w->MinLowLevel() : 20.0)
         << int32_t(w->OutputWPattern() ? -1 : 0) << int32_t(w->AutoDetectLevels() ? -1 : 0) << FAnglePartitions;
  TIFFHelper(AIFF, AChunk).Write("ANGL", record.Bytes(), kCrankshaftAngleRecordSize);
  return result;
}

uint32_t TIOCrankshaftAngle::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWorkerMISO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  uint8_t bytes[kCrankshaftAngleRecordSize]{};
  uint32_t size = 0;
  // Sizes are tried from the longest down, so the first one that can be read yields the most
  // fields. If none can, size stays 0 and every setting gets its default.
  for (uint32_t candidate : kRecordSizes)
    if (helper.Read("ANGL", bytes, candidate)) {
      size = candidate;
      break;
    }
  TAngleRecord r;
  TPackedReader(bytes, size) >> r.Level >> r.Hysteresis >> r.PulsesPerRevolution >> r.PulsesPerGap >> r.TDCOffset >>
      r.AngleModulo >> r.TDC >> r.ASymmetric >> r.TDCOffsetAuto >> r.SkipPeaks >> r.MinPeakLevel >> r.MinLowLevel >>
      r.OutputWPattern >> r.AutoDetectLevels >> r.AnglePartitions;
  TWorkerCrankshaftAngle* w = CrankshaftWorker();
  // Held until all values are in place, so the settings count as one change instead of one per
  // setter.
  HoldSettingsChanges();
  w->SetLevel(r.Level);
  w->SetHysteresis(r.Hysteresis);
  w->SetPulsesPerRevolution(r.PulsesPerRevolution);
  w->SetPulsesPerGap(r.PulsesPerGap);
  w->SetTDCOffset(r.TDCOffset);
  w->SetAngleModulo(r.AngleModulo);
  // Any stored value other than 0 means BTDC.
  w->SetTDC(r.TDC == 0 ? ATDC : BTDC);
  // Compared with 0 rather than -1, so any other nonzero value also loads as true.
  w->SetASymmetric(r.ASymmetric != 0);
  w->SetTDCOffsetAuto(r.TDCOffsetAuto != 0);
  w->SetSkipPeaks(r.SkipPeaks);
  w->SetMinPeakLevel(r.MinPeakLevel);
  w->SetMinLowLevel(r.MinLowLevel);
  w->SetOutputWPattern(r.OutputWPattern != 0);
  w->SetAutoDetectLevels(r.AutoDetectLevels != 0);
  SetAnglePartitions(r.AnglePartitions);
  ReleaseSettingsChanges();
  return result;
}

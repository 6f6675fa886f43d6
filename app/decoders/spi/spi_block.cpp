/*
 * Presents the SPI worker as a block: it publishes the units of the thresholds, lists the worker's
 * settings as interface items and stores them in a "SPIS" chunk. The settings live in the worker
 * and its word builder, so the block reads and writes them there and keeps no copy. Saving writes
 * the long record, while loading accepts the long and the short form and applies the values
 * through the worker's setters. Creating, saving and loading each run the base class first.
 */
#include "decoders/spi/spi_block.h"

#include "decoders/spi/bits_to_word_worker.h"
#include "decoders/spi/spi_worker.h"

#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/save_options.h"

#include <cmath>

namespace {

constexpr int32_t kSPIHelpContext = 1247;

// "SPIS", 62 bytes little-endian; the first 28 are the older form.
constexpr uint32_t kSPISSize = 62, kSPISOlderSize = 28;
#pragma pack(push, 1)
// The layout is the file format, so fields may not be moved or resized. Packing removes the gaps
// that alignment would add: 4 + 16 + 4 + 4 = 28 bytes up to WordSize, then 32 for four doubles and
// 2 for the switch, which makes 62.
struct TSPISRecord {
  uint32_t Mode;
  double ClockHighLevel, ClockLowLevel;
  uint32_t BitOrder;
  int32_t WordSize;
  double LevelClock, LevelData, HysteresisClock, HysteresisData;
  uint16_t AutoDetectLevels;
};
#pragma pack(pop)
// Stops the build when a change to the record shifts the end of the older form or the total size.
static_assert(sizeof(TSPISRecord) == kSPISSize && offsetof(TSPISRecord, LevelClock) == kSPISOlderSize);

}  // namespace

// The base class is given a function that makes the worker and the property names of each line's
// level and hysteresis. The cast back to TWorkerSPI holds because that function creates exactly
// this type.
TIOSPI::TIOSPI(IInterface* controller)
    : TTwoLineDecoderBlock(controller, [] { return ComPtr<TKXDataWorkerMISO>(NewData<TWorkerSPI>()); },
                           {{{"LevelClock", "HysteresisClock"}, {"LevelData", "HysteresisData"}}}),
      FWorkerSPI(static_cast<TWorkerSPI*>(Worker())) {
  FCopyDataDistribution = false;
  SetNameID(KXID_SPI_DECODER);
  SetDescriptionID(KXID_DECODES_SPI_WORDS);
  SetHelpContext(kSPIHelpContext);
}

bool TIOSPI::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIOSPI::IID) return Provide<IIOSPI>(this, obj);
  return TTwoLineDecoderBlock::GetOwnInterface(iid, obj);
}

const TPublishedClass* TIOSPI::PublishedClass() const {
  // Built once, by the first object that asks. That object is needed only to call the base method
  // and is not kept. The call names the base class explicitly, as a virtual call would come back
  // into this initializer.
  static const TPublishedClass cls = [this] {
    using T = TIOSPI;
    TPublishedClass c(QStringLiteral("TIOSPI"), TTwoLineDecoderBlock::PublishedClass());
    // A getter receives a const object, and the cast lets it call InputUnit. Level and hysteresis
    // of one line share the unit of that line's input: 0 is the clock and 1 the data.
    const auto unit = [](int32_t index) { return [index](const T& s) { return const_cast<T&>(s).InputUnit(index); }; };
    c.Publish<T>()
        .Property("LevelClockUnit", unit(0))
        .Property("HysteresisClockUnit", unit(0))
        .Property("LevelDataUnit", unit(1))
        .Property("HysteresisDataUnit", unit(1));
    return c;
  }();
  return &cls;
}

void TIOSPI::CreateObjects() {
  TTwoLineDecoderBlock::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  const auto item = [&](TPublishedObject* target, const QString& name, const QString& text) {
    return dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(target, name, text, kUICategorySettings));
  };
  // The first part of each pair is a piece of a property name and must stay as it is; the second
  // is the text shown. "Level" + "Clock" + "Unit" has to match the LevelClockUnit published above.
  const std::pair<QString, QString> lines[] = {{QStringLiteral("Clock"), UIString(KXID_CLOCK_100304)},
                                               {QStringLiteral("Data"), UIString(KXID_DATA_100480)}};
  for (const auto& [line, text] : lines)
    item(FWorkerSPI, "Level" + line, UIString(KXID_LEVEL_1003D5) + " (" + text + ")")
        ->RegisterAttribute(this, "Level" + line + "Unit");
  for (const auto& [line, text] : lines) {
    auto* h = item(FWorkerSPI, "Hysteresis" + line, UIString(KXID_HYSTERESIS_10025C) + " (" + text + ")");
    // Matches the worker's setter, which refuses a negative hysteresis.
    h->AddAttributeFloatMin(0);
    h->RegisterAttribute(this, "Hysteresis" + line + "Unit");
  }
  item(FWorkerSPI, QStringLiteral("AutoDetectLevels"), UIString(KXID_DETECT_LEVELS_AUTOMATICALLY_100555))
      ->AddAttributeControlIsSub(true);
  auto* mode = item(FWorkerSPI, QStringLiteral("Mode"), UIString(KXID_MODE_10036A));
  // The mode number is 2 × CPOL + CPHA, so mode 2 stands for CPOL=1, CPHA=0.
  const QList<uint32_t> modes{0, 1, 2, 3};
  mode->AddAttributeAllowedSet(modes);
  mode->AddAttributeValueAliases(
      modes, QStringList{"0: CPOL=0, CPHA=0", "1: CPOL=0, CPHA=1", "2: CPOL=1, CPHA=0", "3: CPOL=1, CPHA=1"});
  mode->AddAttributeUserDefinedAllowed(false);
  mode->AddAttributeControlId(TControlID(2));
  TWorkerBitsToWord* words = FWorkerSPI->WordBuilder();
  item(words, QStringLiteral("BitOrder"), UIString(KXID_BIT_ORDER_10045D));
  auto* size = item(words, QStringLiteral("WordSize"), UIString(KXID_WORD_SIZE));
  // The limits are those of SetWordSize, which ignores a value outside them. The allowed set below
  // names the common sizes within this range.
  size->AddAttributeIntMin(2);
  size->AddAttributeIntMax(32);
  size->AddAttributeAllowedSet(QList<int32_t>{4, 8, 12, 16, 24, 32});
  size->AddAttributeKxUnit(UIString(KXID_UNIT_BIT));
  size->AddAttributeControlId(TControlID(3));
  RegisterSwapInputsItem();
}

uint32_t TIOSPI::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // Sample data are left out only when the caller asks for it and there is a source to read them.
  const uint32_t options = OptionsForRecomputedOutputs(dwOptions, GetSourceCount() > 0);
  const uint32_t result = TTwoLineDecoderBlock::SaveToIFFStreamInt(AIFF, AChunk, options);
  const TWorkerSPI* w = FWorkerSPI;
  // The clock thresholds are stored twice, as a high and low pair for the older form and as level
  // and hysteresis. A level of 1.5 with a hysteresis of 1 gives the pair 2 and 1, from which the
  // short form's loader gets 1.5 and 1 back.
  const TSPISRecord r{w->Mode(),
                      w->LevelClock() + w->HysteresisClock() / 2,
                      w->LevelClock() - w->HysteresisClock() / 2,
                      uint32_t(w->BitOrder()),
                      w->WordSize(),
                      w->LevelClock(),
                      w->LevelData(),
                      w->HysteresisClock(),
                      w->HysteresisData(),
                      uint16_t(w->AutoDetectLevels() ? 0xFFFF : 0)};
  TIFFHelper(AIFF, AChunk).Write("SPIS", &r, kSPISSize);
  return result;
}

uint32_t TIOSPI::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TTwoLineDecoderBlock::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  const uint32_t size = helper.Contains("SPIS") ? helper.GetSize("SPIS") : 0;
  TSPISRecord r{};
  // A chunk of 62 bytes or more is read as the long form, one of 28 to 61 bytes as the short form.
  // A smaller, absent or incompletely read chunk leaves the worker's settings untouched.
  const uint32_t wanted = size >= kSPISSize ? kSPISSize : kSPISOlderSize;
  if (size < kSPISOlderSize || helper.ReadN("SPIS", &r, wanted) < wanted) return result;
  // The setters skip what they refuse: a mode above 3, a word size outside 2 .. 32, a NaN level
  // or a negative or NaN hysteresis.
  TWorkerSPI* w = FWorkerSPI;
  const auto bitOrder = [&] {
    // Only the low byte counts, and a value that names no bit order keeps the current one. The
    // check comes before the cast because the setter has no range test of its own.
    if ((r.BitOrder & 0xFF) <= boLSBFirst) w->SetBitOrder(TBitOrder(r.BitOrder & 0xFF));
  };
  // Opens a bracket that ReleaseSettingsChanges closes. The early return lies above it, so both
  // branches below reach the release.
  HoldSettingsChanges();
  if (wanted == kSPISSize) {
    w->SetLevelClock(r.LevelClock);
    w->SetLevelData(r.LevelData);
    w->SetHysteresisClock(r.HysteresisClock);
    w->SetHysteresisData(r.HysteresisData);
    // Comes after the levels and hystereses, so the stored switch has the last word over anything
    // their setters do to the detection.
    w->SetAutoDetectLevels(r.AutoDetectLevels != 0);
    w->SetMode(uint8_t(r.Mode & 0xFF));
    bitOrder();
    w->SetWordSize(r.WordSize);
  } else {
    // One threshold pair for both lines and no detection switch: a file that kept the built-in
    // thresholds kept the detection on, so only a threshold that differs is written.
    w->SetMode(uint8_t(r.Mode & 0xFF));
    const double level = (r.ClockHighLevel + r.ClockLowLevel) / 2;
    // The absolute value keeps the hysteresis from going negative when the pair is stored with the
    // lower threshold first.
    const double hysteresis = std::abs(r.ClockHighLevel - r.ClockLowLevel);
    // The stored value is compared exactly, without a tolerance. Each current value is read just
    // before its own setter may run, so it reflects the calls made before it.
    const auto differing = [w](void (TWorkerSPI::*set)(double), double stored, double current) {
      if (stored != current) (w->*set)(stored);
    };
    differing(&TWorkerSPI::SetLevelClock, level, w->LevelClock());
    differing(&TWorkerSPI::SetLevelData, level, w->LevelData());
    differing(&TWorkerSPI::SetHysteresisClock, hysteresis, w->HysteresisClock());
    differing(&TWorkerSPI::SetHysteresisData, hysteresis, w->HysteresisData());
    bitOrder();
    w->SetWordSize(r.WordSize);
  }
  ReleaseSettingsChanges();
  return result;
}

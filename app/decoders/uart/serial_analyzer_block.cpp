/*
 * Keeps the decoding settings in the decoder worker rather than in the block: the published
 * properties read them there, and a single write goes through WriteSetting, which first drops the
 * preset to None. SetPreset and the chunk loader write to the worker directly, so the preset they
 * set stays. After a source connects or a result arrives, RateStatus turns the worker's findings
 * on the baud rate into a text, and UpdateStatus reports it when it differs. Saving packs the
 * settings into one fixed record; loading applies them in an order in which no setter undoes an
 * earlier one.
 */
#include "decoders/uart/serial_analyzer_block.h"

#include "decoders/uart/serial_decoder_worker.h"
#include "decoders/uart/standard_baudrates.h"

#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/text_format.h"
#include "signals/save_options.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kSerialAnalyzerHelpContext = 1446;

// "SERD", 48 bytes little-endian.
constexpr uint32_t kSERDSize = 48;
// Written and read as raw memory, so the order and width of the fields are the stored format. A
// field moved or resized makes existing chunks read wrongly.
struct TSERDRecord {
  double Level, Hysteresis, Baudrate;
  uint32_t BreakWidthMin, MarkAfterBreakWidthMin;
  uint8_t DataBitCount, ParityKind, StopBitKind, BitOrder;
  uint16_t AutoDetectLevels, Invert, AutoDetectBaudrate, Multidrop;
  uint32_t Preset;
};
// The offsets show that no padding slips in: three doubles end at 24, two 32-bit widths at 32,
// four bytes at 36, four 16-bit flags at 44, and the preset brings the size to 48.
static_assert(sizeof(TSERDRecord) == kSERDSize && offsetof(TSERDRecord, DataBitCount) == 32 &&
              offsetof(TSERDRecord, AutoDetectLevels) == 36 && offsetof(TSERDRecord, Preset) == 44);

// True is stored with all 16 bits set; the loader takes any value but 0 as true.
constexpr uint16_t SERDBool(bool value) { return value ? 0xFFFF : 0; }

// One row per preset, in enum order without None. Level is the midpoint and Hysteresis the full
// distance of the two thresholds: 0.8 and 2.0 give a level of 1.4 and a hysteresis of 1.2.
struct TSerialPreset {
  bool AutoDetectLevels;
  double Level, Hysteresis;
  bool Invert, AutoDetectBaudrate, AutoDetectBaudrateSnap;
  double Baudrate;     // 0: unchanged
  bool BaudrateFirst;  // written right after Invert
  TSerialStopBitKind StopBits;
  uint32_t BreakWidthMin, MarkAfterBreakWidthMin;
};

// The logic-level presets start from the low and high input thresholds of their logic family.
const TSerialPreset kSerialPresets[] = {
    {false, 0, 6, false, true, true, 0, false, sbOne, 0, 1},
    {false, 0, 0.1, false, true, true, 0, false, sbOne, 0, 1},
    {false, 0, 0.1, true, false, false, 250000, false, sbTwo, 22, 2},
    {false, 6, 1, true, true, true, 0, false, sbOne, 11, 1},
    {false, (0.8 + 2.0) / 2, 2.0 - 0.8, true, false, true, 115200, true, sbOne, 0, 1},
    {false, (0.36 + 1.17) / 2, 1.17 - 0.36, true, false, true, 115200, true, sbOne, 0, 1},
};

TKxTypeInfo& SerialAnalyzerPresetType() {
  // The names stand in the order of TIOSerialAnalyzerPreset, None at 0 to UART_1_8V at 6. A new
  // preset needs its place here, in the display texts and in kSerialPresets alike.
  static TKxTypeInfo type = TKxTypeInfo::Enumeration(
      "TIOSerialAnalyzerPreset",
      {"IOSerialAnalyzerPreset_None", "IOSerialAnalyzerPreset_RS232", "IOSerialAnalyzerPreset_RS485",
       "IOSerialAnalyzerPreset_DMX", "IOSerialAnalyzerPreset_LIN", "IOSerialAnalyzerPreset_UART_3_3V",
       "IOSerialAnalyzerPreset_UART_1_8V"});
  return type;
}

// Stored values a setter refuses are skipped, so the rest of the chunk still loads.
template <class F>
void LoadSERDField(F&& write) {
  try {
    write();
  } catch (const Exception&) {
  }
}

}  // namespace

PTypeInfo TypeInfoSerialAnalyzerPreset() { return &SerialAnalyzerPresetType(); }

void RegisterSerialAnalyzerPresetTexts() {
  // The initialiser of a local static runs on the first call only, so calling this again adds no
  // second set of texts.
  static const bool registered = [] {
    AddEnumItemStringIDs(TypeInfoSerialAnalyzerPreset(),
                         {KXID_NONE, KXID_PRESET_RS232_10054F, KXID_PRESET_RS485_100550, KXID_PRESET_DMX_100551,
                          KXID_PRESET_LIN_100552, KXID_PRESET_UART_3_3V_10067A, KXID_PRESET_UART_1_8V_100679});
    return true;
  }();
  (void)registered;
}

// The static_cast of Worker() relies on the factory passed here making a TWorkerSerialDecoder;
// change both together.
TIOSerialAnalyzer::TIOSerialAnalyzer(IInterface* controller)
    : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerSerialDecoder>()); }),
      FWorkerSerialDecoder(static_cast<TWorkerSerialDecoder*>(Worker())) {
  FCopyDataDistribution = false;
  EventSink().SetWaitOnAll(false);
  SetNameID(KXID_SERIAL_ANALYZER_100548);
  SetDescriptionID(KXID_SERIAL_ANALYZER_DESCRIPTION_100549);
  SetHelpContext(kSerialAnalyzerHelpContext);
  // With snapping on, a detected rate within 1 percent of the rate in force becomes that rate,
  // else the first of these values as near. A measured 114500 is 0.6 percent from 115200 and would
  // snap to it.
  FWorkerSerialDecoder->SetAutoBaudrateSnapValues(StandardBaudrates());
  // An instrument's records start wherever the trigger fell, most often inside a word.
  FWorkerSerialDecoder->SetFindFirstStartEdge(true);
}

bool TIOSerialAnalyzer::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIOSerialAnalyzer::IID) return Provide<IIOSerialAnalyzer>(this, obj);
  return TCustomWorkerSISO::GetOwnInterface(iid, obj);
}

template <class V>
void TIOSerialAnalyzer::WriteSetting(void (TWorkerSerialDecoder::*set)(V), V value) {
  // None writes nothing to the worker, so the preset's other settings stay in force and only its
  // name goes. If it is None already, the call returns at once and reports nothing.
  SetPreset(IOSerialAnalyzerPreset_None);
  (FWorkerSerialDecoder->*set)(value);
}

const TPublishedClass* TIOSerialAnalyzer::PublishedClass() const {
  // Built once, by the first instance that asks, and shared by all. The accessors must therefore
  // work on the object passed to them; this is captured only for the call to the base class.
  static const TPublishedClass cls = [this] {
    using T = TIOSerialAnalyzer;
    using W = TWorkerSerialDecoder;
    TPublishedClass c(QStringLiteral("TIOSerialAnalyzer"), TCustomWorkerSISO::PublishedClass());
    const auto w = [](const T& s) { return s.FWorkerSerialDecoder; };
    // Setters go through WriteSetting so that an edit clears the preset. DataBitCount arrives as
    // 32 bits: a value above 255 is passed as 0, which the framing refuses, where a plain cast
    // would turn 264 into a valid 8. The units and Status have no setter.
    c.Publish<T>()
        .Property("Preset", TypeInfoSerialAnalyzerPreset(), &T::Preset, &T::SetPreset)
        .Property(
            "Level", [w](const T& s) { return w(s)->Level(); }, [](T& s, double v) { s.WriteSetting(&W::SetLevel, v); })
        .Property(
            "Hysteresis", [w](const T& s) { return w(s)->Hysteresis(); },
            [](T& s, double v) { s.WriteSetting(&W::SetHysteresis, v); })
        .Property(
            "AutoDetectLevels", [w](const T& s) { return w(s)->AutoDetectLevels(); },
            [](T& s, bool v) { s.WriteSetting(&W::SetAutoDetectLevels, v); })
        .Property(
            "Invert", [w](const T& s) { return w(s)->Invert(); },
            [](T& s, bool v) { s.WriteSetting(&W::SetInvert, v); })
        .Property(
            "Baudrate", [w](const T& s) { return w(s)->Baudrate(); },
            [](T& s, double v) { s.WriteSetting(&W::SetBaudrate, v); })
        .Property(
            "AutoDetectBaudrate", [w](const T& s) { return w(s)->AutoDetectBaudrate(); },
            [](T& s, bool v) { s.WriteSetting(&W::SetAutoDetectBaudrate, v); })
        .Property(
            "AutoDetectBaudrateSnap", [w](const T& s) { return w(s)->AutoDetectBaudrateSnap(); },
            [](T& s, bool v) { s.WriteSetting(&W::SetAutoDetectBaudrateSnap, v); })
        .Property(
            "DataBitCount", [w](const T& s) { return uint32_t(w(s)->DataBitCount()); },
            [](T& s, uint32_t v) { s.WriteSetting(&W::SetDataBitCount, uint8_t(v > 0xFF ? 0 : v)); })
        .Property(
            "ParityKind", TypeInfoSerialParityKind(), [w](const T& s) { return w(s)->ParityKind(); },
            [](T& s, TSerialParityKind v) { s.WriteSetting(&W::SetParityKind, v); })
        .Property(
            "StopBitKind", TypeInfoSerialStopBitKind(), [w](const T& s) { return w(s)->StopBitKind(); },
            [](T& s, TSerialStopBitKind v) { s.WriteSetting(&W::SetStopBitKind, v); })
        .Property(
            "BreakWidthMin", [w](const T& s) { return w(s)->BreakWidthMin(); },
            [](T& s, uint32_t v) { s.WriteSetting(&W::SetBreakWidthMin, v); })
        .Property(
            "MarkAfterBreakWidthMin", [w](const T& s) { return w(s)->MarkAfterBreakWidthMin(); },
            [](T& s, uint32_t v) { s.WriteSetting(&W::SetMarkAfterBreakWidthMin, v); })
        .Property(
            "BitOrder", TypeInfoBitOrder(), [w](const T& s) { return w(s)->BitOrder(); },
            [](T& s, TBitOrder v) { s.WriteSetting(&W::SetBitOrder, v); })
        .Property(
            "Multidrop", [w](const T& s) { return w(s)->Multidrop(); },
            [](T& s, bool v) { s.WriteSetting(&W::SetMultidrop, v); })
        .Property("LevelUnit", [](const T& s) { return const_cast<T&>(s).LevelUnit(); })
        .Property("HysteresisUnit", [](const T& s) { return const_cast<T&>(s).LevelUnit(); })
        .Property("Status", &T::Status);
    return c;
  }();
  return &cls;
}

void TIOSerialAnalyzer::SetPreset(TIOSerialAnalyzerPreset value) {
  // Choosing the preset already shown does not write its settings again.
  if (value == FPreset) return;
  FPreset = value;
  if (value != IOSerialAnalyzerPreset_None && value <= IOSerialAnalyzerPreset_UART_1_8V) {
    // None has no row, so RS232, value 1, takes row 0 and UART_1_8V, value 6, takes row 5.
    const TSerialPreset& p = kSerialPresets[value - 1];
    TWorkerSerialDecoder* w = FWorkerSerialDecoder;
    // SetLevel and SetHysteresis switch level detection off themselves. This agrees with the
    // table, where each row has it off; a row with it on would need this write after theirs.
    w->SetAutoDetectLevels(p.AutoDetectLevels);
    w->SetLevel(p.Level);
    w->SetHysteresis(p.Hysteresis);
    w->SetInvert(p.Invert);
    // SetBaudrate switches rate detection off. A row that gives a rate and still wants detection
    // must have BaudrateFirst set, so that the next line can switch it on again.
    if (p.BaudrateFirst) w->SetBaudrate(p.Baudrate);
    w->SetAutoDetectBaudrate(p.AutoDetectBaudrate);
    w->SetAutoDetectBaudrateSnap(p.AutoDetectBaudrateSnap);
    // A rate of 0 must not reach the worker: SetBaudrate would switch off the detection just set
    // and then refuse the value, as rates start at 1e-6.
    if (p.Baudrate != 0 && !p.BaudrateFirst) w->SetBaudrate(p.Baudrate);
    // Data bits, parity, bit order and multidrop are the same for all presets and have no column
    // in the table. They are written all the same, to replace what was set before.
    w->SetDataBitCount(8);
    w->SetParityKind(spNone);
    w->SetStopBitKind(p.StopBits);
    w->SetBreakWidthMin(p.BreakWidthMin);
    w->SetMarkAfterBreakWidthMin(p.MarkAfterBreakWidthMin);
    w->SetBitOrder(boLSBFirst);
    w->SetMultidrop(false);
  }
  InterfaceItems()->Changed(QStringLiteral("Preset"));
}

QString TIOSerialAnalyzer::LevelUnit() {
  const ComPtr<ISource> source = GetSourceCount() > 0 ? GetSource(0) : nullptr;
  return source ? source->GetUnit() : QString();
}

void TIOSerialAnalyzer::CreateObjects() {
  TCustomWorkerSISO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  const auto item = [&](const char* name, uint32_t text) {
    return dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, name, text, kUICategorySettings));
  };
  const QString bitUnit = UIString(KXID_UNIT_BIT);
  item("Preset", KXID_PRESET_10054E);
  // The attribute names a published property that supplies the unit. Level and Hysteresis each
  // name their own, though both read LevelUnit.
  item("Level", KXID_LEVEL_1003D5)->RegisterAttribute(this, QStringLiteral("LevelUnit"));
  item("Hysteresis", KXID_HYSTERESIS_10025C)->RegisterAttribute(this, QStringLiteral("HysteresisUnit"));
  item("AutoDetectLevels", KXID_DETECT_LEVELS_AUTOMATICALLY)->AddAttributeControlIsSub(true);
  item("Invert", KXID_INVERT_100156);
  auto* baudrate = item("Baudrate", KXID_BAUDRATE_1001F6);
  // The least rate the framing worker accepts, kLeastSerialBaudrate; keep the two equal.
  baudrate->AddAttributeFloatMin(1e-6);
  baudrate->AddAttributeKxUnit(UIString(KXID_UNIT_BAUD));
  baudrate->AddAttributeAllowedSet(QList<double>(StandardBaudrates().begin(), StandardBaudrates().end()));
  baudrate->AddAttributeControlId(TControlID(4));
  item("AutoDetectBaudrate", KXID_DETECT_BAUDRATE_100558)->AddAttributeControlIsSub(true);
  item("AutoDetectBaudrateSnap", KXID_SNAP_BAUDRATE_100556)->AddAttributeControlIsSub(true);
  auto* dataBits = item("DataBitCount", KXID_DATA_BITS_1001F7);
  // The limits 5 and 9 are those of the framing worker's SetDataBitCount, which raises an error
  // outside them.
  dataBits->AddAttributeIntMin(5);
  dataBits->AddAttributeIntMax(9);
  dataBits->AddAttributeKxUnit(bitUnit);
  dataBits->AddAttributeControlId(TControlID(4));
  item("ParityKind", KXID_PARITY_1001F8);
  item("StopBitKind", KXID_STOP_BITS_1001F9)->AddAttributeControlId(TControlID(4));
  item("BreakWidthMin", KXID_BREAK_WIDTH_MIN_100540)->AddAttributeKxUnit(bitUnit);
  auto* markAfterBreak = item("MarkAfterBreakWidthMin", KXID_MARK_AFTER_BREAK_WIDTH_MIN_100541);
  markAfterBreak->AddAttributeIntMin(1);
  markAfterBreak->AddAttributeKxUnit(bitUnit);
  item("BitOrder", KXID_BIT_ORDER_10045D);
  item("Multidrop", KXID_MULTIDROP_100542);
  item("Status", KXID_STATUS);
}

// Only announces a change. The unit is not stored in the block; LevelUnit asks the source for it
// at each read.
void TIOSerialAnalyzer::UnitsChanged() {
  InterfaceItems()->AttributeChanged(QStringLiteral("Level"), QStringLiteral("Unit"));
  InterfaceItems()->AttributeChanged(QStringLiteral("Hysteresis"), QStringLiteral("Unit"));
}

void TIOSerialAnalyzer::SourceConnected() {
  // The connection publishes the words of its trial decoding.
  TCustomWorkerSISO::SourceConnected();
  // The trial decoding may have settled or failed to find a rate, so the status is read after the
  // base call.
  UpdateStatus();
  UnitsChanged();
}

void TIOSerialAnalyzer::SourceDisconnected() {
  TCustomWorkerSISO::SourceDisconnected();
  UnitsChanged();
}

void TIOSerialAnalyzer::SourceChanged(ISource* source, uint32_t changes) {
  TCustomWorkerSISO::SourceChanged(source, changes);
  if (changes & change::Unit) UnitsChanged();
}

void TIOSerialAnalyzer::SetResult(const TKXDataPtr& AData) {
  TCustomWorkerSISO::SetResult(AData);
  // The worker's findings on the rate belong to the decoding that gave this result, so the status
  // follows each result.
  UpdateStatus();
}

QString TIOSerialAnalyzer::RateStatus() const {
  // Words framed at a guessed rate would be shown as good data: none are, and the window says why.
  const TWorkerSerialDecoder* w = FWorkerSerialDecoder;
  // The order of the checks is the order of weight: no rate at all, then several that fit, then
  // changes within the record. The worker reports a rate as not found only when there are no alike
  // ones, so the first two never compete.
  if (w->BaudrateNotFound()) return UIString(KXID_SERIAL_NO_BAUDRATE_FOUND);
  const std::vector<double>& alike = w->AmbiguousBaudrates();
  // The text names the first two candidates even if there are more.
  if (alike.size() >= 2)
    return FormatText(UIString(KXID_SERIAL_BAUDRATE_AMBIGUOUS),
                      {QString::number(alike[0], 'g', 10), QString::number(alike[1], 'g', 10)});
  // Where the words stopped fitting the rate: found from there on, or the words in doubt.
  QStringList changes;
  // A change whose rate is NaN marks the sample from which no rate was found. Ten significant
  // digits keep a rate such as 1500000 out of exponent form, which six digits would give.
  for (const TBaudrateChange& change : w->BaudrateChanges())
    changes.append(std::isnan(change.Baudrate)
                       ? FormatText(UIString(KXID_SERIAL_BAUDRATE_LOST), {QString::number(change.Sample)})
                       : FormatText(UIString(KXID_SERIAL_BAUDRATE_CHANGED),
                                    {QString::number(change.Sample), QString::number(change.Baudrate, 'g', 10)}));
  // With no changes the list is empty and so is the status.
  return changes.join(QLatin1Char(' '));
}

void TIOSerialAnalyzer::UpdateStatus() {
  const QString status = RateStatus();
  // Results may come often; without this test each one would report a change of Status.
  if (status == FStatus) return;
  FStatus = status;
  InterfaceItems()->Changed(QStringLiteral("Status"));
}

uint32_t TIOSerialAnalyzer::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The flag is added whatever the caller asks for, so the base class always gets it.
  const uint32_t result = TCustomWorkerSISO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions | kWithoutData);
  const TWorkerSerialDecoder* w = FWorkerSerialDecoder;
  // The initialisers are positional and must follow the field order of TSERDRecord.
  const TSERDRecord r{w->Level(),
                      w->Hysteresis(),
                      w->Baudrate(),
                      w->BreakWidthMin(),
                      w->MarkAfterBreakWidthMin(),
                      w->DataBitCount(),
                      uint8_t(w->ParityKind()),
                      uint8_t(w->StopBitKind()),
                      uint8_t(w->BitOrder()),
                      SERDBool(w->AutoDetectLevels()),
                      SERDBool(w->Invert()),
                      SERDBool(w->AutoDetectBaudrate()),
                      SERDBool(w->Multidrop()),
                      uint32_t(FPreset)};
  TIFFHelper(AIFF, AChunk).Write("SERD", &r, kSERDSize);
  return result;
}

uint32_t TIOSerialAnalyzer::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWorkerSISO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  TSERDRecord r{};
  // A missing or short chunk leaves all settings as they are and still returns the base class's
  // result. A longer chunk is accepted and its first 48 bytes are read.
  if (!helper.Contains("SERD") || helper.GetSize("SERD") < kSERDSize || helper.ReadN("SERD", &r, kSERDSize) < kSERDSize)
    return result;
  TWorkerSerialDecoder* w = FWorkerSerialDecoder;
  // Must be paired with ReleaseSettingsChanges below. LoadSERDField catches what a refusing setter
  // raises, so a bad stored value does not skip the release.
  HoldSettingsChanges();
  // Sets all three together and, unlike SetLevel and SetHysteresis, leaves level detection alone.
  LoadSERDField([&] { w->SetLevels(r.Level, r.Hysteresis, r.Invert != 0); });
  w->SetAutoDetectLevels(r.AutoDetectLevels != 0);
  LoadSERDField([&] { w->SetBaudrate(r.Baudrate); });
  // Has to follow SetBaudrate, which switches detection off; the other way round a stored true
  // would be lost.
  w->SetAutoDetectBaudrate(r.AutoDetectBaudrate != 0);
  w->SetBreakWidthMin(r.BreakWidthMin);
  w->SetMarkAfterBreakWidthMin(r.MarkAfterBreakWidthMin);
  LoadSERDField([&] { w->SetDataBitCount(r.DataBitCount); });
  // Stored bytes are checked before the cast, as it would accept any number. One beyond the last
  // enumerator leaves the setting in force.
  if (r.ParityKind <= spSpace) w->SetParityKind(TSerialParityKind(r.ParityKind));
  if (r.StopBitKind <= sbFour) w->SetStopBitKind(TSerialStopBitKind(r.StopBitKind));
  if (r.BitOrder <= boLSBFirst) w->SetBitOrder(TBitOrder(r.BitOrder));
  w->SetMultidrop(r.Multidrop != 0);
  // Only the low byte counts; the upper three are ignored.
  const uint8_t preset = uint8_t(r.Preset & 0xFF);
  if (preset <= IOSerialAnalyzerPreset_UART_1_8V && preset != FPreset) {
    // Shown as stored, not applied: the stored settings are those in force.
    FPreset = TIOSerialAnalyzerPreset(preset);
    InterfaceItems()->Changed(QStringLiteral("Preset"));
  }
  ReleaseSettingsChanges();
  return result;
}

/*
 * Recomputes a buffered output whenever the source or a setting changes. Source events arrive in
 * SourceChanged, which derives the output range, refreshes the unit and lets NewData fill the
 * buffer. The setters take the same path: SetValue stores the number and pretends a change of
 * source 0. FBlockResetPreset is the state that ties presets and values together. While it is set,
 * a preset can write base, gain and offset through the ordinary setters; otherwise such a write
 * drops the preset. Unit, name and visible items follow from the preset, and the unit has to be
 * updated before the name, which may be taken from it.
 */
#include "processing/selfcomputing/log_block.h"

#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/routines/value_stepping.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"
#include "processing/processing_block_constants.h"
#include "processing/processing_registration.h"
#include "signals/outputs.h"

#include <cmath>
#include <cstring>

namespace {
constexpr int32_t kLogHelpContext = 675, kLogImageIndex = 296;
// Gain, base and offset shift the bounds as well as the samples, so a changed setting also asks
// for a new output range.
constexpr uint32_t kRecompute = change::NewData | change::FinalPart | change::OutputRange;
// Compared exactly in Logarithm and UpdateName, and offered as a choice in CreateObjects. All
// three must use this one constant, or a chosen e would no longer be recognised as the natural
// logarithm.
constexpr double kE = 2.718281828459045;
// Four doubles take bytes 0 to 31 and the 32-bit preset bytes 32 to 35. The record is assembled by
// memcpy because a struct with these members would normally be padded to 40 bytes.
constexpr uint32_t kLogRecordSize = 36;
constexpr double kLowFallback = -70, kHighFallback = -200;

// Rows are indexed directly by the preset number, so their order must follow the enumeration. Base
// comes first here, while the stored record begins with the gain: {10, 10, 0} means 10 * log10(x).
struct TPresetValues {
  double Base, Gain, Offset;
};
// By preset; the dBm offset depends on the impedance.
constexpr TPresetValues kPresets[] = {
    {10, 20, 0},
    {10, 20, 0},
    {10, 20, -3.010299957},
    {10, 20, -0.791812469},
    {10, 20, 56.989700043},
    {10, 20, 116.989700043},
    {10, 20, 94.769700043},
    {10, 20, 0},
    {10, 10, 0},
};

// The engineering text has no form for a value that is not a number; a loaded record may hold one.
QString EngText(double value) {
  return std::isfinite(value) ? FloatToEngString(value, 6, 3, 0).trimmed() : QString::number(value);
}
}  // namespace

TIOLog::TIOLog(IInterface* controller) : TBufferedMIMO(controller) {
  FCopyDataDistribution = false;
  EventSink().SetWaitOnAll(false);
  FImageIndex = kLogImageIndex;
  // The mask joins 0x8000 and 0x80000, the two sample types that NewData can read; a further type
  // needs a branch there too.
  SetSupportedDataTypesSI(0x88000);
  SetDescriptionID(KXID_COMPUTES_THE_LOGARITHM_OF_THE);
  SetHelpContext(kLogHelpContext);
  TCustomOutput* output = AddOutput(0x80000);
  output->SetColorMode(cmAsSource);
  output->SetDataDistribution(2);  // decibel data
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"}, true);
}

bool TIOLog::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ILog::IID) return Provide<ILog>(this, obj);
  return TCustomMIMO::GetOwnInterface(iid, obj);
}

// Built once, on the first call, and then shared by all instances. Writing goes through the
// setters, so a value set by property name also recomputes the data and updates preset and name.
const TPublishedClass* TIOLog::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIOLog;
    TPublishedClass c(QStringLiteral("TIOLog"), TCustomMIMO::PublishedClass());
    c.Publish<T>()
        .Property(
            "Preset", TypeInfoLogPreset(), [](const T& s) { return int32_t(s.FPreset); },
            [](T& s, int32_t v) { s.SetPreset(TIOLogPreset(v)); })
        .Property(
            "Gain", [](const T& s) { return s.FGain; }, [](T& s, double v) { s.SetGain(v); })
        .Property(
            "Base", [](const T& s) { return s.FBase; }, [](T& s, double v) { s.SetBase(v); })
        .Property(
            "Offset", [](const T& s) { return s.FOffset; }, [](T& s, double v) { s.SetOffset(v); })
        .Property(
            "Impedance", [](const T& s) { return s.FImpedance; }, [](T& s, double v) { s.SetImpedance(v); });
    return c;
  }();
  return &cls;
}

// The item names are repeated as strings in the Changed, SetVisible and SetAdvanced calls below,
// so a renamed item must be renamed there as well.
void TIOLog::CreateObjects() {
  TCustomMIMO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  const auto property = [&](const char* name, uint32_t text) {
    return dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, name, text, kUICategorySettings));
  };
  property("Preset", KXID_PRESET_10054E);
  // The lower limit lies above zero because SetDBmOffset takes the logarithm of the resistance.
  property("Impedance", KXID_DBM_REFERENCE_RESISTANCE)->AddAttributeFloatMin(1e-6);
  TKxPropertyObject* gain = property("Gain", KXID_GAIN);
  gain->AddAttributeFloatMin(0);
  gain->AddAttributeFloatMax(1000000);
  gain->AddAttributeAllowedSet(QList<double>{1, 10, 20});
  gain->AddAttributeControlId(cidButtonGroup);
  TKxPropertyObject* base = property("Base", KXID_BASE);
  base->AddAttributeFloatMin(0);
  base->AddAttributeFloatMax(1000000);
  base->AddAttributeAllowedSet(QList<double>{2, kE, 10});
  base->AddAttributeValueAliasesVariant(QVariantList{kE}, QStringList{QStringLiteral("e")});
  base->AddAttributeControlId(cidButtonGroup);
  TKxPropertyObject* offset = property("Offset", KXID_OFFSET);
  offset->AddAttributeFloatMin(-1000);
  offset->AddAttributeFloatMax(1000);
}

void TIOLog::InitObjects() {
  TCustomMIMO::InitObjects();
  // FPreset starts as IOLogPreset_None, so this call does not return early and really applies the
  // preset.
  SetPreset(IOLogPreset_dB_from_Vrms);
  UpdateName();
  UpdateItems();
}

// ---- computation ----

double TIOLog::Logarithm(double x) const {
  if (FBase == 2) return std::log(x) * 1.4426950408889634;
  if (FBase == kE) return std::log(x);
  if (FBase == 10) return std::log(x) * 0.4342944819032518;
  return std::log(x) / std::log(FBase);
}

void TIOLog::NewData(ISource* source) {
  // The shorter of the two lengths counts, so neither the source nor the output buffer is overrun.
  const int64_t n = std::min(FData.Size(), source->GetDataSize());
  const void* raw = SourceDataPointer(source);
  if (n <= 0 || !raw) return;
  double* y = FData.Data().data();
  // The test is also false for NaN, so such a sample becomes -1000 as well. With gain 20, base 10
  // and offset 0, x = 0.1 gives -20.
  const auto put = [&](int64_t i, double x) { y[i] = x > 0 ? FGain * Logarithm(x) + FOffset : -1000; };
  const uint32_t type = source->GetDataTypeSI();
  if (type == 0x8000) {
    const auto* codes = static_cast<const uint16_t*>(raw);
    // The codes 0 to 65535 span the source range linearly. For a range of -1 to 1, code 32768
    // stands for 1 / 65535, which gives about -96.3 with gain 20 and base 10.
    const double lo = source->GetMinVal(), step = (source->GetMaxVal() - lo) / 65535;
    for (int64_t i = 0; i < n; ++i) put(i, lo + codes[i] * step);
  } else if (type == 0x80000) {
    const auto* samples = static_cast<const double*>(raw);
    for (int64_t i = 0; i < n; ++i) put(i, samples[i]);
  }
}

void TIOLog::SourceConnected() {
  GetOutputObj(0)->SetDomain(GetSource(0)->GetDomain());
  // Data the source already holds would otherwise bring no event; the pretended change has range,
  // unit and samples worked out for the new connection.
  EventSink().PretendChanges(GetSource(0).get(), kAllButContinuation);
  UpdateUnit();
  TCustomMIMO::SourceConnected();
}

void TIOLog::SourceChanged(ISource* source, uint32_t changes) {
  // The base class must not see the range flag: the source's bounds are linear, and the output's
  // are computed below.
  TCustomMIMO::SourceChanged(source, changes & ~change::OutputRange);
  if (changes & (change::OutputRange | change::Resolution)) {
    // Bounds that have no logarithm fall back to fixed decibel values.
    const auto level = [this](double x, double fallback) {
      const double v = FGain * Logarithm(x) + FOffset;
      return x > 0 && std::isfinite(v) ? v : fallback;
    };
    const double mn = source->GetMinVal(), mx = source->GetMaxVal();
    // A signal that reaches zero or below has no logarithm for its minimum, so the lower bound is
    // derived from the maximum and the resolution. With a maximum of 1, a resolution of 16 bits,
    // gain 20 and base 10, it is 1 / 2^20, or about -120.4, before NiceRange adjusts it. This is
    // why a changed resolution also leads here.
    double lo =
        mn > 0 ? level(mn, kLowFallback) : level(mx / std::pow(2.0, double(source->GetResolution()) + 4), kLowFallback);
    double hi = level(mx, kHighFallback);
    NiceRange(lo, hi);
    GetOutputObj(0)->SetMinMaxVal(lo, hi, false);
  }
  if (changes & change::Unit) UpdateUnit();
  if (changes & change::NewData) NewData(source);
}

// ---- settings ----

void TIOLog::SetPreset(TIOLogPreset value) {
  if (value == FPreset) return;
  FPreset = value;
  // Keeps SetValue from calling ClearPreset while the setters below write the preset's own
  // numbers.
  FBlockResetPreset = true;
  // Presets beyond this one have no row in the table: they leave base, gain and offset as they
  // are.
  if (value <= IOLogPreset_dB_from_Power) {
    const TPresetValues& p = kPresets[value];
    SetBase(p.Base);
    SetGain(p.Gain);
    if (value == IOLogPreset_dBm_from_Vpeak)
      SetDBmOffset();
    else
      SetOffset(p.Offset);
  }
  // UpdateUnit returns early on a locked unit, so the lock has to go first for the new preset's
  // unit to appear.
  GetOutputObj(0)->SetUnitLocked(false);
  UpdateUnit();
  FBlockResetPreset = false;
  UpdateName();
  InterfaceItems()->Changed("Preset");
  UpdateItems();
}

void TIOLog::SetValue(double& field, double value, const char* item) {
  // Leaving here for an equal value also keeps the preset, since nothing was edited.
  if (value == field) return;  // a NaN never equals: it counts as a change
  field = value;
  if (GetSourceCount() > 0) EventSink().PretendChanges(GetSource(0).get(), kRecompute);
  if (!FBlockResetPreset) ClearPreset();
  UpdateName();
  InterfaceItems()->Changed(item);
}

void TIOLog::SetGain(double value) { SetValue(FGain, value, "Gain"); }
void TIOLog::SetBase(double value) { SetValue(FBase, value, "Base"); }
void TIOLog::SetOffset(double value) { SetValue(FOffset, value, "Offset"); }

// log10(500) in single precision, as the stored offsets were made with it.
void TIOLog::SetDBmOffset() {
  // With 50 ohms this is 26.99 - 16.99 = 10, so an input of 1 gives 10 dBm. It acts only when the
  // caller has raised the flag, which lets SetOffset run without dropping the preset, and lowers
  // it again afterwards.
  if (FBlockResetPreset) SetOffset(10 * double(std::log10(500.0f)) - 10 * std::log10(FImpedance));
  FBlockResetPreset = false;
}

void TIOLog::SetImpedance(double value) {
  if (value == FImpedance) return;
  FImpedance = value;
  // The resistance enters the result only through this preset's offset; under other presets it is
  // merely stored for later use.
  if (FPreset == IOLogPreset_dBm_from_Vpeak) {
    FBlockResetPreset = true;
    SetDBmOffset();
    if (GetSourceCount() > 0) EventSink().PretendChanges(GetSource(0).get(), kRecompute);
  }
  InterfaceItems()->Changed("Impedance");
}

// Called when a value is edited by hand. The values stay, but unit and name no longer come from
// the preset and are derived anew.
void TIOLog::ClearPreset() {
  if (FPreset == IOLogPreset_None) return;
  FPreset = IOLogPreset_None;
  GetOutputObj(0)->SetUnitLocked(false);
  UpdateUnit();
  UpdateName();
  InterfaceItems()->Changed("Preset");
  UpdateItems();
}

void TIOLog::UpdateUnit() {
  TCustomBaseOutput* output = GetOutputObj(0);
  // A locked unit is left alone; only a change of preset releases it.
  if (output->GetUnitLocked()) return;
  ComPtr<ISource> source = GetSource(0);
  QString unit;
  switch (FPreset) {
    case IOLogPreset_None:
    case IOLogPreset_dB_from_Vrms:
    // These cases depend on the source's unit, so SourceChanged calls this method again when that
    // unit changes.
    case IOLogPreset_dB_from_Power: unit = DecibelUnit(source ? source->GetUnit() : QString()); break;
    case IOLogPreset_dBV_from_Vpeak: unit = UnitDecibelVolt; break;
    case IOLogPreset_dBu_from_Vpeak: unit = UnitDecibelU; break;
    case IOLogPreset_dBmV_from_Vpeak: unit = UnitDecibelMilliVolt; break;
    case IOLogPreset_dBuV_from_Vpeak: unit = UnitDecibelMicroVolt; break;
    case IOLogPreset_dBuVdivmAt10m_from_Vpeak: unit = UnitFieldStrength; break;
    case IOLogPreset_dBm_from_Vpeak: unit = UnitDecibelMilli; break;
    default: unit = output->GetUnit(); break;
  }
  output->SetUnit(unit);
}

void TIOLog::UpdateName() {
  if (FPreset != IOLogPreset_None) {
    SetName(GetOutputObj(0)->GetUnit());
    return;
  }
  // Base e is written as the natural logarithm without a number, and an offset of zero is left
  // out.
  QString name = EngText(FGain) + "*" + (FBase != kE ? UIString(KXID_LOG) + EngText(FBase) : UIString(KXID_LN));
  if (FOffset != 0) name += " " + EngText(FOffset);
  SetName(name);
}

void TIOLog::UpdateItems() {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  const bool advanced = FPreset != IOLogPreset_None;
  // Base, Gain and Offset are switched together, so the state of Base tells for all three whether
  // anything has to change.
  if (TKxInterfaceItemObject* base = items->InterfaceItemObjectOf("Base"); base && base->GetAdvanced() != advanced) {
    const QStringList values{"Base", "Gain", "Offset"};
    items->SetVisible(values, false);
    items->SetAdvanced(values, advanced);
    items->SetVisible(values, true);
  }
  items->SetVisible("Impedance", FPreset == IOLogPreset_dBm_from_Vpeak);
  GetOutputObj(0)->InterfaceItems()->SetVisible("UnitUI", FPreset == IOLogPreset_None);
}

// ---- storage ----

uint32_t TIOLog::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  uint8_t record[kLogRecordSize] = {};
  // In record order: gain, base, offset, impedance. A missing or short record keeps these for the
  // values it does not hold.
  const double defaults[4] = {20, 10, 0, 50};
  std::memcpy(record, defaults, sizeof(defaults));
  const bool whole = TIFFHelper(AIFF, AChunk).Read("LOG ", record, kLogRecordSize);
  double values[4];
  uint32_t preset;
  std::memcpy(values, record, sizeof(values));
  std::memcpy(&preset, record + 32, 4);
  SetGain(values[0]);
  SetBase(values[1]);
  SetOffset(values[2]);
  SetImpedance(values[3]);
  // The preset comes last because the setters above would clear it again, and after the impedance
  // because the dBm offset is computed from it. Numbers above 255 are capped, so 300 is taken as
  // 255.
  SetPreset(TIOLogPreset(std::min<uint32_t>(preset, 0xFF)));
  // Records from before the presets: the usual decibel values stand for their preset.
  if (!whole && FGain == 20 && FBase == 10) SetPreset(IOLogPreset_dB_from_Vrms);
  return result;
}

uint32_t TIOLog::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  uint8_t record[kLogRecordSize] = {};
  const double values[4] = {FGain, FBase, FOffset, FImpedance};
  const uint32_t preset = FPreset;
  std::memcpy(record, values, sizeof(values));
  std::memcpy(record + 32, &preset, 4);
  TIFFHelper(AIFF, AChunk).Write("LOG ", record, kLogRecordSize);
  return result;
}

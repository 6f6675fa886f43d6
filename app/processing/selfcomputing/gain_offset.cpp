/*
 * Computes y = OutputOffset + Gain * (x + InputOffset) for every sample it can read. A setter
 * stores its value and asks SourceNeedsChanges to replay the source's changes, which brings
 * control to SourceChanged for the range, the unit and the samples. SourceChanged may itself call
 * setters, to neutralize the offset or to take the gain from the bin spacing; their requests are
 * then collected in FAddedChanges and handled in the same pass. In density mode the gain follows
 * the source, and this mode is kept only for the frequency domain.
 */
#include "processing/selfcomputing/gain_offset.h"

#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/edit_float_dialog.h"
#include "objectmodel/items/control_state.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/property_texts.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"
#include "processing/processing_block_constants.h"
#include "signals/outputs.h"

#include <cstring>

namespace {
constexpr int32_t kGainOffsetHelpContext = 663, kGainOffsetImageIndex = 288;
// A new offset or gain alters the samples and also the output range derived from the source's
// range.
constexpr uint32_t kValueChange = change::NewData | change::FinalPart | change::OutputRange;
constexpr uint32_t kAskForMass = 0x8000000;
// The record ends with a 4-byte count at offset 32, hence 36 bytes.
constexpr uint32_t kGainOffsetRecordSize = 36;

const QList<double> kOffsetPresets = {0, 0.1, 0.2, 0.4, 0.5, 1, 2, 4, 5, 10, 20, 40, 50};
const QList<double> kGainPresets = {-100, -50, -10, -5, -1, -0.5, -0.1, 0.1, 0.5, 1, 5, 10, 50, 100};

bool AutoGainAllowed(TAutoGainSetting value, TDomain domain) { return value == agOff || domain == dmFrequency; }
}  // namespace

TIOGainOffset::TIOGainOffset(IInterface* controller) : TBufferedMIMO(controller) {
  EventSink().SetWaitOnAll(false);
  // Float64 only: NewData and NeutralizeInputOffset read the source's samples as doubles without
  // asking for their type.
  SetSupportedDataTypesSI(0x80000);
  SetNameID(KXID_GAIN_AND_OFFSET);
  SetDescriptionID(KXID_GAIN_AND_OFFSET_DESCRIPTION);
  SetHelpContext(kGainOffsetHelpContext);
  FImageIndex = kGainOffsetImageIndex;
  TCustomOutput* output = AddOutput(0x80000);
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd", "UnitUI"},
                                       true);
  output->SetOutputRangeSnapToStd(true);
}

TIOGainOffset::~TIOGainOffset() {
  // The sink's handler holds a plain pointer to this block, so it is disconnected before the block
  // goes. The sink is null if ConnectEvents never ran.
  if (FChangedEventSinkUserInput) FChangedEventSinkUserInput->DisconnectAll();
}

bool TIOGainOffset::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IGainOffset::IID) return Provide<IGainOffset>(this, obj);
  return TCustomMIMO::GetOwnInterface(iid, obj);
}

const TPublishedClass* TIOGainOffset::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIOGainOffset;
    TPublishedClass c(QStringLiteral("TIOGainOffset"), TCustomMIMO::PublishedClass());
    c.Publish<T>()
        .Property(
            "InputOffset", [](const T& s) { return s.FInputOffset; }, [](T& s, double v) { s.SetInputOffset(v); })
        .Property(
            "Gain", [](const T& s) { return s.FGain; }, [](T& s, double v) { s.SetGain(v); })
        .Property(
            "OutputOffset", [](const T& s) { return s.FOutputOffset; }, [](T& s, double v) { s.SetOutputOffset(v); })
        .Property(
            "AutoNeutralizeInputOffset", [](const T& s) { return s.FAutoNeutralizeInputOffsetCount > 0; },
            [](T& s, bool v) { s.SetAutoNeutralizeInputOffset(v); })
        .Property(
            "SpectrumToDensity", [](const T& s) { return s.FAutoGain == agSpec2Dens; },
            [](T& s, bool v) { s.SetAutoGain(v ? agSpec2Dens : agOff); })
        .Property("InputOffsetUnit",
                  [](const T& s) {
                    // The getters for source and output are not const, while the property reader
                    // gets a const block.
                    auto& self = const_cast<T&>(s);
                    ComPtr<ISource> source = self.GetSource(0);
                    // The input offset is added to the source's samples and so carries their unit;
                    // without a source the output's unit stands in.
                    return source ? source->GetUnit() : self.GetOutput(0)->GetUnit();
                  })
        .Property("OutputOffsetUnit", [](const T& s) { return const_cast<T&>(s).GetOutput(0)->GetUnit(); })
        .Method("NeutralizeInputOffset", &T::NeutralizeInputOffset);
    return c;
  }();
  return &cls;
}

void TIOGainOffset::CreateObjects() {
  TCustomMIMO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  const auto value = [&](const char* name, uint32_t text, const QList<double>& presets, double fallback) {
    auto* item = dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, name, text, kUICategorySettings));
    // The limits and presets are attributes of the item; SetValue itself does not clamp what other
    // callers pass.
    item->AddAttributeFloatMin(-1e9);
    item->AddAttributeFloatMax(1e9);
    item->AddAttributeAllowedSet(presets);
    item->AddAttributeDefault(fallback);
  };
  value("InputOffset", KXID_INPUT_OFFSET, kOffsetPresets, 0);
  items->RegisterInterfaceItem(this, "NeutralizeInputOffset", KXID_NEUTRALIZE_INPUT_OFFSET, kUICategorySettings);
  items->RegisterInterfaceItem(this, "AutoNeutralizeInputOffset", KXID_NEUTRALIZE_INPUT_OFFSET_AUTOMATICALLY,
                               kUICategorySettings);
  value("Gain", KXID_GAIN, kGainPresets, 1);
  items->RegisterInterfaceItem(this, "SpectrumToDensity", KXID_SPECTRUM_TO_DENSITY, kUICategorySettings);
  value("OutputOffset", KXID_OUTPUT_OFFSET, kOffsetPresets, 0);
}

// The name shows the values: it follows what the user types into them.
void TIOGainOffset::ConnectEvents() {
  TCustomMIMO::ConnectEvents();
  FChangedEventSinkUserInput = std::make_unique<TKxChangedEventSinkMulti>();
  FChangedEventSinkUserInput->OnChangedHandler = [this](TKxChangedEventSinkMulti*, IInterface*) {
    Changed(change::General);
  };
  for (const char* item : {"InputOffset", "Gain", "OutputOffset"})
    if (ComPtr<IKxAttribute> state =
            PropertyControlState(InterfaceItems()->InterfaceItemObjectOf(item), "UserInput", true))
      FChangedEventSinkUserInput->TryConnect(state.get());
}

// ---- settings ----

void TIOGainOffset::SourceNeedsChanges(uint32_t changes) {
  // Without a source there is nothing to recompute; the stored values are used once one connects.
  if (GetSourceCount() == 0) return;
  // Inside SourceChanged a replay would enter that method again, so the bits are only collected
  // there.
  if (FAddChanges)
    FAddedChanges |= changes;
  else
    EventSink().PretendChanges(GetSource(0).get(), changes);
}

void TIOGainOffset::SetValue(double& field, double value, const char* item) {
  if (value == field) return;  // a NaN never equals: it counts as a change
  field = value;
  // Follows the assignment, because the replay computes with the field at once.
  SourceNeedsChanges(kValueChange);
  Changed(change::General);
  InterfaceItems()->Changed(item);
}

void TIOGainOffset::SetInputOffset(double AValue) { SetValue(FInputOffset, AValue, "InputOffset"); }
void TIOGainOffset::SetGain(double AValue) { SetValue(FGain, AValue, "Gain"); }
void TIOGainOffset::SetOutputOffset(double AValue) { SetValue(FOutputOffset, AValue, "OutputOffset"); }

void TIOGainOffset::SetAutoGain(TAutoGainSetting AValue) {
  // Without a source the domain is still open, so the wish is kept and SourceConnected checks it
  // later. With one, a density request outside the frequency domain turns into off.
  if (GetSourceCount() > 0 && !AutoGainAllowed(AValue, GetOutputObj(0)->GetDomain())) AValue = agOff;
  if (AValue == FAutoGain) return;
  FAutoGain = AValue;
  // The user cannot edit the gain while it is taken from the source.
  InterfaceItems()->SetEnabled("Gain", AValue == agOff);
  // The gain last taken from the source stays when the density is switched off.
  SourceNeedsChanges(AValue == agSpec2Dens ? change::NewData | change::BinsPerHertz | change::Unit : change::Unit);
  Changed(change::General);
  InterfaceItems()->Changed("SpectrumToDensity");
}

// The number of coming data records that are still to be neutralized; the published property shows
// merely whether any are left.
void TIOGainOffset::SetAutoNeutralizeInputOffsetCount(uint32_t AValue) {
  if (AValue == FAutoNeutralizeInputOffsetCount) return;
  FAutoNeutralizeInputOffsetCount = AValue;
  InterfaceItems()->Changed("AutoNeutralizeInputOffset");
}

void TIOGainOffset::SetAutoNeutralizeInputOffset(bool AValue) {
  // Setting true while a count is running leaves it alone: a count of 5 stays 5 and is not cut to
  // 1.
  if (AValue != (FAutoNeutralizeInputOffsetCount > 0)) SetAutoNeutralizeInputOffsetCount(AValue ? 1 : 0);
}

void TIOGainOffset::NeutralizeInputOffset() {
  ComPtr<ISource> source = GetSource(0);
  if (!source) return;
  const auto count = int32_t(source->GetDataSize());
  const auto* x = static_cast<const double*>(SourceDataPointer(source.get()));
  if (count <= 0 || !x) return;
  double sum = 0;
  for (int32_t i = 0; i < count; ++i) sum += x[i];
  // The negative mean shifts the average to zero: samples 1, 2, 3 have the sum 6, the offset
  // becomes -2 and the shifted samples are -1, 0, 1.
  SetInputOffset(-sum / count);
}

// ---- name ----

QString TIOGainOffset::ValueText(const char* item) {
  return PropertyValueToText(GetPropertyByName(InterfaceItems(), item).get(), 0).trimmed();
}

QString TIOGainOffset::GetName(int32_t nDepth, TNameFlags options) {
  // Builds the formula from the parts that differ from neutral. With value texts 0.5, 2 and 1 the
  // summary is "2 * ( 0.5 + I ) + 1", in short form "2*(0.5+I)+1"; with neutral values it is just
  // "I".
  if (!(options & nfSummaryIfAvailable)) return TCustomSink::GetName(nDepth, options);
  QString name = QStringLiteral("I");
  if (FInputOffset != 0) {
    name = ValueText("InputOffset") + " + " + name;
    // The brackets are needed only if a gain multiplies the sum.
    if (FGain != 1) name = "( " + name + " )";
  }
  if (FGain != 1) {
    QString gain = ValueText("Gain");
    // A gain text that is more than a number is bracketed, so that it reads as one factor.
    if (!IsNumberExpression(gain)) gain = "( " + gain + " )";
    name = gain + " * " + name;
  }
  if (FOutputOffset != 0) name += " + " + ValueText("OutputOffset");
  if (options & nfShort) name.remove(u' ');
  return name;
}

// ---- sources ----

void TIOGainOffset::SourceConnected() {
  const TDomain domain = GetSource(0)->GetDomain();
  GetOutputObj(0)->SetDomain(domain);
  // Density mode may have been set before any source was there; here its domain is known and can
  // rule it out.
  if (!AutoGainAllowed(FAutoGain, domain)) SetAutoGain(agOff);
  InterfaceItems()->SetEnabled("SpectrumToDensity", domain == dmFrequency);
  // The replay includes NewData for samples that are not a new record. The flag keeps them from
  // using up an automatic neutralization.
  FConnecting = true;
  EventSink().PretendChanges(GetSource(0).get(), kAllButContinuation);
  FConnecting = false;
  TCustomMIMO::SourceConnected();
}

void TIOGainOffset::SourceChanged(ISource* source, uint32_t changes) {
  // From here until the flag is cleared, setters add their bits to FAddedChanges instead of
  // replaying the source.
  FAddChanges = true;
  FAddedChanges = 0;
  if ((changes & change::NewData) && FAutoNeutralizeInputOffsetCount > 0 && !IsLoading() && !FConnecting) {
    // Counted down before neutralizing: a count of 1 drops to 0 with this record, so the item is
    // told that automatic mode has ended.
    if (--FAutoNeutralizeInputOffsetCount == 0) InterfaceItems()->Changed("AutoNeutralizeInputOffset");
    NeutralizeInputOffset();
  }
  // Multiplying by bins per hertz turns a value per bin into a value per hertz.
  if ((changes & change::BinsPerHertz) && FAutoGain == agSpec2Dens) SetGain(source->GetBinsPerHz());
  // Merged before range, unit and samples are handled, so that all of them use the values just set
  // and are computed in this one pass.
  changes |= FAddedChanges;
  FAddChanges = false;
  FAddedChanges = 0;

  TCustomBaseOutput* output = GetOutputObj(0);
  if (changes & change::OutputRange) {
    const double base = FOutputOffset + FGain * FInputOffset;
    const double lo = base + FGain * source->GetMinVal(), hi = base + FGain * source->GetMaxVal();
    // A negative gain swaps the limits. With output offset 1, gain -2 and input offset 0.5 the
    // base is 0; a source range of -1 to 3 gives lo = 2 and hi = -6, which is set as -6 to 2.
    output->SetMinMaxVal(FGain >= 0 ? lo : hi, FGain >= 0 ? hi : lo, false);
  }
  if (changes & change::Unit) {
    InterfaceItems()->AttributeChanged("InputOffset", "Unit");
    if (FAutoGain == agSpec2Dens) {
      output->SetUnit(UnitDivide(source->GetUnit(), UnitHertz, true));
      // The density unit has just been set on the output, so the base is not told of the source's
      // unit change.
      changes &= ~change::Unit;
    }
  }
  // The range is withheld as well, since the scaled one was set above.
  TCustomMIMO::SourceChanged(source, changes & ~change::OutputRange);
  if (changes & change::NewData) NewData(source);
  if (output->GetPendingChanges() & change::Unit) InterfaceItems()->AttributeChanged("OutputOffset", "Unit");
}

void TIOGainOffset::NewData(ISource* source) {
  // The shorter of both sizes bounds the loop; output samples beyond it keep their values.
  const int64_t n = std::min(FData.Size(), source->GetDataSize());
  const auto* x = static_cast<const double*>(SourceDataPointer(source));
  if (n <= 0 || !x) return;
  // Both offsets are folded into one constant, so each sample costs one multiplication and one
  // addition.
  const double c = FGain * FInputOffset + FOutputOffset;
  double* y = FData.Data().data();
  for (int64_t i = 0; i < n; ++i) y[i] = c + FGain * x[i];
}

// ---- storage ----

uint32_t TIOGainOffset::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  uint8_t record[kGainOffsetRecordSize] = {};
  // Preset before reading, so a missing or short record yields gain 1 and zero offsets, which pass
  // the signal unchanged.
  const double gain = 1;
  std::memcpy(record + 8, &gain, sizeof(gain));
  TIFFHelper(AIFF, AChunk).Read("GAOF", record, kGainOffsetRecordSize);  // a shorter record fills what it holds
  double inputOffset, loadedGain, outputOffset;
  int32_t autoGain;
  uint32_t count;
  std::memcpy(&inputOffset, record, 8);
  std::memcpy(&loadedGain, record + 8, 8);
  std::memcpy(&outputOffset, record + 16, 8);
  std::memcpy(&autoGain, record + 24, 4);
  std::memcpy(&count, record + 32, 4);
  SetInputOffset(inputOffset);
  SetGain(loadedGain);
  SetOutputOffset(outputOffset);
  // Comes after SetGain: with a source connected, density mode takes its gain from the bin
  // spacing, and the stored gain must not replace that afterwards. Stored values other than 1 mean
  // off.
  SetAutoGain(autoGain == 1 ? agSpec2Dens : agOff);
  // Sets the count itself, because the boolean setter would reduce it to 0 or 1.
  SetAutoNeutralizeInputOffsetCount(count);
  if ((dwOptions & kAskForMass) && UnitsEqual(GetOutputObj(0)->GetUnit(), UnitNewton)) {
    // For an output in newtons the gain acts as the mass that turns acceleration into force. The
    // dialog starts from the loaded gain, which stays if the dialog returns false.
    double mass = FGain;
    if (EditFloatDialog(QStringLiteral("Enter mass [kg]"), 0.01, 100000, mass)) SetGain(mass);
  }
  return result;
}

uint32_t TIOGainOffset::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  // Zeroed first, because bytes 28 to 31 are written by none of the copies below. The offsets must
  // match those in LoadFromIFFStreamInt.
  uint8_t record[kGainOffsetRecordSize] = {};
  const int32_t autoGain = FAutoGain == agSpec2Dens ? 1 : 0;
  std::memcpy(record, &FInputOffset, 8);
  std::memcpy(record + 8, &FGain, 8);
  std::memcpy(record + 16, &FOutputOffset, 8);
  std::memcpy(record + 24, &autoGain, 4);
  std::memcpy(record + 32, &FAutoNeutralizeInputOffsetCount, 4);
  TIFFHelper(AIFF, AChunk).Write("GAOF", record, kGainOffsetRecordSize);
  return result;
}

/*
 * Wraps the gain/offset worker as a block that users can edit, name, save and load. Edits pass
 * through the published properties to the worker, which holds the values; the worker reports a
 * change back through WorkerPropertyChanged, where the block updates its controls and announces
 * its new name. When a source is connected or changes, the block first checks whether the
 * automatic gain fits and hands the worker the unit to use. The settings travel in a fixed GAOF
 * record next to the base class's own data.
 */
#include "analysis/arithmetic/gain_offset_display_block.h"

#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/edit_float_dialog.h"
#include "data/kx_data.h"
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
#include "processing/processing_registration.h"
#include "processing/selfcomputing/classic_block.h"
#include "signals/outputs.h"
#include "signals/save_options.h"
#include "workers/bridges/source_data_cache.h"

#include <cstring>

namespace ioGainOffset {

namespace {
constexpr int32_t kScalerHelpContext = 663, kScalerImageIndex = 288;
// Three doubles at 0, 8 and 16, the automatic gain at 24 and the neutralise count at 32, four
// bytes each. Bytes 28 to 31 are written as zero and ignored on loading, so the offsets must stay
// as they are for stored files to remain readable.
constexpr uint32_t kScalerRecordSize = 36;
const QList<double> kScalerOffsetPresets = {0, 0.1, 0.2, 0.4, 0.5, 1, 2, 4, 5, 10, 20, 40, 50};
const QList<double> kScalerGainPresets = {-100, -50, -10, -5, -1, -0.5, -0.1, 0.1, 0.5, 1, 5, 10, 50, 100};
}  // namespace

// The factory makes a TWorkerGainOffset, which is what makes the static_cast of Worker() valid;
// both have to change together.
TIOGainOffset::TIOGainOffset(IInterface* controller)
    : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerGainOffset>()); }),
      FWorkerGainOffset(static_cast<TWorkerGainOffset*>(Worker())) {
  FImageIndex = kScalerImageIndex;
  SetNameID(KXID_GAIN_AND_OFFSET);
  SetDescriptionID(KXID_GAIN_AND_OFFSET_DESCRIPTION);
  SetHelpContext(kScalerHelpContext);
  TCustomBaseOutput* output = GetOutputObj(0);
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd", "UnitUI"},
                                       true);
  output->SetOutputRangeSnapToStd(true);
}

TIOGainOffset::~TIOGainOffset() {
  // The handler captures this block, so its connections end before the members go. The pointer is
  // still null if CreateObjects has not run.
  if (FChangedEventSinkUserInput) FChangedEventSinkUserInput->DisconnectAll();
}

bool TIOGainOffset::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IGainOffset::IID) return Provide<IGainOffset>(this, obj);
  return TCustomWorkerSISO::GetOwnInterface(iid, obj);
}

const TPublishedClass* TIOGainOffset::PublishedClass() const {
  // Built once, on the first call, and shared by all blocks of this class. The captured block only
  // serves to reach the base class's description; the accessors work on the block passed to them.
  static const TPublishedClass cls = [this] {
    using T = TIOGainOffset;
    TPublishedClass c(QStringLiteral("TIOGainOffset"), TCustomWorkerSISO::PublishedClass());
    c.Publish<T>()
        .Property(
            "InputOffset", [](const T& s) { return s.FWorkerGainOffset->InputOffset(); },
            [](T& s, double v) { s.SetInputOffset(v); })
        .Property(
            "AutoNeutralizeInputOffset", [](const T& s) { return s.AutoNeutralizeInputOffset(); },
            [](T& s, bool v) { s.SetAutoNeutralizeInputOffset(v); })
        .Property(
            "Gain", [](const T& s) { return s.FWorkerGainOffset->Gain(); }, [](T& s, double v) { s.SetGain(v); })
        .Property(
            "AutoGain", TypeInfoAutoGainSetting(), [](const T& s) { return int32_t(s.AutoGain()); },
            [](T& s, int32_t v) { s.SetAutoGain(TAutoGainSetting(v)); })
        .Property(
            "OutputOffset", [](const T& s) { return s.FWorkerGainOffset->OutputOffset(); },
            [](T& s, double v) { s.SetOutputOffset(v); })
        .Property("InputOffsetUnit",
                  [](const T& s) {
                    // The getters used here are not const, hence the cast. Without a source the
                    // output's unit stands in for the input's.
                    auto& self = const_cast<T&>(s);
                    const ComPtr<ISource> source = self.GetSource(0);
                    return source ? source->GetUnit() : self.GetOutput(0)->GetUnit();
                  })
        .Property("OutputOffsetUnit", [](const T& s) { return const_cast<T&>(s).GetOutput(0)->GetUnit(); })
        .Method("NeutralizeInputOffset", &T::NeutralizeInputOffset);
    return c;
  }();
  return &cls;
}

void TIOGainOffset::CreateObjects() {
  TCustomWorkerSISO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  // Shared set-up for the three number fields: limits of -1e9 and 1e9 plus a list of presets. The
  // limits belong to the interface item; the setters themselves do not clamp.
  const auto value = [&](const char* name, uint32_t text, const QList<double>& presets) {
    auto* item = dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, name, text, kUICategorySettings));
    item->AddAttributeFloatMin(-1e9);
    item->AddAttributeFloatMax(1e9);
    item->AddAttributeAllowedSet(presets);
  };
  value("InputOffset", KXID_INPUT_OFFSET, kScalerOffsetPresets);
  items->RegisterInterfaceItem(this, "NeutralizeInputOffset", KXID_NEUTRALIZE_INPUT_OFFSET, kUICategorySettings);
  items->RegisterInterfaceItem(this, "AutoNeutralizeInputOffset", KXID_NEUTRALIZE_INPUT_OFFSET_AUTOMATICALLY,
                               kUICategorySettings);
  value("Gain", KXID_GAIN, kScalerGainPresets);
  items->RegisterInterfaceItem(this, "AutoGain", KXID_AUTOMATIC_GAIN, kUICategorySettings);
  value("OutputOffset", KXID_OUTPUT_OFFSET, kScalerOffsetPresets);
  // The name shows the values: it follows what the user types into them.
  FChangedEventSinkUserInput = std::make_unique<TKxChangedEventSinkMulti>();
  FChangedEventSinkUserInput->OnChangedHandler = [this](TKxChangedEventSinkMulti*, IInterface*) {
    Changed(change::General);
  };
  // A field without a "UserInput" state is simply skipped, and its typed text then triggers no
  // renaming through this sink.
  for (const char* item : {"InputOffset", "Gain", "OutputOffset"})
    if (ComPtr<IKxAttribute> state = PropertyControlState(items->InterfaceItemObjectOf(item), "UserInput", true))
      FChangedEventSinkUserInput->TryConnect(state.get());
}

// Gives null without a source, which callers have to check.
TKXDataPtr TIOGainOffset::CurrentSourceData() {
  const ComPtr<ISource> source = GetSource(0);
  return source ? FWorkAroundCache->GetSourceData(source.get(), false, true, nullptr, false) : nullptr;
}

// Only agSpec2Dens has a condition, and only once a source is connected. The first numeric base
// found along the chain decides: a unit ending in hertz allows it, seconds do not. If no data or
// no numeric base is found, the setting is allowed.
bool TIOGainOffset::AutoGainAllowed(TAutoGainSetting AValue) {
  if (AValue != agSpec2Dens || GetSourceCount() == 0) return true;
  const TKXDataPtr data = CurrentSourceData();
  for (TKXDataPtr base = data ? data->GetBase() : nullptr; base; base = base->GetBase())
    if (const auto numeric = QueryAs<IKXDataNumeric>(base)) return EndsWithText(numeric->GetUnit(), UnitHertz);
  return true;
}

void TIOGainOffset::SetAutoGain(TAutoGainSetting AValue) {
  FWorkerGainOffset->SetAutoGain(AutoGainAllowed(AValue) ? AValue : agOff);
}

// Switching on asks for one neutralisation: the worker counts 1 down to 0 when it computes, after
// which the property reads false again. Setting true while a larger count is pending changes
// nothing, so that count survives.
void TIOGainOffset::SetAutoNeutralizeInputOffset(bool AValue) {
  if (AValue != AutoNeutralizeInputOffset()) FWorkerGainOffset->SetAutoNeutralizeCount(AValue ? 1 : 0);
}

void TIOGainOffset::NeutralizeInputOffset() {
  if (const TKXDataPtr data = CurrentSourceData()) FWorkerGainOffset->NeutralizeInputOffset(data);
}

// A density gain that no longer fits is switched off before the base class handles the new source.
// It is not switched back on when a fitting source follows later.
void TIOGainOffset::SourceConnected() {
  const bool allowed = AutoGainAllowed(AutoGain());
  if (!allowed) FWorkerGainOffset->SetAutoGain(agOff);
  InterfaceItems()->SetEnabled("AutoGain", allowed);
  TCustomWorkerSISO::SourceConnected();
}

void TIOGainOffset::SourceChanged(ISource* source, uint32_t changes) {
  TCustomBaseOutput* output = GetOutputObj(0);
  // A locked output unit overrides the worker's own choice; UnitUnknown leaves the unit to the
  // worker. The worker's SetUnit announces no change, so this has to precede the base class's
  // handling.
  FWorkerGainOffset->SetUnit(output->GetUnitLocked() ? output->GetUnit() : UnitUnknown);
  TCustomWorkerSISO::SourceChanged(source, changes);
}

void TIOGainOffset::WorkerPropertyChanged(TKXDataWorker* Sender, const QString& AItemName) {
  if (AItemName == QLatin1String("AutoNeutralizeCount")) {
    // The count's own step during a computation starts no new one.
    InterfaceItems()->Changed("AutoNeutralizeInputOffset");
    return;
  }
  // While the automatic gain is active the worker sets the gain itself, so the field is locked
  // against editing.
  if (AItemName == QLatin1String("AutoGain")) InterfaceItems()->SetEnabled("Gain", AutoGain() == agOff);
  TCustomWorkerSISO::WorkerPropertyChanged(Sender, AItemName);
  // These three values appear in the block's name, so a general change is announced once the base
  // class has dealt with the new value.
  if (AItemName == QLatin1String("Gain") || AItemName == QLatin1String("InputOffset") ||
      AItemName == QLatin1String("OutputOffset"))
    Changed(change::General);
}

QString TIOGainOffset::ValueText(const char* item) {
  return PropertyValueToText(GetPropertyByName(InterfaceItems(), item).get(), 0).trimmed();
}

// Builds the formula from the inside out and leaves out parts without effect: all defaults give
// "I", an input offset of 0.5 alone gives "0.5 + I". The numbers decide what is shown, but the
// text comes from the property.
QString TIOGainOffset::GetName(int32_t nDepth, TNameFlags options) {
  if (!(options & nfSummaryIfAvailable)) return TCustomSink::GetName(nDepth, options);
  const double inputOffset = GetInputOffset(), gain = GetGain();
  QString name = QStringLiteral("I");
  if (inputOffset != 0) {
    name = ValueText("InputOffset") + " + " + name;
    // Brackets are needed only if a gain follows; without them it would seem to multiply the
    // offset alone.
    if (gain != 1) name = "( " + name + " )";
  }
  if (gain != 1) {
    QString text = ValueText("Gain");
    // Text that is more than a plain number is bracketed so that the whole of it reads as the
    // factor.
    if (!IsNumberExpression(text)) text = "( " + text + " )";
    name = text + " * " + name;
  }
  if (GetOutputOffset() != 0) name += " + " + ValueText("OutputOffset");
  // The short form drops all spaces, as in "2*(0.5+I)+1".
  if (options & nfShort) name.remove(u' ');
  return name;
}

uint32_t TIOGainOffset::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // Settings changes are held until every value is in place; each way out of this function needs
  // the matching release.
  HoldSettingsChanges();
  const uint32_t result = TCustomWorkerSISO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  // Starts from neutral values, zeros and a gain of 1, so a field that the stored record lacks
  // does not end up as a gain of 0.
  uint8_t record[kScalerRecordSize] = {};
  const double defaultGain = 1;
  std::memcpy(record + 8, &defaultGain, sizeof(defaultGain));
  TIFFHelper(AIFF, AChunk).ReadN("GAOF", record, kScalerRecordSize);  // a shorter record fills what it holds
  // Copied byte by byte because the record is a plain byte array without guaranteed alignment for
  // doubles.
  double inputOffset, gain, outputOffset;
  int32_t autoGain;
  uint32_t count;
  std::memcpy(&inputOffset, record, 8);
  std::memcpy(&gain, record + 8, 8);
  std::memcpy(&outputOffset, record + 16, 8);
  std::memcpy(&autoGain, record + 24, 4);
  std::memcpy(&count, record + 32, 4);
  SetInputOffset(inputOffset);
  SetGain(gain);
  SetOutputOffset(outputOffset);
  // Only a stored 1 means the density gain; other values load as off. The setter still checks it
  // against a source that is already connected.
  SetAutoGain(autoGain == 1 ? agSpec2Dens : agOff);
  // Goes straight to the worker because the block's own setter knows only 0 and 1 and would lose a
  // larger count.
  FWorkerGainOffset->SetAutoNeutralizeCount(count);
  // With an output in newtons the gain acts as the mass that turns acceleration into force. The
  // dialog starts from the loaded gain, which stays in place if the dialog is not confirmed.
  if ((dwOptions & kLoadAskMass) && UnitsEqual(GetOutputObj(0)->GetUnit(), UnitNewton)) {
    double mass = GetGain();
    if (EditFloatDialog(QStringLiteral("Enter mass [kg]"), 0.01, 100000, mass)) SetGain(mass);
  }
  ReleaseSettingsChanges();
  return result;
}

uint32_t TIOGainOffset::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomWorkerSISO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  uint8_t record[kScalerRecordSize] = {};
  const double inputOffset = GetInputOffset(), gain = GetGain(), outputOffset = GetOutputOffset();
  // Stored as 0 or 1 and not as the enum's value, so the file does not depend on the enum's
  // numbering.
  const int32_t autoGain = AutoGain() == agSpec2Dens ? 1 : 0;
  const uint32_t count = FWorkerGainOffset->AutoNeutralizeCount();
  std::memcpy(record, &inputOffset, 8);
  std::memcpy(record + 8, &gain, 8);
  std::memcpy(record + 16, &outputOffset, 8);
  std::memcpy(record + 24, &autoGain, 4);
  std::memcpy(record + 32, &count, 4);
  TIFFHelper(AIFF, AChunk).Write("GAOF", record, kScalerRecordSize);
  return result;
}

}  // namespace ioGainOffset

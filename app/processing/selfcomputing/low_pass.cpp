/*
 * Filters time signals recursively, one sample after the other, into a buffered output.
 * SourceChanged scales the range by the gain and passes new samples to NewData, which keeps its
 * last output in FLastValue for the next part of a stream. The setters store a value and pretend a
 * change of source 0, so the same path recomputes the data. They also announce a general change,
 * because the summary name is built from the frequency and the gain.
 */
#include "processing/selfcomputing/low_pass.h"

#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/control_state.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/property_texts.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/unit_constants.h"
#include "processing/processing_block_constants.h"
#include "signals/outputs.h"

#include <cmath>
#include <numbers>

namespace {
constexpr int32_t kLowPassHelpContext = 661, kLowPassImageIndex = 286;

// Written to the file as it lies in memory, so the order and size of the fields are part of the
// format. The initial values equal those of a new filter and remain in force where a loaded record
// holds nothing.
struct TLowPassRecord {
  double FilterFrequency = 1000;
  double Gain = 1;
};
static_assert(sizeof(TLowPassRecord) == 16);
}  // namespace

TIOLowPass::TIOLowPass(IInterface* controller) : TBufferedMIMO(controller) {
  EventSink().SetWaitOnAll(false);
  FImageIndex = kLowPassImageIndex;
  // NewData reads the samples as doubles without checking their type, so it depends on this being
  // the only type accepted.
  SetSupportedDataTypesSI(0x80000);
  SetNameID(KXID_LOW_PASS);
  SetDescriptionID(KXID_PASSES_THE_LOW_FREQUENCIES_OF);
  SetHelpContext(kLowPassHelpContext);
  TCustomOutput* output = AddOutput(0x80000);
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"}, true);
  output->SetOutputRangeSnapToStd(true);
}

// Defined here because the header only declares the sink's type, which must be complete to be
// deleted. The sink's handler captures this object, so it is disconnected first; it is null if
// ConnectEvents never ran.
TIOLowPass::~TIOLowPass() {
  if (FChangedEventSinkUserInput) FChangedEventSinkUserInput->DisconnectAll();
}

bool TIOLowPass::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ILowPass::IID) return Provide<ILowPass>(this, obj);
  return TCustomMIMO::GetOwnInterface(iid, obj);
}

const TPublishedClass* TIOLowPass::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIOLowPass;
    TPublishedClass c(QStringLiteral("TIOLowPass"), TCustomMIMO::PublishedClass());
    c.Publish<T>()
        .Property(
            "FilterFrequency", [](const T& s) { return s.FFilterFrequency; },
            [](T& s, double v) { s.SetFilterFrequency(v); })
        .Property(
            "Gain", [](const T& s) { return s.FGain; }, [](T& s, double v) { s.SetGain(v); });
    return c;
  }();
  return &cls;
}

void TIOLowPass::CreateObjects() {
  TCustomMIMO::CreateObjects();
  auto* frequency = dynamic_cast<TKxPropertyObject*>(
      InterfaceItems()->RegisterInterfaceItem(this, "FilterFrequency", KXID_FREQUENCY, kUICategorySettings));
  frequency->AddAttributeFloatMin(0.0001);
  frequency->AddAttributeFloatMax(500000000);
  frequency->AddAttributeAllowedSet(QList<double>{1, 5, 10, 50, 100, 500, 1000, 5000, 10000, 50000, 100000, 500000,
                                                  1000000, 5000000, 10000000, 50000000, 100000000, 500000000});
  frequency->AddAttributeKxUnit(UnitHertz);
  auto* gain = dynamic_cast<TKxPropertyObject*>(
      InterfaceItems()->RegisterInterfaceItem(this, "Gain", KXID_GAIN, kUICategorySettings));
  gain->AddAttributeFloatMin(-1000000);
  gain->AddAttributeFloatMax(1000000);
  gain->AddAttributeAllowedSet(QList<double>{0.1, 0.5, 1, 5, 10, 50, 100});
}

// The name shows the values: it follows what the user types into them.
void TIOLowPass::ConnectEvents() {
  TCustomMIMO::ConnectEvents();
  FChangedEventSinkUserInput = std::make_unique<TKxChangedEventSinkMulti>();
  FChangedEventSinkUserInput->OnChangedHandler = [this](TKxChangedEventSinkMulti*, IInterface*) {
    Changed(change::General);
  };
  // A property that yields no control state is skipped; its typed input then does not refresh the
  // name.
  for (const char* item : {"FilterFrequency", "Gain"})
    if (ComPtr<IKxAttribute> state =
            PropertyControlState(InterfaceItems()->InterfaceItemObjectOf(item), "UserInput", true))
      FChangedEventSinkUserInput->TryConnect(state.get());
}

// Without a source there is nothing to recompute, but the item and the name still have to be
// refreshed.
void TIOLowPass::SettingChanged(uint32_t pretended, const char* item) {
  if (GetSourceCount() > 0) EventSink().PretendChanges(GetSource(0).get(), pretended);
  InterfaceItems()->Changed(item);
  Changed(change::General);
}

void TIOLowPass::SetFilterFrequency(double value) {
  if (value == FFilterFrequency) return;  // a NaN never equals: it counts as a change
  FFilterFrequency = value;
  // The range is not pretended here: each output is a weighted mean of earlier output and scaled
  // input, so the cutoff does not move the bounds.
  SettingChanged(change::NewData, "FilterFrequency");
}

void TIOLowPass::SetGain(double value) {
  if (value == FGain) return;
  FGain = value;
  SettingChanged(change::NewData | change::OutputRange, "Gain");
}

bool TIOLowPass::Compatible(ISource* source) {
  // The recursion needs samples that follow each other in time at a known rate, so other domains
  // are refused.
  return source->GetDomain() == dmTime && TCustomMIMO::Compatible(source);
}

QString TIOLowPass::GetName(int32_t nDepth, TNameFlags options) {
  if (!(options & nfSummaryIfAvailable)) return TCustomSink::GetName(nDepth, options);
  QString name = PropertyToUIString(GetPropertyByName(InterfaceItems(), "FilterFrequency").get(), 0);
  if (FGain != 1) name += " (" + PropertyToUIString(GetPropertyByName(InterfaceItems(), "Gain").get(), 0) + " * I)";
  // Removes every space, including those around the multiplication sign: " (2 * I)" becomes
  // "(2*I)".
  if (options & nfShort) name.remove(u' ');
  return name;
}

void TIOLowPass::SourceConnected() {
  EventSink().PretendChanges(GetSource(0).get(), kAllButContinuation);
  TCustomMIMO::SourceConnected();
}

void TIOLowPass::SourceChanged(ISource* source, uint32_t changes) {
  // The range flag is withheld from the base class because the bounds are scaled by the gain
  // below.
  TCustomMIMO::SourceChanged(source, changes & ~change::OutputRange);
  if (changes & change::OutputRange) {
    const double lo = FGain * source->GetMinVal(), hi = FGain * source->GetMaxVal();
    // A negative gain swaps the bounds: with gain -2 a source range of -1 to 3 gives lo = 2 and hi
    // = -6, which is set as -6 to 2.
    GetOutputObj(0)->SetMinMaxVal(FGain >= 0 ? lo : hi, FGain >= 0 ? hi : lo, false);
  }
  if (changes & change::NewData) NewData(source, changes);
}

void TIOLowPass::NewData(ISource* source, uint32_t changes) {
  const int64_t n = std::min(FData.Size(), source->GetDataSize());
  const auto* x = static_cast<const double*>(SourceDataPointer(source));
  const double rate = source->GetSampleFrequency();
  // Without a rate the filter has no time constant: the output stays as it is.
  if (n <= 0 || !x || rate == 0) return;
  // For 1000 Hz at 48000 samples per second e is about 0.877, so each step keeps 87.7 % of the old
  // output and adds 12.3 % of the scaled input. A higher cutoff makes e smaller and the output
  // follows faster.
  const double e = std::exp((FFilterFrequency * (-2 * std::numbers::pi)) / rate);
  const double k = FGain * (1 - e);
  // A fresh start acts as if the first sample had been there forever, so the filter does not have
  // to climb from zero. With gain 2 and a first sample of 3, y starts at 6 and the first output is
  // 6 too. FLastValue already contains the gain and must not be scaled again.
  double y = (changes & change::ContinuationPart) ? FLastValue : FGain * x[0];
  double* out = FData.Data().data();
  for (int64_t i = 0; i < n; ++i) {
    y = y * e + k * x[i];
    out[i] = y;
  }
  // Stored only after a complete pass, so the early return above leaves the state of the stream
  // untouched.
  FLastValue = y;
}

uint32_t TIOLowPass::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TLowPassRecord record;
  TIFFHelper(AIFF, AChunk).Read("SLPF", &record, sizeof(record));  // a shorter record fills what it holds
  // Going through the setters recomputes the data and refreshes the name, but only for values that
  // differ from the current ones.
  SetFilterFrequency(record.FilterFrequency);
  SetGain(record.Gain);
  return result;
}

uint32_t TIOLowPass::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  const TLowPassRecord record{FFilterFrequency, FGain};
  TIFFHelper(AIFF, AChunk).Write("SLPF", &record, sizeof(record));
  return result;
}

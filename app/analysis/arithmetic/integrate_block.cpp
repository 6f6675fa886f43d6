/*
 * Turns each input record into its running integral and carries the sum from one part of a stream
 * to the next. SourceConnected takes over the source's domain, on which the unit and the pole
 * frequency depend. SourceChanged then does the work for each update: it resets the sum for a new
 * record, derives the output's range and unit from the input's, and calls NewData to fill the
 * output buffer. FLastSum links the parts, so the reset has to come before the range, and the
 * range before NewData moves the sum on.
 */
#include "analysis/arithmetic/integrate_block.h"

#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"
#include "signals/outputs.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t kIntegrateHelpContext = 671, kIntegrateImageIndex = 291;
constexpr double kTwoPi = 6.283185307179586;

// The x step of the source's samples over data sizes n: n / rate, or n itself when the rate
// cannot divide (0 or not finite).
double IntegrationSpan(ISource* source, double n, bool& divided) {
  // A time signal of 1000 samples at 1000 Hz spans 1 s; one bin of a spectrum with 4 bins per Hz
  // spans 0.25 Hz.
  const double rate = source->GetDomain() == dmTime ? source->GetSampleFrequency() : source->GetBinsPerHz();
  const double span = n / rate;
  // An infinite rate gives a finite span of 0, so the rate is tested as well as the quotient.
  divided = rate != 0 && std::isfinite(rate) && std::isfinite(span);
  return divided ? span : n;
}
}  // namespace

TIOIntegrate::TIOIntegrate(IInterface* controller) : TBufferedMIMO(controller) {
  EventSink().SetWaitOnAll(false);
  FImageIndex = kIntegrateImageIndex;
  SetSupportedDataTypesSI(0x80000);
  SetNameID(KXID_INTEGRATE);
  SetDescriptionID(KXID_INTEGRATE_DESCRIPTION);
  SetHelpContext(kIntegrateHelpContext);
  TCustomOutput* output = AddOutput(0x80000);
  output->InterfaceItems()->SetVisible(QStringList{"UnitUI", "OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"},
                                       true);
  // Holds until a source reports its unit; SourceChanged then replaces it.
  output->SetUnit(UnitMultiply({UnitVolt, UnitSecond}, true));
  output->SetOutputRangeSnapToStd(true);
}

bool TIOIntegrate::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIntegrate::IID) return Provide<IIntegrate>(this, obj);
  return TCustomMIMO::GetOwnInterface(iid, obj);
}

const TPublishedClass* TIOIntegrate::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIOIntegrate;
    TPublishedClass c(QStringLiteral("TIOIntegrate"), TCustomMIMO::PublishedClass());
    // The name is also the key of the item registered in CreateObjects and of the SetEnabled and
    // Changed calls, so all of them have to be renamed together.
    c.Publish<T>().Property(
        "PoleFrequency", [](const T& s) { return s.FPoleFrequency; }, [](T& s, double v) { s.SetPoleFrequency(v); });
    return c;
  }();
  return &cls;
}

void TIOIntegrate::CreateObjects() {
  TCustomMIMO::CreateObjects();
  auto* pole = dynamic_cast<TKxPropertyObject*>(
      InterfaceItems()->RegisterInterfaceItem(this, "PoleFrequency", KXID_POLE_FREQUENCY, kUICategorySettings));
  pole->AddAttributeFloatMin(0);
  pole->AddAttributeFloatMax(100);
  pole->AddAttributeAllowedSet(QList<double>{0, 0.001, 0.01, 0.1, 1});
  pole->AddAttributeKxUnit(UnitHertz);
  pole->AddAttributeControlId(cidButtonGroup);
}

void TIOIntegrate::InitObjects() {
  TCustomMIMO::InitObjects();
  // Starts from 1 so that the first setting is reported.
  SetPoleFrequency(0);
}

bool TIOIntegrate::Compatible(ISource* source) {
  const TDomain domain = TDomain(source->GetDomain());
  return (domain == dmTime || domain == dmFrequency) && TCustomMIMO::Compatible(source);
}

void TIOIntegrate::SourceConnected() {
  const ComPtr<ISource> source = GetSource(0);
  // Comes first because SetPoleFrequency and the unit in SourceChanged read the domain from the
  // output, not from the source.
  GetOutputObj(0)->SetDomain(source->GetDomain());
  const bool time = source->GetDomain() == dmTime;
  InterfaceItems()->SetEnabled("PoleFrequency", time);
  // The former pole is not remembered: a time signal connected after a spectrum starts with pure
  // integration.
  if (!time) SetPoleFrequency(0);
  ConnectClassicSource(false);
}

void TIOIntegrate::SetPoleFrequency(double value) {
  if (GetOutputObj(0)->GetDomain() != dmTime) value = 0;
  if (value == FPoleFrequency) return;  // a NaN never equals: it counts as a change
  // Stored before the change is announced, so that a recomputation already uses the new pole.
  // NewData without ContinuationPart makes SourceChanged start the sum from 0.
  FPoleFrequency = value;
  if (GetSourceCount() > 0) EventSink().PretendChanges(GetSource(0).get(), change::NewData);
  InterfaceItems()->Changed("PoleFrequency");
}

void TIOIntegrate::SourceChanged(ISource* source, uint32_t changes) {
  // The input's range and unit do not describe the integral, so the base class is not told of
  // them; both are worked out below.
  TCustomMIMO::SourceChanged(source, changes & ~(change::OutputRange | change::Unit));
  const bool newData = changes & change::NewData, continued = changes & change::ContinuationPart;
  if (newData && !continued) FLastSum = 0;
  // A continued part needs a new range even if the input's range stayed the same, because the sum
  // it starts from has moved.
  if ((changes & (change::OutputRange | change::SampleFrequency | change::DataSize)) || (newData && continued)) {
    bool divided;
    const double span = IntegrationSpan(source, double(source->GetDataSize()), divided);
    // With a last sum of 3, a span of 1 s and an input from -2 to 2, the range becomes 1 to 5. The
    // leak of a pole is not taken into account.
    GetOutputObj(0)->SetMinMaxVal(FLastSum + span * source->GetMinVal(), FLastSum + span * source->GetMaxVal(), false);
  }
  if (changes & change::Unit)
    GetOutputObj(0)->SetUnit(
        UnitMultiply({source->GetUnit(), GetOutputObj(0)->GetDomain() == dmTime ? UnitSecond : UnitHertz}, true));
  if (newData) NewData(source);
}

void TIOIntegrate::NewData(ISource* source) {
  const int64_t n = std::min(FData.Size(), source->GetDataSize());
  const auto* x = static_cast<const double*>(SourceDataPointer(source));
  if (n <= 0 || !x) return;
  double* y = FData.Data().data();
  bool divided;
  // The span of a single sample is the step between samples.
  const double dt = IntegrationSpan(source, 1, divided);
  if (!divided) {
    std::fill(y, y + n, 0.0);
    FLastSum = 0;
    return;
  }
  // A pole above a sixth of the sample rate would make the factor negative and the sum flip its
  // sign every sample; the factor stops at 0 there, leaving x * dt.
  // An update that overflows keeps the previous sum.
  const auto run = [x, y, n, this](auto update) {
    // Works on a local copy because y could alias the member, which would force a load and a store
    // for every sample. A NaN sample also fails the test below: the output holds the previous sum
    // there and goes on from it with the next sample.
    double sum = FLastSum;
    for (int64_t i = 0; i < n; ++i) {
      const double next = update(sum, x[i]);
      sum = std::isfinite(next) ? next : sum;
      y[i] = sum;
    }
    FLastSum = sum;
  };
  if (FPoleFrequency == 0) {
    // Without the factor the sum's chain of dependent operations is half as long.
    run([dt](double sum, double v) { return sum + v * dt; });
    return;
  }
  // At 1000 Hz with a pole of 1 Hz, k is 1 - 0.001 * 1 * 6.283 = 0.9937. A constant input v then
  // settles at v * dt / (1 - k), about 0.159 * v, instead of growing without end.
  const double k = std::max(0.0, 1 - dt * FPoleFrequency * kTwoPi);
  run([dt, k](double sum, double v) { return k * sum + v * dt; });
}

uint32_t TIOIntegrate::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  double pole = 0;
  // A stored pole that is no frequency would stop the sum; it loads as pure integration.
  if (TIFFHelper(AIFF, AChunk).ReadN("INTS", &pole, sizeof(pole)) != sizeof(pole) || !std::isfinite(pole)) pole = 0;
  // Goes through the setter, so that the rule for other domains holds for stored values too and
  // the change is reported.
  SetPoleFrequency(pole);
  return result;
}

uint32_t TIOIntegrate::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  // The chunk is the bare 8-byte double; loading accepts exactly this size.
  TIFFHelper(AIFF, AChunk).Write("INTS", &FPoleFrequency, sizeof(FPoleFrequency));
  return result;
}

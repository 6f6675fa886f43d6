/*
 * Filters time-domain data with an IIR design and reports the frequency response and the zeros,
 * poles and gain of that same design. A setter stores a bounded value, announces its item and
 * calls UpdateFilter, which drops FState, adjusts the items and limits and has the source data
 * processed again. DesignFilter creates FState when NewData, GetFreqZ or GetZPK next needs it, so
 * data and queries share one state. Loading runs through the same setters, which makes their order
 * matter.
 */
#include "analysis/filters/filter_iir_block.h"

#include "analysis/filters/filter_frequency_items.h"
#include "analysis/filters/filter_types.h"
#include "analysis/filters/math_status.h"
#include "arrays/lib_korvex_m.h"
#include "core/iff/iff_helper.h"
#include "core/objects/exception.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/outputs.h"

#include "libkorvex-m.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
constexpr int32_t kFilterIIRHelpContext = 1435;
constexpr double kRadToDeg = 57.29577951308232;

static_assert(sizeof(TFilterIIRComplex) == sizeof(korvex_m_complex_f64));

// The stored settings; the order travels in the low byte of its field.
struct TFilterIIRRecord {
  double SampleRate;
  int32_t Response;
  int32_t Algorithm;
  int32_t Order;
  // Saved as 0 and not read back.
  int32_t Reserved;
  double CutoffFrequency;
  double CenterFrequency;
  double Bandwidth;
  double PassbandRipple;
  double StopbandAttenuation;
};
// One double, four 32-bit integers and five doubles make 8 + 16 + 40 = 64 bytes without padding.
// The record is written as raw memory, so a change of field order or size changes the stored
// format.
static_assert(sizeof(TFilterIIRRecord) == 64);

// A set of algorithms has one bit for each enumeration value, so an AND with this bit tests
// membership.
constexpr TFilterIIRAlgorithms AlgorithmBit(TFilterIIRAlgorithm a) { return 1u << a; }
constexpr TFilterIIRAlgorithms kClassicDesigns = AlgorithmBit(FilterIIRAlgorithm_Butterworth) |
                                                 AlgorithmBit(FilterIIRAlgorithm_Chebyshev1) |
                                                 AlgorithmBit(FilterIIRAlgorithm_Chebyshev2);
}  // namespace

TIOFilterIIR::TIOFilterIIR(IInterface* controller) : TBufferedMIMO(controller) {
  StartLibKorvexM();
  EventSink().SetWaitOnAll(false);
  SetSupportedDataTypesSI(0x80000);
  SetNameID(KXID_FILTER);
  SetDescriptionID(KXID_FILTER_IIR_DESCRIPTION);
  SetHelpContext(kFilterIIRHelpContext);
  TCustomOutput* output = AddOutput(0x80000);
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"}, true);
  output->SetOutputRangeSnapToStd(true);
}

TIOFilterIIR::~TIOFilterIIR() {
  // The handler of the sink captures this object, so it is disconnected before the members go. The
  // sink is null if ConnectEvents never ran.
  if (FChangedEventSinkUserInput) FChangedEventSinkUserInput->DisconnectAll();
  FreeFilterState();
}

bool TIOFilterIIR::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIOFilterIIR::IID) return Provide<IIOFilterIIR>(this, obj);
  return TCustomMIMO::GetOwnInterface(iid, obj);
}

const TPublishedClass* TIOFilterIIR::PublishedClass() const {
  // The table is built once, on the first call, and shared by all objects. The accessors therefore
  // take the object as a parameter, and the captured pointer serves only to reach the base class
  // table during construction.
  static const TPublishedClass cls = [this] {
    using T = TIOFilterIIR;
    TPublishedClass c(QStringLiteral("TIOFilterIIR"), TCustomMIMO::PublishedClass());
    c.Publish<T>()
        .Property(
            "Response", TypeInfoFilterType(), [](const T& s) { return s.FResponse; },
            [](T& s, int32_t v) { s.SetResponse(v); })
        .Property(
            "Algorithm", TypeInfoFilterIIRAlgorithm(), [](const T& s) { return int32_t(s.FAlgorithm); },
            [](T& s, int32_t v) { s.SetAlgorithm(TFilterIIRAlgorithm(v)); })
        .Property("Algorithms", TypeInfoFilterIIRAlgorithms(), [](const T& s) { return s.GetAlgorithms(); })
        .Property(
            "Order", TypeInfoByte(), [](const T& s) { return int32_t(s.FOrder); },
            [](T& s, int32_t v) { s.SetOrder(v); })
        .Property(
            "CutoffFrequency", [](const T& s) { return s.FCutoffFrequency; },
            [](T& s, double v) { s.SetCutoffFrequency(v); })
        .Property("CutoffFrequencyMax", [](const T& s) { return s.FCutoffFrequencyMax; })
        .Property(
            "CenterFrequency", [](const T& s) { return s.FCenterFrequency; },
            [](T& s, double v) { s.SetCenterFrequency(v); })
        .Property("CenterFrequencyMax", [](const T& s) { return s.FCenterFrequencyMax; })
        .Property(
            "Bandwidth", [](const T& s) { return s.FBandwidth; }, [](T& s, double v) { s.SetBandwidth(v); })
        .Property("BandwidthMax", [](const T& s) { return s.FBandwidthMax; })
        .Property(
            "PassbandRipple", [](const T& s) { return s.FPassbandRipple; },
            [](T& s, double v) { s.SetPassbandRipple(v); })
        .Property(
            "StopbandAttenuation", [](const T& s) { return s.FStopbandAttenuation; },
            [](T& s, double v) { s.SetStopbandAttenuation(v); });
    return c;
  }();
  return &cls;
}

void TIOFilterIIR::CreateObjects() {
  TCustomMIMO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  const auto property = [&](const char* name, uint32_t text) {
    return dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, name, text, kUICategorySettings));
  };
  property("Response", KXID_DEMO_SIGNAL_1001D7);
  property("Algorithm", KXID_FILTER_ALGORITHM);
  TKxPropertyObject* order = property("Order", KXID_FILTER_ORDER);
  order->AddAttributeIntMin(1);
  order->AddAttributeIntMax(kMaxOrder);
  order->AddAttributeKxUnit(UnitEmpty);
  order->AddAttributeControlStepAlgorithm(csaFixed);
  order->AddAttributeControlStepInt(1);
  // The fixed minima and maxima given here repeat the bounds in the setters, so both places must
  // change together. The upper limits of the three frequencies depend on the sample rate and come
  // from UpdateLimits.
  property("CutoffFrequency", KXID_FILTER_CUTOFF_FREQUENCY)->AddAttributeFloatMin(0.001);
  property("CenterFrequency", KXID_FILTER_CENTER_FREQUENCY)->AddAttributeFloatMin(0.002);
  property("Bandwidth", KXID_FILTER_BANDWIDTH)->AddAttributeFloatMin(0.002);
  for (const char* name : {"CutoffFrequency", "CenterFrequency", "Bandwidth"})
    dynamic_cast<TKxPropertyObject*>(items->InterfaceItemObjectOf(name))->AddAttributeKxUnit(UnitHertz);
  TKxPropertyObject* ripple = property("PassbandRipple", KXID_FILTER_PASSBAND_RIPPLE);
  ripple->AddAttributeFloatMin(0.01);
  ripple->AddAttributeFloatMax(10);
  TKxPropertyObject* attenuation = property("StopbandAttenuation", KXID_FILTER_STOPBAND_ATTENUATION);
  attenuation->AddAttributeFloatMin(0.01);
  attenuation->AddAttributeFloatMax(100);
  for (TKxPropertyObject* level : {ripple, attenuation}) {
    level->AddAttributeKxUnit(UnitDecibel);
    level->AddAttributeUnitPrefixAllowed(false);
  }
  items->SetAdvanced(QStringList{"Response", "Algorithm", "Order", "PassbandRipple", "StopbandAttenuation"}, true);
}

// The name shows the frequencies: it follows what the user types into them.
void TIOFilterIIR::ConnectEvents() {
  TCustomMIMO::ConnectEvents();
  FChangedEventSinkUserInput = std::make_unique<TKxChangedEventSinkMulti>();
  FChangedEventSinkUserInput->OnChangedHandler = [this](TKxChangedEventSinkMulti*, IInterface*) {
    Changed(change::General);
  };
  WatchFrequencyUserInput(FChangedEventSinkUserInput.get(), InterfaceItems());
  // The initial settings need not have passed through a setter, so item visibility, limits and
  // image are brought into line with them here.
  UpdateFilter();
  UpdateImageIndex();
}

void TIOFilterIIR::ChangedEventAdd(const TChangedHandler& handler) {
  FChangedEvent.TMultiCastEventBase::Add(handler.Method, reinterpret_cast<void (*)()>(handler.Invoke));
}

void TIOFilterIIR::ChangedEventRemove(const TChangedHandler& handler) {
  // Only the method part identifies the handler on removal; the code pointer given to Add is not
  // compared here.
  FChangedEvent.TMultiCastEventBase::Remove(handler.Method);
}

// ---- settings ----

TFilterIIRAlgorithms TIOFilterIIR::GetAlgorithms(TFilterIIRResponse response) {
  // Peak belongs to band pass alone and notch to band stop alone. An unknown response yields the
  // empty set, which makes SetResponse fall back to Butterworth.
  switch (response) {
    case KORVEX_M_FILTERTYPE_LOW_PASS:
    case KORVEX_M_FILTERTYPE_HIGH_PASS: return kClassicDesigns;
    case KORVEX_M_FILTERTYPE_BAND_PASS: return kClassicDesigns | AlgorithmBit(FilterIIRAlgorithm_Peak);
    case KORVEX_M_FILTERTYPE_BAND_STOP: return kClassicDesigns | AlgorithmBit(FilterIIRAlgorithm_Notch);
    default: return 0;
  }
}

bool TIOFilterIIR::IsBandResponse() const { return IsBandFilterResponse(FResponse); }

void TIOFilterIIR::SetResponse(TFilterIIRResponse value) {
  if (value == FResponse) return;
  FResponse = value;
  // The new response is already stored, because both this check and the rebuild inside
  // SetAlgorithm depend on it. Notch and peak swap when the response moves between band stop and
  // band pass; a notch that meets low pass becomes Butterworth.
  if (!(GetAlgorithms() & AlgorithmBit(FAlgorithm))) {
    if (FAlgorithm == FilterIIRAlgorithm_Notch && value == KORVEX_M_FILTERTYPE_BAND_PASS)
      SetAlgorithm(FilterIIRAlgorithm_Peak);
    else if (FAlgorithm == FilterIIRAlgorithm_Peak && value == KORVEX_M_FILTERTYPE_BAND_STOP)
      SetAlgorithm(FilterIIRAlgorithm_Notch);
    else
      SetAlgorithm(FilterIIRAlgorithm_Butterworth);
  }
  InterfaceItems()->Changed("Response");
  // The choice of algorithms depends on the response, so the Algorithm item is notified even if
  // its value stayed the same.
  InterfaceItems()->AttributeChanged("Algorithm", "s");
  // Needed although SetAlgorithm also rebuilds, since that call is skipped when the algorithm
  // still fits.
  UpdateFilter();
  UpdateImageIndex();
}

void TIOFilterIIR::SetAlgorithm(TFilterIIRAlgorithm value) {
  if (value == FAlgorithm) return;
  FAlgorithm = value;
  InterfaceItems()->Changed("Algorithm");
  UpdateFilter();
}

void TIOFilterIIR::SetOrder(int32_t value) {
  // Clamping comes before the narrowing to a byte: 300 becomes kMaxOrder, whereas a plain cast
  // would turn it into 44.
  const auto order = uint8_t(std::clamp<int32_t>(value, 1, kMaxOrder));
  if (order == FOrder) return;
  FOrder = order;
  InterfaceItems()->Changed("Order");
  UpdateFilter();
}

// Returns true only if the field changed, which tells the setter to announce and rebuild. NaN is
// refused first because both comparisons would be false and let it through. A ripple already at 10
// that is set to 12 clamps to 10 and causes no event.
bool TIOFilterIIR::StoreClamped(double& field, double value, double low, double high) {
  if (std::isnan(value)) return false;
  // The lower bound first: it wins where the upper one lies below it.
  value = value < low ? low : (value > high ? high : value);
  if (value == field) return false;
  field = value;
  return true;
}

void TIOFilterIIR::SetCutoffFrequency(double value) {
  if (!StoreClamped(FCutoffFrequency, value, 0.001, FCutoffFrequencyMax)) return;
  InterfaceItems()->Changed("CutoffFrequency");
  UpdateFilter();
}

void TIOFilterIIR::SetCenterFrequency(double value) {
  if (!StoreClamped(FCenterFrequency, value, 0.002, FCenterFrequencyMax)) return;
  InterfaceItems()->Changed("CenterFrequency");
  UpdateFilter();
}

void TIOFilterIIR::SetBandwidth(double value) {
  if (!StoreClamped(FBandwidth, value, 0.002, FBandwidthMax)) return;
  InterfaceItems()->Changed("Bandwidth");
  UpdateFilter();
}

void TIOFilterIIR::SetPassbandRipple(double value) {
  if (!StoreClamped(FPassbandRipple, value, 0.01, 10)) return;
  InterfaceItems()->Changed("PassbandRipple");
  UpdateFilter();
}

void TIOFilterIIR::SetStopbandAttenuation(double value) {
  if (!StoreClamped(FStopbandAttenuation, value, 0.01, 100)) return;
  InterfaceItems()->Changed("StopbandAttenuation");
  UpdateFilter();
}

void TIOFilterIIR::SetSampleRate(double value) {
  // The negated comparison also refuses NaN. There is no test for an equal rate, so setting the
  // same one again still drops the state and restarts the filter.
  if (!(value > 0) || !std::isfinite(value)) return;
  FSampleRate = value;
  UpdateFilter();
}

void TIOFilterIIR::UpdateLimits() {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  // Stores and announces a changed maximum, then pulls the setting down to it. A setting is only
  // lowered: a cutoff reduced by a low sample rate keeps the reduced value when the rate rises
  // again.
  const auto lower = [&](double& maximum, double value, double& field, const char* item) {
    if (value != maximum) {
      maximum = value;
      items->AttributeChanged(item, "Max");
    }
    if (field > maximum) {
      field = maximum;
      items->Changed(item);
    }
  };
  const double nyquist = FSampleRate / 2;
  // The centre comes before the bandwidth, whose limit is calculated from the possibly lowered
  // centre.
  lower(FCenterFrequencyMax, nyquist - 0.002, FCenterFrequency, "CenterFrequency");
  // The band must keep 0.001 Hz away from zero and from half the sample rate. At a rate of 48000
  // and a centre of 1000 the limit is (1000 - 0.001) * 2 = 1999.998, which puts the lower edge at
  // 0.001.
  lower(FBandwidthMax, (std::min(FCenterFrequency, nyquist - FCenterFrequency) - 0.001) * 2, FBandwidth, "Bandwidth");
  lower(FCutoffFrequencyMax, nyquist - 0.001, FCutoffFrequency, "CutoffFrequency");
}

void TIOFilterIIR::UpdateFilter() {
  // With the state gone, the next data block or query has to design the filter again from the
  // current settings.
  FreeFilterState();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  const bool band = IsBandResponse();
  const bool classic = (kClassicDesigns & AlgorithmBit(FAlgorithm)) != 0;
  items->SetVisible("CutoffFrequency", !band);
  items->SetVisible(QStringList{"CenterFrequency", "Bandwidth"}, band);
  // The notch and peak designs take no order, so the item is shown for the classic ones only.
  items->SetVisible("Order", classic);
  items->SetVisible("PassbandRipple", FAlgorithm == FilterIIRAlgorithm_Chebyshev1);
  items->SetVisible("StopbandAttenuation", FAlgorithm == FilterIIRAlgorithm_Chebyshev2);
  UpdateLimits();
  // A fresh start: the output is filtered anew from settled delay lines.
  if (GetSourceCount() > 0) EventSink().PretendChanges(GetSource(0).get(), change::NewData);
  Changed(change::General);
  // Handlers added through ChangedEventAdd run last, when visibility and limits are already
  // settled.
  FChangedEvent.Fire(this);
}

void TIOFilterIIR::UpdateImageIndex() {
  switch (FResponse) {
    case KORVEX_M_FILTERTYPE_HIGH_PASS: FImageIndex = 281; break;
    case KORVEX_M_FILTERTYPE_BAND_PASS: FImageIndex = 279; break;
    case KORVEX_M_FILTERTYPE_BAND_STOP: FImageIndex = 280; break;
    // Low pass, and any value outside the enumeration, gets this image.
    default: FImageIndex = 286; break;
  }
  Changed(change::Color);
}

// ---- design and filtering ----

void TIOFilterIIR::FreeFilterState() {
  if (FState) korvex_m_filter_state_destroy(FState);
  // The null pointer makes DesignFilter build a new state and keeps a second call, such as the one
  // in the destructor, from destroying the old one twice.
  FState = nullptr;
}

void TIOFilterIIR::DesignFilter() {
  // An existing state is kept, so callers can call this before each use at no cost. Every change
  // of a setting must therefore go through FreeFilterState, or the old design stays in use.
  if (FState) return;
  const bool band = IsBandResponse();
  // Band designs take the two edges: a centre of 1000 with a bandwidth of 200 gives 900 and 1100.
  // Low and high pass use only f1, and f2 stays 0.
  const double f1 = band ? FCenterFrequency - FBandwidth / 2 : FCutoffFrequency;
  const double f2 = band ? FCenterFrequency + FBandwidth / 2 : 0;
  switch (FAlgorithm) {
    case FilterIIRAlgorithm_Butterworth:
      CheckMathStatus(korvex_m_filter_iir_butterworth(FResponse, FOrder, FSampleRate, f1, f2, &FState));
      break;
    case FilterIIRAlgorithm_Chebyshev1:
      CheckMathStatus(korvex_m_filter_iir_chebyshev1(FResponse, FOrder, FSampleRate, f1, f2, FPassbandRipple, &FState));
      break;
    case FilterIIRAlgorithm_Chebyshev2:
      CheckMathStatus(
          korvex_m_filter_iir_chebyshev2(FResponse, FOrder, FSampleRate, f1, f2, FStopbandAttenuation, &FState));
      break;
    // Notch and peak are given the centre and bandwidth directly, not the edges, the order or the
    // response.
    case FilterIIRAlgorithm_Notch:
      CheckMathStatus(korvex_m_filter_iir_notch(FSampleRate, FCenterFrequency, FBandwidth, &FState));
      break;
    case FilterIIRAlgorithm_Peak:
      CheckMathStatus(korvex_m_filter_iir_peak(FSampleRate, FCenterFrequency, FBandwidth, &FState));
      break;
    default: throw Exception(QStringLiteral("unknown filter design"));
  }
}

void TIOFilterIIR::NewData(ISource* source, uint32_t changes) {
  if (source->GetDataSize() <= 0) return;
  std::vector<double>& out = FData.Data();
  try {
    // A new design starts with reset delay lines even if the block is marked as a continuation,
    // because the samples before it went through another filter.
    if (!FState) {
      DesignFilter();
      korvex_m_filter_reset_delay_line(FState, true);
    } else if (!(changes & change::ContinuationPart)) {
      // Without the continuation flag the block does not follow the previous one, so its history
      // must not leak in. A continuation keeps the delay lines, which lets consecutive blocks join
      // without a break.
      korvex_m_filter_reset_delay_line(FState, true);
    }
    const auto* x = static_cast<const double*>(SourceDataPointer(source));
    // The smaller of the two sizes bounds both the reads from the source and the writes to the
    // output buffer.
    const uint64_t n = uint64_t(std::min<int64_t>(source->GetDataSize(), FData.Size()));
    if (!x || n == 0) return;
    CheckMathStatus(korvex_m_filter_execute_f64(x, out.data(), n, FState));
  } catch (const Exception&) {
    // Zeros replace whatever an earlier block left in the buffer, so a failed design does not show
    // old output as new.
    std::fill(out.begin(), out.end(), 0.0);
  }
}

bool TIOFilterIIR::GetFreqZ(int32_t nCount, bool bLogarithmic, bool bDegrees, TIOFilterIIR_FreqZ& FreqZ) {
  // A linear grid leaves its first point out of the ranges. With a single point nothing would
  // remain, and the minimum and maximum below would be read from the end of the vector.
  if (nCount <= 1) return false;
  try {
    // The response needs no input data: the state is designed here if no block has arrived since
    // the last change.
    DesignFilter();
    const auto n = size_t(nCount);
    std::vector<korvex_m_complex_f64> h(n);
    FreqZ.w.assign(n, 0);
    FreqZ.m.assign(n, 0);
    FreqZ.p.assign(n, 0);
    CheckMathStatus(
        korvex_m_filter_iir_freqz_zpk(FState, n, FSampleRate, false, bLogarithmic, FreqZ.w.data(), h.data()));
    CheckMathStatus(korvex_m_magnitude_c64f64(h.data(), FreqZ.m.data(), n));
    // A magnitude of 0, as at an exact zero of the filter, would give minus infinity; the clamp
    // ends at about -6153 dB instead. A magnitude of 0.5 gives about -6.02 dB.
    for (double& m : FreqZ.m) m = 20 * std::log10(std::clamp(m, DBL_MIN, DBL_MAX));
    CheckMathStatus(korvex_m_atan2_c64f64(h.data(), FreqZ.p.data(), n));
    double unwrapState = NAN;
    // The arc tangent wraps at plus and minus π, and unwrapping removes these jumps in place. It
    // has to run before the conversion to degrees, while the values are still radians.
    CheckMathStatus(korvex_m_unwrap_f64(FreqZ.p.data(), FreqZ.p.data(), n, &unwrapState));
    if (bDegrees)
      for (double& p : FreqZ.p) p *= kRadToDeg;
    // On a linear grid the first point is zero frequency, which the ranges leave out.
    const size_t first = bLogarithmic ? 0 : 1;
    const auto [mMin, mMax] = std::minmax_element(FreqZ.m.begin() + first, FreqZ.m.end());
    const auto [pMin, pMax] = std::minmax_element(FreqZ.p.begin() + first, FreqZ.p.end());
    FreqZ.m_min = *mMin;
    FreqZ.m_max = *mMax;
    FreqZ.p_min = *pMin;
    FreqZ.p_max = *pMax;
    return true;
  } catch (const std::exception&) {
    // The vectors may already be resized or partly filled at this point, so FreqZ is meaningful
    // only after a true result.
    return false;
  }
}

bool TIOFilterIIR::GetZPK(TIOFilterIIR_ZPK& ZPK) {
  try {
    DesignFilter();
    const korvex_m_complex_f64 *zeros = nullptr, *poles = nullptr;
    uint64_t zeroCount = 0, poleCount = 0;
    double gain = 0;
    CheckMathStatus(korvex_m_filter_iir_get_zpk(FState, &zeros, &zeroCount, &poles, &poleCount, &gain));
    // The zeros and poles arrive as pointers obtained from the state and are not released here.
    // Copying them keeps ZPK usable after the next change of a setting destroys that state.
    const auto copy = [](const korvex_m_complex_f64* from, uint64_t count, std::vector<TFilterIIRComplex>& to) {
      to.resize(size_t(count));
      for (size_t i = 0; i < to.size(); ++i) to[i] = {from[i].re, from[i].im};
    };
    copy(zeros, zeroCount, ZPK.z);
    copy(poles, poleCount, ZPK.p);
    ZPK.k = gain;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// ---- signal graph ----

bool TIOFilterIIR::Compatible(ISource* source) {
  return source->GetDomain() == dmTime && TCustomMIMO::Compatible(source);
}

QString TIOFilterIIR::GetName(int32_t nDepth, TNameFlags options) {
  if (!(options & nfSummaryIfAvailable)) return TCustomSink::GetName(nDepth, options);
  return FilterFrequencySummary(InterfaceItems(), IsBandResponse(), options & nfShort);
}

void TIOFilterIIR::SourceConnected() { ConnectClassicSource(); }

void TIOFilterIIR::SourceDisconnected() {
  // Without a source the rate becomes 1e9, which puts half the rate at 5e8 Hz and leaves the
  // frequency settings a wide range.
  SetSampleRate(1e9);
  TCustomMIMO::SourceDisconnected();
}

void TIOFilterIIR::SourceChanged(ISource* source, uint32_t changes) {
  TCustomMIMO::SourceChanged(source, changes);
  // The rate is taken over before the data: SetSampleRate drops the state, so a block that arrives
  // with a new rate is filtered by a design made for that rate.
  if (changes & change::SampleFrequency) SetSampleRate(source->GetSampleFrequency());
  if (changes & change::NewData) NewData(source, changes);
}

// ---- storage ----

uint32_t TIOFilterIIR::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  TFilterIIRRecord r{};
  // A missing or shorter chunk leaves the settings as they are; of a longer one only the first 64
  // bytes are read.
  if (h.GetSize("FIIR") < sizeof(r) || !h.Read("FIIR", &r, sizeof(r))) return result;
  // The rate comes first because the limits of all three frequencies follow from it. Set later, it
  // would let the old limits cut the loaded values.
  SetSampleRate(r.SampleRate);
  // Values beyond the enumerations load as the defaults.
  const TFilterIIRResponse response = uint8_t(r.Response);
  const uint8_t algorithm = uint8_t(r.Algorithm);
  SetResponse(response <= KORVEX_M_FILTERTYPE_BAND_STOP ? response : TFilterIIRResponse(KORVEX_M_FILTERTYPE_LOW_PASS));
  // SetResponse may replace the algorithm, so the stored algorithm is applied after it and has the
  // last word.
  SetAlgorithm(algorithm <= FilterIIRAlgorithm_Peak ? TFilterIIRAlgorithm(algorithm) : FilterIIRAlgorithm_Butterworth);
  SetOrder(uint8_t(r.Order));
  SetCutoffFrequency(r.CutoffFrequency);
  // The centre must precede the bandwidth: with an old centre of 100, a stored bandwidth of 1500
  // would be cut to 199.998 before the new centre of 1000 could allow it.
  SetCenterFrequency(r.CenterFrequency);
  SetBandwidth(r.Bandwidth);
  SetPassbandRipple(r.PassbandRipple);
  SetStopbandAttenuation(r.StopbandAttenuation);
  return result;
}

uint32_t TIOFilterIIR::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  // The values are matched to the fields by position, with the literal 0 filling Reserved, so this
  // list must follow the order of the record.
  const TFilterIIRRecord r{FSampleRate,      FResponse,  int32_t(FAlgorithm), int32_t(FOrder),     0, FCutoffFrequency,
                           FCenterFrequency, FBandwidth, FPassbandRipple,     FStopbandAttenuation};
  TIFFHelper(AIFF, AChunk).Write("FIIR", &r, sizeof(r));
  return result;
}

/*
 * Filters blocks of a real signal by zeroing bins of their spectrum. A source change arrives in
 * SourceChanged, which drops the plans when the size changes and then runs NewData: forward
 * transform into FComplexData, ZeroStopBand, inverse transform into FData. The setters ignore an
 * equal value, store a new one and call UpdateVisibility, which replays the source's data so that
 * the output follows the settings. CreateObjects has to register the items before ConnectEvents
 * watches them. Loading goes through the same setters, and saving writes the settings as one fixed
 * record.
 */
#include "analysis/filters/ideal_filter_block.h"

#include "analysis/filters/filter_frequency_items.h"
#include "analysis/filters/filter_types.h"
#include "arrays/lib_korvex_m.h"
#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/outputs.h"

#include "libkorvex-m.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t kIdealFilterHelpContext = 1434;

// The byte layout of the saved IDLF chunk. Reserved occupies the four bytes in front of the first
// double, so they are written as 0 and not as indeterminate padding. Reordering or resizing a
// field would misread settings saved with this layout.
struct TIdealFilterRecord {
  int32_t Response;
  int32_t Reserved;
  double CutoffFrequency;
  double CenterFrequency;
  double Bandwidth;
};
static_assert(sizeof(TIdealFilterRecord) == 32);

// A bin limit computed in double, held within 0 .. bins before it becomes an integer: values
// beyond 64 bits, infinities and NaN have no integer value (NaN counts as 0).
int64_t BinLimit(double x, int64_t bins) {
  if (std::isnan(x) || x <= 0) return 0;
  // Callers have already applied floor or ceil, so the cast drops no fraction. With 501 bins, 101
  // stays 101 and 700 becomes 501, which is one past the last bin.
  return x >= double(bins) ? bins : int64_t(x);
}
}  // namespace

TIOIdealFilter::TIOIdealFilter(IInterface* controller) : TBufferedMIMO(controller) {
  StartLibKorvexM();
  EventSink().SetWaitOnAll(false);
  SetSupportedDataTypesSI(0x80000);
  SetNameID(KXID_IDEAL_FILTER);
  SetDescriptionID(KXID_IDEAL_FILTER_DESCRIPTION);
  SetHelpContext(kIdealFilterHelpContext);
  TCustomOutput* output = AddOutput(0x80000);
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"}, true);
  output->SetOutputRangeSnapToStd(true);
}

TIOIdealFilter::~TIOIdealFilter() {
  // The sink's handler captures this, so it is disconnected before the members go. The pointer is
  // null if ConnectEvents never ran.
  if (FChangedEventSinkUserInput) FChangedEventSinkUserInput->DisconnectAll();
  FreePlans();
}

const TPublishedClass* TIOIdealFilter::PublishedClass() const {
  // Built once, on the first call, and shared by all instances; this is captured only to reach the
  // base class's description.
  static const TPublishedClass cls = [this] {
    using T = TIOIdealFilter;
    TPublishedClass c(QStringLiteral("TIOIdealFilter"), TCustomMIMO::PublishedClass());
    c.Publish<T>()
        .Property(
            "Response", TypeInfoFilterType(), [](const T& s) { return s.FResponse; },
            [](T& s, int32_t v) { s.SetResponse(v); })
        .Property(
            "CutoffFrequency", [](const T& s) { return s.FCutoffFrequency; },
            [](T& s, double v) { s.SetCutoffFrequency(v); })
        .Property(
            "CenterFrequency", [](const T& s) { return s.FCenterFrequency; },
            [](T& s, double v) { s.SetCenterFrequency(v); })
        .Property(
            "Bandwidth", [](const T& s) { return s.FBandwidth; }, [](T& s, double v) { s.SetBandwidth(v); });
    return c;
  }();
  return &cls;
}

void TIOIdealFilter::CreateObjects() {
  TCustomMIMO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  const auto property = [&](const char* name, uint32_t text) {
    return dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, name, text, kUICategorySettings));
  };
  property("Response", KXID_DEMO_SIGNAL_1001D7)->AddAttributeControlId(cidButtonGroup);
  // Bandwidth is offered the first 14 of these values, 1 to 5e6; the two frequency items get the
  // whole list up to 1e8.
  const QList<double> frequencies{1, 5, 10, 50, 100, 500, 1e3, 5e3, 1e4, 5e4, 1e5, 5e5, 1e6, 5e6, 1e7, 5e7, 1e8};
  const struct {
    const char* name;
    uint32_t text;
    QList<double> allowed;
  } frequencyItems[] = {{"CutoffFrequency", KXID_FILTER_CUTOFF_FREQUENCY, frequencies},
                        {"CenterFrequency", KXID_FILTER_CENTER_FREQUENCY, frequencies},
                        {"Bandwidth", KXID_FILTER_BANDWIDTH, frequencies.mid(0, 14)}};
  for (const auto& f : frequencyItems) {
    TKxPropertyObject* item = property(f.name, f.text);
    item->AddAttributeFloatMin(0);
    item->AddAttributeFloatMax(1e9);
    item->AddAttributeAllowedSet(f.allowed);
    item->AddAttributeKxUnit(UnitHertz);
  }
}

// The name shows the frequencies: it follows what the user types into them.
void TIOIdealFilter::ConnectEvents() {
  TCustomMIMO::ConnectEvents();
  FChangedEventSinkUserInput = std::make_unique<TKxChangedEventSinkMulti>();
  FChangedEventSinkUserInput->OnChangedHandler = [this](TKxChangedEventSinkMulti*, IInterface*) {
    Changed(change::General);
  };
  WatchFrequencyUserInput(FChangedEventSinkUserInput.get(), InterfaceItems());
  UpdateVisibility();
  UpdateImageIndex();
}

bool TIOIdealFilter::IsBandResponse() const { return IsBandFilterResponse(FResponse); }

// FResponse is stored first because both update calls read it: one picks the visible items and
// replays the data, the other picks the image.
void TIOIdealFilter::SetResponse(TFilterIIRResponse value) {
  if (value == FResponse) return;
  FResponse = value;
  InterfaceItems()->Changed("Response");
  UpdateVisibility();
  UpdateImageIndex();
}

// Shared tail of the three frequency setters. The field must already hold its new value, since the
// last call filters the block again with it.
void TIOIdealFilter::SettingChanged(const char* item) {
  InterfaceItems()->Changed(item);
  Changed(change::General);
  UpdateVisibility();
}

// The frequencies are not clamped: a band beyond half the sample rate zeroes every bin.
void TIOIdealFilter::SetCutoffFrequency(double value) {
  if (value == FCutoffFrequency) return;  // a NaN never equals: it counts as a change
  FCutoffFrequency = value;
  SettingChanged("CutoffFrequency");
}

void TIOIdealFilter::SetCenterFrequency(double value) {
  if (value == FCenterFrequency) return;
  FCenterFrequency = value;
  SettingChanged("CenterFrequency");
}

void TIOIdealFilter::SetBandwidth(double value) {
  if (value == FBandwidth) return;
  FBandwidth = value;
  SettingChanged("Bandwidth");
}

// Does more than its name says: besides showing either the cutoff or the centre and bandwidth, it
// pretends new data on the first source, so the current block is filtered again. Removing that
// line would leave the old output standing after a settings change.
void TIOIdealFilter::UpdateVisibility() {
  const bool band = IsBandResponse();
  InterfaceItems()->SetVisible("CutoffFrequency", !band);
  InterfaceItems()->SetVisible(QStringList{"CenterFrequency", "Bandwidth"}, band);
  if (GetSourceCount() > 0) EventSink().PretendChanges(GetSource(0).get(), change::NewData);
}

void TIOIdealFilter::UpdateImageIndex() {
  switch (FResponse) {
    case KORVEX_M_FILTERTYPE_HIGH_PASS: FImageIndex = 284; break;
    case KORVEX_M_FILTERTYPE_BAND_PASS: FImageIndex = 282; break;
    case KORVEX_M_FILTERTYPE_BAND_STOP: FImageIndex = 283; break;
    // Low pass and every value without a case of its own share this image.
    default: FImageIndex = 285; break;
  }
  Changed(change::Color);
}

// Plans and bin buffer go together, because the plans were made for that buffer's size. NewData
// builds all of them again on demand.
void TIOIdealFilter::FreePlans() {
  FDFTPlan.Free();
  FIDFTPlan.Free();
  FComplexData.clear();
}

bool TIOIdealFilter::Compatible(ISource* source) {
  return source->GetDomain() == dmTime && TCustomMIMO::Compatible(source);
}

QString TIOIdealFilter::GetName(int32_t nDepth, TNameFlags options) {
  if (!(options & nfSummaryIfAvailable)) return TCustomSink::GetName(nDepth, options);
  return FilterFrequencySummary(InterfaceItems(), IsBandResponse(), options & nfShort);
}

void TIOIdealFilter::SourceConnected() { ConnectClassicSource(); }

void TIOIdealFilter::SourceChanged(ISource* source, uint32_t changes) {
  TCustomMIMO::SourceChanged(source, changes);
  // Must come before NewData, which would otherwise ask for transforms of the new size while plans
  // for the old one are still held.
  if (changes & change::DataSize) FreePlans();
  if (changes & change::NewData) {
    NewData(source);
    GetOutputObj(0)->Changed(change::FinalPart);
  }
}

// Bin k stands for the frequency k * df. The bin at a limit is kept by low, high and band pass and
// removed by band stop, when the limit falls exactly on a bin.
void TIOIdealFilter::ZeroStopBand(double df) {
  auto* bins = reinterpret_cast<korvex_m_complex_f64*>(FComplexData.data());
  const auto m = int64_t(FComplexData.size() / 2);
  // Half-open range: to itself is kept, and nothing happens when from is not below to.
  const auto zero = [&](int64_t from, int64_t to) {
    for (int64_t k = from; k < to; ++k) bins[k] = {0, 0};
  };
  // lo can be negative, as with centre 100 and bandwidth 400, where it is -100. BinLimit then
  // returns 0 and no low bin is cut off.
  const double lo = FCenterFrequency - FBandwidth / 2, hi = FCenterFrequency + FBandwidth / 2;
  switch (FResponse) {
    // With df = 1 and a cutoff of 100, ceil(100.5) = 101, so bins 0 to 100 stay and 101 upwards
    // are zeroed.
    case KORVEX_M_FILTERTYPE_LOW_PASS: zero(BinLimit(std::ceil(FCutoffFrequency / df + 0.5), m), m); break;
    // With the same numbers floor(100.5) = 100, so bins 0 to 99 are zeroed and bin 100 stays.
    case KORVEX_M_FILTERTYPE_HIGH_PASS: zero(0, BinLimit(std::floor(FCutoffFrequency / df + 0.5), m)); break;
    case KORVEX_M_FILTERTYPE_BAND_PASS:
      zero(0, BinLimit(std::floor(lo / df + 0.5), m));
      zero(BinLimit(std::ceil(hi / df + 0.5), m), m);
      break;
    case KORVEX_M_FILTERTYPE_BAND_STOP:
      // A centre of 100 and a bandwidth of 10 at df = 1 give the range 95 to 106, which zeroes
      // bins 95 to 105.
      zero(BinLimit(std::floor(lo / df + 0.5), m), BinLimit(std::ceil(hi / df + 0.5), m));
      break;
    // An unknown response, which a loaded record can contain, zeroes nothing.
    default: break;
  }
}

void TIOIdealFilter::NewData(ISource* source) {
  const int64_t n = source->GetDataSize();
  const auto* x = static_cast<const double*>(SourceDataPointer(source));
  // The output buffer must already have the source's length, because n values are written through
  // its raw pointer below.
  if (n <= 0 || !x || FData.Size() != n) return;
  double* out = FData.Data().data();
  const double rate = source->GetSampleFrequency();
  // Without a rate there are no frequencies to filter by: the block passes unchanged.
  if (!(rate > 0)) {
    // Zero, negative and NaN rates all end up here, since none of them compares greater than 0.
    std::copy_n(x, n, out);
    return;
  }
  // The spectrum of a real signal is symmetric, so half of it is enough: 1000 samples give 501
  // bins, stored as 1002 doubles.
  const int64_t m = n / 2 + 1;
  // Resized before the plan is requested, because the plan is made for the buffer's address and a
  // later resize could move it.
  FComplexData.resize(size_t(2 * m));
  auto* bins = reinterpret_cast<korvex_m_complex_f64*>(FComplexData.data());
  // A plan that cannot be made or run leaves the output as it was.
  korvex_m_dft_plan* forward = FDFTPlan.Forward(x, uint64_t(n), bins, uint64_t(m));
  if (!forward ||
      korvex_m_dft_plan_execute_r2c_1d_divn_f64(forward, x, uint64_t(n), bins, uint64_t(m), false) != KORVEX_M_SUCCESS)
    return;
  // Bin spacing is rate / n: 1000 samples at 48000 Hz lie 48 Hz apart. Longer blocks therefore
  // place the band edges more finely.
  ZeroStopBand(rate / double(n));
  korvex_m_dft_plan* inverse = FIDFTPlan.Inverse(bins, uint64_t(m), out, uint64_t(n));
  if (!inverse) return;
  korvex_m_idft_plan_execute_c2r_1d_f64(inverse, bins, uint64_t(m), out, uint64_t(n));
}

uint32_t TIOIdealFilter::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIdealFilterRecord r{};
  // Without a readable record the current settings stay as they are.
  if (!TIFFHelper(AIFF, AChunk).Read("IDLF", &r, sizeof(r))) return result;
  // Only the low byte of the stored response counts, so 0x102 loads as 2.
  SetResponse(uint8_t(r.Response));
  SetCutoffFrequency(r.CutoffFrequency);
  SetCenterFrequency(r.CenterFrequency);
  SetBandwidth(r.Bandwidth);
  return result;
}

uint32_t TIOIdealFilter::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The base class saves first, with options that depend on whether a source is connected; the
  // settings record follows in either case.
  const uint32_t result =
      TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  const TIdealFilterRecord r{FResponse, 0, FCutoffFrequency, FCenterFrequency, FBandwidth};
  TIFFHelper(AIFF, AChunk).Write("IDLF", &r, sizeof(r));
  return result;
}

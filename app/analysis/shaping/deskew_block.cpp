/*
 * Moves a time signal along its axis by changing the output's start value alone. The setters store
 * a setting and then have ShiftStart replay a start-value change of input 0 through the event
 * sink. SourceChanged answers such a change and is the one place where the new start is worked out
 * from the source's start, the skew, the mode and the sample rate. Loading goes through the same
 * setters, mode first and skew second.
 */
#include "analysis/shaping/deskew_block.h"

#include "analysis/pointwise/sample_map.h"
#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/outputs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int32_t kDeskewHelpContext = 1437, kDeskewImageIndex = 272;
// Four bytes of mode and eight of skew, packed without padding.
constexpr uint32_t kDeskewRecordSize = 12;
constexpr int32_t kDeskewDecimalsWithoutRate = 3;
}  // namespace

TIODeskew::TIODeskew(IInterface* controller) : TBufferedMIMO(controller) {
  EventSink().SetWaitOnAll(false);
  FImageIndex = kDeskewImageIndex;
  SetSupportedDataTypesSI(0x80000);
  SetNameID(KXID_DESKEW);
  SetDescriptionID(KXID_DESKEW_DESCRIPTION);
  SetHelpContext(kDeskewHelpContext);
  AddOutput(0x80000);
}

const TPublishedClass* TIODeskew::PublishedClass() const {
  // Built once, on the first call, and shared by all instances, so the accessors take the object
  // as an argument instead of capturing it.
  static const TPublishedClass cls = [this] {
    using T = TIODeskew;
    TPublishedClass c(QStringLiteral("TIODeskew"), TCustomMIMO::PublishedClass());
    c.Publish<T>()
        .Property(
            "Mode", TypeInfoDeskewMode(), [](const T& s) { return int32_t(s.FMode); },
            [](T& s, int32_t v) { s.SetMode(TIODeskewMode(v)); })
        .Property(
            "Skew", [](const T& s) { return s.FSkew; }, [](T& s, double v) { s.SetSkew(v); })
        .Property("SkewUnit", [](const T& s) { return s.SkewUnit(); })
        .Property("SkewDecimalCount", [](const T& s) { return const_cast<T&>(s).SkewDecimalCount(); });
    return c;
  }();
  return &cls;
}

void TIODeskew::CreateObjects() {
  TCustomMIMO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->RegisterInterfaceItem(this, "Mode", KXID_MODE_10036A, kUICategorySettings);
  auto* skew =
      dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, "Skew", KXID_SKEW, kUICategorySettings));
  skew->AddAttributeDefault();
}

bool TIODeskew::Compatible(ISource* source) { return source->GetDomain() == dmTime && TCustomMIMO::Compatible(source); }

double TIODeskew::SourceRate() {
  const ComPtr<ISource> source = GetSource(0);
  const double rate = source ? source->GetSampleFrequency() : 0;
  // A missing source ends here as 0 too, so callers need a single test before they divide or take
  // a logarithm.
  return rate > 0 && std::isfinite(rate) ? rate : 0;
}

QString TIODeskew::SkewUnit() const { return FMode == IODeskewMode_Time ? UnitSecond : UnitSample; }

int32_t TIODeskew::SkewDecimalCount() {
  if (FMode == IODeskewMode_Sample) return 0;
  const double rate = SourceRate();
  if (rate == 0) return kDeskewDecimalsWithoutRate;
  // Enough decimals to tell neighbouring samples apart: 48000 Hz gives log10 = 4.68, so 5
  // decimals, finer than the sample period of about 21 µs. Rates below 1 Hz have a negative
  // logarithm and give 0.
  return std::max(0, int32_t(std::ceil(std::log10(rate))));
}

void TIODeskew::ShiftStart() {
  if (GetSourceCount() > 0) EventSink().PretendChanges(GetSource(0).get(), change::StartValue);
}

void TIODeskew::SetMode(TIODeskewMode value) {
  if (value == FMode) return;
  FMode = value;
  // Without a rate there is nothing to convert by: the number stays as it is.
  if (const double rate = SourceRate(); rate > 0) {
    // At 48000 Hz, 0.002 s becomes 96 samples, and 96 samples become 0.002 s again.
    FSkew = value == IODeskewMode_Sample ? FSkew * rate : FSkew / rate;
    InterfaceItems()->Changed("Skew");
  }
  // Mode and skew must both be in place by now, because SourceChanged reads the two together.
  ShiftStart();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->Changed("Mode");
  items->AttributeChanged("Skew", QStringLiteral("Unit"));
  items->AttributeChanged("Skew", QStringLiteral("DecimalCount"));
}

void TIODeskew::SetSkew(double value) {
  if (value == FSkew) return;  // a NaN never equals: it counts as a change
  FSkew = value;
  ShiftStart();
  InterfaceItems()->Changed("Skew");
}

void TIODeskew::SourceChanged(ISource* source, uint32_t changes) {
  // The start-value bit is withheld from the base class, since this method sets the output's start
  // itself.
  TCustomMIMO::SourceChanged(source, changes & ~change::StartValue);
  if ((changes & change::SampleFrequency) && FMode == IODeskewMode_Time)
    InterfaceItems()->AttributeChanged("Skew", QStringLiteral("DecimalCount"));
  if (changes & change::StartValue) {
    double shift = FSkew;
    if (FMode == IODeskewMode_Sample) {
      // Samples without a rate give no time to shift by.
      const double rate = SourceRate();
      shift = rate > 0 ? FSkew / rate : 0;
    }
    // Computed from the source's start, not the output's, so that repeated changes do not add up.
    // A start of 0.5 s with a skew of -24 samples at 48000 Hz gives 0.4995 s.
    GetOutputObj(0)->SetStartVal(source->GetStartVal() + shift);
  }
  if (changes & change::NewData) MapSourceSamples(FData, source, [](double x) { return x; });
}

uint32_t TIODeskew::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  uint8_t record[kDeskewRecordSize];
  if (TIFFHelper(AIFF, AChunk).ReadN("DSKW", record, kDeskewRecordSize) == kDeskewRecordSize) {
    uint32_t mode;
    double skew;
    std::memcpy(&mode, record, 4);
    std::memcpy(&skew, record + 4, 8);
    // An ordinal outside the enumeration keeps the mode.
    if (mode <= IODeskewMode_Sample) SetMode(TIODeskewMode(mode));
    // Must follow SetMode, which may convert the skew held so far; in the other order the loaded
    // number itself would be converted.
    SetSkew(skew);
  }
  return result;
}

uint32_t TIODeskew::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result =
      TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, RecomputableSaveOptions(dwOptions, GetSourceCount() > 0));
  uint8_t record[kDeskewRecordSize];
  // Widened from the one-byte enumeration to the four bytes that loading reads.
  const uint32_t mode = FMode;
  std::memcpy(record, &mode, 4);
  std::memcpy(record + 4, &FSkew, 8);
  TIFFHelper(AIFF, AChunk).Write("DSKW", record, kDeskewRecordSize);
  return result;
}

/*
 * Filters SENT messages, reads one value from those that pass and converts it to a physical
 * quantity. StoreValue applies the filter and then calls the base class, for which this class
 * supplies GetRawValue, ApplyConverter and the value's size and type. The filter decides which
 * extractors are offered, and extractor, converter and filter together decide the stored type, so
 * their setters call UpdateValueType. The serial ID lists are caches that depend on the filter and
 * the configuration flag; they are dropped when either changes and rebuilt on the next read.
 */
#include "buselements/extractors/sent_value_extractor.h"

#include "arrays/bus_message_fields.h"
#include "arrays/host_types.h"
#include "buselements/records/sent_formats.h"
#include "buselements/records/sent_texts.h"
#include "objectmodel/items/sets.h"

#include <algorithm>
#include <cmath>

namespace {

using TSENTLayoutRead = bool (*)(const TSENTMessage&, uint32_t&);

// seH1Channel1 .. seF3_5Channel2, in value order.
constexpr TSENTLayoutRead kSENTLayoutReads[] = {
    SENTMessageH1Channel1,   SENTMessageH1Channel2,   SENTMessageH2Channel,    SENTMessageH3Channel,
    SENTMessageH4Channel,    SENTMessageH4Counter,    SENTMessageH5Channel,    SENTMessageH6Channel1,
    SENTMessageH6Channel2,   SENTMessageH7Channel1,   SENTMessageH7Channel2,   SENTMessageF1_1Channel,
    SENTMessageF1_1AppData,  SENTMessageF1_2Channel,  SENTMessageF1_3Channel,  SENTMessageF1_4Counter,
    SENTMessageF1_4Channel,  SENTMessageF1_4AppData,  SENTMessageF1_5Counter,  SENTMessageF1_5Channel,
    SENTMessageF1_6Counter,  SENTMessageF1_6Channel,  SENTMessageF2_1Channel,  SENTMessageF2_1AppData,
    SENTMessageF2_2Channel,  SENTMessageF2_3Channel,  SENTMessageF2_4Counter,  SENTMessageF2_4Channel,
    SENTMessageF3_1Channel1, SENTMessageF3_1Channel2, SENTMessageF3_2Channel1, SENTMessageF3_2Channel2,
    SENTMessageF3_3Channel1, SENTMessageF3_3Channel2, SENTMessageF3_4Channel1, SENTMessageF3_4Channel2,
    SENTMessageF3_5Counter,  SENTMessageF3_5Channel1, SENTMessageF3_5Channel2,
};
// The layout members start at 1, after seSerialValue, so the last member's value equals the number
// of entries. This catches a missing or surplus reader, but not two that are swapped.
static_assert(std::size(kSENTLayoutReads) == seF3_5Channel2);

constexpr double kCelsiusZero = 273.15;

// Builds the set with both ends included. The shift is done in 64 bits because members go beyond
// bit 31: seF3_5Channel2 alone is 39.
TSENTExtractors SENTExtractorRange(TSENTExtractor first, TSENTExtractor last) {
  TSENTExtractors set = 0;
  for (int e = first; e <= last; ++e) set |= TSENTExtractors(1) << e;
  return set;
}

// The offered extractors of a filter, as the item's allowed set.
class TSENTExtractorSet : public TInterfacedObject, public virtual ISet {
 public:
  explicit TSENTExtractorSet(TSENTExtractors set) : FSet(set) {}
  // A shift by 64 or more is undefined in C++, so larger values are turned away before it.
  bool InSet(uint32_t value) override { return value < 64 && (FSet >> value) & 1; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ISet::IID) {
      *obj = static_cast<ISet*>(this);
      // The pointer handed out carries its own reference, which the receiver has to release.
      _AddRef();
      return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
  }

 private:
  TSENTExtractors FSet;
};

// Turns a raw reading into kelvin with a scale chosen by the field width: 8 bits count whole
// kelvins from 220, 10 bits quarters from 220, 12 and 16 bits eighths from 200. A 12-bit reading
// of 800 gives 800 / 8 + 200 = 300. Any other width gives a constant 0.
double SENTTemperatureK(double v, int32_t bits) {
  switch (bits) {
    case 8: return v + 220;
    case 10: return v / 4 + 220;
    case 12:
    case 16: return v / 8 + 200;
    default: return 0;
  }
}

}  // namespace

TWorkerSENTValueExtractor::TWorkerSENTValueExtractor() {
  // The base settings have to mirror the defaults of FExtractor and FConverter, a layout field
  // without conversion, because the SENT setters skip a value that is already set and would not
  // bring them in line.
  SetExtractor(cveCustom);
  SetConverter(cvcNone);
  SetBitsPerDataElement(4);  // one nibble per data word
  // Comes last, and runs this class's own version even inside the constructor, so the type fits
  // the 12 bits of the default field.
  UpdateValueType();
}

const TPublishedClass* TWorkerSENTValueExtractor::PublishedClass() const {
  // One description serves all instances. The const_casts are there because the ID lists are
  // filled on first read, and Extractors creates a new set object at each read, so a set fetched
  // earlier does not follow a later filter change.
  static const TPublishedClass cls = [this] {
    using T = TWorkerSENTValueExtractor;
    TPublishedClass c(QStringLiteral("TWorkerSENTValueExtractor"), TCustomWorkerValueExtractorEx::PublishedClass());
    c.Publish<T>()
        .Property("BitsToExtract", TypeInfoBitsToExtract(), &T::GetBitsToExtract, &T::SetBitsToExtract)
        .Property("ByteOffset", &T::GetByteOffset, &T::SetByteOffset)
        .Property("Endianness", TypeInfoEndianness(), &T::GetEndianness, &T::SetEndianness)
        .Property(
            "ExtractionFormula", [](const T& s) { return s.GetExtractionFormula(); },
            [](T& s, const QString& v) { s.SetExpressionSetting([&] { s.SetExtractionFormula(v); }); })
        .Property("Gain", &T::GetGain, &T::SetGain)
        .Property("Offset", &T::GetOffset, &T::SetOffset)
        .Property("Filter", TypeInfoSENTFilter(), &T::GetFilter, &T::SetFilter)
        .Property("SerialEnhancedConfig1", &T::GetSerialEnhancedConfig1, &T::SetSerialEnhancedConfig1)
        .Property(
            "SerialID", [](const T& s) { return uint32_t(s.GetSerialID()); },
            [](T& s, uint32_t v) { s.SetSerialID(uint8_t(v)); })
        .Property(
            "FrameControl", [](const T& s) { return uint32_t(s.GetFrameControl()); },
            [](T& s, uint32_t v) { s.SetFrameControl(uint8_t(v)); })
        .Property("Extractor", TypeInfoSENTExtractor(), &T::GetSENTExtractor, &T::SetSENTExtractor)
        .Property("Converter", TypeInfoSENTConverter(), &T::GetSENTConverter, &T::SetSENTConverter)
        .Property("X1", &T::GetX1, &T::SetX1)
        .Property("Y1", &T::GetY1, &T::SetY1)
        .Property("X2", &T::GetX2, &T::SetX2)
        .Property("Y2", &T::GetY2, &T::SetY2)
        .Property("Extractors",
                  [](const T& s) { return ComPtr<IInterface>(NewObject<TSENTExtractorSet>(s.AllowedExtractors())); })
        .Property("SerialIDs", [](const T& s) { return const_cast<T&>(s).GetSerialIDs(); })
        .Property("SerialIDAliasKeyArray", [](const T& s) { return const_cast<T&>(s).GetSerialIDs(); })
        .Property("SerialIDAliasStringOrIDArray",
                  [](const T& s) { return const_cast<T&>(s).GetSerialIDAliasStringOrIDArray(); });
    return c;
  }();
  return &cls;
}

bool TWorkerSENTValueExtractor::SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const {
  return AInputElementTypeInfo == TypeInfoOf<TSENTMessage>();
}

// The three free extractors are offered with any filter; on top come the layout fields that belong
// to the filter, or the serial value for the two serial filters.
TSENTExtractors TWorkerSENTValueExtractor::AllowedExtractors() const {
  TSENTExtractors set = SENTExtractorRange(seInteger, seFloat);
  switch (FFilter) {
    case sfFast: return set | SENTExtractorRange(seH1Channel1, seH7Channel2);
    case sfFastMux: return set | SENTExtractorRange(seF1_1Channel, seF3_5Channel2);
    default: return set | SENTExtractorRange(seSerialValue, seSerialValue);
  }
}

void TWorkerSENTValueExtractor::SetFilter(TSENTFilter AValue) {
  if (AValue == FFilter || AValue > sfSerialEnhanced) return;
  // Must be stored before the steps below, since IsSerialFilter, AllowedExtractors and
  // GetValueSize read it.
  FFilter = AValue;
  SetBitsPerDataElement(IsSerialFilter() ? 8 : 4);
  const TSENTExtractors allowed = AllowedExtractors();
  // An extractor the new filter does not offer is replaced by the lowest one it does. From sfFast
  // with seH3Channel to sfFastMux this selects seF1_1Channel; a free extractor such as seInteger
  // is kept. The search ends because the allowed set is not empty.
  if (!((allowed >> FExtractor) & 1)) {
    int lowest = 0;
    while (!((allowed >> lowest) & 1)) ++lowest;
    SetSENTExtractor(TSENTExtractor(lowest));
  }
  // Needed even if the extractor stayed: from sfSerial to sfSerialEnhanced seSerialValue remains
  // allowed, but its size goes from 8 to 16 bits.
  UpdateValueType();  // the serial value's width follows the filter
  DoPropertyChanged(QStringLiteral("SerialID"));
  DoPropertyChanged(QStringLiteral("Filter"));
  DoPropertyAttributeChanged(QStringLiteral("Extractor"), QStringLiteral("s"));
  ResetSerialIDAliases();
}

void TWorkerSENTValueExtractor::SetSerialEnhancedConfig1(bool AValue) {
  if (AValue == FSerialEnhancedConfig1) return;
  FSerialEnhancedConfig1 = AValue;
  DoPropertyChanged(QStringLiteral("SerialEnhancedConfig1"));
  // The flag selects another list of IDs and another number of hex digits, so both caches are out
  // of date.
  ResetSerialIDAliases();
}

void TWorkerSENTValueExtractor::SetSerialID(uint8_t AValue) {
  if (AValue == FSerialID) return;
  FSerialID = AValue;
  DoPropertyChanged(QStringLiteral("SerialID"));
}

void TWorkerSENTValueExtractor::SetFrameControl(uint8_t AValue) {
  if (AValue == FFrameControl) return;
  FFrameControl = AValue;
  DoPropertyChanged(QStringLiteral("FrameControl"));
}

void TWorkerSENTValueExtractor::SetSENTExtractor(TSENTExtractor AValue) {
  if (AValue == FExtractor || AValue > seFloat) return;
  FExtractor = AValue;
  // The free extractors are left to the base class; the layout fields and the serial value become
  // cveCustom and are read by this class's GetRawValue.
  switch (AValue) {
    case seInteger: SetExtractor(cveInteger); break;
    case seUnsignedInteger: SetExtractor(cveUnsignedInteger); break;
    case seFloat: SetExtractor(cveFloat); break;
    default: SetExtractor(cveCustom); break;
  }
  UpdateValueType();
  DoPropertyChanged(QStringLiteral("Extractor"));
}

void TWorkerSENTValueExtractor::SetSENTConverter(TSENTConverter AValue) {
  if (AValue == FConverter || AValue > scRatio) return;
  FConverter = AValue;
  // Only gain and offset has a counterpart in the base class; the sensor characteristics run as
  // cvcCustom through ApplyConverter.
  SetConverter(AValue == scNone ? cvcNone : AValue == scGainOffset ? cvcGainOffset : cvcCustom);
  UpdateValueType();
  DoPropertyChanged(QStringLiteral("Converter"));
}

// X1 and X2 are results, Y1 and Y2 the raw readings they belong to. All four are read anew at each
// conversion, so changing them needs no update of the value type.
void TWorkerSENTValueExtractor::SetX1(double AValue) {
  if (AValue == FX1) return;
  FX1 = AValue;
  DoPropertyChanged(QStringLiteral("X1"));
}

void TWorkerSENTValueExtractor::SetY1(uint32_t AValue) {
  if (AValue == FY1) return;
  FY1 = AValue;
  DoPropertyChanged(QStringLiteral("Y1"));
}

void TWorkerSENTValueExtractor::SetX2(double AValue) {
  if (AValue == FX2) return;
  FX2 = AValue;
  DoPropertyChanged(QStringLiteral("X2"));
}

void TWorkerSENTValueExtractor::SetY2(uint32_t AValue) {
  if (AValue == FY2) return;
  FY2 = AValue;
  DoPropertyChanged(QStringLiteral("Y2"));
}

const std::vector<int32_t>& TWorkerSENTValueExtractor::GetSerialIDs() {
  // An empty list means not built yet; none of the three lists below is empty, so it is filled
  // once per reset.
  if (FSerialIDAliasKeyArray.empty()) {
    if (FFilter == sfSerialEnhanced && FSerialEnhancedConfig1)
      FSerialIDAliasKeyArray = {0, 2, 4};
    else if (FFilter == sfSerialEnhanced)
      FSerialIDAliasKeyArray = {16, 17, 22, 23, 28, 29, 35, 36};
    else
      FSerialIDAliasKeyArray = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  }
  return FSerialIDAliasKeyArray;
}

// "0x1C" and, for enhanced messages, the message's name.
const std::vector<QString>& TWorkerSENTValueExtractor::GetSerialIDAliasStringOrIDArray() {
  if (FSerialIDAliasStringOrIDArray.empty()) {
    const bool enhanced = FFilter == sfSerialEnhanced;
    // ID 4 becomes "0x4" with the configuration flag set and "0x04" without it.
    const int digits = enhanced && FSerialEnhancedConfig1 ? 1 : 2;
    for (int32_t id : GetSerialIDs()) {
      // The prefix is added after toUpper, which keeps its x in lower case.
      QString text = QStringLiteral("0x") + QString::number(id, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
      if (enhanced) {
        // A blank message with just the flags and the ID is enough to look up the name; if there
        // is none, the hex number stands alone. One text is added per ID, so both lists keep the
        // same order and length.
        TSENTMessage m{};
        m.dwFlags = SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE |
                    (FSerialEnhancedConfig1 ? uint32_t(SENT_FLAG_SERIAL_ENHANCED_CONFIG1) : 0u);
        m.byID = uint8_t(id);
        QString name;
        if (SENTMessageIDText(m, name)) text += QLatin1Char(' ') + name;
      }
      FSerialIDAliasStringOrIDArray.push_back(text);
    }
  }
  return FSerialIDAliasStringOrIDArray;
}

void TWorkerSENTValueExtractor::ResetSerialIDAliases() {
  // Both lists are emptied before the notifications, so a listener that reads them back at once
  // gets the new ones.
  FSerialIDAliasKeyArray.clear();
  FSerialIDAliasStringOrIDArray.clear();
  DoPropertyAttributeChanged(QStringLiteral("SerialID"), QStringLiteral("s"));
  DoPropertyAttributeChanged(QStringLiteral("SerialID"), QStringLiteral("AliasKeyArray"));
  DoPropertyAttributeChanged(QStringLiteral("SerialID"), QStringLiteral("AliasStringOrIDArray"));
}

QString TWorkerSENTValueExtractor::GetValueUnit() { return SENTConverterUnit(FConverter); }

bool TWorkerSENTValueExtractor::StoreValue(const void* AElement, void* ADest) {
  const auto& m = *static_cast<const TSENTMessage*>(AElement);
  bool matches = false;
  switch (FFilter) {
    case sfFast: matches = SENTMessageIsFastChannel(m); break;
    case sfFastMux: {
      uint32_t control = 0;
      // control counts only if the call reports success; otherwise its initial 0 would match a
      // FFrameControl of 0.
      matches = SENTMessageFrameControl(m, control) && control == FFrameControl;
      break;
    }
    case sfSerial: matches = SENTMessageIsShortSerial(m) && m.byID == FSerialID; break;
    case sfSerialEnhanced:
      // The configuration has to agree as well as the ID, since the same ID belongs to a different
      // list in each configuration.
      matches = SENTMessageIsEnhancedSerial(m) && SENTMessageIsEnhancedConfigData16Bit(m) == FSerialEnhancedConfig1 &&
                m.byID == FSerialID;
      break;
  }
  return matches && TCustomWorkerValueExtractorEx::StoreValue(AElement, ADest);
}

int32_t TWorkerSENTValueExtractor::GetValueSize() {
  if (IsFreeSENTExtractor(FExtractor)) return TCustomWorkerValueExtractorEx::GetValueSize();
  // The size is fixed per filter because the value type is chosen before a message is seen; the
  // actual width of a message is reported by GetRawValue.
  if (FExtractor == seSerialValue) return FFilter == sfSerial ? 8 : 16;
  return SENTExtractorBits(FExtractor);
}

// Each converter yields a floating-point number, so the extractor's own type matters only without
// one. A 12-bit layout field then gets the type that UnsignedTypeForBits gives for 12.
void TWorkerSENTValueExtractor::UpdateValueType() {
  if (FConverter != scNone)
    FValueKXVarType = vtFloat64;
  else if (IsFreeSENTExtractor(FExtractor))
    TCustomWorkerValueExtractorEx::UpdateValueType();
  else
    FValueKXVarType = UnsignedTypeForBits(uint8_t(GetValueSize()));
}

bool TWorkerSENTValueExtractor::GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) {
  const auto& m = *static_cast<const TSENTMessage*>(AElement);
  // A length above the eight data words of the record still names only these.
  if (IsFreeSENTExtractor(FExtractor))
    return ExtractValueAt(m.byarData, std::min<int64_t>(m.byDataLength, 8), AValue, ABitCount);
  uint32_t value = 0;
  if (FExtractor == seSerialValue) {
    if (!SENTMessageSerialValue(m, value)) return false;
    ABitCount = SENTMessageSerialDataBits(m);
  } else {
    // What is left here is a layout member, so 1 to 39 become the indexes 0 to 38. If the reader
    // returns false, there is no value and the outputs stay untouched.
    if (!kSENTLayoutReads[FExtractor - seH1Channel1](m, value)) return false;
    ABitCount = SENTExtractorBits(FExtractor);
  }
  AValue = qulonglong(value);
  return true;
}

bool TWorkerSENTValueExtractor::ApplyConverter(QVariant& AValue, int32_t ABitCount) {
  if (FConverter == scNone || FConverter == scGainOffset)
    return TCustomWorkerValueExtractorEx::ApplyConverter(AValue, ABitCount);
  const double v = AValue.toDouble();
  double result = 0;
  switch (FConverter) {
    case scX1Y1X2Y2: {
      // Floating point does not trap here: a characteristic without slope is refused explicitly.
      if (FY1 == FY2) return false;
      // Subtracted as signed 64-bit numbers, since a falling characteristic with FY2 below FY1
      // would wrap in uint32_t. With the points (0, 100) and (50, 300) a reading of 200 gives 0 +
      // 50 / 200 * 100 = 25.
      const double dy = double(int64_t(FY2) - int64_t(FY1));
      result = FX1 + (FX2 - FX1) / dy * (v - double(FY1));
      break;
    }
    case scTemperatureK: result = SENTTemperatureK(v, ABitCount); break;
    case scTemperatureC: result = SENTTemperatureK(v, ABitCount) - kCelsiusZero; break;
    case scTemperatureHighK: result = v / 3 + 200; break;
    case scTemperatureHighC: result = v / 3 + 200 - kCelsiusZero; break;
    // The low 32 bits are taken as a signed number, so 0xFFFFFFFF counts as -1. A reading of 444
    // gives 0 percent and 3644 gives 100.
    case scRatio: result = (double(int32_t(uint32_t(AValue.toULongLong()))) - 444) / 32; break;
    default: return false;
  }
  // Infinite or NaN results, for instance from such an X1 or X2, are refused, and AValue keeps the
  // raw value.
  if (!std::isfinite(result)) return false;
  AValue = result;
  return true;
}

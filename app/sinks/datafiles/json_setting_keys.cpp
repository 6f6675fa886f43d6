/*
 * Writes the settings of an instrument, a channel or a property list as keys into a JSON object
 * that the caller has already opened. The instrument and channel paths ask the settings object's
 * capability mask before reading a value, so an unsupported setting leaves its key out instead of
 * writing a default. Both end with the trigger keys, which come from a separate interface.
 * Property items take another path: the kind of the property chooses the JSON form, and a value
 * that can't be converted raises EConvertError.
 */
#include "sinks/datafiles/json_setting_keys.h"

#include "instruments/trigger_settings.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/range_variant.h"
#include "signals/settings/instrument_interfaces.h"
#include "sinks/datafiles/json_text_writer.h"

namespace {

namespace ss = scope_setting;
namespace ts = trigger_setting;

// Tests one bit of the mask of readable settings. The shift binds tighter than the &, so mask
// 0b0110 gives true for index 2 and false for index 0. A null settings object supports nothing.
bool Supports(ISettings* settings, TSettingIndex index) {
  return settings && (settings->GetSupportsGet() >> index & 1);
}

// The word of an enumeration value; values beyond the words leave the key out.
template <size_t N>
void Word(TJSONTextWriter& json, const char* key, const char* const (&words)[N], unsigned value) {
  // The parameter is unsigned, so a negative enumeration value arrives as a huge number and fails
  // this test too. With the two words of kLevelModes, 1 writes "absolute" and 2 writes nothing.
  if (value < N) json.String(key, QString::fromLatin1(words[value]));
}

void InstrumentTriggerKeys(TJSONTextWriter& json, IInstrument* instrument) {
  const ComPtr<IInstrumentTrigger> trigger = QueryAs<IInstrumentTrigger>(instrument);
  const ComPtr<IInstrumentTriggerSettings> t = trigger ? trigger->GetCurrentSettings() : nullptr;
  if (!t) return;
  if (Supports(t.get(), ts::PreSamples)) json.Number("presamples", t->GetPreSamples());
  if (Supports(t.get(), ts::HoldOff)) {
    const int64_t holdOff = t->GetHoldOff();
    // A hold-off of -1 is a marker, not a count, and is written as a word; a reader must accept
    // both a string and a number under this key.
    if (holdOff == -1) {
      json.String("triggerholdoff", QStringLiteral("presamplesvalid"));
    } else {
      json.Integer("triggerholdoff", holdOff);
    }
  }
  if (Supports(t.get(), ts::Delay)) json.Number("triggerdelay", t->GetDelay());
  if (Supports(t.get(), ts::TimeOut)) {
    const double timeOut = t->GetTimeOut();
    if (timeOut == -1) {
      json.String("triggertimeout", QStringLiteral("infinite"));
    } else {
      json.Number("triggertimeout", timeOut);
    }
  }
}

// The first value, and the second where its setting is supported.
template <class Convert>
void Pair(TJSONTextWriter& json, const char* key, IChannelTriggerSettings* t, TSettingIndex second,
          double (IChannelTriggerSettings::*get)(int32_t), Convert convert) {
  // Elements of an array carry no name, hence the null keys. The callers have checked the setting
  // of the first value; the second has its own capability bit, so the array holds one or two
  // numbers.
  json.BeginArray(key);
  json.Number(nullptr, convert((t->*get)(0)));
  if (Supports(t, second)) json.Number(nullptr, convert((t->*get)(1)));
  json.EndArray();
}

void ChannelTriggerKeys(TJSONTextWriter& json, IChannel* channel, IChannelSettings* settings) {
  const ComPtr<IChannelTrigger> trigger = QueryAs<IChannelTrigger>(channel);
  const ComPtr<IChannelTriggerSettings> t = trigger ? trigger->GetCurrentSettings() : nullptr;
  if (!t) return;
  // Words by the kind's name: the enumeration's order differs from the order of these words.
  static const char* const kKinds[] = {"risingedge",      "fallingedge",      "inwindow",          "outwindow",
                                       "anyedge",         "enterwindow",      "exitwindow",        "pulsepositive",
                                       "pulsenegative",   "pulsewidtheither", "runtpulsepositive", "runtpulsenegative",
                                       "runtpulseeither", "periodrising",     "periodfalling"};
  static const char* const kLevelModes[] = {"relative", "absolute"};
  static const char* const kConditions[] = {"none", "shorterthan", "longerthan", "inside", "outside"};
  if (Supports(t.get(), ts::Used)) json.Boolean("triggerenabled", t->GetUsed());
  if (Supports(t.get(), ts::Kind)) Word(json, "triggerkind", kKinds, t->GetKind());
  const bool absolute = Supports(t.get(), ts::LevelMode) && t->GetLevelMode() == tlmAbsolute;
  if (Supports(t.get(), ts::LevelMode)) Word(json, "triggerlevelmode", kLevelModes, t->GetLevelMode());
  // Absolute levels are stored as fractions of the input span and written in the channel's unit.
  const double range = settings && absolute ? settings->GetRange() : 0;
  const bool ohm = settings && settings->GetCoupling() == clOhm;
  // A fraction runs from 0 to 1 over the span. For ohm the span starts at zero, so 0.75 at range
  // 10 becomes 7.5; for other couplings it reaches from -range to +range, so 0.75 becomes 0.75 *
  // 20 - 10 = 5. Relative levels pass unchanged.
  const auto level = [&](double x) { return !absolute ? x : ohm ? x * range : x * 2 * range - range; };
  // A hysteresis is a distance, so it is scaled by the span but not shifted: 0.1 at range 10 gives
  // 2, or 1 for ohm.
  const auto hysteresis = [&](double h) { return !absolute ? h : ohm ? h * range : h * 2 * range; };
  if (Supports(t.get(), ts::Level))
    Pair(json, "triggerlevels", t.get(), ts::Level2, &IChannelTriggerSettings::GetLevels, level);
  if (Supports(t.get(), ts::Hysteresis))
    Pair(json, "triggerhysteresises", t.get(), ts::Hysteresis2, &IChannelTriggerSettings::GetHysteresises, hysteresis);
  const bool condition = Supports(t.get(), ts::Condition);
  if (condition) Word(json, "triggercondition", kConditions, t->GetCondition());
  // The times belong to a condition, so tcNone drops the key even where the setting is supported.
  if (condition && t->GetCondition() != tcNone && Supports(t.get(), ts::ConditionTime))
    Pair(json, "triggerconditiontimes", t.get(), ts::ConditionTime2, &IChannelTriggerSettings::GetConditionTimes,
         [](double s) { return s; });
}

[[noreturn]] void NotConvertible(const QString& name) {
  throw EConvertError(QStringLiteral("The value of %1 does not fit its kind").arg(name));
}

// The item's name in lower case becomes the key. A property without type information counts as
// tkUnknown and is written as null.
void PropertyItem(TJSONTextWriter& json, IKxProperty* property) {
  const QByteArray key = property->GetItemName().toLower().toUtf8();
  const PTypeInfo kind = property->GetKind();
  const QVariant value = property->GetValue();
  bool ok = true;
  switch (kind ? kind->Kind : TTypeKind::tkUnknown) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64: json.Integer(key.constData(), value.toLongLong(&ok)); break;
    case TTypeKind::tkFloat: json.Number(key.constData(), value.toDouble(&ok)); break;
    case TTypeKind::tkChar:
    case TTypeKind::tkString:
    case TTypeKind::tkWChar:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      // canConvert looks at the variant's type, not at its content, while the numeric conversions
      // above report through ok whether this very value could be converted.
      ok = value.canConvert<QString>();
      json.String(key.constData(), value.toString());
      break;
    case TTypeKind::tkEnumeration:
      if (IsBooleanType(kind)) {
        ok = value.canConvert<bool>();
        json.Boolean(key.constData(), value.toBool());
      } else {
        json.String(key.constData(), EnumValueToUIString(kind, value.toUInt(&ok), true).toLower());
      }
      break;
    case TTypeKind::tkVariant:
      if (VarIsRange(value)) {
        json.BeginObject(key.constData());
        json.Number("low", VarRangeLow(value));
        json.Number("high", VarRangeHigh(value));
        json.EndObject();
      } else {
        json.Null(key.constData());
      }
      break;
    default: json.Null(key.constData());
  }
  // Checked after writing: the key and a fallback value are already in the text by now, so after
  // the exception the document can't be continued as if the item were absent.
  if (!ok) NotConvertible(property->GetItemName());
}

}  // namespace

// A word is picked by the enumeration's number, so the order of these tables matters: mode 0
// writes "stream", 1 writes "block". An instrument without settings writes no trigger keys either.
void WriteInstrumentSettingKeys(TJSONTextWriter& json, IInstrument* instrument) {
  static const char* const kModes[] = {"stream", "block"};
  static const char* const kResolutionModes[] = {"fixed", "autonative", "autoall"};
  static const char* const kClockSources[] = {"external", "internal", "externaldifferential"};
  static const char* const kClockOutputs[] = {"disabled", "sample", "fixed"};
  const ComPtr<IInstrumentSettings> s = instrument->GetInstrumentSettings();
  if (!s) return;
  if (Supports(s.get(), ss::Mode)) Word(json, "mode", kModes, s->GetMode());
  if (Supports(s.get(), ss::SampleFrequency)) json.Number("samplefrequency", s->GetSampleFrequency());
  if (Supports(s.get(), ss::DataSize)) json.Integer("recordlength", s->GetDataSize());
  if (Supports(s.get(), ss::MeasurementTime)) json.Number("measurementtime", s->GetMeasurementTime());
  if (Supports(s.get(), ss::ResolutionMode)) Word(json, "resolutionmode", kResolutionModes, s->GetResolutionMode());
  if (Supports(s.get(), ss::Resolution)) json.Integer("resolution", s->GetResolution());
  if (Supports(s.get(), ss::ClockSource)) Word(json, "clocksource", kClockSources, s->GetClockSource());
  if (Supports(s.get(), ss::ClockSourceFrequency)) json.Number("clocksourcefrequency", s->GetClockSourceFrequency());
  if (Supports(s.get(), ss::ClockOutput)) Word(json, "clockoutput", kClockOutputs, s->GetClockOutput());
  if (Supports(s.get(), ss::ClockOutputFrequency)) json.Number("clockoutputfrequency", s->GetClockOutputFrequency());
  InstrumentTriggerKeys(json, instrument);
}

void WriteChannelSettingKeys(TJSONTextWriter& json, IChannel* channel) {
  static const char* const kCouplings[] = {"dcv", "acv", "dca", "aca", "ohm"};
  const ComPtr<IChannelSettings> s = channel->GetCurrentChannelSettings();
  if (s) {
    if (Supports(s.get(), ss::Enabled)) json.Boolean("enabled", s->GetEnabled());
    if (Supports(s.get(), ss::Bandwidth) && s->GetBandwidth() > 0) json.Number("bandwidth", s->GetBandwidth());
    if (Supports(s.get(), ss::Coupling)) Word(json, "coupling", kCouplings, s->GetCoupling());
    if (Supports(s.get(), ss::Range)) json.Number("range", s->GetRange());
    if (Supports(s.get(), ss::AutoRanging)) json.Boolean("autoranging", s->GetAutoRanging());
    if (Supports(s.get(), ss::EarthlockEnabled)) json.Boolean("earthlockenabled", s->GetEarthlockEnabled());
    if (Supports(s.get(), ss::EarthlockThreshold)) json.Number("earthlockthreshold", s->GetEarthlockThreshold());
  }
  // Stands outside the test above, so a channel without settings can still write trigger keys; s
  // may be null here.
  ChannelTriggerKeys(json, channel, s.get());
}

void WritePropertyItemKeys(TJSONTextWriter& json, IInterface* object) {
  const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(object);
  if (!items) return;
  // Items that are null, aren't properties or aren't visible are passed over. A failed conversion
  // ends the loop with the earlier items already written.
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    const ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(i);
    const ComPtr<IKxProperty> property = item ? QueryAs<IKxProperty>(item.get()) : nullptr;
    if (property && property->GetVisible()) PropertyItem(json, property.get());
  }
}

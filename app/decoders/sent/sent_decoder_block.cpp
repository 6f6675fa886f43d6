/*
 * Exposes the settings of the decoder worker in three ways: as published properties, as interface
 * items and as a fixed binary record in the saved stream. The block keeps no copy of a setting;
 * getters, setters, saving and loading go straight to the worker it had its base class create.
 * Interface items are registered under the names of the published properties, so the two lists
 * have to agree. The unit shown with the levels is taken from the source and reported anew when
 * that source or its unit changes.
 */
#include "decoders/sent/sent_decoder_block.h"

#include "decoders/sent/sent_decoder_worker.h"

#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/save_options.h"

#include <QtEndian>
#include <array>
#include <cmath>

namespace {

constexpr int32_t kSENTDecoderHelpContext = 1583;

// "SNTD": three doubles, then seven 16-bit Booleans (0 or -1), little-endian.
constexpr uint32_t kSNTDSize = 38;
// Three doubles and seven flags take 3 * 8 + 7 * 2 = 38 bytes, so a change here has to go along
// with kSNTDSize.
constexpr int kSNTDFlagCount = 7;

// 0xFFFF is -1 when read as a signed 16-bit value; loading takes any nonzero value as true.
uint16_t SNTDBool(bool value) { return value ? 0xFFFF : 0; }

}  // namespace

// The cast holds because the factory given to the base class builds a TWorkerSENTDecoder; the base
// is initialised before this member, so Worker() can be called here.
TIOSENTDecoder::TIOSENTDecoder(IInterface* controller)
    : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerSENTDecoder>()); }),
      FWorkerSENTDecoder(static_cast<TWorkerSENTDecoder*>(Worker())) {
  SetNameID(KXID_SENT_DECODER);
  SetDescriptionID(KXID_SENT_DECODER_DESCRIPTION);
  SetHelpContext(kSENTDecoderHelpContext);
}

// The table is built once, on the first call, and shared by the instances. The captured this
// serves only to reach the base class table while building; the accessors work on the object
// passed to them as s.
const TPublishedClass* TIOSENTDecoder::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIOSENTDecoder;
    TPublishedClass c(QStringLiteral("TIOSENTDecoder"), TCustomWorkerSISO::PublishedClass());
    const auto w = [](const T& s) { return s.FWorkerSENTDecoder; };
    c.Publish<T>()
        .Property(
            "LevelHigh", [w](const T& s) { return w(s)->LevelHigh(); }, [w](T& s, double v) { w(s)->SetLevelHigh(v); })
        .Property(
            "LevelLow", [w](const T& s) { return w(s)->LevelLow(); }, [w](T& s, double v) { w(s)->SetLevelLow(v); })
        .Property(
            "Invert", [w](const T& s) { return w(s)->Invert(); }, [w](T& s, bool v) { w(s)->SetInvert(v); })
        .Property(
            "AutoDetectLevels", [w](const T& s) { return w(s)->AutoDetectLevels(); },
            [w](T& s, bool v) { w(s)->SetAutoDetectLevels(v); })
        .Property(
            "ClockTickTime", [w](const T& s) { return w(s)->ClockTickTime(); },
            [w](T& s, double v) { w(s)->SetClockTickTime(v); })
        .Property(
            "AutoDetectClockTickTime", [w](const T& s) { return w(s)->AutoDetectClockTickTime(); },
            [w](T& s, bool v) { w(s)->SetAutoDetectClockTickTime(v); })
        .Property(
            "HasPausePulse", [w](const T& s) { return w(s)->HasPausePulse(); },
            [w](T& s, bool v) { w(s)->SetHasPausePulse(v); })
        .Property(
            "AutoDetectPausePulse", [w](const T& s) { return w(s)->AutoDetectPausePulse(); },
            [w](T& s, bool v) { w(s)->SetAutoDetectPausePulse(v); })
        .Property(
            "LegacyCRC", [w](const T& s) { return w(s)->LegacyCRC(); }, [w](T& s, bool v) { w(s)->SetLegacyCRC(v); })
        .Property(
            "AutoDetectLegacyCRC", [w](const T& s) { return w(s)->AutoDetectLegacyCRC(); },
            [w](T& s, bool v) { w(s)->SetAutoDetectLegacyCRC(v); })
        .Property("LevelHighUnit", [](const T& s) { return const_cast<T&>(s).LevelUnit(); })
        .Property("LevelLowUnit", [](const T& s) { return const_cast<T&>(s).LevelUnit(); });
    return c;
  }();
  return &cls;
}

// Not const, which is why the getters of the two unit properties cast const away.
QString TIOSENTDecoder::LevelUnit() {
  const ComPtr<ISource> source = GetSourceCount() > 0 ? GetSource(0) : nullptr;
  return source ? source->GetUnit() : QString();
}

void TIOSENTDecoder::CreateObjects() {
  TCustomWorkerSISO::CreateObjects();
  // The result is used at once by the calls below, so the registered item has to be a
  // TKxPropertyObject.
  const auto item = [this](const char* name, uint32_t text) {
    return dynamic_cast<TKxPropertyObject*>(
        InterfaceItems()->RegisterInterfaceItem(this, name, text, kUICategorySettings));
  };
  // The attribute is given the name of a published property instead of a fixed text, so the unit
  // can follow the source.
  item("LevelHigh", KXID_SENT_LEVEL_HIGH)->RegisterAttribute(this, QStringLiteral("LevelHighUnit"));
  item("LevelLow", KXID_SENT_LEVEL_LOW)->RegisterAttribute(this, QStringLiteral("LevelLowUnit"));
  item("Invert", KXID_INVERT_100156);
  item("AutoDetectLevels", KXID_AUTOMATIC_100155)->AddAttributeControlIsSub(true);
  TKxPropertyObject* tick = item("ClockTickTime", KXID_SENT_CLOCK_TICK_TIME);
  // From 1 to 200 microseconds in steps of 1. These limits belong to the item alone: a tick loaded
  // from a stream goes to the worker's setter, which asks only for a finite value above 0.
  tick->AddAttributeFloatMin(1e-6);
  tick->AddAttributeFloatMax(2e-4);
  tick->AddAttributeControlStepAlgorithm(csaFixed);
  tick->AddAttributeControlStepFloat(1e-6);
  tick->AddAttributeKxUnit(UnitSecond);
  item("AutoDetectClockTickTime", KXID_SENT_DETECT_CLOCK_TICK)->AddAttributeControlIsSub(true);
  item("HasPausePulse", KXID_SENT_PAUSE_PULSE);
  item("AutoDetectPausePulse", KXID_SENT_DETECT_PAUSE_PULSE)->AddAttributeControlIsSub(true);
  item("LegacyCRC", KXID_SENT_LEGACY_CRC);
  item("AutoDetectLegacyCRC", KXID_SENT_DETECT_LEGACY_CRC)->AddAttributeControlIsSub(true);
}

// Reports just the unit attribute, since a new unit leaves the numeric levels as they were.
void TIOSENTDecoder::UnitsChanged() {
  InterfaceItems()->AttributeChanged(QStringLiteral("LevelHigh"), QStringLiteral("Unit"));
  InterfaceItems()->AttributeChanged(QStringLiteral("LevelLow"), QStringLiteral("Unit"));
}

void TIOSENTDecoder::SourceConnected() {
  TCustomWorkerSISO::SourceConnected();
  UnitsChanged();
}

void TIOSENTDecoder::SourceDisconnected() {
  TCustomWorkerSISO::SourceDisconnected();
  UnitsChanged();
}

void TIOSENTDecoder::SourceChanged(ISource* source, uint32_t changes) {
  TCustomWorkerSISO::SourceChanged(source, changes);
  if (changes & change::Unit) UnitsChanged();
}

uint32_t TIOSENTDecoder::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The base class gets kWithoutData whatever the caller's options are.
  const uint32_t result = TCustomWorkerSISO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions | kWithoutData);
  const TWorkerSENTDecoder* w = FWorkerSENTDecoder;
  // Doubles lie at offsets 0, 8 and 16 and flag i at 24 + 2 * i, so the last flag fills bytes 36
  // and 37. The low level comes first here, unlike in the property list.
  std::array<uint8_t, kSNTDSize> r{};
  qToLittleEndian(w->LevelLow(), r.data());
  qToLittleEndian(w->LevelHigh(), r.data() + 8);
  qToLittleEndian(w->ClockTickTime(), r.data() + 16);
  // The order is part of the stored format: loading picks the flags by index, so reordering them
  // would change the meaning of saved settings.
  const bool flags[kSNTDFlagCount] = {w->Invert(),
                                      w->AutoDetectLevels(),
                                      w->AutoDetectClockTickTime(),
                                      w->HasPausePulse(),
                                      w->AutoDetectPausePulse(),
                                      w->LegacyCRC(),
                                      w->AutoDetectLegacyCRC()};
  for (int i = 0; i < kSNTDFlagCount; ++i) qToLittleEndian(SNTDBool(flags[i]), r.data() + 24 + 2 * i);
  TIFFHelper(AIFF, AChunk).Write("SNTD", r.data(), kSNTDSize);
  return result;
}

uint32_t TIOSENTDecoder::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWorkerSISO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  std::array<uint8_t, kSNTDSize> r{};
  // A missing or short record leaves the worker's settings alone and still returns the base class
  // result. A longer one passes, and its first 38 bytes are used.
  if (!helper.Contains("SNTD") || helper.GetSize("SNTD") < kSNTDSize ||
      helper.ReadN("SNTD", r.data(), kSNTDSize) < kSNTDSize)
    return result;
  const double low = qFromLittleEndian<double>(r.data()), high = qFromLittleEndian<double>(r.data() + 8);
  const double tick = qFromLittleEndian<double>(r.data() + 16);
  bool flags[kSNTDFlagCount];
  for (int i = 0; i < kSNTDFlagCount; ++i) flags[i] = qFromLittleEndian<uint16_t>(r.data() + 24 + 2 * i) != 0;
  // Must be paired with the release below, so no return may be put between the two.
  HoldSettingsChanges();
  TWorkerSENTDecoder* w = FWorkerSENTDecoder;
  // Setting a value switches its automatic mode off; the automatic flags read afterwards restore it.
  if (std::isfinite(low) && std::isfinite(high)) w->SetLevels(low, high, flags[0]);
  w->SetClockTickTime(tick);
  w->SetAutoDetectLevels(flags[1]);
  w->SetAutoDetectClockTickTime(flags[2]);
  w->SetHasPausePulse(flags[3]);
  w->SetAutoDetectPausePulse(flags[4]);
  w->SetLegacyCRC(flags[5]);
  w->SetAutoDetectLegacyCRC(flags[6]);
  ReleaseSettingsChanges();
  return result;
}

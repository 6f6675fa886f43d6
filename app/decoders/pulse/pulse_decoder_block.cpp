/*
 * Wraps TWorkerPulseDecoder as a block with up to four sources: A, B, Z and home. CreateObjects
 * registers the worker's settings as interface items, with units that the block reads from its
 * sources and its output. UpdateItems and InputUnitChanged keep these items in step with the
 * connected sources and the zero mode. Whenever sources come, go or are swapped, the worker is
 * reset and the sources are announced again. The settings are stored in a PLSD record, which can
 * also be read in its shorter, older forms.
 */
#include "decoders/pulse/pulse_decoder_block.h"

#include "decoders/pulse/pulse_decoder_worker.h"

#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/outputs.h"
#include "signals/save_options.h"

#include <QtEndian>
#include <array>
#include <cmath>

namespace {

constexpr int32_t kPulseDecoderHelpContext = 652;
// Change masks for PretendChanges: the two swapped sources, the remaining ones after a swap, and
// all sources after one came or went.
constexpr uint32_t kSwappedSourceChanges = 0x980000FF, kFurtherSourceChanges = 0x80000000,
                   kReannouncedSourceChanges = 0xA0000000;

// The position is the worker's input index. Names such as "LevelA" and "HysteresisHome" are built
// from these suffixes, so they must match the properties the worker publishes.
const char* const kPulseInputSuffixes[4] = {"A", "B", "Z", "Home"};

// "PLSD", little-endian: version 3 with 116 bytes; older files hold the first 78, 44 or 36.
constexpr int32_t kPLSDVersion = 3;
// The order runs from longest to shortest, as loading takes the first size that fits. Each shorter
// form is a prefix of the full record: 78 ends before plsdLevelZ, 44 before plsdLevelA and 36
// before plsdPulsesPerRevolution.
constexpr uint32_t kPLSDSizes[] = {116, 78, 44, 36};
// These offsets are the file format, so existing ones cannot move. Many doubles are not aligned to
// 8 bytes, for example those at 4 and 78, which is why the record is a byte array and not a
// struct.
enum TPLSDOffset : uint32_t {
  plsdVersion = 0,
  plsdHighA = 4,
  plsdLowA = 12,
  plsdStepSize = 20,
  plsdOffset = 28,
  plsdPulsesPerRevolution = 36,
  plsdLevelA = 44,
  plsdLevelB = 52,
  plsdHysteresisA = 60,
  plsdHysteresisB = 68,
  plsdAutoDetectLevels = 76,
  plsdLevelZ = 78,
  plsdLevelHome = 86,
  plsdHysteresisZ = 94,
  plsdHysteresisHome = 102,
  plsdZeroMode = 110,
  plsdZEdge = 112,
  plsdHomeEdge = 114,
};

using TPLSDRecord = std::array<uint8_t, 116>;

double PLSDDouble(const TPLSDRecord& r, uint32_t at) { return qFromLittleEndian<double>(r.data() + at); }
uint16_t PLSDWord(const TPLSDRecord& r, uint32_t at) { return qFromLittleEndian<uint16_t>(r.data() + at); }

}  // namespace

TIOPulseDecoder::TIOPulseDecoder(IInterface* controller)
    : TCustomWorkerMISO(controller, [] { return ComPtr<TKXDataWorkerMISO>(NewData<TWorkerPulseDecoder>()); }),
      FWorkerPulseDecoder(static_cast<TWorkerPulseDecoder*>(Worker())) {
  FCopyDataDistribution = false;
  // Every source's new data goes to the worker at once, re-announced data too.
  EventSink().SetWaitOnAll(false);
  SetNameID(KXID_PULSE_DECODER);
  SetDescriptionID(KXID_PULSE_DECODER_DESCRIPTION);
  SetHelpContext(kPulseDecoderHelpContext);
  SetMaxSourceCount(TWorkerPulseDecoder::kInputCount);
}

const TPublishedClass* TIOPulseDecoder::PublishedClass() const {
  // Built once, by the first instance, and shared by all. The captured this serves only to reach
  // the inherited class during that call; the unit getters get their object as an argument.
  static const TPublishedClass cls = [this] {
    using T = TIOPulseDecoder;
    TPublishedClass c(QStringLiteral("TIOPulseDecoder"), TCustomWorkerMISO::PublishedClass());
    auto p = c.Publish<T>();
    // Publishes LevelAUnit, HysteresisAUnit and so on, the names that CreateObjects attaches to
    // the items as unit attributes.
    for (int32_t i = 0; i < TWorkerPulseDecoder::kInputCount; ++i) {
      const auto unit = [i](const T& s) { return const_cast<T&>(s).InputUnit(i); };
      p.Property(QStringLiteral("Level%1Unit").arg(QLatin1String(kPulseInputSuffixes[i])), unit);
      p.Property(QStringLiteral("Hysteresis%1Unit").arg(QLatin1String(kPulseInputSuffixes[i])), unit);
    }
    const auto output = [](const T& s) { return const_cast<T&>(s).OutputUnit(); };
    p.Property("StepSizeUnit", output).Property("OffsetUnit", output).Method("SwapInputs", &T::SwapInputs);
    return c;
  }();
  return &cls;
}

QString TIOPulseDecoder::InputUnit(int32_t index) {
  // An input without a source has an empty unit; the properties exist for all four inputs,
  // connected or not.
  const ComPtr<ISource> source = index >= 0 && index < GetSourceCount() ? GetSource(index) : nullptr;
  return source ? source->GetUnit() : QString();
}

QString TIOPulseDecoder::OutputUnit() {
  TCustomBaseOutput* output = GetOutputCount() > 0 ? GetOutputObj(0) : nullptr;
  return output ? output->GetUnit() : QString();
}

void TIOPulseDecoder::CreateObjects() {
  // The inherited call has to come first, because output 0 is used right after it.
  TCustomWorkerMISO::CreateObjects();
  TCustomBaseOutput* output = GetOutputObj(0);
  output->InterfaceItems()->SetVisible(QStringList{"UnitUI", "OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"},
                                       true);
  output->SetOutputRangeSnapToStd(true);
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  // Binds an item to a property of the worker, while the unit attributes registered on it below
  // belong to the block.
  const auto item = [&](const QString& name, const QString& text) {
    return dynamic_cast<TKxPropertyObject*>(
        items->RegisterInterfaceItem(FWorkerPulseDecoder, name, text, kUICategorySettings));
  };
  for (const char* suffix : kPulseInputSuffixes) {
    const QString s = QLatin1String(suffix);
    item("Level" + s, UIString(KXID_LEVEL_1003D5) + " (" + s + ")")->RegisterAttribute(this, "Level" + s + "Unit");
  }
  for (const char* suffix : kPulseInputSuffixes) {
    const QString s = QLatin1String(suffix);
    TKxPropertyObject* h = item("Hysteresis" + s, UIString(KXID_HYSTERESIS_10025C) + " (" + s + ")");
    h->AddAttributeFloatMin(0);
    h->RegisterAttribute(this, "Hysteresis" + s + "Unit");
  }
  items->SetAdvanced(QStringList{"LevelHome", "HysteresisHome"}, true);
  item("AutoDetectLevels", UIString(KXID_DETECT_LEVELS_AUTOMATICALLY_100555))->AddAttributeControlIsSub(true);
  item("StepSize", UIString(KXID_PULSE_STEP_SIZE))->RegisterAttribute(this, QStringLiteral("StepSizeUnit"));
  item("Offset", UIString(KXID_OFFSET))->RegisterAttribute(this, QStringLiteral("OffsetUnit"));
  TKxPropertyObject* ppr = item("PulsesPerRevolution", UIString(KXID_PULSES_PER_REVOLUTION));
  ppr->AddAttributeFloatMin(0);
  ppr->AddAttributeFloatMax(1000000);
  // 0 is part of the set and appears under the text for off, through the alias below.
  ppr->AddAttributeAllowedSet(QList<double>{0, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192});
  ppr->AddAttributeValueAliases(QList<double>{0}, QList<uint32_t>{KXID_OFF});
  ppr->AddAttributeUnitPrefixAllowed(false);
  ppr->AddAttributeControlId(TControlID(3));
  // Registered on the block and not through item(), as swapping sources is the block's own method.
  items->RegisterInterfaceItem(this, QStringLiteral("SwapInputs"), KXID_SWAP_INPUTS, kUICategorySettings);
  item("ZeroMode", UIString(KXID_ZERO_MODE));
  item("ZEdge", UIString(KXID_PULSE_Z_EDGE));
  item("HomeEdge", UIString(KXID_PULSE_HOME_EDGE));
  items->SetAdvanced(QStringList{"ZEdge", "HomeEdge"}, true);
  // Sets the first enabled states, so it runs after every item has been registered.
  UpdateItems();
}

// Enables just what has an effect now. With three sources and wetczmZeroOnceAfterHome, the Z items
// are enabled but the home items are not, as those need the fourth source.
void TIOPulseDecoder::UpdateItems() {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  const int32_t n = GetSourceCount();
  const TWorkerEdgesToCountZeroMode mode = FWorkerPulseDecoder->ZeroMode();
  items->SetEnabled(QStringLiteral("SwapInputs"), n > 1);
  items->SetEnabled(QStringLiteral("ZeroMode"), n > 2);
  items->SetEnabled(QStringList{"ZEdge", "LevelZ", "HysteresisZ"}, n > 2 && mode != wetczmOff);
  items->SetEnabled(QStringList{"HomeEdge", "LevelHome", "HysteresisHome"}, n == 4 && mode == wetczmZeroOnceAfterHome);
}

void TIOPulseDecoder::InputUnitChanged(int32_t index) {
  // Callers pass indexes computed from the source count or from a search, so a value outside the
  // four inputs is ignored.
  if (index < 0 || index >= TWorkerPulseDecoder::kInputCount) return;
  const QString s = QLatin1String(kPulseInputSuffixes[index]);
  InterfaceItems()->AttributeChanged("Level" + s, QStringLiteral("Unit"));
  InterfaceItems()->AttributeChanged("Hysteresis" + s, QStringLiteral("Unit"));
}

// The worker aligns the lines once every one has come: the trial run on a new source alone leaves
// that source's data waiting in it, which would pair with the next round of the others. So the
// worker starts afresh and every source is announced again, after the inherited handling, which
// publishes the trial's result.
void TIOPulseDecoder::ReannounceSources() {
  FWorker->InvalidateCache();
  for (int32_t i = 0; i < GetSourceCount(); ++i)
    EventSink().PretendChanges(GetSource(i).get(), kReannouncedSourceChanges);
}

void TIOPulseDecoder::SourceConnected() {
  UpdateItems();
  // The new source is taken as the last one, so its index is the count less one.
  InputUnitChanged(GetSourceCount() - 1);
  TCustomWorkerMISO::SourceConnected();
  ReannounceSources();
}

void TIOPulseDecoder::SourceDisconnected() {
  UpdateItems();
  // The count is taken without the source that left, which makes it the index of the emptied slot;
  // the items there lose their unit.
  InputUnitChanged(GetSourceCount());
  TCustomWorkerMISO::SourceDisconnected();
  ReannounceSources();
}

void TIOPulseDecoder::SourceChanged(ISource* source, uint32_t changes) {
  TCustomWorkerMISO::SourceChanged(source, changes);
  // A new unit of a source reaches the level and hysteresis items of its input only.
  if (changes & change::Unit) InputUnitChanged(IndexOfSource(source));
}

void TIOPulseDecoder::WorkerPropertyChanged(TKXDataWorker* Sender, const QString& AItemName) {
  TCustomWorkerMISO::WorkerPropertyChanged(Sender, AItemName);
  // The zero mode decides which Z and home items are enabled, so they follow it whichever way it
  // was changed.
  if (AItemName == QLatin1String("ZeroMode")) UpdateItems();
}

// Only the sources trade places. The levels and hysteresis of A and B stay with their inputs, and
// Z and home are not moved.
void TIOPulseDecoder::SwapInputs() {
  if (GetSourceCount() < 2) return;
  // Holds a reference to the block until the method ends, in case an announcement below leads to
  // the release of the last other one.
  ComPtr<IInterface> keepAlive(OwnUnknown());
  ExchangeSources(0, 1);
  // Samples and counts from before the swap must not mix with the new order, so the reset comes
  // before the announcements, which then cover Z and home as well.
  FWorker->InvalidateCache();
  for (int32_t i = 0; i < GetSourceCount(); ++i)
    EventSink().PretendChanges(GetSource(i).get(), i < 2 ? kSwappedSourceChanges : kFurtherSourceChanges);
}

uint32_t TIOPulseDecoder::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  dwOptions = OptionsForRecomputedOutputs(dwOptions, GetSourceCount() == 2);
  const uint32_t result = TCustomWorkerMISO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  const TWorkerPulseDecoder* w = FWorkerPulseDecoder;
  // Starts zeroed, so no byte of the written record is left undefined.
  TPLSDRecord r{};
  qToLittleEndian<int32_t>(kPLSDVersion, r.data() + plsdVersion);
  const auto put = [&](uint32_t at, double v) { qToLittleEndian(v, r.data() + at); };
  // The thresholds repeat level and hysteresis of A in the form the oldest records use: level 2.5
  // with hysteresis 1 is stored as 3.0 and 2.0.
  put(plsdHighA, w->Level(0) + w->Hysteresis(0) / 2);
  put(plsdLowA, w->Level(0) - w->Hysteresis(0) / 2);
  put(plsdStepSize, w->StepSize());
  put(plsdOffset, w->Offset());
  put(plsdPulsesPerRevolution, w->PulsesPerRevolution());
  put(plsdLevelA, w->Level(0));
  put(plsdLevelB, w->Level(1));
  put(plsdHysteresisA, w->Hysteresis(0));
  put(plsdHysteresisB, w->Hysteresis(1));
  // Stored as a 16-bit Boolean; loading takes any value other than 0 as true.
  qToLittleEndian<uint16_t>(w->AutoDetectLevels() ? 0xFFFF : 0, r.data() + plsdAutoDetectLevels);
  put(plsdLevelZ, w->Level(2));
  put(plsdLevelHome, w->Level(3));
  put(plsdHysteresisZ, w->Hysteresis(2));
  put(plsdHysteresisHome, w->Hysteresis(3));
  qToLittleEndian<uint16_t>(w->ZeroMode(), r.data() + plsdZeroMode);
  qToLittleEndian<uint16_t>(w->ZEdge(), r.data() + plsdZEdge);
  qToLittleEndian<uint16_t>(w->HomeEdge(), r.data() + plsdHomeEdge);
  TIFFHelper(AIFF, AChunk).Write("PLSD", r.data(), uint32_t(r.size()));
  return result;
}

uint32_t TIOPulseDecoder::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWorkerMISO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  TPLSDRecord r{};
  int32_t format = 0;  // 4 for the full record down to 1 for the 36-byte one
  if (helper.Contains("PLSD")) {
    const uint32_t size = helper.GetSize("PLSD");
    // Takes the longest form that the chunk can fill: 80 bytes are read as the 78-byte form,
    // format 3, and a chunk longer than 116 bytes gives its first 116. If a read falls short, the
    // next smaller form is tried.
    for (int32_t i = 0; i < 4 && format == 0; ++i)
      if (size >= kPLSDSizes[i] && helper.ReadN("PLSD", r.data(), kPLSDSizes[i]) >= kPLSDSizes[i]) format = 4 - i;
  }
  // A record of another version counts as none at all.
  if (format > 0 && qFromLittleEndian<int32_t>(r.data() + plsdVersion) != kPLSDVersion) format = 0;
  // Holds back the reaction to the many setters below until ReleaseSettingsChanges; any return
  // added in between would have to release it as well.
  HoldSettingsChanges();
  TWorkerPulseDecoder* w = FWorkerPulseDecoder;
  // The setters skip values they cannot use, so a damaged field leaves the rest to apply.
  if (format == 4) {
    w->SetLevel(2, PLSDDouble(r, plsdLevelZ));
    w->SetLevel(3, PLSDDouble(r, plsdLevelHome));
    w->SetHysteresis(2, PLSDDouble(r, plsdHysteresisZ));
    w->SetHysteresis(3, PLSDDouble(r, plsdHysteresisHome));
    // The value is capped before the cast because the enumeration has 8 bits: 256 would be cut to
    // 0 and pass as a valid mode, whereas 255 lies outside the range and is skipped.
    w->SetZeroMode(TWorkerEdgesToCountZeroMode(std::min<uint16_t>(PLSDWord(r, plsdZeroMode), 0xFF)));
    w->SetZEdge(TWorkerEdgesToCountEdge(std::min<uint16_t>(PLSDWord(r, plsdZEdge), 0xFF)));
    w->SetHomeEdge(TWorkerEdgesToCountEdge(std::min<uint16_t>(PLSDWord(r, plsdHomeEdge), 0xFF)));
  }
  if (format >= 3) {
    w->SetLevel(0, PLSDDouble(r, plsdLevelA));
    w->SetLevel(1, PLSDDouble(r, plsdLevelB));
    w->SetHysteresis(0, PLSDDouble(r, plsdHysteresisA));
    w->SetHysteresis(1, PLSDDouble(r, plsdHysteresisB));
    w->SetAutoDetectLevels(PLSDWord(r, plsdAutoDetectLevels) != 0);
  } else if (format >= 1) {
    // The short forms hold one pair of thresholds, which is applied to both A and B: 3.0 and 2.0
    // give level 2.5 and hysteresis 1. The absolute value keeps the hysteresis positive if the two
    // are stored the other way round.
    const double high = PLSDDouble(r, plsdHighA), low = PLSDDouble(r, plsdLowA);
    for (int32_t i = 0; i < 2; ++i) {
      w->SetLevel(i, (high + low) / 2);
      w->SetHysteresis(i, std::abs(high - low));
    }
    // Fixed thresholds came with the record, so detection is turned off to keep them in force.
    w->SetAutoDetectLevels(false);
  }
  if (format >= 2) {
    w->SetStepSize(PLSDDouble(r, plsdStepSize));
    w->SetOffset(PLSDDouble(r, plsdOffset));
    w->SetPulsesPerRevolution(PLSDDouble(r, plsdPulsesPerRevolution));
  } else {
    // Neutral scaling: counts stay as they are, without wrapping. This also applies when no usable
    // record was found, in which case the levels keep their current values.
    w->SetStepSize(1);
    w->SetOffset(0);
    w->SetPulsesPerRevolution(0);
  }
  ReleaseSettingsChanges();
  return result;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated signal of a library demo channel: its properties, items and stored form.
#include "binding/libkorvex_channel.h"

#include "binding/libkorvex_api.h"
#include "binding/libkorvex_hw.h"
#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "instruments/settings_table.h"
#include "objectmodel/items/interface_item.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/item_names.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/function_generator_interfaces.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr TUICategory kCategory = kUICategorySettings;
// The current record is two 32-bit fields and five doubles, 8 + 40 = 48 bytes. The older one has
// the same size without symmetry, so the chunk name, not the length, tells them apart.
constexpr uint32_t kStoredSize = 48, kLegacySize = 48, kLegacySizeWithSymmetry = 56;
const TFourChars kFollowsGeneratorChunk{"HWDG"};

// NaN against anything is a change.
bool Differs(double a, double b) { return !(a == b); }

// Copies the bytes instead of casting the pointer, so the offset needs no alignment. The value is
// taken in the machine's byte order, and the caller has to keep offset plus size within the
// buffer.
template <class T>
T ReadAt(const uint8_t* bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof(T));
  return value;
}

template <class T>
void WriteAt(uint8_t* bytes, size_t offset, T value) {
  std::memcpy(bytes + offset, &value, sizeof(T));
}

}  // namespace

// Registration, change notices and visibility all find an item by this name, so they have to build
// it here; a differing path would miss the item.
QString TLibKorvexChannel::DemoItemName(const char* property) {
  return ItemPathToString(QLatin1String(property), {KXID_DEMO_SIGNAL});
}

bool TLibKorvexChannel::IsDemo() const { return LibKorvex().oscilloscope_is_demo(GetDeviceHandle()); }
// The answer of this and the other DemoHas methods depends on the signal the library holds at the
// moment, so it can't be kept across a signal change.
bool TLibKorvexChannel::DemoHasAmplitude() const {
  return LibKorvex().oscilloscope_channel_demo_has_amplitude(GetDeviceHandle(), ChannelIndex());
}
bool TLibKorvexChannel::DemoHasFrequency() const {
  return LibKorvex().oscilloscope_channel_demo_has_frequency(GetDeviceHandle(), ChannelIndex());
}
bool TLibKorvexChannel::DemoHasOffset() const {
  return LibKorvex().oscilloscope_channel_demo_has_offset(GetDeviceHandle(), ChannelIndex());
}
bool TLibKorvexChannel::DemoHasSymmetry() const {
  return LibKorvex().oscilloscope_channel_demo_has_symmetry(GetDeviceHandle(), ChannelIndex());
}
bool TLibKorvexChannel::DemoHasPhase() const {
  return LibKorvex().oscilloscope_channel_demo_has_phase(GetDeviceHandle(), ChannelIndex());
}
bool TLibKorvexChannel::DemoHasNoiseEnabled() const {
  return LibKorvex().oscilloscope_channel_demo_has_noise_enabled(GetDeviceHandle(), ChannelIndex());
}

TLibKorvexHWDemoSignal TLibKorvexChannel::LibraryDemoSignal() const {
  return DemoSignalFromLibrary(LibKorvex().oscilloscope_channel_demo_get_signal(GetDeviceHandle(), ChannelIndex()));
}
// While following, the library still holds an ordinary signal, the one last taken from the
// generator. LibraryDemoSignal gives that one, and it is what gets stored.
TLibKorvexHWDemoSignal TLibKorvexChannel::DemoSignal() const {
  return FFollowsGenerator ? hwdsDemoGenerator : LibraryDemoSignal();
}
double TLibKorvexChannel::DemoAmplitude() const {
  return LibKorvex().oscilloscope_channel_demo_get_amplitude(GetDeviceHandle(), ChannelIndex());
}
double TLibKorvexChannel::DemoFrequency() const {
  return LibKorvex().oscilloscope_channel_demo_get_frequency(GetDeviceHandle(), ChannelIndex());
}
double TLibKorvexChannel::DemoOffset() const {
  return LibKorvex().oscilloscope_channel_demo_get_offset(GetDeviceHandle(), ChannelIndex());
}
double TLibKorvexChannel::DemoSymmetry() const {
  return LibKorvex().oscilloscope_channel_demo_get_symmetry(GetDeviceHandle(), ChannelIndex());
}
double TLibKorvexChannel::DemoPhase() const {
  return LibKorvex().oscilloscope_channel_demo_get_phase(GetDeviceHandle(), ChannelIndex());
}
bool TLibKorvexChannel::DemoNoiseEnabled() const {
  return LibKorvex().oscilloscope_channel_demo_get_noise_enabled(GetDeviceHandle(), ChannelIndex());
}

// Compares the value before the call with the one the library returned, not with the one
// requested. If a request is limited to the value already in effect, no notice goes out.
void TLibKorvexChannel::SetDemoValue(const char* property, double old, double now) {
  if (Differs(old, now)) InterfaceItems()->Changed(DemoItemName(property));
}

void TLibKorvexChannel::SetDemoSignal(TLibKorvexHWDemoSignal value) {
  if (value == hwdsDemoGenerator) {
    SetFollowsGenerator(true);
    return;
  }
  // Values beyond the generator entry are ignored and leave both the signal and the following
  // state as they are.
  if (value > hwdsDemoGenerator) return;
  // Following ends first, which also clears the wish to follow. An explicit choice of signal is
  // therefore not overturned when a generator arrives later.
  SetFollowsGenerator(false);
  SetLibraryDemoSignal(value);
}

void TLibKorvexChannel::SetLibraryDemoSignal(TLibKorvexHWDemoSignal value) {
  const TLibKorvexHWDemoSignal old = LibraryDemoSignal();
  // The library returns the signal it really took, and the notice and item update depend on that.
  const TLibKorvexHWDemoSignal now = DemoSignalFromLibrary(
      LibKorvex().oscilloscope_channel_demo_set_signal(GetDeviceHandle(), ChannelIndex(), DemoSignalToLibrary(value)));
  if (now == old) return;
  InterfaceItems()->Changed(DemoItemName("DemoSignal"));
  // Another signal offers other parameters.
  UpdateDemoItems();
}

// ---- the demo generator as the signal ----

bool TLibKorvexChannel::HasDemoGenerator() const {
  return OwnerHW() && static_cast<TLibKorvexHW*>(OwnerHW())->DemoGenerator();
}

uint32_t TLibKorvexChannel::DemoSignals() const {
  // Sets one bit per library signal, from bit 0 up to the last one: a last signal of 3 would give
  // 16 - 1 = 15. The generator's bit is added only for the first channel.
  const uint32_t library = (uint32_t{1} << (kLibKorvexDemoSignalLast + 1)) - 1;
  const bool generator = ChannelIndex() == 0 && HasDemoGenerator();
  return generator ? library | uint32_t{1} << hwdsDemoGenerator : library;
}

void TLibKorvexChannel::SetFollowsGenerator(bool value) {
  // The wish is recorded even if it can't be met now, so GeneratorAvailabilityChanged can act on
  // it once a generator is there.
  FFollowGeneratorWanted = value;
  if (value && (ChannelIndex() != 0 || !HasDemoGenerator())) return;
  if (value == FFollowsGenerator) return;
  // Has to be set before the notice, so that readers see the new signal, and before the instrument
  // applies the generator's settings, since ApplyGeneratorSettings does nothing while the flag is
  // false.
  FFollowsGenerator = value;
  InterfaceItems()->Changed(DemoItemName("DemoSignal"));
  UpdateDemoItems();
  if (value) static_cast<TLibKorvexHW*>(OwnerHW())->ApplyDemoGeneratorSettings();
}

void TLibKorvexChannel::GeneratorAvailabilityChanged(bool available) {
  if (ChannelIndex() != 0) return;
  // The set of offered signals has changed even if this channel follows nothing, so the item is
  // reported in both directions.
  InterfaceItems()->Changed(DemoItemName("DemoSignal"));
  if (available) {
    if (FFollowGeneratorWanted) SetFollowsGenerator(true);
    return;
  }
  if (!FFollowsGenerator) return;
  // Without its generator the channel keeps the signal it took last; a generator that comes
  // back is followed again.
  FFollowsGenerator = false;
  InterfaceItems()->Changed(DemoItemName("DemoSignal"));
  UpdateDemoItems();
}

void TLibKorvexChannel::ApplyGeneratorSettings(IFGSettings& settings) {
  if (!FFollowsGenerator) return;
  // The signal goes first, because the DemoHas checks below answer for the signal in effect. A
  // type without a counterpart keeps the previous signal, but its amplitude becomes 0.
  const TGeneratorSignalType type = settings.GetSignalType();
  switch (type) {
    case gstSine: SetLibraryDemoSignal(hwdsSine); break;
    case gstTriangle: SetLibraryDemoSignal(hwdsTriangle); break;
    case gstSquare:
    case gstPulse: SetLibraryDemoSignal(hwdsSquare); break;
    case gstDC: SetLibraryDemoSignal(hwdsDC); break;
    default: break;
  }
  const double frequency = settings.GetFrequency(), amplitude = settings.GetAmplitude();
  const bool on = settings.GetOutputOn() && settings.GetEnabled();
  const bool periodic = type == gstSine || type == gstTriangle || type == gstSquare;
  if (DemoHasFrequency()) SetDemoFrequency(frequency);
  // The pulse is turned into a square around its middle: a 2 V pulse on a 1 V offset becomes
  // amplitude 1 V and offset 2 V, which still runs from 1 V to 3 V. With the output off or the
  // generator disabled, amplitude and offset are both 0.
  if (DemoHasAmplitude()) SetDemoAmplitude(!on ? 0 : periodic ? amplitude : type == gstPulse ? amplitude / 2 : 0);
  if (DemoHasOffset())
    SetDemoOffset(!on ? 0 : type == gstPulse ? settings.GetOffset() + amplitude / 2 : settings.GetOffset());
  // For a pulse the symmetry is its duty cycle, frequency times width: 1000 Hz with 0.25 ms gives
  // 0.25.
  if (DemoHasSymmetry()) SetDemoSymmetry(type == gstPulse ? frequency * settings.GetWidth() : settings.GetSymmetry());
  // The generator counts its phase from -1 to 1, the channel from 0 to 1.
  if (DemoHasPhase()) SetDemoPhase(std::fmod(settings.GetPhase() + 1, 1.0));
}

void TLibKorvexChannel::SetDemoAmplitude(double value) {
  // Read in a statement of its own, here and in the setters below. C++ doesn't fix the order in
  // which arguments are evaluated, so inside the call the old value might be read after the
  // library has changed it.
  const double old = DemoAmplitude();
  SetDemoValue("DemoAmplitude", old,
               LibKorvex().oscilloscope_channel_demo_set_amplitude(GetDeviceHandle(), ChannelIndex(), value));
}
void TLibKorvexChannel::SetDemoFrequency(double value) {
  const double old = DemoFrequency();
  SetDemoValue("DemoFrequency", old,
               LibKorvex().oscilloscope_channel_demo_set_frequency(GetDeviceHandle(), ChannelIndex(), value));
}
void TLibKorvexChannel::SetDemoOffset(double value) {
  const double old = DemoOffset();
  SetDemoValue("DemoOffset", old,
               LibKorvex().oscilloscope_channel_demo_set_offset(GetDeviceHandle(), ChannelIndex(), value));
}
void TLibKorvexChannel::SetDemoSymmetry(double value) {
  const double old = DemoSymmetry();
  SetDemoValue("DemoSymmetry", old,
               LibKorvex().oscilloscope_channel_demo_set_symmetry(GetDeviceHandle(), ChannelIndex(), value));
}
void TLibKorvexChannel::SetDemoPhase(double value) {
  const double old = DemoPhase();
  SetDemoValue("DemoPhase", old,
               LibKorvex().oscilloscope_channel_demo_set_phase(GetDeviceHandle(), ChannelIndex(), value));
}
void TLibKorvexChannel::SetDemoNoiseEnabled(bool value) {
  const bool old = DemoNoiseEnabled();
  const bool now = LibKorvex().oscilloscope_channel_demo_set_noise_enabled(GetDeviceHandle(), ChannelIndex(), value);
  if (now != old) InterfaceItems()->Changed(DemoItemName("DemoNoiseEnabled"));
}

// ---- items ----

const TPublishedClass* TLibKorvexChannel::PublishedClass() const {
  // Built once, on the first call, and shared by all channels. The property functions take their
  // channel as a parameter, so nothing in the table is tied to the instance that built it.
  static const TPublishedClass cls = [this] {
    using T = TLibKorvexChannel;
    TPublishedClass c(QStringLiteral("TLibKorvexChannel"), TValidChannelKXData::PublishedClass());
    c.Publish<T>()
        .Property(
            "DemoSignal", TypeInfoLibKorvexHWDemoSignal(), [](const T& s) { return int32_t(s.DemoSignal()); },
            [](T& s, int32_t v) { s.SetDemoSignal(TLibKorvexHWDemoSignal(v)); })
        .Property("DemoSignals", [](const T& s) { return int32_t(s.DemoSignals()); })
        .Property(
            "DemoAmplitude", [](const T& s) { return s.DemoAmplitude(); },
            [](T& s, double v) { s.SetDemoAmplitude(v); })
        .Property(
            "DemoFrequency", [](const T& s) { return s.DemoFrequency(); },
            [](T& s, double v) { s.SetDemoFrequency(v); })
        .Property(
            "DemoOffset", [](const T& s) { return s.DemoOffset(); }, [](T& s, double v) { s.SetDemoOffset(v); })
        .Property(
            "DemoSymmetry", TypeInfoPercentage(), [](const T& s) { return s.DemoSymmetry(); },
            [](T& s, double v) { s.SetDemoSymmetry(v); })
        .Property(
            "DemoPhase", TypeInfoAngle(), [](const T& s) { return s.DemoPhase(); },
            [](T& s, double v) { s.SetDemoPhase(v); })
        .Property(
            "DemoNoiseEnabled", [](const T& s) { return s.DemoNoiseEnabled(); },
            [](T& s, bool v) { s.SetDemoNoiseEnabled(v); });
    return c;
  }();
  return &cls;
}

void TLibKorvexChannel::CreateObjects() {
  TValidChannelKXData::CreateObjects();
  // Other devices get no demo items; SetDemoItemVisible simply passes over names it doesn't find.
  if (IsDemo()) RegisterDemoItems();
}

void TLibKorvexChannel::RegisterDemoItems() {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  // Gives null when the registered item is not a property object, which is why the callers test
  // the result before adding attributes. Parameters the current signal lacks are registered too,
  // but hidden, so UpdateDemoItems can show them later.
  const auto property = [&](const char* name, uint32_t text, bool enabled) {
    auto* item =
        dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, DemoItemName(name), text, kCategory));
    if (item) item->SetVisible(enabled);
    return item;
  };
  property("DemoSignal", KXID_DEMO_SIGNAL_1001D7, true);
  if (TKxPropertyObject* p = property("DemoFrequency", KXID_FREQUENCY, DemoHasFrequency())) {
    p->AddAttributeFloatMin(0.01);
    p->AddAttributeFloatMax(5e8);
    p->AddAttributeKxUnit(UnitHertz);
    p->AddAttributeAllowedSet(
        QList<double>{1, 5, 10, 50, 100, 500, 1000, 5000, 10000, 50000, 100000, 500000, 1000000, 5000000});
  }
  if (TKxPropertyObject* p = property("DemoAmplitude", KXID_AMPLITUDE, DemoHasAmplitude())) {
    p->AddAttributeFloatMin(0);
    p->AddAttributeFloatMax(1000);
    p->AddAttributeKxUnit(UnitVolt);
    p->AddAttributeAllowedSet(QList<double>{0, 0.1, 0.5, 1, 5, 10, 50, 100});
  }
  if (TKxPropertyObject* p = property("DemoOffset", KXID_OFFSET, DemoHasOffset())) {
    p->AddAttributeFloatMin(-1000);
    p->AddAttributeFloatMax(1000);
    p->AddAttributeKxUnit(UnitVolt);
    p->AddAttributeAllowedSet(QList<double>{0, 0.1, 0.2, 0.4, 0.5, 1, 2, 4, 5, 10, 20, 40, 50});
  }
  if (TKxPropertyObject* p = property("DemoSymmetry", KXID_SYMMETRY, DemoHasSymmetry())) {
    QList<double> presets;
    // Eleven presets from 0 to 1. Dividing a whole number each time avoids the rounding error that
    // repeated adding of 0.1 would build up.
    for (int i = 0; i <= 10; ++i) presets << i / 10.0;
    p->AddAttributeAllowedSet(presets);
    p->AddAttributeControlStepAlgorithm(csaFixed);
    p->AddAttributeControlStepFloat(0.01);
  }
  if (TKxPropertyObject* p = property("DemoPhase", KXID_PHASE, DemoHasPhase())) {
    QList<double> presets;
    // Phase is a fraction of a turn, so the presets lie 45 degrees apart, from 0 to 0.875; a full
    // turn is left out as it equals 0. The step of 1/72 is 5 degrees.
    for (int i = 0; i < 8; ++i) presets << i / 8.0;
    p->AddAttributeAllowedSet(presets);
    p->AddAttributeControlStepAlgorithm(csaFixed);
    p->AddAttributeControlStepFloat(1.0 / 72);
  }
  property("DemoNoiseEnabled", KXID_NOISE_100675, DemoHasNoiseEnabled());
}

void TLibKorvexChannel::InitObjects() {
  TValidChannelKXData::InitObjects();
  if (!IsDemo()) return;
  const auto next = OwnerHW()->GetNextInstrumentSettings();
  const double length = next ? double(next->GetDataSize()) : 0;
  // Two periods in a record.
  if (length > 0) SetDemoFrequency(2 * next->GetSampleFrequency() / length);
}

void TLibKorvexChannel::SetDemoItemVisible(const QString& itemName, bool visible) {
  TKxInterfaceItemObject* item = InterfaceItems()->InterfaceItemObjectOf(itemName);
  if (!item) return;
  // A value shown again is read afresh.
  if (visible && !item->GetVisible()) InterfaceItems()->Changed(itemName);
  item->SetVisible(visible);
}

void TLibKorvexChannel::UpdateDemoItems() {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  // Held so the notices for all six items go out together. Every path from here has to reach
  // ReleaseChanges, so don't add an early return in between.
  items->HoldChanges();
  SetDemoItemVisible(DemoItemName("DemoAmplitude"), DemoHasAmplitude());
  SetDemoItemVisible(DemoItemName("DemoFrequency"), DemoHasFrequency());
  SetDemoItemVisible(DemoItemName("DemoOffset"), DemoHasOffset());
  SetDemoItemVisible(DemoItemName("DemoSymmetry"), DemoHasSymmetry());
  SetDemoItemVisible(DemoItemName("DemoPhase"), DemoHasPhase());
  SetDemoItemVisible(DemoItemName("DemoNoiseEnabled"), DemoHasNoiseEnabled());
  items->ReleaseChanges();
}

// ---- storage ----

uint32_t TLibKorvexChannel::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TValidChannelKXData::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  // The offsets below are the file format and have to match LoadDemoSettings. Amplitude comes
  // before frequency here, the reverse of the older record.
  uint8_t record[kStoredSize] = {};
  // The library's signal, as older versions read it; following the generator is stored beside it.
  WriteAt<uint32_t>(record, 0, LibraryDemoSignal());
  WriteAt<int32_t>(record, 4, DemoNoiseEnabled() ? -1 : 0);
  WriteAt<double>(record, 8, DemoAmplitude());
  WriteAt<double>(record, 16, DemoFrequency());
  WriteAt<double>(record, 24, DemoOffset());
  WriteAt<double>(record, 32, DemoSymmetry());
  WriteAt<double>(record, 40, DemoPhase());
  TIFFHelper(AIFF, AChunk).Write("HWDS", record, kStoredSize);
  // Stores the wish and not the current state, so a channel saved while its generator is away
  // follows again after loading. Without the wish no chunk is written.
  if (FFollowGeneratorWanted) TIFFHelper(AIFF, AChunk).WriteDWORD(kFollowsGeneratorChunk, 1);
  return result;
}

bool TLibKorvexChannel::LoadDemoSettings(TIFFStream* AIFF, PChunkItem AChunk) {
  TIFFHelper h(AIFF, AChunk);
  uint8_t record[kStoredSize];
  // A missing chunk or one of another size is refused before anything is changed, and the caller
  // then tries the older record.
  if (h.GetSize("HWDS") != kStoredSize || !h.Read("HWDS", record, kStoredSize)) return false;
  const uint32_t signal = ReadAt<uint32_t>(record, 0);
  // The signal has to be set first, since the checks below depend on it. A number beyond the
  // library's last signal becomes hwdsNone, so the generator can't be selected through this
  // record.
  SetDemoSignal(signal <= uint32_t(kLibKorvexDemoSignalLast) ? TLibKorvexHWDemoSignal(signal) : hwdsNone);
  if (DemoHasFrequency()) SetDemoFrequency(ReadAt<double>(record, 16));
  if (DemoHasAmplitude()) SetDemoAmplitude(ReadAt<double>(record, 8));
  if (DemoHasOffset()) SetDemoOffset(ReadAt<double>(record, 24));
  if (DemoHasSymmetry()) SetDemoSymmetry(ReadAt<double>(record, 32));
  if (DemoHasPhase()) SetDemoPhase(ReadAt<double>(record, 40));
  SetDemoNoiseEnabled(ReadAt<int32_t>(record, 4) != 0);
  // Refreshes visibility even if the signal was the same as before, a case in which SetDemoSignal
  // leaves the items alone.
  if (IsDemo()) UpdateDemoItems();
  return true;
}

// The older record: signal kind, frequency, amplitude, offset, phase in radians, noise, and from
// 56 bytes on the symmetry; only the first 56 bytes have a meaning.
bool TLibKorvexChannel::LoadLegacyDemoSettings(TIFFStream* AIFF, PChunkItem AChunk) {
  TIFFHelper h(AIFF, AChunk);
  const uint32_t size = h.GetSize("DCSI");
  if (size < kLegacySize) return false;
  uint8_t record[kLegacySizeWithSymmetry] = {};
  // Reads at most 56 bytes, however long the chunk is, and gives up if fewer than 48 arrive.
  if (h.ReadN("DCSI", record, std::min(size, kLegacySizeWithSymmetry)) < kLegacySize) return false;
  switch (ReadAt<int32_t>(record, 0)) {
    case 1: SetDemoSignal(hwdsSquare); break;
    case 2: SetDemoSignal(hwdsTriangle); break;
    // Kind 0 and unknown kinds alike become a sine.
    default: SetDemoSignal(hwdsSine); break;
  }
  SetDemoFrequency(ReadAt<double>(record, 8));
  SetDemoAmplitude(ReadAt<double>(record, 16));
  SetDemoOffset(ReadAt<double>(record, 24));
  // Radians become a fraction of a turn: pi gives 0.5.
  SetDemoPhase(ReadAt<double>(record, 32) / (2 * std::numbers::pi));
  SetDemoNoiseEnabled(ReadAt<double>(record, 40) > 0);
  // A record too short to hold a symmetry gets the even 0.5.
  SetDemoSymmetry(size >= kLegacySizeWithSymmetry ? ReadAt<double>(record, 48) : 0.5);
  return true;
}

uint32_t TLibKorvexChannel::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TValidChannelKXData::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  // Has to come before the generator chunk is applied: both loaders set a plain signal, which
  // clears following and the wish for it.
  if (!LoadDemoSettings(AIFF, AChunk)) LoadLegacyDemoSettings(AIFF, AChunk);
  TIFFHelper h(AIFF, AChunk);
  const bool follows = h.GetSize(kFollowsGeneratorChunk) >= 4 && h.ReadDWORD(kFollowsGeneratorChunk, 0) != 0;
  // Also runs when the file doesn't ask for following but an earlier wish is still set, as happens
  // when neither record was found. The loaded state then replaces the old wish.
  if (follows || FFollowGeneratorWanted) SetFollowsGenerator(follows);
  return result;
}

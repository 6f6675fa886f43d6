/*
 * Runs a hardware generator through the LibKorvex library: it opens the device named by a path,
 * describes its capabilities in an ini record and asks the library which value it would accept for
 * a requested one. Device events are posted to a message window owned by the object and handled
 * there. Once the removal event has set FDeviceGone, settings are refused and the Verify methods
 * stop asking the library. ReleaseDevice takes things down in a fixed order: callback, window,
 * device handle, list entry.
 */
#include "generator/libkorvex_fg.h"

#include "binding/batteries.h"
#include "binding/hidden_requests.h"
#include "binding/libkorvex_api.h"
#include "binding/libkorvex_generator_creator.h"
#include "binding/libkorvex_objects.h"
#include "binding/libkorvex_routines.h"
#include "binding/trigger_output_libkorvex.h"
#include "core/objects/exception.h"
#include "core/platform/message_queue.h"
#include "core/resources/ini_int64.h"
#include "core/resources/mem_ini_file.h"
#include "generator/extension_creation.h"
#include "generator/fg_fixed_point.h"
#include "generator/fg_limits.h"
#include "instruments/capability_keywords.h"
#include "instruments/trigger.h"
#include "instruments/trigger_inputs.h"
#include "instruments/trigger_outputs.h"

#include <cmath>
#include <limits>

namespace {

const QString kLibKorvexGeneratorPrefix = QStringLiteral("/LibKorvex/Gen");
const QString kGeneratorRecordSection = QStringLiteral("Generator");

// The library calls back on its event thread: only a post to the generator's window.
void GeneratorEventCallback(void* data, uint32_t event, uint32_t value) {
  // The window handle is read through data, so the object behind that pointer must live until the
  // callback has been taken off.
  if (data) PostMessage(*static_cast<const TWindowHandle*>(data), TLibKorvexFG::kMsgEvent, event & 0xFF, value);
}

uint32_t SerialOfGeneratorPath(const QString& path) {
  const QString digits =
      path.startsWith(kLibKorvexGeneratorPrefix) ? path.mid(kLibKorvexGeneratorPrefix.size()) : QString();
  // Digits are checked first because toUInt alone would also take surrounding white space. The
  // path /LibKorvex/Gen12345 gives 12345; no digits, or a number beyond 32 bits such as
  // 4294967296, ends in the exception.
  bool ok =
      !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  const uint32_t serial = ok ? digits.toUInt(&ok, 10) : 0;
  if (!ok)
    throw Exception(QStringLiteral("%1 : Invalid device path \"%2\".").arg(QStringLiteral("TLibKorvexFG"), path));
  return serial;
}

// The enumeration's value is the bit number in the library's mask, so value 3 gives 8. Reordering
// either enumeration would ask the library about another type or mode.
uint32_t TypeMask(TGeneratorSignalType type) { return 1u << type; }
uint32_t ModeMask(TGeneratorMode mode) { return 1u << mode; }

// An answer that is not finite counts as a refusal.
bool Finite(double v) { return std::isfinite(v); }
// The status belongs to the latest library call, so it must be read before another one is made.
bool LastCallFailed() { return IsLibKorvexError(LibKorvex().get_last_status()); }

// The asked value in its unit; the answer stored back in fixed point when it differs.
bool TakeAnswer(int64_t& n, double asked, double answer, int bits) {
  // The comparison is made on the doubles, before rounding to fixed point. Asked 1.0 and answered
  // 0.98, n becomes 0.98 in fixed point and the result is true; a refusal leaves n as it was.
  if (!Finite(answer) || answer == asked) return false;
  n = ToFixedPoint(answer, bits);
  return true;
}

// Indexed by the bit number of the signal type, so the order must follow the type mask: bit 0 is
// sine, bit 6 is pulse.
const char* const kModeKeys[] = {"ModesSine",  "ModesTriangle",  "ModesSquare", "ModesDC",
                                 "ModesNoise", "ModesArbitrary", "ModesPulse"};

}  // namespace

// The device opened for the constructor, closed again when the construction fails.
struct TLibKorvexFG::TOpened {
  // Zero means there is nothing to close: nothing was opened, or the constructor has taken the
  // handle over.
  uint32_t handle = 0;
  ~TOpened() {
    if (handle) LibKorvex().object_close(handle);
  }
};

// The device is opened in the argument of the delegated constructor, because the base class
// already needs the handle for the short name.
TLibKorvexFG::TLibKorvexFG(const QString& path)
    : TLibKorvexFG([&path] {
        auto opened = std::make_unique<TOpened>();
        opened->handle = OpenLibKorvexDevice(SerialOfGeneratorPath(path), KORVEX_HW_DEVICETYPE_GENERATOR);
        return opened;
      }()) {}

TLibKorvexFG::TLibKorvexFG(std::unique_ptr<TOpened> opened)
    : TValidFGKXData(KorvexHwDeviceGetNameShort(opened->handle), TriggerOutputClassOf<TTriggerOutputLibKorvex>()) {
  // FDeviceHandle owns the device from here on; the 0 left behind keeps TOpened from closing it.
  FDeviceHandle = std::exchange(opened->handle, 0);
  TLibKorvexApi& api = LibKorvex();
  FIsControllable = api.generator_is_controllable(FDeviceHandle);
  FImmediateHardwareUpdate = true;
  FCanHandleBurstComplete = true;
  FWindow = std::make_unique<TMessageWindow>([this](const TMessage& message) { return HandleWindowMessage(message); });
  // The callback receives a pointer to this heap copy of the window handle. Window and copy must
  // both exist before the callback is set, as an event can arrive at once.
  FCallbackWindow = std::make_unique<TWindowHandle>(FWindow->Handle());
  api.object_set_event_callback(FDeviceHandle, GeneratorEventCallback, FCallbackWindow.get());
  // Checks the callback registration, so no other library call may come between the two.
  CheckLibKorvexLastStatus();
  SetNumber(api.device_get_serial_number(FDeviceHandle));
  FProductID = api.device_get_product_id(FDeviceHandle) & 0xFF;
  try {
    FCalibrationDate = KorvexHwDateToDateTime(api.device_get_calibration_date(FDeviceHandle));
  } catch (const std::exception&) {
    // A date that cannot be read or converted becomes a default one and does not keep the
    // generator from opening.
    FCalibrationDate = {};
  }
  FBattery = std::make_unique<TLibKorvexBattery>(FDeviceHandle);
}

TLibKorvexFG::~TLibKorvexFG() = default;

void TLibKorvexFG::BeforeDestruction() {
  // Runs before the base class's own teardown, while the object is still complete, so no event
  // reaches a half destroyed generator.
  ReleaseDevice();
  TValidFGKXData::BeforeDestruction();
}

void TLibKorvexFG::ReleaseDevice() {
  if (FDeviceReleased) return;
  // Set before the library calls, so a second call returns at once and the handle is closed only
  // once.
  FDeviceReleased = true;
  TLibKorvexApi& api = LibKorvex();
  // The library waits for a running callback before it returns: the user data is free then.
  if (FCallbackWindow) api.object_set_event_callback(FDeviceHandle, nullptr, FCallbackWindow.get());
  FCallbackWindow.reset();
  FWindow.reset();
  api.object_close(FDeviceHandle);
  // The entry is found by the serial number stored at construction, since the handle is already
  // closed.
  api.devicelist_remove_device(GetNumber(), false);
  FBattery.reset();
}

bool TLibKorvexFG::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ILibKorvexDevice::IID) return Provide<ILibKorvexDevice>(this, obj);
  if (iid == ILibKorvexObject::IID) return Provide<ILibKorvexObject>(this, obj);
  return TValidFGKXData::GetOwnInterface(iid, obj);
}

// After a removal callers get null, although the battery object itself lives on until
// ReleaseDevice.
TCustomLibKorvexBattery* TLibKorvexFG::Battery() { return FDeviceGone ? nullptr : FBattery.get(); }

void TLibKorvexFG::InitObjects() {
  TValidFGKXData::InitObjects();
  if (FDeviceGone) return;
  TLibKorvexApi& api = LibKorvex();
  // A limit that is not finite leaves the value already in the settings; the two limits are judged
  // separately.
  const double low = api.generator_get_output_value_min(FDeviceHandle);
  const double high = api.generator_get_output_value_max(FDeviceHandle);
  if (Finite(low)) CurrentSettings()->FOutputValueMin = low;
  if (Finite(high)) CurrentSettings()->FOutputValueMax = high;
}

void TLibKorvexFG::ConnectEvents() {
  TValidFGKXData::ConnectEvents();
  AddSweepWhenTheMemoryHoldsIt(this);
}

// ---- events ----

intptr_t TLibKorvexFG::HandleWindowMessage(const TMessage& message) {
  // Messages still queued when the device went away are dropped here, before they can use its
  // handle.
  if (message.Msg != kMsgEvent || FDeviceGone) return 0;
  switch (uint32_t(message.WParam & 0xFF)) {
    case KORVEX_HW_EVENT_REMOVED: DeviceRemoved(); break;
    case KORVEX_HW_EVENT_BURST_COMPLETED: TimerElapsed(); break;
    case KORVEX_HW_EVENT_CONTROLLABLE_CHANGED:
      // The stored flag is renewed before the change reports, because the getters answer
      // SupportsSet from it. Each trigger input has a SupportsSet of its own and is told
      // separately.
      FIsControllable = LibKorvex().generator_is_controllable(FDeviceHandle);
      CurrentSettings()->Changed(SettingBit(fgs::SupportsSet));
      for (int32_t k = 0; k < FTriggerInputCount; ++k)
        FTriggerInputs->GetInputObject(k)->CurrentChanged(SettingBit(fgs::SupportsSet));
      break;
    case KORVEX_HW_EVENT_BATTERY_CHANGED:
      if (FBattery) FBattery->FireChanged();
      break;
    default: break;
  }
  return 0;
}

void TLibKorvexFG::DeviceRemoved() {
  // The holders let go in HideNotify; this reference keeps the generator until it has returned.
  const ComPtr<IInterface> keepAlive(OwnUnknown());
  // Set before HideNotify, so a holder that reads or writes a setting during it gets
  // E_ACCESSDENIED and does not reach the library.
  FDeviceGone = true;
  HideNotify();
}

// ---- settings ----

HRESULT TLibKorvexFG::DoGetCurrent(TSettingIndex setting, int64_t& n) {
  if (FDeviceGone) {
    n = 0;
    return E_ACCESSDENIED;
  }
  // A device that cannot be controlled now is no error: SupportsSet reads as 0 with S_OK, and the
  // other settings are still answered by the base class.
  if (setting == fgs::SupportsSet && !FIsControllable) {
    n = 0;
    return S_OK;
  }
  return TValidFGKXData::DoGetCurrent(setting, n);
}

HRESULT TLibKorvexFG::DoSetCurrent(TSettingIndex setting, int64_t n) {
  // The write is refused before the base class can change anything.
  if (FDeviceGone) return E_ACCESSDENIED;
  return TValidFGKXData::DoSetCurrent(setting, n);
}

HRESULT TLibKorvexFG::GetTriggerInputCurrent(TSettingIndex setting, int32_t index, int64_t& n) {
  // Same two rules as in DoGetCurrent, for the trigger input at index.
  if (FDeviceGone) {
    n = 0;
    return E_ACCESSDENIED;
  }
  if (setting == fgs::SupportsSet && !FIsControllable) {
    n = 0;
    return S_OK;
  }
  return TValidFGKXData::GetTriggerInputCurrent(setting, index, n);
}

HRESULT TLibKorvexFG::PutTriggerInputCurrent(TSettingIndex setting, int32_t index, int64_t n) {
  if (FDeviceGone) return E_ACCESSDENIED;
  return TValidFGKXData::PutTriggerInputCurrent(setting, index, n);
}

// ---- the capability record ----

void TLibKorvexFG::AdjustInitINI(TMemIniFile& ini) {
  // Whatever the record held is dropped first, so a removed device leaves it empty.
  ini.Clear();
  if (FDeviceGone) return;
  TLibKorvexApi& api = LibKorvex();
  const uint32_t h = FDeviceHandle;
  const QString& g = kGeneratorRecordSection;
  // A value that is not finite leaves its key out of the record.
  const auto writeFloat = [&](const char* key, double v) {
    if (Finite(v)) ini.WriteFloat(g, QLatin1String(key), v);
  };
  ini.WriteString(g, QStringLiteral("Name"), KorvexHwDeviceGetName(h));
  ini.WriteString(g, QStringLiteral("NameShort"), KorvexHwDeviceGetNameShort(h));
  ini.WriteBool(g, QStringLiteral("HasOutputInvert"), api.generator_has_output_invert(h));
  const uint64_t modes = api.generator_get_modes_native(h);
  ini.WriteString(g, QStringLiteral("BurstModes"), GeneratorBurstModesText(modes));
  // Stays 0 without the burst count mode, and the key is written all the same; BurstSampleCountMax
  // below appears only when a sample count mode exists.
  uint64_t burstCountMax = 0;
  if (modes & KORVEX_HW_GENERATORMODE_BURST_COUNT)
    api.generator_get_burst_count_min_max_ex(h, KORVEX_HW_GENERATORMODE_BURST_COUNT, nullptr, &burstCountMax);
  IniWriteInt64(ini, g, QStringLiteral("BurstCountMax"), int64_t(burstCountMax));
  if (const uint64_t sampleModes =
          modes & (KORVEX_HW_GENERATORMODE_BURST_SAMPLE_COUNT | KORVEX_HW_GENERATORMODE_BURST_SAMPLE_COUNT_OUTPUT)) {
    uint64_t max = 0;
    // The expression keeps the lowest set bit, binary 1100 giving 0100, so the query names one
    // mode even when the device offers both.
    api.generator_get_burst_sample_count_min_max_ex(h, sampleModes & (~sampleModes + 1), nullptr, &max);
    IniWriteInt64(ini, g, QStringLiteral("BurstSampleCountMax"), int64_t(max));
  }
  const uint32_t types = api.generator_get_signal_types(h);
  ini.WriteString(g, QStringLiteral("SignalTypes"), GeneratorSignalTypesText(types));
  uint32_t allModes = 0;
  // Bits 0 to 6 match kModeKeys. A type the device lacks gets no key, and allModes gathers every
  // mode that at least one type offers.
  for (uint32_t i = 0; i < 7; ++i) {
    if (!(types & (1u << i))) continue;
    const uint32_t typeModes = api.generator_get_frequency_modes_ex(h, 1u << i);
    allModes |= typeModes;
    ini.WriteString(g, QLatin1String(kModeKeys[i]), GeneratorModesText(typeModes));
  }
  ini.WriteString(g, QStringLiteral("Modes"), GeneratorModesText(allModes));
  // Starting from NaN means that a query which stores nothing also writes no key.
  double low = NAN, high = NAN;
  api.generator_get_frequency_min_max(h, KORVEX_HW_FREQUENCYMODE_SIGNAL, &low, &high);
  writeFloat("SignalFrequencyMin", low);
  writeFloat("SignalFrequencyMax", high);
  if (types & KORVEX_HW_SIGNALTYPE_PULSE) {
    // Reset, or a pulse query that stores nothing would write the general maximum again as the
    // pulse maximum.
    high = NAN;
    api.generator_get_frequency_min_max_ex(h, KORVEX_HW_FREQUENCYMODE_SIGNAL, KORVEX_HW_SIGNALTYPE_PULSE, nullptr,
                                           &high);
    writeFloat("SignalFrequencyPulseMax", high);
  }
  low = high = NAN;
  api.generator_get_frequency_min_max_ex(h, KORVEX_HW_FREQUENCYMODE_SAMPLE, KORVEX_HW_SIGNALTYPE_ARBITRARY, &low,
                                         &high);
  writeFloat("SampleFrequencyMin", low);
  writeFloat("SampleFrequencyMax", high);
  writeFloat("AmplitudeMin", api.generator_get_amplitude_min(h));
  writeFloat("AmplitudeMax", api.generator_get_amplitude_max(h));
  writeFloat("OffsetMin", api.generator_get_offset_min(h));
  writeFloat("OffsetMax", api.generator_get_offset_max(h));
  // Bits 0, 1, 2, 5 and 6, by the order of kModeKeys sine, triangle, square, arbitrary and pulse;
  // DC and noise do not count for the phase.
  constexpr uint32_t kPhaseTypes = 0x67;
  // True only if every offered type of the mask has a phase: sine with one and square without
  // gives false, and so does a device with none of these types.
  bool hasPhase = (types & kPhaseTypes) != 0;
  for (uint32_t i = 0; i < 7 && hasPhase; ++i)
    if ((types & kPhaseTypes & (1u << i)) && !api.generator_has_phase_ex(h, 1u << i)) hasPhase = false;
  ini.WriteBool(g, QStringLiteral("HasPhase"), hasPhase);
  // One range, asked for arbitrary signals, fills both the Sig and the Sam keys.
  uint64_t lengthMin = 0, lengthMax = 0;
  api.generator_get_data_length_min_max_ex(h, KORVEX_HW_SIGNALTYPE_ARBITRARY, &lengthMin, &lengthMax);
  for (const char* key : {"DataSizeMinSig", "DataSizeMinSam"})
    ini.WriteInteger(g, QLatin1String(key), int32_t(lengthMin));
  for (const char* key : {"DataSizeMaxSig", "DataSizeMaxSam"})
    ini.WriteInteger(g, QLatin1String(key), int32_t(lengthMax));
  ini.WriteInteger(g, QStringLiteral("Resolution"), api.generator_get_resolution(h));
  ini.WriteBool(g, QStringLiteral("HasEdgeTime"),
                (types & KORVEX_HW_SIGNALTYPE_PULSE) && api.generator_has_edge_time_ex(h, KORVEX_HW_SIGNALTYPE_PULSE));
  writeFloat("EdgeTimeMin", HiddenGetGeneratorEdgeTimeMin(h));
  const uint16_t inputs = api.device_trigger_get_input_count(h);
  ini.WriteInteger(g, QStringLiteral("TriggerInputCount"), inputs);
  for (uint16_t k = 0; k < inputs; ++k) {
    // Sections count from 1 and the library from 0, so input 0 is written as TriggerInput1; the
    // outputs below do the same.
    const QString section = QStringLiteral("TriggerInput%1").arg(k + 1);
    ini.WriteString(section, QStringLiteral("ID"), QString::number(api.device_trigger_input_get_id(h, k)));
    ini.WriteString(section, QStringLiteral("TriggerKinds"),
                    TriggerKindsToText(int64_t(api.device_trigger_input_get_kinds(h, k))));
  }
  const uint16_t outputs = api.device_trigger_get_output_count(h);
  ini.WriteInteger(g, QStringLiteral("TriggerOutputCount"), outputs);
  for (uint16_t k = 0; k < outputs; ++k) {
    const QString section = QStringLiteral("TriggerOutput%1").arg(k + 1);
    ini.WriteString(section, QStringLiteral("ID"), QString::number(api.device_trigger_output_get_id(h, k)));
    ini.WriteString(section, QStringLiteral("TriggerEvents"),
                    TriggerOutputEventsToText(int64_t(api.device_trigger_output_get_events(h, k))));
  }
}

// ---- what the instrument would set ----

bool TLibKorvexFG::VerifyFrequency(int64_t& n, TGeneratorMode mode, TGeneratorSignalType type, double width) {
  if (FDeviceGone) return false;
  // Zero and negative frequencies are raised to 1, the smallest fixed-point step. That already
  // changes n, so the result is true even when the library refuses or agrees.
  const bool raised = n <= 0;
  if (raised) n = 1;
  const double asked = FromFixedPoint(n, fg::kFrequencyBits);
  // A negative data size is passed as 0, since the cast to unsigned would turn it into a huge
  // length.
  const double answer = LibKorvex().generator_verify_frequency_ex(FDeviceHandle, asked, ModeMask(mode), TypeMask(type),
                                                                  uint64_t(std::max<int64_t>(DataSize(), 0)), width);
  if (Finite(answer) && answer != asked) {
    // A tiny answer could round to 0 in fixed point; the lower bound keeps the frequency positive.
    n = std::clamp<int64_t>(ToFixedPoint(answer, fg::kFrequencyBits), 1, std::numeric_limits<int64_t>::max());
    return true;
  }
  return raised;
}

bool TLibKorvexFG::VerifyAmplitude(int64_t& n, TGeneratorSignalType type, double offset, bool outputInvert) {
  // DC has no amplitude: n becomes 0 without asking the library, and this holds after a removal
  // too.
  if (type == gstDC) {
    const bool changed = n != 0;
    n = 0;
    return changed;
  }
  if (FDeviceGone) return false;
  const double asked = FromFixedPoint(n, fg::kVoltageBits);
  return TakeAnswer(
      n, asked,
      LibKorvex().generator_verify_amplitude_ex(FDeviceHandle, asked, TypeMask(type),
                                                KORVEX_HW_GENERATOR_AMPLITUDE_AUTO_RANGING, offset, outputInvert),
      fg::kVoltageBits);
}

bool TLibKorvexFG::VerifyOffset(int64_t& n, TGeneratorSignalType type, double amplitude, bool outputInvert) {
  if (FDeviceGone) return false;
  const double asked = FromFixedPoint(n, fg::kVoltageBits);
  return TakeAnswer(
      n, asked, LibKorvex().generator_verify_offset_ex(FDeviceHandle, asked, TypeMask(type), amplitude, outputInvert),
      fg::kVoltageBits);
}

bool TLibKorvexFG::VerifySymmetry(int64_t& n, TGeneratorSignalType type) {
  if (FDeviceGone) return false;
  // The same number of bits must be used here and in TakeAnswer, or n would come back scaled by a
  // power of two.
  const double asked = FromFixedPoint(n, fg::kFractionBits);
  return TakeAnswer(n, asked, LibKorvex().generator_verify_symmetry_ex(FDeviceHandle, asked, TypeMask(type)),
                    fg::kFractionBits);
}

bool TLibKorvexFG::VerifyPhase(int64_t& n, TGeneratorSignalType type) {
  if (FDeviceGone) return false;
  const double phase = FromFixedPoint(n, fg::kVoltageBits);
  const bool negative = phase < 0;
  // A negative phase is asked one whole turn higher and the answer is moved back. For -0.25 the
  // library is asked 0.75; if it answers 0.7, n becomes -0.3.
  const double asked = negative ? phase + 1 : phase;
  double answer = LibKorvex().generator_verify_phase_ex(FDeviceHandle, asked, TypeMask(type));
  // Compared before the shift back, in the range that was asked. TakeAnswer does not fit here, as
  // it would store the answer unshifted.
  if (!Finite(answer) || answer == asked) return false;
  if (negative) answer -= 1;
  n = ToFixedPoint(answer, fg::kVoltageBits);
  return true;
}

bool TLibKorvexFG::VerifyLeadingEdgeTime(int64_t& n, TGeneratorSignalType type, double frequency, double symmetry,
                                         double width, double otherEdgeTime) {
  if (FDeviceGone) return false;
  // Frequency, symmetry, width and the other edge time come from the caller, so a combination can
  // be tried that the device is not set to.
  const double asked = FromFixedPoint(n, fg::kFractionBits);
  return TakeAnswer(n, asked,
                    LibKorvex().generator_verify_leading_edge_time_ex(FDeviceHandle, asked, TypeMask(type), frequency,
                                                                      symmetry, width, otherEdgeTime),
                    fg::kFractionBits);
}

bool TLibKorvexFG::VerifyTrailingEdgeTime(int64_t& n, TGeneratorSignalType type, double frequency, double symmetry,
                                          double width, double otherEdgeTime) {
  if (FDeviceGone) return false;
  const double asked = FromFixedPoint(n, fg::kFractionBits);
  return TakeAnswer(n, asked,
                    LibKorvex().generator_verify_trailing_edge_time_ex(FDeviceHandle, asked, TypeMask(type), frequency,
                                                                       symmetry, width, otherEdgeTime),
                    fg::kFractionBits);
}

bool TLibKorvexFG::VerifyWidth(int64_t& n, TGeneratorSignalType type, double frequency) {
  if (FDeviceGone) return false;
  const double asked = FromFixedPoint(n, fg::kFractionBits);
  return TakeAnswer(n, asked, LibKorvex().generator_verify_width_ex(FDeviceHandle, asked, TypeMask(type), frequency),
                    fg::kFractionBits);
}

bool TLibKorvexFG::VerifyDataSize(int64_t& n, TGeneratorMode) {
  if (FDeviceGone) return false;
  // A negative size is asked as 0. With n = -5 and an answer of 1, n becomes 1 and the result is
  // true.
  const uint64_t answer = LibKorvex().generator_verify_data_length_ex(FDeviceHandle, uint64_t(std::max<int64_t>(n, 0)),
                                                                      KORVEX_HW_SIGNALTYPE_ARBITRARY);
  // An integer answer has no NaN to mark a refusal, so the status is read instead, directly after
  // the call.
  if (LastCallFailed() || int64_t(answer) == n) return false;
  n = int64_t(answer);
  return true;
}

void RegisterLibKorvexGeneratorClass() {
  SetLibKorvexGeneratorCreator([](const QString& path) -> ComPtr<IInterface> {
    // A path without a valid serial number leaves the constructor as an exception and does not
    // yield a null pointer.
    const ComPtr<TLibKorvexFG> generator(NewObject<TLibKorvexFG>(path));
    return ComPtr<IInterface>(static_cast<IKXDevice*>(generator.get()));
  });
}

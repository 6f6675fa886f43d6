/*
 * Asks the library about one oscilloscope handle and writes the answers as keys into an emptied
 * ini store: device-wide facts under Scope, then a section per channel, trigger input and trigger
 * output. A short-lived writer does this in a fixed order, because its steps hand results on
 * through its fields. The channel count sizes the enable flags, the resolutions and measure modes
 * drive the limits, and the modes and input count steer the trigger lists. Lists are joined with
 * semicolons, and keys that depend on the measure mode end in Stream or Block.
 */
#include "binding/libkorvex_capabilities.h"

#include "binding/libkorvex_objects.h"
#include "binding/libkorvex_routines.h"
#include "core/resources/mem_ini_file.h"
#include "instruments/capability_keywords.h"
#include "instruments/trigger_texts.h"
#include "objectmodel/values/number_texts.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace {

const QString kScope = QStringLiteral("Scope");
constexpr uint32_t kModes[] = {KORVEX_HW_MEASURE_MODE_STREAM, KORVEX_HW_MEASURE_MODE_BLOCK};
// Number of kind bits asked in WriteChannel, bits 0 to 14; it fixes the length of the
// TriggerConditions lists.
constexpr int32_t kTriggerKindCount = 15;

// Anything but stream becomes "Block", so a further entry in kModes would write over the block
// keys unless it gets a suffix here.
QString ModeSuffix(uint32_t mode) { return mode == KORVEX_HW_MEASURE_MODE_STREAM ? "Stream" : "Block"; }

// Infinite and NaN values bypass the engineering format and are written by Qt as "inf" or "nan".
// An empty list gives an empty text.
QString EngList(const QList<double>& values) {
  QStringList texts;
  for (double v : values) texts << (std::isfinite(v) ? FloatToEngString(v, 6, 3, 0).trimmed() : QString::number(v));
  return texts.join(u';');
}

// One value for all resolutions when they agree, else one per resolution.
QString PerResolution(const QStringList& values) {
  // The comparison is on the formatted text: 1000 and 1000 become "1000", while 2000 and 1000
  // become "2000;1000", in the order of the Resolutions key.
  if (!values.isEmpty() && values.count(values.first()) == values.size()) return values.first();
  return values.join(u';');
}

// Keeps the store by reference, so the store has to outlive the writer.
class TWriter {
 public:
  TWriter(uint32_t handle, TMemIniFile& ini) : h(handle), ini(ini) {}

  void Write() {
    ini.Clear();
    ini.WriteString(kScope, "Name", KorvexHwDeviceGetName(h));
    ini.WriteString(kScope, "NameShort", KorvexHwDeviceGetNameShort(h));
    channels = LibKorvex().oscilloscope_get_channel_count(h);
    ini.WriteInteger(kScope, "ChannelCount", channels);
    // Needed before WriteModes, which passes these flags together with the channel count to the
    // library.
    allEnabled.assign(size_t(channels), true);
    WriteResolutionsAndClocks();
    WriteModes();
    WriteTriggerSources();
    for (uint16_t c = 0; c < channels; ++c) WriteChannel(c);
    WriteTriggerInputs();
    WriteTriggerOutputs();
  }

 private:
  void WriteResolutionsAndClocks() {
    // Kept for WriteModes, whose per-resolution lists follow this same order.
    resolutions = KorvexHwGetResolutions(h);
    QStringList bits, enhanced;
    for (uint8_t r : resolutions) {
      bits << QString::number(r);
      enhanced << (LibKorvex().oscilloscope_is_resolution_enhanced_ex(h, r) ? "1" : "0");
    }
    ini.WriteString(kScope, "Resolutions", bits.join(u';'));
    ini.WriteString(kScope, "EnhancedResolutions", enhanced.join(u';'));
    ini.WriteString(kScope, "ResolutionModes", "FIXED;AUTONATIVE;AUTOALL");
    const uint32_t sources = LibKorvex().oscilloscope_get_clock_sources(h);
    ini.WriteString(kScope, "ClockSources", ClockSourcesToText(sources));
    // The key name ends in the source's name, found from its bit index: a flag of value 4 has
    // index 2. Sources the device lacks get no key.
    for (uint32_t source : {KORVEX_HW_CLOCK_SOURCE_EXTERNAL, KORVEX_HW_CLOCK_SOURCE_INTERNAL})
      if (sources & source)
        ini.WriteString(kScope, "ClockSourceFrequencies" + ClockSourceName(std::countr_zero(source)),
                        EngList(KorvexHwGetClockSourceFrequenciesEx(h, source)));
    const uint32_t outputs = LibKorvex().oscilloscope_get_clock_outputs(h);
    ini.WriteString(kScope, "ClockOutputs", ClockOutputsToText(outputs));
    for (uint32_t output :
         {KORVEX_HW_CLOCK_OUTPUT_DISABLED, KORVEX_HW_CLOCK_OUTPUT_SAMPLE, KORVEX_HW_CLOCK_OUTPUT_FIXED})
      if (outputs & output)
        ini.WriteString(kScope, "ClockOutputFrequencies" + ClockOutputName(std::countr_zero(output)),
                        EngList(KorvexHwGetClockOutputFrequenciesEx(h, output)));
    ini.WriteBool(kScope, "HasConnectionTest", LibKorvex().oscilloscope_has_probelink(h));
  }

  const bool* AllEnabled() const { return reinterpret_cast<const bool*>(allEnabled.data()); }

  void WriteModes() {
    modes = LibKorvex().oscilloscope_get_measure_modes(h);
    ini.WriteString(kScope, "MeasureModes", MeasuringModesToText(modes));
    for (uint32_t mode : kModes) {
      if (!(modes & mode)) continue;
      QStringList frequencies, sizes;
      for (uint8_t r : resolutions) {
        // Asks for a rate far above any real one with every channel enabled, and records the
        // library's answer as the maximum. It is therefore the limit for all channels running
        // together, not for a single one.
        frequencies << EngList(
            {LibKorvex().oscilloscope_verify_sample_rate_ex(h, 1e20, mode, r, AllEnabled(), channels)});
        sizes << QString::number(LibKorvex().oscilloscope_get_record_length_max_ex(h, mode, r));
      }
      const QString suffix = ModeSuffix(mode);
      ini.WriteString(kScope, "SampleFrequencyMax" + suffix, PerResolution(frequencies));
      ini.WriteString(kScope, "DataSizeMax" + suffix, PerResolution(sizes));
      ini.WriteBool(kScope, "HasTriggerHoldOff" + suffix, LibKorvex().oscilloscope_has_presamples_valid_ex(h, mode));
      ini.WriteInteger(kScope, "TriggerHoldOffCountMax" + suffix, int32_t(LibKorvexTriggerHoldOffCountMax(h, mode)));
      // Same approach with 2^63, and the answer is stored directly as a sample count. The strict
      // bounds keep llround within 64 bits: an infinite or NaN answer, or 2^63 handed back
      // unchanged, is written as 0.
      const double delay = LibKorvex().oscilloscope_trigger_verify_delay_ex(h, 9.2233720368547758e18, mode, 1.0);
      ini.WriteString(
          kScope, "TriggerDelaySampleCountMax" + suffix,
          QString::number(std::isfinite(delay) && delay < 9.2233720368547758e18 && delay > -9.2233720368547758e18
                              ? qint64(std::llround(delay))
                              : qint64(0)));
    }
    ini.WriteBool(kScope, "TriggerANDPossible", false);
  }

  void WriteTriggerSources() {
    // Kept for WriteTriggerInputs, which runs later and relies on this count.
    inputs = LibKorvex().device_trigger_get_input_count(h);
    ini.WriteInteger(kScope, "TriggerInputCount", inputs);
    for (uint32_t mode : kModes) {
      if (!(modes & mode)) continue;
      int64_t mask = 0;
      // Channels take bits 0 to 31 at most, so Ch1 and Ch3 alone give 1 + 4 = 5. The trigger
      // inputs available in this mode are then merged into the same mask.
      for (uint16_t c = 0; c < channels && c < 32; ++c)
        if (LibKorvex().oscilloscope_channel_has_trigger_ex(h, c, mode)) mask |= int64_t(1) << c;
      for (uint16_t i = 0; i < inputs; ++i)
        if (LibKorvex().oscilloscope_trigger_input_is_available_ex(h, i, mode))
          mask |= TriggerInputIDToSource(LibKorvex().device_trigger_input_get_id(h, i));
      ini.WriteString(kScope, "TriggerSources" + ModeSuffix(mode), TriggerSourcesToList(mask, channels));
    }
    ini.WriteInteger(kScope, "TriggerOutputCount", LibKorvex().device_trigger_get_output_count(h));
  }

  void WriteChannel(uint16_t c) {
    // Sections count from 1 while the library counts from 0: channel index 0 is written to "Ch1".
    const QString section = "Ch" + QString::number(c + 1);
    QList<double> bandwidths = KorvexHwChannelGetBandwidths(h, c);
    ini.WriteString(section, "Bandwidths", EngList(bandwidths));
    const uint64_t couplings = LibKorvex().oscilloscope_channel_get_couplings(h, c);
    ini.WriteString(section, "Couplings", CouplingsToText(int64_t(couplings)));
    // Either of two bits brings up the volt or ampere list, but the ranges are asked with the
    // lower bit alone. Couplings of 18 (16 + 2) give RangesV and RangesOhm and no RangesA.
    if (couplings & 3) ini.WriteString(section, "RangesV", EngList(KorvexHwChannelGetRangesEx(h, c, 1)));
    if (couplings & 12) ini.WriteString(section, "RangesA", EngList(KorvexHwChannelGetRangesEx(h, c, 4)));
    if (couplings & 16) ini.WriteString(section, "RangesOhm", EngList(KorvexHwChannelGetRangesEx(h, c, 16)));
    // Only the low three bits count. Any value other than 1, 2 or 4 leaves the ConnectorType key
    // out.
    const uint32_t connector = LibKorvex().oscilloscope_channel_get_connector_type(h, c) & 7;
    if (connector == 1) ini.WriteString(section, "ConnectorType", "BNC");
    if (connector == 2 || connector == 4) ini.WriteString(section, "ConnectorType", "BAN");
    ini.WriteBool(section, "InputDifferential", LibKorvex().oscilloscope_channel_is_differential(h, c));
    ini.WriteBool(section, "IsRangeMaxReachable", LibKorvex().oscilloscope_channel_is_range_max_reachable(h, c));
    ini.WriteBool(section, "HasConnectionTest", LibKorvex().oscilloscope_channel_has_probelink(h, c));
    const bool earthlock = LibKorvex().oscilloscope_channel_has_earthlock(h, c);
    ini.WriteBool(section, "HasEarthlock", earthlock);
    if (earthlock) {
      ini.WriteFloat(section, "EarthlockThresholdMin",
                     LibKorvex().oscilloscope_channel_get_earthlock_threshold_min(h, c));
      ini.WriteFloat(section, "EarthlockThresholdMax",
                     LibKorvex().oscilloscope_channel_get_earthlock_threshold_max(h, c));
    }
    // Both modes are written here, whether or not the device measures in them, unlike in
    // WriteModes.
    for (uint32_t mode : kModes) {
      const QString suffix = ModeSuffix(mode);
      ini.WriteString(section, "TriggerKinds" + suffix,
                      TriggerKindsToText(int64_t(LibKorvex().oscilloscope_channel_trigger_get_kinds_ex(h, c, mode))));
      QStringList conditions;
      // Position is the key to this list: the entry at index k belongs to kind bit k, so kind 8 is
      // the fourth entry. Conditions within an entry are separated by commas, which leaves the
      // semicolon free to part the kinds.
      for (int32_t k = 0; k < kTriggerKindCount; ++k)
        conditions << TriggerConditionsToText(
            LibKorvex().oscilloscope_channel_trigger_get_conditions_ex(h, c, mode, uint64_t(1) << k), u',');
      ini.WriteString(section, "TriggerConditions" + suffix, conditions.join(u';'));
    }
    ini.WriteString(section, "TriggerLevelModes",
                    LevelModesToText(LibKorvex().oscilloscope_channel_trigger_get_level_modes(h, c)));
  }

  void WriteTriggerInputs() {
    for (uint16_t i = 0; i < inputs; ++i) {
      const QString section = "TriggerInput" + QString::number(i + 1);
      // Upper-case hexadecimal behind a dollar sign: an ID of 255 becomes "$FF".
      ini.WriteString(section, "ID",
                      "$" + QString::number(LibKorvex().device_trigger_input_get_id(h, i), 16).toUpper());
      for (uint32_t mode : kModes) {
        const QString suffix = ModeSuffix(mode);
        ini.WriteBool(section, "Available" + suffix,
                      LibKorvex().oscilloscope_trigger_input_is_available_ex(h, i, mode));
        ini.WriteString(section, "TriggerKinds" + suffix,
                        TriggerKindsToText(int64_t(LibKorvex().oscilloscope_trigger_input_get_kinds_ex(h, i, mode))));
      }
    }
  }

  void WriteTriggerOutputs() {
    const uint16_t outputs = LibKorvex().device_trigger_get_output_count(h);
    for (uint16_t i = 0; i < outputs; ++i) {
      const QString section = "TriggerOutput" + QString::number(i + 1);
      ini.WriteString(section, "ID",
                      "$" + QString::number(LibKorvex().device_trigger_output_get_id(h, i), 16).toUpper());
      ini.WriteString(section, "TriggerEvents",
                      TriggerOutputEventsToText(int64_t(LibKorvex().device_trigger_output_get_events(h, i))));
    }
  }

  uint32_t h;
  TMemIniFile& ini;
  uint16_t channels = 0, inputs = 0;
  uint32_t modes = 0;
  QList<uint8_t> resolutions;
  // One byte per channel, each set to 1. std::vector<bool> packs its flags into bits and has no
  // plain array to hand to the library.
  std::vector<uint8_t> allEnabled;
};

}  // namespace

void WriteLibKorvexCapabilities(uint32_t handle, TMemIniFile& ini) { TWriter(handle, ini).Write(); }

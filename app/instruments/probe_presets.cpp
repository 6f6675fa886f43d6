/*
 * Keeps one list of named probes, rebuilt from the configuration switches and read by the lookup
 * and list functions. List order is shared by the names and the image indexes, so the same
 * position in both refers to the same probe. Readers see an empty list before the first fill and
 * after finalizing.
 */
#include "instruments/probe_presets.h"

#include "core/resources/app_config.h"
#include "objectmodel/items/property_texts.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/units.h"

#include <cmath>

namespace {

// A function-local static exists from its first use, whatever the order in which other static
// objects are set up.
TProbeSettingsArray& Presets() {
  static TProbeSettingsArray presets;
  return presets;
}

// Internal unit texts, as the unit table names them in English.
const QString kVolt = QStringLiteral("V");
const QString kAmpere = QStringLiteral("A");
const QString kOhm = QStringLiteral("Ω");

}  // namespace

// Adds at the end without looking for the name: with duplicates, the lookup finds the earlier row.
void AddProbePreset(const QString& name, double gain, double offset, const QString& unit, int32_t imageIndex) {
  Presets().push_back({name, gain, offset, unit, imageIndex});
}

void AddProbePresetNoOffset(const QString& name, double gain, const QString& unit, int32_t imageIndex) {
  AddProbePreset(name, gain, 0, unit, imageIndex);
}

// Clearing first lets the function run again without doubling rows. The order of the statements is
// the order offered, and switched-off rows shift the positions of later ones, so a position is no
// lasting identifier of a probe.
void FillProbePresets(const TProbePresetSwitches& on) {
  Presets().clear();
  AddProbePresetNoOffset(QStringLiteral("x1"), 1, QString(), -1);
  if (on.X10) AddProbePresetNoOffset(QStringLiteral("x10"), 10, kVolt, -1);
  if (on.X100) AddProbePresetNoOffset(QStringLiteral("x100"), 100, kVolt, -1);
  if (on.VP10A) AddProbePresetNoOffset(QStringLiteral("VP10A (x10)"), 10, kVolt, 397);
  if (on.VP10B) AddProbePresetNoOffset(QStringLiteral("VP10B (x10)"), 10, kVolt, 399);
  if (on.VP10C) AddProbePresetNoOffset(QStringLiteral("VP10C (x10)"), 10, kVolt, 398);
  if (on.VP100D) AddProbePresetNoOffset(QStringLiteral("VP100D (x100)"), 100, kVolt, 400);
  if (on.DA10) AddProbePresetNoOffset(QStringLiteral("DA10"), 10, kVolt, 394);
  if (on.DA25) AddProbePresetNoOffset(QStringLiteral("DA25"), 25, kVolt, 395);
  // One switch adds a row per range of the probe. The gain is the inverse of the division: 1/20
  // gives 20.
  if (on.DP200) {
    AddProbePresetNoOffset(QStringLiteral("DP200 (1/20)"), 20, kVolt, 402);
    AddProbePresetNoOffset(QStringLiteral("DP200 (1/200)"), 200, kVolt, 402);
  }
  if (on.CC80) {
    AddProbePresetNoOffset(QStringLiteral("CC80 (20 A)"), 10, kAmpere, 391);
    AddProbePresetNoOffset(QStringLiteral("CC80 (80 A)"), 100, kAmpere, 391);
  }
  if (on.CC400) {
    AddProbePresetNoOffset(QStringLiteral("CC400 (40 A)"), 100, kAmpere, 392);
    AddProbePresetNoOffset(QStringLiteral("CC400 (400 A)"), 1000, kAmpere, 392);
  }
  if (on.CC600) {
    AddProbePresetNoOffset(QStringLiteral("CC600 (200 A)"), 1000, kAmpere, 393);
    AddProbePresetNoOffset(QStringLiteral("CC600 (600 A)"), 10000, kAmpere, 393);
  }
  // Both rows describe the same probe in two units. One bar is 100000 Pa, so 52000 becomes 0.52
  // and -5720 becomes -0.0572.
  if (on.PS520) {
    AddProbePreset(QStringLiteral("PS520 (Pa)"), 52000, -5720, QStringLiteral("Pa"), 390);
    AddProbePreset(QStringLiteral("PS520 (Bar)"), 0.52, -0.0572, QStringLiteral("Bar"), 390);
  }
  if (on.RA01) AddProbePresetNoOffset(QStringLiteral("RA01"), 1, kOhm, 401);
}

// Each switch is overwritten from the configuration, so the defaults in the structure have no
// effect here.
void InitializeProbePresets() {
  TProbePresetSwitches on;
  on.X10 = AppConfigProbeSettingX10();
  on.X100 = AppConfigProbeSettingX100();
  on.VP10A = AppConfigProbeSettingVP10A();
  on.VP10B = AppConfigProbeSettingVP10B();
  on.VP10C = AppConfigProbeSettingVP10C();
  on.VP100D = AppConfigProbeSettingVP100D();
  on.DA10 = AppConfigProbeSettingDA10();
  on.DA25 = AppConfigProbeSettingDA25();
  on.DP200 = AppConfigProbeSettingDP200();
  on.CC80 = AppConfigProbeSettingCC80();
  on.CC400 = AppConfigProbeSettingCC400();
  on.CC600 = AppConfigProbeSettingCC600();
  on.PS520 = AppConfigProbeSettingPS520();
  on.RA01 = AppConfigProbeSettingRA01();
  FillProbePresets(on);
}

void FinalizeProbePresets() { Presets().clear(); }

// Refers to the live list: adding, refilling or finalizing can invalidate references to its
// elements.
const TProbeSettingsArray& ProbePresets() { return Presets(); }

QList<QString> GetProbePresetNames() {
  QList<QString> names;
  for (const TProbeSettings& p : Presets()) names << p.Name;
  return names;
}

QList<int32_t> GetProbePresetImageIndexes() {
  QList<int32_t> indexes;
  for (const TProbeSettings& p : Presets()) indexes << p.ImageIndex;
  return indexes;
}

bool FindProbePreset(const QString& name, TProbeSettings& preset) {
  // Resetting first means a miss leaves gain 1, offset 0 and no image, not the caller's old
  // values.
  preset = {};
  if (name.isEmpty()) return false;
  for (const TProbeSettings& p : Presets())
    if (p.Name == name) {
      preset = p;
      return true;
    }
  return false;
}

// An empty name counts as custom too, because the lookup refuses it.
bool IsCustomProbeName(const QString& name) {
  TProbeSettings preset;
  return !FindProbePreset(name, preset);
}

QString ProbeDescription(double gain, double offset, const QString& unit) {
  QString text = u'x' + FloatToGeneralString(gain, 15);
  // The sign is written by hand and the magnitude passed without it, so a negative offset does not
  // show two signs. A zero offset is left out.
  if (offset > 0)
    text += QStringLiteral(" +") + FloatToEngString(offset, 6, 3, 0);
  else if (offset < 0)
    text += QStringLiteral(" -") + FloatToEngString(std::fabs(offset), 6, 3, 0);
  return text + QStringLiteral(" (") + UnitToUIString(unit) + u')';
}

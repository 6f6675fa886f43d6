/*
 * Brings the appearance settings from the INI into the objects that drawing code shares: graph
 * settings, default meter settings and colour pools. A load function finds the name of the scheme
 * in use, with a fixed name as fallback, and applies that scheme. The setters for the graph
 * display and the meters store a name and load it at once, while those for the colour lists only
 * store it. LoadAppearanceSettings runs every load and then sets the defaults for measurements.
 */
#include "services/appearance_scheme_loading.h"

#include "core/resources/app_ini.h"
#include "coregui/uibase/scheme_ini.h"
#include "graph/dx_view.h"
#include "graph/graph_schemes.h"
#include "graph/graph_settings.h"
#include "graph/values/value_collection.h"
#include "instruments/custom_hw.h"
#include "scheme/named_graph_schemes.h"
#include "services/settingspages/meter_appearance_frames.h"
#include "services/std_measurements_ini.h"
#include "signals/routines/color_pool.h"
#include "sinks/meters/meter_settings.h"
#include "ui/generator_display_scheme.h"

namespace {

const QString kGraphUseSection = QStringLiteral("GraphAppearance");
const QString kGraphSchemeSection = QStringLiteral("GraphSchemes");
const QString kDisplayUsesKey = QStringLiteral("DisplayUses");
// Used for loading and by GetGraphDisplayScheme, so the name reported without a stored choice is
// the one that was loaded.
const QString kDisplayDefault = QStringLiteral("Display: Night");
const QString kMeterUseSection = QStringLiteral("MeterAppearance");
const QString kMeterUsesKey = QStringLiteral("SchemeUsed");
const QString kChannelColors = QStringLiteral("ChannelColors");
const QString kSourceColors = QStringLiteral("SourceColors");
const QString kDarkScheme = QStringLiteral("Dark");

void LoadGraphSchemeInUse(TGraphSettings* settings, const QString& usesKey, const QString& defaultName) {
  InitializeDXView();
  if (!settings) return;
  TGraphSettingsComponent component(*settings);
  // LoadSchemeInto runs first, since the name it returns is what ApplyNamedScheme receives.
  ApplyNamedScheme(*settings, LoadSchemeInto(&component, kGraphUseSection, kGraphSchemeSection, usesKey, defaultName));
}

struct TStandardColorList {
  const char* subject;
  const char* name;
  const char* colors;
};
// An entry is found by subject and name together, as "Dark" and "Light" occur under both subjects.
// Each subject needs its "Dark" list, the last fallback in LoadColorList. The lists differ in
// length: 12 or 6 channel colours, 8 source colours.
constexpr TStandardColorList kStandardColorLists[] = {
    {"ChannelColors", "Dark",
     "$00FF00;$FFFF00;$00FFFF;$0000FF;$4080FF;$FF8080;$C0C0C0;$C080FF;$80FF00;$FFFF80;$80FFFF;$FF00FF"},
    {"ChannelColors", "Light",
     "$00C000;$FFC000;$2FCDCE;$0000FF;$4080FF;$FF8080;$C0C0C0;$C080FF;$80FF00;$FFFF80;$00A6A6;$FF00FF"},
    {"ChannelColors", "Automotive", "$0000FF;$00FFFF;$00FF00;$FFFF00;$FF8000;$0080FF"},
    {"SourceColors", "Dark", "$FF00FF;$FF8000;$008000;$0080FF;$8080FF;$808000;$008080;$8000FF"},
    {"SourceColors", "Light", "$800080;$FF0000;$004000;$004080;$404080;$404000;$004040;$400080"}};

// The pool takes the built-in list of the name, except "Dark", which the user may have stored.
void LoadColorList(TColorPool& pool, const QString& subject) {
  const QString name = ReadSchemesValue(subject, kDarkScheme);
  // Left empty for "Dark", so that the INI is asked first and the built-in list serves as its
  // default. "Light" is found here and the INI is not asked for its colours. A name without a
  // built-in list also goes to the INI, with the "Dark" colours as default.
  const QString builtIn = name == kDarkScheme ? QString() : StandardColorList(subject, name);
  pool.SetColorsString(
      builtIn.isEmpty() ? ReadSubjectSchemeValue(subject, name, StandardColorList(subject, kDarkScheme)) : builtIn);
}

}  // namespace

void LoadGraphDisplayScheme() { LoadGraphSchemeInUse(GraphDisplayAppearance, kDisplayUsesKey, kDisplayDefault); }

QString GetGraphDisplayScheme() {
  TAppIniAccess ini;
  return ini->ReadString(kGraphUseSection, kDisplayUsesKey, kDisplayDefault);
}

void SetGraphDisplayScheme(const QString& name) {
  // The name is written before the load, which reads it back from the INI.
  WriteAppIniString(kGraphUseSection, kDisplayUsesKey, name);
  LoadGraphDisplayScheme();
}

void LoadGraphPrintScheme() {
  LoadGraphSchemeInUse(GraphPrintAppearance, QStringLiteral("PrintUses"), QStringLiteral("Print standard B/W"));
}

void LoadGraphImageScheme() {
  LoadGraphSchemeInUse(GraphImageAppearance, QStringLiteral("ImageUses"), QStringLiteral("Image standard"));
}

void LoadMeterScheme() {
  TMeterSettings settings;
  // Works on a copy of the current defaults: what the scheme does not set keeps its value, and the
  // defaults are replaced in one step at the end.
  settings.Assign(DefaultMeterSettings());
  const QString name = LoadSchemeInto(&settings, kMeterUseSection, QStringLiteral("MeterSchemes"), kMeterUsesKey,
                                      QStringLiteral("Night"));
  ApplyNamedMeterScheme(settings, name);
  SetDefaultMeterSettings(settings);
}

QString GetMeterScheme() {
  TAppIniAccess ini;
  // The fallback must stay the same as in LoadMeterScheme, or the name reported would differ from
  // the scheme loaded.
  return ini->ReadString(kMeterUseSection, kMeterUsesKey, QStringLiteral("Night"));
}

void SetMeterScheme(const QString& name) {
  WriteAppIniString(kMeterUseSection, kMeterUsesKey, name);
  LoadMeterScheme();
}

// Compares both texts exactly, case included. An empty result means that no built-in list has this
// name, and LoadColorList relies on that.
QString StandardColorList(const QString& subject, const QString& name) {
  for (const TStandardColorList& list : kStandardColorLists)
    if (subject == QLatin1String(list.subject) && name == QLatin1String(list.name))
      return QString::fromLatin1(list.colors);
  return QString();
}

QString GetChannelColorScheme() { return ReadSchemesValue(kChannelColors, kDarkScheme); }
// The colours in use change when LoadChannelColors runs next; the source colours below work the
// same way with LoadSourceColors.
void SetChannelColorScheme(const QString& name) { WriteSchemesValue(kChannelColors, name); }
void LoadChannelColors() { LoadColorList(TCustomHW::DefaultColorPool(), kChannelColors); }
QString GetSourceColorScheme() { return ReadSchemesValue(kSourceColors, kDarkScheme); }
void SetSourceColorScheme(const QString& name) { WriteSchemesValue(kSourceColors, name); }
void LoadSourceColors() { LoadColorList(GraphColorPool(), kSourceColors); }

void LoadAppearanceSettings() {
  LoadGraphDisplayScheme();
  LoadGraphPrintScheme();
  LoadGraphImageScheme();
  LoadMeterScheme();
  LoadGeneratorDisplayScheme();
  LoadChannelColors();
  LoadSourceColors();
  {
    TAppIniAccess ini;
    // The current default is also the fallback, so a missing key changes nothing.
    TValueCollection::SetDefaultAutoDigitCount(ini->ReadBool(QStringLiteral("CursorWindow"),
                                                             QStringLiteral("AutoDigitCount"),
                                                             TValueCollection::GetDefaultAutoDigitCount()));
  }
  // The cursor window and the meters have separate sections and separate sets, so a change to one
  // leaves the other alone.
  TValueCollection::SetDefaultStdMeasurements(ReadStdMeasurements(
      QStringLiteral("CursorWindowMeasurements"), SetOf(smMaxMinMin) | SetOf(smRMS) | SetOf(smFrequency)));
  SetDefaultMeterStdMeasurements(
      ReadStdMeasurements(QStringLiteral("MeterMeasurements"), SetOf(smRMS) | SetOf(smMean)));
}

/*
 * Holds sets of colours whose setters push each change outward. A setter that gets a new value
 * stores it and passes it down to the nested caption and display settings, and the meter hears of
 * it directly or through their OnChange. Settings built with a meter also enter a process-wide
 * list, which SetDefaultMeterSettings walks to spread a new default. The schemes and the default
 * are created on first use and have no meter, so they notify nobody and are not in the list.
 */
#include "sinks/meters/meter_settings.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "sinks/meters/property_assign.h"

namespace {

// The pointers are not owned: the constructor of settings with a meter adds one and the destructor
// takes it out again.
std::vector<TMeterSettings*>& MeterSettingsList() {
  static std::vector<TMeterSettings*> list;
  return list;
}

// The field order must match the rows of kSchemes. With red in the lowest byte, 0x600000 is a dark
// blue and 0x000060 a dark red.
struct TSchemeColours {
  const char* Name;
  TColor Window, Display, CaptionBack, LabelBack, LabelBorder, LabelText;
};

// Colours with red in the lowest byte, as stored.
constexpr TSchemeColours kSchemes[] = {
    {"Night", 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000},
    {"Arctic", 0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x808080, 0x000000},
    {"Ocean", 0x600000, 0xFFDDDD, 0x600000, 0xFF8F8F, 0xFF8F8F, 0x600000},
    {"Forest", 0x004000, 0xDDFDDD, 0x004000, 0x8FFF8F, 0x8FFF8F, 0x004000},
    {"Fog", 0xF1F1F1, 0x7F7F7F, 0xF1F1F1, 0xF1F1F1, 0x404040, 0x404040},
    {"Bordeaux", 0x000060, 0xDDDDFF, 0x000060, 0x8F8FFF, 0x8F8FFF, 0x000060},
};

struct TProcessSettings {
  // Same order as kSchemes; MeterScheme uses a name's position there as the index here.
  std::vector<std::unique_ptr<TMeterSettings>> Schemes;
  std::unique_ptr<TMeterSettings> Default;
  TStdMeasurements StdMeasurements = SetOf(smRMS) | SetOf(smMean);

  TProcessSettings() {
    for (const TSchemeColours& c : kSchemes) {
      auto scheme = std::make_unique<TMeterSettings>();
      scheme->SetBackGroundColor(c.Window);
      scheme->SetDisplayColor(c.Display);
      // Has to come after the window colour, whose setter also overwrites the caption's
      // background.
      scheme->CaptionSettings().SetBackGroundColor(c.CaptionBack);
      scheme->CaptionSettings().SetLabelBackGroundColor(c.LabelBack);
      scheme->CaptionSettings().SetLabelBorderColor(c.LabelBorder);
      scheme->CaptionSettings().SetLabelTextColor(c.LabelText);
      Schemes.push_back(std::move(scheme));
    }
    Default = std::make_unique<TMeterSettings>();
    // A copy, so a changed default leaves the "Night" scheme as it was.
    Default->Assign(*Schemes.front());
  }
};

TProcessSettings& ProcessSettings() {
  static TProcessSettings settings;
  return settings;
}

}  // namespace

void TMeterCaptionSettings::Assign(const TMeterCaptionSettings& source) {
  if (&source != this) AssignPropertiesBySetters(source, *this);
}

template <class T>
void TMeterCaptionSettings::Change(T& field, T value) {
  // Equal values stop here, so assigning identical caption settings causes no notifications.
  if (field == value) return;
  field = value;
  if (OnChange) OnChange(this);
}

void TMeterCaptionSettings::SetBackGroundColor(TColor value) { Change(FBackGroundColor, value); }
void TMeterCaptionSettings::SetLabelBackGroundColor(TColor value) { Change(FLabelBackgroundColor, value); }
void TMeterCaptionSettings::SetLabelBorderColor(TColor value) { Change(FLabelBorderColor, value); }
void TMeterCaptionSettings::SetLabelTextColor(TColor value) { Change(FLabelTextColor, value); }
void TMeterCaptionSettings::SetUseShortName(bool value) { Change(FUseShortName, value); }

TMeterSettings::TMeterSettings(IMeterSettingsOwner* meter) : FMeter(meter) {
  // Capturing this is sound because the nested objects are members and a QObject can be neither
  // copied nor moved.
  FCaptionSettings.OnChange = [this](TMeterCaptionSettings*) {
    if (FMeter) FMeter->CaptionSettingsChanged();
  };
  for (TCustomMeterDisplaySettings* settings : {static_cast<TCustomMeterDisplaySettings*>(&FSegmentDisplaySettings),
                                                static_cast<TCustomMeterDisplaySettings*>(&FGaugeDisplaySettings),
                                                static_cast<TCustomMeterDisplaySettings*>(&FTextDisplaySettings)}) {
    settings->OnChange = [this](TCustomMeterDisplaySettings* sender) {
      if (!FMeter) return;
      // The sender's address tells the type. The codes 0, 1 and 3 must agree with
      // DisplaySettingsOf.
      FMeter->DisplaySettingsChanged(sender == &FSegmentDisplaySettings ? 0u
                                     : sender == &FGaugeDisplaySettings ? 1u
                                                                        : 3u);
    };
  }
  if (FMeter) MeterSettingsList().push_back(this);
}

TMeterSettings::~TMeterSettings() {
  if (!FMeter) return;
  auto& list = MeterSettingsList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TMeterSettings::Assign(const TMeterSettings& source) {
  if (&source == this) return;
  // The top-level setters spread their colours into the nested objects, so these have to be
  // assigned afterwards. If the source has a black window and a red caption, SetBackGroundColor
  // may first turn the caption black, and the caption's own Assign then makes it red; in the
  // reverse order the red would be lost.
  AssignPropertiesBySetters(source, *this);
  FCaptionSettings.Assign(source.FCaptionSettings);
  FSegmentDisplaySettings.Assign(source.FSegmentDisplaySettings);
  FGaugeDisplaySettings.Assign(source.FGaugeDisplaySettings);
  FTextDisplaySettings.Assign(source.FTextDisplaySettings);
}

void TMeterSettings::SetBackGroundColor(TColor value) {
  // Setting the same colour again leaves nested colours alone, even those that were since changed
  // on their own.
  if (value == FBackGroundColor) return;
  FBackGroundColor = value;
  FCaptionSettings.SetBackGroundColor(value);
  FSegmentDisplaySettings.SetBackgroundColor(value);
  FGaugeDisplaySettings.SetBackgroundColor(value);
  FTextDisplaySettings.SetBackgroundColor(value);
  // Comes last, so the meter finds the new colour in the nested objects too; a changed caption has
  // already sent its own notification by then.
  if (FMeter) FMeter->BackgroundColorChanged();
}

// Makes no call to the meter itself; word of the change can reach it only through OnChange of the
// three display settings.
void TMeterSettings::SetDisplayColor(TColor value) {
  if (value == FDisplayColor) return;
  FDisplayColor = value;
  FSegmentDisplaySettings.SetDefaultColor(value);
  FGaugeDisplaySettings.SetDefaultColor(value);
  FTextDisplaySettings.SetDefaultColor(value);
}

void TMeterSettings::SetWarningColor(TColor value) {
  if (value == FWarningColor) return;
  FWarningColor = value;
  FSegmentDisplaySettings.SetWarningColor(value);
  FGaugeDisplaySettings.SetWarningColor(value);
  FTextDisplaySettings.SetWarningColor(value);
}

void TMeterSettings::SetScaleCaption(bool value) {
  if (value == FScaleCaption) return;
  FScaleCaption = value;
  if (FMeter) FMeter->ScaleCaptionChanged();
}

const TCustomMeterDisplaySettings& TMeterSettings::DisplaySettingsOf(uint32_t displayType) const {
  if (displayType == 1) return FGaugeDisplaySettings;
  if (displayType == 3) return FTextDisplaySettings;
  return FSegmentDisplaySettings;
}

QStringList MeterSchemeNames() {
  QStringList names;
  for (const TSchemeColours& c : kSchemes) names << QString::fromLatin1(c.Name);
  return names;
}

const TMeterSettings* MeterScheme(const QString& name) {
  // The match is exact and case-sensitive: "night" gives null.
  const qsizetype i = MeterSchemeNames().indexOf(name);
  return i < 0 ? nullptr : ProcessSettings().Schemes[size_t(i)].get();
}

const TMeterSettings& DefaultMeterSettings() { return *ProcessSettings().Default; }

void SetDefaultMeterSettings(const TMeterSettings& settings) {
  // If settings is the default itself, Assign returns at once and the loop below still brings the
  // open meters in line with it.
  ProcessSettings().Default->Assign(settings);
  // A copy of the list: a hook may open or close a meter.
  const std::vector<TMeterSettings*> meters = MeterSettingsList();
  for (TMeterSettings* meter : meters) meter->Assign(*ProcessSettings().Default);
}

TStdMeasurements GetDefaultMeterStdMeasurements() { return ProcessSettings().StdMeasurements; }
// Only stores the set; unlike a new default appearance, it is not passed on to open meters.
void SetDefaultMeterStdMeasurements(TStdMeasurements value) { ProcessSettings().StdMeasurements = value; }

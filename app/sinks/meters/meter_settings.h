#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The appearance of a meter: window, caption and display colours and the caption scaling, with
// a process-wide default that new meters copy, six preset schemes, and the broadcast of a new
// default into every open meter. Assign copies the top-level properties first, then the
// nested objects, each through the setters, so every change takes effect on the target meter.

#include <QObject>
#include <QStringList>

#include <functional>

#include "coregui/routines/colour_routines.h"
#include "graph/values/std_measurements.h"
#include "sinks/meters/meter_display_settings.h"

class TMeterCaptionSettings : public QObject {
  Q_OBJECT
  // Always stored: no defaults declared.
  Q_PROPERTY(int BackGroundColor READ BackGroundColor WRITE SetBackGroundColor)
  Q_PROPERTY(int LabelBackGroundColor READ LabelBackGroundColor WRITE SetLabelBackGroundColor)
  Q_PROPERTY(int LabelBorderColor READ LabelBorderColor WRITE SetLabelBorderColor)
  Q_PROPERTY(int LabelTextColor READ LabelTextColor WRITE SetLabelTextColor)
  Q_PROPERTY(bool UseShortName READ UseShortName WRITE SetUseShortName)

 public:
  using TNotifyEvent = std::function<void(TMeterCaptionSettings* Sender)>;

  TMeterCaptionSettings() = default;
  void Assign(const TMeterCaptionSettings& source);

  TColor BackGroundColor() const { return FBackGroundColor; }
  void SetBackGroundColor(TColor value);
  TColor LabelBackGroundColor() const { return FLabelBackgroundColor; }
  void SetLabelBackGroundColor(TColor value);
  TColor LabelBorderColor() const { return FLabelBorderColor; }
  void SetLabelBorderColor(TColor value);
  TColor LabelTextColor() const { return FLabelTextColor; }
  void SetLabelTextColor(TColor value);
  bool UseShortName() const { return FUseShortName; }
  void SetUseShortName(bool value);

  TNotifyEvent OnChange;

 private:
  template <class T>
  void Change(T& field, T value);

  TColor FBackGroundColor = RGBColor(0, 0, 0);
  TColor FLabelBackgroundColor = RGBColor(255, 255, 255);
  TColor FLabelBorderColor = RGBColor(255, 255, 255);
  TColor FLabelTextColor = RGBColor(0, 0, 0);
  bool FUseShortName = true;
};

// What a meter does when its own settings change.
class IMeterSettingsOwner {
 public:
  virtual void BackgroundColorChanged() = 0;
  virtual void ScaleCaptionChanged() = 0;
  virtual void CaptionSettingsChanged() = 0;
  // 0 segment, 1 gauge, 3 text.
  virtual void DisplaySettingsChanged(uint32_t displayType) = 0;

 protected:
  ~IMeterSettingsOwner() = default;
};

class TMeterSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(int BackGroundColor READ BackGroundColor WRITE SetBackGroundColor)
  Q_PROPERTY(int DisplayColor READ DisplayColor WRITE SetDisplayColor)
  Q_PROPERTY(int WarningColor READ WarningColor WRITE SetWarningColor)
  Q_PROPERTY(bool ScaleCaption READ ScaleCaption WRITE SetScaleCaption)

 public:
  // A meter's own settings tell it of their changes and take part in the broadcast of the
  // default; the process-wide ones have no meter.
  explicit TMeterSettings(IMeterSettingsOwner* meter = nullptr);
  ~TMeterSettings() override;
  void Assign(const TMeterSettings& source);

  TColor BackGroundColor() const { return FBackGroundColor; }
  void SetBackGroundColor(TColor value);
  TColor DisplayColor() const { return FDisplayColor; }
  void SetDisplayColor(TColor value);
  TColor WarningColor() const { return FWarningColor; }
  void SetWarningColor(TColor value);
  bool ScaleCaption() const { return FScaleCaption; }
  void SetScaleCaption(bool value);

  TMeterCaptionSettings& CaptionSettings() { return FCaptionSettings; }
  const TMeterCaptionSettings& CaptionSettings() const { return FCaptionSettings; }
  TMeterDisplaySegmentSettings& SegmentDisplaySettings() { return FSegmentDisplaySettings; }
  const TMeterDisplaySegmentSettings& SegmentDisplaySettings() const { return FSegmentDisplaySettings; }
  // Interface of this area; no caller in the program yet.
  TMeterDisplayGaugeSettings& GaugeDisplaySettings() { return FGaugeDisplaySettings; }
  const TMeterDisplayGaugeSettings& GaugeDisplaySettings() const { return FGaugeDisplaySettings; }
  // Interface of this area; no caller in the program yet.
  TMeterDisplayTextSettings& TextDisplaySettings() { return FTextDisplaySettings; }
  const TMeterDisplayTextSettings& TextDisplaySettings() const { return FTextDisplaySettings; }
  // The display settings of a display type (segment for an unknown one).
  const TCustomMeterDisplaySettings& DisplaySettingsOf(uint32_t displayType) const;

 private:
  TColor FBackGroundColor = RGBColor(0, 0, 0);
  TColor FDisplayColor = RGBColor(255, 255, 255);
  TColor FWarningColor = TCustomMeterDisplaySettings::kDefaultWarningColor;
  bool FScaleCaption = false;
  TMeterCaptionSettings FCaptionSettings;
  TMeterDisplaySegmentSettings FSegmentDisplaySettings{nullptr};
  TMeterDisplayGaugeSettings FGaugeDisplaySettings{nullptr};
  TMeterDisplayTextSettings FTextDisplaySettings{nullptr};
  IMeterSettingsOwner* FMeter;
};

// The preset schemes in their order: "Night", "Arctic", "Ocean", "Forest", "Fog", "Bordeaux".
QStringList MeterSchemeNames();
// Null for an unknown name.
const TMeterSettings* MeterScheme(const QString& name);
// The settings new meters copy; created as a copy of "Night".
const TMeterSettings& DefaultMeterSettings();
// Copies settings into the default, then into every open meter.
void SetDefaultMeterSettings(const TMeterSettings& settings);
TStdMeasurements GetDefaultMeterStdMeasurements();
void SetDefaultMeterStdMeasurements(TStdMeasurements value);

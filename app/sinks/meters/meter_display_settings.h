#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The colours of a meter display: background, the value's default colour and the warning
// sign's colour. Each kind of display has its own settings class so the meter keeps one
// prototype per kind; Assign copies property by property through the setters so that every
// change reaches the display that owns the target.

#include <QObject>

#include <functional>

#include "coregui/routines/colour_routines.h"

class TCustomMeterDisplay;

class TCustomMeterDisplaySettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(int BackgroundColor READ BackgroundColor WRITE SetBackgroundColor)
  Q_PROPERTY(int DefaultColor READ DefaultColor WRITE SetDefaultColor)
  Q_PROPERTY(int WarningColor READ WarningColor WRITE SetWarningColor)

 public:
  using TNotifyEvent = std::function<void(TCustomMeterDisplaySettings* Sender)>;
  static constexpr TColor kDefaultWarningColor = RGBColor(255, 100, 0);

  // AOwner may be null (a meter's prototype settings).
  explicit TCustomMeterDisplaySettings(TCustomMeterDisplay* AOwner);

  // Copies every property of source, in declaration order, through this object's setters.
  void Assign(const TCustomMeterDisplaySettings& source);

  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor value);
  TColor DefaultColor() const { return FDefaultColor; }
  // A display whose own colour was the default keeps following it.
  void SetDefaultColor(TColor value);
  TColor WarningColor() const { return FWarningColor; }
  void SetWarningColor(TColor value);
  TCustomMeterDisplay* Display() const { return FDisplay; }

  TNotifyEvent OnChange;

 protected:
  void Changed();

  TCustomMeterDisplay* FDisplay;

 private:
  TColor FBackgroundColor = RGBColor(0, 0, 0);
  TColor FDefaultColor = RGBColor(255, 255, 255);
  TColor FWarningColor = kDefaultWarningColor;
};

class TMeterDisplaySegmentSettings : public TCustomMeterDisplaySettings {
  Q_OBJECT
  Q_PROPERTY(bool AutoDigitCount READ AutoDigitCount WRITE SetAutoDigitCount)

 public:
  using TCustomMeterDisplaySettings::TCustomMeterDisplaySettings;

  bool AutoDigitCount() const { return FAutoDigitCount; }
  // Moves the owning display between automatic counts and the default 6 digits, 3 decimals,
  // only from exactly one of those two states.
  void SetAutoDigitCount(bool value);

 private:
  bool FAutoDigitCount = true;
};

class TMeterDisplayGaugeSettings : public TCustomMeterDisplaySettings {
  Q_OBJECT

 public:
  using TCustomMeterDisplaySettings::TCustomMeterDisplaySettings;
};

class TMeterDisplayTextSettings : public TCustomMeterDisplaySettings {
  Q_OBJECT

 public:
  using TCustomMeterDisplaySettings::TCustomMeterDisplaySettings;
};

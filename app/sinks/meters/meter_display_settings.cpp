/*
 * Each setter ignores an equal value, stores a new one and calls Changed, which repaints the
 * owning display, if there is one, and then calls OnChange. Assign uses the same setters, so only
 * properties that differ are announced.
 */
#include "sinks/meters/meter_display_settings.h"

#include "sinks/meters/property_assign.h"
#include "sinks/meters/segment_meter_display.h"

TCustomMeterDisplaySettings::TCustomMeterDisplaySettings(TCustomMeterDisplay* AOwner) : FDisplay(AOwner) {}

void TCustomMeterDisplaySettings::Assign(const TCustomMeterDisplaySettings& source) {
  if (&source != this) AssignPropertiesBySetters(source, *this);
}

void TCustomMeterDisplaySettings::Changed() {
  if (FDisplay) FDisplay->update();
  if (OnChange) OnChange(this);
}

void TCustomMeterDisplaySettings::SetBackgroundColor(TColor value) {
  if (value == FBackgroundColor) return;
  FBackgroundColor = value;
  Changed();
}

void TCustomMeterDisplaySettings::SetDefaultColor(TColor value) {
  if (value == FDefaultColor) return;
  // Compared before FDefaultColor is overwritten, as the old default is what shows that the
  // display was following it.
  if (FDisplay && FDisplay->DisplayColor() == FDefaultColor) FDisplay->SetDisplayColor(value);
  FDefaultColor = value;
  Changed();
}

void TCustomMeterDisplaySettings::SetWarningColor(TColor value) {
  if (value == FWarningColor) return;
  FWarningColor = value;
  Changed();
}

void TMeterDisplaySegmentSettings::SetAutoDigitCount(bool value) {
  if (value == FAutoDigitCount) return;
  FAutoDigitCount = value;
  // The cast gives null without an owner or for another kind of display; the flag is still stored.
  // Counts such as 8 and 2 match neither state and stay.
  if (auto* display = qobject_cast<TMeterDisplaySegment*>(FDisplay)) {
    if (value && display->DigitCount() == 6 && display->DecimalCount() == 3) {
      display->SetDigitCount(-1);
      display->SetDecimalCount(-1);
    } else if (!value && display->DigitCount() == -1 && display->DecimalCount() == -1) {
      display->SetDigitCount(6);
      display->SetDecimalCount(3);
    }
  }
  Changed();
}

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A row that sets a low and a high bound property together on a range slider. Both properties
// offer the same list of presets (the low one's "s" attribute is read); slider position i stands
// for the i-th preset counted from the end of that list. The row is shown only while both
// properties are bound and visible, and goes when their object goes.

#include "ui/editrows/edit_row_frame.h"

#include <QVariantList>

class IKxProperty;
class QLabel;
class TKxChangedEventSinkSingle;
class TRangeSlider;

class TRangeSliderEditRowFrame : public TCustomEditRowFrame {
 public:
  explicit TRangeSliderEditRowFrame(QWidget* owner);
  ~TRangeSliderEditRowFrame() override;
  static TRangeSliderEditRowFrame* CreateControl(IKxProperty* ALow, IKxProperty* AHigh, QWidget* parent);

  ComPtr<IKxProperty> PropertyLow() const;
  ComPtr<IKxProperty> PropertyHigh() const;
  void SetPropertyLow(IKxProperty* value);
  void SetPropertyHigh(IKxProperty* value);

  int GetLeftWidthNeeded() override;
  void SetLeftWidth(int value) override;

  TRangeSlider* Slider() const { return FRangeSlider; }
  const QVariantList& Presets() const { return FPresets; }
  QLabel* lblName = nullptr;

 private:
  // The sinks of one bound property.
  struct TSideSinks;
  void SetProperty(TSideSinks& side, IKxProperty* value);
  void PropertiesGone();
  void UpdateFromProperties();
  void PresetsChanged();
  void UnitChanged();
  void LowValueChanged();
  void HighValueChanged();
  // Moves a slider side to the preset equal to the property's value, when one is.
  void ValueChanged(IKxProperty* property, void (TRangeSlider::*setPosition)(int32_t),
                    void (TRangeSlider::*setCaption)(const QString&));
  void SliderChanged(IKxProperty* property, int32_t position);
  void UpdateEnabledState();
  void UpdateVisibleState();
  QString PresetValueText(const QVariant& x) const;

  std::unique_ptr<TSideSinks> FLow;
  std::unique_ptr<TSideSinks> FHigh;
  QVariantList FPresets;
  TRangeSlider* FRangeSlider = nullptr;
  bool FIgnoreChanges = false;
};

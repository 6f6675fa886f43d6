#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One column of a meter window: the caption strip of a source and, below it, the displays of
// the measurements shown for that source, in the order the measurements were enabled.

#include <QWidget>

#include <functional>
#include <vector>

#include "core/objects/shared_records.h"

class TCustomMeterDisplay;
class TMeterCaption;
class TMeterCaptionSettings;

struct TDisplayMeasurement {
  TStdMeasurement Measurment;
  std::vector<TCustomMeterDisplay*> DisplayLst;
};

class TMeterColumn : public QWidget {
  Q_OBJECT

 public:
  static constexpr int32_t kBorderWidth = 2;

  TMeterColumn(QWidget* row, const QString& caption);

  std::vector<TDisplayMeasurement> FDisplayMeasurements;
  // The source is a block's output that has been fed: once the block has no input any more, its
  // last values are stale.
  bool FSourceWasFed = false;

  // The record of a measurement, null when the column shows none.
  TDisplayMeasurement* Record(TStdMeasurement kind);
  // Frees the record's displays and drops it; later records move up.
  void RemoveRecord(TStdMeasurement kind);
  std::vector<TCustomMeterDisplay*> AllDisplays() const;

  void SetCaptionText(const QString& text);
  QString CaptionText() const;
  void SetCaptionImage(int32_t imageIndex);
  void SetCaptionClick(std::function<void()> onClick);
  void ApplyCaptionSettings(const TMeterCaptionSettings& settings);
  int32_t CaptionMinHeight() const;
  // The caption follows the new density, then the minimum size.
  void ScaleForPPI(int32_t ppi);

  int32_t MinWidth() const { return FMinWidth; }
  int32_t MinHeight() const { return FMinHeight; }
  // Adds the caption's and the displays' minimum sizes up; fires OnMinSizeChanged on a change.
  void UpdateMinSize();
  // Places the caption and the displays for the current size.
  void LayoutColumn(int32_t captionHeight);

  std::function<void(TMeterColumn*)> OnMinSizeChanged;

 private:
  TMeterCaption* FCaption;
  int32_t FMinWidth = 10;
  int32_t FMinHeight = 10;
};

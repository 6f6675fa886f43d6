/*
 * Stacks a caption and its displays, passing minimum sizes up and geometry down. UpdateMinSize
 * collects the parts' sizes and tells the listener, while LayoutColumn divides the actual height.
 * Both take the displays from AllDisplays, so the order of the records is the order from top to
 * bottom.
 */
#include "sinks/meters/meter_column.h"

#include <algorithm>

#include "sinks/meters/custom_meter_display.h"
#include "sinks/meters/meter_caption.h"
#include "sinks/meters/meter_layout.h"
#include "sinks/meters/meter_settings.h"

TMeterColumn::TMeterColumn(QWidget* row, const QString& caption)
    : QWidget(row), FCaption(new TMeterCaption(this, caption)) {
  FCaption->OnMinSizeChanged = [this] { UpdateMinSize(); };
  // The caption measured itself in its constructor, before the callback was set, so the first size
  // is fetched here.
  UpdateMinSize();
}

// The pointer leads into the vector and is valid only until records are added or removed.
TDisplayMeasurement* TMeterColumn::Record(TStdMeasurement kind) {
  for (TDisplayMeasurement& record : FDisplayMeasurements)
    if (record.Measurment == kind) return &record;
  return nullptr;
}

void TMeterColumn::RemoveRecord(TStdMeasurement kind) {
  auto it = std::find_if(FDisplayMeasurements.begin(), FDisplayMeasurements.end(),
                         [kind](const TDisplayMeasurement& r) { return r.Measurment == kind; });
  if (it == FDisplayMeasurements.end()) return;
  // The record is gone before its displays are deleted, so AllDisplays cannot return a dying one.
  // The minimum size is not refreshed here.
  const std::vector<TCustomMeterDisplay*> displays = std::move(it->DisplayLst);
  FDisplayMeasurements.erase(it);
  for (TCustomMeterDisplay* display : displays) delete display;
}

std::vector<TCustomMeterDisplay*> TMeterColumn::AllDisplays() const {
  std::vector<TCustomMeterDisplay*> displays;
  for (const TDisplayMeasurement& record : FDisplayMeasurements)
    displays.insert(displays.end(), record.DisplayLst.begin(), record.DisplayLst.end());
  return displays;
}

void TMeterColumn::SetCaptionText(const QString& text) { FCaption->SetCaption(text); }

QString TMeterColumn::CaptionText() const { return FCaption->Caption(); }

void TMeterColumn::SetCaptionImage(int32_t imageIndex) { FCaption->SetImageIndex(imageIndex); }

void TMeterColumn::SetCaptionClick(std::function<void()> onClick) { FCaption->OnClick = std::move(onClick); }

void TMeterColumn::ApplyCaptionSettings(const TMeterCaptionSettings& settings) { FCaption->ApplySettings(settings); }

int32_t TMeterColumn::CaptionMinHeight() const { return FCaption->MinHeight(); }

void TMeterColumn::ScaleForPPI(int32_t ppi) {
  FCaption->ScaleForPPI(ppi);
  // Needed even if the caption's size stayed the same and its callback did not fire, because the
  // displays' minimum sizes may have changed.
  UpdateMinSize();
}

void TMeterColumn::UpdateMinSize() {
  int32_t w = FCaption->MinWidth();
  int32_t h = CaptionMinHeight();
  for (const TCustomMeterDisplay* display : AllDisplays()) {
    h += display->MinHeight();
    w = std::max(w, display->MinWidth());
  }
  // Heights add up: a caption of 24 and displays of 40 and 30 give 94, plus 4 for the borders
  // makes 98.
  h += 2 * kBorderWidth;
  if (w == FMinWidth && h == FMinHeight) return;
  FMinWidth = w;
  FMinHeight = h;
  setMinimumSize(w, h);
  if (OnMinSizeChanged) OnMinSizeChanged(this);
}

void TMeterColumn::LayoutColumn(int32_t captionHeight) {
  FCaption->setGeometry(kBorderWidth, kBorderWidth, width() - 2 * kBorderWidth, captionHeight);
  const std::vector<TCustomMeterDisplay*> displays = AllDisplays();
  std::vector<QSize> minSizes;
  for (const TCustomMeterDisplay* display : displays) minSizes.emplace_back(display->MinWidth(), display->MinHeight());
  const int32_t inner = width() - 2 * kBorderWidth;
  const std::vector<int32_t> heights =
      LayoutColumnHeights(inner, height() - captionHeight - 2 * kBorderWidth, minSizes);
  // An empty result leaves the displays where they are; otherwise the loop needs one height for
  // each display, in the same order.
  if (heights.empty()) return;
  int32_t top = kBorderWidth + captionHeight;
  for (size_t i = 0; i < displays.size(); ++i) {
    displays[i]->setGeometry(kBorderWidth, top, inner, heights[i]);
    top += heights[i];
  }
}

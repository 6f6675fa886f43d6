/*
 * Draws a picture and a name on a rounded label and reports the minimum size they need.
 * UpdateBitmap renders the picture into a cached pixmap, UpdateMinSize measures that pixmap and
 * the text, and paintEvent draws both. A density change must therefore rebuild the pixmap before
 * measuring.
 */
#include "sinks/meters/meter_caption.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "coregui/objects/global_image_lists.h"
#include "coregui/uibase/dpi_scaling.h"
#include "sinks/meters/meter_settings.h"

namespace {

constexpr int32_t kImageSize = 16;
constexpr int32_t kCornerSize = 10;
constexpr int32_t kMeasuringPointSize = 10;

// Halves go to the even neighbour.
int32_t HalfOf(int32_t room) { return int32_t(std::nearbyint(double(room) / 2)); }

// A font whose line (ascent and descent) is the given number of pixels, as tall as the strip.
QFont FontOfLineHeight(QFont font, int32_t pixels) {
  // The line height is measured at 100 pixels and scaled in proportion: a line of 120 and a strip
  // of 24 give a font of 24 * 100 / 120 = 20 pixels.
  constexpr int32_t kProbe = 100;
  font.setPixelSize(kProbe);
  const int32_t line = std::max(QFontMetrics(font).height(), 1);
  font.setPixelSize(std::max(1, pixels * kProbe / line));
  return font;
}

}  // namespace

TMeterCaption::TMeterCaption(QWidget* parent, const QString& caption)
    : QWidget(parent), FCaption(caption), FPixelsPerInch(ScreenPixelsPerInch()) {
  UpdateBitmap();
  UpdateMinSize();
}

int32_t TMeterCaption::Scaled(int32_t value) const {
  return int32_t(std::nearbyint(double(value) * FPixelsPerInch / 96.0));
}

void TMeterCaption::SetCaption(const QString& text) {
  if (text == FCaption) return;
  FCaption = text;
  UpdateMinSize();
  update();
}

void TMeterCaption::SetImageIndex(int32_t imageIndex) {
  FImageIndex = imageIndex;
  // The pixmap keeps its size whatever the picture, so the minimum size needs no update.
  UpdateBitmap();
}

void TMeterCaption::ApplySettings(const TMeterCaptionSettings& settings) {
  FBackGroundColor = settings.BackGroundColor();
  FLabelBackGroundColor = settings.LabelBackGroundColor();
  FLabelBorderColor = settings.LabelBorderColor();
  FLabelTextColor = settings.LabelTextColor();
  // The label's background is painted into the pixmap, so new colours need a fresh one.
  UpdateBitmap();
}

void TMeterCaption::ScaleForPPI(int32_t ppi) {
  if (ppi <= 0 || ppi == FPixelsPerInch) return;
  FPixelsPerInch = ppi;
  UpdateBitmap();
  UpdateMinSize();
}

void TMeterCaption::UpdateBitmap() {
  const int32_t s = Scaled(kImageSize);
  QImage bitmap(s, s, QImage::Format_ARGB32_Premultiplied);
  bitmap.fill(ToQColor(FLabelBackGroundColor));
  // A missing list or an index past its end leaves the plain coloured square. The temporary
  // painter ends with its statement, before the image is converted.
  if (TPNGImageList* images = FImageIndex >= 0 ? TGlobalImageLists::GetImageList(s, s) : nullptr)
    if (FImageIndex < images->Count()) QPainter(&bitmap).drawImage(0, 0, images->Image(FImageIndex));
  FBitmap = QPixmap::fromImage(bitmap);
  update();
}

void TMeterCaption::UpdateMinSize() {
  QFont measuring = font();
  // Ten points at 96 pixels per inch are 13.33, rounded to 13 pixels.
  measuring.setPixelSize(std::max(1, int32_t(std::nearbyint(kMeasuringPointSize * FPixelsPerInch / 72.0))));
  const QFontMetrics metrics(measuring);
  // The 12 matches paintEvent: 4 before the picture, 4 between picture and text, and 4 after the
  // text.
  const int32_t w = FBitmap.width() + metrics.horizontalAdvance(FCaption) + 12;
  const int32_t h = std::max(metrics.height(), FBitmap.height()) + 8;
  if (w == FMinWidth && h == FMinHeight) return;
  FMinWidth = w;
  FMinHeight = h;
  setMinimumSize(w, h);
  if (OnMinSizeChanged) OnMinSizeChanged();
}

void TMeterCaption::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(FBackGroundColor));
  painter.setPen(ToQColor(FLabelBorderColor));
  painter.setBrush(ToQColor(FLabelBackGroundColor));
  const int32_t corner = Scaled(kCornerSize);
  // One pixel less on the right and bottom keeps the border line inside the widget.
  painter.drawRoundedRect(rect().adjusted(0, 0, -1, -1), corner / 2.0, corner / 2.0);
  // An odd remainder rounds to even: 13 pixels of room give an offset of 6, 15 give 8.
  painter.drawPixmap(4, HalfOf(height() - FBitmap.height()), FBitmap);
  painter.setFont(FontOfLineHeight(font(), height()));
  painter.setPen(ToQColor(FLabelTextColor));
  const int32_t textHeight = painter.fontMetrics().height();
  painter.drawText(FBitmap.width() + 8, HalfOf(height() - textHeight) + painter.fontMetrics().ascent(), FCaption);
}

void TMeterCaption::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // Releasing the button outside the strip does not count as a click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick();
}

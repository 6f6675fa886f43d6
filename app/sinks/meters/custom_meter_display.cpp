/*
 * Holds what the kinds of meter display share: texts, value range, colors, minimum size and the
 * warning symbol. Setting a value, painting and filling the popup menu do nothing here and are
 * left to the kinds. Setters that change the look drop an equal value, store the new one and ask
 * for a repaint, with a new minimum size where the layout depends on it. The first show or paint
 * finishes the set-up through CreateWnd. Painting the warning leaves its region behind, which
 * mouse moves use for the hint.
 */
#include "sinks/meters/custom_meter_display.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>
#include <limits>

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dpi_scaling.h"
#include "graph/draw_shape.h"
#include "sinks/meters/meter_color_dialog.h"
#include "sinks/meters/meter_popup_items.h"

namespace {
constexpr double kEmptyRangeWidth = 1e-12;
// Pixels at 96 per inch; PaintFrame scales this and the corner to the display's own resolution.
constexpr int32_t kFrameMargin = 4;
constexpr int32_t kFrameCorner = 10;
}  // namespace

TCustomMeterDisplay::TCustomMeterDisplay(QWidget* parent) : QWidget(parent) {
  FPixelsPerInch = ScreenPixelsPerInch();
  resize(10, 10);
  // Moves have to arrive without a pressed button, or the hint over the warning symbol would not
  // follow the mouse.
  setMouseTracking(true);
  // The display paints every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetSourceColor(kNoColor);
}

TCustomMeterDisplay::~TCustomMeterDisplay() = default;

void TCustomMeterDisplay::SetValue(double) {}

// A text has no number to show, so the value becomes NaN, the mark for "no value" that the range
// methods below test for.
void TCustomMeterDisplay::SetDisplayStr(const QString&) { SetValue(std::numeric_limits<double>::quiet_NaN()); }

void TCustomMeterDisplay::SetCaption(const QString& value) {
  if (value == FCaption) return;
  FCaption = value;
  UpdateMinSize();
  update();
}

void TCustomMeterDisplay::SetValueUnit(const QString& value) {
  if (value == FValueUnit) return;
  FValueUnit = value;
  UpdateMinSize();
  update();
}

// The minimum size stays as it is; the symbol and its hint region follow with the next painting.
void TCustomMeterDisplay::SetWarning(const QString& value) {
  if (value == FWarning) return;
  FWarning = value;
  update();
}

// These three just store: nothing is formatted again or repainted until something else causes it.
void TCustomMeterDisplay::SetResolution(int32_t value) { FResolution = value; }
void TCustomMeterDisplay::SetAutoPrefix(bool value) { FAutoPrefix = value; }
void TCustomMeterDisplay::SetAutoRange(bool value) { FAutoRange = value; }

void TCustomMeterDisplay::SetSourceColor(TColor value) {
  if (value == FSourceColor) return;
  FSourceColor = value;
  UpdateCurrentColor();
  update();
}

void TCustomMeterDisplay::SetDisplayColor(TColor value) {
  if (value == FDisplayColor) return;
  FDisplayColor = value;
  UpdateCurrentColor();
  update();
}

void TCustomMeterDisplay::SetMinValue(double value) {
  SetMinMaxValue(value, value == FMaxValue ? FMaxValue + kEmptyRangeWidth : FMaxValue);
}

void TCustomMeterDisplay::SetMaxValue(double value) {
  SetMinMaxValue(value == FMinValue ? FMinValue - kEmptyRangeWidth : FMinValue, value);
}

void TCustomMeterDisplay::SetMinMaxValue(double dMin, double dMax) {
  if (dMin == FMinValue && dMax == FMaxValue) return;
  FMinValue = dMin;
  FMaxValue = dMax;
  // Re-applying lets the kind format the unchanged value for the new range.
  const double value = GetValue();
  if (!std::isnan(value)) {
    // The NaN in between makes the same number count as a change for a kind that skips an equal
    // value.
    SetValue(std::numeric_limits<double>::quiet_NaN());
    SetValue(value);
  }
  UpdateMinSize();
  update();
}

// A maximum of 0 means none is set. A minimum above the maximum pushes the maximum up: height 50
// with a maximum of 40 makes both 50.
void TCustomMeterDisplay::SetMinSize(int32_t width, int32_t height) {
  FMinWidth = std::max(width, 0);
  FMinHeight = std::max(height, 0);
  if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMaxHeight = FMinHeight;
  setMinimumSize(FMinWidth, FMinHeight);
  if (FMaxHeight > 0) setMaximumHeight(FMaxHeight);
}

void TCustomMeterDisplay::SetMaxHeight(int32_t value) {
  FMaxHeight = std::max(value, FMinHeight);
  setMaximumHeight(FMaxHeight);
}

void TCustomMeterDisplay::ScaleForPPI(int32_t ppi) {
  if (ppi <= 0 || ppi == FPixelsPerInch) return;
  FPixelsPerInch = ppi;
  UpdateMinSize();
  update();
}

// Sizes are given for 96 pixels per inch: 10 becomes 15 at 144. Halves go to the even neighbor in
// the default rounding mode, so 3 gives 4.5 and ends at 4.
int32_t TCustomMeterDisplay::Scaled(int32_t value) const {
  return int32_t(std::nearbyint(double(value) * FPixelsPerInch / 96.0));
}

// A point is 1/72 inch, so 9 points are 12 pixels at 96 per inch.
int32_t TCustomMeterDisplay::FontPixels(int32_t points) const {
  return int32_t(std::nearbyint(double(points) * FPixelsPerInch / 72.0));
}

QFont TCustomMeterDisplay::BoldFont(int32_t points) const {
  QFont f = font();
  f.setBold(true);
  // Qt takes no pixel size below 1, which a tiny font could round to.
  f.setPixelSize(std::max(FontPixels(points), 1));
  return f;
}

// The smaller ratio is taken so that the content fits both ways: a minimum of 100 by 50 shown at
// 300 by 100 gives 2. Until a minimum size is known the scale is 1, which also avoids dividing by
// zero.
float TCustomMeterDisplay::GetScale() const {
  if (FMinWidth == 0 || FMinHeight == 0) return 1;
  return std::min(float(width()) / float(FMinWidth), float(height()) / float(FMinHeight));
}

// Tag 0 drops the display's own color, so the source's counts again. Any other tag asks the user,
// and the color stays unchanged unless the dialog returns true.
void TCustomMeterDisplay::ColorActionExecute(int tag) {
  if (tag == 0) {
    SetDisplayColor(kNoColor);
    return;
  }
  TColor chosen = 0;
  if (AskMeterColor(this, FDisplayColor, chosen)) SetDisplayColor(chosen);
}

void TCustomMeterDisplay::CreateColorActions(TKXAction*& source, TKXAction*& custom) {
  source = NewPopupAction(this, UIString(KXID_AS_SOURCE), 0, [this](int tag) { ColorActionExecute(tag); });
  custom = NewPopupAction(this, UIString(KXID_USER_DEFINED) + QStringLiteral("..."), 1,
                          [this](int tag) { ColorActionExecute(tag); });
}

void TCustomMeterDisplay::AddColorSubmenu(QMenu* menu, TKXAction* source, TKXAction* custom) {
  source->setChecked(FDisplayColor == kNoColor);
  custom->setChecked(FDisplayColor != kNoColor);
  AddPopupSubmenu(menu, UIString(KXID_COLOR), {source, custom});
}

void TCustomMeterDisplay::UpdateCurrentColor() { SetCurrentColor(FSourceColor); }

void TCustomMeterDisplay::FillPopupMenu(QMenu*) {}

void TCustomMeterDisplay::CreateWnd() {
  if (FWindowExists) return;
  // Set before the call below, so that a repeated entry from there returns at once.
  FWindowExists = true;
  UpdateMinSize();
}

void TCustomMeterDisplay::SetCurrentColor(TColor value) {
  if (value == FCurrentColor) return;
  // Stored before the callback, which can thus read the new color already.
  FCurrentColor = value;
  if (OnCurrentColorChanged) OnCurrentColorChanged(this);
}

void TCustomMeterDisplay::SetWarningRegion(const QRegion& region) { FWarningRegion = region; }

// The range just grows: 12 on a range of 0 to 10 makes it 0 to 12, and a later 3 leaves it so. NaN
// has no place in a range and is passed over.
void TCustomMeterDisplay::AdjustAutoRange(double x) {
  if (!FAutoRange || std::isnan(x)) return;
  if (x > FMaxValue)
    SetMaxValue(x);
  else if (x < FMinValue)
    SetMinValue(x);
}

// The user's color goes before the source's, and that before the settings' default; white is left
// when there are no settings either.
TColor TCustomMeterDisplay::OwnColor() const {
  if (FDisplayColor != kNoColor) return FDisplayColor;
  if (FSourceColor != kNoColor) return FSourceColor;
  return FSettings ? FSettings->DefaultColor() : RGBColor(255, 255, 255);
}

// FSettings must be set by now. The whole widget is filled first, as Qt does not clear it and the
// rounded corners leave pixels outside the frame. The margin lies above the frame alone, and the
// corner constant is a diameter: 10 gives a radius of 5 at 96 pixels per inch.
void TCustomMeterDisplay::PaintFrame(QPainter& painter, TColor penColor) const {
  const QColor back = ToQColor(FSettings->BackgroundColor());
  painter.fillRect(rect(), back);
  painter.setPen(QPen(ToQColor(penColor), 1));
  painter.setBrush(back);
  const int m = Scaled(kFrameMargin);
  const int r = Scaled(kFrameCorner);
  painter.drawRoundedRect(QRect(0, m, width() - 1, height() - m - 1), r / 2.0, r / 2.0);
}

void TCustomMeterDisplay::PaintWarning(QPainter& painter, int X, int Y, int Size) {
  if (FWarning.isEmpty()) {
    // Without this the hint would still answer where the last symbol stood.
    SetWarningRegion({});
    return;
  }
  DrawWarningSymbol(painter, X, Y, Size, FSettings->WarningColor(), FSettings->BackgroundColor(), false);
  SetWarningRegion(CreateWarningSymbolRegion(X, Y, Size, false));
}

void TCustomMeterDisplay::paintEvent(QPaintEvent*) {
  // A widget can be painted without having been shown, so the set-up is made sure of here as well.
  CreateWnd();
  QPainter painter(this);
  Paint(painter);
}

void TCustomMeterDisplay::Paint(QPainter&) {}

void TCustomMeterDisplay::UpdateHintAt(const QPoint& pos) {
  // Off the symbol the empty text removes the hint; the region is the one left by the last
  // painting.
  setToolTip(FWarningRegion.contains(pos) ? FWarning : QString());
}

void TCustomMeterDisplay::mouseMoveEvent(QMouseEvent* event) {
  UpdateHintAt(event->position().toPoint());
  QWidget::mouseMoveEvent(event);
}

void TCustomMeterDisplay::showEvent(QShowEvent* event) {
  CreateWnd();
  QWidget::showEvent(event);
}

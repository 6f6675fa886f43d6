/*
 * Draws sets of numbers as rows of vertical bars and stacks the rows in a small window. SetData
 * copies the values out of the data object, settles the range and the minimum size and requests a
 * repaint; painting then works from the copies alone. The window lays out its tool bar and rows by
 * hand, on each resize and whenever the number of rows is set.
 */
#include "sinks/output/bar_display_window.h"

#include "arrays/array_convert.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dpi_scaling.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace {

// Element types outside this list give a row without bars.
bool IsConvertedType(TKXVarType type) {
  switch (type) {
    case vtInt8:
    case vtInt16:
    case vtInt32:
    case vtInt64:
    case vtUInt8:
    case vtUInt16:
    case vtUInt32:
    case vtFloat32:
    case vtFloat64: return true;
    default: return false;
  }
}

std::vector<double> ArrayValues(const ComPtr<IArrayNew>& AArray) {
  std::vector<double> values;
  if (!AArray) return values;
  // Both bounds are inclusive: 0 to 3 makes 4 values.
  const int64_t count = AArray->GetHigh() - AArray->GetLow() + 1;
  const TKXVarType type = AArray->GetElementType();
  if (count <= 0 || !IsConvertedType(type)) return values;
  values.resize(size_t(count));
  const void* samples = AArray->GetDataPointer();
  // Hands the data pointer back on every way out, and only after the conversion has read from it.
  struct Release {
    IArrayNew* a;
    ~Release() { a->ReleaseDataPointer(); }
  } release{AArray.get()};
  // A failed conversion yields no values rather than half-filled ones.
  if (!samples || !ConvertRawSamples(samples, values.data(), type, vtFloat64, count, 1, 0)) values.clear();
  return values;
}

// Halves each colour byte, rounding down: 255 becomes 127.
TColor HalfIntensity(TColor c) {
  return RGBColor(int((c & 0xFF) * 0.5), int(((c >> 8) & 0xFF) * 0.5), int(((c >> 16) & 0xFF) * 0.5));
}

}  // namespace

TBarDispayRow::TBarDispayRow(QWidget* AOwner) : QWidget(AOwner) {
  QFont f = font();
  f.setBold(true);
  setFont(f);
}

void TBarDispayRow::SetBarColor(TColor AValue) {
  FBarColor = AValue;
  update();
}

void TBarDispayRow::SetBarColorWarning(TColor AValue) {
  FBarColorWarning = AValue;
  update();
}

void TBarDispayRow::SetBarColorError(TColor AValue) {
  FBarColorError = AValue;
  update();
}

void TBarDispayRow::SetCaption(const QString& AValue) {
  if (AValue == FCaption) return;
  FCaption = AValue;
  UpdateConstraints();
  update();
}

void TBarDispayRow::SetData(const TKXDataPtr& AValue) {
  // Compares the objects, not their contents: setting the same object again does not reread its
  // values.
  if (AValue == FData) return;
  FData = AValue;
  const auto ranged = QueryAs<IKXDataRanged>(AValue);
  if (ranged) {
    FMin = ranged->GetMin();
    FMax = ranged->GetMax();
  }
  FValues = AValue ? ArrayValues(AValue->GetArray()) : std::vector<double>();
  if (ranged) {
    // The range may come with its ends swapped, and std::clamp needs them in order.
    for (double& v : FValues) v = std::clamp(v, std::min(FMin, FMax), std::max(FMin, FMax));
  } else if (FValues.empty()) {
    FMin = FMax = 0;
  } else {
    const auto [lo, hi] = std::minmax_element(FValues.begin(), FValues.end());
    FMin = *lo;
    FMax = *hi;
  }
  UpdateConstraints();
  update();
}

// Leaves each bar one pixel more than the text of the maximum. With 8 values and a text 20 pixels
// wide the width is 8 * 31 + 10 = 258, from which PaintTo gets bars of (258 - 90) / 8 = 21.
void TBarDispayRow::UpdateConstraints() {
  const QFontMetrics metrics(font());
  const int w = metrics.horizontalAdvance(QString::number(std::llround(FMax)));
  const int width = std::max(int(FValues.size()) * (w + 11) + 10, metrics.horizontalAdvance(FCaption));
  setMinimumSize(width, metrics.height() + 75);
}

void TBarDispayRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintTo(painter);
}

void TBarDispayRow::PaintTo(QPainter& APainter) {
  // Also keeps the division by n below from dividing by zero.
  if (FValues.empty()) return;
  APainter.setFont(font());
  const QFontMetrics metrics(font());
  const int n = int(FValues.size());
  const int W = width(), H = height();
  const int cw = metrics.horizontalAdvance(FCaption), ch = metrics.height();
  APainter.setPen(palette().color(QPalette::WindowText));
  APainter.drawText(QPoint((W - cw) / 2, H - (ch + 10) + metrics.ascent()), FCaption);
  const int bw = (W - n * 10 - 10) / n;
  // A full bar ends at y = 10, just inside the frame drawn at 9: bottom - ah = (H - ch - 15) - (H
  // - ch - 25).
  const int ah = H - ch - 25;
  const int bottom = H - (ch + 10) - 5;
  int left = 10, right = 10 + bw;
  const double span = FMax - FMin;
  for (const double v : FValues) {
    // The limits are shares of the maximum, not of the span. With a maximum of 100, 79 takes the
    // error colour, 85 the warning colour and 90 the normal one.
    const TColor colour = v < FMax * 0.8 ? FBarColorError : v < FMax * 0.9 ? FBarColorWarning : FBarColor;
    // When all values are equal and no range is given the span is 0; the bars are then empty and
    // only frames and numbers show.
    const int barHeight = span > 0 ? int(std::nearbyint((v - FMin) / span * ah)) : 0;
    // Edges are inclusive at the top and left, as the platform fills rectangles.
    APainter.fillRect(QRect(QPoint(left, bottom - barHeight), QPoint(right - 1, bottom - 1)), ToQColor(colour));
    APainter.setPen(ToQColor(HalfIntensity(colour)));
    APainter.setBrush(Qt::NoBrush);
    APainter.drawRect(QRect(QPoint(left - 1, 9), QPoint(right, bottom)));
    const QString text = QString::number(std::llround(v));
    APainter.setPen(Qt::white);
    APainter.drawText(QPoint(left + (right - left - metrics.horizontalAdvance(text)) / 2,
                             bottom - metrics.height() + metrics.ascent()),
                      text);
    left = right + 10;
    right = left + bw;
  }
}

TCustomBarDisplayWindow::TCustomBarDisplayWindow(QWidget* AOwner) : TOwnForm(AOwner), FDefToolBar(new QToolBar(this)) {
  resize(ScaleForDpi(300), ScaleForDpi(200));
  FDefToolBar->setMovable(false);
  FDefToolBar->setFloatable(false);
  FDefToolBar->addAction(FAcAlwaysOnTop);
  FDefToolBar->addAction(FAcHelp);
}

TCustomBarDisplayWindow::~TCustomBarDisplayWindow() = default;

// Pointers from GetRow to removed rows become invalid, as the rows are deleted here.
void TCustomBarDisplayWindow::SetRowCount(int32_t AValue) {
  AValue = std::max(AValue, 0);
  while (RowCount() > AValue) {
    delete FRows.back();
    FRows.pop_back();
  }
  while (RowCount() < AValue) {
    auto* row = new TBarDispayRow(this);
    FRows.push_back(row);
    // A child added to a window that is already visible stays hidden until it is shown.
    row->show();
    TntFormResize();
  }
  TntFormResize();
}

TBarDispayRow* TCustomBarDisplayWindow::GetRow(int32_t i) const {
  return i >= 0 && i < RowCount() ? FRows[size_t(i)] : nullptr;
}

void TCustomBarDisplayWindow::TntFormResize() {
  const int dock = FDefToolBar->sizeHint().height();
  FDefToolBar->setGeometry(0, 0, width(), dock);
  if (FRows.empty()) return;
  const int n = RowCount();
  const int h = n < 2 ? 0 : (height() - dock) / n;
  // Row 0 also takes the remainder of the division. At height 200 with a tool bar of 30 and 3
  // rows, h is 170 / 3 = 56 and the first row gets 170 - 112 = 58.
  const int firstHeight = height() - dock - (n - 1) * h;
  FRows[0]->setGeometry(0, dock, width(), firstHeight);
  // QRect's bottom is the last line inside the row, so the next row starts one below it.
  for (int i = 1; i < n; ++i)
    FRows[size_t(i)]->setGeometry(0, FRows[size_t(i - 1)]->geometry().bottom() + 1, width(), h);
}

void TCustomBarDisplayWindow::resizeEvent(QResizeEvent* event) {
  TOwnForm::resizeEvent(event);
  TntFormResize();
}

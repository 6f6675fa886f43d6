// SPDX-License-Identifier: GPL-3.0-or-later
// A value table laid out on a page: the size it needs at the painter's font, and the drawing
// scaled into a rectangle, with or without its base information.

#include "graph/values/value_collection.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/values/value_table_headers.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The character height of a font in pixels.
int PixelHeight(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(); }

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Nearest(double x) { return int(std::nearbyint(x)); }

// Measures with the font set on the painter at that moment, so the same text gives its natural
// width before PrintTo changes the font and its scaled width afterwards.
int TextWidth(const QPainter& canvas, const QString& text) {
  return QFontMetrics(canvas.font()).horizontalAdvance(text);
}

// The widest text of each column.
std::vector<int> ColumnWidths(const QPainter& canvas, const std::vector<QStringList>& rows) {
  std::vector<int> widths;
  for (const QStringList& row : rows)
    for (qsizetype k = 0; k < row.size(); ++k) {
      // Rows may differ in length; the list grows to the longest one.
      if (widths.size() <= size_t(k)) widths.resize(size_t(k) + 1, 0);
      widths[size_t(k)] = std::max(widths[size_t(k)], TextWidth(canvas, row[k]));
    }
  return widths;
}

int Sum(const std::vector<int>& widths) {
  int sum = 0;
  for (const int w : widths) sum += w;
  return sum;
}

std::vector<QStringList> BaseRowsAsLists(const TBaseInfoRows& rows) {
  std::vector<QStringList> lists;
  for (const TBaseInfoRow& row : rows) lists.push_back(QStringList(row.begin(), row.end()));
  return lists;
}

// Column starts from natural widths times a factor.
std::vector<int> ColumnStarts(const std::vector<int>& widths, double factor) {
  // Each width is rounded before it is added: 31, 45 and 20 at 0.5 start at 0, 16 and 38. The
  // right end of the last column isn't returned.
  std::vector<int> starts;
  int x = 0;
  for (const int w : widths) {
    starts.push_back(x);
    x += Nearest(w * factor);
  }
  return starts;
}

// The header row (source names) and one row per measurement (caption, value texts).
std::vector<QStringList> TableTexts(TValueCollection& table) {
  // RequiredSize and PrintTo both take their texts from here, so the size asked for fits what is
  // drawn.
  std::vector<QStringList> cells;
  QStringList header{UIString(KXID_MEASUREMENT)};
  for (int32_t s = 0; s < table.GetSourceCount(); ++s) header << table.GetSource(s)->GetName(0, kSourceHeaderNameFlags);
  cells.push_back(header);
  for (int32_t row = 0; row < table.GetMeasurementCount(); ++row) {
    QStringList line{table.GetMeasurement(row).Caption};
    for (int32_t s = 0; s < table.GetSourceCount(); ++s) line << table.GetValueUnitStr(row, s);
    cells.push_back(line);
  }
  return cells;
}

// Filled as a rectangle so that the thickness is exact in the painter's units, whatever the pen's
// width; it grows downwards from y, and right itself is not covered.
void HorizontalLine(QPainter& canvas, int left, int right, int y, int width) {
  canvas.fillRect(QRect(left, y, right - left, width), canvas.pen().color());
}

void VerticalLine(QPainter& canvas, int x, int top, int bottom, int width) {
  canvas.fillRect(QRect(x, top, width, bottom - top), canvas.pen().color());
}

}  // namespace

QSize TValueCollection::RequiredSize(QPainter& canvas, bool bShowBaseInfo) {
  const std::vector<QStringList> cells = TableTexts(*this);
  const int rowHeight = 2 + PixelHeight(canvas.font());
  const int r = GetMeasurementCount();
  // A header and r rows, plus room for the lines. A 12 pixel font makes rows of 14, so three
  // measurements need 14 * 4 + 3 + 7 = 66.
  int height = rowHeight * (r + 1) + r + 7;
  int width = Sum(ColumnWidths(canvas, cells));
  if (bShowBaseInfo) {
    TBaseInfoRows baseRows;
    FillBaseInfoRows(baseRows, bioHeader | bioValues);
    width = std::max(width, Sum(ColumnWidths(canvas, BaseRowsAsLists(baseRows))));
    // The half row is the gap between the two tables, the same one PrintTo leaves. Two base rows
    // of 14 add 35.
    height += Nearest(rowHeight * (double(baseRows.size()) + 0.5));
  }
  return {width, height};
}

// Measures everything at the painter's own font, derives the scale from that, then draws
// backgrounds, texts and lines in this order so that the lines stay on top. The painter gets its
// state back at the end.
void TValueCollection::PrintTo(QPainter& canvas, QRect rect, QColor background, QColor titleBackground,
                               QColor textColor, bool bShowBaseInfo) {
  const QFont originalFont = canvas.font();
  const int h0 = PixelHeight(originalFont);
  const QSize need = RequiredSize(canvas, bShowBaseInfo);
  // Leaves before the divisions below, and before save, so that no restore is owed.
  if (need.width() <= 0 || need.height() <= 0 || rect.width() <= 0 || rect.height() <= 0) return;
  // Keep the table's proportions inside the rectangle.
  const double ry = double(rect.height()) / need.height(), rx = double(rect.width()) / need.width();
  // The smaller scale wins: a table of 200 by 100 in a rectangle of 400 by 400 is drawn 400 by
  // 200, from the top left corner.
  if (ry > rx)
    rect.setHeight(int(std::floor(rx * need.height())));
  else
    rect.setWidth(int(std::floor(ry * need.width())));
  // Computed from the width and height because QRect's own right and bottom lie one less than left
  // plus width and top plus height.
  const int left = rect.left(), top = rect.top(), right = left + rect.width(), bottom = top + rect.height();

  canvas.save();
  // Rounded font sizes may let a text run a pixel past its column: nothing leaves the rectangle.
  canvas.setClipRect(rect);
  canvas.setPen(textColor);
  canvas.fillRect(rect, background);
  TBaseInfoRows baseInfo;
  if (bShowBaseInfo) FillBaseInfoRows(baseInfo, bioHeader | bioValues);
  const int r = GetMeasurementCount();
  // The height of one row, with the gap counted as half a row: three measurements and two base
  // rows make 6.5 rows, so a height of 130 gives 20.
  const double g = bShowBaseInfo ? rect.height() / (r + 1.5 + double(baseInfo.size())) : rect.height() / (r + 1.0);
  const int baseTop = top + Nearest(g * (r + 1.5)) + 1;
  if (titleBackground != background) {
    canvas.fillRect(QRect(left, top, rect.width(), Nearest(g)), titleBackground);
    if (bShowBaseInfo) canvas.fillRect(QRect(left, baseTop, rect.width(), Nearest(g)), titleBackground);
  }

  const std::vector<QStringList> cells = TableTexts(*this);
  const std::vector<int> widths = ColumnWidths(canvas, cells);
  // Stretches the natural widths to fill the rectangle. These widths must be taken before setFont
  // below, or the scale would be applied twice.
  const double o = double(rect.width()) / std::max(Sum(widths), 1);
  const std::vector<int> starts = ColumnStarts(widths, o);
  double factor = o;
  std::vector<int> baseWidths, baseStarts;
  if (bShowBaseInfo) {
    baseWidths = ColumnWidths(canvas, BaseRowsAsLists(baseInfo));
    // The base information has columns of its own and so a scale of its own; the smaller of the
    // two limits the font they share.
    const double w = double(rect.width()) / std::max(Sum(baseWidths), 1);
    baseStarts = ColumnStarts(baseWidths, w);
    factor = std::min(o, w);
  }

  // The font fits both the row height and the columns' scale.
  const int size = std::max(1, std::min(int(std::floor(g)) - 2, int(std::floor(factor * h0))));
  QFont font = originalFont;
  font.setPixelSize(size);
  canvas.setFont(font);
  const int ascent = QFontMetrics(font).ascent();
  const int y0 = int(std::floor((g - size) / 2));
  const int margin = size / 10 + 1;
  for (size_t i = 0; i < cells.size(); ++i) {
    // drawText takes the baseline, so the ascent is added to the top of the text, which y0 centres
    // in its row.
    const int y = top + Nearest(double(i) * g) + y0 + 1 + ascent;
    for (qsizetype k = 0; k < cells[i].size(); ++k) {
      const QString& text = cells[i][k];
      // Captions stand at the left and values at the right, a fifth of the font size from the
      // column's end: a column of 70 with a text of 40 at size 16 starts the text 27 in.
      const int start = left + starts[size_t(k)];
      const int x =
          k == 0 ? start + margin : start + Nearest(widths[size_t(k)] * o - TextWidth(canvas, text) - size / 5.0);
      canvas.drawText(x, y, text);
    }
  }
  for (size_t k = 0; k < baseInfo.size(); ++k) {
    const int y = k == 0 ? top + Nearest((r + 1.5) * g) + 2 : top + Nearest((r + 1.5 + double(k)) * g) + 1;
    for (size_t c = 0; c < baseInfo[k].size(); ++c)
      canvas.drawText(left + baseStarts[c] + margin, y + ascent, baseInfo[k][c]);
  }

  // Lines: the table's frame and grid, then the base information's.
  const int tableBottom = top + Nearest((r + 1) * g) + 1;
  // Without a brush the frames are outlines only; a filled one would paint over the texts already
  // drawn.
  canvas.setBrush(Qt::NoBrush);
  // An outline from a one pixel pen reaches one pixel beyond the rectangle's size, so one is taken
  // off to keep it within the clip.
  canvas.drawRect(QRect(left, top, rect.width() - 1, tableBottom - top - 1));
  for (int i = 1; i <= r; ++i) HorizontalLine(canvas, left, right, top + Nearest(i * g), i == 1 ? 2 : 1);
  // Starts at 1 because the frame already draws the left edge; the line after the captions is the
  // thicker one.
  for (size_t k = 1; k < starts.size(); ++k) VerticalLine(canvas, left + starts[k], top, tableBottom, k == 1 ? 2 : 1);
  if (bShowBaseInfo) {
    canvas.drawRect(QRect(left, baseTop, rect.width() - 1, bottom - baseTop - 1));
    for (size_t k = 1; k < baseInfo.size(); ++k)
      HorizontalLine(canvas, left, right, top + Nearest((r + 1.5 + double(k)) * g) + 1, k == 1 ? 2 : 1);
    for (size_t k = 1; k < baseStarts.size(); ++k) VerticalLine(canvas, left + baseStarts[k], baseTop, bottom, 1);
  }
  canvas.restore();
}

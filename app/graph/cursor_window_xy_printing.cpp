// SPDX-License-Identifier: GPL-3.0-or-later
// The XY cursor value window on a page: its list as a framed text grid scaled into a rectangle.

#include "graph/cursor_window_xy.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {

// The character height of a font in pixels.
int PixelHeight(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(); }

int Round(double x) { return int(std::lround(x)); }

// Finds the widest text of each column in the font's pixels. The result grows with the longest
// row, so rows of different length are allowed.
std::vector<int> ColumnWidths(const QFont& font, const std::vector<QStringList>& rows) {
  const QFontMetrics metrics(font);
  std::vector<int> widths;
  for (const QStringList& row : rows)
    for (qsizetype k = 0; k < row.size(); ++k) {
      if (widths.size() <= size_t(k)) widths.resize(size_t(k) + 1, 0);
      widths[size_t(k)] = std::max(widths[size_t(k)], metrics.horizontalAdvance(row[k]));
    }
  return widths;
}

}  // namespace

// Reads the texts back from the list instead of computing them, so the page shows what the window
// shows.
std::vector<QStringList> TCursorWindowXY::TableTexts() const {
  std::vector<QStringList> rows;
  QTreeWidgetItem* header = FMeasurementListView->headerItem();
  const int columns = FMeasurementListView->columnCount();
  QStringList heading;
  for (int c = 0; c < columns; ++c) heading << header->text(c);
  rows.push_back(heading);
  for (int r = 0; r < FMeasurementListView->topLevelItemCount(); ++r) {
    QStringList line;
    for (int c = 0; c < columns; ++c) line << FMeasurementListView->topLevelItem(r)->text(c);
    rows.push_back(line);
  }
  return rows;
}

QSize TCursorWindowXY::RequiredSize(QPainter& ACanvas) {
  const int n = FMeasurementListView->topLevelItemCount();
  int cx = 0;
  for (const int w : ColumnWidths(ACanvas.font(), TableTexts())) cx += w;
  // A font of 12 pixels and 6 measurements give 14 * 7 + 6 + 7 = 111.
  return {cx, (2 + PixelHeight(ACanvas.font())) * (n + 1) + n + 7};
}

void TCursorWindowXY::PrintTo(QPainter& ACanvas, QRect ARect, QColor ABackgroundColor, QColor ATitleBackgroundColor,
                              QColor ATextColor) {
  const QSize need = RequiredSize(ACanvas);
  // An empty target or table draws nothing, and the divisions below never meet a zero.
  if (need.width() <= 0 || need.height() <= 0 || ARect.width() <= 0 || ARect.height() <= 0) return;
  const double ry = double(ARect.height()) / need.height(), rx = double(ARect.width()) / need.width();
  const int left = ARect.left(), top = ARect.top();
  int right, bottom;
  if (ry > rx) {
    bottom = top + int(std::floor(rx * need.height()));
    right = left + need.width();
  } else {
    right = left + int(std::floor(ry * need.width()));
    bottom = top + need.height();
  }
  // Kept from before the painter's font is replaced, because widths and scale refer to this font.
  const QFont entryFont = ACanvas.font();
  const int h0 = PixelHeight(entryFont);
  ACanvas.save();
  ACanvas.setPen(ATextColor);
  const QRect area(left, top, right - left, bottom - top);
  ACanvas.fillRect(area, ABackgroundColor);
  const int n = FMeasurementListView->topLevelItemCount();
  // Stays fractional, and each row is rounded from its own multiple, so errors do not add up: at
  // 14.3 pixels row 4 starts at 57, not at 4 * 14 = 56.
  const double rowH = double(bottom - top) / (n + 1);
  if (ATitleBackgroundColor != ABackgroundColor)
    ACanvas.fillRect(QRect(left, top, right - left, Round(rowH)), ATitleBackgroundColor);
  ACanvas.setBrush(Qt::NoBrush);

  const std::vector<QStringList> rows = TableTexts();
  const std::vector<int> widths = ColumnWidths(entryFont, rows);
  int total = 0;
  for (const int w : widths) total += w;
  const double scale = double(right - left) / std::max(total, 1);
  // Each column starts where the scaled widths before it end: widths of 50, 30 and 30 at a scale
  // of 1.5 give 0, 75 and 120.
  std::vector<int> colX{0};
  for (size_t k = 1; k < widths.size(); ++k) colX.push_back(colX.back() + Round(widths[k - 1] * scale));

  // The font fits both the row height and the columns' scale.
  const int size = std::max(1, std::min(int(std::floor(rowH)) - 2, int(std::floor(scale * h0))));
  QFont font = entryFont;
  font.setPixelSize(size);
  ACanvas.setFont(font);
  const QFontMetrics metrics(font);
  // Half of the spare row height goes above the text: a row of 15 with a size of 12 gives an
  // offset of 1 and an inset of 2.
  const int vOff = int(std::floor((rowH - size) / 2)), inset = size / 10 + 1;
  for (size_t r = 0; r < rows.size(); ++r) {
    // drawText expects the baseline, hence the ascent.
    const int y = top + Round(double(r) * rowH) + vOff + 1 + metrics.ascent();
    for (qsizetype k = 0; k < rows[r].size(); ++k) {
      const QString& text = rows[r][k];
      // Names start at the left edge plus the inset; values end a fifth of the font size before
      // the right edge of their column.
      const int x = left + colX[size_t(k)] +
                    (k == 0 ? inset : Round(widths[size_t(k)] * scale - metrics.horizontalAdvance(text) - size / 5.0));
      ACanvas.drawText(x, y, text);
    }
  }

  const int frameBottom = top + Round((n + 1) * rowH) + 1;
  // drawRect puts its right and bottom lines one pixel outside the given size, so both are reduced
  // by one.
  ACanvas.drawRect(QRect(left, top, right - left - 1, frameBottom - top - 1));
  const QColor ink = ACanvas.pen().color();
  // The line under the heading is two pixels thick, as is the one after the name column below;
  // filled rectangles make the thickness independent of the pen.
  for (int j = 1; j <= n; ++j) ACanvas.fillRect(QRect(left, top + Round(j * rowH), right - left, j == 1 ? 2 : 1), ink);
  for (size_t k = 1; k < colX.size(); ++k)
    ACanvas.fillRect(QRect(left + colX[k], top, k == 1 ? 2 : 1, frameBottom - top), ink);
  ACanvas.restore();
}

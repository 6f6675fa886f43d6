/*
 * Measures the legend and then draws it: frame, captions, and last the marker or colour square of
 * each row. All distances are multiples of the text height h, so the legend scales with the
 * painter's font. Captions and symbols both place their rows by LegendRowOffset, which keeps them
 * level.
 */
#include "graph/graph_legend.h"

#include "coregui/routines/canvas_text.h"
#include "graph/round_even.h"
#include "graph/trace_drawing.h"

#include <QPainter>

#include <algorithm>

namespace {

// Clearing each channel's lowest bit before the shift keeps it from sliding into the channel
// below: 0x000100 gives 0, not 0x000080.
TColor Halved(TColor c) { return ((c & 0xFE) >> 1) | ((c & 0xFE00) >> 1) | ((c & 0xFE0000) >> 1); }

}  // namespace

// Rows are 1.25 text heights apart, and a frame adds half a height on top. With height 16, row 2
// lies at 40 unframed and at 48 framed.
int32_t LegendRowOffset(int32_t ATextHeight, bool bFramed, int32_t i) {
  return RoundEven(ATextHeight * ((bFramed ? 0.5 : 0.0) + 1.25 * i));
}

QSize DrawLegend(QPainter& ACanvas, QPoint APos, const std::vector<TLegendRow>& ARows, const TLegendStyle& AStyle) {
  const int32_t h = CanvasTextHeightW(ACanvas, QStringLiteral("A"));
  const double b = AStyle.Framed ? 0.5 : 0;
  int32_t height = RoundEven(2 * b * h), width = 0;
  for (const TLegendRow& row : ARows) {
    // SinkCaption sets the size even though Caption is written, and hidden rows count too, so
    // hiding a trace does not change the legend's size.
    const QSize size = CanvasTextExtentW(ACanvas, row.SinkCaption);
    height += size.height();
    width = std::max(width, size.width());
  }
  // Adds the symbol column, one h plus a quarter for the gap, and half an h on both sides when
  // framed: for h 16 that is 20, or 36 framed.
  width += RoundEven(h * (2 * b + 1.25));
  // A quarter h goes between rows, one gap fewer than rows. The count becomes a double before the
  // subtraction, as an unsigned 0 - 1 would wrap.
  height += RoundEven(h * 0.25 * (double(ARows.size()) - 1));

  ACanvas.save();
  ACanvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  const QColor grid = ToQColor(AStyle.GridColor);
  ACanvas.setBrush(Qt::NoBrush);
  if (AStyle.Framed) {
    ACanvas.setPen(QPen(grid, 1, Qt::DotLine));
    ACanvas.drawRoundedRect(QRect(APos, QSize(width, height)).adjusted(0, 0, -1, -1), 3, 3);
  }
  ACanvas.setPen(QPen(grid, 1));
  const int32_t textX = RoundEven(h * (b + 1.25)) + APos.x();
  // Captions are written while the grid-coloured pen is set, since the symbol loop below changes
  // pen and brush for each row.
  for (size_t i = 0; i < ARows.size(); ++i)
    if (ARows[i].Visible)
      CanvasTextOutW(ACanvas, textX, LegendRowOffset(h, AStyle.Framed, int32_t(i)) + APos.y(), ARows[i].Caption);

  const int32_t x = RoundEven(h * b) + APos.x();
  for (size_t i = 0; i < ARows.size(); ++i) {
    const TLegendRow& row = ARows[i];
    if (!row.Visible) continue;
    const int32_t y = LegendRowOffset(h, AStyle.Framed, int32_t(i)) + APos.y();
    const TColor color = AStyle.AlwaysUseDefaultColor ? AStyle.DefaultTextColor : row.Color;
    if (AStyle.ShowMarkers) {
      ACanvas.setPen(QPen(ToQColor(color), 1));
      DrawPointSymbol(LineMarkerSymbol(row.Number), ACanvas, QPoint(x + h / 2, y + h / 2), h);
    } else {
      // The square is filled with the trace's colour and outlined in the same colour at half
      // brightness.
      ACanvas.setPen(QPen(ToQColor(Halved(color)), 1));
      ACanvas.setBrush(ToQColor(color));
      ACanvas.drawRoundedRect(QRect(x, y, h, h).adjusted(0, 0, -1, -1), 3, 3);
    }
  }
  ACanvas.restore();
  return QSize(width, height);
}

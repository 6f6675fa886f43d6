#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The graticule of a plot area: relative positions of the major lines (which the scales also
// take as label positions) and of the minor dots, for linear, logarithmic and angle divisions,
// their pixels in the plot rectangle, and the shaded cycles of phase axes.

#include <QList>
#include <QPoint>
#include <functional>

#include "coregui/routines/colour_routines.h"
#include "objectmodel/routines/rect_routines.h"

class QPainter;
class TCustomScale;
class TGrid;

enum TGridBand : uint8_t { gbNone, gbBand, gbCycleBegin };
using TGridBandArray = QList<TGridBand>;

class TGridSettings {
 public:
  explicit TGridSettings(TGrid* AOwner = nullptr) : FGrid(AOwner) {}
  void Assign(const TGridSettings& source) { SetColor(source.FColor); }
  TColor Color() const { return FColor; }
  // Asks the grid for a redraw; the positions stay valid.
  void SetColor(TColor value);
  TGrid* Grid() const { return FGrid; }

 private:
  TColor FColor = RGBColor(192, 192, 192);
  TGrid* FGrid;
};

class TGrid {
 public:
  using TNotify = std::function<void(TGrid* sender)>;

  TGrid();
  ~TGrid();
  TGrid(const TGrid&) = delete;
  TGrid& operator=(const TGrid&) = delete;

  bool Visible = true;
  bool Enabled = true;
  int nHorDivs() const { return FHorDivs; }
  int nVerDivs() const { return FVerDivs; }
  // Divisions below 1 count as 1.
  void SetnHorDivs(int value);
  void SetnVerDivs(int value);
  bool Squared() const { return FSquared; }
  void SetSquared(bool value);
  TCustomScale* ScaleX() const { return FScaleX; }
  // Follows the scale until it is destroyed; does not regenerate.
  void SetScaleX(TCustomScale* value);
  TCustomScale* ScaleY = nullptr;
  TGridSettings* Settings() const { return FSettings; }
  void SetSettings(const TGridSettings& value) { FSettings->Assign(value); }
  // The owner's plot rectangle, inclusive; the owner keeps it alive.
  const TRect* Rect() const { return FRect; }
  void SetRect(const TRect* value) { FRect = value; }

  const QList<int32_t>& nX() const { return FnX; }
  const QList<int32_t>& nY() const { return FnY; }
  // Interface of this area; no caller in the program yet.
  const QList<int32_t>& nXLabel() const { return FnXLabel; }
  // Interface of this area; no caller in the program yet.
  const QList<int32_t>& nYLabel() const { return FnYLabel; }
  const QList<double>& rX() const { return FrX; }
  const QList<double>& rY() const { return FrY; }
  const QList<double>& rXLabel() const { return FrXLabel; }
  const QList<double>& rYLabel() const { return FrYLabel; }
  const TGridBandArray& XBands() const { return FXBands; }
  bool Valid() const { return FValid; }

  void Invalidate();
  void Validate();
  void Generate();
  void GenX();
  void GenY();
  // Recomputes the pixels of a direction whose plot extent changed.
  void Resize();
  // Sets the grid's pixels in its colour, shifted by the offset; bands first on angle axes.
  void Draw(QPainter& ACanvas, QPoint Offset);
  // Short dashes in the painter's pen, for printers.
  void PrintTo(QPainter& ACanvas, const TRect& ARect);

  TNotify OnRedrawNeeded;
  TNotify OnXChanged;
  TNotify OnYChanged;

 private:
  void GenAngleX();
  void AngleMinorDots(int w);
  void PixelsX();
  void PixelsY();
  int PlotWidth() const { return FRect->Right - FRect->Left + 1 - 2; }
  int PlotHeight() const { return FRect->Bottom - FRect->Top + 1 - 2; }

  TGridSettings* FSettings;
  bool FValid = false;
  QList<int32_t> FnX, FnY, FnXLabel, FnYLabel;
  QList<double> FrX, FrY, FrXLabel, FrYLabel;
  TGridBandArray FXBands;
  int FHorDivs = 10;
  int FVerDivs = 8;
  bool FSquared = false;
  const TRect* FRect = nullptr;
  TCustomScale* FScaleX = nullptr;
  int nOldWidth = 0;
  int nOldHeight = 0;
};

// Relative positions of the decades' 1..9 (and, with minor, their tenths i.2..i.9) strictly
// between lo and hi on a logarithmic axis, ascending.
QList<double> LogGridPositions(double lo, double hi, bool minor);
// Paints each shaded interval between the band positions (relative to R.Left) in a colour moved
// from the painter's brush colour towards grey.
void PaintGridBands(QPainter& ACanvas, const TRect& R, const TGridBandArray& Bands, const QList<int32_t>& Positions);

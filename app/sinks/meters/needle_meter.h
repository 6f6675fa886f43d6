#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An analog needle meter: a dial over an arc (a quarter to a full circle) with a ring of
// coloured sectors, three sizes of ticks, number labels, the unit with its SI prefix, a shaded
// hub and a shaded needle. The static dial is kept in a cached pixmap; a value change only asks
// for the old and new needle areas to be painted again.
//
// Angles are in radians and grow clockwise on the screen: 0 points left of the pivot, pi/2 up,
// pi right, 3 pi/2 down. Radial sizes are fractions of the scale reference R.

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>

#include "coregui/routines/colour_routines.h"

class QPainter;

enum TAnaAxisType : uint8_t { atAuto, atUser };

class TAnameter : public QWidget {
  Q_OBJECT

 public:
  static constexpr int32_t kReferenceSize = 150;
  static constexpr int32_t kShadeCount = 7;

  explicit TAnameter(QWidget* parent = nullptr);

  double Value() const { return FValue; }
  void SetValue(double x);
  double MinValue() const { return FMinValue; }
  double MaxValue() const { return FMaxValue; }
  // An empty range is accepted; the needle then stands on the first label.
  void SetMinMaxValue(double dMin, double dMax);
  bool AutoPrefix() const { return FAutoPrefix; }
  void SetAutoPrefix(bool b);
  // Interface of this area; no caller in the program yet.
  bool AutoPrefixUnit() const { return FAutoPrefixUnit; }
  // Interface of this area; no caller in the program yet.
  void SetAutoPrefixUnit(bool b);
  double StartAngle() const { return FStartAngle; }
  double MeterAngle() const { return FMeterAngle; }
  // Out-of-range starts become 3 pi/2 and out-of-range sweeps pi/2.
  void SetStartMeterAngle(double dStart, double dMeter);
  // An empty list is refused: the needle divides the sweep by the label count.
  void SetLabels(const QStringList& labels);
  TAnaAxisType AxisType() const { return FAxisType; }
  void SetAxisType(TAnaAxisType t);
  const QString& ValueUnit() const { return FValueUnit; }
  void SetValueUnit(const QString& u);
  const QString& ValueUnitPrefix() const { return FValueUnitPrefix; }
  // Interface of this area; no caller in the program yet.
  double ValueUnitPlace() const { return FValueUnitPlace; }
  // Outside 0 to 2 pi (or NaN) the unit stands in the middle of the arc.
  // Interface of this area; no caller in the program yet.
  void SetValueUnitPlace(double x);
  // Interface of this area; no caller in the program yet.
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor c);
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor c);
  TColor DotColor() const { return FDotColors[0]; }
  void SetDotColor(TColor c);
  TColor PointerColor() const { return FPointerColor; }
  void SetPointerColor(TColor c);
  // Takes effect with the next redraw of the dial.
  TColor FontColor = RGBColor(255, 255, 255);
  // Colours of the ring; the owner appends to the list.
  QList<TColor> BGColors;

  int32_t MinWidth() const { return FMinWidth; }
  int32_t MinHeight() const { return FMinHeight; }
  QPoint BasePoint() const { return FBasePoint; }
  double BasePointXscale() const { return FBasePointXscale; }
  double BasePointYscale() const { return FBasePointYscale; }
  int32_t ScaleReference() const { return FScaleReference; }
  double Pos() const { return FPos; }
  const QStringList& LabelStrings() const { return FLabelStrings; }
  const QList<double>& LabelAngles() const { return FLabelAngles; }
  const QList<double>& MediumTickAngles() const { return FLabelSubAngles; }
  const QList<double>& SmallTickAngles() const { return FLabelSubSubAngles; }
  const std::array<TColor, kShadeCount>& PointerColors() const { return FPointerColors; }

  // The point at angle a and fraction f of R from the pivot.
  QPoint AngleToPoint(double a, double f) const;
  double NeedleAngle(double pos) const;
  // Font sizes in points of the labels and of the unit text at the current R.
  int32_t LabelFontPoints() const;
  int32_t ValueUnitFontPoints(const QString& text) const;
  // Indexes of the labels written: all on a wide dial, first, middle and last on a narrow one.
  QList<int> WrittenLabelIndexes() const;
  // The six squares that cover the needle at a position, tail included.
  QRegion NeedleRegion(double pos) const;

  // What a paint draws: the dial's pixels of the dirty areas and the needle over them.
  void PaintArea(QPainter& painter, const QRegion& dirty) const;
  // The window exists from here on; the dial is drawn from then on.
  void CreateWnd();
  const QPixmap& Background() const { return FBackGround; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void UpdatePosition();
  void UpdateSizeConstraints();
  int32_t ComputeScaleReference() const;
  bool SizeChanged();
  void RedrawBackground();
  void DrawScaleBackground(QPainter& painter) const;
  void DrawColorSector(QPainter& painter, double a, double b, TColor c1, TColor c2) const;
  void DrawScaleTicks(QPainter& painter) const;
  void DrawLabels(QPainter& painter) const;
  void DrawValueUnit(QPainter& painter, const QString& text) const;
  void DrawPointer(QPainter& painter) const;
  void BuildAutoLabels();
  double PositionOf(double x) const;
  // Asks for the old and the new needle areas to be painted again.
  void MovePointer();

  double FStartAngle = 0;
  double FMeterAngle = 0;
  TAnaAxisType FAxisType = atUser;
  double FValue = 0;
  double FBeforePos = 0;
  double FMinValue = 0;
  double FMaxValue = 1;
  double FPos = 0;
  QPoint FBasePoint{75, 75};
  double FBasePointXscale = 0.5;
  double FBasePointYscale = 0.5;
  int32_t FOldWidth = 0;
  int32_t FOldHeight = 0;
  int32_t FScaleReference = kReferenceSize;
  QStringList FLabelStrings;
  QList<double> FLabelAngles;
  QList<double> FLabelSubAngles;
  QList<double> FLabelSubSubAngles;
  bool FAutoPrefix = true;
  bool FAutoPrefixUnit = true;
  QPixmap FBackGround;
  TColor FLineColor = RGBColor(255, 255, 255);
  TColor FBackgroundColor = RGBColor(0, 0, 0);
  TColor FPointerColor = RGBColor(0, 0, 255);
  std::array<TColor, kShadeCount> FPointerColors{};
  std::array<TColor, kShadeCount> FDotColors{};
  QString FValueUnit;
  QString FValueUnitPrefix;
  double FValueUnitPlace = 0;
  int32_t FMinWidth = kReferenceSize;
  int32_t FMinHeight = kReferenceSize;
  bool FWindowExists = false;
};

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A small window of rows of vertical bars: one bar per value of a data set, the value printed in
// the bar and a caption under the row. Bars below 90 % or 80 % of the row's maximum may take a
// warning or an error colour.

#include "coregui/routines/colour_routines.h"
#include "coregui/uibase/own_form.h"
#include "data/kx_data.h"

#include <QWidget>

#include <memory>
#include <vector>

class QToolBar;

// One row (the name keeps its historical spelling).
class TBarDispayRow : public QWidget {
  Q_OBJECT

 public:
  explicit TBarDispayRow(QWidget* AOwner = nullptr);

  TColor BarColor() const { return FBarColor; }
  void SetBarColor(TColor AValue);
  TColor BarColorWarning() const { return FBarColorWarning; }
  void SetBarColorWarning(TColor AValue);
  TColor BarColorError() const { return FBarColorError; }
  void SetBarColorError(TColor AValue);
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& AValue);
  const TKXDataPtr& Data() const { return FData; }
  // Ranged data give the row's range and are clamped to it; other data span their values.
  void SetData(const TKXDataPtr& AValue);

  double Min() const { return FMin; }
  double Max() const { return FMax; }
  const std::vector<double>& Values() const { return FValues; }
  // Paints the row as it shows on screen, for tests and printing.
  void PaintTo(QPainter& APainter);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void UpdateConstraints();

  TColor FBarColor = 0;
  TColor FBarColorWarning = 0;
  TColor FBarColorError = 0;
  QString FCaption;
  TKXDataPtr FData;
  double FMin = 0, FMax = 0;
  std::vector<double> FValues;
};

class TCustomBarDisplayWindow : public TOwnForm {
  Q_OBJECT

 public:
  explicit TCustomBarDisplayWindow(QWidget* AOwner = nullptr);
  ~TCustomBarDisplayWindow() override;

  int32_t RowCount() const { return int32_t(FRows.size()); }
  // Rows are added or removed at the end.
  void SetRowCount(int32_t AValue);
  // Null outside 0 .. RowCount - 1.
  TBarDispayRow* GetRow(int32_t i) const;
  QToolBar* ToolBar() const { return FDefToolBar; }
  // Row 0 fills the space above the others, which share the rest evenly.
  void TntFormResize();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::vector<TBarDispayRow*> FRows;  // children of the window
  QToolBar* FDefToolBar;
};

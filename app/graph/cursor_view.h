#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A window-less view of a value table: prints the table with its cursor positions into a
// rectangle of the graph's picture or page, and reports every change of the table that alters
// that picture through one event.

#include <QObject>
#include <QRect>

#include <cstdint>
#include <functional>

class QPainter;
class TScaleSettings;
class TValueCollection;

// How far a legend drawn over the view moves down: one row of the view, so that each trace's
// name stands beside its values.
int32_t CursorViewLegendOffset(const QPainter& ACanvas);

class TCursorView : public QObject {
 public:
  TCursorView(QObject* AOwner, TValueCollection* AValueCollection);
  ~TCursorView() override;

  // Text colour from the graph's scale settings when they always use their default colour, else
  // white; ALooks may be null.
  void PrintTo(QPainter& ACanvas, const QRect& ARect, const TScaleSettings* ALooks);
  TValueCollection* ValueCollection() const { return FValueCollection; }
  // The source names of the first column are not drawn (their space stays): the legend shows them.
  bool LegendReplacesSourceCol = false;
  std::function<void(TCursorView* Sender)> OnChange;

 private:
  // Clears every table event this view set and forgets the table.
  void DetachValueCollection();
  QString FormatCursorValue(double x) const;
  QString CursorUnitText() const;
  QString InverseUnitText() const;

  TValueCollection* FValueCollection;
};

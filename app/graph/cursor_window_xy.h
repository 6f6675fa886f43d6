#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The cursor value window of XY graphs: for every XY trace the X values at the vertical cursors
// and the Y values at the horizontal cursors, computed from each source's value range, the
// visible part of its scale and the cursor positions. It keeps its own list of traces.

#include "coregui/uibase/own_form.h"
#include "core/iff/chunk_item.h"
#include "core/objects/interfaces.h"
#include "core/objects/shared_records.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <vector>

class ISource;
class QPainter;
class QToolBar;
class QTreeWidget;
class TIFFStream;
class TKXAction;
class TSinkLine;

// A cursor position as a fraction of the visible axis mapped into the source's value range.
double CursorValue(ISource* Source, const TBounds& Bounds, double Pos);

struct TXYCursorPos {
  double Left = 0, Right = 0, Top = 0, Bottom = 0;
};

class TCursorWindowXY : public TOwnForm {
  Q_OBJECT

 public:
  explicit TCursorWindowXY(QWidget* AOwner = nullptr);
  ~TCursorWindowXY() override;

  // Lists a trace with both sources and both scales once; anything else is ignored.
  void TryAdd(TSinkLine* ALine);
  void Remove(TSinkLine* ALine);
  void SetVerticalCursorPositions(double APos1, double APos2);
  void SetHorizontalCursorPositions(double APos1, double APos2);
  // A scale changed its bounds.
  void ScaleChanged(QObject* Sender);
  void UpdateSourceNames();

  // Interface of this area; no caller in the program yet.
  bool HorizontalCursorEnabled() const { return FHorizontalCursorEnabled; }
  void SetHorizontalCursorEnabled(bool Value);
  // Interface of this area; no caller in the program yet.
  bool VerticalCursorEnabled() const { return FVerticalCursorEnabled; }
  void SetVerticalCursorEnabled(bool Value);
  TStdMeasurements StdMeasurements() const { return FStdMeasurements; }
  void SetStdMeasurements(TStdMeasurements Value);
  const TXYCursorPos& CursorPos() const { return FCursorPos; }

  QTreeWidget* ListView() const { return FMeasurementListView; }
  QToolBar* CursorMeasurementsToolbar() const { return FCursorMeasurementsToolbar; }
  TKXAction* CopyToClipboardAction() const { return FAcCopyToClipboard; }

  virtual void FillClipboardText(QStringList& AStrings);
  // The table laid out at the painter's font, and drawn scaled into a rectangle.
  QSize RequiredSize(QPainter& ACanvas);
  void PrintTo(QPainter& ACanvas, QRect ARect, QColor ABackgroundColor, QColor ATitleBackgroundColor,
               QColor ATextColor);
  virtual uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions);
  virtual uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions);

 private:
  struct TSourceInfo {
    TSinkLine* Line;
    ComPtr<ISource> SourceX;
    TBounds BoundsX;
    ComPtr<ISource> SourceY;
    TBounds BoundsY;
  };
  enum TAxes : uint8_t { axX = 1, axY = 2 };

  QString SourceCaption(const TSourceInfo& entry) const;
  // Heading row and one row per measurement, as the list shows them.
  std::vector<QStringList> TableTexts() const;
  double ComputeValue(TStdMeasurement m, const TSourceInfo& entry) const;
  QString GetValueUnit(TStdMeasurement m, const TSourceInfo& entry) const;
  void UpdateValues(ISource* ASource, uint8_t axes);
  void AddMeasurementRow(TStdMeasurement m);
  void RemoveMeasurementRow(TStdMeasurement m);
  void MeasurementItemClick(QAction* Item);
  void RefreshListLayout();
  void AdjustHeight(int32_t n = -1);
  void CopyToClipboardExecute();

  std::vector<TSourceInfo> FSources;
  std::vector<TStdMeasurement> FMeasurements;
  TXYCursorPos FCursorPos;
  bool FHorizontalCursorEnabled = false;
  bool FVerticalCursorEnabled = false;
  TStdMeasurements FStdMeasurements = 0;
  QToolBar* FActionToolbar;
  QToolBar* FCursorMeasurementsToolbar;
  QTreeWidget* FMeasurementListView;
  TKXAction* FAcCopyToClipboard = nullptr;
};

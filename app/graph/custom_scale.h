#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The axis beside a graph: a full range (MinVal..MaxVal in Unit_) and a visible window inside it
// (Bounds, fractions of the full range, or of its logarithmic distance), mapped on a linear or
// logarithmic axis. Labels go on a choice of the grid's division positions, written in one of
// seven formats with as many digits as one pixel resolves.

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "core/objects/shared_records.h"
#include "coregui/uibase/custom_min_max.h"
#include "graph/scale_settings.h"
#include "graph/scale_types.h"
#include "objectmodel/routines/rect_routines.h"

class QFontMetrics;
class QMenu;
class QPainter;
class QTimer;
class TKXAction;
class TTextWidthMemo;

class TCustomScale : public TCustomMinMax {
  Q_OBJECT

 public:
  // The angle at a position given as a fraction of the full range.
  using TGetAngleAt = std::function<double(double rPosition)>;
  using TScaleNotify = std::function<void(TCustomScale* sender)>;

  explicit TCustomScale(QWidget* AOwner = nullptr);
  ~TCustomScale() override;

  // Range and mapping.
  double MinVal() const { return FMinVal; }
  double MaxVal() const { return FMaxVal; }
  void SetMinVal(double value) { SetMinMaxVal(value, FMaxVal); }
  void SetMaxVal(double value) { SetMinMaxVal(FMinVal, value); }
  // Ignores a minimum not below the maximum; switches between fixed and engineering labels.
  void SetMinMaxVal(double rMinVal, double rMaxVal);
  double MinVisible() const { return ValueAtFraction(Bounds().rLow); }
  double MaxVisible() const { return ValueAtFraction(Bounds().rHigh); }
  // Keeps the window when the values cannot be converted.
  void SetMinMaxVisible(double dMin, double dMax);
  double ValueAtPos(double dPosition) const;
  bool GetPosAtPx(int APx, double& APos) const;
  // Interface of this area; no caller in the program yet.
  bool GetValueAtPx(int APx, double& AValue) const;
  double ScaleValueUncertainty() const;
  int ScaleLength() const;
  double ToVisiblePos(double x) const;
  double ToVisiblePosClamped(double x) const;
  int nMinBarPos() const { return BarPos(0); }
  int nMaxBarPos() const { return BarPos(1); }
  virtual double GetLnMinVal() const;

  // Labels.
  double GetLabelSpacing(const QFontMetrics& metrics, int L) const;
  // Fills the given array, or the scale's own label positions when it is empty.
  void CalcLabelPositions(const QFontMetrics& metrics, int L, QList<double>& LabelPositions);
  void CalcLabelPositions(const QFontMetrics& metrics, int L) { CalcLabelPositions(metrics, L, FLabelPos); }
  QString LabelText(double Position) const;
  int MaxLabelWidth(const QFontMetrics& metrics) const;
  // The width of a label text in a font, as QFontMetrics gives it.
  int LabelWidth(const QFontMetrics& metrics, const QString& text) const;
  bool ScaleGrid() const;
  const QList<double>& LabelPos() const { return FLabelPos; }
  // The grid owns the array; the scale only reads it.
  void SetGridPos(const QList<double>* value) { FGridPos = value; }
  // Interface of this area; no caller in the program yet.
  const QList<double>* GridPos() const { return FGridPos; }
  // The grid moved its divisions: the scale changes as after a new range, labels included.
  void GridChanged() { Change(); }

  // Formats and other properties.
  TTextFormat TextFormat() const { return FTextFormat; }
  void SetTextFormat(TTextFormat value);
  uint8_t SigFigures() const { return FSigFigures; }
  void SetSigFigures(uint8_t value) { FSigFigures = value; }
  uint8_t BeforeDot() const { return FBeforeDot; }
  TAxisType AxisType() const { return FAxisType; }
  void SetAxisType(TAxisType value);
  virtual QString GetUnit() const { return FUnit_; }
  void SetUnit_(const QString& value);
  bool ShowUnit() const { return FShowUnit; }
  void SetShowUnit(bool value) { FShowUnit = value; }
  bool ShowBars() const { return FShowBars; }
  void SetShowBars(bool value);
  virtual bool GetEmpty() const { return FEmpty; }
  TObjectOrientation Orientation() const { return FOrientation; }
  TObjectPosition Position() const { return FPosition; }
  TScaleSettings* Settings() const { return FSettings; }
  void SetSettings(const TScaleSettings& value) { FSettings->Assign(value); }
  const QList<TColor>& Colors() const { return FColors; }
  void SetColors(const QList<TColor>& value) { FColors = value; }
  bool RangeFixed() const;
  void SetRangeFixed(bool value);
  double DateTime() const { return FDateTime; }

  bool PhaseCursorsUsed() const { return FPhaseCursorsUsed; }
  void SetPhaseCursorsUsed(bool value);
  double GetPhaseCursorPosition(int n) const { return FPhaseCursorPositions[n & 1]; }
  void SetPhaseCursorPosition(int n, double r);
  double AngleStepSize() const { return FAngleStepSize; }
  void SetAngleStepSize(double value);
  double AngleOffset() const { return FAngleOffset; }
  void SetAngleOffset(double value);
  const QString& AngleUnit() const { return FAngleUnit; }
  void SetAngleUnit(const QString& value);
  virtual void SetOnGetAngleAt(TGetAngleAt value) { FOnGetAngleAt = std::move(value); }
  const TGetAngleAt& OnGetAngleAt() const { return FOnGetAngleAt; }

  // Drawing and sizing. Rectangles name the first pixel beyond their right and bottom edges; the
  // grid rectangle is the part of the bounding one that lines up with the graph's grid.
  virtual void DrawTo(QPainter& ACanvas, const TRect& BoundingRect, const TRect& GridRect,
                      const TScaleSettings* Looks = nullptr, const QList<double>* LabelPositions = nullptr);
  // Labels for the given grid rectangle in a private array; the scale's own stay as they are.
  virtual void PrintTo(QPainter& ACanvas, const TRect& BoundingRect, const TRect& GridRect,
                       const TScaleSettings* Looks = nullptr);
  virtual int RequiredSize(const QFontMetrics& metrics) const { return CalcRequiredSize(metrics); }
  virtual int RequiredBeginSpace(const QFontMetrics& metrics) const;
  virtual int RequiredEndSpace(const QFontMetrics& metrics) const { return RequiredBeginSpace(metrics); }
  int32_t BeginSpace() const { return FBeginSpace; }
  int32_t EndSpace() const { return FEndSpace; }
  // Interface of this area; no caller in the program yet.
  void SetBeginSpace(int32_t value);
  // Interface of this area; no caller in the program yet.
  void SetEndSpace(int32_t value);
  void SetSpaces(int32_t nBeginSpace, int32_t nEndSpace);
  // The client area less the spaces at its ends.
  TRect ClientGridRect() const;
  const TRect& DrawArea() const { return FDrawArea; }
  TMinMax BarBegin() const { return FBarBegin; }
  TMinMax BarEnd() const { return FBarEnd; }
  bool Blinking() const { return FBlinking; }
  virtual void SetBlinking(bool value);
  virtual void FillPopupMenu();
  QMenu* PopupMenu() const { return FPopupMenu; }
  // The range actions: edit the visible window or the full range in a two-value form (values the
  // form cannot read leave the ranges as they were), and toggle the fixed range.
  void EditVisibleRange();
  void EditFullRange();
  void ToggleRangeFixed() { SetRangeFixed(!RangeFixed()); }

  // The control's colour is the background the scale returns to after blinking.
  void SetColor(TColor value);
  virtual bool HasSameUnit(const TCustomScale* Other) const;
  // Subclasses collect their range from their sources here.
  virtual void UpdateRange() {}

  uint32_t LoadFromIFFStream(TIFFStream* aiff, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStream(TIFFStream* aiff, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions) override;

  TScaleNotify OnDestroy;
  TScaleNotify OnAxisTypeChanged;
  TScaleNotify OnAngleStepSizeChanged;
  TScaleNotify OnSizeChanged;

 protected:
  virtual void AxisTypeChanged();
  virtual void AngleStepSizeChanged();
  virtual void TextFormatChanged() { AngleSettingsChanged(); }
  virtual void UnitChanged() {}
  virtual void AngleSettingsChanged() {}
  virtual void DoSizeChanged();
  virtual int CalcRequiredSize(const QFontMetrics& metrics) const;
  virtual void SpacesChanged() {}
  virtual void SizeChanged();
  virtual void CalcDrawArea();
  // Fires the change events, then recomputes the labels and the thickness: a scale grows at once
  // and shrinks only when it is more than 5 pixels too thick.
  void Change() override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  int GetThickness() const { return FOrientation == ooVertical ? width() : height(); }
  void SetThickness(int value);
  // Whether the scale can lay itself out: it stands on a parent that is not loading. A scale
  // refused for a load lays itself out when the load ends.
  bool CanLayOut();
  void LayOutAfterLoading();
  // Stores the type and announces it; the window is not corrected.
  void ApplyAxisType(TAxisType value);
  void SetOrientation(TObjectOrientation value) { FOrientation = value; }
  void SetPosition(TObjectPosition value) { FPosition = value; }
  void SetEmpty(bool value) { FEmpty = value; }
  void SetDateTime(double value) { FDateTime = value; }

  bool FDestroying = false;
  bool FLayOutAfterLoading = false;
  TScaleSettings* FSettings;
  bool FEmpty = true;
  int32_t FBeginSpace = 0;
  int32_t FEndSpace = 0;
  bool FShowBars = true;
  QList<double> FLabelPos;
  const QList<double>* FGridPos = nullptr;
  QList<TColor> FColors;
  void SetBlinkColor(TColor value) { FBlinkColor = value; }
  TMinMax FBarBegin{-1, -1};
  TMinMax FBarEnd{-1, -1};
  TScaleDragState FDragState = dsNone;
  TKXAction* acSetMinMax;
  TKXAction* acSetMinMaxVal;
  TKXAction* actRangeFixed;
  TRect FDrawArea;

 private:
  // Value at a fraction of the full range; a logarithmic axis without a positive maximum maps
  // linearly until its range is positive.
  double ValueAtFraction(double f) const;
  double FractionOfValue(double v) const;
  bool MapsLogarithmically() const { return FAxisType == atLog && FMaxVal > 0; }
  int BarPos(double fraction) const;
  void CreateActions();
  void BlinkTick();

  double FMinVal = -200;
  double FMaxVal = 200;
  uint8_t FSigFigures = 5;
  uint8_t FBeforeDot = 3;
  TTextFormat FTextFormat = tfFixed;
  QString FUnit_;
  bool FShowUnit = true;
  TAxisType FAxisType = atLinear;
  TObjectOrientation FOrientation = ooVertical;
  TObjectPosition FPosition = opLeft;
  bool FPhaseCursorsUsed = false;
  double FPhaseCursorPositions[2] = {0, 0};
  TGetAngleAt FOnGetAngleAt;
  double FAngleStepSize = 0;
  double FAngleOffset = 0;
  QString FAngleUnit;
  double FDateTime = 0;
  int nOldWidth = 0;
  int nOldHeight = 0;
  QTimer* FBlinkTimer = nullptr;
  bool FBlinking = false;
  bool FBlinkOn = false;
  TColor FNormalColor = 0;
  TColor FBlinkColor;
  QMenu* FPopupMenu = nullptr;
  std::unique_ptr<TTextWidthMemo> FLabelWidths;
};

#pragma once
// The axis beside a graph: a full range (MinVal..MaxVal in Unit_) and a visible window inside it
// (Bounds, fractions of the full range, or of its logarithmic distance), mapped on a linear or
// logarithmic axis. Labels go on a choice of the grid's division positions, written in one of
// seven formats with as many digits as one pixel resolves.

#include <QList>
#include <QString>
#include <functional>

#include "core/objects/shared_records.h"
#include "coregui/uibase/custom_min_max.h"
#include "graph/scale_settings.h"
#include "graph/scale_types.h"
#include "objectmodel/routines/rect_routines.h"

class QFontMetrics;
class QPainter;
class QTimer;
class TKXAction;

class TCustomScale : public TCustomMinMax {
  Q_OBJECT

 public:
  using TGetAngleAt = std::function<double(TCustomScale* sender, double rPosition)>;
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
  bool ScaleGrid() const;
  const QList<double>& LabelPos() const { return FLabelPos; }
  // The grid owns the array; the scale only reads it.
  void SetGridPos(const QList<double>* value) { FGridPos = value; }
  const QList<double>* GridPos() const { return FGridPos; }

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
  // Stores the type and announces it; the window is not corrected.
  void ApplyAxisType(TAxisType value);
  void SetOrientation(TObjectOrientation value) { FOrientation = value; }
  void SetPosition(TObjectPosition value) { FPosition = value; }
  void SetEmpty(bool value) { FEmpty = value; }

  bool FDestroying = false;
  TScaleSettings* FSettings;
  bool FEmpty = true;
  int32_t FBeginSpace = 0;
  int32_t FEndSpace = 0;
  bool FShowBars = true;
  QList<double> FLabelPos;
  const QList<double>* FGridPos = nullptr;
  QList<TColor> FColors;
  TMinMax FBarBegin{-1, -1};
  TMinMax FBarEnd{-1, -1};
  TScaleDragState FDragState = dsNone;
  TKXAction* acSetMinMax;
  TKXAction* acSetMinMaxVal;
  TKXAction* actRangeFixed;

 private:
  // Value at a fraction of the full range; a logarithmic axis without a positive maximum maps
  // linearly until its range is positive.
  double ValueAtFraction(double f) const;
  double FractionOfValue(double v) const;
  bool MapsLogarithmically() const { return FAxisType == atLog && FMaxVal > 0; }
  int BarPos(double fraction) const;
  void CreateActions();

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
};

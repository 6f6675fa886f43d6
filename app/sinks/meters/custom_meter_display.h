#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The common base of the meter's displays (segment, gauge, text): value range, unit, caption,
// source resolution, prefix and range switches, source colour, a warning with its sign and hint,
// the colour of the value and the colour settings. Each kind paints itself and computes its own
// minimum size; sizes are given at 96 pixels per inch and scaled to the display's density.

#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "coregui/routines/colour_routines.h"
#include "sinks/meters/meter_display_settings.h"

class QMenu;
class QPainter;
class TKXAction;

enum TMeterDisplayType : uint32_t { mdtSegment = 0, mdtGauge = 1, mdtText = 3 };

class TCustomMeterDisplay : public QWidget {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TCustomMeterDisplay* Sender)>;
  static constexpr TColor kNoColor = -1;

  explicit TCustomMeterDisplay(QWidget* parent = nullptr);
  ~TCustomMeterDisplay() override;

  virtual double GetValue() const = 0;
  virtual void SetValue(double value);
  // Interface of this area; no caller in the program yet.
  virtual QString GetDisplayStr() const { return {}; }
  // The base shows no text: the value becomes NaN.
  virtual void SetDisplayStr(const QString& value);

  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  const QString& ValueUnit() const { return FValueUnit; }
  virtual void SetValueUnit(const QString& value);
  const QString& Warning() const { return FWarning; }
  virtual void SetWarning(const QString& value);
  int32_t Resolution() const { return FResolution; }
  virtual void SetResolution(int32_t value);
  bool AutoPrefix() const { return FAutoPrefix; }
  virtual void SetAutoPrefix(bool value);
  bool AutoRange() const { return FAutoRange; }
  virtual void SetAutoRange(bool value);
  // Interface of this area; no caller in the program yet.
  TColor SourceColor() const { return FSourceColor; }
  virtual void SetSourceColor(TColor value);
  // The display's own colour of the value; kNoColor follows the source, then the default.
  TColor DisplayColor() const { return FDisplayColor; }
  virtual void SetDisplayColor(TColor value);

  double MinValue() const { return FMinValue; }
  double MaxValue() const { return FMaxValue; }
  // Equal ends are widened by 1e-12 so the range never becomes empty here.
  void SetMinValue(double value);
  void SetMaxValue(double value);
  virtual void SetMinMaxValue(double dMin, double dMax);

  TCustomMeterDisplaySettings* Settings() const { return FSettings.get(); }
  // Accepted and ignored: callers change the settings with Assign.
  void SetSettings(TCustomMeterDisplaySettings*) {}
  TColor CurrentColor() const { return FCurrentColor; }
  uint32_t DisplayType() const { return FDisplayType; }

  // Minimum size of the display, kept apart from the widget's so it is our own arithmetic.
  int32_t MinWidth() const { return FMinWidth; }
  int32_t MinHeight() const { return FMinHeight; }
  // Interface of this area; no caller in the program yet.
  int32_t MaxHeight() const { return FMaxHeight; }
  // A minimum above the maximum raises the maximum; 0 means no maximum.
  void SetMinSize(int32_t width, int32_t height);
  void SetMaxHeight(int32_t value);

  // The drawing scale: the smaller of the width and height ratios to the minimum size, in
  // single precision; 1 while either minimum is 0.
  float GetScale() const;

  int32_t PixelsPerInch() const { return FPixelsPerInch; }
  // The inherited rescaling: the density changes and the minimum size follows.
  virtual void ScaleForPPI(int32_t ppi);
  // Value at 96 pixels per inch at the display's density, halves to even.
  int32_t Scaled(int32_t value) const;
  // Pixel height of a font of the given point size at the display's density.
  int32_t FontPixels(int32_t points) const;

  // The minimum size is only known once the window exists: creating it computes the size.
  void CreateWnd();
  bool WindowExists() const { return FWindowExists; }
  virtual void UpdateMinSize() {}
  virtual void UpdateCurrentColor();
  // Adds the display's own entries below a menu.
  virtual void FillPopupMenu(QMenu* menu);

  const QRegion& WarningRegion() const { return FWarningRegion; }
  // Tooltip text under a point: the warning inside the sign, else empty.
  void UpdateHintAt(const QPoint& pos);

  TNotifyEvent OnMinSizeChanged;
  TNotifyEvent OnCurrentColorChanged;

 protected:
  // The margin and the caption's point size of every kind's layout, at 96 pixels per inch.
  static constexpr int32_t kMargin = 4;
  static constexpr int32_t kCaptionPoints = 10;

  void SetCurrentColor(TColor value);
  void SetWarningRegion(const QRegion& region);
  // Widens the range to x when AutoRange is on; never narrows it.
  void AdjustAutoRange(double x);
  // DisplayColor, else SourceColor, else the settings' default colour.
  TColor OwnColor() const;
  QFont BoldFont(int32_t points) const;
  // The filled background and the rounded frame every kind shares.
  void PaintFrame(QPainter& painter, TColor penColor) const;
  // The sign at (X, Y) with the given size and its region, or no region without a warning.
  void PaintWarning(QPainter& painter, int X, int Y, int Size);
  // Runs a colour entry: tag 0 follows the source, tag 1 asks for a colour of the display's own.
  void ColorActionExecute(int tag);
  // Creates the two colour actions of a kind.
  void CreateColorActions(TKXAction*& source, TKXAction*& custom);
  // Appends the colour submenu with its checks set.
  void AddColorSubmenu(QMenu* menu, TKXAction* source, TKXAction* custom);
  void paintEvent(QPaintEvent* event) override;
  virtual void Paint(QPainter& painter);
  void mouseMoveEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

  std::unique_ptr<TCustomMeterDisplaySettings> FSettings;
  uint32_t FDisplayType = mdtSegment;
  TColor FDisplayColor = kNoColor;

 private:
  double FMinValue = 0;
  double FMaxValue = 0;
  int32_t FResolution = 0;
  QString FCaption;
  QString FValueUnit;
  TColor FSourceColor = 0;
  bool FAutoPrefix = false;
  bool FAutoRange = true;
  QString FWarning;
  QRegion FWarningRegion;
  TColor FCurrentColor = 0;
  int32_t FMinWidth = 10;
  int32_t FMinHeight = 10;
  int32_t FMaxHeight = 0;
  int32_t FPixelsPerInch = 96;
  bool FWindowExists = false;
};

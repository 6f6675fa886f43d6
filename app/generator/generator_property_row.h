#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A generator value as an instrument display: a caption tag on the left, a seven-segment value
// whose digits the user steps, and a large unit with its SI prefix on the right, in the colours
// of the generator colour scheme.

#include "ui/generator_display_settings.h"

#include <QWidget>

#include <functional>

class QLabel;
class TRoundLabel;
class TUpDownSegmentDisplay;

class TGeneratorPropertyRow : public QWidget {
  Q_OBJECT

 public:
  using TRowEvent = std::function<void(TGeneratorPropertyRow* row)>;

  explicit TGeneratorPropertyRow(QWidget* parent = nullptr);

  // A unit that is the same unit as the present one changes nothing.
  const QString& Unit() const { return FUnit; }
  void SetUnit(const QString& value);
  // Interface of this area; no caller in the program yet.
  const QString& UnitPrefix() const { return FUnitPrefix; }
  void SetUnitPrefix(const QString& value);
  // Always true while there is a prefix.
  bool UnitPrefixPossible() const { return FUnitPrefixPossible || !FUnitPrefix.isEmpty(); }
  void SetUnitPrefixPossible(bool value);
  // The width the unit label needs: room for a prefix where one is possible.
  int UnitWidth() const { return FUnitWidth; }
  // Interface of this area; no caller in the program yet.
  int UnitWidthMin() const { return FUnitWidthMin; }
  void SetUnitWidthMin(int value);
  QString Description() const;
  void SetDescription(const QString& value);
  const TLCDColors& LCDColors() const { return FLCDColors; }
  void SetLCDColors(const TLCDColors& value);
  int BorderTopSize() const { return FBorderTopSize; }
  void SetBorderTopSize(int value) { FBorderTopSize = value; }

  TUpDownSegmentDisplay* Display() const { return FDisplay; }
  TRoundLabel* DescriptionLabel() const { return FDescriptionLabel; }
  QLabel* UnitLabel() const { return FUnitLabel; }
  // The display's width for its height, digits and gaps.
  int DisplayWidth() const;
  // Whether the one layout after the first show has run.
  bool LaidOut() const { return FCreated; }

  TRowEvent OnUnitWidthChanged;
  TRowEvent OnDescriptionClick;
  TRowEvent OnVisibleChanged;

  void setVisible(bool visible) override;

 protected:
  virtual void DescriptionClick();
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void LayoutAfterCreation();
  void PlaceControls();
  void UpdateMinimumWidth();
  void UpdateUnitText();
  void ApplyColors();

  bool FCreated = false;
  bool FLayoutQueued = false;
  QString FUnit = QStringLiteral("?");
  QString FUnitPrefix;
  bool FUnitPrefixPossible = true;
  int FUnitWidth = 0;
  int FUnitWidthMin = 0;
  int FBorderTopSize = 0;
  TLCDColors FLCDColors;
  TRoundLabel* FDescriptionLabel;
  TUpDownSegmentDisplay* FDisplay;
  QLabel* FUnitLabel;
};

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The frame that shows and edits one trigger's properties: the kind list on the left, the value
// rows standing beside a drawn symbol of the kind in the middle, the description above them and
// the explanation picture on the right. It holds values only; a driver fills it inside an update
// bracket and listens to OnChanged.

#include "instrumentui/triggerframes/trigger_properties_values.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPainter;
class QToolButton;

// One value row: a label, an edit and its down and up steppers; condition times also show a
// frequency beside them.
struct TTriggerValueRow {
  QWidget* Panel = nullptr;
  QLabel* Label = nullptr;
  QLineEdit* Edit = nullptr;
  QToolButton* Down = nullptr;
  QToolButton* Up = nullptr;
  QLabel* Inverse = nullptr;
};

class TTriggerPropertiesFrame : public QWidget {
 public:
  explicit TTriggerPropertiesFrame(QWidget* AOwner = nullptr);
  ~TTriggerPropertiesFrame() override;

  TTriggerPropertiesValues& Values() { return FValues; }
  const TTriggerPropertiesValues& Values() const { return FValues; }
  void BeginUpdate() { FValues.BeginUpdate(); }
  void EndUpdate() { FValues.EndUpdate(); }
  std::function<void()>& OnChanged() { return FValues.OnChanged; }

  int32_t HelpContext() const { return 0; }

  // n pixels at 96 dots per inch on this frame's screen.
  int Scale(int n) const;
  void ArrangeLabelColumn();
  void ArrangeRows();
  void UpdateSymbolConstraints();
  void UpdateExplanation();
  // Where the symbol's drawing starts across the paint box.
  int SymbolLeft() const;
  int LevelModeRowHeight() const;
  int BottomRowsHeight() const;

  QListWidget* lvKind = nullptr;
  QWidget* pnlMain = nullptr;
  QWidget* pnlTop = nullptr;
  QLabel* lblDescription = nullptr;
  QWidget* pbSymbol = nullptr;
  QWidget* pnlRight = nullptr;
  QLabel* imgExplanation = nullptr;
  TTriggerValueRow Level1, Level2, Hysteresis1, Hysteresis2, HysteresisLevel1, HysteresisLevel2, ConditionTime1,
      ConditionTime2;
  QWidget* pnlLevelMode = nullptr;
  QLabel* lblLevelMode = nullptr;
  QComboBox* cbLevelMode = nullptr;
  QWidget* pnlCondition = nullptr;
  QLabel* lblCondition = nullptr;
  QComboBox* cbCondition = nullptr;
  QCheckBox* chkAutoLevel = nullptr;
  QCheckBox* chkAutoHysteresis = nullptr;
  QToolButton* btnHysteresisLock = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  TTriggerValueRow CreateRow(const char* name, bool hasLabel, bool hasInverse);
  QWidget* CreateChoiceRow(const char* name, QLabel*& label, QComboBox*& combo);
  void ConnectEdit(QLineEdit* edit, std::function<void()> commit);
  void ConnectSteppers(const TTriggerValueRow& row, std::function<void(bool up)> step);
  void Show(TTriggerShown what);
  void FillKinds();
  void SelectKind();
  void FillLevelModes();
  void FillConditions();
  void SelectComboData(QComboBox* combo, int value);
  void UpdateRowVisibility();
  void UpdateConditionTimeLabels();
  void PlaceRow(QWidget* panel, int y, const QLineEdit* edit);
  void LayoutMain();
  void PaintSymbol(QPainter& canvas) const;
  void SymbolDoubleClicked(const QPoint& at);

  TTriggerPropertiesValues FValues;
  std::array<QListWidgetItem*, 15> FListItems{};
  bool FFilling = false;
};

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The filter panel above the grid: the single- and multi-line filter fields, the column choice,
// the Lua, regular-expression and multi-line boxes, the clear, snippets, apply and history
// buttons, and the feedback colours. Typing alone does not filter: Enter, the apply and clear
// buttons and the history commit the text.

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class TDataGridFilter;
class TDataGridRows;
class TFilterTableSplitter;
struct TFilterSettings;

class TDataGridFilterPanel : public QWidget {
 public:
  TDataGridFilterPanel(TDataGridFilter& filter, TDataGridRows& rows, QWidget* parent);

  QLineEdit* FilterText() const { return FEdit; }
  QPlainTextEdit* MultiLineText() const { return FMemo; }
  QComboBox* FilterColumn() const { return FColumn; }
  QCheckBox* ExpressionBox() const { return FLua; }
  QCheckBox* RegularExpressionBox() const { return FRegEx; }
  QCheckBox* MultiLineBox() const { return FMultiLine; }
  QToolButton* ClearButton() const { return FClear; }
  QToolButton* SnippetsButton() const { return FAdd; }
  QToolButton* ApplyButton() const { return FApply; }
  QToolButton* HistoryButton() const { return FHistoryButton; }
  // Made anew at every opening.
  QMenu* HistoryMenu() const { return FHistoryMenu; }

  // Enter in the single-line field, and the apply button.
  void Commit();
  void ClearText();
  // The panel shows the filter's settings (a stored or chosen filter).
  void ShowSettings(const TFilterSettings& settings);
  void FillHistoryMenu();
  void UpdateFilterControls();
  void UpdateFilterFeedback();
  void FillColumns();
  // A snippet at the caret of the filter editor: a first blank marks where the caret goes, a
  // several-line snippet switches to the multi-line field and keeps the caret line's indent.
  void InsertSnippet(const QString& snippet);
  // The text of a menu caption: control characters as blanks, at most 150 characters.
  static QString FilterCaption(const QString& text);
  // The bar below the panel that shows with the multi-line field and sets the panel's height.
  void SetSplitter(TFilterTableSplitter* splitter);
  // The multi-line field follows the panel's bottom edge.
  void SetPanelHeight(int height);

  // How long a hint stays while the mouse is over a text field.
  static constexpr int kFieldHintPause = 10000000;

  // Snippets button; the frame opens the window.
  std::function<void()> OnSnippets;

 private:
  // The text from the single-line field to the multi-line one, or back.
  void MoveText(bool toMemo);
  bool TryUpdateFilterText();
  bool TryUpdateFilterMode();
  void TryUpdateFilterHistory();
  void UpdateFilterClearControl();
  void Refilter();
  void PinActive();
  void PinActiveToSettings();
  void DeleteActive();
  QString VisibleText() const;
  QString FilterHint() const;
  void ApplyPanelHeight(bool memo);
  bool eventFilter(QObject* watched, QEvent* event) override;

  TDataGridFilter& FFilter;
  TDataGridRows& FRows;
  QLineEdit* FEdit;
  QPlainTextEdit* FMemo;
  QComboBox* FColumn;
  QCheckBox *FLua, *FRegEx, *FMultiLine;
  QToolButton *FClear, *FAdd, *FApply, *FHistoryButton;
  QMenu* FHistoryMenu;
  TFilterTableSplitter* FSplitter = nullptr;
  int FMemoHeight;
  int FSavedHintHidePause = -1;
};

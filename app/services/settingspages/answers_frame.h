#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page of the remembered answers of questions (INI section "Answers"): each row
// shows a question and the answer kept for it; removed rows are asked again once the window's OK
// has saved the page.

#include "coregui/uibase/settings_frame.h"

#include <QStringList>

class QToolButton;
class QTreeWidget;

// The text of a dialog's modal result as a remembered answer.
QString ModalResultText(int32_t result);

class TAnswersFrame : public TSettingsFrame {
  Q_OBJECT

 public:
  explicit TAnswersFrame(QWidget* parent = nullptr);

  // Interface of this area; no caller in the program yet.
  QTreeWidget* AnswerTree() const { return FAnswerTree; }
  QToolButton* RemoveButton() const { return btRemove; }
  // Drops the checked rows.
  void RemoveChecked();
  // Checks every row when none is checked, else unchecks them all.
  void ToggleAllChecks();

 protected:
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;

 private:
  QTreeWidget* FAnswerTree;
  QToolButton* btRemove;
  // One "key=value" line per row, in row order.
  QStringList FAnswerSection;
};

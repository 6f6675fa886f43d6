#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal chooser of J1939 parameters: the chooser frame with OK and Cancel. After OK,
// SelectedPairs holds the (PGN, SPN) pairs of the checked rows in the order they were checked.

#include "buselements/j1939/j1939_database.h"

#include <QDialog>

#include <vector>

class QPushButton;
class TJ1939SPNSelectFrame;

class TJ1939SPNForm : public QDialog {
 public:
  // EJ1939Database when the parameter database cannot be opened.
  explicit TJ1939SPNForm(QWidget* AOwner = nullptr);

  static bool DatabasePresent();

  // Interface of this area; no caller in the program yet.
  bool MultiSelect() const;
  void SetMultiSelect(bool value);
  const std::vector<TJ1939Pair>& SelectedPairs() const { return FSelectedPairs; }

  TJ1939SPNSelectFrame* J1939SPNSelectFrame1 = nullptr;
  QWidget* pnlBottom = nullptr;
  QPushButton* btOK = nullptr;
  QPushButton* btCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::vector<TJ1939Pair> FSelectedPairs;
};

// Shows the form through the dialog presenter; true when it closed with OK.
bool ExecuteJ1939SPNForm(TJ1939SPNForm& form);

// Asks for an INI definition file of J1939 parameters; empty when the user cancels.
QString AskForSPNDefinitionFile();

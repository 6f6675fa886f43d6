#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The chooser of J1939 parameters: a filter line, the preferred-groups box, the grid of groups
// and parameters with check boxes, and the description of the current row. It reads the
// program's parameter database, or in temporary mode a private in-memory one.

#include "buselements/j1939/j1939_database.h"

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QTableView;
class QTextEdit;
class QTimer;
class TJ1939SPNModel;

class TJ1939SPNSelectFrame : public QWidget {
 public:
  // Opens the parameter database; EJ1939Database when it cannot.
  explicit TJ1939SPNSelectFrame(QWidget* AOwner = nullptr);
  ~TJ1939SPNSelectFrame() override;

  static bool DatabasePresent() { return TJ1939Database::DatabasePresent(); }

  std::vector<uint32_t>& PreferredPGNs() { return FPreferredPGNs; }
  bool TemporaryDatabase() const { return FTemporaryDatabase; }
  void SetTemporaryDatabase(bool value);
  // The rows for the filter text and the box; a failure is shown once and keeps the rows.
  void RefreshQuery();

  TJ1939Database dbJ1939;
  TJ1939SPNModel* Model = nullptr;
  QWidget* pnlTop = nullptr;
  QCheckBox* chkOnlyPreferred = nullptr;
  QLabel* lblFilter = nullptr;
  QLineEdit* edtFilter = nullptr;
  QWidget* pnlBottom = nullptr;
  QTableView* grdSPNs = nullptr;
  QSplitter* Splitter2 = nullptr;
  QTextEdit* mmDescription = nullptr;
  QTimer* tmFilter = nullptr;

 private:
  void ShowCurrentDescription();

  std::vector<uint32_t> FPreferredPGNs;
  bool FTemporaryDatabase = false;
};

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The service window of an instrument's debug values: view, edit, step, save to an INI file and
// load back. Every change goes to the instrument, and the value it took is shown.

#include "coregui/uibase/own_form.h"

#include <cstdint>

class QCheckBox;
class QTableWidget;
class QToolBar;

class TLibKorvexDebugFrm : public TOwnForm {
  Q_OBJECT

 public:
  explicit TLibKorvexDebugFrm(QWidget* parent = nullptr);
  // Stores the placement and "AutoLoad".
  ~TLibKorvexDebugFrm() override;

  uint32_t DeviceHandle() const { return FDeviceHandle; }
  void SetDeviceHandle(uint32_t value);

  void RefreshValues();
  // Shortest device name, "_", serial number, ".ini"; relative to the current folder.
  QString DefaultFileName() const;
  void LoadValues(const QString& fileName);
  // Replaces the whole file.
  void SaveValues(const QString& fileName);
  // Sends the typed text of the row's value to the instrument; a failure is shown as a message.
  void ValueListEditorValidate(int row, const QString& text);

  QTableWidget* ValueListEditor;
  QCheckBox* chkAutoLoad;
  QToolBar* FToolbar;
  TKXAction* FAcLoad;
  TKXAction* FAcSave;
  TKXAction* FAcSaveAs;
  TKXAction* FAcRefresh;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetRowValue(int row, int64_t value);
  bool StepValue(int key);
  void acLoadExecute();
  void acSaveAsExecute();
  // Runs an action, showing what it raises.
  template <class F>
  void Guarded(F&& action);

  uint32_t FDeviceHandle = 0;
};

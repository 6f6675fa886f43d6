#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog with a description text and a check box below the file list, for files that
// are saved with a description and one option.

#include <QFileDialog>

class QCheckBox;
class QPlainTextEdit;

class TCheckSaveDialog : public QFileDialog {
  Q_OBJECT

 public:
  explicit TCheckSaveDialog(QWidget* parent = nullptr);

  // Read and written on the controls themselves.
  // Interface of this area; no caller in the program yet.
  QString CheckText() const;
  void SetCheckText(const QString& value);
  bool Checked() const;
  void SetChecked(bool value);
  QString Description() const;
  void SetDescription(const QString& value);
  // Kept for callers; the description is shown in any case.
  bool ShowDescription() const { return FShowDescription; }
  void SetShowDescription(bool value) { FShowDescription = value; }

  QPlainTextEdit* DescriptionMemo() const { return FDescriptionMemo; }
  QCheckBox* CheckBox() const { return FCheck; }

 protected:
  // Escape in the description cancels the dialog instead of being typed.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPlainTextEdit* FDescriptionMemo;
  QCheckBox* FCheck;
  bool FShowDescription = false;
};

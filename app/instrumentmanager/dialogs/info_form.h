#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal window that shows a text, such as an instrument's information lines, in a
// read-only field with OK below it; Escape closes it. Ctrl+C and Ctrl+Insert copy the
// selection, Ctrl+A selects everything.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QWidget;

class TInfoForm : public QDialog {
  Q_OBJECT

 public:
  explicit TInfoForm(QWidget* parent = nullptr);

  QWidget* pnlBottom;
  QPushButton* btOK;
  QPushButton* btCancel;  // out of sight: only Escape reaches it
  QPlainTextEdit* mmInfo;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void pnlBottomResize();
};

// Shows the text in the window under the instrument-information caption; nothing for no text.
void ShowInstrumentInfo(QWidget* owner, const QString& text);

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Asks the user to pick one of a few texts, each a radio button; OK stays disabled until one
// is picked. The window fits its options and keeps its height.

#include <QDialog>
#include <QStringList>

#include <vector>

class QPushButton;
class QRadioButton;
class QWidget;

class TRadioForm : public QDialog {
  Q_OBJECT

 public:
  explicit TRadioForm(const QStringList& options, QWidget* parent = nullptr);

  // The index of the picked option, -1 while none is picked.
  int32_t CurrentIndex() const { return FCurrentIndex; }
  QRadioButton* Option(int32_t index) const { return FOptions.at(size_t(index)); }

  QWidget* Panel1;
  QPushButton* btOK;
  QPushButton* btCancel;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormShow();
  void Panel1Resize();
  void LayOutOptions();

  std::vector<QRadioButton*> FOptions;
  int32_t FCurrentIndex = -1;
};

// The index of the option picked and confirmed, -1 when the window was cancelled or closed.
int32_t ChooseOption(const QStringList& options, const QString& caption, QWidget* parent = nullptr);

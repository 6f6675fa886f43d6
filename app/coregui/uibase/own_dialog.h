#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of the program's dialogs: a content area above a bottom panel with the always-on-top
// box, a help button and a close button. A dialog starts in front of the main window; modal ones
// run through the dialog presenter, modeless tool dialogs are shown and free nothing on close.

#include <QDialog>

class QCheckBox;
class QPushButton;
class QVBoxLayout;
class TPNGImageList;

class TOwnDialog : public QDialog {
 public:
  explicit TOwnDialog(QWidget* owner = nullptr);

  // The area above the bottom panel that derived dialogs fill.
  QWidget* Content() const { return FContent; }
  QVBoxLayout* ContentLayout() const { return FContentLayout; }
  QWidget* pnlBottom = nullptr;
  QPushButton* btClose = nullptr;
  QPushButton* btHelp = nullptr;
  QCheckBox* chkAlwaysOnTop = nullptr;
  int32_t HelpContext() const { return FHelpContext; }
  void SetHelpContext(int32_t value) { FHelpContext = value; }
  bool AlwaysOnTop() const;
  void SetAlwaysOnTop(bool value);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* FContent = nullptr;
  QVBoxLayout* FContentLayout = nullptr;
  int32_t FHelpContext = 0;
};

// The icons of the tool dialogs: the main image set at 24 pixels scaled to the screen, one list
// for the process, made on first use.
TPNGImageList* GetOwnDialogImages();

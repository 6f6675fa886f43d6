#pragma once
// The base of the program's dialogs: a content area above a bottom panel with the always-on-top
// box, a help button and a close button. It stays in front of the main window from the start and
// frees itself when closed, as every own window does.

#include "coregui/uibase/own_form.h"

class QCheckBox;
class QPushButton;
class QVBoxLayout;
class TPNGImageList;

class TOwnDialog : public TOwnForm {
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

 private:
  QWidget* FContent = nullptr;
  QVBoxLayout* FContentLayout = nullptr;
};

// The icons of the tool dialogs: the main image set at 24 pixels scaled to the screen, one list
// for the process, made on first use.
TPNGImageList* GetOwnDialogImages();

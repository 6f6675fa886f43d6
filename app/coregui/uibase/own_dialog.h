#pragma once
// The base of the program's dialogs: a content area above a bottom panel with a close button
// and a help button. Modeless tool dialogs derive from it; closing frees nothing by itself.

#include <QDialog>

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
  int32_t HelpContext() const { return FHelpContext; }
  void SetHelpContext(int32_t value) { FHelpContext = value; }

 private:
  QWidget* FContent = nullptr;
  QVBoxLayout* FContentLayout = nullptr;
  int32_t FHelpContext = 0;
};

// The icons of the tool dialogs: the main image set at 24 pixels scaled to the screen, one list
// for the process, made on first use.
TPNGImageList* GetOwnDialogImages();

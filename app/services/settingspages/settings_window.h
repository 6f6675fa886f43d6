#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window: a tree of settings pages beside the frame of the page shown. The root
// page's sub-pages are the tree's top-level nodes; the root page's own frame shows when no node
// is focused, and a root without sub-pages hides the tree (a one-page dialog). A page's frame is
// made when the page is first shown and lives until the tree is replaced, so OK, Apply and Cancel
// act on every page visited; a page without a frame class shows links to its sub-pages.
//
// The first run shows the window with the update page alone and the OK button in the place of
// the hidden Apply button.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TMemIniFile;
class TSettingsFrame;
class TSettingsPage;
class TSettingsPageTree;

enum TFrameSaveMode { fsAll = 0, fsActive = 1 };

class TSettingsWindow : public QDialog {
  Q_OBJECT

 public:
  using TFrameEvent = std::function<void(TSettingsFrame* frame)>;

  // An empty window; give it its INI and its root page before it is shown.
  explicit TSettingsWindow(QWidget* owner = nullptr);
  ~TSettingsWindow() override;

  TMemIniFile* IniFile() const { return FIniFile; }
  void SetIniFile(TMemIniFile* ini) { FIniFile = ini; }
  // Takes the tree, drops the frames of the previous one and returns the previous root page.
  std::unique_ptr<TSettingsPage> SetRootPage(std::unique_ptr<TSettingsPage> root);
  TSettingsPage* RootPage() const { return FRootPage.get(); }

  TFrameSaveMode FrameSaveMode() const { return FFrameSaveMode; }
  void SetFrameSaveMode(TFrameSaveMode mode) { FFrameSaveMode = mode; }
  // When set, the frame left is saved into an empty INI that the next frame shown loads from.
  bool TransferSettings() const { return FTransferSettings; }
  void SetTransferSettings(bool value) { FTransferSettings = value; }

  // The page of the focused node; null while the root page's frame is shown.
  // Interface of this area; no caller in the program yet.
  TSettingsPage* ActivePage() const;
  // Selects the page's node, at the first show when the window is not shown yet; a page not in
  // the tree does nothing.
  void SetActivePage(TSettingsPage* page);
  TSettingsFrame* ActiveFrame() const { return FActiveFrame; }
  // The help topic of the frame shown.
  int32_t HelpContext() const { return FHelpContext; }
  // Shows the page as the user's choice would (the root page for the root) and returns its frame.
  TSettingsFrame* ShowPage(TSettingsPage* page);
  // The page's frame when it has been made.
  TSettingsFrame* FrameOf(const TSettingsPage* page) const;

  QTreeWidget* PageTree() const;
  QPushButton* OkButton() const { return FOkButton; }
  QPushButton* CancelButton() const { return FCancelButton; }
  QPushButton* ApplyButton() const { return FApplyButton; }
  QPushButton* ResetButton() const { return FResetButton; }

  void ApplyClick();
  void ResetClick();
  void accept() override;
  void reject() override;

  // Called with a frame just made, named and given the INI, before it loads.
  TFrameEvent FOnFrameCreated;
  // Called with a frame whose values were just applied or saved.
  TFrameEvent FOnFrameApply;
  TFrameEvent FOnFrameSave;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct TPageFrame {
    TSettingsPage* page;
    TSettingsFrame* frame;
  };
  void AddTreeItems(TSettingsPage* page, QTreeWidgetItem* parent);
  QTreeWidgetItem* ItemOf(const TSettingsPage* page) const;
  void FirstShow();
  void ActivateItem(QTreeWidgetItem* item);
  // The frame of the page's class; the link frame for a page without one, or with links set.
  TSettingsFrame* CreatePageFrame(TSettingsPage* page, QTreeWidgetItem* item, bool links = false);
  void DropFrames();
  // Tab reaches the active frame's controls before the buttons below them.
  void PutButtonsAfterActiveFrameInTabOrder();
  // The frames the buttons act on: every frame made, or the active one alone.
  std::vector<TSettingsFrame*> ButtonFrames() const;
  void FrameCanApplyChanged(TSettingsFrame* frame);
  void FrameValidChanged(TSettingsFrame* frame);
  // Runs an operation on the frames; an error is reported and leaves the window open.
  bool Guarded(const std::function<void()>& operation);

  TMemIniFile* FIniFile = nullptr;
  std::unique_ptr<TSettingsPage> FRootPage;
  TSettingsFrame* FActiveFrame = nullptr;
  std::vector<TPageFrame> FFrames;
  bool FFormShowing = false;
  bool FFocusRoot = false;
  QTreeWidgetItem* FItemToFocus = nullptr;
  TFrameSaveMode FFrameSaveMode = fsAll;
  bool FTransferSettings = false;
  int32_t FHelpContext = 0;
  QSplitter* FSplitter = nullptr;
  TSettingsPageTree* FTree = nullptr;
  QWidget* FFrameArea = nullptr;
  QPushButton* FOkButton = nullptr;
  QPushButton* FCancelButton = nullptr;
  QPushButton* FApplyButton = nullptr;
  QPushButton* FResetButton = nullptr;
};

// The first-run question about update checks and usage statistics, through the dialog
// presenter; on OK the INI file is written. True when it was accepted.
bool ShowFirstRunSettings(TMemIniFile& ini, uint32_t captionId);

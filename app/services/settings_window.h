#pragma once
// The settings window: a tree of settings pages beside the page shown. A page's frame is made
// from the frame registry when the page is first shown; it loads from the window's INI and
// reports its applies and saves through the window's two hooks. OK applies and saves every
// frame made so far, Apply applies the page shown, Cancel cancels them all.
//
// The first run shows the window with the update page alone and the OK button in the place of
// the hidden Apply button.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TMemIniFile;
class TSettingsFrame;
class TSettingsPage;

class TSettingsWindow : public QDialog {
  Q_OBJECT

 public:
  using TFrameEvent = std::function<void(TSettingsFrame* frame)>;

  // A window with a page tree; give it its INI and its root page before it is shown.
  explicit TSettingsWindow(QWidget* owner = nullptr);
  // A window of one page, owned by the window, on the caller's INI.
  TSettingsWindow(TSettingsFrame* page, TMemIniFile& ini, const QString& caption, QWidget* parent = nullptr);
  ~TSettingsWindow() override;

  TMemIniFile* IniFile() const { return FIniFile; }
  void SetIniFile(TMemIniFile* ini) { FIniFile = ini; }
  // Takes the tree and shows its first page (the root when it has none).
  void SetRootPage(std::unique_ptr<TSettingsPage> root);
  TSettingsPage* RootPage() const { return FRootPage.get(); }

  // Shows a page of the tree, making its frame on first show; the page's frame, null for a
  // grouping page.
  TSettingsFrame* ShowPage(TSettingsPage* page);
  TSettingsPage* CurrentPage() const { return FCurrentPage; }
  // The page's frame when it has been made.
  TSettingsFrame* FrameOf(const TSettingsPage* page) const;
  // The frame of the single-page window.
  TSettingsFrame* Page() const;

  QTreeWidget* PageTree() const { return FTree; }
  QPushButton* ApplyButton() const { return FApplyButton; }

  // Applies the page shown (the Apply button).
  void ApplyCurrent();
  void accept() override;
  void reject() override;

  // Called with a frame whose values were just applied or saved.
  TFrameEvent FOnFrameApply;
  TFrameEvent FOnFrameSave;

 private:
  struct TPageFrame {
    TSettingsPage* page;
    TSettingsFrame* frame;
  };
  void BuildLayout(bool withTree);
  void AddTreeItems(TSettingsPage* page, QTreeWidgetItem* parent);
  void AddFrame(TSettingsPage* page, TSettingsFrame* frame);
  void UpdateApplyButton();
  // Runs an operation on the frames; an error is reported and leaves the window open.
  bool Guarded(const std::function<void()>& operation);

  TMemIniFile* FIniFile = nullptr;
  std::unique_ptr<TSettingsPage> FRootPage;
  TSettingsPage* FCurrentPage = nullptr;
  std::vector<TPageFrame> FFrames;
  QTreeWidget* FTree = nullptr;
  QStackedWidget* FStack = nullptr;
  QLabel* FGroupingView = nullptr;
  QPushButton* FApplyButton = nullptr;
};

// The first-run question about update checks and usage statistics, through the dialog
// presenter; on OK the INI file is written. True when it was accepted.
bool ShowFirstRunSettings(TMemIniFile& ini, uint32_t captionId);

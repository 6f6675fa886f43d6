#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview window: the pages of a printer shown by Qt's preview widget, small pictures
// of all pages beside it (a click on one shows that page), and one fixed row of tool bars for the
// owner's print commands, page navigation, zoom and paper orientation. When the user turns the
// paper, the preview redraws turned and then tells the owner.

#include <QDialog>
#include <QHash>
#include <QPageLayout>

#include <array>
#include <functional>
#include <memory>

class QPrintPreviewWidget;
class QPrinter;
class QToolBar;
class TPNGImageList;

class TPreviewForm : public QDialog {
  Q_OBJECT

 public:
  // The preview draws on printer, which stays the caller's.
  TPreviewForm(QWidget* owner, QPrinter* printer);
  ~TPreviewForm() override;

  QPrintPreviewWidget* PrintPreview = nullptr;
  // The same pages drawn small on a printer of its own at screen resolution, with the paper of
  // the preview's printer, redrawn whenever the preview's pages are. Both ask the owner to draw
  // through the preview's paintRequested, each with its own printer.
  QPrintPreviewWidget* ThumbnailPreview = nullptr;
  // Empty; the owner puts its print commands on it.
  QToolBar* FPrintToolbar = nullptr;
  // Called when the user turned the paper: the printer is turned, the pages are drawn after it.
  std::function<void()> OnOrientationChanged;

  // By tag: first, previous, next and last page; whole page, page width and page height; portrait
  // and landscape.
  QAction* NaviAction(int tag) const { return FNaviActions.at(tag); }
  QAction* ZoomAction(int tag) const { return FZoomActions.at(tag); }
  QAction* OrientationAction(int tag) const { return FOrientationActions.at(tag); }
  QAction* PortraitAction() const { return FOrientationActions[0]; }
  QAction* LandscapeAction() const { return FOrientationActions[1]; }
  QWidget* MainDock() const { return FMainDock; }
  QToolBar* NaviToolbar() const { return FNaviToolbar; }
  QToolBar* LayoutToolbar() const { return FLayoutToolbar; }

 protected:
  virtual void DoOrientationChanged();
  void showEvent(QShowEvent* event) override;

 private:
  void BuildToolbars();
  void BuildNavigation();
  void BuildLayout();
  void BuildThumbnails();
  QAction* NewAction(QToolBar* toolbar, int image, uint32_t caption);
  void UpdateIcons();
  void ZoomToPageHeight();
  void ChangeOrientation(QPageLayout::Orientation orientation);
  void UpdateControls();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QPrinter* FPrinter;
  // A printer's previews keep their pages in it, so the strip cannot share the preview's.
  std::unique_ptr<QPrinter> FThumbnailPrinter;
  QWidget* FMainDock = nullptr;
  QToolBar* FNaviToolbar = nullptr;
  QToolBar* FLayoutToolbar = nullptr;
  TPNGImageList* FToolImages = nullptr;
  std::array<QAction*, 4> FNaviActions{};
  std::array<QAction*, 3> FZoomActions{};
  std::array<QAction*, 2> FOrientationActions{};
  // Each action's image in the tool images.
  QHash<QAction*, int> FImageIndexes;
  bool FDrawingThumbnails = false;
  bool FPagesRedrawn = false;
};

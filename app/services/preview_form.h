#pragma once
// The print preview window: the pages of a printer shown by Qt's preview widget, small pictures
// of all pages beside it (a click on one shows that page), and a toolbar for the owner's print
// commands, page navigation, zoom and page layout. When the user turns the paper, the owner's
// orientation hook decides what follows; without one the preview just redraws turned.

#include <QDialog>

#include <functional>
#include <memory>

class QActionGroup;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;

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
  QToolBar* FNavigationToolbar = nullptr;
  QToolBar* FLayoutToolbar = nullptr;
  // Called after the user turned the paper; the printer has the new orientation already.
  std::function<void()> FOrientationChanged;

  // What the layout toolbar offers for turning the paper, for the owner and for tests.
  QAction* PortraitAction() const { return FPortrait; }
  QAction* LandscapeAction() const { return FLandscape; }

 private:
  void BuildNavigation();
  void BuildLayout();
  void BuildThumbnails();
  void ChangeOrientation(bool landscape);
  void UpdateControls();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QPrinter* FPrinter;
  // A printer's previews keep their pages in it, so the strip cannot share the preview's.
  std::unique_ptr<QPrinter> FThumbnailPrinter;
  QAction* FPortrait = nullptr;
  QAction* FLandscape = nullptr;
  bool FDrawingThumbnails = false;
  bool FPagesRedrawn = false;
};

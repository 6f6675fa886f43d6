#include "services/preview_form.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The preview's controls speak with the words of Qt's own print preview.
QString PreviewText(const char* text) { return QCoreApplication::translate("QPrintPreviewDialog", text); }

constexpr double kZoomStep = 1.25;

}  // namespace

TPreviewForm::TPreviewForm(QWidget* owner, QPrinter* printer) : QDialog(owner), FPrinter(printer) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bars = new QWidget(this);
  auto* barLayout = new QHBoxLayout(bars);
  barLayout->setContentsMargins(0, 0, 0, 0);
  FPrintToolbar = new QToolBar(bars);
  FNavigationToolbar = new QToolBar(bars);
  FLayoutToolbar = new QToolBar(bars);
  for (QToolBar* bar : {FPrintToolbar, FNavigationToolbar, FLayoutToolbar}) barLayout->addWidget(bar);
  barLayout->addStretch();
  layout->addWidget(bars);

  PrintPreview = new QPrintPreviewWidget(printer, this);
  layout->addWidget(PrintPreview, 1);
  BuildNavigation();
  BuildLayout();
  connect(PrintPreview, &QPrintPreviewWidget::previewChanged, this, &TPreviewForm::UpdateControls);
  resize(900, 700);
}

void TPreviewForm::BuildNavigation() {
  auto add = [this](const char* text, auto step) {
    connect(FNavigationToolbar->addAction(PreviewText(text)), &QAction::triggered, this, step);
  };
  add("First page", [this] { PrintPreview->setCurrentPage(1); });
  add("Previous page", [this] { PrintPreview->setCurrentPage(PrintPreview->currentPage() - 1); });
  add("Next page", [this] { PrintPreview->setCurrentPage(PrintPreview->currentPage() + 1); });
  add("Last page", [this] { PrintPreview->setCurrentPage(PrintPreview->pageCount()); });
}

void TPreviewForm::BuildLayout() {
  auto add = [this](const char* text, auto run) {
    QAction* action = FLayoutToolbar->addAction(PreviewText(text));
    connect(action, &QAction::triggered, this, run);
    return action;
  };
  add("Fit width", [this] { PrintPreview->fitToWidth(); });
  add("Fit page", [this] { PrintPreview->fitInView(); });
  add("Zoom in", [this] { PrintPreview->zoomIn(kZoomStep); });
  add("Zoom out", [this] { PrintPreview->zoomOut(kZoomStep); });
  FLayoutToolbar->addSeparator();
  auto* orientations = new QActionGroup(this);
  FPortrait = add("Portrait", [this] { ChangeOrientation(false); });
  FLandscape = add("Landscape", [this] { ChangeOrientation(true); });
  for (QAction* action : {FPortrait, FLandscape}) {
    action->setCheckable(true);
    orientations->addAction(action);
  }
  FLayoutToolbar->addSeparator();
  auto* modes = new QActionGroup(this);
  const std::pair<const char*, QPrintPreviewWidget::ViewMode> kModes[] = {
      {"Show single page", QPrintPreviewWidget::SinglePageView},
      {"Show facing pages", QPrintPreviewWidget::FacingPagesView},
      {"Show overview of all pages", QPrintPreviewWidget::AllPagesView}};
  for (const auto& [text, mode] : kModes) {
    QAction* action = add(text, [this, mode = mode] { PrintPreview->setViewMode(mode); });
    action->setCheckable(true);
    action->setChecked(mode == QPrintPreviewWidget::SinglePageView);
    modes->addAction(action);
  }
}

void TPreviewForm::ChangeOrientation(bool landscape) {
  const QPageLayout::Orientation orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  if (PrintPreview->orientation() == orientation) return;
  if (!FOrientationChanged) {
    PrintPreview->setOrientation(orientation);
    return;
  }
  FPrinter->setPageOrientation(orientation);
  FOrientationChanged();
  UpdateControls();
}

void TPreviewForm::UpdateControls() {
  const bool landscape = PrintPreview->orientation() == QPageLayout::Landscape;
  FLandscape->setChecked(landscape);
  FPortrait->setChecked(!landscape);
}

#include "services/preview_form.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

namespace {

// The preview's controls speak with the words of Qt's own print preview.
QString PreviewText(const char* text) { return QCoreApplication::translate("QPrintPreviewDialog", text); }

constexpr double kZoomStep = 1.25;
constexpr int kThumbnailWidth = 160;

// The page picture under a point of the preview's view, counted from 1; 0 for none. The preview
// widget places one item per page in its scene, in page order.
int PageAt(QGraphicsView* view, const QPoint& point) {
  const QGraphicsItem* hit = view->itemAt(point);
  while (hit && hit->parentItem()) hit = hit->parentItem();
  if (!hit || !view->scene()) return 0;
  int page = 0;
  for (const QGraphicsItem* item : view->scene()->items(Qt::AscendingOrder)) {
    if (item->parentItem()) continue;
    ++page;
    if (item == hit) return page;
  }
  return 0;
}

}  // namespace

TPreviewForm::TPreviewForm(QWidget* owner, QPrinter* printer)
    : QDialog(owner), FPrinter(printer), FThumbnailPrinter(std::make_unique<QPrinter>(QPrinter::ScreenResolution)) {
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

  auto* pages = new QSplitter(Qt::Horizontal, this);
  FThumbnailPrinter->setPageLayout(printer->pageLayout());
  ThumbnailPreview = new QPrintPreviewWidget(FThumbnailPrinter.get(), pages);
  PrintPreview = new QPrintPreviewWidget(printer, pages);
  pages->addWidget(ThumbnailPreview);
  pages->addWidget(PrintPreview);
  pages->setStretchFactor(1, 1);
  pages->setSizes({kThumbnailWidth, 900 - kThumbnailWidth});
  layout->addWidget(pages, 1);
  BuildNavigation();
  BuildLayout();
  BuildThumbnails();
  connect(PrintPreview, &QPrintPreviewWidget::previewChanged, this, &TPreviewForm::UpdateControls);
  resize(900, 700);
}

// The widgets go first: they use the strip's printer to the end.
TPreviewForm::~TPreviewForm() { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

void TPreviewForm::BuildNavigation() {
  auto add = [this](const char* text, auto step) {
    connect(FNavigationToolbar->addAction(PreviewText(text)), &QAction::triggered, this, step);
  };
  add("First page", [this] { PrintPreview->setCurrentPage(1); });
  add("Previous page", [this] { PrintPreview->setCurrentPage(PrintPreview->currentPage() - 1); });
  add("Next page", [this] { PrintPreview->setCurrentPage(PrintPreview->currentPage() + 1); });
  add("Last page", [this] { PrintPreview->setCurrentPage(PrintPreview->pageCount()); });
}

void TPreviewForm::BuildThumbnails() {
  ThumbnailPreview->setViewMode(QPrintPreviewWidget::AllPagesView);
  ThumbnailPreview->setZoomMode(QPrintPreviewWidget::FitInView);
  // The owner draws the pages for both: the strip asks through the preview's request.
  connect(ThumbnailPreview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
    printer->setPageLayout(FPrinter->pageLayout());
    FDrawingThumbnails = true;
    emit PrintPreview->paintRequested(printer);
    FDrawingThumbnails = false;
  });
  connect(PrintPreview, &QPrintPreviewWidget::paintRequested, this, [this] {
    if (!FDrawingThumbnails) FPagesRedrawn = true;
  });
  // Zooming or paging the preview changes no page; a redraw of the pages redraws the strip, at
  // once when it is shown, else when it is first shown.
  connect(PrintPreview, &QPrintPreviewWidget::previewChanged, this, [this] {
    if (std::exchange(FPagesRedrawn, false) && ThumbnailPreview->isVisible()) ThumbnailPreview->updatePreview();
  });
  if (auto* view = ThumbnailPreview->findChild<QGraphicsView*>()) view->viewport()->installEventFilter(this);
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    auto* view = ThumbnailPreview->findChild<QGraphicsView*>();
    if (view && watched == view->viewport()) {
      if (const int page = PageAt(view, static_cast<QMouseEvent*>(event)->position().toPoint()))
        PrintPreview->setCurrentPage(page);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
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

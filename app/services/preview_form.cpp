#include "services/preview_form.h"

#include <QActionGroup>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "core/resources/text_ids.h"
#include "coregui/objects/image_list_groups.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/uibase/image_list_icon.h"
#include "core/resources/kx_strings.h"

namespace {

constexpr int kThumbnailWidth = 160;

// Qt's preview views show no focus, and the style's focus mark on a tool button is faint: both are
// framed in the highlight colour while they have the keyboard, with room kept for the frame so that
// nothing moves.
const QString kFocusFrames = QStringLiteral(
    "QGraphicsView { border: 2px solid transparent; } QGraphicsView:focus { border-color: palette(highlight); }"
    "QToolButton:focus { border: 2px solid palette(highlight); border-radius: 3px; }");

// The preview widget's scene holds one top-level item per page, in page order.
QList<QGraphicsItem*> PreviewPageItems(QGraphicsView* view) {
  QList<QGraphicsItem*> pages;
  if (!view->scene()) return pages;
  for (QGraphicsItem* item : view->scene()->items(Qt::AscendingOrder))
    if (!item->parentItem()) pages << item;
  return pages;
}

// The page picture under a point of the preview's view, counted from 1; 0 for none.
int PageAt(QGraphicsView* view, const QPoint& point) {
  const QGraphicsItem* hit = view->itemAt(point);
  while (hit && hit->parentItem()) hit = hit->parentItem();
  return hit ? int(PreviewPageItems(view).indexOf(const_cast<QGraphicsItem*>(hit))) + 1 : 0;
}

}  // namespace

TPreviewForm::TPreviewForm(QWidget* owner, QPrinter* printer)
    : QDialog(owner), FPrinter(printer), FThumbnailPrinter(std::make_unique<QPrinter>(QPrinter::ScreenResolution)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* pages = new QSplitter(Qt::Horizontal, this);
  FThumbnailPrinter->setPageLayout(printer->pageLayout());
  ThumbnailPreview = new QPrintPreviewWidget(FThumbnailPrinter.get(), pages);
  PrintPreview = new QPrintPreviewWidget(printer, pages);
  pages->addWidget(ThumbnailPreview);
  pages->addWidget(PrintPreview);
  pages->setStretchFactor(1, 1);
  pages->setSizes({kThumbnailWidth, 900 - kThumbnailWidth});
  BuildToolbars();
  layout->addWidget(FMainDock);
  layout->addWidget(pages, 1);
  BuildThumbnails();
  setStyleSheet(kFocusFrames);
  connect(PrintPreview, &QPrintPreviewWidget::previewChanged, this, &TPreviewForm::UpdateControls);
  resize(900, 700);
}

// Qt's tool bars keep their buttons out of the Tab chain, so the keyboard could reach no command
// of the preview: every button takes Tab and shows its focus, the owner's print commands too,
// which come after construction.
void TPreviewForm::showEvent(QShowEvent* event) {
  for (QToolButton* button : FMainDock->findChildren<QToolButton*>()) button->setFocusPolicy(Qt::TabFocus);
  QDialog::showEvent(event);
}

// The widgets go first: they use the strip's printer to the end.
TPreviewForm::~TPreviewForm() { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

// One row of fixed tool bars: print, navigation, layout.
void TPreviewForm::BuildToolbars() {
  FToolImages = new TPNGImageList(this);
  FToolImages->OnReSize = [this](TKxImageList*) { UpdateIcons(); };
  ToolbarImageLists().Add(FToolImages);
  FToolImages->SetListID(MainImageSet());
  FMainDock = new QWidget(this);
  FMainDock->setObjectName(QStringLiteral("FMainDock"));
  auto* row = new QHBoxLayout(FMainDock);
  row->setContentsMargins(0, 0, 0, 0);
  FPrintToolbar = new QToolBar(FMainDock);
  FNaviToolbar = new QToolBar(FMainDock);
  FLayoutToolbar = new QToolBar(FMainDock);
  for (QToolBar* bar : {FPrintToolbar, FNaviToolbar, FLayoutToolbar}) {
    bar->setFloatable(false);
    bar->setMovable(false);
    bar->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);  // never shrinks into a menu
    row->addWidget(bar);
  }
  row->addStretch();
  BuildNavigation();
  BuildLayout();
  UpdateIcons();
}

// An action without caption has its image only.
QAction* TPreviewForm::NewAction(QToolBar* toolbar, int image, uint32_t caption) {
  auto* action = new QAction(caption ? UIString(caption) : QString(), this);
  FImageIndexes.insert(action, image);
  toolbar->addAction(action);
  return action;
}

void TPreviewForm::UpdateIcons() {
  for (auto it = FImageIndexes.cbegin(); it != FImageIndexes.cend(); ++it)
    it.key()->setIcon(ImageListIcon(FToolImages, it.value()));
  for (QToolBar* bar : {FNaviToolbar, FLayoutToolbar})
    if (bar) bar->setIconSize(QSize(FToolImages->Width(), FToolImages->Height()));
}

// The preview decides what a page before the first or after the last means.
void TPreviewForm::BuildNavigation() {
  const std::array<std::function<int()>, 4> kTargets = {
      [] { return 1; }, [this] { return PrintPreview->currentPage() - 1; },
      [this] { return PrintPreview->currentPage() + 1; }, [this] { return PrintPreview->pageCount(); }};
  for (int tag = 0; tag < 4; ++tag) {
    FNaviActions[tag] = NewAction(FNaviToolbar, 381 + tag, 0);
    connect(FNaviActions[tag], &QAction::triggered, this,
            [this, target = kTargets[tag]] { PrintPreview->setCurrentPage(target()); });
  }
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
  FZoomActions = {NewAction(FLayoutToolbar, 385, KXID_ZOOM_WHOLE_PAGE),
                  NewAction(FLayoutToolbar, 386, KXID_ZOOM_PAGE_WIDTH),
                  NewAction(FLayoutToolbar, 387, KXID_ZOOM_PAGE_HEIGHT)};
  connect(FZoomActions[0], &QAction::triggered, this, [this] { PrintPreview->fitInView(); });
  connect(FZoomActions[1], &QAction::triggered, this, [this] { PrintPreview->fitToWidth(); });
  connect(FZoomActions[2], &QAction::triggered, this, &TPreviewForm::ZoomToPageHeight);
  FOrientationActions = {NewAction(FLayoutToolbar, 389, KXID_PORTRAIT), NewAction(FLayoutToolbar, 388, KXID_LANDSCAPE)};
  auto* orientations = new QActionGroup(this);
  const QPageLayout::Orientation kOrientations[] = {QPageLayout::Portrait, QPageLayout::Landscape};
  for (int tag = 0; tag < 2; ++tag) {
    QAction* action = FOrientationActions[tag];
    action->setCheckable(true);
    orientations->addAction(action);
    connect(action, &QAction::triggered, this,
            [this, orientation = kOrientations[tag]] { ChangeOrientation(orientation); });
  }
  UpdateControls();
}

// The preview widget has no such mode: the zoom that makes the current page as high as the view.
// At zoom 1 the widget shows the page at the ratio of the screen's to the printer's resolution.
void TPreviewForm::ZoomToPageHeight() {
  auto* view = PrintPreview->findChild<QGraphicsView*>();
  if (!view) return;
  const QList<QGraphicsItem*> pages = PreviewPageItems(view);
  const int page = PrintPreview->currentPage();
  if (page < 1 || page > pages.size()) return;
  const double height = pages[page - 1]->sceneBoundingRect().height();
  if (height <= 0 || PrintPreview->logicalDpiY() <= 0) return;
  PrintPreview->setZoomFactor(view->viewport()->height() / height * FPrinter->logicalDpiY() /
                              PrintPreview->logicalDpiY());
}

// The preview's orientation is its printer's. The owner hears of the change before the turned
// pages are drawn, since it may draw them differently.
void TPreviewForm::ChangeOrientation(QPageLayout::Orientation orientation) {
  if (PrintPreview->orientation() != orientation) {
    FPrinter->setPageOrientation(orientation);
    DoOrientationChanged();
    PrintPreview->updatePreview();
  }
  UpdateControls();
}

void TPreviewForm::DoOrientationChanged() {
  if (OnOrientationChanged) OnOrientationChanged();
}

void TPreviewForm::UpdateControls() {
  const bool landscape = PrintPreview->orientation() == QPageLayout::Landscape;
  FOrientationActions[1]->setChecked(landscape);
  FOrientationActions[0]->setChecked(!landscape);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview: its strip of small pages shows what the preview shows, a click on a page
// shows that page, and only a new drawing of the pages redraws it; its tool bars page, zoom and
// turn a document.

#include "services/preview_form.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "core/resources/text_ids.h"
#include "services/tests/scoped_ui_texts.h"

namespace {

// The top-level items of the strip's scene, one per page in page order.
QList<QGraphicsItem*> PageItems(QGraphicsView* view) {
  QList<QGraphicsItem*> pages;
  for (QGraphicsItem* item : view->scene()->items(Qt::AscendingOrder))
    if (!item->parentItem()) pages << item;
  return pages;
}

TEST(PreviewForm, TheStripShowsThePagesAndAClickShowsThatPage) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  TPreviewForm form(nullptr, &printer);
  int pageCount = 3, drawings = 0;
  QObject::connect(form.PrintPreview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* target) {
    ++drawings;
    QPainter painter(target);
    for (int page = 1; page <= pageCount; ++page) {
      if (page > 1) target->newPage();
      painter.drawText(100, 100, QString::number(page));
    }
  });
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(form.PrintPreview->pageCount(), 3);
  EXPECT_EQ(form.ThumbnailPreview->pageCount(), 3);

  auto* view = form.ThumbnailPreview->findChild<QGraphicsView*>();
  ASSERT_NE(view, nullptr);
  const QList<QGraphicsItem*> pages = PageItems(view);
  ASSERT_EQ(pages.size(), 3);
  const QPointF at = view->mapFromScene(pages[2]->sceneBoundingRect().center());
  QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &press);
  EXPECT_EQ(form.PrintPreview->currentPage(), 3);

  // Zooming changes no page; drawing the pages anew redraws the strip too.
  drawings = 0;
  form.PrintPreview->zoomIn();
  EXPECT_EQ(drawings, 0);
  pageCount = 4;
  form.PrintPreview->updatePreview();
  EXPECT_EQ(drawings, 2);
  EXPECT_EQ(form.ThumbnailPreview->pageCount(), 4);
  form.hide();
}

// The preview's captions, each naming its text ID, in place of the program's texts.
TScopedUITexts PreviewCaptionTexts() {
  return TScopedUITexts({{KXID_ZOOM_WHOLE_PAGE, "100205"},
                         {KXID_ZOOM_PAGE_WIDTH, "100206"},
                         {KXID_ZOOM_PAGE_HEIGHT, "100207"},
                         {KXID_PORTRAIT, "100208"},
                         {KXID_LANDSCAPE, "100209"}});
}

// A preview of two numbered pages, shown.
class PreviewOfTwoPages : public testing::Test {
 protected:
  PreviewOfTwoPages() {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Portrait);
    QObject::connect(form.PrintPreview, &QPrintPreviewWidget::paintRequested, [](QPrinter* target) {
      QPainter painter(target);
      painter.drawText(100, 100, QStringLiteral("1"));
      target->newPage();
      painter.drawText(100, 100, QStringLiteral("2"));
    });
    form.OnOrientationChanged = [this] { ++turns; };
    form.show();
    QApplication::processEvents();
  }
  ~PreviewOfTwoPages() override { form.hide(); }

  TScopedUITexts texts = PreviewCaptionTexts();
  QPrinter printer;
  TPreviewForm form{nullptr, &printer};
  int turns = 0;
};

TEST_F(PreviewOfTwoPages, TheToolBarsShareOneFixedRowAndCarryTheirActions) {
  const QList<QToolBar*> bars{form.FPrintToolbar, form.NaviToolbar(), form.LayoutToolbar()};
  for (QToolBar* bar : bars) {
    EXPECT_EQ(bar->parentWidget(), form.MainDock());
    EXPECT_FALSE(bar->isFloatable());
    EXPECT_FALSE(bar->isMovable());
    EXPECT_EQ(bar->y(), form.FPrintToolbar->y());
  }
  EXPECT_LT(form.FPrintToolbar->x(), form.NaviToolbar()->x());
  EXPECT_LT(form.NaviToolbar()->x(), form.LayoutToolbar()->x());
  EXPECT_TRUE(form.FPrintToolbar->actions().isEmpty());
  EXPECT_EQ(form.NaviToolbar()->actions(),
            (QList<QAction*>{form.NaviAction(0), form.NaviAction(1), form.NaviAction(2), form.NaviAction(3)}));
  EXPECT_EQ(form.LayoutToolbar()->actions(),
            (QList<QAction*>{form.ZoomAction(0), form.ZoomAction(1), form.ZoomAction(2), form.OrientationAction(0),
                             form.OrientationAction(1)}));
  for (int tag = 0; tag < 4; ++tag) {
    EXPECT_FALSE(form.NaviAction(tag)->icon().isNull()) << tag;
    EXPECT_TRUE(form.NaviAction(tag)->text().isEmpty()) << tag;
  }
  const std::pair<QAction*, uint32_t> kCaptions[] = {{form.ZoomAction(0), KXID_ZOOM_WHOLE_PAGE},
                                                     {form.ZoomAction(1), KXID_ZOOM_PAGE_WIDTH},
                                                     {form.ZoomAction(2), KXID_ZOOM_PAGE_HEIGHT},
                                                     {form.OrientationAction(0), KXID_PORTRAIT},
                                                     {form.OrientationAction(1), KXID_LANDSCAPE}};
  for (const auto& [action, id] : kCaptions) {
    EXPECT_FALSE(action->icon().isNull()) << id;
    EXPECT_EQ(action->text(), QString::number(id, 16));
  }
}

TEST_F(PreviewOfTwoPages, TheNavigationGoesToTheFirstPreviousNextAndLastPage) {
  struct Case {
    int from, tag, to;
  };
  // Before the first and after the last page the preview keeps its page.
  const Case kCases[] = {{2, 0, 1}, {2, 1, 1}, {1, 1, 1}, {1, 2, 2}, {2, 2, 2}, {1, 3, 2}};
  for (const Case& c : kCases) {
    form.PrintPreview->setCurrentPage(c.from);
    ASSERT_EQ(form.PrintPreview->currentPage(), c.from);
    form.NaviAction(c.tag)->trigger();
    EXPECT_EQ(form.PrintPreview->currentPage(), c.to) << c.from << " " << c.tag;
  }
}

TEST_F(PreviewOfTwoPages, TheZoomFitsTheWholePageItsWidthOrItsHeight) {
  form.ZoomAction(1)->trigger();
  EXPECT_EQ(form.PrintPreview->zoomMode(), QPrintPreviewWidget::FitToWidth);
  form.ZoomAction(0)->trigger();
  EXPECT_EQ(form.PrintPreview->zoomMode(), QPrintPreviewWidget::FitInView);
  form.ZoomAction(2)->trigger();
  EXPECT_EQ(form.PrintPreview->zoomMode(), QPrintPreviewWidget::CustomZoom);
  auto* view = form.PrintPreview->findChild<QGraphicsView*>();
  ASSERT_NE(view, nullptr);
  const QList<QGraphicsItem*> pages = PageItems(view);
  ASSERT_EQ(pages.size(), 2);
  const QRect shown =
      view->mapFromScene(pages[form.PrintPreview->currentPage() - 1]->sceneBoundingRect()).boundingRect();
  EXPECT_NEAR(shown.height(), view->viewport()->height(), 3);
  // In a view wider than high the portrait page fits its height at a smaller zoom than its width.
  const double byHeight = form.PrintPreview->zoomFactor();
  form.ZoomAction(1)->trigger();
  EXPECT_LT(byHeight, form.PrintPreview->zoomFactor());
}

TEST_F(PreviewOfTwoPages, TurningThePaperTellsTheOwnerOnlyOnAChange) {
  EXPECT_TRUE(form.PortraitAction()->isChecked());
  form.PortraitAction()->trigger();
  EXPECT_EQ(turns, 0);
  EXPECT_TRUE(form.PortraitAction()->isChecked());
  form.LandscapeAction()->trigger();
  EXPECT_EQ(turns, 1);
  EXPECT_EQ(form.PrintPreview->orientation(), QPageLayout::Landscape);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(form.PrintPreview->pageCount(), 2);
  EXPECT_TRUE(form.LandscapeAction()->isChecked());
  form.LandscapeAction()->trigger();
  EXPECT_EQ(turns, 1);
  form.PortraitAction()->trigger();
  EXPECT_EQ(turns, 2);
  EXPECT_EQ(form.PrintPreview->orientation(), QPageLayout::Portrait);
}

}  // namespace

// The print preview's strip of small pages: it shows what the preview shows, a click on a page
// shows that page, and only a new drawing of the pages redraws it.

#include "services/preview_form.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <gtest/gtest.h>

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

}  // namespace

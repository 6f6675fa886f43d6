/*
 * Checks a tool bar item made of a panel with stacked labels, a caption label and the helper that
 * puts numbers into texts. The panel item delays its work twice: inside BeginUpdate and EndUpdate
 * its size waits for the outermost end, and without a parent its labels are neither measured nor
 * arranged unless ArrangeLabels is called. Adding the item to a tool bar gives the panel its
 * parent and so starts the layout. The tests take an item out again before the tool bar is
 * destroyed.
 */
#include "coregui/uibase/panel_item.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolBar>

#include <gtest/gtest.h>

#include "coregui/uibase/label_item.h"
#include "coregui/uibase/replace_hash_with_number.h"

namespace {

class TCountingPanelItem : public TCustomPanelItem {
 public:
  using TCustomPanelItem::TCustomPanelItem;
  // Counts each call and then lets the base class do the real work, so the sizes checked later are
  // genuine.
  void UpdateBounds() override {
    ++updates;
    TCustomPanelItem::UpdateBounds();
  }
  int updates = 0;
};

TEST(PanelItem, NestedUpdatesResizeThePanelOnceAndOnlyAfterAChange) {
  TCountingPanelItem item;
  item.SetLabelCount(2);
  // Drops whatever calls SetLabelCount caused.
  item.updates = 0;
  item.BeginUpdate();
  item.BeginUpdate();
  item.SetLabelText(0, QStringLiteral("QV5 204"));
  item.SetLabelText(1, QStringLiteral("SN 12345678"));
  // The first end only takes the nesting from 2 to 1, so both text changes are still waiting. The
  // second reaches 0 and makes one update for the two.
  item.EndUpdate();
  EXPECT_EQ(item.updates, 0);
  item.EndUpdate();
  EXPECT_EQ(item.updates, 1);
  // A pair without a change in between must not resize anything.
  item.BeginUpdate();
  item.EndUpdate();
  EXPECT_EQ(item.updates, 1);

  item.ArrangeLabels();
  QLabel* first = item.Label(0);
  QLabel* second = item.Label(1);
  EXPECT_EQ(first->y(), 0);
  EXPECT_EQ(second->y(), first->height());
  EXPECT_EQ(first->x(), 2);
  // The widest label plus 2 pixels on each side: labels of 40 and 60 give 64. The height gets only
  // 2 more than the labels, so two of 14 give 30.
  EXPECT_EQ(item.Panel()->width(), std::max(first->width(), second->width()) + 2 + 2);
  EXPECT_EQ(item.Panel()->height(), first->height() + second->height() + 2);
}

TEST(PanelItem, ArrangesItsLabelsOnlyOnceItHasAParent) {
  TCountingPanelItem item;
  item.SetLabelCount(2);
  item.SetLabelText(0, QStringLiteral("A"));
  item.SetLabelText(1, QStringLiteral("B"));
  // Both labels still lie at the top, on each other, because nothing has arranged them.
  EXPECT_EQ(item.Label(1)->y(), 0);
  QFont big = item.Panel()->font();
  big.setPointSize(big.pointSize() + 6);
  // A font change is a reason to lay the labels out again, but not before there is a parent.
  item.Panel()->setFont(big);
  EXPECT_EQ(item.Label(1)->y(), 0);  // no parent yet
  QToolBar toolbar;
  toolbar.addAction(&item);
  EXPECT_EQ(item.Panel()->parentWidget(), &toolbar);
  EXPECT_EQ(item.Label(1)->y(), item.Label(0)->height());
  // The tool bar is declared last and so destroyed first, and it deletes its child widgets. The
  // item is taken out while both exist.
  toolbar.removeAction(&item);
}

TEST(PanelItem, MeasuresItsTextsOnlyWhereItIsShownAndThenAsTheyChange) {
  TCustomPanelItem item;
  item.SetLabelCount(2);
  const QSize unsized = item.Label(0)->size();
  item.SetLabelText(0, QStringLiteral("Measurement time:"));
  item.SetLabelText(1, QStringLiteral("50 MHz, 5 kSa"));
  // Setting a text without a parent leaves the label's size as it was.
  EXPECT_EQ(item.Label(0)->size(), unsized);
  EXPECT_EQ(item.Label(1)->size(), unsized);
  QToolBar toolbar;
  toolbar.addAction(&item);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(item.Label(i)->size(), item.Label(i)->sizeHint()) << i;
  EXPECT_EQ(item.Panel()->width(), std::max(item.Label(0)->width(), item.Label(1)->width()) + 2 + 2);
  item.SetLabelText(1, QStringLiteral("50 MHz, 5 kSa, and a longer text"));
  EXPECT_EQ(item.Label(1)->size(), item.Label(1)->sizeHint());
  // The second label is now certainly the wider one, so it alone sets the panel's width.
  EXPECT_EQ(item.Panel()->width(), item.Label(1)->width() + 2 + 2);
  toolbar.removeAction(&item);
}

void Release(QWidget* widget) {
  // Only a release is sent, without a press, since that is what the item reports as a click.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}

TEST(PanelItem, ClicksAndContextMenusReportTheLabel) {
  TCustomPanelItem item;
  item.SetLabelCount(2);
  item.SetLabelText(0, QStringLiteral("Name"));
  item.SetLabelText(1, QStringLiteral("Serial"));
  item.ArrangeLabels();
  QList<int> clicks;
  item.OnLabelClick = [&](TCustomPanelItem* sender, int index) {
    EXPECT_EQ(sender, &item);
    clicks << index;
  };
  QList<QPoint> popups;
  item.OnLabelContextPopup = [&](TCustomPanelItem*, int index, QPoint pos, bool& handled) {
    // Packs the label's index and the y position into one point, so both can be compared at once.
    popups << QPoint(index, pos.y());
    handled = true;
  };
  Release(item.Label(1));
  Release(item.Panel());
  // A click on the panel beside the labels is reported as index -1.
  EXPECT_EQ(clicks, (QList<int>{1, -1}));
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(1, 2), item.Label(1)->mapToGlobal(QPoint(1, 2)));
  QCoreApplication::sendEvent(item.Label(1), &menu);
  ASSERT_EQ(popups.size(), 1);
  // The event was at y = 2 inside the label; for a label starting at 14 the handler gets 16.
  EXPECT_EQ(popups[0], QPoint(1, item.Label(1)->y() + 2));  // in the panel's coordinates
}

TEST(LabelItem, CentresItsCaptionAndNeverShrinks) {
  QToolBar toolbar;
  TKxSpTBXLabelItem item;
  item.setText(QStringLiteral("100 MS/s\n10 ms"));
  toolbar.addAction(&item);
  auto* label = qobject_cast<QLabel*>(toolbar.widgetForAction(&item));
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
  const int wide = label->sizeHint().width();
  item.setText(QStringLiteral("1"));
  EXPECT_EQ(label->text(), "1");
  // The widest size so far is kept, so a shorter caption does not make the tool bar's other items
  // move.
  EXPECT_EQ(label->sizeHint().width(), wide);
  item.SetAlignment(Qt::AlignRight);
  EXPECT_TRUE(label->alignment() & Qt::AlignRight);
  toolbar.removeAction(&item);
}

TEST(ReplaceHashWithNumber, ReplacesEveryHash) {
  EXPECT_EQ(ReplaceHashWithNumber(QStringLiteral("Ch# Level"), 2), "Ch2 Level");
  EXPECT_EQ(ReplaceHashWithNumber(QStringLiteral("#/#"), 12), "12/12");
  EXPECT_EQ(ReplaceHashWithNumber(QStringLiteral("Level"), 3), "Level");
}

}  // namespace

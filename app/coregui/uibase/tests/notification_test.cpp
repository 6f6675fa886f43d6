// SPDX-License-Identifier: GPL-3.0-or-later
// Notifications: the bar's geometry, closing from its own handlers and the presenter's ownership.

#include "coregui/uibase/notification.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test starts with a presenter that gives every notification it receives to host. The list
// keeps QPointers, so a notification that has been deleted reads as null instead of dangling.
class NotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installing a presenter returns the previous one, which is kept for TearDown. It also calls
    // the new one at once with an empty notification, so shown already has one entry when a test
    // body starts and a test's own bar comes at index 1.
    saved = SetNotificationPresenter([this](TCustomNotification* notification) {
      notification->setParent(&host);
      shown.push_back(notification);
    });
    // Hidden controls get their resize events only when shown.
    host.resize(1400, 300);
    host.show();
  }
  // The lambda captures the fixture, so it must be replaced before the fixture's members are
  // destroyed.
  void TearDown() override { SetNotificationPresenter(saved); }

  QWidget host;
  std::vector<QPointer<TCustomNotification>> shown;
  TNotificationPresenter saved;
};

TEST_F(NotificationTest, ThePresenterShowsOneEmptyNotificationAtOnceAndOwnsWhatItIsHanded) {
  ASSERT_EQ(shown.size(), 1u);
  // The first notification is of the base class only, so the cast to the derived class gives null.
  EXPECT_EQ(qobject_cast<TNotification*>(shown[0].data()), nullptr);
  EXPECT_EQ(shown[0]->parentWidget(), &host);
  EXPECT_EQ(shown[0]->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xE0));
  EXPECT_FALSE(shown[0]->CloseImage()->pixmap().isNull());
  auto* offer = new TNotification("News");
  offer->Show();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], offer);
  EXPECT_TRUE(offer->isVisibleTo(&host));
}

TEST_F(NotificationTest, WithoutAPresenterShowFreesTheNotificationBeforeItReturns) {
  // With an empty presenter nobody takes ownership, so Show has to delete the object itself. Only
  // the QPointer may be looked at after that call.
  SetNotificationPresenter({});
  QPointer<TNotification> homeless(new TNotification("Nobody takes this"));
  homeless->Show();
  EXPECT_TRUE(homeless.isNull());
}

TEST_F(NotificationTest, LinksStandRightToLeftFromTheCloseImageAndTheTextFillsTheRest) {
  // A bar on the stack may have host as its parent because it is destroyed first and then leaves
  // host's list of children.
  TNotification bar("Version 2 is available.", &host);
  bar.AddLink("Ignore", [](TNotification*, const QVariant&) {});
  bar.AddLink("Download", "https://example.com/get");
  bar.show();
  // With a close image 16 wide it stands at 600 - 16 - 2 = 582. A first link 50 wide then starts
  // at 582 - 50 - 2 = 530, a second 60 wide at 468, and the text gets 468 - 4 = 464 pixels from x
  // = 2.
  bar.resize(600, bar.height());
  const QLabel* close = bar.CloseImage();
  EXPECT_EQ(close->geometry().topLeft(), QPoint(600 - close->width() - 2, 2));
  const QLabel* first = bar.LinkLabel(0);
  const QLabel* second = bar.LinkLabel(1);
  EXPECT_EQ(first->x(), close->x() - first->width() - 2);
  EXPECT_EQ(second->x(), first->x() - second->width() - 2);
  EXPECT_EQ(first->y(), 2);
  EXPECT_EQ(second->y(), 2);
  EXPECT_EQ(bar.TextLabel()->geometry().topLeft(), QPoint(2, 2));
  EXPECT_EQ(bar.TextLabel()->width(), second->x() - 4);
  EXPECT_EQ(bar.height(), bar.TextLabel()->height() + 4);
  EXPECT_EQ(bar.LinkAddress(1), "https://example.com/get");
  // A link made with a handler has no address; the empty string tells the two kinds apart.
  EXPECT_TRUE(bar.LinkAddress(0).isEmpty());
}

TEST_F(NotificationTest, ALongTextWrapsLeftOfTheLinksAndTheBarGrowsInHeight) {
  TNotification bar("Short", &host);
  bar.AddLink("Download", "https://example.com/get");
  bar.show();
  bar.resize(300, bar.height());
  const int32_t oneLine = bar.height();
  bar.SetText(QString("A new version of the program is available with many changes. ").repeated(4));
  // One line's height includes 4 pixels of margin, so two lines would make 2 * (oneLine - 4) + 4 =
  // 2 * oneLine - 4. Being greater means at least three lines.
  EXPECT_GT(bar.height(), 2 * oneLine - 4);
  EXPECT_EQ(bar.height(), bar.TextLabel()->height() + 4);
  EXPECT_EQ(bar.TextLabel()->width(), bar.LinkLabel(0)->x() - 4);
  // Wider, the same text needs fewer lines; narrower than the links, it gets no width at all.
  const int32_t wrapped = bar.height();
  bar.resize(1200, bar.height());
  EXPECT_LT(bar.height(), wrapped);
  // At 20 pixels the space left of the link would be negative; the text width stops at 0.
  bar.resize(20, bar.height());
  EXPECT_EQ(bar.TextLabel()->width(), 0);
}

TEST_F(NotificationTest, ALinkHandlerMayCloseItsNotificationWhichGoesOnceTheMessageArrives) {
  QPointer<TNotification> bar(new TNotification("Update"));
  QVariant received;
  bool aliveAfterClose = false;
  bar->AddLink(
      "Ignore",
      [&](TNotification* sender, const QVariant& data) {
        received = data;
        // The handler runs inside a call on the bar, so Close must not delete it there; the next
        // line still reads its text.
        sender->Close();
        aliveAfterClose = !bar.isNull() && sender->Text() == "Update";
      },
      QStringLiteral("aa11"));
  int defaultDatum = -1;
  // The sum equals QMetaType::Int only for an int of value 0. An invalid QVariant would give 0 and
  // an int of 1 one more than expected, so one number checks both type and value.
  bar->AddLink("Later", [&](TNotification*, const QVariant& data) { defaultDatum = data.toInt() + data.typeId(); });
  bar->Show();
  // Link 1 goes first because link 0 closes the bar.
  bar->ActivateLink(1);
  EXPECT_EQ(defaultDatum, QMetaType::Int);
  bar->ActivateLink(0);
  EXPECT_TRUE(aliveAfterClose);
  EXPECT_EQ(received, QVariant(QStringLiteral("aa11")));
  ASSERT_FALSE(bar.isNull());
  // Close only posts its request, so the bar survives ActivateLink and goes when posted events are
  // delivered.
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(bar.isNull());
}

TEST_F(NotificationTest, AClickOnTheCloseImageClosesTheNotification) {
  QPointer<TCustomNotification> bar(shown.at(0));
  QLabel* close = bar->CloseImage();
  const QPointF inside(1, 1);
  // A click needs both events at a point inside the label. The release names the left button as
  // its cause but no button as still held.
  QMouseEvent press(QEvent::MouseButtonPress, inside, close->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, inside, close->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(close, &press);
  QCoreApplication::sendEvent(close, &release);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(bar.isNull());
}

}  // namespace
